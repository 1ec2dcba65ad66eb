#include "CHintDlg.h"
#include "ui_CHintDlg.h"

#include <QEvent>
#include <QPushButton>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>

CHintDlg::CHintDlg(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CHintDlg)
{
    m_ui->setupUi(this);
    showContent(caption, text);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    m_ui->closeButton->setFocus();
}

CHintDlg::CHintDlg(Content content, QWidget* parent) : QDialog(parent), m_ui(new Ui::CHintDlg), m_content(content)
{
    m_ui->setupUi(this);
    const auto [caption, text] = m_content();
    showContent(caption, text);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    m_ui->closeButton->setFocus();
}

namespace {

// Chinese paragraphs open with an indent of two ideographic spaces; paragraphs without one, as English
// writes them, are set apart by an empty line instead.
QString withParagraphsApart(const QString& text)
{
    QStringList paragraphs = text.split(QLatin1Char('\n'));
    paragraphs.removeAll(QString());
    const bool indented =
        std::all_of(paragraphs.cbegin(), paragraphs.cend(), [](const QString& p) { return p.front().isSpace(); });
    if (indented || paragraphs.isEmpty())
        return text;
    return QLatin1Char('\n') + paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace

void CHintDlg::showContent(const QString& caption, const QString& text)
{
    setWindowTitle(caption);
    m_ui->textEdit->setPlainText(withParagraphsApart(text));
    fitToText();
    // The text is for reading: keep the caret at the start so a long text opens at its top.
    m_ui->textEdit->moveCursor(QTextCursor::Start);
}

void CHintDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    m_ui->retranslateUi(this);
    if (m_content) {
        const auto [caption, text] = m_content();
        showContent(caption, text);
    }
}

CHintDlg::~CHintDlg() = default;

void CHintDlg::fitToText()
{
    // Wide enough for a comfortable line, and tall enough that an interpretation text reads without
    // scrolling; only an unusually long text gets the scroll bar. The plain-text editor's own document counts
    // its height in lines, so the text is laid out once more in pixels with the editor's font.
    constexpr int kTextWidth = 440;
    constexpr int kMaxTextHeight = 520;
    const QTextDocument* shown = m_ui->textEdit->document();
    QTextDocument measured;
    measured.setDefaultFont(m_ui->textEdit->font());
    measured.setDocumentMargin(shown->documentMargin());
    measured.setPlainText(shown->toPlainText());
    measured.setTextWidth(kTextWidth);
    const int frame = 2 * m_ui->textEdit->frameWidth() + 2 * int(shown->documentMargin());
    // One line to spare: the editor spaces its lines a little differently from a rich-text layout.
    const int textHeight = int(measured.size().height()) + m_ui->textEdit->fontMetrics().lineSpacing();
    const int height = std::min(textHeight + frame, kMaxTextHeight);
    m_ui->textEdit->setMinimumSize(kTextWidth + frame, std::max(height, m_ui->textEdit->minimumHeight()));
    adjustSize();
}
