/*
 * Checks that the index dialogs stay legible under four looks: the light palette, a dark palette,
 * the Tessaly skin, and that skin over a dark palette. For each look it shows the life-index,
 * index-change and breakdown dialogs and asks LegibilityProbe for every text that fails the
 * contrast test. A second data-driven test checks the rise and fall colours IndexBreakdownModel
 * picks for a cell background, then changes the application palette under a breakdown dialog and
 * reads the colour of a rising figure. init saves the starting palette, and cleanup restores the
 * skin and then that palette, so each data row starts from the same look.
 */
#include "CIndexBreakdownDlg.h"
#include "CIndexChangeDlg.h"
#include "CLifeIndexDlg.h"
#include "IndexBreakdownModel.h"
#include "Legibility.h"
#include "LegibilityProbe.h"
#include "Selections.h"
#include "Skin.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTableView>
#include <QTest>

// Every text of the index dialogs reads at 4.5:1 or better on what it stands on, under a light palette, a
// dark one and the Tessaly skin: texts on a face the palette paints take their colour from the palette.
namespace {

// Builds a QColor from a hex literal, so the data tables and expected values can be written as
// text.
QColor color(const char* hex)
{
    return QColor(QLatin1String(hex));
}

} // namespace

class TestLegibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void indexDialogsRead_data();
    void indexDialogsRead();
    void breakdownFiguresRead_data();
    void breakdownFiguresRead();

private:
    void applyLook(const QString& look);
    // The application palette captured in init before each row. cleanup restores it, and the plain
    // light row uses its Window colour as the expected dialog face.
    QPalette m_light;
};

void TestLegibility::init()
{
    m_light = QApplication::palette();
}

void TestLegibility::cleanup()
{
    // The skin goes back to Standard before the saved palette is set. This makes the saved palette
    // the last thing applied, ready for the next row's init.
    Skin::apply(Skin::Look::Standard);
    QApplication::setPalette(m_light);
}

void TestLegibility::applyLook(const QString& look)
{
    // The look string is matched by suffix and prefix, so "tessaly dark" applies both steps: the
    // dark palette first, then the skin over it. "light" matches neither, which leaves the palette
    // as init found it.
    if (look.endsWith(QLatin1String("dark")))
        QApplication::setPalette(LegibilityProbe::darkPalette());
    if (look.startsWith(QLatin1String("tessaly")))
        Skin::apply(Skin::Look::Tessaly);
}

void TestLegibility::indexDialogsRead_data()
{
    QTest::addColumn<QString>("look");
    QTest::addRow("light palette") << "light";
    QTest::addRow("dark palette") << "dark";
    QTest::addRow("tessaly look") << "tessaly";
    QTest::addRow("tessaly look on a dark desktop") << "tessaly dark";
}

void TestLegibility::indexDialogsRead()
{
    QFETCH(QString, look);
    applyLook(look);

    // Ten index values, including 0 and 100, so the figures shown cover both ends as well as
    // ordinary values.
    CLifeIndexDlg indices(QStringLiteral("张三 — 十大人生指数"), LifeIndices{50, 45, 100, 0, 42, 70, 44, 45, 60, 52});
    indices.show();
    QVERIFY(QTest::qWaitForWindowExposed(&indices));
    const QString indexProblems = LegibilityProbe::illegibleTexts(&indices).join(QStringLiteral("; "));
    QVERIFY2(indexProblems.isEmpty(), qPrintable(indexProblems));
    // The figures are among the texts checked.
    QVERIFY(indices.findChild<QLabel*>(QStringLiteral("valueLabel0")));

    // Positive, negative and zero deltas, so each sign's figure is drawn and probed.
    CIndexChangeDlg change(QStringLiteral("当前指数 — 大眼睛"), Deltas{5, -5, 0, 20, -20, 1, -1, 0, 3, -3});
    change.show();
    QVERIFY(QTest::qWaitForWindowExposed(&change));
    const QString changeProblems = LegibilityProbe::illegibleTexts(&change).join(QStringLiteral("; "));
    QVERIFY2(changeProblems.isEmpty(), qPrintable(changeProblems));

    // choose(1, 1, 1) selects one face option so the breakdown has a selection to show; the manner
    // selections stay empty.
    FaceSelections face;
    face.choose(1, 1, 1);
    CIndexBreakdownDlg breakdown(QStringLiteral("张三"), face, MannerSelections());
    breakdown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&breakdown));
    const QString breakdownProblems = LegibilityProbe::illegibleTexts(&breakdown).join(QStringLiteral("; "));
    QVERIFY2(breakdownProblems.isEmpty(), qPrintable(breakdownProblems));

    // The palette reaches what is painted: the dialog's face is the look's window colour.
    const QColor expected = look == QLatin1String("tessaly")        ? color("#fdf6ee")
                            : look == QLatin1String("tessaly dark") ? color("#221614")
                            : look == QLatin1String("dark")         ? color("#2b2b2b")
                                                                    : m_light.color(QPalette::Window);
    // Samples a pixel near the top-left corner of the grabbed dialog and compares it with the
    // look's window colour. A mismatch means the palette never reached what is painted, even if
    // the texts passed.
    QCOMPARE(indices.grab().toImage().pixelColor(2, 2), expected);
}

void TestLegibility::breakdownFiguresRead_data()
{
    // Each row gives a cell background and the exact rise and fall colours the model must return
    // for it. The rows use one colour pair for the light backgrounds and another for the dark
    // ones.
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("rise");
    QTest::addColumn<QColor>("fall");

    // The darker shades on light cells, the lighter ones on dark cells.
    QTest::addRow("white") << color("#ffffff") << color("#b42d24") << color("#23703a");
    QTest::addRow("tessaly cells") << color("#fffdf8") << color("#b42d24") << color("#23703a");
    QTest::addRow("tessaly rows between") << color("#f8eee6") << color("#b42d24") << color("#23703a");
    QTest::addRow("dark tessaly cells") << color("#1a100e") << color("#ff8a80") << color("#7bd88f");
    QTest::addRow("dark tessaly rows between") << color("#2c1d1a") << color("#ff8a80") << color("#7bd88f");
    QTest::addRow("dark grey") << color("#1e1e1e") << color("#ff8a80") << color("#7bd88f");
    QTest::addRow("black") << color("#000000") << color("#ff8a80") << color("#7bd88f");
}

void TestLegibility::breakdownFiguresRead()
{
    QFETCH(QColor, background);
    QFETCH(QColor, rise);
    QFETCH(QColor, fall);

    // Colours are compared exactly first. Each is then checked against the background with
    // Legibility's ratio, so any new colour table must still reach kMinimumContrast.
    QCOMPARE(IndexBreakdownModel::riseColor(background), rise);
    QCOMPARE(IndexBreakdownModel::fallColor(background), fall);
    QVERIFY(Legibility::contrastRatio(rise, background) >= Legibility::kMinimumContrast);
    QVERIFY(Legibility::contrastRatio(fall, background) >= Legibility::kMinimumContrast);

    // The dialog follows its table's background when the palette changes while it is open.
    FaceSelections face;
    face.choose(1, 1, 1);
    CIndexBreakdownDlg dialog(QStringLiteral("张三"), face, MannerSelections());
    auto* table = dialog.findChild<QTableView*>(QStringLiteral("breakdownTable"));
    QVERIFY(table);
    // Setting Base on the application palette while the dialog exists tests the reaction to a
    // palette change. processEvents delivers the change to the dialog and table before the model
    // is read.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, background);
    QApplication::setPalette(palette);
    QApplication::processEvents();
    QModelIndex rising;
    // Scans row 0 from the first index column and stops at the first cell whose text starts with
    // '+'. The face option chosen above must give at least one such cell, as the next check
    // requires.
    for (int c = IndexBreakdownModel::kFirstIndexColumn; c < table->model()->columnCount() && !rising.isValid(); ++c) {
        const QModelIndex cell = table->model()->index(0, c);
        if (cell.data().toString().startsWith(QLatin1Char('+')))
            rising = cell;
    }
    QVERIFY(rising.isValid());
    // The cell's ForegroundRole must equal the rise colour for the new Base, which shows the
    // dialog re-read its table's background after the change.
    QCOMPARE(rising.data(Qt::ForegroundRole).value<QColor>(), rise);
}

QTEST_MAIN(TestLegibility)
#include "tst_legibility.moc"
