/*
 * Paints the vector image stretched over the whole fixed-size widget; renderer() builds the
 * renderer on its first call, and later calls reuse it.
 */
#include "CSvgPicture.h"

#include <QPainter>

CSvgPicture::CSvgPicture(const QString& path, const QSize& size, QWidget* parent)
    : QWidget(parent), m_path(path), m_size(size)
{
    setFixedSize(size);
}

CSvgPicture::~CSvgPicture() = default;

QSvgRenderer& CSvgPicture::renderer() const
{
    if (!m_renderer)
        m_renderer = std::make_unique<QSvgRenderer>(m_path);
    return *m_renderer;
}

void CSvgPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer().render(&painter, QRectF(rect()));
}
