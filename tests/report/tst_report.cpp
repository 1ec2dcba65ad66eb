/*
 * Tests the report PDFs from end to end. Each test builds a sample partner or comparison report,
 * writes it through ReportOutput and ReportDocument, and reads the file back with poppler tools
 * through PdfText to check its text, fonts, images, bar heights and pages. The export tests
 * replace the save dialog with a path asker set through setPathAsker, capture failure messages
 * with Messages::Recorder, and then inspect the file system: a failed write must leave earlier
 * files and folders as they were, and a new file must get mode 0600. init gives each test an empty
 * temporary folder, and the asker is cleared before and after every test. The last two tests drive
 * the real modal dialogs from a zero-delay timer, which fires once the dialog's event loop is
 * running.
 */
#include "DeliveredDatabase.h"
#include "FeatureCatalog.h"
#include "Language.h"
#include "Messages.h"
#include "PdfText.h"
#include "ReportCharts.h"
#include "ReportDocument.h"
#include "ReportOutput.h"
#include "StoreTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Wraps a partner report in a Maker. The lambda captures the report by value, so the Maker stays
// usable after the caller's copy is gone, and each call lays the report out for the device it is
// handed.
ReportDocument::Maker partnerMaker(const PartnerReport& report)
{
    return [report](QPagedPaintDevice* device) { return ReportDocument::partner(report, device); };
}

// A stored partner with figures that differ from one another, two face options and one demeanour option.
PartnerReport samplePartner()
{
    // The figures are chosen so that a match in the extracted text can only come from the intended
    // table cell.
    PartnerReport r;
    r.name = QStringLiteral("林小雨");
    r.sex = QStringLiteral("小姐");
    r.date = QDate(2026, 12, 14);
    // Index 4 holds 100, the tallest bar, which barsFollowTheValues uses as its scale. Index 5
    // holds 0, which draws no bar at all.
    const QList<int> values{12, 87, 53, 33, 100, 0, 64, 45, 71, 29};
    for (int i = 0; i < 10; ++i)
        r.indices.append({lifeIndexCaption(i), values[i], 10});
    r.physiognomyIndex = 49;
    r.stored = true;
    const QStringList overall{QStringLiteral("相理指数"), QStringLiteral("身体健康"), QStringLiteral("文化程度"),
                              QStringLiteral("外形相貌"), QStringLiteral("品质性情"), QStringLiteral("经济状况"),
                              QStringLiteral("职业状况"), QStringLiteral("性格相配")};
    // The overall scores run from 1001 to 1008, numbers that no other cell holds, so each one
    // found in the text can only belong to its own caption.
    for (int i = 0; i < 8; ++i)
        r.overallScores.append({overall[i], 1001 + i, 10});
    r.overallComposite = 1004;
    // The second and third strings of a row appear in the PDF joined by a full-width colon, and
    // the two lists appear under their own headings; partnerPdfHoldsItsFigures checks both.
    r.faceRows.append({QStringLiteral("眼睛"),
                       QStringLiteral("眼睛的大小"),
                       QStringLiteral("大眼睛"),
                       {QStringLiteral("眼大而有神的人，感情丰富。"), QStringLiteral("花钱大方，不善积蓄。")},
                       {QStringLiteral("多在约会的氛围上花些心思。")}});
    r.faceRows.append({QStringLiteral("鼻子"),
                       QStringLiteral("鼻梁"),
                       QStringLiteral("鼻梁高挺"),
                       {QStringLiteral("鼻梁高挺者自尊心强。")},
                       {QStringLiteral("给对方留足面子。")}});
    r.mannerRows.append({QStringLiteral("走相"),
                         QStringLiteral("走相"),
                         QStringLiteral("走路抬腿高"),
                         {QStringLiteral("心气高、个性强。")},
                         {QStringLiteral("钱财来得快去得也快。")}});
    return r;
}

ComparisonReport sampleComparison()
{
    // The sample gives every figure a distinct value so each row of the comparison table can be
    // matched on its own.
    ComparisonReport r;
    r.title = QStringLiteral("相理ＰＫ");
    r.nameA = QStringLiteral("林小雨");
    r.nameB = QStringLiteral("周晓晨");
    r.date = QDate(2026, 12, 14);
    for (int i = 0; i < 10; ++i)
        r.captions << lifeIndexCaption(i);
    // A's values run from 60 to 69 and B's from 40 to 49, so row i reads as 60+i, 40+i and the
    // weight 10 run together. The first row, for example, reads "604010".
    r.valuesA = {60, 61, 62, 63, 64, 65, 66, 67, 68, 69};
    r.valuesB = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
    r.weights = QList<int>(10, 10);
    r.compositeCaption = QStringLiteral("综合指数");
    // The composites differ by 20, which matches the gap text of the outcome.
    r.compositeA = 64;
    r.compositeB = 44;
    // The outcome's first field is left empty. The other three appear after the winner, loser and
    // gap labels that comparisonPdf looks for.
    r.outcome = {QString(), QStringLiteral("林小雨"), QStringLiteral("周晓晨"), QStringLiteral("20 分")};
    return r;
}

// Every catalog option chosen: one per face topic, every demeanour option ticked.
Subject longestSubject()
{
    Subject s;
    // choose() is given optionCount, the highest option number of each topic, so every face topic
    // gets exactly one choice.
    for (int region = 1; region <= FeatureCatalog::regionCount(); ++region)
        for (int topic = 1; topic <= FeatureCatalog::topicCount(region); ++topic)
            s.face.choose(region, topic, FeatureCatalog::optionCount(region, topic));
    // Toggling each manner option once turns all of them on, so the report has one row per face
    // topic and one per manner option.
    for (int topic = 1; topic <= FeatureCatalog::mannerTopicCount(); ++topic)
        for (int option = 1; option <= FeatureCatalog::mannerOptionCount(topic); ++option)
            s.manner.toggle(topic, option);
    return s;
}

// Heights in pixels of the runs of bar colour met along a row just above the base line, left to right.
QList<int> barHeights(const QImage& page)
{
    // The bar colour comes from ReportCharts itself, so a change of palette does not break the
    // measurement.
    const QColor bar = ReportCharts::barColor();
    auto isBar = [&](int x, int y) {
        const QColor c = page.pixelColor(x, y);
        // Each channel may differ from the bar colour by at most 11, which lets slightly shaded
        // pixels of a bar still count.
        return qAbs(c.red() - bar.red()) < 12 && qAbs(c.green() - bar.green()) < 12 && qAbs(c.blue() - bar.blue()) < 12;
    };
    // The base line is the lowest row where bar colour covers a long stretch: no text has that much of it.
    int base = -1;
    // The scan runs upward from the bottom row and stops at the first row that holds at least 50
    // bar-coloured pixels. base is set one below that row, so base - 1 is the row the bars are
    // measured on.
    for (int y = page.height() - 1; y >= 0 && base < 0; --y) {
        int covered = 0;
        for (int x = 0; x < page.width(); ++x)
            covered += isBar(x, y);
        if (covered >= 50)
            base = y + 1;
    }
    QList<int> heights;
    // A page with no such row gives an empty list, which the caller's count of nine then rejects.
    if (base < 0)
        return heights;
    for (int x = 0; x < page.width(); ++x) {
        // Only the first pixel of each run starts a measurement. The pixels after it continue a
        // run that was already counted, so each bar is measured once.
        if (!isBar(x, base - 1) || (x > 0 && isBar(x - 1, base - 1)))
            continue;
        // The middle of the run measures the bar, clear of the antialiased edges.
        int end = x;
        while (end < page.width() && isBar(end, base - 1))
            ++end;
        const int middle = (x + end) / 2;
        // The climb starts at base and goes up the run's middle column while the pixels stay
        // bar-coloured. For example, with base 301 and bar colour reaching up to row 121, top is
        // 121 and the height is 301 - 121 + 1 = 181.
        int top = base;
        while (top > 0 && isBar(middle, top - 1))
            --top;
        heights << base - top + 1;
    }
    return heights;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, calling init before each one and
// cleanup after it. A slot ending in _data supplies the rows for the slot of the same name.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void partnerPdfHoldsItsFigures();
    void cjkFontIsEmbedded();
    void chartsAreVectorDrawings();
    void photoIsInTheReportOnlyWhenGiven();
    void barsFollowTheValues();
    void barCaptionsStayInTheirSlots_data();
    void barCaptionsStayInTheirSlots();
    void nothingChosenHasOneLine();
    void unsavedSubjectHasNoScores();
    void longestReportPaginatesWithoutCutLines();
    void comparisonPdf();
    void datesAndPageNumbersCopyOut_data();
    void datesAndPageNumbersCopyOut();

    void exportWritesTheChosenFile();
    void exportFailure_data();
    void exportFailure();
    void failedWriteKeepsTheEarlierFile();
    void exportsAreTheOwnersAlone_data();
    void exportsAreTheOwnersAlone();

    void previewShowsEveryPage();
    void exportThroughTheSaveDialog();

private:
    // Writes to the same file name in the current test's folder on every call, so a second call
    // replaces the first file. A failed write only logs a warning, and the checks on the file then
    // fail.
    QString writePartner(const PartnerReport& report);

    // Created again in init and dropped in cleanup, so each test starts with an empty folder and
    // its files are deleted afterwards.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestReport::initTestCase()
{
    // A failure in initTestCase skips every test of the class, since almost all of them read their
    // PDFs back with poppler tools.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: install poppler-utils (scripts/common.sh does)");
}

void TestReport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Every test starts with the default path asker. exportThroughTheSaveDialog needs the default
    // to reach the real dialog.
    ReportOutput::setPathAsker({});
}

void TestReport::cleanup()
{
    // Cleared again after the test, so no asker lambda that captured the finished test's locals by
    // reference stays installed.
    ReportOutput::setPathAsker({});
    m_dir.reset();
}

QString TestReport::writePartner(const PartnerReport& report)
{
    const QString path = m_dir->filePath(QStringLiteral("partner.pdf"));
    QString reason;
    if (!ReportOutput::writePdf(partnerMaker(report), path, &reason))
        qWarning() << "writing failed:" << reason;
    return path;
}

void TestReport::partnerPdfHoldsItsFigures()
{
    const PartnerReport report = samplePartner();
    const QString text = PdfText::text(writePartner(report));
    // On failure the first 400 extracted characters are printed, so a missing or garbled text
    // layer shows up in the log.
    QVERIFY2(PdfText::holds(text, QStringLiteral("Tessaly恋爱相学报告")), qPrintable(text.left(400)));
    QVERIFY(PdfText::holds(text, QStringLiteral("林小雨小姐")));
    QVERIFY(PdfText::holds(text, QStringLiteral("2026年12月14日")));
    // Each index in its table row: caption, value, weight.
    for (const ReportFigure& f : report.indices)
        QVERIFY2(PdfText::holds(text, f.caption + QString::number(f.value) + QStringLiteral("10")),
                 qPrintable(f.caption));
    // The physiognomy index of 49 follows its caption directly.
    QVERIFY(PdfText::holds(text, QStringLiteral("相理指数49")));
    for (const ReportFigure& f : report.overallScores)
        QVERIFY2(PdfText::holds(text, f.caption + QString::number(f.value)), qPrintable(f.caption));
    QVERIFY(PdfText::holds(text, QStringLiteral("综合得分1004")));
    QVERIFY(PdfText::holds(text, QStringLiteral("眼睛的大小：大眼睛")));
    QVERIFY(PdfText::holds(text, QStringLiteral("鼻梁：鼻梁高挺")));
    // Joining the two lists checks face rows and manner rows in a single loop, together with every
    // line of text under each row.
    for (const ReportTraitRow& row : report.faceRows + report.mannerRows) {
        QVERIFY2(PdfText::holds(text, row.label), qPrintable(row.label));
        for (const QString& line : row.firstText + row.secondText)
            QVERIFY2(PdfText::holds(text, line), qPrintable(line));
    }
    QVERIFY(PdfText::holds(text, QStringLiteral("相理意义：眼大而有神的人")));
    QVERIFY(PdfText::holds(text, QStringLiteral("恋爱策略：多在约会")));
    QVERIFY(PdfText::holds(text, QStringLiteral("性情：心气高")));
    QVERIFY(PdfText::holds(text, QStringLiteral("命运：钱财来得快")));
    // Only the start of the footer is checked here, because the total page count depends on the
    // layout.
    QVERIFY(PdfText::holds(text, QStringLiteral("第1页/共")));
}

void TestReport::cjkFontIsEmbedded()
{
    // pdffonts prints a table of the document's fonts, which the pattern below reads.
    const QString fonts = PdfText::runTool(QStringLiteral("pdffonts"), {writePartner(samplePartner())});
    // name, type, encoding, emb, sub, uni, object id
    static const QRegularExpression cjkLine(
        QStringLiteral("^\\S*CJK\\S*\\s.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"),
        QRegularExpression::MultilineOption);
    // MultilineOption lets ^ and $ match at each line. The first font whose name contains CJK is
    // used: capture 1 is its emb column and capture 3 its uni column.
    const QRegularExpressionMatch match = cjkLine.match(fonts);
    QVERIFY2(match.hasMatch(), qPrintable(fonts));
    QCOMPARE(match.captured(1), QStringLiteral("yes"));
    // And the text reads back as text, not as drawn shapes.
    QCOMPARE(match.captured(3), QStringLiteral("yes"));
}

void TestReport::chartsAreVectorDrawings()
{
    // pdfimages lists every raster image of the file below its two header lines: a chart drawn as a
    // bitmap would be one.
    const QString pdf = writePartner(samplePartner());
    // If the tool fails, runTool returns a single "<... failed ...>" line. That line does not
    // start with "page", so a failure fails the check too.
    const QStringList images = PdfText::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly two lines means the listing has its header and rule and no image rows.
    QVERIFY2(images.size() == 2 && images[0].startsWith(QStringLiteral("page")),
             qPrintable(images.join(QLatin1Char('\n'))));
}

void TestReport::photoIsInTheReportOnlyWhenGiven()
{
    PartnerReport report = samplePartner();
    // A plain 300 × 400 picture, encoded as JPEG in memory, as a stored photo would be.
    QImage picture(300, 400, QImage::Format_RGB32);
    picture.fill(QColor(180, 140, 120));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "JPEG"));
    report.photo = jpeg;
    // The charts stay drawings: the photo is the one raster image, at its own 300 × 400 pixels.
    const QStringList images =
        PdfText::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), writePartner(report)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two header lines plus one image row.
    QCOMPARE(images.size(), 3);
    // simplified() collapses the column padding, so the row can be matched as page 1, image 0, of
    // type image, 300 wide and 400 high.
    QVERIFY2(images[2].simplified().startsWith(QStringLiteral("1 0 image 300 400")), qPrintable(images[2]));
}

void TestReport::barsFollowTheValues()
{
    const QString pdf = writePartner(samplePartner());
    const QString prefix = m_dir->filePath(QStringLiteral("page"));
    // Renders only page 1 at 100 dpi. With -singlefile the page number is left out of the name, so
    // the file is prefix plus ".png".
    PdfText::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                  QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    // Not blank: a good share of the page is ink.
    int ink = 0;
    // Only every other pixel in each direction is sampled, a quarter of the page.
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            ink += qGray(page.pixel(x, y)) < 200;
    // The page needs more than 1% of the sampled pixels to be darker than gray 200. On an 827 ×
    // 1169 page, for example, that means more than 2416 dark samples.
    QVERIFY2(ink > page.width() * page.height() / 4 / 100, qPrintable(QString::number(ink)));

    // Values 12 87 53 33 100 0 64 45 71 29: the bar of 0 has no height, so nine runs.
    const QList<int> heights = barHeights(page);
    // The value list below is the sample's list with the 0 taken out, so it lines up with the nine
    // measured runs.
    QCOMPARE(heights.size(), 9);
    const QList<int> values{12, 87, 53, 33, 100, 64, 45, 71, 29};
    // At 100 dpi the chart's plot is 46 mm = about 181 pixels for 100.
    const int full = heights[4];
    QVERIFY2(full > 160 && full < 200, qPrintable(QString::number(full)));
    for (int i = 0; i < 9; ++i)
        QVERIFY2(qAbs(heights[i] - full * values[i] / 100.0) <= 3,
                 qPrintable(QStringLiteral("bar %1: %2 pixels").arg(i).arg(heights[i])));
}

void TestReport::barCaptionsStayInTheirSlots_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("slot");
    // Slot 9 is the rightmost slot, where a caption cut on the right would show first.
    QTest::addRow("two words, last slot") << QStringLiteral("Sexual Vitality") << 9;
    QTest::addRow("one long word") << QStringLiteral("Intelligence") << 2;
    QTest::addRow("Chinese") << QStringLiteral("性能力指数") << 9;
}

void TestReport::barCaptionsStayInTheirSlots()
{
    // English index names can be wider than a bar's slot; each must still be shown whole. One caption is drawn
    // at a time, so all ink in the captions' band is its own.
    QFETCH(QString, caption);
    QFETCH(int, slot);
    // At 6 dots per mm, the 170 × 62 mm area is 1020 × 372 pixels.
    constexpr qreal kDotsPerMm = 6;
    constexpr int kBars = 10;
    QTextDocument document;
    ReportCharts::install(&document, kDotsPerMm);
    // The layout hands back the handler as a QObject. The dynamic_cast checks that
    // ReportCharts::install registered a text object handler for the bar chart format.
    auto* chart =
        dynamic_cast<QTextObjectInterface*>(document.documentLayout()->handlerForObject(ReportCharts::BarChart));
    QVERIFY(chart);
    // The other nine captions are empty, so the only ink in the caption band comes from the
    // caption under test.
    QStringList captions(kBars, QString());
    captions[slot] = caption;
    const QRectF area(0, 0, 170 * kDotsPerMm, 62 * kDotsPerMm);
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    // Points become pixels at the resolution the chart is laid out for, as on the PDF page.
    image.setDotsPerMeterX(int(kDotsPerMm * 1000));
    image.setDotsPerMeterY(int(kDotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    // Every bar is set to 50, so the bars end well above the caption band and never reach into it.
    chart->drawObject(&painter, area, &document, 0, ReportCharts::barChart(captions, QList<int>(kBars, 50)));
    painter.end();

    // The captions' band lies below the plot, which ends 10 mm above the chart's foot; the plot starts 10 mm
    // from the left, right of the scale's numbers, and leaves 2 mm on the right, in equal slots. Ink is whatever
    // is not near-white.
    const int bandTop = int(area.height() - 10 * kDotsPerMm) + 2;
    // (1020 - 72) / 10 = 94.8 pixels per slot, so slot 9 runs from 60 + 853.2 = 913.2 to 1008.
    const qreal width = (area.width() - 12 * kDotsPerMm) / kBars;
    const qreal slotLeft = 10 * kDotsPerMm + width * slot;
    int inkLeft = image.width(), inkRight = -1;
    // Scanning from x = 60 keeps the scale's numbers, which lie left of the plot, out of the
    // measurement.
    for (int y = bandTop; y < image.height(); ++y)
        for (int x = int(10 * kDotsPerMm); x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    QVERIFY2(inkRight >= 0, "the caption is missing");
    // Text is clipped at its rectangle, the slot: a caption too wide for it comes out cut, its ink reaching the
    // slot's edges. A whole caption keeps clear of them.
    QVERIFY2(inkLeft > slotLeft + 1 && inkRight < slotLeft + width - 2,
             qPrintable(QStringLiteral("ink from %1 to %2, slot from %3 to %4")
                            .arg(inkLeft)
                            .arg(inkRight)
                            .arg(slotLeft)
                            .arg(slotLeft + width)));
}

void TestReport::nothingChosenHasOneLine()
{
    PartnerReport report = samplePartner();
    // With both row lists empty, the report must print its single "nothing chosen" line instead of
    // the section headings and their texts.
    report.faceRows.clear();
    report.mannerRows.clear();
    const QString text = PdfText::text(writePartner(report));
    QVERIFY(PdfText::holds(text, QStringLiteral("尚未选择任何特征。")));
    QVERIFY(!PdfText::holds(text, QStringLiteral("相貌特征")));
    QVERIFY(!PdfText::holds(text, QStringLiteral("言谈举止")));
    QVERIFY(!PdfText::holds(text, QStringLiteral("相理意义")));
}

void TestReport::unsavedSubjectHasNoScores()
{
    PartnerReport report = samplePartner();
    // A new, unsaved subject has no salutation, so the name and the date are joined by a middle
    // dot.
    report.name = QStringLiteral("新建对象");
    report.sex.clear();
    report.stored = false;
    // No overall scores and stored set to false: the composite heading must be gone and the
    // unsaved notice must appear in its place.
    report.overallScores.clear();
    const QString text = PdfText::text(writePartner(report));
    QVERIFY(PdfText::holds(text, QStringLiteral("新建对象·2026年12月14日")));
    QVERIFY(!PdfText::holds(text, QStringLiteral("综合得分")));
    QVERIFY(PdfText::holds(text, QStringLiteral("对象尚未保存")));
}

void TestReport::longestReportPaginatesWithoutCutLines()
{
    QTemporaryDir dbDir;
    // The delivered database supplies the catalog texts that partnerReportShown reads for each
    // chosen option.
    QVERIFY(createDeliveredDatabase(dbDir.path(), StoreTest::kPassword, nullptr));
    Database db;
    QVERIFY(db.open(dbDir.filePath(QStringLiteral("corvala.mdb")), StoreTest::kPassword));
    const PartnerReport report = StoreTest::partnerReportShown(db, longestSubject(), QDate(2026, 12, 14));
    QCOMPARE(report.faceRows.size(), FeatureCatalog::kFaceTopicCount);
    QCOMPARE(report.mannerRows.size(), FeatureCatalog::kMannerOptionCount);

    // The layout is made at 300 dpi, with the same page set-up the report output uses.
    QPdfWriter writer(m_dir->filePath(QStringLiteral("layout.pdf")));
    writer.setResolution(300);
    ReportDocument::setUpPage(&writer);
    const std::unique_ptr<QTextDocument> document = ReportDocument::partner(report, &writer);
    // Lines are placed in document coordinates, where page n begins at n × pageHeight.
    const qreal pageHeight = document->pageSize().height();
    QVERIFY(document->pageCount() >= 3);
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QRectF blockRect = document->documentLayout()->blockBoundingRect(block);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = blockRect.top() + line.y();
            const qreal bottom = top + line.height();
            // A line pushed to the next page starts on its first dot, give or take rounding.
            const int page = int((top + 0.5) / pageHeight);
            // The line's bottom may pass its page's end by at most half a unit.
            QVERIFY2(bottom <= (page + 1) * pageHeight + 0.5,
                     qPrintable(QStringLiteral("line %1 of \"%2\" crosses the end of page %3 (%4 %5 %6 %7)")
                                    .arg(i)
                                    .arg(block.text().left(20))
                                    .arg(page + 1)
                                    .arg(blockRect.top())
                                    .arg(layout->position().y())
                                    .arg(line.y())
                                    .arg(pageHeight)));
            ++lines;
        }
    }
    // More than 400 lines shows that the full catalog really filled the document.
    QVERIFY(lines > 400);

    const QString path = writePartner(report);
    const QString text = PdfText::text(path);
    // The page count of this 300 dpi layout is compared with the footers that writePartner
    // produces in the PDF.
    const QString last = QString::number(document->pageCount());
    QVERIFY(PdfText::holds(text, QStringLiteral("第1页/共%1页").arg(last)));
    // The last page's footer shows the total twice, as the current page and as the count.
    QVERIFY(PdfText::holds(text, QStringLiteral("第%1页/共%1页").arg(last)));
    QVERIFY(PdfText::holds(text, report.faceRows.last().label));
    QVERIFY(PdfText::holds(text, report.mannerRows.last().label));
}

void TestReport::comparisonPdf()
{
    const ComparisonReport report = sampleComparison();
    const QString path = m_dir->filePath(QStringLiteral("pk.pdf"));
    QString reason;
    // The Maker captures the report by value, like partnerMaker does.
    QVERIFY(ReportOutput::writePdf(
        [report](QPagedPaintDevice* device) { return ReportDocument::comparison(report, device); }, path, &reason));
    const QString text = PdfText::text(path);
    QVERIFY2(PdfText::holds(text, QStringLiteral("林小雨VS周晓晨")), qPrintable(text.left(400)));
    QVERIFY(PdfText::holds(text, QStringLiteral("相理ＰＫ")));
    // The first row: A's 60, B's 40 and weight 10, run together once blanks are removed.
    QVERIFY(PdfText::holds(text, QStringLiteral("健康指数604010")));
    QVERIFY(PdfText::holds(text, QStringLiteral("性能力指数694910")));
    // The composite row shows no weight column, only the two composites.
    QVERIFY(PdfText::holds(text, QStringLiteral("综合指数6444")));
    QVERIFY(PdfText::holds(text, QStringLiteral("赢家：林小雨")));
    QVERIFY(PdfText::holds(text, QStringLiteral("输家：周晓晨")));
    QVERIFY(PdfText::holds(text, QStringLiteral("差距：20分")));
}

// Every character drawn copies out as itself: the digits of the date and of the footer too, in each
// language's face and wording.
void TestReport::datesAndPageNumbersCopyOut_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("comparison");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("page");
    // For each language: its code, the date as it is written in that language, and the start of
    // the first page's footer.
    const struct
    {
        const char* code;
        const char* date;
        const char* page;
    } languages[] = {
        {"zh_CN", "2026年12月14日", "第 1 页 / 共"},
        {"zh_TW", "2026年12月14日", "第 1 頁 / 共"},
        {"en", "14 December 2026", "Page 1 of"},
    };
    for (const auto& l : languages) {
        // Each language gives two rows, one for the partner report and one for the comparison
        // report.
        QTest::addRow("%s partner", l.code)
            << QString::fromLatin1(l.code) << false << QString::fromUtf8(l.date) << QString::fromUtf8(l.page);
        QTest::addRow("%s comparison", l.code)
            << QString::fromLatin1(l.code) << true << QString::fromUtf8(l.date) << QString::fromUtf8(l.page);
    }
}

void TestReport::datesAndPageNumbersCopyOut()
{
    QFETCH(QString, language);
    QFETCH(bool, comparison);
    QFETCH(QString, date);
    QFETCH(QString, page);
    Language::Id id;
    QVERIFY(Language::fromCode(language, &id));
    QVERIFY(Language::apply(id));
    // The scope guard restores Simplified Chinese even when a QVERIFY returns early, so the
    // language of later tests is unaffected.
    const auto restore = qScopeGuard([] { Language::apply(Language::Id::SimplifiedChinese); });
    const QString path = m_dir->filePath(QStringLiteral("report.pdf"));
    QString reason;
    const ComparisonReport pk = sampleComparison();
    // The comparison branch is wrapped in a Maker explicitly, so both branches of the conditional
    // have the same type.
    const ReportDocument::Maker maker =
        comparison
            ? ReportDocument::Maker([pk](QPagedPaintDevice* device) { return ReportDocument::comparison(pk, device); })
            : partnerMaker(samplePartner());
    QVERIFY2(ReportOutput::writePdf(maker, path, &reason), qPrintable(reason));
    const QString text = PdfText::text(path);
    QVERIFY2(PdfText::holds(text, date), qPrintable(text.left(300)));
    QVERIFY2(PdfText::holds(text, page), qPrintable(text.right(300)));
    // Taiwan's readers get the Traditional face.
    const QString fonts = PdfText::runTool(QStringLiteral("pdffonts"), {path});
    // Font names in the PDF are matched without blanks, as pdffonts lists them.
    QVERIFY2(fonts.contains(language == QLatin1String("zh_TW") ? QLatin1String("NotoSerifCJKtc")
                                                               : QLatin1String("NotoSerifCJKsc")),
             qPrintable(fonts));
}

void TestReport::exportWritesTheChosenFile()
{
    QString suggested;
    const QString target = m_dir->filePath(QStringLiteral("chosen.pdf"));
    // The asker records the path it is offered and returns the target without opening a dialog.
    // Capturing locals by reference is safe because cleanup clears the asker.
    ReportOutput::setPathAsker([&](QWidget*, const QString& path) {
        suggested = path;
        return target;
    });
    Messages::Recorder messages;
    QVERIFY(ReportOutput::exportPdf(nullptr, QStringLiteral("林小雨-相学报告-2026-12-14.pdf"),
                                    partnerMaker(samplePartner())));
    // A successful export shows no message.
    QVERIFY(messages.texts().isEmpty());
    // The suggested path is the report folder joined with the file name passed to exportPdf.
    QCOMPARE(suggested, QDir(ReportFiles::reportFolder()).filePath(QStringLiteral("林小雨-相学报告-2026-12-14.pdf")));
    QVERIFY(PdfText::holds(PdfText::text(target), QStringLiteral("林小雨")));
    // The temporary file of the write is gone.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("chosen.pdf")});
}

void TestReport::exportFailure_data()
{
    // The reason column is the expected message text after the common prefix.
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("reason");
    // %1 stands for the test's folder.
    QTest::addRow("folder missing") << QStringLiteral("missing/report.pdf")
                                    << QStringLiteral("文件夹 %1/missing 不存在。");
    QTest::addRow("folder is a file") << QStringLiteral("plain/report.pdf") << QStringLiteral("%1/plain 不是文件夹。");
    QTest::addRow("path is a folder") << QStringLiteral("folder") << QStringLiteral("%1/folder 是一个文件夹。");
}

void TestReport::exportFailure()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, reason);
    // Sets up an empty file named plain and a folder named folder, so the folder-is-a-file and
    // path-is-a-folder rows have something to hit.
    QFile plain(m_dir->filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    // A listing taken before the export, compared afterwards to prove nothing was created or
    // removed.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const QString target = m_dir->filePath(relativePath);
    ReportOutput::setPathAsker([&](QWidget*, const QString&) { return target; });
    Messages::Recorder messages;
    QVERIFY(!ReportOutput::exportPdf(nullptr, QStringLiteral("x.pdf"), partnerMaker(samplePartner())));
    // There must be exactly one message: the common prefix plus the row's reason, with the test
    // folder filled in.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("导出报告失败：") + reason.arg(m_dir->path())});
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // The file that stood in the way is still a file and still empty.
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("plain"))).isFile());
    QCOMPARE(QFileInfo(m_dir->filePath(QStringLiteral("plain"))).size(), 0);
}

void TestReport::failedWriteKeepsTheEarlierFile()
{
    // A full disk, as the file-size limit makes it: writes past 8 KiB fail with EFBIG.
    const QString target = m_dir->filePath(QStringLiteral("report.pdf"));
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier report");
    earlier.close();

    ReportOutput::setPathAsker([&](QWidget*, const QString&) { return target; });
    Messages::Recorder messages;
    // The current limits are saved so the exact limit can be put back.
    struct rlimit old
    {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored, so going over the limit makes the write fail instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // 8192 bytes, far less than the report needs.
    small.rlim_cur = 8192;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool exported = ReportOutput::exportPdf(nullptr, QStringLiteral("x.pdf"), partnerMaker(samplePartner()));
    // The limit and the signal handler are restored right after the export, before any check that
    // could return early.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!exported);
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(messages.texts()[0].startsWith(QStringLiteral("导出报告失败：")));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier report"));
    // Only the earlier file is left, with no temporary file beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
}

void TestReport::exportsAreTheOwnersAlone_data()
{
    QTest::addColumn<bool>("printToFile");
    QTest::addColumn<bool>("replacesReadableFile");
    // Each row picks how the file is written, by export or by print to file, and whether a
    // world-readable file already stands at the path.
    QTest::addRow("exported PDF, new file") << false << false;
    QTest::addRow("exported PDF over a file readable by all") << false << true;
    QTest::addRow("printed to a new file") << true << false;
    QTest::addRow("printed over a file readable by all") << true << true;
}

void TestReport::exportsAreTheOwnersAlone()
{
    QFETCH(bool, printToFile);
    QFETCH(bool, replacesReadableFile);
    const QString target = m_dir->filePath(QStringLiteral("林小雨.pdf"));
    const QByteArray encoded = QFile::encodeName(target);
    // An earlier file with mode 0644 shows whether the replacement inherits the old permissions.
    if (replacesReadableFile) {
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier report");
        earlier.close();
        QCOMPARE(::chmod(encoded.constData(), 0644), 0);
    }
    // A common umask, under which files come out readable by all.
    const mode_t previousMask = ::umask(022);
    const auto restoreMask = qScopeGuard([previousMask] { ::umask(previousMask); });
    if (printToFile) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        // The print goes through the printer's own PDF output, not through the export path.
        ReportOutput::print(&printer, partnerMaker(samplePartner()));
    } else {
        ReportOutput::setPathAsker([&](QWidget*, const QString&) { return target; });
        Messages::Recorder messages;
        QVERIFY(ReportOutput::exportPdf(nullptr, QStringLiteral("x.pdf"), partnerMaker(samplePartner())));
    }
    // The printer's own PDF engine writes the file of a print to file; its text is not read back here.
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file must start with the PDF signature and be over 10000 bytes, so it is a complete
    // report and not the earlier text.
    QVERIFY(written.read(5) == "%PDF-");
    QVERIFY(written.size() > 10000);
    struct stat info
    {};
    QCOMPARE(::stat(encoded.constData(), &info), 0);
    // The permission bits must be exactly 0600 in every row, whatever the umask or the old file's
    // mode.
    QCOMPARE(int(info.st_mode & 07777), 0600);
}

void TestReport::previewShowsEveryPage()
{
    QTemporaryDir dbDir;
    QVERIFY(createDeliveredDatabase(dbDir.path(), StoreTest::kPassword, nullptr));
    Database db;
    QVERIFY(db.open(dbDir.filePath(QStringLiteral("corvala.mdb")), StoreTest::kPassword));
    const PartnerReport report = StoreTest::partnerReportShown(db, longestSubject(), QDate(2026, 12, 14));

    // The same report as a file, for its number of pages as a reader counts them.
    const QString path = writePartner(report);
    // pdfinfo reports the page count of the written file, which is compared with the number of
    // pages the preview shows.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(PdfText::runTool(QStringLiteral("pdfinfo"), {path}));
    QVERIFY(pages.hasMatch());
    const int filePages = pages.captured(1).toInt();
    QVERIFY(filePages > 1);

    QString title;
    int shownPages = -1;
    bool canPrint = false;
    // The timer fires once preview() has entered the dialog's modal event loop. A failing
    // QTRY_VERIFY returns only from the lambda, which leaves the variables at their defaults, so
    // the checks after preview() fail.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        title = dialog->windowTitle();
        auto* pagesView = dialog->findChild<QPrintPreviewWidget*>();
        QTRY_VERIFY(pagesView && pagesView->pageCount() > 0);
        shownPages = pagesView->pageCount();
        // Some action of the dialog must be labelled with print, in Chinese or in English.
        for (QAction* action : dialog->findChildren<QAction*>())
            canPrint = canPrint || action->text().contains(QStringLiteral("打印")) ||
                       action->text().contains(QStringLiteral("Print"));
        // Rejecting the dialog ends its modal loop, so preview() returns.
        dialog->reject();
    });
    ReportOutput::preview(nullptr, partnerMaker(report));
    QCOMPARE(title, QStringLiteral("打印报告"));
    QCOMPARE(shownPages, filePages);
    QVERIFY(canPrint);
}

void TestReport::exportThroughTheSaveDialog()
{
    // Cleared again so exportPdf opens the real save dialog.
    ReportOutput::setPathAsker({});
    // A home with a documents folder, so that the dialog's folder is not simply the home folder.
    const QByteArray home = qgetenv("HOME");
    // HOME is restored even if a check returns early.
    const auto restoreHome = qScopeGuard([home] { qputenv("HOME", home); });
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("home/Documents")));
    // With HOME pointing at the temporary home, the report folder becomes its Documents folder.
    qputenv("HOME", m_dir->filePath(QStringLiteral("home")).toUtf8());
    QCOMPARE(ReportFiles::reportFolder(), m_dir->filePath(QStringLiteral("home/Documents")));
    const QString target = m_dir->filePath(QStringLiteral("从对话框.pdf"));
    QString shownFolder;
    QString shownName;
    bool savesFiles = false;
    // The timer fires inside the file dialog's modal loop, reads what the dialog shows, then picks
    // the target and accepts.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        savesFiles = dialog->acceptMode() == QFileDialog::AcceptSave;
        shownFolder = dialog->directory().absolutePath();
        // The name field is found by its object name. It is read only if that name exists.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            shownName = name->text();
        dialog->selectFile(target);
        // accept is called through the meta-object system, which runs the same acceptance as the
        // Save button.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    Messages::Recorder messages;
    QVERIFY(ReportOutput::exportPdf(nullptr, QStringLiteral("林小雨-相学报告-2026-12-14.pdf"),
                                    partnerMaker(samplePartner())));
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(savesFiles);
    // The dialog opens in the report folder, with the suggested name already filled in.
    QCOMPARE(shownFolder, QDir(ReportFiles::reportFolder()).absolutePath());
    QCOMPARE(shownName, QStringLiteral("林小雨-相学报告-2026-12-14.pdf"));
    QVERIFY(PdfText::holds(PdfText::text(target), QStringLiteral("林小雨")));
}

// QTEST_MAIN creates the application object, which the dialog tests need.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
