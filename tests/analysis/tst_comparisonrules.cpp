/*
 * Checks the weight-limit rules and the head-to-head comparison with Qt data-driven tests. Each
 * _data slot builds a table of rows, and the slot of the same name fetches one row at a time and
 * checks the result. applyRunningSum is checked both for the cut flag it returns and for the list
 * it edits in place. cutToLimit is checked only for the edited list, and comparePk for the four
 * text fields of its result.
 */
#include "Comparison.h"
#include "WeightRules.h"

#include <QTest>

namespace {

// Builds a list of count tens, so tens(3) gives {10, 10, 10}; it keeps the long expected lists
// short.
QList<int> tens(int count)
{
    return QList<int>(count, 10);
}

} // namespace

// The arithmetic behind the weight dialogs and the two comparisons.
class TestComparisonRules : public QObject
{
    Q_OBJECT

private slots:
    void runningSumRule_data();
    void runningSumRule();
    void cutToLimit_data();
    void cutToLimit();
    void outcome_data();
    void outcome();
};

void TestComparisonRules::runningSumRule_data()
{
    QTest::addColumn<QList<int>>("weights");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("cut");
    QTest::newRow("under") << QList<int>{10, 20, 30} << 1 << 100 << QList<int>{10, 20, 30} << false;
    QTest::newRow("exactly the limit") << QList<int>{50, 30} << 0 << 80 << QList<int>{50, 30} << false;
    // 15 plus nine tens sums to 105, which is over 100, so the changed index 0 gets 100 − 90 = 10
    // and the cut flag is true.
    QTest::newRow("one over") << QList<int>{15, 10, 10, 10, 10, 10, 10, 10, 10, 10} << 0 << 100 << tens(10) << true;
    // The other weights sum to 10 + 5 + 5 + 0 + 0 + 5 + 5 = 30, so index 7 is held to 80 − 30 =
    // 50.
    QTest::newRow("pasted 999") << QList<int>{10, 5, 5, 0, 0, 5, 5, 999} << 7 << 80
                                << QList<int>{10, 5, 5, 0, 0, 5, 5, 50} << true;
    // Other weights already over the limit (a damaged row): the changed one goes to 0, never below.
    QTest::newRow("never negative") << QList<int>{90, 20, 5} << 2 << 100 << QList<int>{90, 20, 0} << true;
}

void TestComparisonRules::runningSumRule()
{
    QFETCH(QList<int>, weights);
    QFETCH(int, changed);
    QFETCH(int, limit);
    QFETCH(QList<int>, expected);
    QFETCH(bool, cut);
    // The function both returns whether it cut and rewrites weights in place, so the flag and the
    // list are checked separately.
    QCOMPARE(applyRunningSum(weights, changed, limit), cut);
    QCOMPARE(weights, expected);
}

void TestComparisonRules::outcome_data()
{
    QTest::addColumn<int>("posA");
    QTest::addColumn<int>("posB");
    QTest::addColumn<int>("scoreA");
    QTest::addColumn<int>("scoreB");
    QTest::addColumn<QStringList>("expected");
    const QString vs = QStringLiteral("相理ＰＫ — 甲 VS 乙");
    const QString blank = QStringLiteral(" ");
    // The gap is the score difference with a unit: 46 − 45 gives "1 分". The winner and loser
    // fields swap when B scores higher.
    QTest::newRow("A wins") << 0 << 1 << 46 << 45
                            << QStringList{vs, QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("1 分")};
    QTest::newRow("B wins") << 0 << 1 << 63 << 64
                            << QStringList{vs, QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("1 分")};
    // Equal scores put the same tie text in both name fields and a bare "0" as the gap.
    QTest::newRow("tie") << 0 << 1 << 50 << 50
                         << QStringList{vs, QStringLiteral("势均力敌"), QStringLiteral("势均力敌"),
                                        QStringLiteral("0")};
    // An identical position, or a missing side (−1), gives only the plain title with no "VS" part.
    // The other three fields are a single blank.
    QTest::newRow("same position") << 2 << 2 << 70 << 10
                                   << QStringList{QStringLiteral("相理ＰＫ"), blank, blank, blank};
    QTest::newRow("side B missing") << 0 << -1 << 70 << 0
                                    << QStringList{QStringLiteral("相理ＰＫ"), blank, blank, blank};
}

void TestComparisonRules::outcome()
{
    QFETCH(int, posA);
    QFETCH(int, posB);
    QFETCH(int, scoreA);
    QFETCH(int, scoreB);
    QFETCH(QStringList, expected);
    const PkOutcome o =
        comparePk(QStringLiteral("相理ＰＫ"), posA, posB, QStringLiteral("甲"), QStringLiteral("乙"), scoreA, scoreB);
    // The four fields are compared as one list, so a failure prints all of them together.
    QCOMPARE((QStringList{o.title, o.winner, o.loser, o.gap}), expected);
}

void TestComparisonRules::cutToLimit_data()
{
    QTest::addColumn<QList<int>>("weights");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("within") << QList<int>{30, 50} << 80 << QList<int>{30, 50};
    // The running sum goes 30, 60; the third weight would bring it to 90, which is over 80, so it
    // is cut to 20 and every later weight drops to 0.
    QTest::newRow("sum 150") << QList<int>{30, 30, 30, 30, 30, 0, 0, 0} << 80 << QList<int>{30, 30, 20, 0, 0, 0, 0, 0};
    // The first weight alone is cut from 120 to 100, which leaves nothing for the rest, so the 5
    // becomes 0.
    QTest::newRow("first alone over") << QList<int>{120, 5, 0} << 100 << QList<int>{100, 0, 0};
    // A negative weight (damaged) lowers the running sum; the rule itself never makes one.
    QTest::newRow("negative before") << QList<int>{-10, 60, 60} << 100 << QList<int>{-10, 60, 50};
    // After a cut the running sum is the limit itself, not what was stored.
    QTest::newRow("negative after a cut") << QList<int>{120, -30, 20} << 100 << QList<int>{100, -30, 20};
}

void TestComparisonRules::cutToLimit()
{
    QFETCH(QList<int>, weights);
    QFETCH(int, limit);
    QFETCH(QList<int>, expected);
    ::cutToLimit(weights, limit);
    QCOMPARE(weights, expected);
}

QTEST_APPLESS_MAIN(TestComparisonRules)
#include "tst_comparisonrules.moc"
