/*
 * Tests that read the subject ranking from the database after damaging chosen rows and values.
 * Each test saves subjects through SubjectStore, so their numbers are 1, 2 and so on, and then
 * changes their exponent and allPK rows with SQL built by columnList. The ranking comes from
 * StoreTest::rankingShown and is turned into plain ints by figures. The tests cover tied ranks,
 * values that are out of range, not numbers, NULL or missing, the current weight row, a damaged
 * weight row, a dropped table with its one message, and an empty file. init and cleanup give each
 * test its own new file.
 */
#include "Database.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "Schema.h"
#include "StoreTestSupport.h"
#include "SubjectRanking.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"

#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

namespace {

// Stands for an empty optional, so whole rows can be compared as lists of int.
constexpr int kBlank = -1;

// A row of the ranking as plain values: number, rank, physiognomy index, overall score, the ten indices;
// -1 for a blank.
QList<int> figures(const RankingRow& row)
{
    // The four leading values come in a fixed order, followed by the ten indices in row order,
    // giving 14 values per row.
    QList<int> values = {row.sequenceNumber, row.rank.value_or(kBlank), row.physiognomyIndex.value_or(kBlank),
                         row.overallScore.value_or(kBlank)};
    for (const std::optional<int>& index : row.indices)
        values << index.value_or(kBlank);
    return values;
}

// Pairs column names and values by position, so values needs at least as many entries as columns.
QString columnList(const QStringList& columns, const QList<int>& values)
{
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i)
        sets << QStringLiteral("\"%1\" = %2").arg(columns[i]).arg(values[i]);
    return sets.join(QStringLiteral(", "));
}

} // namespace

// Reading the ranking from the file: one pass per table, damaged values and rows as blanks.
class TestSubjectRanking : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tiesAndDamagedRows();
    void currentWeightsApply();
    void damagedWeightRowBlanksItsComposite();
    void unreadableTable_data();
    void unreadableTable();
    void nothingStored();

private:
    void storeSubjects(const QList<QPair<QString, QString>>& subjects);
    void setIndices(int number, const QList<int>& values);
    void setScores(int number, const QList<int>& values);

    std::unique_ptr<QTemporaryDir> m_dir;
    Database m_db;
};

void TestSubjectRanking::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    QVERIFY(m_db.open(m_dir->filePath("corvala.mdb"), kPassword));
}

void TestSubjectRanking::cleanup()
{
    m_db.close();
    m_dir.reset();
}

void TestSubjectRanking::storeSubjects(const QList<QPair<QString, QString>>& subjects)
{
    SubjectStore store(m_db);
    // Subjects are saved in list order, so the first one gets number 1, which setIndices and
    // setScores then address.
    for (const auto& [name, sex] : subjects) {
        Subject subject;
        ScriptedNamer namer(name, sex);
        QVERIFY(Messages::show(askAndSave(store, subject, namer)));
    }
}

void TestSubjectRanking::setIndices(int number, const QList<int>& values)
{
    // Every column of the index row is set, so values must hold ten entries.
    exec(m_db, QStringLiteral("UPDATE exponent SET %1 WHERE \"序号\" = %2")
                   .arg(columnList(Schema::indexColumns(), values))
                   .arg(number));
}

void TestSubjectRanking::setScores(int number, const QList<int>& values)
{
    exec(m_db, QStringLiteral("UPDATE allPK SET %1 WHERE \"序号\" = %2")
                   .arg(columnList(Schema::overallColumns(), values))
                   .arg(number));
}

// Ranks follow the physiognomy index, highest first, and ties share a rank: 75 is first, the two
// 60s are both second, 50 is fourth and 40 fifth. Subjects with no index get no rank.
void TestSubjectRanking::tiesAndDamagedRows()
{
    storeSubjects({{QStringLiteral("王芳"), QStringLiteral("小姐")},
                   {QStringLiteral("李雷"), QStringLiteral("先生")},
                   {QStringLiteral("张伟"), QStringLiteral("先生")},
                   {QStringLiteral("陈静"), QStringLiteral("小姐")},
                   {QStringLiteral("赵敏"), QStringLiteral("小姐")},
                   {QStringLiteral("刘洋"), QStringLiteral("先生")},
                   {QStringLiteral("孙丽"), QStringLiteral("小姐")},
                   {QStringLiteral("周杰"), QStringLiteral("先生")}});
    setIndices(1, QList<int>(10, 60));
    setScores(1, {60, 80, 70, 60, 90, 50, 40, 75});
    setIndices(2, QList<int>(10, 75));
    setScores(2, {75, 0, 0, 0, 0, 0, 0, 0});
    // With equal weights, (70 + 50 + 8 × 60) / 10 = 60, which ties subject 3 with subject 1.
    setIndices(3, {70, 50, 60, 60, 60, 60, 60, 60, 60, 60});
    setScores(3, {60, 100, 100, 100, 100, 100, 100, 100});
    // No index row, and a negative mark.
    exec(m_db, "DELETE FROM exponent WHERE \"序号\" = 4");
    // A negative mark blanks the overall score in the same way as a missing row.
    setScores(4, {50, 50, -3, 50, 50, 50, 50, 50});
    // An index over 100, and a mark that is not a number.
    setIndices(5, {101, 50, 50, 50, 50, 50, 50, 50, 50, 50});
    exec(m_db, "UPDATE allPK SET \"性格相配\" = 'x' WHERE \"序号\" = 5");
    // A NULL index, and no overall row.
    setIndices(6, QList<int>(10, 55));
    exec(m_db, "UPDATE exponent SET \"魅力\" = NULL WHERE \"序号\" = 6");
    exec(m_db, "DELETE FROM allPK WHERE \"序号\" = 6");
    // A mark as large as its field takes is data, not damage.
    setIndices(7, QList<int>(10, 50));
    setScores(7, {50, 32767, 0, 0, 0, 0, 0, 0});
    // A person row without its name still lists its figures.
    setIndices(8, QList<int>(10, 40));
    // The person table is keyed by order, unlike the sequence number used by the other tables.
    exec(m_db, "UPDATE person SET name = NULL WHERE \"order\" = 8");

    Messages::Recorder messages;
    const QList<RankingRow> rows = StoreTest::rankingShown(m_db);
    // Damaged values become blanks without any message, unlike the unreadable tables below.
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));

    QStringList names;
    QStringList sexes;
    QList<QList<int>> values;
    for (const RankingRow& row : rows) {
        names << row.name;
        sexes << row.sex;
        values << figures(row);
    }
    QCOMPARE(names, (QStringList{QStringLiteral("王芳"), QStringLiteral("李雷"), QStringLiteral("张伟"),
                                 QStringLiteral("陈静"), QStringLiteral("赵敏"), QStringLiteral("刘洋"),
                                 QStringLiteral("孙丽"), QString()}));
    QCOMPARE(sexes, (QStringList{QStringLiteral("小姐"), QStringLiteral("先生"), QStringLiteral("先生"),
                                 QStringLiteral("小姐"), QStringLiteral("小姐"), QStringLiteral("先生"),
                                 QStringLiteral("小姐"), QStringLiteral("先生")}));
    const int b = kBlank;
    // number, rank, physiognomy index, overall score, ten indices. Overall: 525 x 10 / 80 = 65, 750 / 80 = 9,
    // 760 x 10 / 80 = 95, (50 + 32767) x 10 / 80 = 4102; the last keeps the physiognomy index 50 of its first
    // save: 500 / 80 = 6.
    const QList<QList<int>> expected = {
        {1, 2, 60, 65, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60},   {2, 1, 75, 9, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75},
        {3, 2, 60, 95, 70, 50, 60, 60, 60, 60, 60, 60, 60, 60},   {4, b, b, b, b, b, b, b, b, b, b, b, b, b},
        {5, b, b, b, b, 50, 50, 50, 50, 50, 50, 50, 50, 50},      {6, b, b, b, 55, 55, 55, 55, 55, 55, 55, 55, b, 55},
        {7, 4, 50, 4102, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}, {8, 5, 40, 6, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40},
    };
    QCOMPARE(values, expected);
}

void TestSubjectRanking::currentWeightsApply()
{
    storeSubjects({{QStringLiteral("王芳"), QStringLiteral("小姐")}});
    setIndices(1, {80, 70, 60, 50, 40, 30, 20, 10, 0, 100});
    // The first overall column, 46, has weight 0 in the current row, so the stored physiognomy
    // index adds nothing to the overall score.
    setScores(1, {46, 80, 70, 60, 90, 50, 40, 75});
    // Row 2 holds the current weights; row 1, the defaults, must not be used.
    exec(m_db, QStringLiteral("UPDATE exponent_important SET %1 WHERE \"序号\" = 2")
                   .arg(columnList(Schema::indexColumns(), {30, 0, 0, 0, 0, 0, 0, 0, 0, 10})));
    exec(m_db, QStringLiteral("UPDATE allPK_important SET %1 WHERE \"序号\" = 2")
                   .arg(columnList(Schema::overallColumns(), {0, 20, 0, 0, 0, 0, 0, 10})));

    Messages::Recorder messages;
    const QList<RankingRow> rows = StoreTest::rankingShown(m_db);
    QCOMPARE(rows.size(), 1);
    // (80 x 30 + 100 x 10) / 40 = 85; (80 x 20 + 75 x 10) / 30 = 78.3
    QCOMPARE(rows[0].physiognomyIndex, std::optional<int>(85));
    QCOMPARE(rows[0].overallScore, std::optional<int>(78));
    // With only one subject, it is ranked first.
    QCOMPARE(rows[0].rank, std::optional<int>(1));
    QVERIFY(messages.texts().isEmpty());
}

void TestSubjectRanking::damagedWeightRowBlanksItsComposite()
{
    storeSubjects({{QStringLiteral("王芳"), QStringLiteral("小姐")}});
    // A NULL weight blanks the physiognomy index and therefore the rank, while the indices are
    // still read.
    exec(m_db, "UPDATE exponent_important SET \"健康\" = NULL WHERE \"序号\" = 2");
    Messages::Recorder messages;
    const QList<RankingRow> rows = StoreTest::rankingShown(m_db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].physiognomyIndex, std::nullopt);
    QCOMPARE(rows[0].rank, std::nullopt);
    // A new subject: indices 50, physiognomy index 50 stored in its overall row, marks 0: 500 / 80 = 6.
    QCOMPARE(rows[0].overallScore, std::optional<int>(6));
    QCOMPARE(rows[0].indices[0], std::optional<int>(50));
    QVERIFY(messages.texts().isEmpty());
}

void TestSubjectRanking::unreadableTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("physiognomy");
    QTest::addColumn<int>("overall");
    QTest::addColumn<int>("firstIndex");
    // Dropping person leaves no rows at all. Dropping any other table keeps both subjects but
    // blanks what depends on it: no exponent means no indices or physiognomy index, no allPK means
    // no overall score, and each missing weight table blanks its own composite.
    QTest::newRow("person") << QStringLiteral("person") << 0 << 0 << 0 << 0;
    QTest::newRow("exponent") << QStringLiteral("exponent") << 2 << kBlank << 6 << kBlank;
    QTest::newRow("allPK") << QStringLiteral("allPK") << 2 << 50 << kBlank << 50;
    QTest::newRow("index weights") << QStringLiteral("exponent_important") << 2 << kBlank << 6 << 50;
    QTest::newRow("overall weights") << QStringLiteral("allPK_important") << 2 << 50 << kBlank << 50;
}

void TestSubjectRanking::unreadableTable()
{
    QFETCH(QString, table);
    QFETCH(int, rows);
    QFETCH(int, physiognomy);
    QFETCH(int, overall);
    QFETCH(int, firstIndex);
    storeSubjects({{QStringLiteral("王芳"), QStringLiteral("小姐")}, {QStringLiteral("李雷"), QStringLiteral("先生")}});
    exec(m_db, QStringLiteral("DROP TABLE \"%1\"").arg(table));

    Messages::Recorder messages;
    const QList<RankingRow> ranking = StoreTest::rankingShown(m_db);
    // Each dropped table brings exactly one read-failure message, however many rows it affects.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("读取数据库失败!")});
    QCOMPARE(ranking.size(), rows);
    for (const RankingRow& row : ranking) {
        QCOMPARE(row.physiognomyIndex.value_or(kBlank), physiognomy);
        QCOMPARE(row.overallScore.value_or(kBlank), overall);
        QCOMPARE(row.indices[0].value_or(kBlank), firstIndex);
    }
    // When rows remain, the second one still carries its own name, so the order by number is kept.
    if (rows == 2)
        QCOMPARE(ranking[1].name, QStringLiteral("李雷"));
}

void TestSubjectRanking::nothingStored()
{
    Messages::Recorder messages;
    // An empty store gives an empty ranking with no message, unlike an unreadable table.
    QVERIFY(StoreTest::rankingShown(m_db).isEmpty());
    QVERIFY(messages.texts().isEmpty());
}

// Creates the QCoreApplication without a GUI and runs every private slot in order.
QTEST_GUILESS_MAIN(TestSubjectRanking)
#include "tst_subjectranking.moc"
