#include "CExitConfirmDlg.h"
#include "ui_CExitConfirmDlg.h"

#include <QPushButton>

CExitConfirmDlg::CExitConfirmDlg(QWidget* parent) : QDialog(parent), m_ui(new Ui::CExitConfirmDlg)
{
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint().expandedTo(size()));
}

CExitConfirmDlg::~CExitConfirmDlg() = default;
