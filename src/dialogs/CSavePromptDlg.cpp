#include "CSavePromptDlg.h"
#include "ui_CSavePromptDlg.h"

#include <QPushButton>

CSavePromptDlg::CSavePromptDlg(QWidget* parent) : QDialog(parent), m_ui(new Ui::CSavePromptDlg)
{
    m_ui->setupUi(this);
    connect(m_ui->yesButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->noButton, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->yesButton->setFocus();
}

CSavePromptDlg::~CSavePromptDlg() = default;

void CSavePromptDlg::setPromptText(const QString& text)
{
    m_ui->promptLabel->setText(text);
}

QString CSavePromptDlg::promptText() const
{
    return m_ui->promptLabel->text();
}
