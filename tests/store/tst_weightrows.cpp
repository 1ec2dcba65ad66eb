/*
 * Tests the functions that load and save weight sets and a subject's figures, each on a freshly
 * created database. The tests show that OverallWeights reads allPK_important with eight values and
 * IndexWeights reads exponent_important with ten, row 1 holding the defaults and row 2 the current
 * set. Each test first changes or damages the tables with plain SQL, then calls the function under
 * a Messages::Recorder and compares the texts shown. Load failures are judged by what they leave
 * in the output list, save failures by comparing a dump of the whole file taken before and after.
 */
#include "Database.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "Schema.h"
#include "StoreTestSupport.h"
#include "Weights.h"

#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

class TestWeightRows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsTheRequestedRow();
    void loadTakesTheLastMatchingRow();
    void loadWithoutTheRowKeepsTheWeights();
    void loadFailures_data();
    void loadFailures();
    void saveWritesRowTwoOnly();
    void saveFailuresChangeNothing_data();
    void saveFailuresChangeNothing();
    void weightSetsByTheirNames();
    void subjectFiguresByTheirNames();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    Database m_db;
};

void TestWeightRows::init()
{
    // A new folder and file for each test, so damage done by one test never reaches the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    QVERIFY(m_db.open(m_dir->filePath("corvala.mdb"), kPassword));
}

void TestWeightRows::cleanup()
{
    m_db.close();
    m_dir.reset();
}

void TestWeightRows::loadsTheRequestedRow()
{
    // Only row 1 changes, so the default load shows 30 and 0 while the current load of row 2 still
    // gives eight 10s.
    exec(m_db, "UPDATE allPK_important SET \"相理指数\" = 30, \"性格相配\" = 0 WHERE \"序号\" = 1");
    Messages::Recorder messages;
    QList<int> weights;
    QVERIFY(Messages::show(loadDefaultWeights(m_db, WeightSetKind::OverallWeights, weights)));
    QCOMPARE(weights, (QList<int>{30, 10, 10, 10, 10, 10, 10, 0}));
    QVERIFY(Messages::show(loadCurrentWeights(m_db, WeightSetKind::OverallWeights, weights)));
    QCOMPARE(weights, QList<int>(8, 10));
    QVERIFY(messages.texts().isEmpty());
}

void TestWeightRows::loadTakesTheLastMatchingRow()
{
    // A second row with key 2 and one with key 3: the load takes the later row 2 and ignores key
    // 3, giving 1 to 10.
    exec(m_db, "INSERT INTO exponent_important VALUES (2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)");
    exec(m_db, "INSERT INTO exponent_important VALUES (3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9)");
    QList<int> weights;
    QVERIFY(Messages::show(loadCurrentWeights(m_db, WeightSetKind::IndexWeights, weights)));
    QCOMPARE(weights, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

void TestWeightRows::loadWithoutTheRowKeepsTheWeights()
{
    // With no row 2 the load still succeeds; the list is filled up to ten with zeros and its first
    // two values stay 5 and 6.
    exec(m_db, "DELETE FROM exponent_important WHERE \"序号\" = 2");
    Messages::Recorder messages;
    QList<int> weights{5, 6};
    QVERIFY(Messages::show(loadCurrentWeights(m_db, WeightSetKind::IndexWeights, weights)));
    QCOMPARE(weights, (QList<int>{5, 6, 0, 0, 0, 0, 0, 0, 0, 0}));
    QVERIFY(messages.texts().isEmpty());
}

void TestWeightRows::loadFailures_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QList<int>>("expected");
    // Seven 7s passed in; where nothing was read they must come back as they were.
    const QList<int> untouched(10, 7);
    QTest::newRow("table missing") << "DROP TABLE exponent_important" << untouched;
    // 40000 in the only row 2 fails the whole load.
    QTest::newRow("value too large in the only row 2")
        << "UPDATE exponent_important SET \"魅力\" = 40000 WHERE \"序号\" = 2" << untouched;
    // The complete row 2 read before the damaged one stays; the damaged row leaves nothing half-read.
    QTest::newRow("damaged second row 2")
        << "INSERT INTO exponent_important VALUES (2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 'x')" << QList<int>(10, 10);
    // A NULL key in row 1 fails the load of the current set even though row 1 is not the one asked
    // for.
    QTest::newRow("damaged key") << "UPDATE exponent_important SET \"序号\" = NULL WHERE \"序号\" = 1" << untouched;
}

void TestWeightRows::loadFailures()
{
    QFETCH(QString, damage);
    QFETCH(QList<int>, expected);
    exec(m_db, damage);
    Messages::Recorder messages;
    QList<int> weights(10, 7);
    // The load must report failure and show the fixed read-failure text once.
    QVERIFY(!Messages::show(loadCurrentWeights(m_db, WeightSetKind::IndexWeights, weights)));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("读取数据库失败!")});
    QCOMPARE(weights, expected);
}

void TestWeightRows::saveWritesRowTwoOnly()
{
    // A second row with key 2; the save must write both rows 2 and leave row 1 with its defaults.
    exec(m_db, "INSERT INTO allPK_important VALUES (2, 0, 0, 0, 0, 0, 0, 0, 0)");
    const QList<int> weights{1, 2, 3, 4, 5, 6, 7, 8};
    Messages::Recorder messages;
    QVERIFY(Messages::show(saveCurrentWeights(m_db, WeightSetKind::OverallWeights, weights)));
    QVERIFY(messages.texts().isEmpty());
    const QList<QVariantList> rows = query(m_db, "SELECT * FROM allPK_important ORDER BY rowid");
    QCOMPARE(rows.size(), 3);
    const QVariantList defaults{1, 10, 10, 10, 10, 10, 10, 10, 10};
    const QVariantList current{2, 1, 2, 3, 4, 5, 6, 7, 8};
    // Column 0 is the key, columns 1 to 8 the weights.
    for (int c = 0; c < 9; ++c) {
        QCOMPARE(rows[0][c].toInt(), defaults[c].toInt());
        QCOMPARE(rows[1][c].toInt(), current[c].toInt());
        QCOMPARE(rows[2][c].toInt(), current[c].toInt());
    }
}

void TestWeightRows::saveFailuresChangeNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QList<int>>("weights");
    // Ten acceptable values, so those rows fail only through the damage.
    const QList<int> fine{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("table missing") << "DROP TABLE exponent_important" << fine;
    // The only change from the accepted list is 32768 as last value; the save must refuse it.
    QTest::newRow("weight too large") << "" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 32768};
    // Three values for a set of ten.
    QTest::newRow("too few weights") << "" << QList<int>{1, 2, 3};
    // The first row 2 is written before the damaged key of the next row is met.
    QTest::newRow("damaged key after row 2")
        << "INSERT INTO exponent_important VALUES (NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)" << fine;
    // Not SQL: the test body makes the file read-only instead.
    QTest::newRow("read-only file") << "READONLY" << fine;
    // Nothing to write into is a failure, not a silent success.
    QTest::newRow("no row 2") << "DELETE FROM exponent_important WHERE \"序号\" = 2" << fine;
    // Renumbering leaves no row 2, as deleting it does.
    QTest::newRow("row 2 renumbered") << "UPDATE exponent_important SET \"序号\" = 3 WHERE \"序号\" = 2" << fine;
}

void TestWeightRows::saveFailuresChangeNothing()
{
    QFETCH(QString, damage);
    QFETCH(QList<int>, weights);
    // Closes the connection first and hands it, with the file's path, to makeReadOnly.
    if (damage == "READONLY") {
        m_db.close();
        QVERIFY(makeReadOnly(m_db, m_dir->filePath("corvala.mdb")));
    } else if (!damage.isEmpty()) {
        exec(m_db, damage);
    }
    // Taken after the damage, so the save alone must change nothing, including the row 2 it writes
    // before meeting the damaged key.
    const QStringList before = dump(m_db);
    Messages::Recorder messages;
    QVERIFY(!Messages::show(saveCurrentWeights(m_db, WeightSetKind::IndexWeights, weights)));
    // Every failure shows the same fixed save-failure text.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存数据失败!")});
    QCOMPARE(dump(m_db), before);
}

// The dialogs name a weight set or a subject's figures; each name must reach its own table and row.
void TestWeightRows::weightSetsByTheirNames()
{
    // Gives each set and row distinct values: current index 1 to 10, default index ten 10s,
    // default overall 8 down to 1, current overall eight 10s.
    exec(m_db, "DELETE FROM exponent_important WHERE \"序号\" = 2");
    exec(m_db, "INSERT INTO exponent_important VALUES (2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)");
    exec(m_db, "DELETE FROM allPK_important WHERE \"序号\" = 1");
    exec(m_db, "INSERT INTO allPK_important VALUES (1, 8, 7, 6, 5, 4, 3, 2, 1)");
    Messages::Recorder messages;
    QList<int> weights;
    QVERIFY(Messages::show(loadCurrentWeights(m_db, WeightSetKind::IndexWeights, weights)));
    QCOMPARE(weights, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    QVERIFY(Messages::show(loadDefaultWeights(m_db, WeightSetKind::IndexWeights, weights)));
    QCOMPARE(weights, QList<int>(10, 10));
    // Emptied before the first overall load, which follows a ten-value index load.
    weights.clear();
    QVERIFY(Messages::show(loadDefaultWeights(m_db, WeightSetKind::OverallWeights, weights)));
    QCOMPARE(weights, (QList<int>{8, 7, 6, 5, 4, 3, 2, 1}));
    QVERIFY(Messages::show(loadCurrentWeights(m_db, WeightSetKind::OverallWeights, weights)));
    QCOMPARE(weights, QList<int>(8, 10));

    // Only row 2 is written: row 1 keeps its last value 1, row 2 gets 80.
    QVERIFY(Messages::show(saveCurrentWeights(m_db, WeightSetKind::OverallWeights, {0, 0, 0, 0, 0, 0, 0, 80})));
    QCOMPARE(query(m_db, "SELECT \"序号\", \"性格相配\" FROM allPK_important ORDER BY \"序号\""),
             (QList<QVariantList>{{1LL, 1LL}, {2LL, 80LL}}));
    QVERIFY(messages.texts().isEmpty());
}

void TestWeightRows::subjectFiguresByTheirNames()
{
    // Figures for subject 7, and a zero allPK row for 9 that the save below overwrites.
    exec(m_db, "INSERT INTO exponent VALUES (7, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100)");
    exec(m_db, "INSERT INTO allPK VALUES (7, 1, 2, 3, 4, 5, 6, 7, 8)");
    exec(m_db, "INSERT INTO allPK VALUES (9, 0, 0, 0, 0, 0, 0, 0, 0)");
    Messages::Recorder messages;
    QList<int> values{5, 5, 5};
    // The list holds three values before; the read replaces them with all ten.
    QVERIFY(Messages::show(readLifeIndices(m_db, 7, values)));
    QCOMPARE(values, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // A subject without a row shows zeros, not the figures read before.
    QVERIFY(Messages::show(readLifeIndices(m_db, 8, values)));
    QCOMPARE(values, QList<int>(10, 0));
    QVERIFY(Messages::show(readOverallScores(m_db, 7, values)));
    QCOMPARE(values, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    // Writing 9's row must leave 7's row as it was.
    QVERIFY(Messages::show(saveOverallScores(m_db, 9, {9, 9, 9, 9, 9, 9, 9, 9})));
    QVERIFY(Messages::show(readOverallScores(m_db, 9, values)));
    QCOMPARE(values, QList<int>(8, 9));
    QVERIFY(Messages::show(readOverallScores(m_db, 7, values)));
    QCOMPARE(values, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QVERIFY(messages.texts().isEmpty());
}

QTEST_GUILESS_MAIN(TestWeightRows)
#include "tst_weightrows.moc"
