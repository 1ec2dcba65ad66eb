#include "CHintDlg.h"
#include "ui_CHintDlg.h"

#include <QPushButton>
#include <QTextDocument>

#include <algorithm>

CHintDlg::CHintDlg(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CHintDlg)
{
    m_ui->setupUi(this);
    setWindowTitle(caption);
    m_ui->textEdit->setPlainText(text);
    fitToText();
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The text is for reading: keep the caret at the start so a long text opens at its top.
    m_ui->textEdit->moveCursor(QTextCursor::Start);
    m_ui->closeButton->setFocus();
}

CHintDlg::~CHintDlg() = default;

void CHintDlg::fitToText()
{
    // Wide enough for a comfortable line, and tall enough that an interpretation text reads without
    // scrolling; only an unusually long text gets the scroll bar.
    constexpr int kTextWidth = 440;
    constexpr int kMaxTextHeight = 520;
    QTextDocument* document = m_ui->textEdit->document();
    document->setTextWidth(kTextWidth);
    const int frame = 2 * m_ui->textEdit->frameWidth() + 2 * int(document->documentMargin());
    const int height = std::min(int(document->size().height()) + frame, kMaxTextHeight);
    m_ui->textEdit->setMinimumSize(kTextWidth + frame, std::max(height, m_ui->textEdit->minimumHeight()));
    adjustSize();
}
