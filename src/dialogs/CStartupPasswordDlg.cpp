/*
 * Asks for the password once per attempt. ask builds the dialog, runs it, and returns the typed
 * text, or empty when cancelled. OK stays disabled while the field is empty, and attempts after
 * the first show the retry notice.
 */
#include "CStartupPasswordDlg.h"
#include "FormWidgets.h"
#include "ui_CStartupPasswordDlg.h"
#include <QEvent>

#include <QPushButton>

CStartupPasswordDlg::CStartupPasswordDlg(int attempt, QWidget* parent, const QString& prompt)
    : QDialog(parent), m_ui(new Ui::CStartupPasswordDlg)
{
    m_ui->setupUi(this);
    // An empty prompt keeps the form's own text.
    if (!prompt.isEmpty())
        m_ui->promptLabel->setText(prompt);
    m_ui->retryLabel->setVisible(attempt > 1);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ui->passwordEdit, &QLineEdit::textChanged, this, &CStartupPasswordDlg::updateOkButton);
    updateOkButton();
    m_ui->passwordEdit->setFocus();
}

CStartupPasswordDlg::~CStartupPasswordDlg() = default;

void CStartupPasswordDlg::updateOkButton()
{
    // An empty answer would read as a cancel.
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!m_ui->passwordEdit->text().isEmpty());
}

QString CStartupPasswordDlg::ask(int attempt, QWidget* parent, const QString& prompt)
{
    CStartupPasswordDlg dialog(attempt, parent, prompt);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The text is copied out before the clear, which runs whether the dialog was accepted or
    // cancelled.
    QString password = accepted ? dialog.m_ui->passwordEdit->text() : QString();
    // The field lets go of its copy, so the caller's is the only one left to wipe.
    dialog.m_ui->passwordEdit->clear();
    return password;
}

void CStartupPasswordDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    FormWidgets::retranslateForm(this, [this] { m_ui->retranslateUi(this); }, false, {m_ui->promptLabel});
}
