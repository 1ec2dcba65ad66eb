#pragma once

#include <QObject>
#include <QTextObjectInterface>

class QTextCharFormat;
class QTextDocument;

// What a radar shows: two subjects over the same captions, and their names for the legend.
struct RadarFigures
{
    QStringList captions;
    QList<int> valuesA;
    QList<int> valuesB;
    QString nameA;
    QString nameB;

    bool operator==(const RadarFigures& other) const
    {
        return captions == other.captions && valuesA == other.valuesA && valuesB == other.valuesB &&
               nameA == other.nameA && nameB == other.nameB;
    }
};

// The two charts of a report, drawn with QPainter into whatever the document is painted on, so a PDF
// holds them as vector paths. Each is one inline object in the text; its figures travel in the format.
class ReportCharts : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    enum Type
    {
        BarChart = QTextFormat::UserObject + 1,
        RadarChart,
    };

    // Registers the handler on the document's layout; dotsPerMm is the layout device's resolution.
    static void install(QTextDocument* document, qreal dotsPerMm);

    // Bars of 0..100: one per caption, each with its value above it.
    static QTextCharFormat barChart(const QStringList& captions, const QList<int>& values);
    // Two subjects over the same captions, with a legend of the two names.
    static QTextCharFormat radarChart(const QStringList& captions, const QList<int>& valuesA, const QList<int>& valuesB,
                                      const QString& nameA, const QString& nameB);

    // The largest value a radar's scale shows: 100 for indices, else the largest value rounded up.
    static int radarScale(const QList<int>& valuesA, const QList<int>& valuesB);

    // The radar as the report draws it, onto any painter: the report's page and the chart window share it.
    // Sizes are in millimetres of the device (dotsPerMm), fonts in points of `font`'s family.
    static void paintRadar(QPainter* painter, const QRectF& rect, const RadarFigures& figures, qreal dotsPerMm,
                           const QFont& font);

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

    // The bar colour: a test finds the bars of a rendered page by it.
    static QColor barColor();
    // Charts are drawn on white paper, on screen too, with texts in fixed colours that read on it.
    static QColor paperColor();
    static QColor textColor();
    static QColor scaleTextColor();
    static QColor sideColor(int side);

private:
    explicit ReportCharts(qreal dotsPerMm, QObject* parent) : QObject(parent), m_dotsPerMm(dotsPerMm) {}

    void drawBars(QPainter* painter, const QRectF& rect, const QTextFormat& format) const;
    QFont chartFont(qreal pointSize) const;

    qreal m_dotsPerMm;
};
