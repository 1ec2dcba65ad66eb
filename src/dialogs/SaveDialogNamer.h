#pragma once

#include "SubjectSaving.h"

class QWidget;

// Asks name and sex in a CSaveSubjectDlg over the given window, a fresh dialog for every question.
class SaveDialogNamer : public SubjectNamer
{
public:
    explicit SaveDialogNamer(QWidget* parent) : m_parent(parent) {}

    bool askNameAndSex(const QString& caption, QString& name, QString& sex) override;

private:
    QWidget* m_parent;
};
