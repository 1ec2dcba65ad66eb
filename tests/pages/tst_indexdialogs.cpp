/*
 * Builds the two index dialogs, CLifeIndexDlg with ten bars and CIndexChangeDlg with ten signed
 * changes, and checks their text, geometry and signals through QtTest. Every check reaches a
 * widget by its object name ("valueLabel3", "indexBar3", "upArrow3" and so on), so renaming a
 * child inside a dialog breaks the lookup here. Each _data slot feeds rows to the slot of the same
 * name without the suffix, read back with QFETCH. initTestCase sets the application font before
 * any dialog exists, so every text-width comparison measures with that font. The language test
 * switches languages in place and pumps events before reading captions.
 */
#include "CClippedPicture.h"
#include "CIndexChangeDlg.h"
#include "CLifeIndexDlg.h"
#include "Language.h"
#include "LifeIndex.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>

// Deltas and LifeIndices are the same array type; one declaration serves both.
Q_DECLARE_METATYPE(LifeIndices)

namespace {

// Searches all descendants, not only direct children; findChild yields nullptr when no QLabel
// carries that name.
QLabel* labelOf(QWidget* dialog, const QString& name)
{
    return dialog->findChild<QLabel*>(name);
}

// Rows painted above the bar's base line, counted in the dialog's own picture, at the bar's middle column.
int paintedBarHeight(QWidget* dialog, CClippedPicture* bar)
{
    // Grabs the whole dialog, maps the bar's bottom-middle point into dialog coordinates, then
    // walks upward from the row just above that foot, counting pixels until one matches the window
    // colour or the top is reached. A fully painted 30-pixel bar counts 30; a bar whose paint
    // matches the window colour counts short.
    const QImage picture = dialog->grab().toImage();
    const QPoint foot = bar->mapTo(dialog, QPoint(bar->width() / 2, bar->height()));
    const QRgb background = dialog->palette().color(QPalette::Window).rgb();
    int rows = 0;
    for (int y = foot.y() - 1; y >= 0 && picture.pixel(foot.x(), y) != background; --y)
        ++rows;
    return rows;
}

} // namespace

// initTestCase runs before every other slot; the rest run in declaration order, so
// captionsFollowTheLanguage runs last.
class TestIndexDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void lifeIndexFiguresAndBars_data();
    void lifeIndexFiguresAndBars();
    void lifeIndexCaptionsAndButtons();
    void detailButtonLeavesTheOthersInPlace();
    void indexChangeArrowsAndFigures_data();
    void indexChangeArrowsAndFigures();
    void indexChangeLayout();
    void indexChangeColumnsStayWithoutArrows_data();
    void indexChangeColumnsStayWithoutArrows();
    void captionsFollowTheLanguage();
};

void TestIndexDialogs::initTestCase()
{
    // Set globally so labels and buttons built later measure their text with this family and size.
    QApplication::setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 10));
}

void TestIndexDialogs::lifeIndexFiguresAndBars_data()
{
    QTest::addColumn<LifeIndices>("values");
    // Each row holds ten values in 0..100, which the test expects to become bar heights in pixels.
    QTest::newRow("nothing selected") << LifeIndices{50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    QTest::newRow("ends of the range") << LifeIndices{0, 100, 50, 1, 99, 100, 0, 50, 2, 73};
    QTest::newRow("clamped example") << LifeIndices{30, 8, 28, 0, 30, 0, 0, 0, 0, 30};
}

void TestIndexDialogs::lifeIndexFiguresAndBars()
{
    QFETCH(LifeIndices, values);

    CLifeIndexDlg dialog(QStringLiteral("新建对象 — 十大人生指数"), values);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("新建对象 — 十大人生指数"));

    // One base line per row of five bars; -1 means not yet seen, so the first bar of a row fixes
    // the line and the other four must match it.
    int baseLine[2] = {-1, -1};
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(labelOf(&dialog, QStringLiteral("valueLabel%1").arg(i))->text(), QString::number(values[i]));

        auto* bar = dialog.findChild<CClippedPicture*>(QStringLiteral("indexBar%1").arg(i));
        QVERIFY(bar);
        // Value, widget height and painted height must agree: value 73 gives a 29-by-73 bar that
        // is drawn in full, not clipped.
        QCOMPARE(bar->height(), values[i]);
        QCOMPARE(bar->width(), 29);
        QCOMPARE(paintedBarHeight(&dialog, bar), values[i]);

        // Every bar of a row stands on the same base line; the lower row's line is below the upper's.
        const int foot = bar->mapTo(&dialog, QPoint(0, bar->height())).y();
        // A reference, so assigning the first foot writes into baseLine itself; i / 5 maps indices
        // 0-4 to the upper row and 5-9 to the lower.
        int& line = baseLine[i / 5];
        if (line < 0)
            line = foot;
        QCOMPARE(foot, line);
        // Room above the line for the tallest bar.
        QVERIFY(foot - 100 >= (i < 5 ? 0 : baseLine[0]));
    }
}

void TestIndexDialogs::lifeIndexCaptionsAndButtons()
{
    const QStringList captions{"健康指数", "财富指数", "智力指数", "诚信指数", "勤俭指数",
                               "浪漫指数", "温柔指数", "贞洁指数", "魅力指数", "性能力指数"};
    // Captions and buttons do not depend on the values, so a default-constructed set is enough.
    CLifeIndexDlg dialog(QStringLiteral("张三 — 十大人生指数"), LifeIndices{});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (int i = 0; i < 10; ++i) {
        QLabel* caption = labelOf(&dialog, QStringLiteral("captionLabel%1").arg(i));
        QCOMPARE(caption->text(), captions[i]);
        // Each caption sits under its own bar, in two rows of five.
        auto* bar = dialog.findChild<CClippedPicture*>(QStringLiteral("indexBar%1").arg(i));
        // The caption must straddle its bar's middle column, start at or below the bar's foot, and
        // be wide enough for its whole text in the current font.
        const QRect captionRect(caption->mapTo(&dialog, QPoint(0, 0)), caption->size());
        const int barMiddle = bar->mapTo(&dialog, QPoint(bar->width() / 2, 0)).x();
        QVERIFY(captionRect.left() <= barMiddle && barMiddle <= captionRect.right());
        QVERIFY(captionRect.top() >= bar->mapTo(&dialog, QPoint(0, bar->height())).y());
        QVERIFY(caption->width() >= caption->fontMetrics().horizontalAdvance(captions[i]));
    }

    auto* help = dialog.findChild<QPushButton*>(QStringLiteral("helpButton"));
    QCOMPARE(help->text(), QStringLiteral("帮 助"));
    // Help must leave the dialog open; only Close hides it, and it must do so with the Accepted
    // result.
    QTest::mouseClick(help, Qt::LeftButton);
    QVERIFY(dialog.isVisible());

    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("closeButton"));
    QCOMPARE(close->text(), QStringLiteral("关 闭"));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestIndexDialogs::detailButtonLeavesTheOthersInPlace()
{
    CLifeIndexDlg dialog(QStringLiteral("张三 — 十大人生指数"), LifeIndices{50, 45, 50, 44, 42, 70, 44, 45, 60, 52});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* detail = dialog.findChild<QPushButton*>(QStringLiteral("detailButton"));
    QVERIFY(detail);
    QCOMPARE(detail->text(), QStringLiteral("明 细"));
    QVERIFY(detail->isVisible());

    // Every other control sits where it sits with the new button taken away.
    QList<QWidget*> others;
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (w != detail && w->isVisible())
            others << w;
    QList<QRect> withDetail;
    for (QWidget* w : others)
        withDetail << QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size());
    const QSize sizeWithDetail = dialog.size();

    detail->hide();
    dialog.layout()->activate();
    QCOMPARE(dialog.size(), sizeWithDetail);
    for (int i = 0; i < others.size(); ++i)
        QCOMPARE(QRect(others[i]->mapTo(&dialog, QPoint(0, 0)), others[i]->size()), withDetail[i]);
    // Shown again and laid out before its own geometry is measured below.
    detail->show();
    dialog.layout()->activate();

    // In the button row, clear of the other two and inside the dialog, its text whole.
    const QRect detailRect(detail->mapTo(&dialog, QPoint(0, 0)), detail->size());
    for (const char* name : {"closeButton", "helpButton"}) {
        auto* button = dialog.findChild<QPushButton*>(QLatin1String(name));
        const QRect rect(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        // Widening the detail rectangle by 4 pixels on each side requires a horizontal gap of a
        // few pixels to each other button; equal centre y keeps all three on one row.
        QVERIFY2(!rect.intersects(detailRect.adjusted(-4, 0, 4, 0)), name);
        QCOMPARE(rect.center().y(), detailRect.center().y());
    }
    QVERIFY(dialog.rect().contains(detailRect));
    QVERIFY(detail->width() >= detail->fontMetrics().horizontalAdvance(detail->text()));

    int requests = 0;
    // Clicking Detail must emit detailRequested exactly once and leave the dialog open.
    connect(&dialog, &CLifeIndexDlg::detailRequested, this, [&requests] { ++requests; });
    QTest::mouseClick(detail, Qt::LeftButton);
    QCOMPARE(requests, 1);
    QVERIFY(dialog.isVisible());
}

void TestIndexDialogs::indexChangeArrowsAndFigures_data()
{
    QTest::addColumn<Deltas>("deltas");
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QString>("arrows"); // per index: '+' up, '-' down, '.' none

    // A figure is the absolute value, and empty for zero; the sign shows only as an arrow, so -10
    // gives "10" with a down arrow and 0 gives "" with none.
    QTest::newRow("大眼睛") << Deltas{0, 0, 0, 2, -10, 20, 15, -5, 10, 0}
                            << QStringList{"", "", "", "2", "10", "20", "15", "5", "10", ""} << "...+-++-+.";
    QTest::newRow("all zero") << Deltas{} << QStringList(10, QString()) << "..........";
    QTest::newRow("extremes") << Deltas{-45, 35, -1, 1, 0, -40, 32, 0, 0, -10}
                              << QStringList{"45", "35", "1", "1", "", "40", "32", "", "", "10"} << "-+-+.-+..-";
}

void TestIndexDialogs::indexChangeArrowsAndFigures()
{
    QFETCH(Deltas, deltas);
    QFETCH(QStringList, figures);
    QFETCH(QString, arrows);

    CIndexChangeDlg dialog(QStringLiteral("当前指数 — 大眼睛"), deltas);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("当前指数 — 大眼睛"));
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(labelOf(&dialog, QStringLiteral("changeLabel%1").arg(i))->text(), figures[i]);
        auto* up = dialog.findChild<CClippedPicture*>(QStringLiteral("upArrow%1").arg(i));
        auto* down = dialog.findChild<CClippedPicture*>(QStringLiteral("downArrow%1").arg(i));
        // Exactly one arrow, or neither, is visible per index, matching the sign character for
        // that row.
        QCOMPARE(up->isVisible(), arrows[i] == QLatin1Char('+'));
        QCOMPARE(down->isVisible(), arrows[i] == QLatin1Char('-'));
    }
}

void TestIndexDialogs::indexChangeLayout()
{
    const QStringList captions{"健康指数：", "财富指数：", "智力指数：", "诚信指数：", "勤俭指数：",
                               "浪漫指数：", "温柔指数：", "贞洁指数：", "魅力指数：", "性能力指数："};
    // An empty title; alternating signs give even indices an up arrow and odd ones a down arrow,
    // which the arrow lookup below picks by parity.
    CIndexChangeDlg dialog(QString(), Deltas{5, -5, 5, -5, 5, -5, 5, -5, 5, -5});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (int i = 0; i < 10; ++i) {
        QLabel* caption = labelOf(&dialog, QStringLiteral("captionLabel%1").arg(i));
        QCOMPARE(caption->text(), captions[i]);
        QLabel* figure = labelOf(&dialog, QStringLiteral("changeLabel%1").arg(i));
        // Two columns of five: the caption, then the figure, then the arrow, all on one line.
        const int row = i % 5;
        QLabel* leftCaption = labelOf(&dialog, QStringLiteral("captionLabel%1").arg(row));
        QLabel* rightCaption = labelOf(&dialog, QStringLiteral("captionLabel%1").arg(row + 5));
        QCOMPARE(caption->y(), leftCaption->y());
        QVERIFY(leftCaption->geometry().right() < rightCaption->x());
        QVERIFY(caption->geometry().right() < figure->x());
        QWidget* arrow =
            dialog.findChild<CClippedPicture*>(QStringLiteral("%1Arrow%2").arg(i % 2 ? "down" : "up").arg(i));
        QVERIFY(figure->geometry().right() < arrow->x());
        // The arrow may sit up to 2 pixels off the figure's vertical centre.
        QVERIFY(qAbs(arrow->geometry().center().y() - figure->geometry().center().y()) <= 2);
        if (row > 0)
            QVERIFY(caption->y() > labelOf(&dialog, QStringLiteral("captionLabel%1").arg(i - 1))->y());
    }
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("closeButton"))->text(), QStringLiteral("关 闭"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("helpButton"))->text(), QStringLiteral("帮 助"));
    // The legend sits between the figures and the buttons, in the dark shades a light window needs.
    QLabel* legend = labelOf(&dialog, QStringLiteral("legendLabel"));
    QVERIFY(legend->isVisible());
    // The legend must fall below the last left-column caption and above the Close button, and its
    // rich text must contain both colour declarations verbatim.
    QVERIFY(legend->y() > labelOf(&dialog, QStringLiteral("captionLabel4"))->geometry().bottom());
    QVERIFY(legend->geometry().bottom() < dialog.findChild<QPushButton*>(QStringLiteral("closeButton"))->y());
    QVERIFY2(legend->text().contains(QStringLiteral("color:#b42d24")), qPrintable(legend->text()));
    QVERIFY2(legend->text().contains(QStringLiteral("color:#23703a")), qPrintable(legend->text()));
}

void TestIndexDialogs::indexChangeColumnsStayWithoutArrows_data()
{
    QTest::addColumn<Deltas>("deltas");
    QTest::newRow("no arrow at all") << Deltas{};
    QTest::newRow("no arrow on the left") << Deltas{0, 0, 0, 0, 0, 3, -3, 3, -3, 3};
    QTest::newRow("no arrow on the right") << Deltas{3, -3, 3, -3, 3, 0, 0, 0, 0, 0};
    QTest::newRow("up arrows only") << Deltas{3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
}

void TestIndexDialogs::indexChangeColumnsStayWithoutArrows()
{
    QFETCH(Deltas, deltas);
    // Builds a fresh dialog per call and runs its layout without waiting for exposure, returning
    // 20 x positions, figure then caption for each index. The result is compared with a reference
    // where every index has an arrow, so a column with no arrows must not shift.
    auto figureXs = [](const Deltas& d) {
        CIndexChangeDlg dialog(QString(), d);
        dialog.show();
        dialog.layout()->activate();
        QList<int> xs;
        for (int i = 0; i < 10; ++i)
            xs << labelOf(&dialog, QStringLiteral("changeLabel%1").arg(i))->x()
               << labelOf(&dialog, QStringLiteral("captionLabel%1").arg(i))->x();
        return xs;
    };
    // Every option of the same text keeps its columns where an option with all arrows has them.
    QCOMPARE(figureXs(deltas), figureXs(Deltas{5, -5, 5, -5, 5, -5, 5, -5, 5, -5}));
}

// QTEST_MAIN supplies main with a QApplication; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestIndexDialogs)
#include "tst_indexdialogs.moc"

void TestIndexDialogs::captionsFollowTheLanguage()
{
    // Both dialogs are built once and never shown, so their captions must update in place when the
    // language changes.
    CLifeIndexDlg indices(QStringLiteral("张三 — 十大人生指数"), LifeIndices{});
    CIndexChangeDlg changes(QStringLiteral("当前指数 — 大眼睛"), Deltas{});
    struct Expected
    {
        Language::Id language;
        QString first, last, firstChange, lastChange, legend;
    };
    // The table ends on Simplified Chinese, leaving that language active when the slot finishes.
    const QList<Expected> table{
        {Language::Id::English, "Health", "Sexual Vitality",
         "Health:", "Sexual Vitality:", "▲ Red: the index rises    ▼ Green: the index falls"},
        {Language::Id::TraditionalChinese, "健康指數", "性能力指數", "健康指數：", "性能力指數：",
         "▲ 紅色：指數上升    ▼ 綠色：指數下降"},
        {Language::Id::SimplifiedChinese, "健康指数", "性能力指数", "健康指数：", "性能力指数：",
         "▲ 红色：指数上升    ▼ 绿色：指数下降"},
    };
    for (const Expected& row : table) {
        // apply reports success; a false return fails the row before any caption is read.
        QVERIFY(Language::apply(row.language));
        // The windows hear of the change through posted events.
        QCoreApplication::processEvents();
        QCOMPARE(labelOf(&indices, QStringLiteral("captionLabel0"))->text(), row.first);
        QCOMPARE(labelOf(&indices, QStringLiteral("captionLabel9"))->text(), row.last);
        QCOMPARE(labelOf(&changes, QStringLiteral("captionLabel0"))->text(), row.firstChange);
        QCOMPARE(labelOf(&changes, QStringLiteral("captionLabel9"))->text(), row.lastChange);
        // The legend is compared as plain text, so its colour markup is stripped and only the
        // wording must match.
        QCOMPARE(
            QTextDocumentFragment::fromHtml(labelOf(&changes, QStringLiteral("legendLabel"))->text()).toPlainText(),
            row.legend);
    }
}
