/*
 * Shows the caller's question and turns the yes button into accept and the no button into reject.
 */
#include "CSavePromptDlg.h"
#include "FormWidgets.h"
#include "ui_CSavePromptDlg.h"
#include <QEvent>

#include <QPushButton>

CSavePromptDlg::CSavePromptDlg(QWidget* parent) : QDialog(parent), m_ui(new Ui::CSavePromptDlg)
{
    m_ui->setupUi(this);
    connect(m_ui->yesButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->noButton, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts on yes, so pressing Space answers yes.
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

void CSavePromptDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // The prompt label is passed to retranslateForm alongside the form, because its text comes
    // from the caller, not from the form.
    FormWidgets::retranslateForm(this, [this] { m_ui->retranslateUi(this); }, false, {m_ui->promptLabel});
}
