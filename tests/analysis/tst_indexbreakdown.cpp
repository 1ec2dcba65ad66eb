#include "FeatureCatalog.h"
#include "IndexBreakdown.h"
#include "LifeIndexComputation.h"
#include "Selections.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTranslator>

using IndexBreakdown::Contribution;

Q_DECLARE_METATYPE(LifeIndices)

namespace {

// Fills both selection states at random: each face topic gets one of its options or none, some through
// the trait page's choice and some as read from storage; demeanour options are ticked one by one, a few
// of them ticked twice (untick) and a few past their topic's count, as a check box grid allows.
void randomSelections(QRandomGenerator& rng, FaceSelections& face, MannerSelections& manner)
{
    // Percent of topics answered, weighted towards few so that sets within 0..100 occur as well as full ones.
    const int spread = rng.bounded(1, 101);
    const int density = spread * spread / 100 + 1;
    bool stored = false;
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        for (int t = 1; t <= FeatureCatalog::topicCount(r); ++t) {
            if (int(rng.bounded(100)) >= density)
                continue;
            const int option = rng.bounded(1, FeatureCatalog::optionCount(r, t) + 1);
            if (rng.bounded(4) == 0) {
                face.setStoredSelection(r, t, option);
                stored = true;
            } else {
                face.choose(r, t, option);
                // Choosing again, elsewhere in the topic, replaces the first choice.
                if (rng.bounded(5) == 0)
                    face.choose(r, t, rng.bounded(1, FeatureCatalog::optionCount(r, t) + 1));
            }
        }
    if (stored)
        RebuildFaceDeltas(face);
    for (int t = 1; t <= FeatureCatalog::mannerTopicCount(); ++t)
        for (int k = 1; k <= MannerSelections::kOptionSlots; ++k) {
            if (int(rng.bounded(100)) < density)
                manner.toggle(t, k);
            if (rng.bounded(10) == 0)
                manner.toggle(t, k);
        }
}

// Stands in for a translation file: the catalog names it knows, in other words.
class StandInTranslator : public QTranslator
{
public:
    explicit StandInTranslator(QHash<QString, QString> words) : m_words(std::move(words)) {}
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return m_words.value(QString::fromUtf8(source));
    }

private:
    QHash<QString, QString> m_words;
};

} // namespace

class TestIndexBreakdown : public QObject
{
    Q_OBJECT

private slots:
    void sumsMatchTheComputationForRandomSelections();
    void workedExample();
    void nothingSelectedIsTheBase();
    void rowsFollowCatalogOrderAndCarryTheirTexts();
    void groupNamesInTheCurrentLanguage_data();
    void groupNamesInTheCurrentLanguage();
    void totalsStayUncutWhileTheResultIsCut();
};

void TestIndexBreakdown::sumsMatchTheComputationForRandomSelections()
{
    QRandomGenerator rng(20261214);
    int cutSomewhere = 0;
    int rowsSeen = 0;
    for (int round = 0; round < 600; ++round) {
        FaceSelections face;
        MannerSelections manner;
        randomSelections(rng, face, manner);

        const QList<Contribution> rows = IndexBreakdown::contributions(face, manner);
        const LifeIndices totals = IndexBreakdown::totals(rows);
        const LifeIndices shown = IndexBreakdown::cut(totals);
        QCOMPARE(shown, ComputeLifeIndices(face, manner));

        // One row per chosen face topic and per ticked demeanour option of the catalog, no more.
        int expectedRows = 0;
        for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
            for (int t = 1; t <= FeatureCatalog::topicCount(r); ++t)
                expectedRows += face.selection(r, t) != 0;
        for (int t = 1; t <= FeatureCatalog::mannerTopicCount(); ++t)
            for (int k = 1; k <= FeatureCatalog::mannerOptionCount(t); ++k)
                expectedRows += manner.isTicked(t, k);
        QCOMPARE(rows.size(), expectedRows);
        rowsSeen += rows.size();
        cutSomewhere += totals != shown;
    }
    // The generator reaches both kinds of set: many with a total outside 0..100 and many without.
    QVERIFY2(cutSomewhere > 50 && cutSomewhere < 550, qPrintable(QString::number(cutSomewhere)));
    QVERIFY(rowsSeen > 600 * 10);
}

void TestIndexBreakdown::workedExample()
{
    FaceSelections face;
    MannerSelections manner;
    face.choose(1, 1, 1); // 大眼睛
    manner.toggle(1, 1);  // 走路抬腿高
    const QList<Contribution> rows = IndexBreakdown::contributions(face, manner);
    QCOMPARE(rows.size(), 2);

    QCOMPARE(rows[0].side, Contribution::Side::Face);
    QCOMPARE(rows[0].label, QStringLiteral("大眼睛"));
    QCOMPARE(rows[0].group, QStringLiteral("眼睛 · 眼睛的大小"));
    QCOMPARE(rows[0].deltas, (Deltas{0, 0, 0, 2, -10, 20, 15, -5, 10, 0}));
    QCOMPARE(rows[0].textId, 103);

    QCOMPARE(rows[1].side, Contribution::Side::Manner);
    QCOMPARE(rows[1].label, QStringLiteral("走路抬腿高"));
    QCOMPARE(rows[1].group, QStringLiteral("言谈举止 · 走相"));
    QCOMPARE(rows[1].deltas, (Deltas{0, -5, 0, -8, 2, 0, -21, 0, 0, 2}));
    QCOMPARE(rows[1].textId, 700);

    QCOMPARE(IndexBreakdown::totals(rows), (LifeIndices{50, 45, 50, 44, 42, 70, 44, 45, 60, 52}));
}

void TestIndexBreakdown::nothingSelectedIsTheBase()
{
    const QList<Contribution> rows = IndexBreakdown::contributions(FaceSelections(), MannerSelections());
    QVERIFY(rows.isEmpty());
    QCOMPARE(IndexBreakdown::totals(rows), (LifeIndices{50, 50, 50, 50, 50, 50, 50, 50, 50, 50}));
}

void TestIndexBreakdown::rowsFollowCatalogOrderAndCarryTheirTexts()
{
    FaceSelections face;
    MannerSelections manner;
    // Given out of order on purpose; a tick past the eight options of 走相 is no option at all.
    manner.toggle(4, 2);
    face.choose(3, 1, 2);
    face.choose(1, 3, 2);
    manner.toggle(1, 9);
    const QList<Contribution> rows = IndexBreakdown::contributions(face, manner);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].region, 1);
    QCOMPARE(rows[0].topic, 3);
    // "眼  白" is spread for the page's column; the breakdown shows it closed up.
    QCOMPARE(rows[0].group, QStringLiteral("眼睛 · 眼白"));
    QCOMPARE(rows[0].textId, FeatureCatalog::meaningId(1, 3, 2));
    QCOMPARE(rows[1].region, 3);
    QCOMPARE(rows[1].option, 2);
    QCOMPARE(rows[2].side, Contribution::Side::Manner);
    QCOMPARE(rows[2].topic, 4);
    QCOMPARE(rows[2].option, 2);
    QCOMPARE(rows[2].region, 0);
    QCOMPARE(rows[2].textId, 792);
}

void TestIndexBreakdown::groupNamesInTheCurrentLanguage_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("group");
    QTest::addRow("words keep their blanks") << 1 << QStringLiteral("Eyes · Eye size");
    QTest::addRow("spread source, one word") << 3 << QStringLiteral("Eyes · Whites");
    QTest::addRow("Chinese term in brackets") << 10 << QStringLiteral("Eyes · Palace of Property (田宅宫)");
    QTest::addRow("translation spread like its source") << 11 << QStringLiteral("Eyes · 泪堂");
}

void TestIndexBreakdown::groupNamesInTheCurrentLanguage()
{
    QFETCH(int, topic);
    QFETCH(QString, group);
    StandInTranslator translator({{QStringLiteral("眼睛"), QStringLiteral("Eyes")},
                                  {QStringLiteral("眼睛的大小"), QStringLiteral("Eye size")},
                                  {QStringLiteral("眼  白"), QStringLiteral("Whites")},
                                  {QStringLiteral("田 宅 宫"), QStringLiteral("Palace of Property (田宅宫)")},
                                  {QStringLiteral("眼下泪堂"), QStringLiteral("泪  堂")}});
    QVERIFY(QCoreApplication::installTranslator(&translator));
    FaceSelections face;
    MannerSelections manner;
    face.choose(1, topic, 1);
    const QList<Contribution> rows = IndexBreakdown::contributions(face, manner);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].group, group);
}

void TestIndexBreakdown::totalsStayUncutWhileTheResultIsCut()
{
    Contribution low;
    low.deltas = Deltas{-45, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Contribution high;
    high.deltas = Deltas{-20, 35, 0, 0, 0, 0, 0, 0, 0, 30};
    Contribution more;
    more.deltas = Deltas{0, 20, 0, 0, 0, 0, 0, 0, 0, 20};
    const LifeIndices totals = IndexBreakdown::totals({low, high, more});
    QCOMPARE(totals, (LifeIndices{-15, 105, 50, 50, 50, 50, 50, 50, 50, 100}));
    QCOMPARE(IndexBreakdown::cut(totals), (LifeIndices{0, 100, 50, 50, 50, 50, 50, 50, 50, 100}));
}

QTEST_GUILESS_MAIN(TestIndexBreakdown)
#include "tst_indexbreakdown.moc"
