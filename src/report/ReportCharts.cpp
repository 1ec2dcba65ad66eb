/*
 * Draws the report's bar and radar charts as inline objects of a QTextDocument. install registers
 * one handler for both object types. barChart and radarChart build the character formats that
 * carry a chart's captions, values and names as format properties. During layout the document asks
 * intrinsicSize for each object's size, then drawObject, which reads those properties back and
 * hands them to drawBars or paintRadar. paintRadar takes its font and scale as arguments, so it
 * draws on any painter without a document.
 */
#include "ReportCharts.h"

#include "IndexFigures.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <QtMath>

namespace {

// Property ids sit above QTextFormat::UserProperty so they cannot clash with Qt's own format
// properties.
enum Property
{
    Captions = QTextFormat::UserProperty + 1,
    ValuesA,
    ValuesB,
    NameA,
    NameB,
};

// Heights are in millimetres and become device units through m_dotsPerMm.
constexpr qreal kBarChartHeightMm = 62;
constexpr qreal kRadarChartHeightMm = 92;

// A variant that holds no list gives an empty list, which the drawing code then reads as zeros.
QList<int> intList(const QVariant& v)
{
    QList<int> out;
    for (const QVariant& x : v.toList())
        out << x.toInt();
    return out;
}

QVariantList variantList(const QList<int>& values)
{
    QVariantList out;
    for (int v : values)
        out << v;
    return out;
}

} // namespace

void ReportCharts::install(QTextDocument* document, qreal dotsPerMm)
{
    // The document parents the handler and so owns it; chartFont and drawObject rely on that
    // parent being the document.
    auto* handler = new ReportCharts(dotsPerMm, document);
    document->documentLayout()->registerHandler(BarChart, handler);
    document->documentLayout()->registerHandler(RadarChart, handler);
}

QTextCharFormat ReportCharts::barChart(const QStringList& captions, const QList<int>& values)
{
    QTextCharFormat format;
    format.setObjectType(BarChart);
    format.setProperty(Captions, captions);
    format.setProperty(ValuesA, variantList(values));
    return format;
}

QTextCharFormat ReportCharts::radarChart(const QStringList& captions, const QList<int>& valuesA,
                                         const QList<int>& valuesB, const QString& nameA, const QString& nameB)
{
    QTextCharFormat format;
    format.setObjectType(RadarChart);
    format.setProperty(Captions, captions);
    format.setProperty(ValuesA, variantList(valuesA));
    format.setProperty(ValuesB, variantList(valuesB));
    format.setProperty(NameA, nameA);
    format.setProperty(NameB, nameB);
    return format;
}

int ReportCharts::radarScale(const QList<int>& valuesA, const QList<int>& valuesB)
{
    int largest = 0;
    for (int v : valuesA + valuesB)
        largest = qMax(largest, v);
    // Example: with largest 347, if that is above kBarMaximum, step grows 1, 10, 100 and stops
    // because 1000 is not below 347. That gives (347 + 99) / 100 * 100 = 400. A largest of exactly
    // 1000 keeps step 100 and stays at 1000.
    if (largest <= IndexFigures::kBarMaximum)
        return IndexFigures::kBarMaximum;
    // Marks have no fixed top: the scale ends at the next round step above the largest one.
    int step = 1;
    while (step * 10 < largest)
        step *= 10;
    return (largest + step - 1) / step * step;
}

QColor ReportCharts::barColor()
{
    return QColor(0xa8, 0x3a, 0x4a);
}

QColor ReportCharts::textColor()
{
    return QColor(0x33, 0x2a, 0x26);
}

// Lighter than the captions, yet still plain to read on the white paper.
QColor ReportCharts::scaleTextColor()
{
    return QColor(0x6f, 0x66, 0x60);
}

QColor ReportCharts::paperColor()
{
    return Qt::white;
}

QColor ReportCharts::sideColor(int side)
{
    // Side 0 is the first subject; any other side gets the second colour.
    return side == 0 ? QColor(0xb8, 0x32, 0x4b) : QColor(0x2c, 0x6e, 0x94);
}

QSizeF ReportCharts::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format)
{
    // A hair narrower than the text width, so the object never wraps onto a line of its own.
    const qreal width = doc->textWidth() > 0 ? doc->textWidth() - 2 : doc->pageSize().width() - 2;
    // Without a set text width, the page width is used instead.
    const qreal height = (format.objectType() == BarChart ? kBarChartHeightMm : kRadarChartHeightMm) * m_dotsPerMm;
    return QSizeF(width, height);
}

void ReportCharts::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format)
{
    // Saved and restored so the chart's pen, brush and font never leak into the text painted after
    // it.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (format.objectType() == BarChart) {
        drawBars(painter, rect, format);
    } else {
        const RadarFigures figures{format.property(Captions).toStringList(), intList(format.property(ValuesA)),
                                   intList(format.property(ValuesB)), format.property(NameA).toString(),
                                   format.property(NameB).toString()};
        paintRadar(painter, rect, figures, m_dotsPerMm, static_cast<QTextDocument*>(parent())->defaultFont());
    }
    painter->restore();
}

QFont ReportCharts::chartFont(qreal pointSize) const
{
    QFont font = static_cast<QTextDocument*>(parent())->defaultFont();
    font.setPointSizeF(pointSize);
    return font;
}

void ReportCharts::drawBars(QPainter* painter, const QRectF& rect, const QTextFormat& format) const
{
    const QStringList captions = format.property(Captions).toStringList();
    const QList<int> values = intList(format.property(ValuesA));
    const qreal mm = m_dotsPerMm;
    // Margins: 10 mm on the left for the scale labels, 2 mm on the right, 6 mm above for value
    // labels and 10 mm below for captions.
    const QRectF plot(rect.left() + 10 * mm, rect.top() + 6 * mm, rect.width() - 12 * mm, rect.height() - 16 * mm);

    // The scale: hairlines every 25, labelled at the left.
    painter->setFont(chartFont(7));
    for (int level = 0; level <= IndexFigures::kBarMaximum; level += 25) {
        // Levels map linearly from the plot's bottom up to its top at kBarMaximum. The zero line
        // is drawn darker as the baseline.
        const qreal y = plot.bottom() - plot.height() * level / IndexFigures::kBarMaximum;
        painter->setPen(QPen(level == 0 ? QColor(0x55, 0x55, 0x55) : QColor(0xdd, 0xd5, 0xd0), 0.25 * mm));
        painter->drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter->setPen(scaleTextColor());
        painter->drawText(QRectF(rect.left(), y - 3 * mm, 8 * mm, 6 * mm), Qt::AlignRight | Qt::AlignVCenter,
                          QString::number(level));
    }

    const int count = captions.size();
    // With no captions only the scale is drawn; returning here also avoids dividing the width by
    // zero.
    if (count == 0)
        return;
    const qreal slot = plot.width() / count;
    for (int i = 0; i < count; ++i) {
        // A missing value reads as 0 when values is shorter than captions.
        const int value = values.value(i);
        const qreal height = plot.height() * IndexFigures::barHeight(value) / IndexFigures::kBarMaximum;
        // Each bar fills the middle half of its slot.
        const QRectF bar(plot.left() + slot * i + slot * 0.25, plot.bottom() - height, slot * 0.5, height);
        painter->fillRect(bar, barColor());
        painter->setPen(textColor());
        painter->setFont(chartFont(8));
        painter->drawText(QRectF(bar.left() - slot * 0.25, bar.top() - 5 * mm, slot, 4.5 * mm),
                          Qt::AlignHCenter | Qt::AlignBottom, IndexFigures::valueText(value));
        // A caption wider than its slot (an index name of two words in English) takes two lines, and a word
        // that still does not fit is set smaller, so no caption runs into its neighbour or off the chart.
        const QRectF captionRect(plot.left() + slot * i, plot.bottom() + 1.5 * mm, slot, 8 * mm);
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        QFont captionFont = chartFont(7.5);
        // Each try shrinks the font by a tenth: 7.5, 6.75, 6.075, 5.47, then 4.92 points. The
        // fourth shrink is drawn without being measured again.
        for (int step = 0; step < 4; ++step) {
            // Measured for the painter's device, so the sizes match the resolution being drawn at.
            const QRectF needed =
                QFontMetricsF(captionFont, painter->device()).boundingRect(captionRect, flags, captions[i]);
            if (needed.width() <= slot && needed.height() <= captionRect.height())
                break;
            captionFont.setPointSizeF(captionFont.pointSizeF() * 0.9);
        }
        painter->setFont(captionFont);
        painter->drawText(captionRect, flags, captions[i]);
    }
}

void ReportCharts::paintRadar(QPainter* painter, const QRectF& rect, const RadarFigures& figures, qreal dotsPerMm,
                              const QFont& font)
{
    const QStringList& captions = figures.captions;
    const std::array<QList<int>, 2> values = {figures.valuesA, figures.valuesB};
    const std::array<QString, 2> names = {figures.nameA, figures.nameB};
    const int count = captions.size();
    // A web needs at least three spokes to form a polygon, so fewer captions draw nothing.
    if (count < 3)
        return;
    const qreal mm = dotsPerMm;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const auto chartFont = [&font](qreal pointSize) {
        QFont sized = font;
        sized.setPointSizeF(pointSize);
        return sized;
    };
    const int scale = radarScale(values[0], values[1]);
    // 26 mm of height is kept for the captions above and below the web. 70 mm of width is kept for
    // the captions and the legend, which is why the centre moves 18 mm left.
    const qreal radius = qMin(rect.height() - 26 * mm, rect.width() - 70 * mm) / 2;
    const QPointF centre(rect.left() + rect.width() / 2 - 18 * mm, rect.top() + radius + 11 * mm);

    auto point = [&](qreal axis, qreal fraction) {
        // Axis 0 points straight up, and the rest follow clockwise on screen because y grows
        // downward. A fractional axis such as 0.5 falls between two spokes.
        const qreal angle = -M_PI / 2 + 2 * M_PI * axis / count;
        return centre + QPointF(qCos(angle), qSin(angle)) * radius * fraction;
    };

    // Web: rings every quarter of the scale and one spoke per caption.
    painter->setFont(chartFont(6.5));
    for (int ring = 1; ring <= 4; ++ring) {
        QPolygonF polygon;
        for (int axis = 0; axis < count; ++axis)
            polygon << point(axis, ring / 4.0);
        painter->setPen(QPen(QColor(0xdd, 0xd5, 0xd0), 0.25 * mm));
        painter->setBrush(Qt::NoBrush);
        painter->drawPolygon(polygon);
        // Between the first two spokes, clear of the captions.
        painter->setPen(scaleTextColor());
        const QPointF at = point(0.5, ring / 4.0);
        painter->drawText(QRectF(at.x() - 10 * mm, at.y() - 2 * mm, 20 * mm, 4 * mm), Qt::AlignCenter,
                          QString::number(scale * ring / 4));
    }
    painter->setFont(chartFont(8));
    for (int axis = 0; axis < count; ++axis) {
        painter->setPen(QPen(QColor(0xcc, 0xc4, 0xbe), 0.25 * mm));
        painter->drawLine(centre, point(axis, 1));
        // Captions sit just outside the outer ring, 13 percent beyond the radius, centred in a 28
        // by 6 mm box.
        const QPointF at = point(axis, 1.13);
        const QRectF label(at.x() - 14 * mm, at.y() - 3 * mm, 28 * mm, 6 * mm);
        painter->setPen(textColor());
        painter->drawText(label, Qt::AlignCenter, captions[axis]);
    }

    // The two subjects, translucent so that each stays visible where they overlap.
    for (int side = 0; side < 2; ++side) {
        QPolygonF polygon;
        for (int axis = 0; axis < count; ++axis)
            polygon << point(axis, qBound(0, values[side].value(axis), scale) / qreal(scale));
        QColor fill = sideColor(side);
        // An alpha of 60 out of 255 keeps both fills see-through where they overlap.
        fill.setAlpha(60);
        painter->setBrush(fill);
        painter->setPen(QPen(sideColor(side), 0.6 * mm));
        painter->drawPolygon(polygon);
        painter->setBrush(sideColor(side));
        for (const QPointF& p : polygon)
            painter->drawEllipse(p, 0.9 * mm, 0.9 * mm);
    }

    // Legend to the right of the web.
    painter->setFont(chartFont(9));
    const qreal legendLeft = centre.x() + radius + 24 * mm;
    for (int side = 0; side < 2; ++side) {
        const qreal y = rect.top() + 14 * mm + side * 9 * mm;
        painter->setPen(QPen(sideColor(side), 0.6 * mm));
        QColor fill = sideColor(side);
        fill.setAlpha(60);
        painter->setBrush(fill);
        painter->drawRect(QRectF(legendLeft, y, 6 * mm, 4 * mm));
        painter->setPen(textColor());
        const QRectF text(legendLeft + 8 * mm, y - 1 * mm, rect.right() - legendLeft - 8 * mm, 6 * mm);
        // A long name is cut with an ellipsis to the width left between the swatch and the chart's
        // right edge.
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(names[side], Qt::ElideRight, int(text.width())));
    }
    painter->restore();
}
