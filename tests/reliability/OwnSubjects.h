#pragma once

#include "DatabaseContent.h"

#include <QList>
#include <QMap>
#include <QString>

// The subjects of one writer among several on one file: those whose names start with the writer's tag.
// Each writer changes only its own, so what the file holds of them is known to it alone, whatever the
// others do meanwhile. Numbers are left out: they depend on the other writers.
struct OwnSubject
{
    QString sex;
    QList<int> selections; // items 1..14, each with its twelve values
    QList<int> marks;      // the seven scores of allPK after the physiognomy index

    bool operator==(const OwnSubject& other) const
    {
        return sex == other.sex && selections == other.selections && marks == other.marks;
    }
};

using OwnSubjects = QMap<QString, OwnSubject>; // by name

// What `content` holds of the subjects whose names start with tag + '-'. False when their rows cannot be
// read as the program writes them (a missing row, a value that is not a number).
bool ReadOwnSubjects(const Content& content, const QString& tag, OwnSubjects& subjects);

QByteArray OwnDigest(const OwnSubjects& subjects);
