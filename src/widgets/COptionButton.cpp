#include "COptionButton.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

COptionButton::COptionButton(QWidget* parent) : QPushButton(parent) {}

COptionButton::COptionButton(const QString& text, QWidget* parent) : COptionButton(parent)
{
    setText(text);
}

void COptionButton::SetHighlight()
{
    m_highlighted = true;
    update();
}

void COptionButton::ClearHighlight()
{
    m_highlighted = false;
    update();
}

bool COptionButton::event(QEvent* event)
{
    const bool handled = QPushButton::event(event);
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationFontChange:
    case QEvent::ApplicationPaletteChange:
        keepOwnFontAndPalette();
        break;
    default:
        break;
    }
    return handled;
}

// An application style sheet writes its rules' font and colours straight into every button it matches (a rule
// on QPushButton, QAbstractButton or * matches this one too), and into the parents this one would inherit
// from; the program's own are put back here, set in full so that nothing from a parent shows through.
void COptionButton::keepOwnFontAndPalette()
{
    QFont font = QApplication::font(this);
    font.setResolveMask(QFont::AllPropertiesResolved);
    if (this->font() != font)
        setFont(font);
    QPalette palette = QApplication::palette(this);
    palette.setResolveMask(~QPalette::ResolveMask(0));
    if (this->palette() != palette)
        setPalette(palette);
}

void COptionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, faceColor());

    // Filled one-pixel strips rather than a pen: they land exactly on the edge at any device pixel ratio.
    const QColor frame = m_highlighted ? highlightFrameColor() : faceColor();
    const int w = area.width();
    const int h = area.height();
    painter.fillRect(QRect(0, 0, w, 1), frame);
    painter.fillRect(QRect(0, h - 1, w, 1), frame);
    painter.fillRect(QRect(0, 0, 1, h), frame);
    painter.fillRect(QRect(w - 1, 0, 1, h), frame);

    // Pressed and disabled states look the same on purpose: the label is information, not a control.
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(area.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());

    // Where the keyboard is must show under any look: the style's own focus mark, inside the frame.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = area.adjusted(2, 2, -2, -2);
        focus.backgroundColor = faceColor();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
