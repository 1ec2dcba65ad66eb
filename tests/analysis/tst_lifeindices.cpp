/*
 * Checks how life indices are built from face choices and demeanour ticks. Each test fills a
 * FaceSelections and a MannerSelections, either directly or through the compute helper, and passes
 * both to ComputeLifeIndices. That function starts each index at 50, adds the deltas of every
 * chosen or ticked option, and clamps the sum to 0..100 once at the end. Other tests check that
 * each selection entry keeps its deltas in step with its option when a topic is chosen again,
 * cleared, loaded through setStoredSelection and RebuildFaceDeltas, or wiped. The last test checks
 * WeightedComposite, a truncating weighted average.
 */
#include "LifeIndexComputation.h"
#include "Selections.h"

#include <QTest>

namespace {

// A face choice (region, topic, option) or a demeanour tick (0, topic, option).
struct Pick
{
    int region;
    int topic;
    int option;
};

// Builds fresh selections on every call, so data rows never share state. Picks are applied in list
// order. A demeanour pick listed twice toggles its tick off again, while a second face pick for
// the same region and topic replaces the first.
LifeIndices compute(const QList<Pick>& picks)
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

// The result of the single face pick (1, 1, 1): base 50 plus that option's deltas. It is reused
// where only that choice should remain in effect.
const LifeIndices kBigEyes{50, 50, 50, 52, 40, 70, 65, 45, 60, 50};

} // namespace

Q_DECLARE_METATYPE(LifeIndices)
Q_DECLARE_METATYPE(Pick)

class TestLifeIndices : public QObject
{
    Q_OBJECT

private slots:
    void workedExamples_data();
    void workedExamples();
    void clampsOnceAtTheEnd();
    void secondComputationStartsAgainFromTheBase();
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
    // Every expected vector is base 50 plus the chosen options' contributions, added up by hand.
    QTest::addColumn<QList<Pick>>("picks");
    QTest::addColumn<LifeIndices>("expected");
    QTest::newRow("nothing selected") << QList<Pick>{} << LifeIndices{50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    QTest::newRow("big eyes") << QList<Pick>{{1, 1, 1}} << LifeIndices{50, 50, 50, 52, 40, 70, 65, 45, 60, 50};
    QTest::newRow("small eyes") << QList<Pick>{{1, 1, 2}} << LifeIndices{50, 48, 50, 50, 55, 40, 42, 52, 44, 50};
    // Worked: big eyes give 50,50,50,52,40,70,65,45,60,50, and the tick (topic 1, option 1) adds
    // 0,-5,0,-8,2,0,-21,0,0,2, so the sum is 50,45,50,44,42,70,44,45,60,52 and no clamping is
    // needed.
    QTest::newRow("big eyes and high steps")
        << QList<Pick>{{1, 1, 1}, {0, 1, 1}} << LifeIndices{50, 45, 50, 44, 42, 70, 44, 45, 60, 52};
    QTest::newRow("four-white eyes and buck splayed teeth")
        << QList<Pick>{{1, 3, 2}, {7, 2, 4}} << LifeIndices{30, 8, 28, 0, 30, 0, 0, 0, 0, 30};
    // A chosen option can have no effect. This option and the third options of mouth size and
    // teeth size below leave every index at the base of 50.
    QTest::newRow("all-zero option changes nothing")
        << QList<Pick>{{7, 2, 5}} << LifeIndices{50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    QTest::newRow("third option of mouth size")
        << QList<Pick>{{5, 1, 3}} << LifeIndices{50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    QTest::newRow("third option of teeth size")
        << QList<Pick>{{7, 1, 3}} << LifeIndices{50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    // A face topic holds one option, but a demeanour topic can hold several ticks at once, and the
    // deltas of each ticked option are added.
    QTest::newRow("two ticks of one demeanour topic add up")
        << QList<Pick>{{0, 4, 1}, {0, 4, 7}} << LifeIndices{80, 70, 79, 80, 77, 64, 64, 81, 84, 80};

    // One option of every face region; topic 11 is the highest topic number of any region.
    QTest::newRow("eyes, tear troughs sunken")
        << QList<Pick>{{1, 11, 2}} << LifeIndices{38, 37, 42, 44, 50, 32, 40, 50, 39, 32};
    QTest::newRow("eyebrows, reversed eight")
        << QList<Pick>{{2, 3, 3}} << LifeIndices{55, 55, 56, 60, 60, 50, 47, 61, 58, 53};
    QTest::newRow("nose, wide wings") << QList<Pick>{{3, 5, 1}} << LifeIndices{64, 78, 68, 62, 75, 58, 65, 50, 58, 63};
    QTest::newRow("ears, thick lobes") << QList<Pick>{{4, 4, 1}} << LifeIndices{60, 68, 68, 70, 62, 70, 70, 70, 60, 60};
    QTest::newRow("mouth, upturned") << QList<Pick>{{5, 3, 2}} << LifeIndices{60, 65, 60, 70, 58, 70, 80, 50, 80, 68};
    QTest::newRow("philtrum, narrow and long")
        << QList<Pick>{{6, 1, 3}} << LifeIndices{38, 26, 50, 40, 50, 47, 44, 54, 34, 25};
    QTest::newRow("teeth, sharp") << QList<Pick>{{7, 3, 1}} << LifeIndices{75, 50, 45, 5, 50, 50, 25, 35, 40, 70};
    QTest::newRow("chin, square") << QList<Pick>{{8, 1, 1}} << LifeIndices{75, 70, 62, 70, 75, 30, 25, 75, 65, 70};
    QTest::newRow("chin, receding") << QList<Pick>{{8, 2, 2}} << LifeIndices{25, 30, 42, 25, 42, 45, 32, 46, 25, 32};
    QTest::newRow("chin, double") << QList<Pick>{{8, 3, 1}} << LifeIndices{58, 75, 55, 75, 75, 50, 54, 54, 60, 58};
    QTest::newRow("neck, thick with veins")
        << QList<Pick>{{9, 1, 1}, {9, 4, 1}} << LifeIndices{48, 46, 37, 54, 55, 40, 8, 52, 24, 52};

    // Demeanour options past the eighth exist only in the voice topic.
    QTest::newRow("voice, option 9") << QList<Pick>{{0, 4, 9}} << LifeIndices{46, 35, 45, 45, 46, 50, 50, 50, 42, 45};
    QTest::newRow("voice, option 10") << QList<Pick>{{0, 4, 10}} << LifeIndices{50, 60, 55, 55, 62, 55, 60, 58, 52, 53};
    QTest::newRow("speech, last option") << QList<Pick>{{0, 5, 6}}
                                         << LifeIndices{50, 45, 46, 35, 52, 52, 56, 25, 32, 62};
    // Face picks from three regions and ticks from two demeanour topics all add into one vector.
    // Several indices come close to 100 without reaching it.
    QTest::newRow("face and demeanour mixed") << QList<Pick>{{1, 1, 1}, {8, 1, 1}, {9, 1, 1}, {0, 4, 10}, {0, 2, 6}}
                                              << LifeIndices{85, 96, 72, 93, 88, 32, 36, 98, 79, 93};
}

void TestLifeIndices::workedExamples()
{
    QFETCH(QList<Pick>, picks);
    QFETCH(LifeIndices, expected);
    QCOMPARE(compute(picks), expected);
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

// ComputeLifeIndices must carry nothing from one call to the next. Both calls on the same
// selections give the same vector, so the base of 50 is applied again rather than the earlier
// result being added to.
void TestLifeIndices::secondComputationStartsAgainFromTheBase()
{
    FaceSelections face;
    MannerSelections manner;
    face.choose(1, 1, 1);
    manner.toggle(1, 1);
    const LifeIndices expected{50, 45, 50, 44, 42, 70, 44, 45, 60, 52};
    QCOMPARE(ComputeLifeIndices(face, manner), expected);
    QCOMPARE(ComputeLifeIndices(face, manner), expected);
}

void TestLifeIndices::choosingAgainReplacesTheDeltas()
{
    FaceSelections face;
    face.choose(1, 1, 1);
    // The second choice replaces both the stored option number and the entry's deltas. The result
    // is 50 plus the small-eyes deltas 0,-2,0,0,5,-10,-8,2,-6,0, with no trace of big eyes.
    face.choose(1, 1, 2);
    QCOMPARE(face.selection(1, 1), 2);
    QCOMPARE(face.entry(1, 1).deltas, (Deltas{0, -2, 0, 0, 5, -10, -8, 2, -6, 0}));
    QCOMPARE(ComputeLifeIndices(face, MannerSelections()), (LifeIndices{50, 48, 50, 50, 55, 40, 42, 52, 44, 50}));
}

void TestLifeIndices::clearingATopicRemovesItsContribution()
{
    FaceSelections face;
    face.choose(3, 1, 1);
    face.choose(1, 1, 1);
    // Clearing sets the selection to 0 and empties the deltas, so only the big-eyes choice still
    // contributes.
    face.clearTopic(3, 1);
    QCOMPARE(face.selection(3, 1), 0);
    QCOMPARE(face.entry(3, 1).deltas, Deltas{});
    QCOMPARE(ComputeLifeIndices(face, MannerSelections()), kBigEyes);
    // Choosing a number that is not an option of the topic clears it instead of breaking the invariant.
    face.choose(1, 1, 4);
    QCOMPARE(face.selection(1, 1), 0);
    QCOMPARE(face.entry(1, 1).deltas, Deltas{});
}

void TestLifeIndices::demeanourToggleAndClear()
{
    MannerSelections manner;
    manner.toggle(1, 1);
    // Toggling option 3 twice leaves it unticked, while option 1 of topics 1 and 2 stays ticked.
    // clearTopic(1) then unticks only topic 1.
    manner.toggle(1, 3);
    manner.toggle(2, 1);
    manner.toggle(1, 3);
    QVERIFY(manner.isTicked(1, 1));
    QVERIFY(!manner.isTicked(1, 3));
    QCOMPARE(manner.entry(1, 3).deltas, (Deltas{0, -3, 0, 4, 9, 0, -8, 0, 0, 0}));
    manner.clearTopic(1);
    QVERIFY(!manner.isTicked(1, 1));
    QVERIFY(manner.isTicked(2, 1));
    // Deltas are set up whether ticked or not, and never change with the ticks.
    QCOMPARE(manner.entry(1, 1).deltas, (Deltas{0, -5, 0, -8, 2, 0, -21, 0, 0, 2}));
    QCOMPARE(manner.entry(4, 11).deltas, Deltas{});
}

void TestLifeIndices::storedSelectionsAreSanitised()
{
    FaceSelections face;
    // Option 3 is an option of region 1, topic 1, since it survives the rebuild, while choose(1,
    // 1, 4) clears that topic.
    face.setStoredSelection(1, 1, 3);
    face.setStoredSelection(1, 2, 3);      // topic has two options
    face.setStoredSelection(6, 4, 1);      // region 6 has three topics
    face.setStoredSelection(2, 1, -32768); // damaged value
    face.setStoredSelection(15, 1, 1);     // outside the table: ignored
    // The rebuild turns each stored value that is not an option of its topic into 0 and recomputes
    // the deltas. Only the first selection therefore reaches the indices.
    RebuildFaceDeltas(face);
    QCOMPARE(face.selection(1, 1), 3);
    QCOMPARE(face.selection(1, 2), 0);
    QCOMPARE(face.selection(6, 4), 0);
    QCOMPARE(face.selection(2, 1), 0);
    QCOMPARE(face.selection(15, 1), 0);
    QCOMPARE(ComputeLifeIndices(face, MannerSelections()), (LifeIndices{50, 50, 50, 56, 56, 30, 45, 60, 40, 50}));

    MannerSelections manner;
    // Demeanour values are checked as they are stored, with no rebuild call. A value other than 1,
    // or an option past a topic's last, reads back as unticked.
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
    // Option 5 is kept and given its deltas although the entry's optionCount is 0. The rebuild
    // judges validity by the topic's own options, not by that count.
    loaded.setStoredSelection(5, 4, 5);
    loaded.setStoredSelection(9, 1, 1);
    RebuildFaceDeltas(loaded);
    QCOMPARE(loaded.entry(5, 4).optionCount, 0);
    QCOMPARE(loaded.entry(5, 4).deltas, (Deltas{-3, -6, 0, -15, 0, 0, -6, 0, 0, -2}));
    QCOMPARE(ComputeLifeIndices(loaded, MannerSelections()), (LifeIndices{55, 48, 45, 39, 53, 35, 10, 50, 32, 56}));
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
    // Clearing unticks everything but leaves the demeanour deltas in place, because they belong to
    // the option and not to the tick.
    QCOMPARE(manner.entry(3, 2).deltas, (Deltas{-8, 2, 0, 2, 0, 8, 8, 0, 4, -5}));
}

void TestLifeIndices::weightedComposite_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("weights");
    QTest::addColumn<int>("expected");
    // Worked: (56 x 10 + 70 x 20) / 30 = 1960 / 30 = 65.33, truncated to 65. With even weights the
    // values add to 460, and 460 x 10 / 100 = 46.
    QTest::newRow("truncates 65.33") << QList<int>{56, 70, 50, 50, 50, 50, 50, 50, 50, 50}
                                     << QList<int>{10, 20, 0, 0, 0, 0, 0, 0, 0, 0} << 65;
    QTest::newRow("even weights") << QList<int>{80, 70, 60, 50, 40, 30, 20, 10, 0, 100}
                                  << QList<int>{10, 10, 10, 10, 10, 10, 10, 10, 10, 10} << 46;
    QTest::newRow("overall 63.875") << QList<int>{46, 80, 70, 60, 90, 50, 40, 75}
                                    << QList<int>{10, 10, 10, 10, 10, 10, 10, 10} << 63;
    QTest::newRow("equal values") << QList<int>{37, 37, 37} << QList<int>{1, 7, 3} << 37;
    QTest::newRow("zero weight sum") << QList<int>{90, 90} << QList<int>{0, 0} << 0;
    // (-7 x 1 + 0 x 1) / 2 = -3.5 comes out as -3, the same truncation toward zero as C++ integer
    // division.
    QTest::newRow("negative truncates toward zero") << QList<int>{-7, 0} << QList<int>{1, 1} << -3;
    // The weighted sum is 2 x 32767 x 32767 = 2,147,352,578, just below the largest 32-bit int.
    // Dividing it by the weight sum 65534 gives 32767.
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
