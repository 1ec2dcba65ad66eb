/*
 * Renders an SVG once into an image at the screen's pixel ratio and paints its top-left part,
 * clipped to the widget's size. setSource resets the cached image and the natural size. paintEvent
 * asks renderedImage for the image, and it renders again only when the ratio has changed.
 */
#include "CClippedPicture.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

CClippedPicture::CClippedPicture(QWidget* parent) : QWidget(parent) {}

void CClippedPicture::setSource(const QString& source)
{
    m_source = source;
    m_image = QImage();
    QSvgRenderer renderer(source);
    m_pictureSize = renderer.isValid() ? renderer.defaultSize() : QSize();
    updateGeometry();
    update();
}

const QImage& CClippedPicture::renderedImage(qreal ratio)
{
    if (m_image.isNull() || !qFuzzyCompare(m_image.devicePixelRatio(), ratio)) {
        // Rounded up so that no picture row is lost: a 20x33 picture at ratio 1.5 gives 30x50
        // pixels.
        const QSize pixels(int(std::ceil(m_pictureSize.width() * ratio)),
                           int(std::ceil(m_pictureSize.height() * ratio)));
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        QSvgRenderer renderer(m_source);
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        painter.end();
        m_image.setDevicePixelRatio(ratio);
    }
    return m_image;
}

void CClippedPicture::paintEvent(QPaintEvent*)
{
    if (m_pictureSize.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    const QImage& image = renderedImage(ratio);
    // Only the top part that fits is drawn, unscaled: a shorter widget shows fewer rows, never a squeezed picture.
    const QSizeF shown(qMin(width(), m_pictureSize.width()), qMin(height(), m_pictureSize.height()));
    QPainter painter(this);
    // The source rectangle is in image pixels, so 10 logical rows shown at ratio 2 take 20 image
    // rows.
    painter.drawImage(QRectF(QPointF(0, 0), shown), image,
                      QRectF(QPointF(0, 0), QSizeF(shown.width() * ratio, shown.height() * ratio)));
}
