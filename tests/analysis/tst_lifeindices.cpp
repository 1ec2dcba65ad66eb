#include "DeltaTable.h"
#include "FeatureCatalog.h"
#include "LifeIndexComputation.h"
#include "Selections.h"

#include <QTest>

Q_DECLARE_METATYPE(LifeIndices)

namespace {

// A face choice (region, topic, option) or a demeanour tick (0, topic, option).
struct Pick
{
    int region;
    int topic;
    int option;
};

LifeIndices compute(std::initializer_list<Pick> picks)
{
    FaceSelections face;
    MannerSelections manner;
    for (const Pick& p : picks) {
        if (p.region == 0)
            manner.toggle(p.topic, p.option);
        else
            face.choose(p.region, p.topic, p.option);
    }
    return ComputeLifeIndices(face, manner);
}

} // namespace

class TestLifeIndices : public QObject
{
    Q_OBJECT

private slots:
    void workedExamples_data();
    void workedExamples();
    void clampsOnceAtTheEnd();
    void secondComputationGivesTheSameResult();
    void choosingAgainReplacesTheDeltas();
    void clearingATopicRemovesItsContribution();
    void demeanourToggleAndClear();
    void storedSelectionsAreSanitised();
    void rebuildDependsOnlyOnSelections();
    void clearFaceAndMannerSelections();
    void weightedComposite_data();
    void weightedComposite();
};

void TestLifeIndices::workedExamples_data()
{
    QTest::addColumn<LifeIndices>("actual");
    QTest::addColumn<LifeIndices>("expected");
    QTest::newRow("nothing selected") << compute({}) << LifeIndices{50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    QTest::newRow("big eyes") << compute({{1, 1, 1}}) << LifeIndices{50, 50, 50, 52, 40, 70, 65, 45, 60, 50};
    QTest::newRow("big eyes and high steps")
        << compute({{1, 1, 1}, {0, 1, 1}}) << LifeIndices{50, 45, 50, 44, 42, 70, 44, 45, 60, 52};
    QTest::newRow("four-white eyes and buck splayed teeth")
        << compute({{1, 3, 2}, {7, 2, 4}}) << LifeIndices{30, 8, 28, 0, 30, 0, 0, 0, 0, 30};
    QTest::newRow("all-zero option changes nothing") << compute({{7, 2, 5}}) << compute({});
    QTest::newRow("third option of mouth size") << compute({{5, 1, 3}}) << compute({});
    QTest::newRow("third option of teeth size") << compute({{7, 1, 3}}) << compute({});
    QTest::newRow("two ticks of one demeanour topic add up")
        << compute({{0, 4, 1}, {0, 4, 7}}) << LifeIndices{80, 70, 79, 80, 77, 64, 64, 81, 84, 80};
}

void TestLifeIndices::workedExamples()
{
    QFETCH(LifeIndices, actual);
    QFETCH(LifeIndices, expected);
    QCOMPARE(actual, expected);
}

void TestLifeIndices::clampsOnceAtTheEnd()
{
    // Many strongly negative picks drive honesty far below 0: it ends at exactly 0.
    const LifeIndices low = compute({{1, 3, 2}, {7, 2, 4}, {3, 8, 3}, {4, 3, 2}, {7, 3, 1}, {0, 1, 4}});
    QCOMPARE(low[3], 0);
    // Health sums past 100 and ends at exactly 100.
    const LifeIndices high = compute({{5, 1, 1}, {8, 1, 1}, {7, 3, 1}, {6, 1, 1}, {4, 2, 2}, {1, 9, 1}});
    QCOMPARE(high[0], 100);
    // Clamping happens after all additions: +25 +25 then -25 from 50 is 75, not 100 - 25.
    const LifeIndices mixed = compute({{5, 1, 1}, {8, 1, 1}, {4, 3, 1}});
    QCOMPARE(mixed[0], 75);
}

void TestLifeIndices::secondComputationGivesTheSameResult()
{
    FaceSelections face;
    MannerSelections manner;
    face.choose(1, 1, 1);
    manner.toggle(1, 1);
    const LifeIndices first = ComputeLifeIndices(face, manner);
    QCOMPARE(ComputeLifeIndices(face, manner), first);
}

void TestLifeIndices::choosingAgainReplacesTheDeltas()
{
    FaceSelections face;
    face.choose(1, 1, 1);
    face.choose(1, 1, 2);
    QCOMPARE(face.selection(1, 1), 2);
    QCOMPARE(face.entry(1, 1).deltas, DeltaTable::face(1, 1, 2));
    QCOMPARE(ComputeLifeIndices(face, MannerSelections()), compute({{1, 1, 2}}));
}

void TestLifeIndices::clearingATopicRemovesItsContribution()
{
    FaceSelections face;
    face.choose(3, 1, 1);
    face.choose(1, 1, 1);
    face.clearTopic(3, 1);
    QCOMPARE(face.selection(3, 1), 0);
    QCOMPARE(face.entry(3, 1).deltas, Deltas{});
    QCOMPARE(ComputeLifeIndices(face, MannerSelections()), compute({{1, 1, 1}}));
    // Choosing a number that is not an option of the topic clears it instead of breaking the invariant.
    face.choose(1, 1, 4);
    QCOMPARE(face.selection(1, 1), 0);
    QCOMPARE(face.entry(1, 1).deltas, Deltas{});
}

void TestLifeIndices::demeanourToggleAndClear()
{
    MannerSelections manner;
    manner.toggle(1, 1);
    manner.toggle(1, 3);
    manner.toggle(2, 1);
    manner.toggle(1, 3);
    QVERIFY(manner.isTicked(1, 1));
    QVERIFY(!manner.isTicked(1, 3));
    QCOMPARE(manner.entry(1, 3).deltas, DeltaTable::manner(1, 3));
    manner.clearTopic(1);
    QVERIFY(!manner.isTicked(1, 1));
    QVERIFY(manner.isTicked(2, 1));
    // Deltas are set up whether ticked or not, and never change with the ticks.
    QCOMPARE(manner.entry(1, 1).deltas, DeltaTable::manner(1, 1));
    QCOMPARE(manner.entry(4, 11).deltas, Deltas{});
}

void TestLifeIndices::storedSelectionsAreSanitised()
{
    FaceSelections face;
    face.setStoredSelection(1, 1, 3);
    face.setStoredSelection(1, 2, 3);      // topic has two options
    face.setStoredSelection(6, 4, 1);      // region 6 has three topics
    face.setStoredSelection(2, 1, -32768); // damaged value
    face.setStoredSelection(15, 1, 1);     // outside the table: ignored
    RebuildFaceDeltas(face);
    QCOMPARE(face.selection(1, 1), 3);
    QCOMPARE(face.selection(1, 2), 0);
    QCOMPARE(face.selection(6, 4), 0);
    QCOMPARE(face.selection(2, 1), 0);
    QCOMPARE(face.selection(15, 1), 0);
    QCOMPARE(ComputeLifeIndices(face, MannerSelections()), compute({{1, 1, 3}}));

    MannerSelections manner;
    manner.setStoredSelection(4, 10, 1);
    manner.setStoredSelection(2, 7, 1); // topic 2 has six options
    manner.setStoredSelection(1, 1, 2); // only 1 means ticked
    QVERIFY(manner.isTicked(4, 10));
    QVERIFY(!manner.isTicked(2, 7));
    QCOMPARE(manner.selection(1, 1), 0);
}

void TestLifeIndices::rebuildDependsOnlyOnSelections()
{
    // A loaded subject names options of topics never shown (option count 0): deltas still come out right.
    FaceSelections loaded;
    loaded.setStoredSelection(5, 4, 5);
    loaded.setStoredSelection(9, 1, 1);
    RebuildFaceDeltas(loaded);
    QCOMPARE(loaded.entry(5, 4).optionCount, 0);
    QCOMPARE(loaded.entry(5, 4).deltas, DeltaTable::face(5, 4, 5));
    QCOMPARE(ComputeLifeIndices(loaded, MannerSelections()), compute({{5, 4, 5}, {9, 1, 1}}));
    // The option count is kept across a rebuild.
    loaded.setOptionCount(5, 4, 5);
    RebuildFaceDeltas(loaded);
    QCOMPARE(loaded.entry(5, 4).optionCount, 5);
}

void TestLifeIndices::clearFaceAndMannerSelections()
{
    FaceSelections face;
    face.setOptionCount(1, 1, 3);
    face.choose(1, 1, 1);
    ClearFaceSelections(face);
    QVERIFY(face == FaceSelections());

    MannerSelections manner;
    manner.toggle(3, 2);
    ClearMannerSelections(manner);
    QVERIFY(manner == MannerSelections());
    QCOMPARE(manner.entry(3, 2).deltas, DeltaTable::manner(3, 2));
}

void TestLifeIndices::weightedComposite_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("weights");
    QTest::addColumn<int>("expected");
    QTest::newRow("truncates 65.33") << QList<int>{56, 70, 50, 50, 50, 50, 50, 50, 50, 50}
                                     << QList<int>{10, 20, 0, 0, 0, 0, 0, 0, 0, 0} << 65;
    QTest::newRow("even weights") << QList<int>{80, 70, 60, 50, 40, 30, 20, 10, 0, 100}
                                  << QList<int>{10, 10, 10, 10, 10, 10, 10, 10, 10, 10} << 46;
    QTest::newRow("overall 63.875") << QList<int>{46, 80, 70, 60, 90, 50, 40, 75}
                                    << QList<int>{10, 10, 10, 10, 10, 10, 10, 10} << 63;
    QTest::newRow("equal values") << QList<int>{37, 37, 37} << QList<int>{1, 7, 3} << 37;
    QTest::newRow("zero weight sum") << QList<int>{90, 90} << QList<int>{0, 0} << 0;
    QTest::newRow("negative truncates toward zero") << QList<int>{-7, 0} << QList<int>{1, 1} << -3;
    QTest::newRow("16-bit extremes") << QList<int>{32767, 32767} << QList<int>{32767, 32767} << 32767;
}

void TestLifeIndices::weightedComposite()
{
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, weights);
    QFETCH(int, expected);
    int sum = 0;
    for (int w : weights)
        sum += w;
    QCOMPARE(WeightedComposite(values, weights, sum), expected);
}

QTEST_APPLESS_MAIN(TestLifeIndices)
#include "tst_lifeindices.moc"
