/*
 * Drives the manner page of an edited subject: a topic tree, up to ten option rows of check box
 * and label, a clear button, and three buttons that open text dialogs. Each test gets a fresh
 * EditedSubject and a CMannerPage sized to a 625 by 300 panel. Ticks go through the page into the
 * subject's manner selections and its undo stack. Changes made on the subject itself, by
 * toggleMannerOption, clearMannerTopic, undo or redo, must show up again on the boxes and in the
 * tick marks of the tree. Widgets are found by object name, so the tests depend on those names.
 */
#include "CMannerPage.h"
#include "COptionButton.h"
#include "Database.h"
#include "DeltaTable.h"
#include "EditedSubject.h"
#include "FeatureCatalog.h"
#include "IndexFigures.h"
#include "InterpretationTexts.h"
#include "ModalProbe.h"
#include "Selections.h"
#include "TabChain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>

class TestMannerPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsClearedWithNoTopicShown();
    void formBuiltWhenFirstShownKeepsLaterTicks();
    void topicShowsItsOptionRows_data();
    void topicShowsItsOptionRows();
    void ticksComeBackWithTheTopic();
    void tickingTwiceUnticks();
    void labelButtonNeverTicks();
    void clearingUnticksTheCurrentTopicOnly();
    void textButtonsOpenTheirDialogs_data();
    void textButtonsOpenTheirDialogs();
    void indexChangeShowsTheDeltasTickedOrNot();
    void showCurrentTopicFollowsTheState();
    void tabOrderRunsDownTheRowsThenTheTextButtons();
    void fitsThePanelWithoutCuttingLabels();
    void tickMarksFollowEveryChange();

private:
    void showTopic(int topic);
    // Finds row k's check box by its numbered object name; rows count from 1.
    QCheckBox* check(int k) const;
    COptionButton* label(int k) const;
    QPushButton* button(const char* name) const;
    // Collects the numbers of checked boxes among rows 1 to 10, whether or not a row is shown for
    // the current topic. It reads the widgets, not the selections, so it shows what the user would
    // see.
    QList<int> tickedRows() const;

    // The partner on screen, as the view holds it; no database is open, and the page never needs one.
    Database m_database;
    // Recreated in init for every test, so ticks and undo steps never carry over from one test to
    // the next.
    std::unique_ptr<EditedSubject> m_edited;
    // Reads the manner selections straight from the subject, so the state can be compared with
    // what the boxes show.
    const MannerSelections& selections() const { return m_edited->subject().manner; }
    std::unique_ptr<CMannerPage> m_page;
};

void TestMannerPage::initTestCase()
{
    // One font for the whole run, so the layout and width checks below measure against it rather
    // than against the desktop's font.
    QApplication::setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 10));
}

void TestMannerPage::init()
{
    m_edited = std::make_unique<EditedSubject>(m_database);
    m_page = std::make_unique<CMannerPage>(*m_edited);
    // 625 by 300 is the same panel size that fitsThePanelWithoutCuttingLabels checks the minimum
    // size hint against.
    m_page->resize(625, 300);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestMannerPage::cleanup()
{
    // The page is destroyed before the subject, because the page was built on a reference to it.
    m_page.reset();
    m_edited.reset();
}

void TestMannerPage::showTopic(int topic)
{
    auto* topics = m_page->findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    QVERIFY(topics);
    // Topics are numbered from 1 and tree items from 0, so topic 4 is item 3. Making an item
    // current is what makes the page show that topic's rows.
    topics->setCurrentItem(topics->topLevelItem(topic - 1));
}

QCheckBox* TestMannerPage::check(int k) const
{
    return m_page->findChild<QCheckBox*>(QStringLiteral("optionCheck%1").arg(k));
}

COptionButton* TestMannerPage::label(int k) const
{
    return m_page->findChild<COptionButton*>(QStringLiteral("optionLabel%1").arg(k));
}

QPushButton* TestMannerPage::button(const char* name) const
{
    return m_page->findChild<QPushButton*>(QString::fromLatin1(name));
}

QList<int> TestMannerPage::tickedRows() const
{
    QList<int> rows;
    for (int k = 1; k <= 10; ++k) {
        if (check(k)->isChecked())
            rows << k;
    }
    return rows;
}

void TestMannerPage::startsClearedWithNoTopicShown()
{
    // A partner starts with nothing ticked and every option's deltas set up; a page built on it changes nothing.
    EditedSubject edited(m_database);
    CMannerPage page(edited);
    QCOMPARE(edited.subject().manner, MannerSelections());
    // Option 10 of topic 4 is the last row of the longest topic, and its deltas already match
    // DeltaTable before anything is ticked.
    QCOMPARE(edited.subject().manner.entry(4, 10).deltas, DeltaTable::manner(4, 10));
    QVERIFY(!edited.isModified());
    // Topic and option 0 mean nothing is shown until a tree item is chosen.
    QCOMPARE(page.currentTopic(), 0);
    QCOMPARE(page.currentOption(), 0);

    auto* topics = page.findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    QCOMPARE(topics->topLevelItemCount(), 5);
    for (int t = 1; t <= 5; ++t)
        QCOMPARE(topics->topLevelItem(t - 1)->text(0), FeatureCatalog::mannerTopicName(t));
    for (int k = 1; k <= 10; ++k) {
        QVERIFY(!page.findChild<QCheckBox*>(QStringLiteral("optionCheck%1").arg(k))->isVisibleTo(&page));
        QVERIFY(!page.findChild<COptionButton*>(QStringLiteral("optionLabel%1").arg(k))->isVisibleTo(&page));
    }
    QCOMPARE(page.findChild<QGroupBox*>()->title(), QStringLiteral("   选择项   "));
}

void TestMannerPage::formBuiltWhenFirstShownKeepsLaterTicks()
{
    EditedSubject edited(m_database);
    // With Building::WhenFirstShown the tree and rows are not created until the page is first
    // shown. Until then ShowCurrentTopic must do nothing, and the topic stays 0.
    CMannerPage page(edited, nullptr, CMannerPage::Building::WhenFirstShown);
    // Nothing of the form yet.
    QCOMPARE(edited.subject().manner, MannerSelections());
    QVERIFY(!page.findChild<QTreeWidget*>());
    QVERIFY(!page.findChild<QCheckBox*>());
    QCOMPARE(page.currentOption(), 0);
    page.ShowCurrentTopic();
    QCOMPARE(page.currentTopic(), 0);

    // Ticks made meanwhile (a subject opened, or steps redone): they are in the state before the form exists.
    edited.toggleMannerOption(2, 3);
    edited.toggleMannerOption(2, 5);
    // setClean treats these two ticks as already saved, so the final isModified check shows that
    // building the form and reading the state recorded no change.
    edited.undoStack()->setClean();
    page.resize(625, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    auto* topics = page.findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    QVERIFY(topics);
    QVERIFY(topics->isVisible());
    QCOMPARE(topics->topLevelItemCount(), 5);
    // Choosing the second item shows topic 2 with option 1 current. Its boxes must reflect ticks 3
    // and 5, which were made before the form existed.
    topics->setCurrentItem(topics->topLevelItem(1));
    QCOMPARE(page.currentTopic(), 2);
    QCOMPARE(page.currentOption(), 1);
    QList<int> ticked;
    for (int k = 1; k <= 10; ++k) {
        auto* box = page.findChild<QCheckBox*>(QStringLiteral("optionCheck%1").arg(k));
        QVERIFY(box);
        if (box->isChecked())
            ticked << k;
    }
    QCOMPARE(ticked, (QList<int>{3, 5}));
    QVERIFY(page.findChild<QCheckBox*>(QStringLiteral("optionCheck3"))->isVisible());
    QVERIFY(!edited.isModified());
}

void TestMannerPage::topicShowsItsOptionRows_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("rows");
    // Row counts the test expects per topic: 10 for topic 4, 6 for topic 2 and 8 for topic 1.
    QTest::newRow("声音") << 4 << 10;
    QTest::newRow("坐相") << 2 << 6;
    QTest::newRow("走相") << 1 << 8;
}

void TestMannerPage::topicShowsItsOptionRows()
{
    QFETCH(int, topic);
    QFETCH(int, rows);

    // Topic 4 is shown first because it has all ten rows. A later topic with fewer rows must then
    // hide the ones just shown; for example, topic 2 must hide rows 7 to 10.
    showTopic(4);
    showTopic(topic);
    QCOMPARE(m_page->currentTopic(), topic);
    for (int k = 1; k <= 10; ++k) {
        QCOMPARE(check(k)->isVisible(), k <= rows);
        QCOMPARE(label(k)->isVisible(), k <= rows);
        if (k <= rows)
            QCOMPARE(label(k)->text(), FeatureCatalog::mannerOptionLabel(topic, k));
        // Changing topic resets the highlight to label 1 and ticks nothing.
        QCOMPARE(label(k)->isHighlighted(), k == 1);
    }
    QCOMPARE(m_page->currentOption(), 1);
    QVERIFY(tickedRows().isEmpty());
    QVERIFY(!m_edited->isModified());
}

void TestMannerPage::ticksComeBackWithTheTopic()
{
    showTopic(1);
    // Clicks write through the subject. Topic 1's ticks must therefore survive a switch to topic
    // 4, whose boxes are redrawn empty, and come back on the return.
    QTest::mouseClick(check(1), Qt::LeftButton);
    QTest::mouseClick(check(3), Qt::LeftButton);
    QCOMPARE(tickedRows(), (QList<int>{1, 3}));
    QVERIFY(m_edited->isModified());

    showTopic(4);
    QVERIFY(tickedRows().isEmpty());
    QTest::mouseClick(check(10), Qt::LeftButton);

    showTopic(1);
    QCOMPARE(tickedRows(), (QList<int>{1, 3}));
    // Checks the state as well as the widgets: options 1 and 3 of topic 1 are ticked, and option 2
    // is not.
    QVERIFY(selections().isTicked(1, 1) && selections().isTicked(1, 3) && !selections().isTicked(1, 2));
    showTopic(4);
    QCOMPARE(tickedRows(), QList<int>{10});
}

void TestMannerPage::tickingTwiceUnticks()
{
    showTopic(3);
    QTest::mouseClick(check(2), Qt::LeftButton);
    QVERIFY(check(2)->isChecked());
    // selection() reads 1 once ticked and 0 after the second click. setClean between the two
    // clicks shows that the untick is a modification of its own.
    QCOMPARE(selections().selection(3, 2), 1);
    QVERIFY(m_edited->isModified());

    m_edited->undoStack()->setClean();
    QTest::mouseClick(check(2), Qt::LeftButton);
    QVERIFY(!check(2)->isChecked());
    QCOMPARE(selections().selection(3, 2), 0);
    QVERIFY(m_edited->isModified());
    // The deltas are the option's whatever its tick.
    QCOMPARE(selections().entry(3, 2).deltas, DeltaTable::manner(3, 2));
}

void TestMannerPage::labelButtonNeverTicks()
{
    showTopic(5);
    // Box 2 is ticked and the stack marked clean first. This lets the label clicks that follow be
    // shown to change no selection and leave the subject unmodified.
    QTest::mouseClick(check(2), Qt::LeftButton);
    m_edited->undoStack()->setClean();

    QTest::mouseClick(label(2), Qt::LeftButton);
    QTest::mouseClick(label(4), Qt::LeftButton);
    // The last label clicked, 4, becomes the current option and is the only highlighted one.
    QCOMPARE(m_page->currentOption(), 4);
    for (int k = 1; k <= 10; ++k)
        QCOMPARE(label(k)->isHighlighted(), k == 4);
    QCOMPARE(tickedRows(), QList<int>{2});
    QVERIFY(selections().isTicked(5, 2) && !selections().isTicked(5, 4));
    QVERIFY(!m_edited->isModified());

    // Ticking leaves the option read by the text buttons where it was.
    QTest::mouseClick(check(6), Qt::LeftButton);
    QCOMPARE(m_page->currentOption(), 4);
}

void TestMannerPage::clearingUnticksTheCurrentTopicOnly()
{
    showTopic(1);
    QTest::mouseClick(check(1), Qt::LeftButton);
    showTopic(4);
    QTest::mouseClick(check(2), Qt::LeftButton);
    QTest::mouseClick(check(10), Qt::LeftButton);
    m_edited->undoStack()->setClean();

    // Clear empties topic 4 only: every selection from 1 to 14 reads 0, a range wider than the ten
    // rows shown, while topic 1's tick stays.
    QTest::mouseClick(button("clearButton"), Qt::LeftButton);
    QVERIFY(tickedRows().isEmpty());
    for (int k = 1; k <= 14; ++k)
        QCOMPARE(selections().selection(4, k), 0);
    QVERIFY(m_edited->isModified());
    QVERIFY(selections().isTicked(1, 1));

    showTopic(1);
    QCOMPARE(tickedRows(), QList<int>{1});

    // A box cleared by the button ticks again on the next click.
    showTopic(4);
    QTest::mouseClick(check(2), Qt::LeftButton);
    QVERIFY(check(2)->isChecked() && selections().isTicked(4, 2));
}

void TestMannerPage::textButtonsOpenTheirDialogs_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("textId");

    // Each row gives the topic, the option made current by its label, the button, the expected
    // dialog title (a prefix per button joined to the option's label), and the FeatureCatalog
    // identifier whose text must appear.
    QTest::newRow("temperament of the first") << 1 << 1 << "temperamentButton"
                                              << "性情 — 走路抬腿高" << FeatureCatalog::temperamentId(1, 1);
    QTest::newRow("fate of the first") << 1 << 1 << "fateButton"
                                       << "命运 — 走路抬腿高" << FeatureCatalog::fateId(1, 1);
    QTest::newRow("temperament of the tenth")
        << 4 << 10 << "temperamentButton"
        << "性情 — 话音先弱后强，先轻后重" << FeatureCatalog::temperamentId(4, 10);
    QTest::newRow("fate of the last speech option") << 5 << 6 << "fateButton"
                                                    << "命运 — 说话时伸出舌头上下乱舔" << FeatureCatalog::fateId(5, 6);
}

void TestMannerPage::textButtonsOpenTheirDialogs()
{
    QFETCH(int, topic);
    QFETCH(int, current);
    QFETCH(QString, buttonName);
    QFETCH(QString, title);
    QFETCH(int, textId);

    showTopic(topic);
    QTest::mouseClick(label(current), Qt::LeftButton);
    // clickAndRead clicks the button and reports the class, title and text of the modal dialog
    // that opens. QTRY_VERIFY polls until that dialog has been seen.
    auto seen = ModalProbe::clickAndRead(button(buttonName.toLatin1().constData()));
    QTRY_VERIFY(seen->opened);
    QCOMPARE(seen->className, QStringLiteral("CHintDlg"));
    QCOMPARE(seen->title, title);
    // The identifier must exist in InterpretationTexts; otherwise the text comparison that follows
    // would say nothing.
    QVERIFY2(InterpretationTexts::contains(textId), "the text of this identifier is missing");
    QCOMPARE(seen->text, InterpretationTexts::text(textId));
    QVERIFY(!m_edited->isModified());
}

void TestMannerPage::indexChangeShowsTheDeltasTickedOrNot()
{
    // "走路抬腿高": wealth −5, honesty −8, thrift +2, gentleness −21, sexual ability +2.
    const QStringList changes{"", "5", "", "8", "2", "", "21", "", "", "2"};
    // Ten entries, one per index. changes holds each delta without its sign and is empty for zero;
    // up is set where the delta is positive and down where it is negative. For example, index 7
    // shows "21" with a down arrow.
    const QList<bool> up{false, false, false, false, true, false, false, false, false, true};
    const QList<bool> down{false, true, false, true, false, false, true, false, false, false};

    showTopic(1);
    // The dialog is opened once with the option unticked and once ticked, with the box clicked
    // between. This shows the dialog lists the option's deltas either way.
    for (bool ticked : {false, true}) {
        auto seen = ModalProbe::clickAndRead(button("indexChangeButton"));
        QTRY_VERIFY(seen->opened);
        QCOMPARE(seen->className, QStringLiteral("CIndexChangeDlg"));
        QCOMPARE(seen->title, QStringLiteral("当前指数 — 走路抬腿高"));
        QCOMPARE(seen->changes, changes);
        QCOMPARE(seen->upArrows, up);
        QCOMPARE(seen->downArrows, down);
        QCOMPARE(selections().isTicked(1, 1), ticked);
        QTest::mouseClick(check(1), Qt::LeftButton);
    }

    // Another current option shows its own row.
    showTopic(4);
    QTest::mouseClick(label(7), Qt::LeftButton);
    auto seen = ModalProbe::clickAndRead(button("indexChangeButton"));
    QTRY_VERIFY(seen->opened);
    QCOMPARE(seen->title, QStringLiteral("当前指数 — 个小声音大"));
    QStringList expected;
    // For option 7 of topic 4 the expected figures are built from DeltaTable through
    // IndexFigures::changeText, so the test follows the tables rather than literal numbers.
    for (int d : DeltaTable::manner(4, 7))
        expected << IndexFigures::changeText(d);
    QCOMPARE(seen->changes, expected);
}

void TestMannerPage::showCurrentTopicFollowsTheState()
{
    showTopic(2);
    QTest::mouseClick(check(1), Qt::LeftButton);
    QTest::mouseClick(label(5), Qt::LeftButton);

    // Changes the page did not make are drawn because the partner signals them; the row read stays.
    m_edited->toggleMannerOption(2, 4);
    m_edited->toggleMannerOption(2, 6);
    m_edited->toggleMannerOption(2, 1);
    QCOMPARE(tickedRows(), (QList<int>{4, 6}));
    QVERIFY(label(5)->isHighlighted());
    m_edited->undoStack()->undo();
    QCOMPARE(tickedRows(), (QList<int>{1, 4, 6}));
    m_edited->undoStack()->redo();
    QCOMPARE(tickedRows(), (QList<int>{4, 6}));

    // Shown again on request, as after opening a stored subject, the topic starts at its first row.
    m_page->ShowCurrentTopic();
    QCOMPARE(tickedRows(), (QList<int>{4, 6}));
    QCOMPARE(m_page->currentOption(), 1);
    QVERIFY(label(1)->isHighlighted() && !label(5)->isHighlighted());

    // The next click toggles from the state, not from a stale box.
    QTest::mouseClick(check(4), Qt::LeftButton);
    QVERIFY(!selections().isTicked(2, 4));
    QVERIFY(!check(4)->isChecked());
}

void TestMannerPage::tabOrderRunsDownTheRowsThenTheTextButtons()
{
    showTopic(2);
    // The tree comes first. Then, for each of topic 2's six rows, the box comes before its label,
    // followed by clear and the three text buttons. Hidden rows 7 to 10 are not in the chain.
    QStringList expected{"topicTree"};
    for (int k = 1; k <= 6; ++k)
        expected << QStringLiteral("optionCheck%1").arg(k) << QStringLiteral("optionLabel%1").arg(k);
    expected << "clearButton"
             << "temperamentButton"
             << "fateButton"
             << "indexChangeButton";
    QCOMPARE(tabChain(m_page.get()), expected);
}

void TestMannerPage::fitsThePanelWithoutCuttingLabels()
{
    const QSize panel(625, 300);
    // The minimum size hint must fit inside the panel; a page needing more would squeeze its
    // labels at that size.
    const QSize needed = m_page->minimumSizeHint();
    QVERIFY2(needed.width() <= panel.width() && needed.height() <= panel.height(),
             qPrintable(QStringLiteral("needs %1 x %2").arg(needed.width()).arg(needed.height())));

    for (int t = 1; t <= FeatureCatalog::mannerTopicCount(); ++t) {
        showTopic(t);
        // Every label of every topic must be at least its text's advance plus 4 pixels wide and a
        // line tall, and must lie wholly inside the page.
        for (int k = 1; k <= FeatureCatalog::mannerOptionCount(t); ++k) {
            COptionButton* l = label(k);
            const int textWidth = l->fontMetrics().horizontalAdvance(l->text());
            QVERIFY2(l->width() >= textWidth + 4, qPrintable(l->text()));
            QVERIFY2(l->height() >= l->fontMetrics().height(), qPrintable(l->text()));
            QVERIFY(m_page->rect().contains(QRect(l->mapTo(m_page.get(), QPoint()), l->size())));
        }
    }
}

void TestMannerPage::tickMarksFollowEveryChange()
{
    auto* topics = m_page->findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    // Reads column 1 of each topic item, where the page writes a tick mark with the count of
    // ticked options, or nothing when none are ticked.
    auto marks = [topics] {
        QStringList texts;
        for (int i = 0; i < topics->topLevelItemCount(); ++i)
            texts << topics->topLevelItem(i)->text(1);
        return texts;
    };
    QCOMPARE(marks(), (QStringList{"", "", "", "", ""}));

    showTopic(4);
    QTest::mouseClick(check(1), Qt::LeftButton);
    QTest::mouseClick(check(10), Qt::LeftButton);
    QTest::mouseClick(check(5), Qt::LeftButton);
    // Topic 4: ticking 1, 10 and 5 gives a count of three, and unticking 10 leaves two.
    QCOMPARE(marks(), (QStringList{"", "", "", "✓ 3", ""}));
    QTest::mouseClick(check(10), Qt::LeftButton);
    QCOMPARE(marks(), (QStringList{"", "", "", "✓ 2", ""}));
    showTopic(2);
    QTest::mouseClick(check(6), Qt::LeftButton);
    QCOMPARE(marks(), (QStringList{"", "✓ 1", "", "✓ 2", ""}));

    // Clear acts on topic 2, the topic on screen, so only its mark empties.
    QTest::mouseClick(button("clearButton"), Qt::LeftButton);
    QCOMPARE(marks(), (QStringList{"", "", "", "✓ 2", ""}));

    // Undo and redo put earlier ticks back under the page, as opening a partner replaces them: the marks follow.
    QUndoStack* steps = m_edited->undoStack();
    steps->undo(); // the clear
    QCOMPARE(marks(), (QStringList{"", "✓ 1", "", "✓ 2", ""}));
    steps->undo(); // the tick in topic 2
    steps->undo(); // the untick in topic 4
    QCOMPARE(marks(), (QStringList{"", "", "", "✓ 3", ""}));
    // The three redos replay the untick, the tick and the clear in that order, ending where the
    // clear left the marks.
    steps->redo();
    steps->redo();
    steps->redo();
    QCOMPARE(marks(), (QStringList{"", "", "", "✓ 2", ""}));

    // Every option of the longest topic ticked: the widest mark still fits beside the widest name.
    m_edited->clearMannerTopic(4);
    for (int k = 1; k <= 10; ++k)
        m_edited->toggleMannerOption(4, k);
    m_page->ShowCurrentTopic();
    QCOMPARE(marks().at(3), QStringLiteral("✓ 10"));
    // Both columns of every item must hold their text plus 4 pixels and sit inside the viewport,
    // so neither a name nor a mark is cut off.
    for (int i = 0; i < topics->topLevelItemCount(); ++i) {
        for (int column = 0; column < 2; ++column) {
            const QString text = topics->topLevelItem(i)->text(column);
            const QRect cell = topics->visualRect(topics->model()->index(i, column));
            QVERIFY2(cell.width() >= topics->fontMetrics().horizontalAdvance(text) + 4, qPrintable(text));
            QVERIFY2(topics->viewport()->rect().contains(cell), qPrintable(text));
        }
    }
}

QTEST_MAIN(TestMannerPage)
#include "tst_mannerpage.moc"
