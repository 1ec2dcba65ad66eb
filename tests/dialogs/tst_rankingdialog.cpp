/*
 * Runs the ranking dialog over six subjects whose rows come from Ranking::buildRows, and checks
 * ordering, ranks, blanks, CSV export, choice by double click, column sizing and contrast.
 * fixtureRows weights one index and one overall score, so every figure shown can be predicted from
 * the subject() arguments. Export asks for its path through a static path asker; tests replace it
 * with lambdas that capture their locals, and cleanup clears it. The exported file is read back by
 * an independent CSV parser and compared cell by cell with the table. main runs the tests on two
 * named offscreen screens of different widths.
 */
#include "CRankingDlg.h"
#include "LegibilityProbe.h"
#include "Messages.h"
#include "OffscreenScreens.h"
#include "Ranking.h"
#include "Skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// subject() turns this value into an empty optional, so no test can use -1 as a real figure.
constexpr int kBlank = -1;

// Unlike plain findChild, a missing widget stops the whole run with qFatal naming it, instead of
// returning null and crashing later.
template <typename T> T* child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// A ranking row with its physiognomy index, overall score and first two indices; the other indices 50.
RankingEntry subject(int number, const QString& name, int physiognomy, int overall, int health, int wealth)
{
    RankingEntry e;
    e.sequenceNumber = number;
    e.name = name;
    // Odd numbers get one form of address and even numbers the other, so the sex column alternates
    // for numbers 1 to 6.
    e.sex = number % 2 ? QStringLiteral("小姐") : QStringLiteral("先生");
    const auto value = [](int v) { return v == kBlank ? std::nullopt : std::optional<int>(v); };
    // Every index starts at 50, and only the first three are then set from the arguments.
    e.indices.fill(50);
    e.indices[0] = value(health);
    e.indices[1] = value(wealth);
    // With weight 1 on the first index only, the physiognomy index is that index; likewise the overall score.
    e.indices[2] = value(physiognomy);
    // Only overall score 0 is set, and it is the only score fixtureRows weights.
    e.overallScores.fill(0);
    e.overallScores[0] = value(overall);
    return e;
}

// Ties, blanks and names with the characters CSV must protect; table order 1 to 6.
QList<RankingRow> fixtureRows()
{
    // Physiognomy figures 60, 75, 60, blank, 50, 40 for numbers 1 to 6 give the opening order 2,
    // 1, 3, 5, 6, 4. The ranks are 1, 2, 2, 4, 5 and none: the tie shares 2, and the next rank
    // skips to 4.
    const QList<RankingEntry> entries = {
        subject(1, QStringLiteral("王芳"), 60, 65, 70, 40),
        subject(2, QStringLiteral("李雷"), 75, 9, 20, 55),
        subject(3, QStringLiteral("张,伟"), 60, 95, 30, 40),
        // A damaged row: any blank index leaves the physiognomy index blank too.
        subject(4, QStringLiteral("陈\"静\""), kBlank, 12, kBlank, kBlank),
        subject(5, QStringLiteral("赵\n敏"), 50, kBlank, 70, 80),
        subject(6, QStringLiteral("刘洋"), 40, 65, 10, 40),
    };
    // Weight 1 on index 2 alone makes the physiognomy column show indices[2]; the expected 75, 60,
    // 60, 50, 40 bear this out. Weight 1 on overall score 0 makes the overall column show that
    // score.
    QList<int> indexWeights(kLifeIndexCount, 0);
    indexWeights[2] = 1;
    QList<int> overallWeights(RankingEntry::kOverallCount, 0);
    overallWeights[0] = 1;
    return Ranking::buildRows(entries, indexWeights, overallWeights);
}

// Looks a screen up by the name given in main's JSON; returns null when there is none, which
// callers check with QVERIFY.
QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// Reads the view's own model, which is the one sorting acts on, so the list is in on-screen order;
// a blank cell reads as an empty string.
QStringList column(QTableView* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

// Everything the table shows: the header, then each row as the view lists it.
QList<QStringList> shownTable(QTableView* table)
{
    QList<QStringList> rows;
    QStringList header;
    // The captions become the first record, so the exported header must match them exactly.
    for (int c = 0; c < table->model()->columnCount(); ++c)
        header << table->model()->headerData(c, Qt::Horizontal).toString();
    rows << header;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            cells << table->model()->index(r, c).data().toString();
        rows << cells;
    }
    return rows;
}

// An RFC 4180 reader written apart from the writer: quoted fields may hold commas, doubled quotes and line
// breaks; records end with CR LF.
std::optional<QList<QStringList>> parseCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote is one literal quote and a single one ends the quoting; commas
                // and line breaks in between stay as text, which is how the multi-line name
                // survives.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            if (fieldStarted && !field.isEmpty())
                return std::nullopt;
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\r')) {
            if (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))
                return std::nullopt;
            ++i;
            record << field;
            records << record;
            record.clear();
            field.clear();
            fieldStarted = false;
        } else {
            // A bare LF outside quotes becomes field text, so a file with LF line ends never
            // closes a record and fails at the end.
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted || !record.isEmpty() || !field.isEmpty())
        return std::nullopt;
    return records;
}

} // namespace

// The members are optionals so that init can build fresh ones before each test and cleanup can
// destroy them after it.
class TestRankingDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensSortedByPhysiognomyIndex();
    void sortsByAnyColumnWithBlanksLast_data();
    void sortsByAnyColumnWithBlanksLast();
    void headerClickSorts();
    void nothingStored();
    void exportedCsvReadsBackAsTheTable();
    void exportFailureLeavesNoFile();
    void cancelledExportWritesNothing();
    void doubleClickChoosesTheSubject();
    void captionsFit();
    void narrowScreenScrollsSideways();
    void longNameDoesNotWidenTheTable();
    void tableReadsUnderAnyPalette_data();
    void tableReadsUnderAnyPalette();

private:
    std::optional<QTemporaryDir> m_dir;
    std::optional<Messages::Recorder> m_messages;
};

void TestRankingDialog::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_messages.emplace();
}

void TestRankingDialog::cleanup()
{
    // Test lambdas capture locals by reference, and those locals die with the test, so the static
    // asker is cleared first. Resetting m_dir then deletes the directory and everything a test
    // wrote into it.
    CRankingDlg::setPathAsker({});
    m_messages.reset();
    m_dir.reset();
}

// Beyond the tie order, the overall and sex cells must move with their rows, and export is enabled
// when there are rows.
void TestRankingDialog::opensSortedByPhysiognomyIndex()
{
    CRankingDlg dialog(fixtureRows());
    auto* table = child<QTableView>(&dialog, "rankingTable");
    QCOMPARE(dialog.windowTitle(), QStringLiteral("对象排行榜"));
    QCOMPARE(child<QStackedWidget>(&dialog, "tableStack")->currentWidget(), table);
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), int(Ranking::PhysiognomyColumn));
    QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Ties keep the table order; the subject without an index comes last, without a rank.
    QCOMPARE(column(table, Ranking::NameColumn),
             (QStringList{QStringLiteral("李雷"), QStringLiteral("王芳"), QStringLiteral("张,伟"),
                          QStringLiteral("赵\n敏"), QStringLiteral("刘洋"), QStringLiteral("陈\"静\"")}));
    QCOMPARE(column(table, Ranking::RankColumn),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("4"),
                          QStringLiteral("5"), QString()}));
    QCOMPARE(column(table, Ranking::PhysiognomyColumn),
             (QStringList{QStringLiteral("75"), QStringLiteral("60"), QStringLiteral("60"), QStringLiteral("50"),
                          QStringLiteral("40"), QString()}));
    QCOMPARE(column(table, Ranking::OverallColumn),
             (QStringList{QStringLiteral("9"), QStringLiteral("65"), QStringLiteral("95"), QString(),
                          QStringLiteral("65"), QStringLiteral("12")}));
    QCOMPARE(column(table, Ranking::SexColumn),
             (QStringList{QStringLiteral("先生"), QStringLiteral("小姐"), QStringLiteral("小姐"),
                          QStringLiteral("小姐"), QStringLiteral("先生"), QStringLiteral("先生")}));
    QVERIFY(child<QPushButton>(&dialog, "exportButton")->isEnabled());
}

// Blanks stay last in both directions, and ties keep table order either way. For example, overall
// ascending gives scores 9, 12, 65, 65, 95 for numbers 2, 4, 1, 6, 3, then number 5, whose score
// is blank. Descending gives 3, 1, 6, 4, 2, with the 65s still 1 then 6, and 5 last again.
void TestRankingDialog::sortsByAnyColumnWithBlanksLast_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("names");
    const QString wang = QStringLiteral("王芳");
    const QString li = QStringLiteral("李雷");
    const QString zhang = QStringLiteral("张,伟");
    const QString chen = QStringLiteral("陈\"静\"");
    const QString zhao = QStringLiteral("赵\n敏");
    const QString liu = QStringLiteral("刘洋");
    const int health = Ranking::FirstIndexColumn;
    const int wealth = Ranking::FirstIndexColumn + 1;
    QTest::newRow("健康 high to low") << health << Qt::DescendingOrder << QStringList{wang, zhao, zhang, li, liu, chen};
    QTest::newRow("健康 low to high") << health << Qt::AscendingOrder << QStringList{liu, li, zhang, wang, zhao, chen};
    QTest::newRow("财富 high to low") << wealth << Qt::DescendingOrder << QStringList{zhao, li, wang, zhang, liu, chen};
    QTest::newRow("财富 low to high") << wealth << Qt::AscendingOrder << QStringList{wang, zhang, liu, li, zhao, chen};
    QTest::newRow("overall low to high") << int(Ranking::OverallColumn) << Qt::AscendingOrder
                                         << QStringList{li, chen, wang, liu, zhang, zhao};
    QTest::newRow("overall high to low") << int(Ranking::OverallColumn) << Qt::DescendingOrder
                                         << QStringList{zhang, wang, liu, chen, li, zhao};
    QTest::newRow("rank low to high") << int(Ranking::RankColumn) << Qt::AscendingOrder
                                      << QStringList{li, wang, zhang, zhao, liu, chen};
    QTest::newRow("physiognomy low to high")
        << int(Ranking::PhysiognomyColumn) << Qt::AscendingOrder << QStringList{liu, zhao, wang, zhang, li, chen};
}

void TestRankingDialog::sortsByAnyColumnWithBlanksLast()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, names);
    CRankingDlg dialog(fixtureRows());
    auto* table = child<QTableView>(&dialog, "rankingTable");
    table->sortByColumn(column, order);
    // ::column names the helper, because the local int column hides it inside this function.
    QCOMPARE(::column(table, Ranking::NameColumn), names);
    // The rank stays the rank by physiognomy index, whatever the order of the rows.
    const QStringList ranks = ::column(table, Ranking::RankColumn);
    const QStringList nameColumn = ::column(table, Ranking::NameColumn);
    QCOMPARE(ranks.at(nameColumn.indexOf(QStringLiteral("李雷"))), QStringLiteral("1"));
    QCOMPARE(ranks.at(nameColumn.indexOf(QStringLiteral("张,伟"))), QStringLiteral("2"));
}

void TestRankingDialog::headerClickSorts()
{
    CRankingDlg dialog(fixtureRows());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* table = child<QTableView>(&dialog, "rankingTable");
    QHeaderView* header = table->horizontalHeader();
    const int health = Ranking::FirstIndexColumn;
    // This is the centre of the health section in the header viewport's coordinates. Section
    // positions only hold once the dialog is laid out, hence the wait for exposure.
    const QPoint point(header->sectionViewportPosition(health) + header->sectionSize(health) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
    // A figure is sorted high to low first, as a ranking reads; the next click turns it round. The blank
    // stays last both times.
    QCOMPARE(header->sortIndicatorSection(), health);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(column(table, health), (QStringList{QStringLiteral("70"), QStringLiteral("70"), QStringLiteral("30"),
                                                 QStringLiteral("20"), QStringLiteral("10"), QString()}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(column(table, health), (QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                                                 QStringLiteral("70"), QStringLiteral("70"), QString()}));

    // The rank and the names are sorted from the top of their order: rank 1 and A first.
    const int rank = Ranking::RankColumn;
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(rank) + header->sectionSize(rank) / 2, header->height() / 2));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(column(table, rank).first(), QStringLiteral("1"));
}

// An empty list shows the label page instead of the table and disables export and open, so neither
// can act on no rows.
void TestRankingDialog::nothingStored()
{
    CRankingDlg dialog({});
    auto* label = child<QLabel>(&dialog, "emptyLabel");
    QCOMPARE(child<QStackedWidget>(&dialog, "tableStack")->currentWidget(), label);
    QCOMPARE(label->text(), QStringLiteral("尚无保存的对象。"));
    QVERIFY(!child<QPushButton>(&dialog, "exportButton")->isEnabled());
    QVERIFY(!child<QPushButton>(&dialog, "openButton")->isEnabled());
}

void TestRankingDialog::exportedCsvReadsBackAsTheTable()
{
    CRankingDlg dialog(fixtureRows());
    auto* table = child<QTableView>(&dialog, "rankingTable");
    // The file follows the order on screen, not the order the dialog opened with.
    table->sortByColumn(Ranking::FirstIndexColumn, Qt::AscendingOrder);
    const QString path = m_dir->filePath(QStringLiteral("排行.csv"));
    QString suggested;
    // Stands in for the file dialog: it records the proposed path and answers with one inside the
    // test's temporary directory.
    CRankingDlg::setPathAsker([&](QWidget*, const QString& proposal) {
        suggested = proposal;
        return path;
    });
    QTest::mouseClick(child<QPushButton>(&dialog, "exportButton"), Qt::LeftButton);
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('\n'))));
    QCOMPARE(QFileInfo(suggested).fileName(),
             QStringLiteral("对象排行榜-%1.csv").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark, which mid(3) cuts off before parsing.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const std::optional<QList<QStringList>> records = parseCsv(QString::fromUtf8(bytes.mid(3)));
    QVERIFY2(records, bytes.constData());
    QCOMPARE(*records, shownTable(table));
    // The seven records are the header and six subjects. After the ascending health sort, the
    // first subject row is number 6, whose health is 10.
    QCOMPARE(records->size(), 7);
    // The name with a comma, quotes and a line break survived, written quoted.
    QVERIFY(bytes.contains("\"张,伟\""));
    QVERIFY(bytes.contains("\"陈\"\"静\"\"\""));
    QVERIFY(bytes.contains("\"赵\n敏\""));
    QCOMPARE(records->at(1).at(Ranking::NameColumn), QStringLiteral("刘洋"));
}

// Exactly one message is expected: the failure prefix plus a reason. The listing, hidden entries
// included, must hold only the blocking file, so no partial or temporary file may be left behind.
void TestRankingDialog::exportFailureLeavesNoFile()
{
    // A "folder" that is a file: no user can write below it, root included.
    const QString notAFolder = m_dir->filePath(QStringLiteral("记录"));
    {
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    const QString path = notAFolder + QStringLiteral("/对象排行榜.csv");
    CRankingDlg::setPathAsker([&](QWidget*, const QString&) { return path; });
    CRankingDlg dialog(fixtureRows());
    QTest::mouseClick(child<QPushButton>(&dialog, "exportButton"), Qt::LeftButton);

    QCOMPARE(m_messages->texts().size(), 1);
    const QString message = m_messages->texts().first();
    QVERIFY2(message.startsWith(QStringLiteral("导出失败：")), qPrintable(message));
    QVERIFY2(message.size() > QStringLiteral("导出失败：").size(), "the reason is missing");
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{QStringLiteral("记录")});
    QVERIFY(dialog.result() != QDialog::Accepted);
}

void TestRankingDialog::cancelledExportWritesNothing()
{
    // An empty string from the asker counts as cancelling: it is asked once, nothing is reported
    // and the directory stays empty.
    int asked = 0;
    CRankingDlg::setPathAsker([&](QWidget*, const QString&) {
        ++asked;
        return QString();
    });
    CRankingDlg dialog(fixtureRows());
    QTest::mouseClick(child<QPushButton>(&dialog, "exportButton"), Qt::LeftButton);
    QCOMPARE(asked, 1);
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

// Waiting for exposure makes visualRect meaningful. Any cell of the row chooses it, and the choice
// closes the dialog as accepted, with chosenSubject() giving that subject.
void TestRankingDialog::doubleClickChoosesTheSubject()
{
    CRankingDlg dialog(fixtureRows());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* table = child<QTableView>(&dialog, "rankingTable");
    // Third row when sorted by physiognomy index: 张,伟, number 3, tied with the row above it.
    const QModelIndex index = table->model()->index(2, Ranking::OverallColumn);
    // A real double click starts with a press and release, then the double-click press.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenSubject().sequenceNumber, 3);
    QCOMPARE(dialog.chosenSubject().name, QStringLiteral("张,伟"));
}

// Placing the owner on the wide screen puts the dialog there. Each header section must be at least
// as wide as its caption in the header font.
void TestRankingDialog::captionsFit()
{
    QScreen* wide = screenNamed(QStringLiteral("wide"));
    QVERIFY(wide);
    QWidget owner;
    owner.setScreen(wide);
    CRankingDlg dialog(fixtureRows(), &owner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* table = child<QTableView>(&dialog, "rankingTable");
    QHeaderView* header = table->horizontalHeader();
    const QFontMetrics metrics(header->font());
    for (int c = 0; c < Ranking::ColumnCount; ++c) {
        const QString caption = Ranking::columnCaption(c);
        QVERIFY2(header->sectionSize(c) >= metrics.horizontalAdvance(caption), qPrintable(caption));
    }
    // On a screen wide enough, all fifteen columns are in view at once, without scrolling sideways.
    QVERIFY(!table->horizontalScrollBar()->isVisible());
}

// On the 800-pixel screen, 32 pixels of the available width must stay free for the frame. The
// scroll bar check retries until it holds.
void TestRankingDialog::narrowScreenScrollsSideways()
{
    QScreen* narrow = screenNamed(QStringLiteral("narrow"));
    QVERIFY(narrow);
    QWidget owner;
    owner.setScreen(narrow);
    CRankingDlg dialog(fixtureRows(), &owner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The window stays within the screen, frame included; the table scrolls instead.
    QVERIFY2(dialog.width() + 32 <= narrow->availableGeometry().width(), qPrintable(QString::number(dialog.width())));
    QTRY_VERIFY(child<QTableView>(&dialog, "rankingTable")->horizontalScrollBar()->isVisible());
}

// The name is one character repeated 10000 times, and every weight is 1. The name column must stay
// between the caption's width and 300 pixels, and the dialog must stay under 1400 pixels on the
// 1600-pixel screen.
void TestRankingDialog::longNameDoesNotWidenTheTable()
{
    QScreen* wide = screenNamed(QStringLiteral("wide"));
    QVERIFY(wide);
    QWidget owner;
    owner.setScreen(wide);
    const QString longName = QString(10000, QChar(0x9EC4));
    QList<RankingEntry> entries = {subject(1, QStringLiteral("王芳"), 60, 65, 70, 40),
                                   subject(2, longName, 75, 9, 20, 55)};
    CRankingDlg dialog(
        Ranking::buildRows(entries, QList<int>(kLifeIndexCount, 1), QList<int>(RankingEntry::kOverallCount, 1)),
        &owner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* table = child<QTableView>(&dialog, "rankingTable");
    // About twelve ideographs wide: the caption fits, the name is cut, and every column stays in view.
    const int nameWidth = table->columnWidth(Ranking::NameColumn);
    QVERIFY2(nameWidth <= 300, qPrintable(QString::number(nameWidth)));
    QVERIFY(nameWidth >= table->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("姓名")));
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    QVERIFY2(dialog.width() < 1400, qPrintable(QString::number(dialog.width())));
    // The cell still holds the whole name (the file exported from it too), and its tooltip shows it.
    const QModelIndex cell = table->model()->index(1, Ranking::NameColumn);
    QCOMPARE(cell.data().toString(), longName);
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), longName);
}

// The three looks are light, dark, and dark with the application's skin on top.
void TestRankingDialog::tableReadsUnderAnyPalette_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("skin");
    QTest::addRow("light") << false << false;
    QTest::addRow("dark") << true << false;
    QTest::addRow("Tessaly on a dark desktop") << true << true;
}

void TestRankingDialog::tableReadsUnderAnyPalette()
{
    QFETCH(bool, dark);
    QFETCH(bool, skin);
    // The look is held for the whole test, so the dialog is built and painted under it; applied()
    // confirms it took effect.
    const LegibilityProbe::LookScope look(dark, skin);
    QVERIFY(look.applied());

    CRankingDlg dialog(fixtureRows());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Lists every text the probe finds too faint against its background, and joins them into the
    // failure message.
    const QStringList bad = LegibilityProbe::illegibleTexts(&dialog);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral("; "))));
    // The cells: the table's text on its base, every cell in the palette's own colour.
    auto* table = child<QTableView>(&dialog, "rankingTable");
    QVERIFY(Legibility::contrastRatio(table->palette().color(QPalette::Text), table->palette().color(QPalette::Base)) >=
            Legibility::kMinimumContrast);
    // No cell may set its own ForegroundRole, so every cell is drawn in the Text colour whose
    // contrast was just checked.
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        for (int column = 0; column < table->model()->columnCount(); ++column)
            QVERIFY(!table->model()->index(row, column).data(Qt::ForegroundRole).isValid());
    }
}

// A hand-written main replaces QTEST_MAIN so that the screen layout can be handed to runOnScreens.
// The screens sit side by side at x 0 and x 1600, and tests pick them by name.
int main(int argc, char** argv)
{
    // Two screens: the first wide enough for every column, the second narrower than the table.
    TestRankingDialog test;
    return runOnScreens(&test, argc, argv, R"({"screens": [
        {"name": "wide", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpiX": 96, "logicalDpiY": 96},
        {"name": "narrow", "x": 1600, "y": 0, "width": 800, "height": 600, "logicalDpiX": 96, "logicalDpiY": 96}
    ]})");
}
#include "tst_rankingdialog.moc"
