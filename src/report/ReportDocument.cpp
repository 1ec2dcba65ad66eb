/*
 * Builds a report as a paged QTextDocument laid out for the device it will be painted on, then
 * paints it page by page with a footer. newDocument ties the layout to the device, sets the report
 * font and a page the device's height less the footer, and installs the chart handler. Writer
 * appends titles, headings, paragraphs, tables, pictures and charts through one cursor. partner
 * and comparison compose a report from those pieces and lay it out again as a whole. paintPages
 * draws each page's slice and footer, so a document must be made for the same device it is painted
 * on, since its page and charts are in that device's dots.
 */
#include "ReportDocument.h"

#include "BidiText.h"
#include "Identity.h"
#include "Language.h"
#include "PhotoImage.h"
#include "ReportCharts.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

namespace {

// Room under each page for the footer: newDocument takes it off the page height and paintPages
// draws into it. At 300 dpi, 10 mm is about 118 dots.
constexpr qreal kMarginMm = 18;
constexpr qreal kFooterMm = 10;
constexpr qreal kBodyPointSize = 10;

// Tried in order: the first face installed for the script wins; with none, the application font at
// body size stays.
const QList<const char*> kSerifFaces = {"Noto Serif CJK SC", "Source Han Serif SC", "Noto Serif CJK", "SimSun",
                                        "AR PL UMing CN"};
// Taiwan's glyph shapes and punctuation positions.
const QList<const char*> kTraditionalSerifFaces = {"Noto Serif CJK TC", "Source Han Serif TC", "Noto Serif CJK",
                                                   "PMingLiU", "AR PL UMing TW"};

const QColor kInk(0x2b, 0x24, 0x21);
const QColor kAccent(0x8c, 0x2f, 0x3c);
const QColor kMuted(0x7a, 0x70, 0x6a);
const QColor kRule(0xd8, 0xcc, 0xc4);
const QColor kShade(0xf6, 0xf0, 0xeb);

// The serif CJK face the program's windows use, so the report reads like the program.
QFont reportFont()
{
    // The language picks both the list of faces and the writing system whose installed families
    // are searched.
    const bool traditional = Language::current() == Language::Id::TraditionalChinese;
    const QStringList families =
        QFontDatabase::families(traditional ? QFontDatabase::TraditionalChinese : QFontDatabase::SimplifiedChinese);
    QFont font = QGuiApplication::font();
    font.setPointSizeF(kBodyPointSize);
    for (const char* name : traditional ? kTraditionalSerifFaces : kSerifFaces)
        if (families.contains(QLatin1String(name))) {
            font = QFont(QLatin1String(name), kBodyPointSize);
            font.setStyleHint(QFont::Serif);
            break;
        }
    // Shaped in a Latin run, the CJK face draws digits with glyphs its character map does not reach, and
    // the PDF writer, which maps glyphs back through that map, leaves them without text: a date's year or
    // a page number could be seen but not copied. Unshaped, every glyph is a character's own.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Dots per millimetre from the device's logical resolution: 300 dpi gives 300 / 25.4, about 11.81.
qreal dotsPerMm(const QPagedPaintDevice* device)
{
    return device->logicalDpiY() / 25.4;
}

// Margins, paddings and borders of a text document are in pixels of 96 per inch, which its layout scales
// to the device; only the page, text width and inline objects are in device dots.
constexpr qreal kLayoutMm = 96 / 25.4;

// Builds the document with a cursor and the few formats every report shares.
class Writer
{
public:
    // m_mm is a millimetre in the layout's 96-per-inch pixels (about 3.78), the unit of every
    // margin and padding Writer sets.
    explicit Writer(QTextDocument& document) : m_doc(document), m_cursor(&document), m_mm(kLayoutMm) {}

    void title(const QString& text, const QString& subtitle)
    {
        QTextBlockFormat block;
        block.setBottomMargin(1.5 * m_mm);
        m_cursor.setBlockFormat(block);
        m_cursor.insertText(text, charFormat(20, true, kAccent));
        // Set before newBlock so that the subtitle gets a block of its own instead of reformatting
        // the title's.
        m_started = true;
        newBlock(0, 0);
        m_cursor.insertText(subtitle, charFormat(10.5, false, kMuted));
        // An empty block whose trailing horizontal ruler spans the full width, closing the title.
        rule(3 * m_mm);
    }

    void heading(const QString& text)
    {
        newBlock(6 * m_mm, 2 * m_mm);
        m_cursor.insertText(text, charFormat(14, true, kAccent));
    }

    void subheading(const QString& text)
    {
        newBlock(3.5 * m_mm, 1.2 * m_mm);
        m_cursor.insertText(text, charFormat(11.5, true, kInk));
    }

    void paragraph(const QString& text, qreal pointSize = kBodyPointSize, const QColor& color = kInk, qreal top = 0.8,
                   qreal indent = 0, bool bold = false)
    {
        newBlock(top * m_mm, 0.6 * m_mm, indent * m_mm);
        m_cursor.insertText(text, charFormat(pointSize, bold, color));
    }

    // A bold lead-in ("相理意义：") and its text, both indented below the option's line.
    void labelled(const QString& label, const QStringList& paragraphs, qreal indent)
    {
        // At least one block even with no paragraphs, so the label still shows; value(i) gives an
        // empty text past the end.
        for (int i = 0; i < qMax<qsizetype>(1, paragraphs.size()); ++i) {
            newBlock(i == 0 ? 0.8 * m_mm : 0.4 * m_mm, 0.4 * m_mm, indent * m_mm);
            if (i == 0)
                m_cursor.insertText(label, charFormat(kBodyPointSize, true, kAccent));
            m_cursor.insertText(paragraphs.value(i), charFormat(kBodyPointSize, false, kInk));
        }
    }

    void object(const QTextCharFormat& format)
    {
        newBlock(2 * m_mm, 2 * m_mm);
        // Replaces the line distance newBlock set with plain single height, so the extra spacing
        // is not added to the object's line.
        QTextBlockFormat block = m_cursor.blockFormat();
        block.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
        m_cursor.setBlockFormat(block);
        // The object replacement character carries the chart's format; the handler
        // ReportCharts::install registered draws it in place.
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }

    // A picture of the given width (in the document's text-width units), kept in proportion.
    void picture(const QImage& image, qreal width)
    {
        newBlock(2 * m_mm, 2 * m_mm);
        // A counter makes each picture's resource name its own, so a second picture cannot replace
        // the first one's image.
        const QUrl name(QStringLiteral("tessaly-picture://%1").arg(++m_pictures));
        m_doc.addResource(QTextDocument::ImageResource, name, image);
        QTextImageFormat format;
        format.setName(name.toString());
        format.setWidth(width);
        // Height in proportion; qMax keeps a zero-width image from dividing by zero. A 400×600
        // image at width 150 gets height 225.
        format.setHeight(width * image.height() / qMax(1, image.width()));
        m_cursor.insertImage(format);
    }

    // A table of figures: a header row, the rows, and an emphasised last row when `total` is set.
    void table(const QStringList& header, const QList<QStringList>& rows, const QStringList& total)
    {
        newBlock(1.5 * m_mm, 0);
        QTextTableFormat format;
        format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        format.setCellSpacing(0);
        format.setCellPadding(1.1 * m_mm);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setHeaderRowCount(1);
        QList<QTextLength> widths;
        // With four columns each figure column takes 18% and the caption column 46%; with three,
        // 22% each and the caption 56%.
        const qreal figureWidth = header.size() > 3 ? 18 : 22;
        widths << QTextLength(QTextLength::PercentageLength, 100 - figureWidth * (header.size() - 1));
        for (int i = 1; i < header.size(); ++i)
            widths << QTextLength(QTextLength::PercentageLength, figureWidth);
        format.setColumnWidthConstraints(widths);
        // Header row, data rows, and the total row only when one is given.
        const int rowCount = 1 + rows.size() + (total.isEmpty() ? 0 : 1);
        QTextTable* t = m_cursor.insertTable(rowCount, header.size(), format);
        auto fill = [&](int row, const QStringList& cells, bool bold, const QColor& color, const QColor& shade) {
            for (int c = 0; c < header.size(); ++c) {
                QTextTableCell cell = t->cellAt(row, c);
                // Every cell gets the thin bottom rule; header and total pass a shade, plain rows
                // an invalid colour, which leaves their background unset.
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                if (shade.isValid())
                    cf.setBackground(shade);
                cf.setBottomBorder(0.2 * m_mm);
                cf.setBottomBorderBrush(kRule);
                cf.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                cell.setFormat(cf);
                QTextCursor in = cell.firstCursorPosition();
                QTextBlockFormat bf;
                // Captions sit left, figures right so their digits line up.
                bf.setAlignment(c == 0 ? Qt::AlignLeft : Qt::AlignRight);
                in.setBlockFormat(bf);
                // value(c) gives an empty text for a row shorter than the header, as the total's
                // last cell is.
                in.insertText(cells.value(c), charFormat(bold ? 10 : 9.5, bold, color));
            }
        };
        fill(0, header, true, kMuted, kShade);
        for (int r = 0; r < rows.size(); ++r)
            fill(r + 1, rows[r], false, kInk, QColor());
        if (!total.isEmpty())
            fill(rowCount - 1, total, true, kAccent, kShade);
        // insertTable leaves the cursor inside the table; moving to the end makes the next block
        // follow the table.
        m_cursor.movePosition(QTextCursor::End);
    }

private:
    QTextCharFormat charFormat(qreal pointSize, bool bold, const QColor& color) const
    {
        QTextCharFormat format;
        // Starting from the document's default font carries the report face and its no-shaping
        // strategy into every run.
        QFont font = m_doc.defaultFont();
        font.setPointSizeF(pointSize);
        font.setBold(bold);
        format.setFont(font);
        format.setForeground(color);
        return format;
    }

    void newBlock(qreal top, qreal bottom, qreal indent = 0)
    {
        QTextBlockFormat block;
        block.setTopMargin(top);
        block.setBottomMargin(bottom);
        block.setLeftMargin(indent);
        // A fixed 1.4 mm is added between lines of every block.
        block.setLineHeight(1.4 * m_mm, QTextBlockFormat::LineDistanceHeight);
        // An empty document already has one block: the first call reformats it, so the report does
        // not open with an empty block.
        if (m_started)
            m_cursor.insertBlock(block);
        else
            m_cursor.setBlockFormat(block);
        m_started = true;
    }

    void rule(qreal bottom)
    {
        QTextBlockFormat block;
        block.setTopMargin(1 * m_mm);
        block.setBottomMargin(bottom);
        block.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                          QTextLength(QTextLength::PercentageLength, 100));
        m_cursor.insertBlock(block);
    }

    QTextDocument& m_doc;
    QTextCursor m_cursor;
    qreal m_mm;
    bool m_started = false;
    int m_pictures = 0;
};

std::unique_ptr<QTextDocument> newDocument(QPagedPaintDevice* device)
{
    auto document = std::make_unique<QTextDocument>();
    // The device is set first so the layout measures text in its metrics; page and charts below
    // are in its dots.
    document->documentLayout()->setPaintDevice(device);
    document->setDefaultFont(reportFont());
    document->setDocumentMargin(0);
    const qreal mm = dotsPerMm(device);
    // The page is the device's full paintable area less the footer; paintPages draws the footer
    // into the strip left below it.
    document->setPageSize(QSizeF(device->width(), device->height() - kFooterMm * mm));
    // Charts get the same dots per millimetre as the page, so their millimetre sizes match the
    // device.
    ReportCharts::install(document.get(), mm);
    return document;
}

// The layout follows every insertion piece by piece, and a block that only moved down keeps the lines it
// was given before: one could end up across a page end. Laid out once more as a whole, every line is
// checked against the page it lands on.
std::unique_ptr<QTextDocument> laidOutWhole(std::unique_ptr<QTextDocument> document)
{
    document->markContentsDirty(0, document->characterCount());
    return document;
}

QString dateText(const QDate& date)
{
    // The format is translated, so a language can order or word the date its own way.
    return date.toString(QCoreApplication::translate("ReportDocument", "yyyy年M月d日"));
}

QStringList figureCaptions(const QList<ReportFigure>& figures)
{
    QStringList out;
    for (const ReportFigure& f : figures)
        out << f.caption;
    return out;
}

QList<int> figureValues(const QList<ReportFigure>& figures)
{
    QList<int> out;
    for (const ReportFigure& f : figures)
        out << f.value;
    return out;
}

QList<QStringList> figureRows(const QList<ReportFigure>& figures)
{
    QList<QStringList> rows;
    for (const ReportFigure& f : figures)
        rows << QStringList{f.caption, QString::number(f.value), QString::number(f.weight)};
    return rows;
}

void traitSection(Writer& w, const QString& heading, const QList<ReportTraitRow>& rows, const QString& first,
                  const QString& second, bool faceSide)
{
    // A section without rows is left out, heading included.
    if (rows.isEmpty())
        return;
    w.heading(heading);
    QString group;
    for (const ReportTraitRow& row : rows) {
        // A subheading each time the group changes, so rows must arrive grouped: a group met again
        // later is headed again, and a first row with an empty group gets none.
        if (row.group != group) {
            group = row.group;
            w.subheading(group);
        }
        // Face rows read "topic：label", manner rows the label alone; bold 10.5 pt, 2.2 mm above,
        // indented 2 mm, with their texts at 6 mm below.
        w.paragraph(faceSide ? row.topic + QCoreApplication::translate("ReportDocument", "：") + row.label : row.label,
                    10.5, kInk, 2.2, 2, true);
        w.labelled(first, row.firstText, 6);
        w.labelled(second, row.secondText, 6);
    }
}

} // namespace

namespace ReportDocument {

void setUpPage(QPagedPaintDevice* device)
{
    // The bottom margin is 4 mm narrower than the others, 14 mm, leaving room for the footer
    // inside the printable area.
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm - 4),
                                      QPageLayout::Millimeter));
}

QString pageText(int page, int pageCount)
{
    return QCoreApplication::translate("ReportDocument", "第 %1 页 / 共 %2 页").arg(page).arg(pageCount);
}

std::unique_ptr<QTextDocument> partner(const PartnerReport& report, QPagedPaintDevice* device)
{
    auto document = newDocument(device);
    Writer w(*document);
    // The name is isolated so a right-to-left name cannot reorder the text around it.
    const QString name = BidiText::isolated(report.name);
    const QString who =
        report.sex.isEmpty() ? name : name + QCoreApplication::translate("ReportDocument", "　") + report.sex;
    w.title(QCoreApplication::translate("ReportDocument", kReportTitle.toUtf8().constData()),
            who + QCoreApplication::translate("ReportDocument", "　·　") + dateText(report.date));

    // Only when asked for: a report is often printed or passed on, and the photo is another person's.
    if (!report.photo.isEmpty()) {
        // An image that fails to decode comes back null, and then no picture is placed.
        const QImage photo = PhotoImage::decode(report.photo);
        if (!photo.isNull())
            w.picture(photo, document->textWidth() * 0.3);
    }

    w.heading(QCoreApplication::translate("ReportDocument", "十大人生指数"));
    w.object(ReportCharts::barChart(figureCaptions(report.indices), figureValues(report.indices)));
    w.table({QCoreApplication::translate("ReportDocument", "人生指数"),
             QCoreApplication::translate("ReportDocument", "数值"),
             QCoreApplication::translate("ReportDocument", "相理ＰＫ重要值")},
            figureRows(report.indices),
            {QCoreApplication::translate("ReportDocument", "相理指数"), QString::number(report.physiognomyIndex),
             QString()});

    w.heading(QCoreApplication::translate("ReportDocument", "全面评分"));
    // Overall scores exist only for a stored subject; otherwise a muted note stands in the
    // section.
    if (report.stored)
        w.table({QCoreApplication::translate("ReportDocument", "评分项目"),
                 QCoreApplication::translate("ReportDocument", "得分"),
                 QCoreApplication::translate("ReportDocument", "全面ＰＫ重要值")},
                figureRows(report.overallScores),
                {QCoreApplication::translate("ReportDocument", "综合得分"), QString::number(report.overallComposite),
                 QString()});
    else
        w.paragraph(QCoreApplication::translate("ReportDocument", "对象尚未保存，保存后才有全面ＰＫ的评分。"),
                    kBodyPointSize, kMuted);

    if (!report.hasTraits()) {
        w.heading(QCoreApplication::translate("ReportDocument", "特征与解读"));
        w.paragraph(QCoreApplication::translate("ReportDocument", kNothingChosen.toUtf8().constData()));
    } else {
        traitSection(w, QCoreApplication::translate("ReportDocument", "相貌特征"), report.faceRows,
                     QCoreApplication::translate("ReportDocument", "相理意义："),
                     QCoreApplication::translate("ReportDocument", "恋爱策略："), true);
        traitSection(w, QCoreApplication::translate("ReportDocument", "言谈举止"), report.mannerRows,
                     QCoreApplication::translate("ReportDocument", "性情："),
                     QCoreApplication::translate("ReportDocument", "命运："), false);
    }
    return laidOutWhole(std::move(document));
}

std::unique_ptr<QTextDocument> comparison(const ComparisonReport& report, QPagedPaintDevice* device)
{
    auto document = newDocument(device);
    Writer w(*document);
    w.title(QCoreApplication::translate("ReportDocument", kReportTitle.toUtf8().constData()),
            report.title + QCoreApplication::translate("ReportDocument", "　·　") + dateText(report.date));

    w.heading(BidiText::isolated(report.nameA) + QCoreApplication::translate("Comparison", " VS ") +
              BidiText::isolated(report.nameB));
    // The outcome first, as the dialog's result box reads.
    w.paragraph(QCoreApplication::translate("ReportDocument", "赢家：%1　　输家：%2　　差距：%3")
                    .arg(BidiText::isolated(report.outcome.winner.trimmed()),
                         BidiText::isolated(report.outcome.loser.trimmed()), report.outcome.gap.trimmed()),
                11, kAccent, 1.5, 0, true);
    w.object(ReportCharts::radarChart(report.captions, report.valuesA, report.valuesB, report.nameA, report.nameB));

    // value(i) gives 0 where a list is shorter than the captions, so a short list cannot index
    // past its end.
    QList<QStringList> rows;
    for (int i = 0; i < report.captions.size(); ++i)
        rows << QStringList{report.captions[i], QString::number(report.valuesA.value(i)),
                            QString::number(report.valuesB.value(i)), QString::number(report.weights.value(i))};
    // The caption column has no header; the two names head their value columns.
    w.table(
        {QString(), report.nameA, report.nameB, QCoreApplication::translate("ReportDocument", "重要值")}, rows,
        {report.compositeCaption, QString::number(report.compositeA), QString::number(report.compositeB), QString()});
    return laidOutWhole(std::move(document));
}

int paintPages(QTextDocument& document, QPagedPaintDevice* device, QPainter& painter)
{
    const qreal mm = dotsPerMm(device);
    // The page size is in device dots, as newDocument set it from the same device.
    const QSizeF page = document.pageSize();
    const int pageCount = document.pageCount();
    QFont footerFont = document.defaultFont();
    footerFont.setPointSizeF(8);
    for (int i = 0; i < pageCount; ++i) {
        // The device starts with its first page open; every later page needs newPage first.
        if (i > 0)
            device->newPage();
        painter.save();
        // Shifting up by i pages puts page i's slice at the top of the device: with a page 3300
        // dots high, the second page is drawn from y 3300 at y 0.
        painter.translate(0, -page.height() * i);
        QAbstractTextDocumentLayout::PaintContext context;
        // The layout draws only what meets the context's clip and the painter clips to the same
        // slice, so lines of neighbouring pages do not show.
        context.clip = QRectF(0, page.height() * i, page.width(), page.height());
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        // Restored before the footer, so the footer is placed in untranslated, unclipped page
        // coordinates.
        painter.restore();

        // The footer line sits 3 mm under the page's text area; the remaining 7 mm hold its text.
        const QRectF footer(0, page.height() + 3 * mm, page.width(), kFooterMm * mm - 3 * mm);
        painter.setPen(QPen(kRule, 0.25 * mm));
        painter.drawLine(footer.topLeft(), footer.topRight());
        painter.setFont(footerFont);
        painter.setPen(kMuted);
        // Both texts share the footer rectangle, one aligned left and one right.
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, Identity::productName());
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, pageText(i + 1, pageCount));
    }
    return pageCount;
}

} // namespace ReportDocument
