/*
 * Builds the exit question from its designed form, with OK accepting and Cancel rejecting, and
 * keeps the window fixed at the size its current texts need, worked out again after every language
 * change.
 */
#include "CExitConfirmDlg.h"
#include "ui_CExitConfirmDlg.h"

#include <QEvent>
#include <QPushButton>

CExitConfirmDlg::CExitConfirmDlg(QWidget* parent) : QDialog(parent), m_ui(new Ui::CExitConfirmDlg)
{
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Never smaller than the size the form was designed at, nor than its texts need.
    setFixedSize(sizeHint().expandedTo(size()));
}

CExitConfirmDlg::~CExitConfirmDlg() = default;

void CExitConfirmDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        // A fixed size would keep the window as small as the last language needed.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setFixedSize(sizeHint());
    }
}
