#include "Artwork.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace Artwork {
namespace {

// Draws the SVG at whatever size and pixel ratio is asked for, only when asked. QIcon's own SVG engine
// does the same, but reaching it loads the icon-engine and image-format plugins at every start.
class SvgIconEngine : public QIconEngine
{
public:
    explicit SvgIconEngine(QString path) : m_path(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        QSvgRenderer renderer(m_path);
        renderer.render(painter, rect);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SvgIconEngine(m_path); }
    QString key() const override { return QStringLiteral("tessaly-svg"); }
    bool isNull() override { return m_path.isEmpty(); }

private:
    QString m_path;
};

} // namespace

QIcon applicationIcon()
{
    static const QIcon icon(new SvgIconEngine(iconPath()));
    return icon;
}

} // namespace Artwork
