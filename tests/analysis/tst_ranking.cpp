/*
 * Checks the ranking table. Ranking::buildRows turns each RankingEntry into a RankingRow with the
 * given weights: the life indices give a physiognomy index, the overall scores give an overall
 * score, and rows are ranked by physiognomy index. Other tests cover what the table view and the
 * export use: sortsBefore for a sort proxy, cellText, figure and columnCaption for the columns,
 * the valid ranges of typed values, and csvText and csvFileName for the exported file. The helpers
 * let tables be written as plain ints with -1 for a blank.
 */
#include "Ranking.h"

#include <QTest>

#include <optional>

namespace {

// Test tables hold plain ints; -1 stands for a blank.
constexpr int kBlank = -1;

// Maps the blank marker to an empty optional. Every other int, 0 included, is a real value.
std::optional<int> value(int v)
{
    return v == kBlank ? std::nullopt : std::optional<int>(v);
}

QList<int> plain(const QList<std::optional<int>>& values)
{
    QList<int> out;
    for (const std::optional<int>& v : values)
        out << v.value_or(kBlank);
    return out;
}

RankingRow withPhysiognomy(int v)
{
    RankingRow row;
    row.physiognomyIndex = value(v);
    return row;
}

// Positions missing from either list come back blank through the default of QList::value. An empty
// list therefore gives an entry whose indices and scores are all blank.
RankingEntry entry(const QList<int>& indices, const QList<int>& scores)
{
    RankingEntry e;
    for (int i = 0; i < kLifeIndexCount; ++i)
        e.indices[i] = value(indices.value(i, kBlank));
    for (int i = 0; i < RankingEntry::kOverallCount; ++i)
        e.overallScores[i] = value(scores.value(i, kBlank));
    return e;
}

const QList<int> kExampleIndices = {80, 70, 60, 50, 40, 30, 20, 10, 0, 100};
const QList<int> kExampleScores = {46, 80, 70, 60, 90, 50, 40, 75};

} // namespace

// Registered so that an optional weight list can sit in a QTest data column. An empty optional
// models weights that could not be read.
Q_DECLARE_METATYPE(std::optional<QList<int>>)

// The ranking's rules: ranks, composites, the sort order of blanks, the cells and the CSV text.
class TestRanking : public QObject
{
    Q_OBJECT

private slots:
    void ranks_data();
    void ranks();
    void composites_data();
    void composites();
    void sortsBefore_data();
    void sortsBefore();
    void cells();
    void captions();
    void validRanges();
    void csv_data();
    void csv();
    void fileName();
};

void TestRanking::ranks_data()
{
    QTest::addColumn<QList<int>>("physiognomy");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("none") << QList<int>{} << QList<int>{};
    QTest::newRow("one") << QList<int>{0} << QList<int>{1};
    // Ties share a rank, and the next value skips the tied places: 85 and 85 both rank 2, so 70
    // ranks 4, not 3.
    QTest::newRow("tie for second") << QList<int>{90, 85, 85, 70} << QList<int>{1, 2, 2, 4};
    // Ranks follow the values, not the row order. The three 80s share rank 1, 70 comes 4th after
    // them, both 60s share 5th, and the blank row gets no rank.
    QTest::newRow("table order is not rank order")
        << QList<int>{70, 80, 80, 60, kBlank, 80, 60} << QList<int>{4, 1, 1, 5, kBlank, 1, 5};
    QTest::newRow("tie for first") << QList<int>{55, 55} << QList<int>{1, 1};
    QTest::newRow("blanks have no rank and take no place")
        << QList<int>{kBlank, 40, kBlank, 41} << QList<int>{kBlank, 2, kBlank, 1};
    QTest::newRow("all blank") << QList<int>{kBlank, kBlank} << QList<int>{kBlank, kBlank};
}

void TestRanking::ranks()
{
    QFETCH(QList<int>, physiognomy);
    QFETCH(QList<int>, expected);
    QList<RankingRow> rows;
    for (int v : physiognomy)
        rows << withPhysiognomy(v);
    // A rank left from before is replaced, or removed where the index is blank.
    for (RankingRow& row : rows)
        row.rank = 99;
    Ranking::assignRanks(rows);
    QList<std::optional<int>> ranks;
    for (const RankingRow& row : rows)
        ranks << row.rank;
    QCOMPARE(plain(ranks), expected);
}

void TestRanking::composites_data()
{
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<std::optional<QList<int>>>("indexWeights");
    QTest::addColumn<std::optional<QList<int>>>("overallWeights");
    QTest::addColumn<int>("physiognomy");
    QTest::addColumn<int>("overall");

    const std::optional<QList<int>> tens10 = QList<int>(10, 10);
    const std::optional<QList<int>> tens8 = QList<int>(8, 10);
    // 460 x 10 / 100 and 511 x 10 / 80, truncated: the help's worked examples.
    QTest::newRow("equal weights") << kExampleIndices << kExampleScores << tens10 << tens8 << 46 << 63;
    // (80 x 30 + 100 x 10) / 40 = 85; (46 x 0 + 80 x 20 + 75 x 10) / 30 = 78.33
    QTest::newRow("uneven weights") << kExampleIndices << kExampleScores
                                    << std::optional<QList<int>>(QList<int>{30, 0, 0, 0, 0, 0, 0, 0, 0, 10})
                                    << std::optional<QList<int>>(QList<int>{0, 20, 0, 0, 0, 0, 0, 10}) << 85 << 78;
    // A blank life index blanks the physiognomy index even though every index weight is 10. The
    // overall score, built from other inputs, is still computed. A blank score in the next row
    // does the same to the overall score only.
    QTest::newRow("one index blank") << QList<int>{80, 70, 60, 50, kBlank, 30, 20, 10, 0, 100} << kExampleScores
                                     << tens10 << tens8 << kBlank << 63;
    QTest::newRow("one score blank") << kExampleIndices << QList<int>{46, 80, 70, 60, 90, 50, 40, kBlank} << tens10
                                     << tens8 << 46 << kBlank;
    QTest::newRow("no row at all") << QList<int>{} << QList<int>{} << tens10 << tens8 << kBlank << kBlank;
    QTest::newRow("weights unreadable") << kExampleIndices << kExampleScores << std::optional<QList<int>>()
                                        << std::optional<QList<int>>() << kBlank << kBlank;
    // All-zero weights give 0, not a blank, matching WeightedComposite's result for a zero weight
    // sum.
    QTest::newRow("weights sum to zero") << kExampleIndices << kExampleScores
                                         << std::optional<QList<int>>(QList<int>(10, 0))
                                         << std::optional<QList<int>>(QList<int>(8, 0)) << 0 << 0;
}

void TestRanking::composites()
{
    QFETCH(QList<int>, indices);
    QFETCH(QList<int>, scores);
    QFETCH(std::optional<QList<int>>, indexWeights);
    QFETCH(std::optional<QList<int>>, overallWeights);
    QFETCH(int, physiognomy);
    QFETCH(int, overall);

    RankingEntry e = entry(indices, scores);
    e.sequenceNumber = 7;
    e.name = QStringLiteral("王芳");
    e.sex = QStringLiteral("小姐");
    const QList<RankingRow> rows = Ranking::buildRows({e}, indexWeights, overallWeights);
    QCOMPARE(rows.size(), 1);
    const RankingRow& row = rows.first();
    QCOMPARE(row.sequenceNumber, 7);
    QCOMPARE(row.name, QStringLiteral("王芳"));
    QCOMPARE(row.sex, QStringLiteral("小姐"));
    QCOMPARE(row.physiognomyIndex.value_or(kBlank), physiognomy);
    QCOMPARE(row.overallScore.value_or(kBlank), overall);
    // With a single row, the rank is 1 whenever there is a physiognomy index and blank otherwise.
    QCOMPARE(row.rank.value_or(kBlank), physiognomy == kBlank ? kBlank : 1);
    for (int i = 0; i < kLifeIndexCount; ++i)
        QCOMPARE(row.indices[i].value_or(kBlank), indices.value(i, kBlank));
}

void TestRanking::sortsBefore_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<bool>("descending");
    // The proxy puts left above right ascending when less(left, right), and descending when less(right, left).
    QTest::newRow("smaller") << 3 << 7 << true << true;
    QTest::newRow("larger") << 7 << 3 << false << false;
    QTest::newRow("equal") << 5 << 5 << false << false;
    // Blanks sort below numbers in both directions. Ascending, 0 before a blank is true.
    // Descending, the proxy asks sortsBefore(blank, 0), which is also true, so 0 again ends up
    // above.
    QTest::newRow("zero against blank") << 0 << kBlank << true << false;
    QTest::newRow("blank against a number") << kBlank << 100 << false << true;
    QTest::newRow("two blanks") << kBlank << kBlank << false << false;
}

void TestRanking::sortsBefore()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(bool, ascending);
    QFETCH(bool, descending);
    QCOMPARE(Ranking::sortsBefore(value(left), value(right), Qt::AscendingOrder), ascending);
    QCOMPARE(Ranking::sortsBefore(value(left), value(right), Qt::DescendingOrder), descending);

    // Whichever way the proxy sorts, a number is placed above a blank.
    if ((left == kBlank) != (right == kBlank)) {
        const std::optional<int> number = value(left == kBlank ? right : left);
        QVERIFY(Ranking::sortsBefore(number, std::nullopt, Qt::AscendingOrder));
        QVERIFY(Ranking::sortsBefore(std::nullopt, number, Qt::DescendingOrder));
    }
}

void TestRanking::cells()
{
    // Worked: one index is blank, so the physiognomy index and the rank are blank. The overall
    // score is 48 x 10 / 80 = 6, truncated, because all eight overall weights are 10 and the other
    // scores are 0.
    RankingEntry e = entry({50, 45, 50, 44, 42, 70, 44, 45, 60, kBlank}, {48, 0, 0, 0, 0, 0, 0, 0});
    // cellText returns the name exactly as typed, with its comma and quotes.
    e.name = QStringLiteral("李, \"雷\"");
    e.sex = QStringLiteral("先生");
    const QList<RankingRow> rows = Ranking::buildRows({e}, QList<int>(10, 10), QList<int>(8, 10));
    // Column order: rank, name, sex, physiognomy index, overall score, then the ten life indices.
    // Blank values become empty strings.
    const QStringList expected = {
        QString(),
        QStringLiteral("李, \"雷\""),
        QStringLiteral("先生"),
        QString(),
        QStringLiteral("6"),
        QStringLiteral("50"),
        QStringLiteral("45"),
        QStringLiteral("50"),
        QStringLiteral("44"),
        QStringLiteral("42"),
        QStringLiteral("70"),
        QStringLiteral("44"),
        QStringLiteral("45"),
        QStringLiteral("60"),
        QString(),
    };
    QStringList cells;
    for (int column = 0; column < Ranking::ColumnCount; ++column)
        cells << Ranking::cellText(rows.first(), column);
    QCOMPARE(cells, expected);
    // figure gives nothing for a column without a number, and nothing for a column past the end.
    QVERIFY(!Ranking::figure(rows.first(), Ranking::NameColumn));
    QVERIFY(!Ranking::figure(rows.first(), Ranking::ColumnCount));
}

void TestRanking::captions()
{
    QStringList captions;
    // The loop runs one past the last column to check that a column out of range has an empty
    // caption.
    for (int column = 0; column <= Ranking::ColumnCount; ++column)
        captions << Ranking::columnCaption(column);
    QCOMPARE(captions, (QStringList{
                           QStringLiteral("排名"),
                           QStringLiteral("姓名"),
                           QStringLiteral("性别"),
                           QStringLiteral("相理指数"),
                           QStringLiteral("全面综合"),
                           QStringLiteral("健康指数"),
                           QStringLiteral("财富指数"),
                           QStringLiteral("智力指数"),
                           QStringLiteral("诚信指数"),
                           QStringLiteral("勤俭指数"),
                           QStringLiteral("浪漫指数"),
                           QStringLiteral("温柔指数"),
                           QStringLiteral("贞洁指数"),
                           QStringLiteral("魅力指数"),
                           QStringLiteral("性能力指数"),
                           QString(),
                       }));
}

void TestRanking::validRanges()
{
    QVERIFY(!Ranking::isValidIndex(-1));
    QVERIFY(Ranking::isValidIndex(0));
    QVERIFY(Ranking::isValidIndex(100));
    QVERIFY(!Ranking::isValidIndex(101));
    // Overall marks are typed up to 32767 and are real data there.
    QVERIFY(!Ranking::isValidOverallScore(-1));
    QVERIFY(Ranking::isValidOverallScore(0));
    QVERIFY(Ranking::isValidOverallScore(32767));
    QVERIFY(!Ranking::isValidOverallScore(32768));
}

// In the formula-name row, every cell whose first character is =, +, -, @, a tab or a CR gets a
// leading apostrophe, whether its column is quoted or not. Cells with such a character later, or
// after a leading space, are written unchanged. Neither the apostrophe nor a tab forces quotes.
void TestRanking::csv_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    // quoted lists the columns whose cells are always quoted. Header cells are quoted whatever
    // this list says. Any other cell is quoted only when it holds a comma, a quote or a line
    // break.
    QTest::addColumn<QList<int>>("quoted");
    QTest::addColumn<QByteArray>("expected");

    const QStringList header = {QStringLiteral("排名"), QStringLiteral("姓名"), QStringLiteral("相理指数")};
    // Each expected output starts with the same three-byte prefix and then the header row. Every
    // line, the last included, ends in CR LF.
    QTest::newRow("header only") << header << QList<QStringList>{} << QList<int>{1}
                                 << QByteArray("\xEF\xBB\xBF\"排名\",\"姓名\",\"相理指数\"\r\n");
    QTest::newRow("plain rows") << header
                                << QList<QStringList>{{QStringLiteral("1"), QStringLiteral("王芳"),
                                                       QStringLiteral("63")},
                                                      {QString(), QStringLiteral("李雷"), QString()}}
                                << QList<int>{1}
                                << QByteArray("\xEF\xBB\xBF\"排名\",\"姓名\",\"相理指数\"\r\n"
                                              "1,\"王芳\",63\r\n"
                                              ",\"李雷\",\r\n");
    // Quotes inside a field are doubled, and the CR LF inside the name stays within its quoted
    // field. The value 5,6 is quoted because of its comma, although its column is not in the
    // quoted list.
    QTest::newRow("comma, quote and line break")
        << header << QList<QStringList>{{QStringLiteral("2"), QStringLiteral("张,\"小\"\r\n伟"), QStringLiteral("5,6")}}
        << QList<int>{1}
        << QByteArray("\xEF\xBB\xBF\"排名\",\"姓名\",\"相理指数\"\r\n"
                      "2,\"张,\"\"小\"\"\r\n伟\",\"5,6\"\r\n");
    // An empty cell in a quoted column is written as two quotes, and a lone quote as four.
    QTest::newRow("a lone quote and an empty name")
        << QStringList{QStringLiteral("姓名")} << QList<QStringList>{{QStringLiteral("\"")}, {QString()}}
        << QList<int>{0} << QByteArray("\xEF\xBB\xBF\"姓名\"\r\n\"\"\"\"\r\n\"\"\r\n");
    // Names a spreadsheet program would run as formulas: quoted or not, they are written as text.
    QTest::newRow("formula names") << QStringList{QStringLiteral("姓名"), QStringLiteral("性别")}
                                   << QList<QStringList>{{QStringLiteral("=HYPERLINK(\"http://x.example\",\"看\")"),
                                                          QStringLiteral("=1+1")},
                                                         {QStringLiteral("+cmd|' /C calc'!A0"), QStringLiteral("-1+1")},
                                                         {QStringLiteral("@SUM(A1:A9)"), QStringLiteral("\t=1")},
                                                         {QStringLiteral("\r=1"), QStringLiteral("a=1")},
                                                         {QStringLiteral("王=芳"), QStringLiteral(" =1")}}
                                   << QList<int>{0}
                                   << QByteArray("\xEF\xBB\xBF\"姓名\",\"性别\"\r\n"
                                                 "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"看\"\")\",'=1+1\r\n"
                                                 "\"'+cmd|' /C calc'!A0\",'-1+1\r\n"
                                                 "\"'@SUM(A1:A9)\",'\t=1\r\n"
                                                 "\"'\r=1\",a=1\r\n"
                                                 "\"王=芳\", =1\r\n");
}

void TestRanking::csv()
{
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<int>, quoted);
    QFETCH(QByteArray, expected);
    QCOMPARE(Ranking::csvText(header, rows, quoted), expected);
}

void TestRanking::fileName()
{
    // The name is a fixed prefix, then the date as year-month-day joined by hyphens, then the .csv
    // suffix.
    QCOMPARE(Ranking::csvFileName(QDate(2026, 12, 14)), QStringLiteral("对象排行榜-2026-12-14.csv"));
}

QTEST_GUILESS_MAIN(TestRanking)
#include "tst_ranking.moc"
