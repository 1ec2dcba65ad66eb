/*
 * Asks one yes-or-no question through a check box. The button box closes the dialog, and the
 * caller then reads includePhoto.
 */
#include "CReportPhotoDlg.h"

#include "ui_CReportPhotoDlg.h"

#include <QEvent>

CReportPhotoDlg::CReportPhotoDlg(QWidget* parent) : QDialog(parent), m_ui(new Ui::CReportPhotoDlg)
{
    m_ui->setupUi(this);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CReportPhotoDlg::~CReportPhotoDlg() = default;

bool CReportPhotoDlg::includePhoto() const
{
    return m_ui->includePhotoCheck->isChecked();
}

void CReportPhotoDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only the form's texts are retranslated; the tick is kept.
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}
