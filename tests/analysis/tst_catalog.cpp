#include "DeltaTable.h"
#include "FeatureCatalog.h"
#include "InterpretationTexts.h"

#include <QSet>
#include <QTest>

#include <numeric>

using namespace FeatureCatalog;

class TestCatalog : public QObject
{
    Q_OBJECT

private slots:
    void faceCounts();
    void mannerCounts();
    void labelsKeepTheirBlanks_data();
    void labelsKeepTheirBlanks();
    void faceTextIdentifiers();
    void mannerTextIdentifiers();
    void textIdentifiersNeverCollide();
    void outOfCatalogLookups_data();
    void outOfCatalogLookups();
    void outOfCatalogMannerLookups();
    void deltasStayWithinBounds();
    void allZeroOptionsAreExactlyTheNamedTen();
    void identicalRowsAreExactlyTheNamedPairs();
    void blankTextsAreSingleBlanks();
    void unknownTextIsEmpty();
};

void TestCatalog::faceCounts()
{
    QCOMPARE(regionCount(), 9);
    const int expectedTopics[] = {11, 5, 8, 4, 6, 3, 4, 3, 4};
    int topics = 0;
    int options = 0;
    int maxOptions = 0;
    for (int r = 1; r <= regionCount(); ++r) {
        QCOMPARE(topicCount(r), expectedTopics[r - 1]);
        for (int t = 1; t <= topicCount(r); ++t) {
            ++topics;
            const int n = optionCount(r, t);
            QVERIFY2(n >= 2 && n <= 5, qPrintable(QStringLiteral("topic %1.%2").arg(r).arg(t)));
            QVERIFY(!topicName(r, t).isEmpty());
            for (int k = 1; k <= n; ++k)
                QVERIFY(!optionLabel(r, t, k).isEmpty());
            QVERIFY(optionLabel(r, t, n + 1).isEmpty());
            options += n;
            maxOptions = std::max(maxOptions, n);
        }
        QVERIFY(topicName(r, topicCount(r) + 1).isEmpty());
    }
    QCOMPARE(topics, 48);
    QCOMPARE(options, 118);
    QCOMPARE(maxOptions, 5);
    QCOMPARE(optionCount(5, 4), 5);
    QCOMPARE(optionCount(7, 2), 5);
}

void TestCatalog::mannerCounts()
{
    QCOMPARE(mannerTopicCount(), 5);
    const int expected[] = {8, 6, 8, 10, 6};
    int options = 0;
    for (int t = 1; t <= 5; ++t) {
        QCOMPARE(mannerOptionCount(t), expected[t - 1]);
        for (int k = 1; k <= mannerOptionCount(t); ++k) {
            const QString label = mannerOptionLabel(t, k);
            QVERIFY(!label.isEmpty());
            QCOMPARE(label, label.trimmed());
        }
        QVERIFY(mannerOptionLabel(t, mannerOptionCount(t) + 1).isEmpty());
        options += mannerOptionCount(t);
    }
    QCOMPARE(options, 38);
}

void TestCatalog::labelsKeepTheirBlanks_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::newRow("region 1") << regionName(1) << QStringLiteral("眼睛");
    QTest::newRow("region 9") << regionName(9) << QStringLiteral("脖子");
    QTest::newRow("eye whites") << topicName(1, 3) << QStringLiteral("眼  白");
    QTest::newRow("nostrils") << topicName(3, 4) << QStringLiteral("鼻  孔");
    QTest::newRow("palace") << topicName(1, 10) << QStringLiteral("田 宅 宫");
    QTest::newRow("first option") << optionLabel(1, 1, 1) << QStringLiteral("大眼睛");
    QTest::newRow("last option") << optionLabel(9, 4, 2) << QStringLiteral("脖子无青筋或不明显");
    QTest::newRow("comma label") << optionLabel(5, 1, 3) << QStringLiteral("嘴巴又尖又小，紧缩无力");
    QTest::newRow("gait") << mannerTopicName(1) << QStringLiteral("走相");
    QTest::newRow("speech") << mannerTopicName(5) << QStringLiteral("言谈");
    QTest::newRow("voice 10") << mannerOptionLabel(4, 10) << QStringLiteral("话音先弱后强，先轻后重");
    QTest::newRow("sitting 5") << mannerOptionLabel(2, 5) << QStringLiteral("坐时喜欢架着二朗腿");
}

void TestCatalog::labelsKeepTheirBlanks()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestCatalog::faceTextIdentifiers()
{
    QCOMPARE(descriptionId(1, 1), 102);
    QCOMPARE(meaningId(1, 1, 1), 103);
    QCOMPARE(strategyId(1, 1, 1), 104);
    QCOMPARE(meaningId(1, 1, 2), 105);
    QCOMPARE(strategyId(1, 1, 2), 106);
    QCOMPARE(meaningId(1, 1, 3), 107);
    QCOMPARE(strategyId(1, 1, 3), 108);
    QCOMPARE(descriptionId(9, 4), 618);
    QCOMPARE(strategyId(9, 4, 2), 622);
}

void TestCatalog::mannerTextIdentifiers()
{
    QCOMPARE(temperamentId(1, 1), 700);
    QCOMPARE(fateId(1, 1), 701);
    QCOMPARE(temperamentId(1, 2), 702);
    QCOMPARE(fateId(1, 2), 703);
    QCOMPARE(temperamentId(5, 6), 840);
    QCOMPARE(fateId(5, 6), 841);
}

void TestCatalog::textIdentifiersNeverCollide()
{
    QSet<int> ids;
    int count = 0;
    auto add = [&](int id) {
        QVERIFY(id > 0);
        ids.insert(id);
        ++count;
    };
    for (int r = 1; r <= regionCount(); ++r)
        for (int t = 1; t <= topicCount(r); ++t) {
            add(descriptionId(r, t));
            for (int k = 1; k <= optionCount(r, t); ++k) {
                add(meaningId(r, t, k));
                add(strategyId(r, t, k));
            }
        }
    for (int t = 1; t <= mannerTopicCount(); ++t)
        for (int k = 1; k <= mannerOptionCount(t); ++k) {
            add(temperamentId(t, k));
            add(fateId(t, k));
        }
    QCOMPARE(count, 360);
    QCOMPARE(ids.size(), 360);
}

void TestCatalog::outOfCatalogLookups_data()
{
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("option");
    QTest::newRow("region 0") << 0 << 1 << 1;
    QTest::newRow("region 10") << 10 << 1 << 1;
    QTest::newRow("topic 12 of region 1") << 1 << 12 << 1;
    QTest::newRow("topic 4 of region 6") << 6 << 4 << 1;
    QTest::newRow("option 6 of 5.4") << 5 << 4 << 6;
    QTest::newRow("option 0") << 1 << 1 << 0;
    QTest::newRow("negative") << -1 << -7 << -3;
    QTest::newRow("huge") << 32767 << 32767 << 32767;
    QTest::newRow("most negative 16-bit") << -32768 << -32768 << -32768;
}

void TestCatalog::outOfCatalogLookups()
{
    QFETCH(int, region);
    QFETCH(int, topic);
    QFETCH(int, option);
    QCOMPARE(DeltaTable::face(region, topic, option), Deltas{});
    QVERIFY(optionLabel(region, topic, option).isEmpty());
    QCOMPARE(meaningId(region, topic, option), 0);
    QCOMPARE(strategyId(region, topic, option), 0);
    if (!isFaceTopic(region, topic)) {
        QCOMPARE(optionCount(region, topic), 0);
        QCOMPARE(descriptionId(region, topic), 0);
        QVERIFY(topicName(region, topic).isEmpty());
    }
}

void TestCatalog::outOfCatalogMannerLookups()
{
    const QList<QPair<int, int>> outside = {{0, 1}, {6, 1}, {2, 7}, {4, 11}, {1, 0}, {-1, -1}, {32767, 32767}};
    for (const auto& [topic, option] : outside) {
        QCOMPARE(DeltaTable::manner(topic, option), Deltas{});
        QVERIFY(mannerOptionLabel(topic, option).isEmpty());
        QCOMPARE(temperamentId(topic, option), 0);
        QCOMPARE(fateId(topic, option), 0);
    }
}

void TestCatalog::deltasStayWithinBounds()
{
    int minSum = 0;
    int maxSum = 0;
    auto check = [&](const Deltas& d, int lo, int hi, const QString& what) {
        for (int v : d)
            QVERIFY2(v >= lo && v <= hi, qPrintable(what));
        const int sum = std::accumulate(d.begin(), d.end(), 0);
        QVERIFY2(sum >= -262 && sum <= 161, qPrintable(what));
        minSum = std::min(minSum, sum);
        maxSum = std::max(maxSum, sum);
    };
    for (int r = 1; r <= regionCount(); ++r)
        for (int t = 1; t <= topicCount(r); ++t)
            for (int k = 1; k <= optionCount(r, t); ++k)
                check(DeltaTable::face(r, t, k), -45, 32, optionLabel(r, t, k));
    for (int t = 1; t <= mannerTopicCount(); ++t)
        for (int k = 1; k <= mannerOptionCount(t); ++k)
            check(DeltaTable::manner(t, k), -40, 35, mannerOptionLabel(t, k));
    // The extremes are reached, so a row typed with the wrong sign or a dropped digit shows up here.
    QCOMPARE(minSum, -262);
    QCOMPARE(maxSum, 161);
}

void TestCatalog::allZeroOptionsAreExactlyTheNamedTen()
{
    QStringList zero;
    for (int r = 1; r <= regionCount(); ++r)
        for (int t = 1; t <= topicCount(r); ++t)
            for (int k = 1; k <= optionCount(r, t); ++k)
                if (DeltaTable::face(r, t, k) == Deltas{})
                    zero << optionLabel(r, t, k);
    const QStringList expected = {
        QStringLiteral("耳朵瘪薄"),
        QStringLiteral("嘴巴又尖又小，紧缩无力"),
        QStringLiteral("反弓嘴"),
        QStringLiteral("人中有胡须"),
        QStringLiteral("牙齿细小，排列紧密"),
        QStringLiteral("隐牙"),
        QStringLiteral("不是双下巴"),
        QStringLiteral("脖子端正"),
        QStringLiteral("脖子无胡须"),
        QStringLiteral("脖子无青筋或不明显"),
    };
    QCOMPARE(zero, expected);
    for (int t = 1; t <= mannerTopicCount(); ++t)
        for (int k = 1; k <= mannerOptionCount(t); ++k)
            QVERIFY(DeltaTable::manner(t, k) != Deltas{});
}

void TestCatalog::identicalRowsAreExactlyTheNamedPairs()
{
    QList<QPair<QString, Deltas>> face;
    for (int r = 1; r <= regionCount(); ++r)
        for (int t = 1; t <= topicCount(r); ++t)
            for (int k = 1; k <= optionCount(r, t); ++k)
                if (DeltaTable::face(r, t, k) != Deltas{})
                    face.append({optionLabel(r, t, k), DeltaTable::face(r, t, k)});
    QStringList pairs;
    for (int i = 0; i < face.size(); ++i)
        for (int j = i + 1; j < face.size(); ++j)
            if (face[i].second == face[j].second)
                pairs << face[i].first + QLatin1Char('=') + face[j].first;
    QCOMPARE(pairs, QStringList{QStringLiteral("嘴唇厚，但无棱角无纹理=嘴唇厚，肉向外翻涌")});

    QStringList mannerPairs;
    for (int t1 = 1; t1 <= 5; ++t1)
        for (int k1 = 1; k1 <= mannerOptionCount(t1); ++k1)
            for (int t2 = t1; t2 <= 5; ++t2)
                for (int k2 = (t2 == t1 ? k1 + 1 : 1); k2 <= mannerOptionCount(t2); ++k2)
                    if (DeltaTable::manner(t1, k1) == DeltaTable::manner(t2, k2))
                        mannerPairs << mannerOptionLabel(t1, k1) + QLatin1Char('=') + mannerOptionLabel(t2, k2);
    QCOMPARE(mannerPairs, QStringList{QStringLiteral("进食时露出满嘴牙齿=进食时东西从嘴里零碎掉下")});
}

void TestCatalog::blankTextsAreSingleBlanks()
{
    for (int id : {329, 386, 493, 534, 580, 604, 613, 622, 539, 591, 618}) {
        QVERIFY2(InterpretationTexts::contains(id), qPrintable(QString::number(id)));
        QCOMPARE(InterpretationTexts::text(id), QStringLiteral(" "));
    }
}

void TestCatalog::unknownTextIsEmpty()
{
    for (int id : {0, -1, 101, 999, 100000})
        QVERIFY(InterpretationTexts::text(id).isEmpty());
}

QTEST_APPLESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
