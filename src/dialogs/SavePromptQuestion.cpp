/*
 * Shows a modal CSavePromptDlg with the prompt; true only when accepted.
 */
#include "SavePromptQuestion.h"

#include "CSavePromptDlg.h"

bool SavePromptQuestion::askToSave(const QString& prompt)
{
    CSavePromptDlg dialog(m_parent);
    dialog.setPromptText(prompt);
    return dialog.exec() == QDialog::Accepted;
}
