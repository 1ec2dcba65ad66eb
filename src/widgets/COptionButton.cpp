#include "COptionButton.h"

#include <QPainter>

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

    // Pressed, focused and disabled states look the same on purpose: the label is information, not a control.
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(area.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
