/*
 * Checks the counts and marks that AnsweredTopics derives from face and demeanour selections: how
 * many topics of a region hold a choice, whether a single topic does, and how many options of a
 * demeanour topic are ticked, each with the text shown beside it. Every test builds a fresh
 * selection from its data row, queries AnsweredTopics and compares both the numbers and the mark
 * string. Totals come from the catalog, for example 11 topics in region 1, 4 in region 9, and 8
 * and 10 options in demeanour topics 1 and 4. Anything outside the catalog counts 0 of 0.
 */
#include "AnsweredTopics.h"

#include <QTest>

// Choices are given as flat triples (region, topic, option) for the face and pairs (topic, option) of ticks
// for the demeanour; a triple with option 0 clears that topic.
class TestAnsweredTopics : public QObject
{
    Q_OBJECT

private slots:
    void regionCounts_data();
    void regionCounts();
    void topicMarks_data();
    void topicMarks();
    void tickCounts_data();
    void tickCounts();
};

namespace {

// Triples are applied in order, so a later triple for the same topic replaces or clears an earlier
// one. A trailing pair or single value that does not make a full triple is skipped by the i + 2
// bound.
FaceSelections faceWith(const QList<int>& triples)
{
    FaceSelections selections;
    for (qsizetype i = 0; i + 2 < triples.size(); i += 3) {
        if (triples[i + 2] == 0)
            selections.clearTopic(triples[i], triples[i + 1]);
        else
            selections.choose(triples[i], triples[i + 1], triples[i + 2]);
    }
    return selections;
}

} // namespace

void TestAnsweredTopics::regionCounts_data()
{
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("mark");

    // The mark reads answered/total. Outside the catalog both counts are 0 and the mark is empty,
    // as the last two rows show.
    QTest::addRow("nothing chosen, eyes") << QList<int>{} << 1 << 0 << 11 << "0/11";
    QTest::addRow("nothing chosen, neck") << QList<int>{} << 9 << 0 << 4 << "0/4";
    QTest::addRow("three eye topics") << QList<int>{1, 1, 2, 1, 5, 3, 1, 11, 1} << 1 << 3 << 11 << "3/11";
    QTest::addRow("eye choices do not count for the brows") << QList<int>{1, 1, 2, 1, 5, 3} << 2 << 0 << 5 << "0/5";
    // Region 3, topic 2 gets option 1 and then option 2; the second choice replaces the first, so
    // the region shows 1/8.
    QTest::addRow("one topic chosen twice counts once") << QList<int>{3, 2, 1, 3, 2, 2} << 3 << 1 << 8 << "1/8";
    // Topics 1 and 4 are chosen, then topic 1 is cleared, which leaves 1 of 11.
    QTest::addRow("a cleared topic no longer counts")
        << QList<int>{1, 1, 2, 1, 4, 1, 1, 1, 0} << 1 << 1 << 11 << "1/11";
    QTest::addRow("every topic of the philtrum") << QList<int>{6, 1, 1, 6, 2, 1, 6, 3, 1} << 6 << 3 << 3 << "3/3";
    // Topic 1.1 has no option 9, so choosing it must leave the topic unanswered.
    QTest::addRow("an option the topic lacks is no choice") << QList<int>{1, 1, 9} << 1 << 0 << 11 << "0/11";
    QTest::addRow("topic past the region's last") << QList<int>{2, 6, 1} << 2 << 0 << 5 << "0/5";
    QTest::addRow("region 0") << QList<int>{1, 1, 1} << 0 << 0 << 0 << "";
    QTest::addRow("region past the catalog") << QList<int>{10, 1, 1} << 10 << 0 << 0 << "";
}

void TestAnsweredTopics::regionCounts()
{
    QFETCH(QList<int>, choices);
    QFETCH(int, region);
    QFETCH(int, answered);
    QFETCH(int, total);
    QFETCH(QString, mark);

    const FaceSelections selections = faceWith(choices);
    const AnsweredTopics::Count count = AnsweredTopics::regionCount(selections, region);
    QCOMPARE(count.answered, answered);
    QCOMPARE(count.total, total);
    QCOMPARE(AnsweredTopics::regionMark(selections, region), mark);
}

void TestAnsweredTopics::topicMarks_data()
{
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("topic");
    QTest::addColumn<bool>("answered");

    // A topic with a choice gets a tick as its mark and one without gets an empty string, as
    // topicMarks checks alongside isAnswered.
    QTest::addRow("chosen") << QList<int>{2, 3, 1} << 2 << 3 << true;
    QTest::addRow("its neighbour not chosen") << QList<int>{2, 3, 1} << 2 << 4 << false;
    QTest::addRow("same topic number, other region") << QList<int>{2, 3, 1} << 3 << 3 << false;
    QTest::addRow("chosen, then cleared") << QList<int>{2, 3, 1, 2, 3, 0} << 2 << 3 << false;
    QTest::addRow("last option of the last topic") << QList<int>{9, 4, 2} << 9 << 4 << true;
    QTest::addRow("outside the catalog") << QList<int>{} << 14 << 14 << false;
}

void TestAnsweredTopics::topicMarks()
{
    QFETCH(QList<int>, choices);
    QFETCH(int, region);
    QFETCH(int, topic);
    QFETCH(bool, answered);

    const FaceSelections selections = faceWith(choices);
    QCOMPARE(AnsweredTopics::isAnswered(selections, region, topic), answered);
    QCOMPARE(AnsweredTopics::topicMark(selections, region, topic), answered ? QStringLiteral("✓") : QString());
}

void TestAnsweredTopics::tickCounts_data()
{
    QTest::addColumn<QList<int>>("toggles");
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("ticked");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("mark");

    // Unlike regionMark, a demeanour topic with nothing ticked shows an empty mark rather than
    // "0/8", while its total still comes from the catalog.
    QTest::addRow("nothing ticked, walking") << QList<int>{} << 1 << 0 << 8 << "";
    QTest::addRow("nothing ticked, voice") << QList<int>{} << 4 << 0 << 10 << "";
    QTest::addRow("one tick") << QList<int>{2, 6} << 2 << 1 << 6 << "✓ 1";
    QTest::addRow("three ticks, first and last option among them")
        << QList<int>{4, 1, 4, 10, 4, 3} << 4 << 3 << 10 << "✓ 3";
    // Toggling 5.2 twice returns it to unticked, so only 5.4 remains and the mark is "✓ 1".
    QTest::addRow("ticked twice is unticked") << QList<int>{5, 2, 5, 2, 5, 4} << 5 << 1 << 6 << "✓ 1";
    QTest::addRow("ticks of another topic") << QList<int>{1, 1, 1, 2} << 3 << 0 << 8 << "";
    QTest::addRow("option past the topic's last") << QList<int>{2, 7} << 2 << 0 << 6 << "";
    QTest::addRow("topic past the catalog") << QList<int>{1, 1} << 6 << 0 << 0 << "";
}

void TestAnsweredTopics::tickCounts()
{
    QFETCH(QList<int>, toggles);
    QFETCH(int, topic);
    QFETCH(int, ticked);
    QFETCH(int, total);
    QFETCH(QString, mark);

    MannerSelections selections;
    // Toggles are (topic, option) pairs applied in order; an odd trailing value is ignored by the
    // i + 1 bound.
    for (qsizetype i = 0; i + 1 < toggles.size(); i += 2)
        selections.toggle(toggles[i], toggles[i + 1]);
    const AnsweredTopics::Count count = AnsweredTopics::tickCount(selections, topic);
    QCOMPARE(count.answered, ticked);
    QCOMPARE(count.total, total);
    QCOMPARE(AnsweredTopics::mannerTopicMark(selections, topic), mark);
}

QTEST_GUILESS_MAIN(TestAnsweredTopics)
#include "tst_answeredtopics.moc"
