#pragma once

#include "SaveQuestion.h"

class QWidget;

// Asks the save question in a CSavePromptDlg over the given window.
class SavePromptQuestion : public SaveQuestion
{
public:
    explicit SavePromptQuestion(QWidget* parent) : m_parent(parent) {}

    bool askToSave(const QString& prompt) override;

private:
    QWidget* m_parent;
};
