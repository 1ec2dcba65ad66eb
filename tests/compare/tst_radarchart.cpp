/*
 * Qt Test suite for the two comparison dialogs and their radar chart window. Most tests fill a
 * fixture database with three subjects, open a dialog, pick a subject on each side by combo
 * position, click the radar button and then check the chart's figures, its live updates, its
 * window behaviour and its saved PNG. Other tests build a CRadarChartWindow alone, hand it figures
 * and inspect `render(size)` images pixel by pixel. Saving goes through a static path-asker hook,
 * which each save test installs just before its click and clears right after. `Messages::Recorder`
 * catches any message shown.
 */
#include "COverallPkDlg.h"
#include "CPhysiognomyPkDlg.h"
#include "CRadarChartWindow.h"
#include "CompareFixture.h"
#include "LegibilityProbe.h"
#include "Messages.h"
#include "ReportCharts.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

// Ten index values running down from 80 and ending on 0 and 100, the ends of the index range.
const QList<int> kIndicesA = {80, 70, 60, 50, 40, 30, 20, 10, 0, 100};
// Ten equal indices of 45, so any mixing of sides shows at once.
const QList<int> kIndicesB = QList<int>(10, 45);
const QList<int> kScoresA = {46, 80, 70, 60, 90, 50, 40, 75};
const QList<int> kScoresB = QList<int>(8, 64);
const QList<int> kIndicesC = {10, 20, 30, 40, 50, 60, 70, 80, 90, 99};
// Overall marks far above 100; the largest, 1200, drives the scale test.
const QList<int> kScoresC = {30, 300, 3, 0, 1200, 7, 8, 9};

// Aborts the run when a named child is missing, so a renamed object fails loudly instead of
// dereferencing null.
template <typename T> T* child(QWidget& w, const QString& name)
{
    T* found = w.findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

void choose(QWidget& w, const char* combo, int position)
{
    // `setCurrentIndex` emits the combo's change signal at once, so the dialog reacts before this
    // returns; positions follow storage order.
    child<QComboBox>(w, QString::fromLatin1(combo))->setCurrentIndex(position);
}

// The lists show them in the order they were stored: 阿芳, 小雯, 晓光.
void fillThreeSubjects(CompareFixture& fx)
{
    fx.addSubject(3, QStringLiteral("阿芳"), kIndicesA, kScoresA);
    fx.addSubject(1, QStringLiteral("小雯"), kIndicesB, kScoresB);
    fx.addSubject(5, QStringLiteral("晓光"), kIndicesC, kScoresC);
}

enum DialogKind
{
    Physiognomy,
    Overall
};

// The kind comes in as int because the data columns hold it as int.
std::unique_ptr<QDialog> makeDialog(int kind, Database& db)
{
    if (kind == Physiognomy)
        return std::make_unique<CPhysiognomyPkDlg>(db);
    return std::make_unique<COverallPkDlg>(db);
}

// The figures of one side as the dialog's fields show them.
QList<int> fieldValues(QWidget& dialog, const QString& prefix, const QString& field, int count)
{
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values << child<QLineEdit>(dialog, prefix + field.arg(i))->text().toInt();
    return values;
}

CRadarChartWindow* openRadar(QWidget& dialog)
{
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("radarButton")), Qt::LeftButton);
    // Finds the chart only because it is created as a child of the dialog; null if the click made
    // none.
    return dialog.findChild<CRadarChartWindow*>();
}

int pixelsOf(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// The box round every pixel where two pictures of one size differ; empty when they are equal.
QRect difference(const QImage& a, const QImage& b)
{
    // Starts as a null rect; uniting it with the first 1×1 rect gives that rect, and later ones
    // grow the bounding box.
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// QTest runs the private slots in declaration order, each with a fresh fixture.
class TestRadarChart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void buttonNeedsBothSidesAndMovesNothing_data();
    void buttonNeedsBothSidesAndMovesNothing();
    void chartShowsTheDialogsFigures_data();
    void chartShowsTheDialogsFigures();
    void chartFollowsAnEditedMark();
    void overallScaleReachesTheLargestMark();
    void renderedChartHoldsBothSidesAndNames();
    void savesAPng();
    void chartTextsReadOnItsPaper();
    void failedSaveSaysWhy();
    void closingTheDialogClosesTheChart();
    void chartIsNotBlockedByTheModalComparison();
};

void TestRadarChart::initTestCase()
{
    // One CJK font for the whole run, so rendered names and their measured widths come from the
    // same glyphs.
    QApplication::setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 10));
}

void TestRadarChart::buttonNeedsBothSidesAndMovesNothing_data()
{
    QTest::addColumn<int>("kind");
    // One data row per dialog type; the row name only labels the result.
    QTest::addRow("相理ＰＫ") << int(Physiognomy);
    QTest::addRow("全面ＰＫ") << int(Overall);
}

void TestRadarChart::buttonNeedsBothSidesAndMovesNothing()
{
    QFETCH(int, kind);
    CompareFixture fx;
    QVERIFY(fx.isReady());
    fillThreeSubjects(fx);
    const std::unique_ptr<QDialog> dialog = makeDialog(kind, fx.db());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto* radar = child<QPushButton>(*dialog, QStringLiteral("radarButton"));
    QCOMPARE(radar->text(), QStringLiteral("雷达图"));
    // Disabled with no subjects chosen, and still disabled with only side A (position 2) set.
    QVERIFY(!radar->isEnabled());
    choose(*dialog, "aSubjectCombo", 2);
    QVERIFY(!radar->isEnabled());
    choose(*dialog, "bSubjectCombo", 0);
    QVERIFY(radar->isEnabled());

    // Every other control keeps the place it has without the new button, and the dialog its size.
    QList<QWidget*> others;
    // Gathers every visible control except the new button; top-level windows are left out so an
    // open chart never counts.
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (w != radar && w->isVisible() && !w->isWindow())
            others << w;
    QList<QRect> places;
    for (QWidget* w : others)
        places << QRect(w->mapTo(dialog.get(), QPoint(0, 0)), w->size());
    const QSize size = dialog->size();
    // Positions were recorded with the button shown; hiding it and relaying out must leave every
    // other control and the dialog size unchanged.
    radar->hide();
    // The result panel lays itself out on a posted request; let it run before looking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // `activate` forces the top layout to recompute now, not on the next event-loop pass.
    dialog->layout()->activate();
    QCOMPARE(dialog->size(), size);
    for (int i = 0; i < others.size(); ++i)
        QVERIFY2(QRect(others[i]->mapTo(dialog.get(), QPoint(0, 0)), others[i]->size()) == places[i],
                 qPrintable(others[i]->objectName()));
    radar->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    dialog->layout()->activate();
    // Above 导出报告, in its column.
    auto* report = child<QPushButton>(*dialog, QStringLiteral("reportButton"));
    // Same column as the report button, and its bottom edge at or above the report button's top.
    QCOMPARE(radar->x(), report->x());
    QVERIFY(radar->y() + radar->height() <= report->y());
}

void TestRadarChart::chartShowsTheDialogsFigures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("first");  // 阿芳
    QTest::addColumn<QList<int>>("second"); // 小雯
    QTest::addColumn<QList<int>>("third");  // 晓光
    QTest::addColumn<QString>("title");

    // Each row gives the line-edit name pattern, the chart captions, the three subjects' expected
    // figures and the window title.
    QTest::addRow("相理ＰＫ") << int(Physiognomy) << QStringLiteral("IndexField%1")
                              << QStringList{"健康指数", "财富指数", "智力指数", "诚信指数", "勤俭指数",
                                             "浪漫指数", "温柔指数", "贞洁指数", "魅力指数", "性能力指数"}
                              << kIndicesA << kIndicesB << kIndicesC << QStringLiteral("相理ＰＫ — 雷达图");
    QTest::addRow("全面ＰＫ") << int(Overall) << QStringLiteral("ScoreField%1")
                              << QStringList{"相理指数", "身体健康", "文化程度", "外形相貌",
                                             "品质性情", "经济状况", "职业状况", "性格相配"}
                              << kScoresA << kScoresB << kScoresC << QStringLiteral("全面ＰＫ — 雷达图");
}

void TestRadarChart::chartShowsTheDialogsFigures()
{
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, second);
    QFETCH(QList<int>, third);
    QFETCH(QString, title);

    CompareFixture fx;
    QVERIFY(fx.isReady());
    fillThreeSubjects(fx);
    const std::unique_ptr<QDialog> dialog = makeDialog(kind, fx.db());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Positions 0 and 1 are 阿芳 and 小雯, the first two subjects stored.
    choose(*dialog, "aSubjectCombo", 0);
    choose(*dialog, "bSubjectCombo", 1);

    // The chart must be its own top-level, non-modal window.
    CRadarChartWindow* chart = openRadar(*dialog);
    QVERIFY(chart);
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    QVERIFY(chart->isWindow());
    QVERIFY(!chart->isModal());
    QCOMPARE(chart->windowTitle(), title);
    QCOMPARE(chart->figures().captions, captions);
    QCOMPARE(chart->figures().nameA, QStringLiteral("阿芳"));
    QCOMPARE(chart->figures().nameB, QStringLiteral("小雯"));
    QCOMPARE(chart->figures().valuesA, first);
    QCOMPARE(chart->figures().valuesB, second);
    // The chart must match what the line edits show, not only what the fixture stored.
    QCOMPARE(chart->figures().valuesA, fieldValues(*dialog, QStringLiteral("a"), field, captions.size()));
    QCOMPARE(chart->figures().valuesB, fieldValues(*dialog, QStringLiteral("b"), field, captions.size()));

    // Another subject on the right: the open chart follows, and the dialog stays usable beside it.
    choose(*dialog, "bSubjectCombo", 2);
    QCOMPARE(chart->figures().nameB, QStringLiteral("晓光"));
    QCOMPARE(chart->figures().valuesB, third);
    QCOMPARE(chart->figures().valuesB, fieldValues(*dialog, QStringLiteral("b"), field, captions.size()));
    QVERIFY(chart->isVisible());

    // Asked again, the same window comes back rather than a second one.
    chart->close();
    QCOMPARE(openRadar(*dialog), chart);
    QVERIFY(chart->isVisible());
    QCOMPARE(dialog->findChildren<CRadarChartWindow*>().size(), 1);
}

void TestRadarChart::chartFollowsAnEditedMark()
{
    CompareFixture fx;
    QVERIFY(fx.isReady());
    fillThreeSubjects(fx);
    COverallPkDlg dialog(fx.db());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    choose(dialog, "aSubjectCombo", 0);
    choose(dialog, "bSubjectCombo", 1);
    CRadarChartWindow* chart = openRadar(dialog);
    QVERIFY(chart);

    // `bScoreField1` is side B's second mark (身体健康); select-all then typing "97" replaces its 64.
    auto* health = child<QLineEdit>(dialog, QStringLiteral("bScoreField1"));
    health->selectAll();
    QTest::keyClicks(health, QStringLiteral("97"));
    QCOMPARE(chart->figures().valuesB, (QList<int>{64, 97, 64, 64, 64, 64, 64, 64}));

    // Resetting side A zeroes all eight figures but keeps the name.
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("aResetButton")), Qt::LeftButton);
    QCOMPARE(chart->figures().valuesA, QList<int>(8, 0));
    QCOMPARE(chart->figures().nameA, QStringLiteral("阿芳"));
}

void TestRadarChart::overallScaleReachesTheLargestMark()
{
    // 晓光's largest mark is 1200: the scale ends at 2000 and its rings read 500, 1000, 1500, 2000; the
    // indices keep their 100.
    QCOMPARE(ReportCharts::radarScale(kScoresC, kScoresB), 2000);
    QCOMPARE(ReportCharts::radarScale(kIndicesA, kIndicesC), 100);

    CRadarChartWindow chart(QStringLiteral("全面ＰＫ — 雷达图"));
    RadarFigures figures{
        {"相理指数", "身体健康", "文化程度", "外形相貌", "品质性情", "经济状况", "职业状况", "性格相配"},
        kScoresC,
        kScoresB,
        QStringLiteral("晓光"),
        QStringLiteral("小雯")};
    chart.setFigures(figures);
    // `render` paints to an image of the given size without showing the window.
    const QImage at2000 = chart.render(QSize(720, 500));
    // One mark more than the scale can hold in its first step moves every ring label and polygon.
    figures.valuesA[4] = 2100;
    chart.setFigures(figures);
    QCOMPARE(ReportCharts::radarScale(figures.valuesA, figures.valuesB), 3000);
    QVERIFY(chart.render(QSize(720, 500)) != at2000);
}

void TestRadarChart::renderedChartHoldsBothSidesAndNames()
{
    const QStringList captions{"健康指数", "财富指数", "智力指数", "诚信指数", "勤俭指数",
                               "浪漫指数", "温柔指数", "贞洁指数", "魅力指数", "性能力指数"};
    CRadarChartWindow chart(QStringLiteral("相理ＰＫ — 雷达图"));
    const QSize size(720, 500);
    chart.setFigures({captions, kIndicesA, kIndicesB, QStringLiteral("阿芳"), QStringLiteral("小雯")});
    const QImage full = chart.render(size);
    QCOMPARE(full.size(), size);

    // Not blank: each side's outline and legend swatch in its own colour, on white.
    QVERIFY(pixelsOf(full, Qt::white) > size.width() * size.height() / 2);
    QVERIFY(pixelsOf(full, ReportCharts::sideColor(0)) > 100);
    QVERIFY(pixelsOf(full, ReportCharts::sideColor(1)) > 100);
    QVERIFY(ReportCharts::sideColor(0) != ReportCharts::sideColor(1));

    // Each name is drawn, in the legend right of the web, the first above the second.
    chart.setFigures({captions, kIndicesA, kIndicesB, QString(), QStringLiteral("小雯")});
    const QRect nameA = difference(full, chart.render(size));
    chart.setFigures({captions, kIndicesA, kIndicesB, QStringLiteral("阿芳"), QString()});
    const QRect nameB = difference(full, chart.render(size));
    QVERIFY(!nameA.isEmpty());
    QVERIFY(!nameB.isEmpty());
    // Both name boxes start right of x = 540, the last quarter of a 720-wide image.
    QVERIFY2(nameA.left() > size.width() * 3 / 4, qPrintable(QString::number(nameA.left())));
    QVERIFY(nameB.left() > size.width() * 3 / 4);
    QVERIFY(nameA.bottom() < nameB.top());
    // A name as wide as a Chinese character per character at the legend's size, not a dot.
    QVERIFY(nameA.width() >= 2 * nameA.height() - 4);
}

void TestRadarChart::savesAPng()
{
    CompareFixture fx;
    QVERIFY(fx.isReady());
    fillThreeSubjects(fx);
    CPhysiognomyPkDlg dialog(fx.db());
    dialog.show();
    choose(dialog, "aSubjectCombo", 0);
    choose(dialog, "bSubjectCombo", 1);
    CRadarChartWindow* chart = openRadar(dialog);
    QVERIFY(chart);
    QVERIFY(QTest::qWaitForWindowExposed(chart));

    QTemporaryDir dir;
    QString suggested;
    const QString target = dir.filePath(QStringLiteral("chart.png"));
    // The asker gets a parent and a suggested path and returns the chosen path; an empty return
    // means cancel.
    CRadarChartWindow::setPathAsker([&](QWidget*, const QString& path) {
        suggested = path;
        return target;
    });
    Messages::Recorder messages;
    QTest::mouseClick(child<QPushButton>(*chart, QStringLiteral("saveImageButton")), Qt::LeftButton);
    CRadarChartWindow::setPathAsker({});
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    // The suggested file name is built from both sides' names.
    QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("阿芳-VS-小雯-雷达图.png"));

    QImageReader reader(target);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage saved = reader.read();
    // The file matches the on-screen chart widget's size and, once converted to RGB32, equals
    // `render` at that size pixel for pixel.
    QCOMPARE(saved.size(), child<QWidget>(*chart, QStringLiteral("radarChart"))->size());
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), chart->render(saved.size()));

    // Cancelled: nothing written, nothing said.
    QFile::remove(target);
    CRadarChartWindow::setPathAsker([](QWidget*, const QString&) { return QString(); });
    QTest::mouseClick(child<QPushButton>(*chart, QStringLiteral("saveImageButton")), Qt::LeftButton);
    CRadarChartWindow::setPathAsker({});
    QVERIFY(!QFile::exists(target));
    QVERIFY(messages.texts().isEmpty());
}

void TestRadarChart::failedSaveSaysWhy()
{
    CRadarChartWindow chart(QStringLiteral("相理ＰＫ — 雷达图"));
    chart.setFigures({{"甲", "乙", "丙"}, {10, 20, 30}, {30, 20, 10}, QStringLiteral("甲"), QStringLiteral("乙")});
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));

    QTemporaryDir dir;
    // The parent folder does not exist, so writing the file has to fail.
    const QString target = dir.filePath(QStringLiteral("no-such-folder/chart.png"));
    CRadarChartWindow::setPathAsker([&](QWidget*, const QString&) { return target; });
    Messages::Recorder messages;
    QTest::mouseClick(child<QPushButton>(chart, QStringLiteral("saveImageButton")), Qt::LeftButton);
    CRadarChartWindow::setPathAsker({});
    // Exactly one message, beginning with the failure prefix and carrying more text after it.
    QCOMPARE(messages.texts().size(), 1);
    const QString text = messages.texts().first();
    QVERIFY2(text.startsWith(QStringLiteral("保存图片失败：")), qPrintable(text));
    QVERIFY2(text.size() > QStringLiteral("保存图片失败：").size(), qPrintable(text));
    QVERIFY(!QFile::exists(target));
}

void TestRadarChart::closingTheDialogClosesTheChart()
{
    CompareFixture fx;
    QVERIFY(fx.isReady());
    fillThreeSubjects(fx);
    CPhysiognomyPkDlg dialog(fx.db());
    dialog.show();
    choose(dialog, "aSubjectCombo", 0);
    choose(dialog, "bSubjectCombo", 1);
    CRadarChartWindow* chart = openRadar(dialog);
    QVERIFY(chart);
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    // Closing the dialog has to hide the chart window as well.
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("closeButton")), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!chart->isVisible());
}

void TestRadarChart::chartIsNotBlockedByTheModalComparison()
{
    // The comparison runs modally; a window outside it would take no input while it is open.
    CompareFixture fx;
    QVERIFY(fx.isReady());
    fillThreeSubjects(fx);
    CPhysiognomyPkDlg dialog(fx.db());
    // Both flags start at the failing value, so the test fails if the timer never fires.
    bool shown = false;
    bool blocked = true;
    // A zero-delay timer runs inside `exec`'s event loop, once the dialog is the modal window.
    QTimer::singleShot(0, [&] {
        choose(dialog, "aSubjectCombo", 0);
        choose(dialog, "bSubjectCombo", 1);
        CRadarChartWindow* chart = openRadar(dialog);
        shown = chart && chart->isVisible();
        QWindow* modal = QGuiApplication::modalWindow();
        // How Qt decides: a modal window blocks every window that is neither it nor one of its own.
        blocked = !chart || !modal || !modal->isAncestorOf(chart->windowHandle(), QWindow::IncludeTransients);
        // Rejecting ends `exec`, so the test can check the flags.
        dialog.reject();
    });
    dialog.exec();
    QVERIFY(shown);
    QVERIFY(!blocked);
}

void TestRadarChart::chartTextsReadOnItsPaper()
{
    // The chart draws its own white paper, so its fixed text colours read under any palette.
    QVERIFY(Legibility::contrastRatio(ReportCharts::textColor(), ReportCharts::paperColor()) >=
            Legibility::kMinimumContrast);
    QVERIFY(Legibility::contrastRatio(ReportCharts::scaleTextColor(), ReportCharts::paperColor()) >=
            Legibility::kMinimumContrast);

    // The chart is rendered while this scope object is alive.
    const LegibilityProbe::LookScope darkDesktop(true, false);
    CRadarChartWindow chart(QStringLiteral("全面ＰＫ — 雷达图"));
    chart.setFigures({{"容貌", "身材", "性格", "学历"},
                      {10, 20, 30, 40},
                      {40, 30, 20, 10},
                      QStringLiteral("阿芳"),
                      QStringLiteral("小雯")});
    const QImage image = chart.render(QSize(720, 500));
    // Corner pixels stay white, showing the chart paints its own paper instead of using the
    // palette.
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::white));
    QCOMPARE(image.pixelColor(719, 499), QColor(Qt::white));
}

// Creates the QApplication and runs the slots; the moc include is needed because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(TestRadarChart)
#include "tst_radarchart.moc"
