/*
 * Drives the face-selection page through its widgets, the way a user would. init gives each test a
 * fresh EditedSubject on an unopened Database and a CFacePage built on it, shown at the panel
 * size; cleanup destroys the page before the subject. Helpers find the region and topic lists, the
 * six option radios and labels, and the text buttons by object name. The tests check two things
 * the page keeps apart: the option a radio chooses, which goes into the subject's face selections
 * and can be undone, and the option a label makes current, which only decides what the text and
 * index buttons show.
 */
#include "CFacePage.h"
#include "COptionButton.h"
#include "Database.h"
#include "DeltaTable.h"
#include "EditedSubject.h"
#include "FeatureCatalog.h"
#include "InterpretationTexts.h"
#include "ModalProbe.h"
#include "Selections.h"
#include "TabChain.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>

class TestFacePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsClearedWithNoTopicShown();
    void topicShowsItsOptionRows_data();
    void topicShowsItsOptionRows();
    void choiceComesBackWithTheTopic();
    void labelButtonAndRadioAreIndependent();
    void choosingRecordsTheOptionAndItsDeltas();
    void textButtonsOpenTheirDialogs_data();
    void textButtonsOpenTheirDialogs();
    void indexChangeOfAnAllZeroOption();
    void clearingTheChoice();
    void showCurrentTopicFollowsTheState();
    void regionChangeHidesTheRows();
    void tabOrderRunsDownTheRowsThenTheTextButtons();
    void fitsThePanelWithoutCuttingLabels();
    void clickBelowTheRegionsKeepsTheRegion();
    void regionAndTopicListsStartAtOneHeight();
    void answeredMarksFollowEveryChange();
    void marksAndNamesAreNeverCut();

private:
    // Region and topic are 1-based, as FeatureCatalog numbers them.
    void showTopic(int region, int topic);
    QStringList marks(const char* list) const;
    QRadioButton* radio(int k) const;
    COptionButton* label(int k) const;
    QPushButton* button(const char* name) const;
    int markedRadio() const;
    int highlightedLabel() const;

    // The partner on screen, as the view holds it; no database is open, and the page never needs one.
    Database m_database;
    // Recreated in init for each test. m_page is built on it, and cleanup resets the page first.
    std::unique_ptr<EditedSubject> m_edited;
    // A live reference into m_edited's subject, so it reflects every change and is valid only
    // between init and cleanup.
    const FaceSelections& selections() const { return m_edited->subject().face; }
    std::unique_ptr<CFacePage> m_page;
};

void TestFacePage::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 10));
}

void TestFacePage::init()
{
    m_edited = std::make_unique<EditedSubject>(m_database);
    m_page = std::make_unique<CFacePage>(*m_edited);
    // 625 by 300 is the panel size that fitsThePanelWithoutCuttingLabels checks the minimum size
    // hint against.
    m_page->resize(625, 300);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestFacePage::cleanup()
{
    // The page goes before the subject it was built on.
    m_page.reset();
    m_edited.reset();
}

void TestFacePage::showTopic(int region, int topic)
{
    auto* regions = m_page->findChild<QTreeWidget*>(QStringLiteral("regionTree"));
    auto* topics = m_page->findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    QVERIFY(regions && topics);
    // Setting the region first fills the topic list with that region's topics, and the next line
    // picks from them. The items are zero-based, hence the minus one.
    regions->setCurrentItem(regions->topLevelItem(region - 1));
    topics->setCurrentItem(topics->topLevelItem(topic - 1));
}

// The second column of every row of the list, top to bottom.
QStringList TestFacePage::marks(const char* list) const
{
    // Column 1 holds the answered marks: a count such as 1/5 for a region, or ✓ for a topic.
    auto* tree = m_page->findChild<QTreeWidget*>(QString::fromLatin1(list));
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(1);
    return texts;
}

QRadioButton* TestFacePage::radio(int k) const
{
    // k runs from 1 to 6. All six rows exist whatever the topic, but only as many are visible as
    // the topic has options.
    return m_page->findChild<QRadioButton*>(QStringLiteral("optionRadio%1").arg(k));
}

COptionButton* TestFacePage::label(int k) const
{
    return m_page->findChild<COptionButton*>(QStringLiteral("optionLabel%1").arg(k));
}

QPushButton* TestFacePage::button(const char* name) const
{
    return m_page->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The marked radio, 0 for none; -1 when more than one is marked.
int TestFacePage::markedRadio() const
{
    int marked = 0;
    for (int k = 1; k <= 6; ++k) {
        // For example, radios 2 and 5 marked give 2 after k = 2 and -1 from k = 5 on; once -1, the
        // result stays -1.
        if (radio(k)->isChecked())
            marked = marked == 0 ? k : -1;
    }
    return marked;
}

int TestFacePage::highlightedLabel() const
{
    // The same rule as markedRadio, applied to the labels' highlight: 0 for none, -1 for more than
    // one.
    int highlighted = 0;
    for (int k = 1; k <= 6; ++k) {
        if (label(k)->isHighlighted())
            highlighted = highlighted == 0 ? k : -1;
    }
    return highlighted;
}

void TestFacePage::startsClearedWithNoTopicShown()
{
    // A partner starts with nothing selected, and a page built on it changes nothing.
    EditedSubject edited(m_database);
    // Its own subject and page, never shown, so nothing the fixture's page did can show up here.
    CFacePage page(edited);
    QCOMPARE(edited.subject().face, FaceSelections());
    QVERIFY(!edited.isModified());
    QCOMPARE(page.currentOption(), 0);

    auto* regions = page.findChild<QTreeWidget*>(QStringLiteral("regionTree"));
    QCOMPARE(regions->topLevelItemCount(), 9);
    for (int r = 1; r <= 9; ++r)
        QCOMPARE(regions->topLevelItem(r - 1)->text(0), FeatureCatalog::regionName(r));
    QCOMPARE(page.findChild<QTreeWidget*>(QStringLiteral("topicTree"))->topLevelItemCount(), 0);
    for (int k = 1; k <= 6; ++k) {
        // isVisibleTo, because this page is never shown and plain isVisible would be false for
        // every widget.
        QVERIFY(!page.findChild<QRadioButton*>(QStringLiteral("optionRadio%1").arg(k))->isVisibleTo(&page));
        QVERIFY(!page.findChild<COptionButton*>(QStringLiteral("optionLabel%1").arg(k))->isVisibleTo(&page));
    }
    QCOMPARE(page.findChild<QGroupBox*>()->title(), QStringLiteral("   选择项   "));
}

void TestFacePage::topicShowsItsOptionRows_data()
{
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("rows");
    // Each row gives the region, the topic and the option count of that topic.
    QTest::newRow("嘴唇的厚薄") << 5 << 4 << 5;
    QTest::newRow("眼睛的凹凸") << 1 << 2 << 2;
    QTest::newRow("眼睛的大小") << 1 << 1 << 3;
    QTest::newRow("人中的深浅长短") << 6 << 1 << 4;
}

void TestFacePage::topicShowsItsOptionRows()
{
    QFETCH(int, region);
    QFETCH(int, topic);
    QFETCH(int, rows);

    // A five-row topic first, so fewer rows must really be hidden again.
    showTopic(7, 2);
    showTopic(region, topic);
    QCOMPARE(m_page->currentRegion(), region);
    QCOMPARE(m_page->currentTopic(), topic);
    for (int k = 1; k <= 6; ++k) {
        QCOMPARE(radio(k)->isVisible(), k <= rows);
        QCOMPARE(label(k)->isVisible(), k <= rows);
        if (k <= rows)
            QCOMPARE(label(k)->text(), FeatureCatalog::optionLabel(region, topic, k));
    }
    // Showing a topic records its option count in the entry without choosing anything.
    QCOMPARE(selections().entry(region, topic).optionCount, rows);
    // A topic comes up with row 1 current and highlighted, and with no radio marked when nothing
    // is chosen.
    QCOMPARE(m_page->currentOption(), 1);
    QCOMPARE(highlightedLabel(), 1);
    QCOMPARE(markedRadio(), 0);
    // Showing topics changes no selection.
    QVERIFY(!m_edited->isModified());
    QCOMPARE(selections().selection(region, topic), 0);
}

void TestFacePage::choiceComesBackWithTheTopic()
{
    showTopic(1, 1);
    QTest::mouseClick(radio(2), Qt::LeftButton);
    QCOMPARE(markedRadio(), 2);

    showTopic(1, 2);
    QCOMPARE(markedRadio(), 0);
    showTopic(3, 1);
    QCOMPARE(markedRadio(), 0);

    showTopic(1, 1);
    // The radio mark comes back from the selections, while the current row starts again at 1.
    QCOMPARE(markedRadio(), 2);
    QCOMPARE(m_page->currentOption(), 1);
    QCOMPARE(highlightedLabel(), 1);
    QCOMPARE(selections().selection(1, 1), 2);
}

void TestFacePage::labelButtonAndRadioAreIndependent()
{
    showTopic(1, 1);

    // A label click moves only the current row and its highlight: no choice is made and the
    // subject is unchanged.
    QTest::mouseClick(label(2), Qt::LeftButton);
    QCOMPARE(m_page->currentOption(), 2);
    QCOMPARE(highlightedLabel(), 2);
    QCOMPARE(markedRadio(), 0);
    QCOMPARE(selections().selection(1, 1), 0);
    QVERIFY(!m_edited->isModified());

    // A radio click chooses an option without moving the current row.
    QTest::mouseClick(radio(3), Qt::LeftButton);
    QCOMPARE(markedRadio(), 3);
    QCOMPARE(selections().selection(1, 1), 3);
    QCOMPARE(m_page->currentOption(), 2);
    QCOMPARE(highlightedLabel(), 2);

    // The meaning still reads the option made current, not the one chosen.
    auto seen = ModalProbe::clickAndRead(button("meaningButton"));
    QTRY_VERIFY(seen->opened);
    QCOMPARE(seen->title, QStringLiteral("相理意义 — 小眼睛"));
    QCOMPARE(seen->text, InterpretationTexts::text(FeatureCatalog::meaningId(1, 1, 2)));

    // Making another row current leaves the choice as it is.
    QTest::mouseClick(label(1), Qt::LeftButton);
    QCOMPARE(markedRadio(), 3);
    QCOMPARE(selections().selection(1, 1), 3);
}

void TestFacePage::choosingRecordsTheOptionAndItsDeltas()
{
    showTopic(1, 1);
    QTest::mouseClick(radio(1), Qt::LeftButton);
    QVERIFY(m_edited->isModified());
    QCOMPARE(selections().entry(1, 1).deltas, DeltaTable::face(1, 1, 1));

    // A second choice replaces the first: the topic never counts twice.
    QTest::mouseClick(radio(2), Qt::LeftButton);
    QCOMPARE(markedRadio(), 2);
    QCOMPARE(selections().selection(1, 1), 2);
    QCOMPARE(selections().entry(1, 1).deltas, DeltaTable::face(1, 1, 2));

    // An option without deltas still answers the topic.
    showTopic(5, 1);
    // Marked clean, so isModified below proves that this click made the change.
    m_edited->undoStack()->setClean();
    QTest::mouseClick(radio(3), Qt::LeftButton);
    QVERIFY(m_edited->isModified());
    QCOMPARE(selections().selection(5, 1), 3);
    QCOMPARE(selections().entry(5, 1).deltas, Deltas{});
    // Choosing in (5,1) leaves the choice in (1,1) as it was.
    QCOMPARE(selections().selection(1, 1), 2);
}

void TestFacePage::textButtonsOpenTheirDialogs_data()
{
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("textId");

    QTest::newRow("description") << 1 << 1 << 1 << "descriptionButton"
                                 << "项目释义 — 眼睛的大小" << FeatureCatalog::descriptionId(1, 1);
    QTest::newRow("description with blanks in the name") << 1 << 3 << 2 << "descriptionButton"
                                                         << "项目释义 — 眼  白" << FeatureCatalog::descriptionId(1, 3);
    QTest::newRow("meaning of option 1") << 1 << 1 << 1 << "meaningButton"
                                         << "相理意义 — 大眼睛" << FeatureCatalog::meaningId(1, 1, 1);
    QTest::newRow("meaning of option 5") << 5 << 4 << 5 << "meaningButton"
                                         << "相理意义 — 嘴唇薄" << FeatureCatalog::meaningId(5, 4, 5);
    QTest::newRow("strategy of option 3") << 5 << 4 << 3 << "strategyButton"
                                          << "恋爱策略 — 嘴唇厚，肉向外翻涌" << FeatureCatalog::strategyId(5, 4, 3);
    QTest::newRow("blank strategy") << 4 << 4 << 2 << "strategyButton"
                                    << "恋爱策略 — 无耳垂或耳垂浅薄" << 386;
}

void TestFacePage::textButtonsOpenTheirDialogs()
{
    QFETCH(int, region);
    QFETCH(int, topic);
    QFETCH(int, current);
    QFETCH(QString, buttonName);
    QFETCH(QString, title);
    QFETCH(int, textId);

    showTopic(region, topic);
    // The label click sets the option that the meaning and strategy buttons read; the description
    // button reads the topic.
    QTest::mouseClick(label(current), Qt::LeftButton);

    auto seen = ModalProbe::clickAndRead(button(buttonName.toLatin1().constData()));
    QTRY_VERIFY(seen->opened);
    QCOMPARE(seen->className, QStringLiteral("CHintDlg"));
    QCOMPARE(seen->title, title);
    QVERIFY2(InterpretationTexts::contains(textId), "the text of this identifier is missing");
    QCOMPARE(seen->text, InterpretationTexts::text(textId));
    // Opening any of these texts leaves the subject unmodified.
    QVERIFY(!m_edited->isModified());
}

void TestFacePage::indexChangeOfAnAllZeroOption()
{
    // "隐牙": the index dialog shows nothing at all.
    showTopic(7, 2);
    // Row 5 of topic (7,2) made current.
    QTest::mouseClick(label(5), Qt::LeftButton);
    auto seen = ModalProbe::clickAndRead(button("indexChangeButton"));
    QTRY_VERIFY(seen->opened);
    QCOMPARE(seen->className, QStringLiteral("CIndexChangeDlg"));
    QCOMPARE(seen->title, QStringLiteral("当前指数 — 隐牙"));
    QCOMPARE(seen->changes, QStringList(10, QString()));
    QCOMPARE(seen->upArrows, QList<bool>(10, false));
    QCOMPARE(seen->downArrows, QList<bool>(10, false));

    // "大眼睛", current while "小眼睛" is chosen: the figures are those of the current option.
    showTopic(1, 1);
    // The radio click leaves row 1 current, so the dialog shows 大眼睛 while 小眼睛 is the choice.
    QTest::mouseClick(radio(2), Qt::LeftButton);
    seen = ModalProbe::clickAndRead(button("indexChangeButton"));
    QTRY_VERIFY(seen->opened);
    QCOMPARE(seen->title, QStringLiteral("当前指数 — 大眼睛"));
    // The figures carry no sign: the +2 and −10 that the breakdown dialog shows for 大眼睛 read here
    // as 2 and 10.
    QCOMPARE(seen->changes, (QStringList{"", "", "", "2", "10", "20", "15", "5", "10", ""}));
}

void TestFacePage::clearingTheChoice()
{
    showTopic(1, 2);
    QTest::mouseClick(radio(1), Qt::LeftButton);
    showTopic(1, 1);
    QTest::mouseClick(radio(3), Qt::LeftButton);
    m_edited->undoStack()->setClean();

    // Clears only (1,1), the topic on show; the choice in (1,2) stays.
    QTest::mouseClick(button("clearButton"), Qt::LeftButton);
    QCOMPARE(markedRadio(), 0);
    QCOMPARE(selections().selection(1, 1), 0);
    QCOMPARE(selections().entry(1, 1).deltas, Deltas{});
    QVERIFY(m_edited->isModified());
    QCOMPARE(selections().selection(1, 2), 1);

    // Even with nothing chosen the press counts as a change.
    m_edited->undoStack()->setClean();
    QTest::mouseClick(button("clearButton"), Qt::LeftButton);
    QVERIFY(m_edited->isModified());

    // After clearing, a radio can be marked again (the group must not be stuck without a mark).
    QTest::mouseClick(radio(2), Qt::LeftButton);
    QCOMPARE(markedRadio(), 2);
    QCOMPARE(selections().selection(1, 1), 2);
}

void TestFacePage::showCurrentTopicFollowsTheState()
{
    showTopic(1, 1);
    QTest::mouseClick(radio(1), Qt::LeftButton);
    QTest::mouseClick(label(3), Qt::LeftButton);

    // A change the page did not make (a step undone or redone, the list of all selections) is drawn because
    // the partner signals it; the row the text buttons read stays.
    m_edited->chooseFaceOption(1, 1, 3);
    QCOMPARE(markedRadio(), 3);
    QCOMPARE(highlightedLabel(), 3);
    m_edited->undoStack()->undo();
    QCOMPARE(markedRadio(), 1);
    QCOMPARE(selections().entry(1, 1).deltas, DeltaTable::face(1, 1, 1));
    // Undo moves the mark but not the current row, which stays on the label clicked.
    QCOMPARE(m_page->currentOption(), 3);
    m_edited->undoStack()->redo();
    QCOMPARE(markedRadio(), 3);

    // Shown again on request, as after opening a stored subject, the topic starts at its first row.
    m_page->ShowCurrentTopic();
    QCOMPARE(markedRadio(), 3);
    QCOMPARE(m_page->currentOption(), 1);
    QCOMPARE(highlightedLabel(), 1);

    // An undo under another topic leaves the rows on screen as they are.
    showTopic(1, 2);
    QTest::mouseClick(radio(2), Qt::LeftButton);
    showTopic(1, 1);
    // Undoes the choice in (1,2), a topic that is not on screen, so radio 3 of (1,1) stays marked.
    m_edited->undoStack()->undo();
    QCOMPARE(markedRadio(), 3);
    QCOMPARE(selections().selection(1, 2), 0);

    // Back to nothing chosen: no mark at all, and the option count the page saw stays.
    m_edited->undoStack()->undo();
    m_edited->undoStack()->undo();
    QCOMPARE(markedRadio(), 0);
    QCOMPARE(selections().selection(1, 1), 0);
    QCOMPARE(selections().entry(1, 1).deltas, Deltas{});
    QCOMPARE(selections().entry(1, 1).optionCount, 3);
}

void TestFacePage::regionChangeHidesTheRows()
{
    showTopic(1, 1);
    QTest::mouseClick(radio(2), Qt::LeftButton);
    QTest::mouseClick(label(3), Qt::LeftButton);

    auto* regions = m_page->findChild<QTreeWidget*>(QStringLiteral("regionTree"));
    auto* topics = m_page->findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    // Region 2 made current without a topic: its five topics are listed and no option rows are
    // shown.
    regions->setCurrentItem(regions->topLevelItem(1));
    QCOMPARE(m_page->currentRegion(), 2);
    QCOMPARE(topics->topLevelItemCount(), 5);
    for (int t = 1; t <= 5; ++t)
        QCOMPARE(topics->topLevelItem(t - 1)->text(0), FeatureCatalog::topicName(2, t));
    for (int k = 1; k <= 6; ++k)
        QVERIFY(!radio(k)->isVisible() && !label(k)->isVisible());

    // The texts of the topic shown last still answer the text buttons.
    auto seen = ModalProbe::clickAndRead(button("strategyButton"));
    QTRY_VERIFY(seen->opened);
    // Row 3 of (1,1) was current, so the strategy text of that option opens.
    QCOMPARE(seen->title, QStringLiteral("恋爱策略 — 细长眼睛"));
    QCOMPARE(seen->text, InterpretationTexts::text(FeatureCatalog::strategyId(1, 1, 3)));

    // With no topic on show, neither a clear nor a refresh reaches a topic of the new region.
    m_edited->chooseFaceOption(2, 1, 1);
    QTest::mouseClick(button("clearButton"), Qt::LeftButton);
    m_page->ShowCurrentTopic();
    // The clear did not reach (1,1) either, the topic shown before the region changed.
    QCOMPARE(selections().selection(1, 1), 2);
    QCOMPARE(selections().selection(2, 1), 1);
    QVERIFY(!radio(1)->isVisible());
}

void TestFacePage::tabOrderRunsDownTheRowsThenTheTextButtons()
{
    showTopic(1, 1);
    // descriptionButton comes between the lists and the rows. Only three option rows appear,
    // because topic (1,1) has three options and tabChain skips hidden widgets.
    const QStringList expected{"regionTree",    "topicTree",      "descriptionButton", "optionRadio1", "optionLabel1",
                               "optionRadio2",  "optionLabel2",   "optionRadio3",      "optionLabel3", "clearButton",
                               "meaningButton", "strategyButton", "indexChangeButton"};
    QCOMPARE(tabChain(m_page.get()), expected);
}

void TestFacePage::fitsThePanelWithoutCuttingLabels()
{
    const QSize panel(625, 300);
    // The page's minimum size must fit the panel that init gives it.
    const QSize needed = m_page->minimumSizeHint();
    QVERIFY2(needed.width() <= panel.width() && needed.height() <= panel.height(),
             qPrintable(QStringLiteral("needs %1 x %2").arg(needed.width()).arg(needed.height())));

    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r) {
        for (int t = 1; t <= FeatureCatalog::topicCount(r); ++t) {
            showTopic(r, t);
            // Every option of every topic is shown in turn, so a long label anywhere fails with
            // its own text.
            for (int k = 1; k <= FeatureCatalog::optionCount(r, t); ++k) {
                COptionButton* l = label(k);
                const int textWidth = l->fontMetrics().horizontalAdvance(l->text());
                QVERIFY2(l->width() >= textWidth + 4, qPrintable(l->text()));
                QVERIFY2(l->height() >= l->fontMetrics().height(), qPrintable(l->text()));
                // The label's rectangle, mapped to page coordinates, must lie wholly inside the
                // page.
                QVERIFY(m_page->rect().contains(QRect(l->mapTo(m_page.get(), QPoint()), l->size())));
            }
        }
    }

    // A font set after the page was built widens the labels with it.
    showTopic(5, 1);
    m_page->setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 13));
    // Resized larger so that the bigger font has room. QTRY_VERIFY then waits until the labels
    // have been laid out again.
    m_page->resize(800, 400);
    QTRY_VERIFY(label(3)->width() >= label(3)->fontMetrics().horizontalAdvance(label(3)->text()) + 4);
    QVERIFY(label(3)->height() >= label(3)->fontMetrics().height());
}

void TestFacePage::clickBelowTheRegionsKeepsTheRegion()
{
    m_page->resize(625, 700); // taller than the regions need, so the list has an empty area
    showTopic(3, 2);
    auto* regions = m_page->findChild<QTreeWidget*>(QStringLiteral("regionTree"));
    auto* topics = m_page->findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    // 4 pixels above the bottom of the region list's viewport, below its last item.
    const QPoint below(10, regions->viewport()->height() - 4);
    QVERIFY(!regions->indexAt(below).isValid());
    const int topicCount = topics->topLevelItemCount();
    QVERIFY(topicCount > 0);

    QTest::mouseClick(regions->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(m_page->currentRegion(), 3);
    // The third region stays selected, and the topic list keeps its items and its selection, so
    // the option rows stay on show.
    QCOMPARE(regions->selectedItems(), QList<QTreeWidgetItem*>{regions->topLevelItem(2)});
    QCOMPARE(topics->topLevelItemCount(), topicCount);
    QCOMPARE(topics->selectedItems(), QList<QTreeWidgetItem*>{topics->topLevelItem(1)});
    QVERIFY(radio(1)->isVisible());
}

void TestFacePage::regionAndTopicListsStartAtOneHeight()
{
    auto* regions = m_page->findChild<QTreeWidget*>(QStringLiteral("regionTree"));
    auto* topics = m_page->findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    QCOMPARE(regions->geometry().top(), topics->geometry().top());
}

void TestFacePage::answeredMarksFollowEveryChange()
{
    // Each region reads answered over total. The totals are the topic counts of the nine regions,
    // 11 for the first.
    QCOMPARE(marks("regionTree"), (QStringList{"0/11", "0/5", "0/8", "0/4", "0/6", "0/3", "0/4", "0/3", "0/4"}));

    showTopic(2, 3);
    QCOMPARE(marks("topicTree"), (QStringList{"", "", "", "", ""}));
    QTest::mouseClick(radio(2), Qt::LeftButton);
    // An answered topic shows ✓, and its region's count rises to 1/5.
    QCOMPARE(marks("topicTree"), (QStringList{"", "", "✓", "", ""}));
    QCOMPARE(marks("regionTree"), (QStringList{"0/11", "1/5", "0/8", "0/4", "0/6", "0/3", "0/4", "0/3", "0/4"}));
    // Another option of the same topic is still one answered topic.
    QTest::mouseClick(radio(1), Qt::LeftButton);
    showTopic(2, 5);
    QTest::mouseClick(radio(1), Qt::LeftButton);
    QCOMPARE(marks("topicTree"), (QStringList{"", "", "✓", "", "✓"}));
    // Region 2 now has topics 3 and 5 answered.
    QCOMPARE(marks("regionTree").at(1), QStringLiteral("2/5"));

    // Clears topic 5, the topic on show.
    QTest::mouseClick(button("clearButton"), Qt::LeftButton);
    QCOMPARE(marks("topicTree"), (QStringList{"", "", "✓", "", ""}));
    QCOMPARE(marks("regionTree").at(1), QStringLiteral("1/5"));

    // Undo and redo put earlier selections back under the page, as opening a partner replaces them: the marks
    // follow.
    QUndoStack* steps = m_edited->undoStack();
    steps->undo(); // the clear
    QCOMPARE(marks("topicTree"), (QStringList{"", "", "✓", "", "✓"}));
    QCOMPARE(marks("regionTree").at(1), QStringLiteral("2/5"));
    steps->undo(); // the choice in topic 5
    steps->undo(); // the change of choice in topic 3, which stays answered
    QCOMPARE(marks("topicTree"), (QStringList{"", "", "✓", "", ""}));
    QCOMPARE(marks("regionTree").at(1), QStringLiteral("1/5"));

    // With another region's list up and no topic on show, an undo is marked all the same.
    auto* regions = m_page->findChild<QTreeWidget*>(QStringLiteral("regionTree"));
    // Region 1 made current with no topic chosen: its eleven topics are listed, all unanswered.
    regions->setCurrentItem(regions->topLevelItem(0));
    QCOMPARE(marks("topicTree"), (QStringList{"", "", "", "", "", "", "", "", "", "", ""}));
    steps->undo(); // the first choice
    QCOMPARE(marks("regionTree"), (QStringList{"0/11", "0/5", "0/8", "0/4", "0/6", "0/3", "0/4", "0/3", "0/4"}));
    steps->redo();
    QCOMPARE(marks("regionTree"), (QStringList{"0/11", "1/5", "0/8", "0/4", "0/6", "0/3", "0/4", "0/3", "0/4"}));
}

void TestFacePage::marksAndNamesAreNeverCut()
{
    // The widest marks: every topic answered.
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        for (int t = 1; t <= FeatureCatalog::topicCount(r); ++t)
            m_edited->chooseFaceOption(r, t, 1);
    // With every topic answered, each region reads n/n, the widest form of its mark, and every
    // topic reads ✓.
    for (const char* name : {"regionTree", "topicTree"}) {
        auto* tree = m_page->findChild<QTreeWidget*>(QString::fromLatin1(name));
        for (int r = 1; r <= FeatureCatalog::regionCount(); ++r) {
            // Showing topic 1 of each region refills the topic list with that region's topics; the
            // region list is checked again on each pass.
            showTopic(r, 1);
            // Topic 1 is answered, so its mark cannot be empty.
            QCOMPARE(tree->topLevelItem(0)->text(1).isEmpty(), false);
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                for (int column = 0; column < 2; ++column) {
                    const QString text = tree->topLevelItem(i)->text(column);
                    const QRect cell = tree->visualRect(tree->model()->index(i, column));
                    // Each name and mark needs its advance plus 4 pixels, and its cell must lie
                    // inside the viewport, so nothing is cut or scrolled out of sight.
                    QVERIFY2(cell.width() >= tree->fontMetrics().horizontalAdvance(text) + 4, qPrintable(text));
                    QVERIFY2(tree->viewport()->rect().contains(cell), qPrintable(text));
                }
            }
        }
    }
}

// Builds the application and runs every private slot on the default screen, with no screens set up
// as in the breakdown test.
QTEST_MAIN(TestFacePage)
#include "tst_facepage.moc"
