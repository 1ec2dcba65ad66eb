/*
 * Checks the index breakdown dialog against the life-index dialog and against fixed figures. Each
 * test turns a list of Pick into face and manner selections with pick, builds a CIndexBreakdownDlg
 * from them and reads its breakdownTable through the view's model. The table has one row per
 * option, then the 基准, 合计 and 结果 rows, with two text columns and then ten index columns. Tests
 * that click or measure show the dialog and wait until it is exposed, and the double-click tests
 * read the modal text window through ModalProbe. main runs every test on two offscreen screens, so
 * one test can place the dialog on the narrow one.
 */
#include "CIndexBreakdownDlg.h"
#include "CLifeIndexDlg.h"
#include "IndexBreakdownModel.h"
#include "LifeIndexComputation.h"
#include "ModalProbe.h"
#include "OffscreenScreens.h"
#include "Selections.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace {

// A face choice (region, topic, option) or a demeanour tick (0, topic, option).
struct Pick
{
    int region;
    int topic;
    int option;
};

// Both halves of a subject's selections, filled only by pick, in the form that CIndexBreakdownDlg
// and ComputeLifeIndices take them.
struct Picked
{
    FaceSelections face;
    MannerSelections manner;
};

// Applies the picks in list order to one fresh Picked. Region 0 calls MannerSelections::toggle and
// any other region calls FaceSelections::choose, so a tick listed twice is toggled twice.
Picked pick(const QList<Pick>& picks)
{
    Picked p;
    for (const Pick& one : picks) {
        if (one.region == 0)
            p.manner.toggle(one.topic, one.option);
        else
            p.face.choose(one.region, one.topic, one.option);
    }
    return p;
}

// Found by object name, and every test uses the result at once without checking it.
QTableView* tableOf(QWidget* dialog)
{
    return dialog->findChild<QTableView*>(QStringLiteral("breakdownTable"));
}

// The row of the view whose first cell reads `label`, or -1.
int rowLabelled(QTableView* table, const QString& label)
{
    // Scans from the top of the view's model, so after a sort the row returned is the one shown at
    // that height, and the first of two equal labels wins.
    for (int row = 0; row < table->model()->rowCount(); ++row)
        if (table->model()->index(row, 0).data().toString() == label)
            return row;
    return -1;
}

// Reads the ten index columns of a row as text, starting at kFirstIndexColumn. A cell with no data
// in the role reads as an empty string, which is how blank contributions compare.
QStringList cells(QTableView* table, int row, int role = Qt::DisplayRole)
{
    QStringList out;
    for (int i = 0; i < 10; ++i)
        out << table->model()->index(row, IndexBreakdownModel::kFirstIndexColumn + i).data(role).toString();
    return out;
}

// Column 0 of every row, top to bottom: option labels first, then the three summary labels.
QStringList labelColumn(QTableView* table)
{
    QStringList out;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        out << table->model()->index(row, 0).data().toString();
    return out;
}

// QString::number writes negatives with the ASCII hyphen, so a total such as −18 is expected as
// "-18", unlike the U+2212 sign of contribution cells.
QStringList numbers(const QList<int>& values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out;
}

// 大眼睛, 走路抬腿高.
const QList<Pick> kWorkedExample{{1, 1, 1}, {0, 1, 1}};
// Five options whose 健康 contributions are 0 (blank), −16, +6, +8 and −12.
const QList<Pick> kHealthMix{{1, 1, 1}, {0, 1, 2}, {0, 3, 1}, {0, 3, 6}, {0, 1, 6}};

// A widget double click event alone has no press before it, and a view acts only on the row pressed.
void doubleClick(QTableView* table, const QPoint& at)
{
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

// The minus sign that contribution cells put before a fall; rises get an ASCII '+'.
const QString kMinus = QString(QChar(0x2212));

} // namespace

// Registers Pick with the meta-type system so that QList<Pick> can be a column of the data-driven
// tests.
Q_DECLARE_METATYPE(Pick)

class TestBreakdownDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void resultRowEqualsTheLifeIndexDialog();
    void summaryRows_data();
    void summaryRows();
    void contributionsReadAsSignedColouredFigures();
    void titleNamesTheSubject_data();
    void titleNamesTheSubject();
    void sortingKeepsTheSummaryBelow_data();
    void sortingKeepsTheSummaryBelow();
    void doubleClickShowsTheOptionsText_data();
    void doubleClickShowsTheOptionsText();
    void doubleClickOnASummaryRowShowsNothing();
    void allColumnsFitWithoutScrolling();
    void narrowScreenScrollsSideways();
};

void TestBreakdownDialog::initTestCase()
{
    // One font for the whole run, so the widths the layout tests measure do not hang on the
    // platform's default font.
    QApplication::setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 10));
}

void TestBreakdownDialog::resultRowEqualsTheLifeIndexDialog()
{
    const Picked p = pick(kWorkedExample);
    // The ten indices of 大眼睛 with 走路抬腿高, as the life-index dialog shows them in valueLabel0..9.
    const QStringList expected{"50", "45", "50", "44", "42", "70", "44", "45", "60", "52"};

    CLifeIndexDlg indices(QStringLiteral("新建对象 — 十大人生指数"), ComputeLifeIndices(p.face, p.manner));
    QStringList shown;
    for (int i = 0; i < 10; ++i)
        shown << indices.findChild<QLabel*>(QStringLiteral("valueLabel%1").arg(i))->text();
    QCOMPARE(shown, expected);

    CIndexBreakdownDlg breakdown(QString(), p.face, p.manner);
    QTableView* table = tableOf(&breakdown);
    // With two options, rows 0 and 1 are the options, 2 is 基准 and 3 is 合计, so 结果 must be row 4.
    const int result = rowLabelled(table, QStringLiteral("结果"));
    QCOMPARE(result, 4);
    QCOMPARE(cells(table, result), expected);
}

void TestBreakdownDialog::summaryRows_data()
{
    QTest::addColumn<QList<Pick>>("picks");
    QTest::addColumn<QList<int>>("total");
    QTest::addColumn<QList<int>>("result");

    // With no picks only the three summary rows exist, and every figure is the base 50.
    QTest::newRow("nothing selected") << QList<Pick>{} << QList<int>{50, 50, 50, 50, 50, 50, 50, 50, 50, 50}
                                      << QList<int>{50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    // Each total is 50 plus the two contribution rows checked in
    // contributionsReadAsSignedColouredFigures. For the fourth index, +2 and −8 give 44; for the
    // seventh, +15 and −21 give 44. No total is below 0, so the result equals the total.
    QTest::newRow("worked example") << kWorkedExample << QList<int>{50, 45, 50, 44, 42, 70, 44, 45, 60, 52}
                                    << QList<int>{50, 45, 50, 44, 42, 70, 44, 45, 60, 52};
    // 进食时露出满嘴牙齿, 进食时东西从嘴里零碎掉下, 走路摇头晃脑: four sums fall below 0 and are cut.
    QTest::newRow("below zero") << QList<Pick>{{0, 3, 4}, {0, 3, 5}, {0, 1, 4}}
                                << QList<int>{38, -18, 34, -55, 34, 36, 14, -38, -45, 38}
                                << QList<int>{38, 0, 34, 0, 34, 36, 14, 0, 0, 38};
}

void TestBreakdownDialog::summaryRows()
{
    QFETCH(QList<Pick>, picks);
    QFETCH(QList<int>, total);
    QFETCH(QList<int>, result);

    const Picked p = pick(picks);
    CIndexBreakdownDlg dialog(QString(), p.face, p.manner);
    QTableView* table = tableOf(&dialog);
    // One row per pick plus the three summary rows, so an empty pick list gives 3.
    QCOMPARE(table->model()->rowCount(), int(picks.size()) + 3);
    // Labels from the first summary row on; the option rows all come before it.
    const QStringList last3 = labelColumn(table).mid(picks.size());
    QCOMPARE(last3, (QStringList{"基准", "合计", "结果"}));
    // The base row reads 50 in every index whatever was picked.
    QCOMPARE(cells(table, picks.size()), QStringList(10, QStringLiteral("50")));
    QCOMPARE(cells(table, picks.size() + 1), numbers(total));
    QCOMPARE(cells(table, picks.size() + 2), numbers(result));
}

void TestBreakdownDialog::contributionsReadAsSignedColouredFigures()
{
    const Picked p = pick(kWorkedExample);
    CIndexBreakdownDlg dialog(QString(), p.face, p.manner);
    QTableView* table = tableOf(&dialog);

    // Column 0 holds the option and column 1 its region and topic joined by a middle dot. A zero
    // contribution is left empty rather than written as 0.
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("大眼睛"));
    QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("眼睛 · 眼睛的大小"));
    QCOMPARE(cells(table, 0), (QStringList{"", "", "", "+2", kMinus + "10", "+20", "+15", kMinus + "5", "+10", ""}));
    QCOMPARE(table->model()->index(1, 0).data().toString(), QStringLiteral("走路抬腿高"));
    QCOMPARE(table->model()->index(1, 1).data().toString(), QStringLiteral("言谈举止 · 走相"));
    QCOMPARE(cells(table, 1), (QStringList{"", kMinus + "5", "", kMinus + "8", "+2", "", kMinus + "21", "", "", "+2"}));

    // A rise red and a fall green, as the index-change dialog's arrows, in the darker shades that read on the
    // white cells of a light palette.
    const auto colour = [&](int row, int index) {
        return table->model()
            ->index(row, IndexBreakdownModel::kFirstIndexColumn + index)
            .data(Qt::ForegroundRole)
            .value<QColor>();
    };
    // Index 3 of row 0 reads +2 and index 4 reads −10, one of each direction.
    QCOMPARE(colour(0, 3), QColor(QStringLiteral("#b42d24")));
    QCOMPARE(colour(0, 4), QColor(QStringLiteral("#23703a")));
    // Index 0 of row 0 is blank and carries no ForegroundRole at all, so the view's own text
    // colour applies.
    QVERIFY(!table->model()->index(0, IndexBreakdownModel::kFirstIndexColumn).data(Qt::ForegroundRole).isValid());

    // The header names the indices in their usual order.
    QStringList headers;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        headers << table->model()->headerData(c, Qt::Horizontal).toString();
    // The index headers start at column 2, after the two text columns. That is why the sorting
    // rows use column 2 for 健康 and column 6 for 勤俭.
    QCOMPARE(headers, (QStringList{"选项", "所属", "健康", "财富", "智力", "诚信", "勤俭", "浪漫", "温柔", "贞洁",
                                   "魅力", "性能力"}));
}

void TestBreakdownDialog::titleNamesTheSubject_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("never saved") << QStringLiteral("新建对象") << QStringLiteral("新建对象 — 指数明细");
    // A null name falls back to the same title as an unsaved subject.
    QTest::newRow("no name at all") << QString() << QStringLiteral("新建对象 — 指数明细");
    QTest::newRow("stored") << QStringLiteral("李四") << QStringLiteral("李四 — 指数明细");
}

void TestBreakdownDialog::titleNamesTheSubject()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    CIndexBreakdownDlg dialog(name, FaceSelections(), MannerSelections());
    QCOMPARE(dialog.windowTitle(), title);
}

void TestBreakdownDialog::sortingKeepsTheSummaryBelow_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("labels");

    const QString bigEyes = QStringLiteral("大眼睛");
    const QString dragging = QStringLiteral("走路抬腿低，或拖着鞋走路");
    const QString fast = QStringLiteral("进食很快");
    const QString plump = QStringLiteral("平时吃得少，但身体较胖");
    const QString headFirst = QStringLiteral("走路时头部前伸超过脚步");
    // The figures in the comments below follow kHealthMix order: 大眼睛, 拖着鞋, 进食很快, 身体较胖, 头部前伸. For
    // 勤俭 that gives −10, −5, +20, 0, +2, so ascending order is 大眼睛, 拖着鞋, 身体较胖, 头部前伸, 进食很快. The
    // summary rows follow in every order.
    const QStringList summary{"基准", "合计", "结果"};
    // 健康: 大眼睛 0 (blank), 拖着鞋 −16, 进食很快 +6, 身体较胖 +8, 头部前伸 −12. A blank sorts as 0.
    QTest::newRow("健康 lowest first") << 2 << Qt::AscendingOrder
                                       << QStringList{dragging, headFirst, bigEyes, fast, plump} + summary;
    // The exact reverse of the ascending row, since no two 健康 figures tie.
    QTest::newRow("健康 highest first") << 2 << Qt::DescendingOrder
                                        << QStringList{plump, fast, bigEyes, headFirst, dragging} + summary;
    // 勤俭: −10, −5, +20, 0, +2.
    QTest::newRow("勤俭 lowest first") << 6 << Qt::AscendingOrder
                                       << QStringList{bigEyes, dragging, plump, headFirst, fast} + summary;
}

void TestBreakdownDialog::sortingKeepsTheSummaryBelow()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, labels);

    const Picked p = pick(kHealthMix);
    CIndexBreakdownDlg dialog(QString(), p.face, p.manner);
    QTableView* table = tableOf(&dialog);
    dialog.show();
    // Shown and exposed first, because a click position on the header means something only once
    // its sections are laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Catalog order until a column is chosen.
    QCOMPARE(labelColumn(table).first(), QStringLiteral("大眼睛"));

    // Clicked on the header, as the user sorts; a second click turns the order round.
    QHeaderView* header = table->horizontalHeader();
    // The middle of the column's section, in the header viewport's coordinates.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    // The order of the first click depends on the header's starting direction, so a second click
    // is made only when that order is wrong.
    if (header->sortIndicatorOrder() != order)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(header->sortIndicatorOrder(), order);
    QCOMPARE(labelColumn(table), labels);
    // The summary rows keep their figures through the sort.
    QCOMPARE(cells(table, 7)[0], QStringLiteral("36"));
}

void TestBreakdownDialog::doubleClickShowsTheOptionsText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("opening");
    QTest::newRow("face") << QStringLiteral("大眼睛") << QStringLiteral("相理意义 — 大眼睛")
                          << QStringLiteral("\n　　眼大而有神的人，感情丰富");
    QTest::newRow("demeanour") << QStringLiteral("走路抬腿高") << QStringLiteral("性情 — 走路抬腿高")
                               << QStringLiteral("\n　　走路把腿抬得高高的人");
}

void TestBreakdownDialog::doubleClickShowsTheOptionsText()
{
    QFETCH(QString, label);
    QFETCH(QString, title);
    QFETCH(QString, opening);

    const Picked p = pick(kWorkedExample);
    CIndexBreakdownDlg dialog(QString(), p.face, p.manner);
    QTableView* table = tableOf(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Sorted first, so the row found on screen is not the model's row of the same number.
    table->sortByColumn(3, Qt::AscendingOrder);
    const int row = rowLabelled(table, label);
    QVERIFY(row >= 0);

    auto seen = std::make_shared<ModalSeen>();
    // Armed before the double click. The text window is modal, so the timer fires inside its event
    // loop, reads the window and closes it, and only then can mouseDClick return.
    QTimer::singleShot(0, [seen] { ModalProbe::inspectWhenOpen(seen, 200); });
    // Column 4, an index cell rather than the label, is where the double click lands.
    const QRect cell = table->visualRect(table->model()->index(row, 4));
    doubleClick(table, cell.center());
    QTRY_VERIFY(seen->opened);
    QCOMPARE(seen->className, QStringLiteral("CHintDlg"));
    QCOMPARE(seen->title, title);
    // Only the opening is compared; on failure, the first 30 characters show what opened instead.
    QVERIFY2(seen->text.startsWith(opening), qPrintable(seen->text.left(30)));
}

void TestBreakdownDialog::doubleClickOnASummaryRowShowsNothing()
{
    const Picked p = pick(kWorkedExample);
    CIndexBreakdownDlg dialog(QString(), p.face, p.manner);
    QTableView* table = tableOf(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The label cell of the 结果 row. It is clicked once first so that the view has the row pressed,
    // as doubleClick does.
    const QRect cell = table->visualRect(table->model()->index(rowLabelled(table, QStringLiteral("结果")), 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // Armed after the first click, so it runs inside a text window's event loop should the double click
    // open one; without one the double click returns at once and the timer finds nothing.
    QString opened;
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The '|' makes opened non-empty even for a window whose title is empty.
            opened = modal->windowTitle() + QStringLiteral("|");
            modal->close();
        }
    });
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // Runs the zero timer when the double click opened nothing, so opened is compared only after
    // the probe has had its chance.
    QCoreApplication::processEvents();
    QCOMPARE(opened, QString());
}

void TestBreakdownDialog::allColumnsFitWithoutScrolling()
{
    // Every option of 声音 ticked, several face topics chosen: long labels and many rows.
    QList<Pick> picks{{1, 1, 1}, {1, 3, 2}, {2, 1, 1}, {3, 2, 1}, {5, 1, 2}};
    // Ten manner ticks under topic 4 add ten rows on top of the five face rows.
    for (int k = 1; k <= 10; ++k)
        picks << Pick{0, 4, k};
    const Picked p = pick(picks);
    CIndexBreakdownDlg dialog(QStringLiteral("王五"), p.face, p.manner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableView* table = tableOf(&dialog);
    // On the wide screen the table must show every column without a horizontal scroll bar.
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    QHeaderView* header = table->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const QString text = table->model()->headerData(c, Qt::Horizontal).toString();
        // Each section must fit its header text in the header's font and every cell of its column
        // in the table's font.
        QVERIFY2(header->sectionSize(c) >= header->fontMetrics().horizontalAdvance(text), qPrintable(text));
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QString cellText = table->model()->index(row, c).data().toString();
            QVERIFY2(header->sectionSize(c) >= table->fontMetrics().horizontalAdvance(cellText), qPrintable(cellText));
        }
    }
}

void TestBreakdownDialog::narrowScreenScrollsSideways()
{
    QScreen* narrow = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QStringLiteral("narrow"))
            narrow = screen;
    // The screen is found by the name main gives it, so a missing screen fails here rather than
    // the test running on the wrong one.
    QVERIFY(narrow);
    // The dialog is built with this widget as its parent, which puts it on the narrow screen.
    QWidget owner;
    owner.setScreen(narrow);
    // Seven options and the three summary rows: fewer rows than the table shows before it scrolls.
    const Picked p = pick({{1, 1, 1}, {1, 3, 2}, {2, 1, 1}, {3, 2, 1}, {5, 1, 2}, {0, 4, 1}, {0, 4, 2}});
    CIndexBreakdownDlg dialog(QStringLiteral("王五"), p.face, p.manner, &owner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The window stays within the screen, frame included; the table scrolls instead.
    QVERIFY2(dialog.width() + 32 <= narrow->availableGeometry().width(), qPrintable(QString::number(dialog.width())));
    QTableView* table = tableOf(&dialog);
    // QTRY_VERIFY, because the scroll bar may show only once the layout settles after showing.
    QTRY_VERIFY(table->horizontalScrollBar()->isVisible());
    // The sideways scroll bar takes room of its own: every row stays in sight, the result row last.
    QVERIFY(!table->verticalScrollBar()->isVisible());
    // The last row of the model must be 结果.
    const QModelIndex result = table->model()->index(table->model()->rowCount() - 1, 0);
    QCOMPARE(result.data().toString(), QStringLiteral("结果"));
    QVERIFY2(table->visualRect(result).bottom() < table->viewport()->height(),
             qPrintable(
                 QStringLiteral("%1 of %2").arg(table->visualRect(result).bottom()).arg(table->viewport()->height())));
}

int main(int argc, char** argv)
{
    // Two screens: the first wide enough for every column, the second narrower than the table.
    TestBreakdownDialog test;
    // narrowScreenScrollsSideways finds the second screen by its name "narrow". Both screens run
    // at 96 dpi, so pixel sizes mean the same on each.
    return runOnScreens(&test, argc, argv, R"({"screens": [
        {"name": "wide", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpiX": 96, "logicalDpiY": 96},
        {"name": "narrow", "x": 1600, "y": 0, "width": 800, "height": 600, "logicalDpiX": 96, "logicalDpiY": 96}
    ]})");
}
#include "tst_breakdowndialog.moc"
