/*
 * Runs a modal CSaveSubjectDlg and writes name and sex back only when it is accepted.
 */
#include "SaveDialogNamer.h"

#include "CSaveSubjectDlg.h"

bool SaveDialogNamer::askNameAndSex(const QString& caption, QString& name, QString& sex)
{
    CSaveSubjectDlg dialog(caption, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.name();
    sex = dialog.sex();
    return true;
}
