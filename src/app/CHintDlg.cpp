#include "CHintDlg.h"
#include "ui_CHintDlg.h"

#include <QPushButton>

CHintDlg::CHintDlg(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CHintDlg)
{
    m_ui->setupUi(this);
    setWindowTitle(caption);
    m_ui->textEdit->setPlainText(text);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The text is for reading: keep the caret at the start so a long text opens at its top.
    m_ui->textEdit->moveCursor(QTextCursor::Start);
    m_ui->closeButton->setFocus();
}

CHintDlg::~CHintDlg() = default;
