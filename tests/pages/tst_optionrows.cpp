/*
 * Exercises COptionRows, a form of numbered rows, each a radio button or check box beside a
 * clickable label, with a clear button and optional text buttons beside them. Clicking a choice
 * emits rowClicked with its row. The clear button only emits clearClicked. setMarkedRows writes
 * marks back silently. Clicking a label moves the current row that currentRow and currentText
 * report. showRows fills rows from a list of texts and hides the rest, and fitLabelWidth sizes the
 * labels for texts not yet shown. The last tests compare PageWidgets::widestAdvance and
 * catalogWidth with direct measurement, the latter through a width file in the user's cache
 * location.
 */
#include "COptionButton.h"
#include "COptionRows.h"
#include "FeatureCatalog.h"
#include "PageWidgets.h"
#include "TabChain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Registers the Mode enum with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(COptionRows::Mode)

namespace {

// Five texts for the six-row widgets used below, so showRows leaves row 6 hidden.
const QStringList kTexts{QStringLiteral("大眼睛"), QStringLiteral("小眼睛"), QStringLiteral("细长眼睛"),
                         QStringLiteral("圆眼睛"), QStringLiteral("三角眼")};

} // namespace

class TestOptionRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void rowsOfEachMode_data();
    void rowsOfEachMode();
    void clickingAChoiceReportsItsRow_data();
    void clickingAChoiceReportsItsRow();
    void labelMakesItsRowCurrentWithoutMarking();
    void showRowsShowsOnePerText();
    void hideRowsKeepsTheCurrentText();
    void setMarkedRows_data();
    void setMarkedRows();
    void radioMarksAgainAfterAllWereUnmarked();
    void clearButtonOnlyReports();
    void textButtonsStandBesideTheRowsInTabOrder();
    void labelsFitTheWidestText();
    void widestAdvanceEqualsMeasuringEveryText_data();
    void widestAdvanceEqualsMeasuringEveryText();
    void catalogWidthIsKeptBetweenStarts();

private:
    COptionRows* make(COptionRows::Mode mode, int rowCount);
    QAbstractButton* choice(int k) const;
    COptionButton* label(int k) const;
    QList<int> markedRows() const;

    std::unique_ptr<COptionRows> m_rows;
};

void TestOptionRows::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 10));
}

void TestOptionRows::cleanup()
{
    m_rows.reset();
}

// Replaces any earlier widget, shows it and waits for it to be exposed. Returns null if the window
// never appears, which the callers turn into a failure with QVERIFY.
COptionRows* TestOptionRows::make(COptionRows::Mode mode, int rowCount)
{
    m_rows = std::make_unique<COptionRows>(mode, rowCount);
    m_rows->show();
    if (!QTest::qWaitForWindowExposed(m_rows.get()))
        return nullptr;
    return m_rows.get();
}

// A row's choice is a radio or a check box depending on the mode, so the radio name is tried first
// and the check box name after.
QAbstractButton* TestOptionRows::choice(int k) const
{
    auto* radio = m_rows->findChild<QRadioButton*>(QStringLiteral("optionRadio%1").arg(k));
    if (radio)
        return radio;
    return m_rows->findChild<QCheckBox*>(QStringLiteral("optionCheck%1").arg(k));
}

COptionButton* TestOptionRows::label(int k) const
{
    return m_rows->findChild<COptionButton*>(QStringLiteral("optionLabel%1").arg(k));
}

// Walks rows from 1 until no choice of that number exists, which covers every row built, shown or
// hidden.
QList<int> TestOptionRows::markedRows() const
{
    QList<int> rows;
    for (int k = 1; choice(k); ++k) {
        if (choice(k)->isChecked())
            rows << k;
    }
    return rows;
}

void TestOptionRows::rowsOfEachMode_data()
{
    QTest::addColumn<COptionRows::Mode>("mode");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("choiceClass");
    QTest::addColumn<QString>("choiceName");

    QTest::addRow("radios") << COptionRows::Mode::ExclusiveRadios << 6 << "QRadioButton"
                            << "optionRadio";
    QTest::addRow("check boxes") << COptionRows::Mode::CheckBoxes << 10 << "QCheckBox"
                                 << "optionCheck";
}

void TestOptionRows::rowsOfEachMode()
{
    QFETCH(COptionRows::Mode, mode);
    QFETCH(int, rowCount);
    QFETCH(QString, choiceClass);
    QFETCH(QString, choiceName);

    QVERIFY(make(mode, rowCount));
    for (int k = 1; k <= rowCount; ++k) {
        auto* button = m_rows->findChild<QAbstractButton*>(choiceName + QString::number(k));
        QVERIFY2(button, qPrintable(choiceName + QString::number(k)));
        QCOMPARE(QString::fromLatin1(button->metaObject()->className()), choiceClass);
        QVERIFY(label(k));
        // Nothing shows before a topic is.
        QVERIFY(!button->isVisible());
        QVERIFY(!label(k)->isVisible());
    }
    // No row exists past rowCount. With nothing shown, the current row is 0 and its text is empty,
    // while the clear button is already visible.
    QVERIFY(!m_rows->findChild<QAbstractButton*>(choiceName + QString::number(rowCount + 1)));
    QVERIFY(!label(rowCount + 1));
    QCOMPARE(m_rows->currentRow(), 0);
    QCOMPARE(m_rows->currentText(), QString());
    QVERIFY(m_rows->findChild<QPushButton*>(QStringLiteral("clearButton"))->isVisible());
}

void TestOptionRows::clickingAChoiceReportsItsRow_data()
{
    QTest::addColumn<COptionRows::Mode>("mode");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("marked");

    const auto radios = COptionRows::Mode::ExclusiveRadios;
    const auto checks = COptionRows::Mode::CheckBoxes;
    // Clicks in order, and the rows left marked. A second radio replaces the first, and a radio
    // clicked twice stays marked. A check box clicked twice unmarks, so the clicks {2, 5, 2} leave
    // {5}.
    QTest::addRow("radio") << radios << QList<int>{2} << QList<int>{2};
    QTest::addRow("second radio replaces the first") << radios << QList<int>{2, 4} << QList<int>{4};
    QTest::addRow("radio clicked twice stays marked") << radios << QList<int>{3, 3} << QList<int>{3};
    QTest::addRow("two check boxes") << checks << QList<int>{4, 1} << QList<int>{1, 4};
    QTest::addRow("check box clicked twice") << checks << QList<int>{2, 5, 2} << QList<int>{5};
}

void TestOptionRows::clickingAChoiceReportsItsRow()
{
    QFETCH(COptionRows::Mode, mode);
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, marked);

    QVERIFY(make(mode, 6));
    m_rows->showRows(kTexts);
    QSignalSpy spy(m_rows.get(), &COptionRows::rowClicked);
    for (int k : clicks)
        QTest::mouseClick(choice(k), Qt::LeftButton);

    // One rowClicked per click, carrying the clicked row in the same order, including a repeat
    // click on a radio already marked.
    QCOMPARE(spy.count(), clicks.size());
    for (int i = 0; i < clicks.size(); ++i)
        QCOMPARE(spy.at(i).at(0).toInt(), clicks.at(i));
    QCOMPARE(markedRows(), marked);
    // A choice never moves the row the text buttons read.
    QCOMPARE(m_rows->currentRow(), 1);
}

void TestOptionRows::labelMakesItsRowCurrentWithoutMarking()
{
    QVERIFY(make(COptionRows::Mode::ExclusiveRadios, 6));
    m_rows->showRows(kTexts);
    // Radio 1 is marked first so the label click can be seen to leave that mark alone. The spy
    // starts only afterwards, so it counts just what the label does.
    QTest::mouseClick(choice(1), Qt::LeftButton);
    QSignalSpy spy(m_rows.get(), &COptionRows::rowClicked);

    QTest::mouseClick(label(3), Qt::LeftButton);
    QCOMPARE(m_rows->currentRow(), 3);
    // Row 3 shows kTexts[2], because rows count from 1 and the list from 0.
    QCOMPARE(m_rows->currentText(), QStringLiteral("细长眼睛"));
    for (int k = 1; k <= 6; ++k)
        QCOMPARE(label(k)->isHighlighted(), k == 3);
    QCOMPARE(markedRows(), QList<int>{1});
    QCOMPARE(spy.count(), 0);
}

void TestOptionRows::showRowsShowsOnePerText()
{
    QVERIFY(make(COptionRows::Mode::CheckBoxes, 6));
    m_rows->showRows(kTexts);
    QTest::mouseClick(label(4), Qt::LeftButton);
    QTest::mouseClick(choice(2), Qt::LeftButton);
    auto* clearButton = m_rows->findChild<QPushButton*>(QStringLiteral("clearButton"));
    const QPoint clearAt = clearButton->pos();

    // Fewer texts than before: the rows past them go, and the first row is current again.
    m_rows->showRows({QStringLiteral("凸眼"), QStringLiteral("凹眼")});
    // Hidden rows keep their place: nothing below them moves up.
    m_rows->layout()->activate();
    QCOMPARE(clearButton->pos(), clearAt);
    for (int k = 1; k <= 6; ++k) {
        QCOMPARE(choice(k)->isVisible(), k <= 2);
        QCOMPARE(label(k)->isVisible(), k <= 2);
        QCOMPARE(label(k)->isHighlighted(), k == 1);
    }
    QCOMPARE(label(1)->text(), QStringLiteral("凸眼"));
    QCOMPARE(label(2)->text(), QStringLiteral("凹眼"));
    // The choice carries its row's text as its accessible name.
    QCOMPARE(choice(2)->accessibleName(), QStringLiteral("凹眼"));
    // Row 4's label text is cleared once its row is hidden.
    QCOMPARE(label(4)->text(), QString());
    QCOMPARE(m_rows->currentRow(), 1);
    QCOMPARE(m_rows->currentText(), QStringLiteral("凸眼"));
    // Marks are the page's to write.
    QCOMPARE(markedRows(), QList<int>{2});

    // More texts than rows: the rows there are show the first ones.
    m_rows->showRows(kTexts + QStringList{QStringLiteral("桃花眼"), QStringLiteral("丹凤眼")});
    // Seven texts for six rows: the seventh is dropped, and row 6 shows the sixth text.
    for (int k = 1; k <= 6; ++k)
        QVERIFY(label(k)->isVisible());
    QCOMPARE(label(6)->text(), QStringLiteral("桃花眼"));
}

void TestOptionRows::hideRowsKeepsTheCurrentText()
{
    QVERIFY(make(COptionRows::Mode::ExclusiveRadios, 6));
    m_rows->showRows(kTexts);
    QTest::mouseClick(label(2), Qt::LeftButton);

    // hideRows hides every row but keeps row 2 current, with its text still readable.
    m_rows->hideRows();
    for (int k = 1; k <= 6; ++k)
        QVERIFY(!choice(k)->isVisible() && !label(k)->isVisible());
    QCOMPARE(m_rows->currentRow(), 2);
    QCOMPARE(m_rows->currentText(), QStringLiteral("小眼睛"));
}

void TestOptionRows::setMarkedRows_data()
{
    QTest::addColumn<COptionRows::Mode>("mode");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("marked");

    // Rows to write, and the marks expected. Radios keep only the first row given, so {5, 2} marks
    // 5, and rows outside 1 to 6, such as 7 or 0, mark nothing. Check boxes mark every in-range
    // row in any order and ignore 7 and -1.
    const auto radios = COptionRows::Mode::ExclusiveRadios;
    const auto checks = COptionRows::Mode::CheckBoxes;
    QTest::addRow("one radio") << radios << QList<int>{4} << QList<int>{4};
    QTest::addRow("no radio") << radios << QList<int>{} << QList<int>{};
    QTest::addRow("two radios given, the first taken") << radios << QList<int>{5, 2} << QList<int>{5};
    QTest::addRow("radio past the rows") << radios << QList<int>{7} << QList<int>{};
    QTest::addRow("radio 0") << radios << QList<int>{0} << QList<int>{};
    QTest::addRow("several check boxes") << checks << QList<int>{6, 1, 3} << QList<int>{1, 3, 6};
    QTest::addRow("no check box") << checks << QList<int>{} << QList<int>{};
    QTest::addRow("check box past the rows") << checks << QList<int>{2, 7, -1} << QList<int>{2};
}

void TestOptionRows::setMarkedRows()
{
    QFETCH(COptionRows::Mode, mode);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, marked);

    QVERIFY(make(mode, 6));
    m_rows->showRows(kTexts + QStringList{QStringLiteral("桃花眼")});
    // A row marked by the user before, so the write must also unmark.
    QTest::mouseClick(choice(1), Qt::LeftButton);
    QSignalSpy spy(m_rows.get(), &COptionRows::rowClicked);

    m_rows->setMarkedRows(rows);
    QCOMPARE(markedRows(), marked);
    // Writing marks emits no rowClicked.
    QCOMPARE(spy.count(), 0);
}

void TestOptionRows::radioMarksAgainAfterAllWereUnmarked()
{
    QVERIFY(make(COptionRows::Mode::ExclusiveRadios, 6));
    m_rows->showRows(kTexts);
    QTest::mouseClick(choice(2), Qt::LeftButton);
    // After an empty write unmarks radio 2, clicking 3 and then 5 must leave exactly one mark each
    // time.
    m_rows->setMarkedRows({});
    QCOMPARE(markedRows(), QList<int>{});

    // The radios are exclusive again: the group is not left stuck without or with two marks.
    QTest::mouseClick(choice(3), Qt::LeftButton);
    QCOMPARE(markedRows(), QList<int>{3});
    QTest::mouseClick(choice(5), Qt::LeftButton);
    QCOMPARE(markedRows(), QList<int>{5});
}

void TestOptionRows::clearButtonOnlyReports()
{
    QVERIFY(make(COptionRows::Mode::CheckBoxes, 6));
    m_rows->showRows(kTexts);
    QTest::mouseClick(choice(1), Qt::LeftButton);
    QTest::mouseClick(choice(4), Qt::LeftButton);
    QSignalSpy cleared(m_rows.get(), &COptionRows::clearClicked);
    QSignalSpy clicked(m_rows.get(), &COptionRows::rowClicked);

    QTest::mouseClick(m_rows->findChild<QPushButton*>(QStringLiteral("clearButton")), Qt::LeftButton);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(clicked.count(), 0);
    // The page clears its selections and writes the marks back; the widget does not guess.
    QCOMPARE(markedRows(), (QList<int>{1, 4}));
}

void TestOptionRows::textButtonsStandBesideTheRowsInTabOrder()
{
    // Built before it is shown, as the pages build it.
    m_rows = std::make_unique<COptionRows>(COptionRows::Mode::ExclusiveRadios, 3);
    // addTextButton takes the visible text and the object name, and returns the button it adds.
    QPushButton* first = m_rows->addTextButton(QStringLiteral("相理意义"), QStringLiteral("meaningButton"));
    QPushButton* second = m_rows->addTextButton(QStringLiteral("恋爱策略"), QStringLiteral("strategyButton"));
    m_rows->showRows(kTexts.mid(0, 2));
    m_rows->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_rows.get()));

    QCOMPARE(first->objectName(), QStringLiteral("meaningButton"));
    QCOMPARE(first->text(), QStringLiteral("相理意义"));
    // Enter in a field of the window must not press a text button.
    QVERIFY(!first->autoDefault() && !second->autoDefault());
    // The text buttons form a column to the right of the labels, each below the previous one at
    // the same left edge.
    QVERIFY(first->geometry().left() > label(1)->geometry().right());
    QCOMPARE(second->geometry().left(), first->geometry().left());
    QVERIFY(second->geometry().top() > first->geometry().bottom());
    // The column starts at the top, with the first row.
    QVERIFY(first->geometry().top() <= label(1)->geometry().bottom());

    // Each shown row's choice comes before its label, then clear, then the text buttons in the
    // order they were added. Row 3, with no text, is left out.
    const QStringList expected{"optionRadio1", "optionLabel1",  "optionRadio2",  "optionLabel2",
                               "clearButton",  "meaningButton", "strategyButton"};
    QCOMPARE(tabChain(m_rows.get()), expected);
}

void TestOptionRows::labelsFitTheWidestText()
{
    QVERIFY(make(COptionRows::Mode::CheckBoxes, 4));
    const QString widest = QStringLiteral("说话时伸出舌头上下乱舔");
    // The labels are sized for every text given here, including the widest one, which is not among
    // those shown next.
    m_rows->fitLabelWidth({QStringLiteral("走路抬腿高"), widest, QStringLiteral("凸眼")});
    m_rows->showRows({QStringLiteral("凸眼"), QStringLiteral("凹眼")});
    m_rows->resize(10, 10); // smaller than it can be: the layout gives the labels what they need

    // Labels showing short texts are as wide as the widest one would need: the form does not shift.
    QTRY_VERIFY(label(1)->width() >= label(1)->fontMetrics().horizontalAdvance(widest) + 4);
    QCOMPARE(label(2)->width(), label(1)->width());
    QVERIFY(label(1)->height() >= label(1)->fontMetrics().height());

    const int before = label(1)->width();
    // A larger font on the widget must widen the labels again; QTRY_VERIFY waits for the new
    // layout to settle.
    m_rows->setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 14));
    QTRY_VERIFY(label(1)->width() >= label(1)->fontMetrics().horizontalAdvance(widest) + 4);
    QVERIFY(label(1)->width() > before);
    QVERIFY(label(1)->height() >= label(1)->fontMetrics().height());
}

void TestOptionRows::widestAdvanceEqualsMeasuringEveryText_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("pointSize");
    QStringList catalog;
    // Gathers every face option label across all regions, topics and options in FeatureCatalog, so
    // the comparison covers the real catalogue at two sizes.
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        for (int t = 1; t <= FeatureCatalog::topicCount(r); ++t)
            for (int k = 1; k <= FeatureCatalog::optionCount(r, t); ++k)
                catalog << FeatureCatalog::optionLabel(r, t, k);
    QTest::addRow("every face option label") << catalog << 10;
    QTest::addRow("every face option label, large") << catalog << 17;
    // Narrow letters by the dozen against fewer ideographs, and wide letters that outrun both.
    QTest::addRow("letters and ideographs")
        << QStringList{QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiii"), QStringLiteral("一二三四五六七八"),
                       QStringLiteral("WWWWWWWWWWWW")}
        << 10;
    QTest::addRow("full-width signs and mixed text")
        << QStringList{QStringLiteral("眉毛（浓）"), QStringLiteral("A型：O型"), QStringLiteral("说话，时笑")} << 10;
    QTest::addRow("one text") << QStringList{QStringLiteral("凸眼")} << 10;
    // An empty list must give 0, the starting value of the direct maximum below.
    QTest::addRow("none") << QStringList{} << 10;
}

void TestOptionRows::widestAdvanceEqualsMeasuringEveryText()
{
    QFETCH(QStringList, texts);
    QFETCH(int, pointSize);
    const QFontMetrics metrics(QFont(QStringLiteral("Noto Serif CJK SC"), pointSize));
    int everyText = 0;
    for (const QString& text : texts)
        everyText = std::max(everyText, metrics.horizontalAdvance(text));
    // widestAdvance must equal the largest horizontalAdvance among the texts, measured one by one.
    QCOMPARE(PageWidgets::widestAdvance(metrics, texts), everyText);
}

void TestOptionRows::catalogWidthIsKeptBetweenStarts()
{
    QTemporaryDir cache;
    // The cache environment variable is pointed at a temporary directory and restored by the scope
    // guard when the test ends. The path check below stops the test if the cache location did not
    // follow it.
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const auto restore = qScopeGuard([&saved] { qputenv("XDG_CACHE_HOME", saved); });
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                             .filePath(QStringLiteral("catalog-widths"));
    QVERIFY(path.startsWith(cache.path()));

    const QFont font(QStringLiteral("Noto Serif CJK SC"), 10);
    const QFontMetrics metrics(font);
    const QStringList texts{QStringLiteral("一二三四"), QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiii")};
    // The expected width: the larger of the two advances, measured directly.
    const int measured = std::max(metrics.horizontalAdvance(texts[0]), metrics.horizontalAdvance(texts[1]));

    // Measured the first time, and written down.
    QCOMPARE(PageWidgets::catalogWidth(font, texts), measured);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds one line of two space-separated fields: a 64-character key and the width in
    // pixels.
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    file.close();
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields[0].size(), 64);
    QCOMPARE(fields[1].toInt(), measured);

    // What is written down is what a later start uses, without measuring.
    const auto write = [&path](const QByteArray& bytes) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    // Rewriting the width as 999 under the same key shows that a later call reads the file instead
    // of measuring.
    write(fields[0] + " 999\n");
    QCOMPARE(PageWidgets::catalogWidth(font, texts), 999);
    // Another text, another size or another face is another key.
    QCOMPARE(PageWidgets::catalogWidth(font, texts + QStringList{QStringLiteral("一")}), measured);
    QCOMPARE(PageWidgets::catalogWidth(QFont(QStringLiteral("Noto Serif CJK SC"), 17), texts),
             std::max(QFontMetrics(QFont(QStringLiteral("Noto Serif CJK SC"), 17)).horizontalAdvance(texts[0]),
                      QFontMetrics(QFont(QStringLiteral("Noto Serif CJK SC"), 17)).horizontalAdvance(texts[1])));

    // A damaged file is measured over and replaced.
    write(QByteArray("garbage\n") + fields[0] + " -5\n" + fields[0] + " x 1\n\0\0\n");
    QCOMPARE(PageWidgets::catalogWidth(font, texts), measured);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), fields[0] + ' ' + QByteArray::number(measured) + '\n');
}

QTEST_MAIN(TestOptionRows)
#include "tst_optionrows.moc"
