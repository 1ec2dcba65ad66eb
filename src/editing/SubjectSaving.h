#pragma once

#include "StoreResult.h"

#include <QString>

class Subject;
class SubjectStore;

// Asks the name and sex of a subject about to be stored; the save dialog implements it.
class SubjectNamer
{
public:
    virtual ~SubjectNamer() = default;
    // caption is "保存对象" or "另存为对象"; name and sex come in empty. False when cancelled.
    virtual bool askNameAndSex(const QString& caption, QString& name, QString& sex) = 0;
};

// The two save commands as the user meets them. A subject that gets a new number (never saved, or any
// save-as) is first checked for room ("数据库已满！…" before any dialog), then named through the namer
// (a cancel fails with nothing to tell), then written by the store with that name and sex.
StoreResult askAndSave(SubjectStore& store, Subject& subject, SubjectNamer& namer);
StoreResult askAndSaveAs(SubjectStore& store, Subject& subject, SubjectNamer& namer);
