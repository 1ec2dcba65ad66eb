#include "BidiText.h"
#include "Comparison.h"

#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>

namespace {

// Where on the line the character at position sits: left to right order shows as rising figures.
qreal xOf(const QString& text, int position)
{
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(10000);
    layout.endLayout();
    return line.cursorToX(position);
}

} // namespace

class TestBidiText : public QObject
{
    Q_OBJECT

private slots:
    void isolated_data();
    void isolated();
    void isolatedNameKeepsTheTextAroundInOrder_data();
    void isolatedNameKeepsTheTextAroundInOrder();
    void comparisonTitleIsolatesBothNames();
};

void TestBidiText::isolated_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Nothing in these can turn text around: they stay as typed.
    QTest::addRow("Chinese") << QStringLiteral("林小雨") << QStringLiteral("林小雨");
    QTest::addRow("English with digits and marks")
        << QStringLiteral("Ann-Marie 2 (S.)") << QStringLiteral("Ann-Marie 2 (S.)");
    QTest::addRow("empty") << QString() << QString();
    QTest::addRow("right-to-left override")
        << QStringLiteral("RTL\u202Egnp.exe") << QStringLiteral("\u2068RTL\u202Egnp.exe\u2069");
    QTest::addRow("Hebrew") << QStringLiteral("דנה") << QStringLiteral("\u2068דנה\u2069");
    QTest::addRow("Arabic-Indic digits") << QStringLiteral("甲٣") << QStringLiteral("\u2068甲٣\u2069");
    // A PDI of its own would close the outer isolate and let the override out: dropped.
    QTest::addRow("stray PDI before an override")
        << QStringLiteral("\u2069\u202Eabc") << QStringLiteral("\u2068\u202Eabc\u2069");
    // An isolate left open is closed before the outer one.
    QTest::addRow("open isolate") << QStringLiteral("\u202Ea\u2067b")
                                  << QStringLiteral("\u2068\u202Ea\u2067b\u2069\u2069");
    QTest::addRow("closed isolate kept") << QStringLiteral("a\u2067b\u2069c")
                                         << QStringLiteral("\u2068a\u2067b\u2069c\u2069");
}

void TestBidiText::isolated()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(BidiText::isolated(name), expected);
}

void TestBidiText::isolatedNameKeepsTheTextAroundInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("override") << QStringLiteral("\u202Egnp.exe");
    QTest::addRow("stray PDI and override") << QStringLiteral("\u2069\u202Egnp");
}

void TestBidiText::isolatedNameKeepsTheTextAroundInOrder()
{
    QFETCH(QString, name);
    // As in a caption: "当前人物：<name> — OK". O must stay left of K.
    const QString before = QStringLiteral("当前人物：");
    const QString after = QStringLiteral(" — OK");
    const QString bare = before + name + after;
    const int o = int(bare.size()) - 2;
    // The fault this guards against: the name's control turns the text after it around.
    QVERIFY(xOf(bare, o) > xOf(bare, o + 1));

    const QString shown = before + BidiText::isolated(name) + after;
    const int oShown = int(shown.size()) - 2;
    QVERIFY(xOf(shown, oShown) < xOf(shown, oShown + 1));
    // The caption's own start stays where it is, on the left.
    QVERIFY(xOf(shown, 0) < xOf(shown, 1));
}

void TestBidiText::comparisonTitleIsolatesBothNames()
{
    const PkOutcome outcome =
        comparePk(QStringLiteral("全面ＰＫ"), 0, 1, QStringLiteral("\u202E甲"), QStringLiteral("乙"), 5, 3);
    QCOMPARE(outcome.title, QStringLiteral("全面ＰＫ — \u2068\u202E甲\u2069 VS 乙"));
}

QTEST_MAIN(TestBidiText)
#include "tst_biditext.moc"
