#include "CSvgPicture.h"

#include <QPainter>

CSvgPicture::CSvgPicture(const QString& path, const QSize& size, QWidget* parent)
    : QWidget(parent), m_renderer(path), m_size(size)
{
    setFixedSize(size);
}

void CSvgPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer.render(&painter, QRectF(rect()));
}
