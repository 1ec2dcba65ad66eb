/*
 * Checks NameMatch, which looks up typed text inside stored names. matches asks whether the typed
 * text occurs anywhere in a name, folding letter case and full-width against narrow forms. bestRow
 * picks which row of a name list the typed text should select.
 */
#include "NameMatch.h"

#include <QTest>

class TestNameMatch : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void bestRow_data();
    void bestRow();
};

void TestNameMatch::matches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("expected");
    QTest::addRow("start of the name") << "Bob"
                                       << "Bo" << true;
    QTest::addRow("middle of the name") << "Robert"
                                        << "ber" << true;
    QTest::addRow("end of a Chinese name") << "王小明"
                                           << "小明" << true;
    QTest::addRow("other case") << "Bob"
                                << "bOB" << true;
    QTest::addRow("full-width typed, narrow stored") << "Bob" << QString::fromUtf8("ｂｏ") << true;
    QTest::addRow("narrow typed, full-width stored") << QString::fromUtf8("ＢＯＢ") << "ob" << true;
    QTest::addRow("full-width digits") << "Li 2" << QString::fromUtf8("２") << true;
    QTest::addRow("ideographic space is a space") << "Anna Li" << QString::fromUtf8("a　l") << true;
    // Empty text occurs in every name, yet bestRow below treats empty text as selecting nothing.
    QTest::addRow("empty text") << "Bob"
                                << "" << true;
    QTest::addRow("letters not in that order") << "Bob"
                                               << "ob b" << false;
    QTest::addRow("longer than the name") << "Bo"
                                          << "Bob" << false;
    // Only width and case are folded. Simplified and traditional forms of a character stay
    // different.
    QTest::addRow("Simplified does not find Traditional") << "陈明"
                                                          << "陳" << false;
    QTest::addRow("nothing alike") << "王小明"
                                   << "Zoe" << false;
}

void TestNameMatch::matches()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, expected);
    QCOMPARE(NameMatch::matches(name, typed), expected);
}

void TestNameMatch::bestRow_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    const QStringList names{"Bobby", "Anna", "Bo", "bo"};
    // A name equal to the typed text in exact case wins. Failing that, the first name containing
    // the text wins. A name equal apart from case does not win, as the BO row shows: Bo in row 2
    // loses to Bobby in row 0.
    QTest::addRow("exact name wins over an earlier longer one") << names << "Bo" << 2;
    QTest::addRow("exact in case wins over another case") << names << "bo" << 3;
    QTest::addRow("otherwise the first it occurs in") << names << "BO" << 0;
    QTest::addRow("full-width") << names << QString::fromUtf8("ＡＮ") << 1;
    QTest::addRow("none") << names << "Zoe" << -1;
    QTest::addRow("empty text selects nothing") << names << "" << -1;
    QTest::addRow("empty list") << QStringList() << "Bo" << -1;
}

void TestNameMatch::bestRow()
{
    QFETCH(QStringList, names);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    QCOMPARE(NameMatch::bestRow(names, typed), expected);
}

QTEST_GUILESS_MAIN(TestNameMatch)
#include "tst_namematch.moc"
