/*
 * Exercises the main frame's subject commands through the widgets a user would touch: new, open,
 * save, save as, delete, rename, ranking, selection results, comparisons, exit, and undo and redo.
 * init creates a delivered database in a temporary folder, opens it, and shows a CMainFrame on
 * that connection. store() writes subjects straight through SubjectStore beforehand; rowsOf and
 * the StoreTest queries read the file back. Before every command that opens modal dialogs, a test
 * makes a ModalScript. It polls for each dialog, records its class, title, prompt and list, then
 * plays the next step or rejects the dialog. Messages are caught by the recorder held in
 * m_messages.
 */
#include "CCorvala20View.h"
#include "CFacePage.h"
#include "CMainFrame.h"
#include "CMannerPage.h"
#include "DeliveredDatabase.h"
#include "FeatureCatalog.h"
#include "Language.h"
#include "LifeIndexComputation.h"
#include "Messages.h"
#include "Ranking.h"
#include "StoreTestSupport.h"
#include "SubjectLifecycle.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>

// Lets PromptReason be a column of QTest data tables.
Q_DECLARE_METATYPE(PromptReason)

namespace {

// Expected message texts. kGeneralPrompt keeps the leading spaces it is shown with in the dialog.
const QString kDatabaseFull = QStringLiteral("数据库已满！最多可保存49个分析对象，请先删除旧对象。");
const QString kNotFound = QStringLiteral("找不到此人的信息！");
const QString kGeneralPrompt = QStringLiteral("    是否保存当前对象?");

// QTest::keyClicks takes Latin-1 only; names are Chinese.
void typeText(QWidget* widget, const QString& text)
{
    // One press and one release per QChar, with Key_unknown, so only the event text carries the
    // character and the line edit inserts it as typed input.
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

template <typename T> T* need(QWidget* parent, const QString& name)
{
    // Searches all descendants by object name. A missing widget aborts the run through qFatal,
    // instead of dereferencing null later.
    T* widget = parent->findChild<T*>(name);
    if (!widget)
        qFatal("no %s", qPrintable(name));
    return widget;
}

void click(QWidget* dialog, const char* button)
{
    // Pressed with a mouse click on the widget, so a disabled button takes no press.
    QTest::mouseClick(need<QPushButton>(dialog, QString::fromLatin1(button)), Qt::LeftButton);
}

void clickRow(QListWidget* list, int row)
{
    // Clicks the centre of the item's rectangle in viewport coordinates, so the row is selected as
    // a user would select it; the row has to be on screen.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

QStringList rowTexts(QListWidget* list)
{
    // Texts in row order. SeenDialog.items and the comparisons of lists shown before and after
    // depend on this order.
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// What one modal dialog looked like when it came up.
struct SeenDialog
{
    // From the meta object, so the tests can compare against dialog class names such as
    // CSavePromptDlg.
    QString className;
    // The window title, as in 保存对象 against 另存为对象 for the same save dialog.
    QString title;
    QString prompt;    // the question of a save prompt
    QStringList items; // the list of a list dialog
};

// Acts on the modal dialogs that a command opens, one step per dialog, in order. A dialog for which no
// step is left is recorded and rejected, so an unexpected question shows up in `seen` instead of
// blocking the test. Only the script made last acts: make one right before each command.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QDialog*)>;

    // The newest script makes itself the one that acts. Older scripts still in scope stop handling
    // dialogs from here on.
    ModalScript()
    {
        s_latest = this;
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
        m_timer.start();
    }
    // Clears the pointer only if no newer script replaced this one. After the latest script is
    // destroyed, no script acts until another is made.
    ~ModalScript() override
    {
        if (s_latest == this)
            s_latest = nullptr;
    }

    // Returns the script itself, so steps can be chained in the order the dialogs will appear.
    ModalScript& then(Step step)
    {
        m_steps.append(std::move(step));
        return *this;
    }

    // True once every step was used. It says nothing about whether the last dialog has closed.
    bool done() const { return m_steps.isEmpty(); }
    QList<SeenDialog> seen;

    // Class names in the order the dialogs appeared, for comparing whole sequences.
    QStringList seenClasses() const
    {
        QStringList names;
        for (const SeenDialog& dialog : seen)
            names << dialog.className;
        return names;
    }

private:
    void poll()
    {
        // Every script keeps its timer running, so all but the latest return here at once.
        if (s_latest != this)
            return;
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The mark sits on the dialog object itself, so the same dialog is not recorded again
        // while it stays active across several ticks.
        if (!dialog || dialog->property("scriptSeen").toBool())
            return;
        dialog->setProperty("scriptSeen", true);
        SeenDialog record;
        record.className = QString::fromLatin1(dialog->metaObject()->className());
        record.title = dialog->windowTitle();
        // Prompt and list are captured when the dialog first appears, before the step acts. items
        // is therefore the list as first shown.
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("promptLabel")))
            record.prompt = label->text();
        if (auto* list = dialog->findChild<QListWidget*>())
            record.items = rowTexts(list);
        seen.append(record);
        // A dialog with no step left is recorded and then rejected, so a surprise question shows
        // in seen and does not block.
        if (m_steps.isEmpty()) {
            dialog->reject();
            return;
        }
        m_steps.takeFirst()(dialog);
    }

    // Shared by every script, so two scripts alive together never both act on one dialog.
    static inline ModalScript* s_latest = nullptr;
    QTimer m_timer;
    QList<Step> m_steps;
};

// Steps for the dialogs of the subject commands.
ModalScript::Step answer(bool yes)
{
    // Answers a save prompt through its yes or no button.
    return [yes](QDialog* dialog) { click(dialog, yes ? "yesButton" : "noButton"); };
}

ModalScript::Step nameAs(const QString& name, bool female)
{
    // Fills the save dialog: types the name, picks the sex radio button, and presses OK.
    return [name, female](QDialog* dialog) {
        typeText(need<QLineEdit>(dialog, QStringLiteral("nameEdit")), name);
        QTest::mouseClick(
            need<QRadioButton>(dialog, female ? QStringLiteral("femaleRadio") : QStringLiteral("maleRadio")),
            Qt::LeftButton);
        click(dialog, "okButton");
    };
}

ModalScript::Step cancel()
{
    return [](QDialog* dialog) { dialog->reject(); };
}

ModalScript::Step typeToOpen(const QString& name)
{
    // Types a name into the open dialog and presses OK, instead of choosing from its list.
    return [name](QDialog* dialog) {
        typeText(need<QLineEdit>(dialog, QStringLiteral("nameEdit")), name);
        click(dialog, "okButton");
    };
}

ModalScript::Step pickToOpen(int row)
{
    // Chooses a row of the open dialog's list, by position in the list as shown.
    return [row](QDialog* dialog) {
        clickRow(need<QListWidget>(dialog, QStringLiteral("nameList")), row);
        click(dialog, "okButton");
    };
}

// Marks the rows of a list dialog and presses 删 除.
ModalScript::Step removeRows(QList<int> rows)
{
    // Plain clicks on each row, then the delete button. Steps that mark two rows depend on the
    // list's own selection mode allowing it.
    return [rows](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        for (int row : rows)
            clickRow(list, row);
        click(dialog, "deleteButton");
    };
}

// Double-clicks the ranking's row of the subject with this name (and sex, when given), wherever the sort put it.
ModalScript::Step doubleClickRanked(const QString& name, const QString& sex = QString())
{
    // Searches the model rather than the view position, because the ranking's sort decides where a
    // row lands. With no match the dialog is rejected, so the test goes on and its checks show
    // that nothing opened.
    return [name, sex](QDialog* dialog) {
        auto* table = need<QTableView>(dialog, QStringLiteral("rankingTable"));
        const QAbstractItemModel* model = table->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, Ranking::NameColumn);
            if (index.data().toString() == name &&
                (sex.isEmpty() || model->index(row, Ranking::SexColumn).data().toString() == sex)) {
                // A real double click starts with a press and release, then the double-click press.
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
                QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
                return;
            }
        }
        dialog->reject();
    };
}

// Selects one row of 所有储存的对象 and presses 重命名....
ModalScript::Step renameRow(int row)
{
    // Selects the row in the stored-subjects list and opens the rename dialog for it.
    return [row](QDialog* dialog) {
        clickRow(dialog->findChild<QListWidget*>(QStringLiteral("subjectList")), row);
        click(dialog, "renameButton");
    };
}

// Types a new name in the rename dialog and presses 确 定; a refused name leaves the dialog open, and then
// it is cancelled.
ModalScript::Step renameTo(const QString& name)
{
    // Empties the field with select-all and Delete, as keys would. An empty new name therefore
    // types nothing and presses OK on an empty field.
    return [name](QDialog* dialog) {
        auto* edit = need<QLineEdit>(dialog, QStringLiteral("nameEdit"));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, name);
        click(dialog, "okButton");
        if (dialog->isVisible())
            dialog->reject();
    };
}

ModalScript::Step closeList()
{
    return [](QDialog* dialog) { click(dialog, "closeButton"); };
}

// A subject that the store puts straight into the file, as an earlier run of the program would have.
struct Stored
{
    // Name and sex reach the store through ScriptedNamer, as if typed into the save dialog.
    QString name;
    QString sex;
    int faceRegion = 0; // 0: nothing chosen
    // Used only when faceRegion is not 0.
    int faceTopic = 0;
    int faceOption = 0;
};

} // namespace

class TestSubjectLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsAsNewSubject();
    void firstSaveStoresOneSubject();
    void savingAStoredSubjectAsksNothing();
    void saveAsTakesSmallestFreeNumberAndScores();
    void saveAsOfANewSubjectIsASave();
    void fullDatabaseStoresNothing();
    void openUnknownNameChangesNothing();
    void openDuplicatedNameTakesTheFirst();
    void openRestoresSelectionsAndClearsFlags();
    void openOfADamagedSubjectKeepsTheCurrentOne();
    void longNameShowsItsStart();
    void promptGuardsNewAndOpen_data();
    void promptGuardsNewAndOpen();
    void promptTexts_data();
    void promptTexts();
    void cancelAfterYesKeepsTheChanges();
    void comparisonsAskThenOpen_data();
    void comparisonsAskThenOpen();
    void exitAsksAfterConfirmation_data();
    void exitAsksAfterConfirmation();
    void deleteCurrentTogetherWithOthers();
    void deleteTheLastOne();
    void currentSubjectStaysWhenItsSaveFails();
    void deleteFromAListThatWentStale();
    void saveOfASubjectDeletedElsewhereKeepsTheChanges();
    void selectionResultsRemoval();
    void selectionResultsEnterRemovesNothing();
    void shortcutsReachTheCommands_data();
    void shortcutsReachTheCommands();
    void undoAndRedoFromTheEditMenu();
    void rankingOpensTheChosenSubject_data();
    void rankingOpensTheChosenSubject();
    void rankingOpensTheRowClickedAmongEqualNames();
    void rankingOfASubjectDeletedMeanwhileOpensNobody();
    void renameFromTheStoredList_data();
    void renameFromTheStoredList();
    void renameThePartnerOnScreen();
    void renameWhenTheNameWasTakenMeanwhile();

private:
    // The view that holds the subject being edited.
    CCorvala20View* view() const { return m_frame->view(); }
    CFacePage* facePage() const { return need<CFacePage>(m_frame.get(), QStringLiteral("facePage")); }
    CMannerPage* mannerPage() const { return need<CMannerPage>(m_frame.get(), QStringLiteral("mannerPage")); }
    // Whether the current subject has changes not yet stored.
    bool anyModified() const { return view()->isSubjectModified(); }
    void trigger(const char* action) const;
    void chooseFace(int region, int topic, int option) const;
    void tickManner(int topic, int option) const;
    void store(const QList<Stored>& subjects);
    QStringList rowsOf(int number);
    // Rows of one table in the test's connection.
    qlonglong count(const QString& table) { return StoreTest::rowCount(m_db, table); }

    // Emplaced anew in each init and reset last in cleanup, after the connection is closed, so
    // every test starts from a freshly delivered file.
    std::optional<QTemporaryDir> m_folder;
    // The connection the frame works on. Tests also write to it with raw SQL to act as another
    // program.
    Database m_db;
    // Reset first in cleanup, since the frame uses m_db.
    std::unique_ptr<CMainFrame> m_frame;
    // Emplaced before the frame exists, so messages from its construction onwards are caught.
    std::optional<Messages::Recorder> m_messages;
};

void TestSubjectLifecycle::init()
{
    m_folder.emplace();
    QVERIFY(m_folder->isValid());
    QString error;
    QVERIFY2(createDeliveredDatabase(m_folder->path(), StoreTest::kPassword, &error), qPrintable(error));
    // The delivered file is opened under the name corvala.mdb in the test folder.
    QVERIFY(m_db.open(m_folder->filePath(QStringLiteral("corvala.mdb")), StoreTest::kPassword));
    m_messages.emplace();
    m_frame = std::make_unique<CMainFrame>(m_db);
    m_frame->show();
    // Mouse clicks and key sequences need the frame on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

void TestSubjectLifecycle::cleanup()
{
    m_frame.reset();
    m_messages.reset();
    m_db.close();
    m_folder.reset();
}

void TestSubjectLifecycle::trigger(const char* action) const
{
    // Looks the command up by object name, as the menu and toolbar would trigger it.
    QAction* command = m_frame->findChild<QAction*>(QString::fromLatin1(action));
    QVERIFY2(command, action);
    // A disabled command fails the check and is not triggered.
    QVERIFY2(command->isEnabled(), action);
    command->trigger();
}

// Region, topic and option are 1-based, as the subject stores them; tree items are 0-based, hence
// the minus one. The last check proves the click reached the subject.
void TestSubjectLifecycle::chooseFace(int region, int topic, int option) const
{
    view()->OnShowFacePage();
    auto* regions = need<QTreeWidget>(facePage(), QStringLiteral("regionTree"));
    auto* topics = need<QTreeWidget>(facePage(), QStringLiteral("topicTree"));
    regions->setCurrentItem(regions->topLevelItem(region - 1));
    topics->setCurrentItem(topics->topLevelItem(topic - 1));
    QTest::mouseClick(need<QRadioButton>(facePage(), QStringLiteral("optionRadio%1").arg(option)), Qt::LeftButton);
    QCOMPARE(view()->subject().face.selection(region, topic), option);
}

// Toggles rather than sets: the state is read first, and the check expects it flipped. The face
// page is put back on screen afterwards.
void TestSubjectLifecycle::tickManner(int topic, int option) const
{
    view()->OnShowMannerPage();
    auto* topics = need<QTreeWidget>(mannerPage(), QStringLiteral("topicTree"));
    topics->setCurrentItem(topics->topLevelItem(topic - 1));
    const bool before = view()->subject().manner.isTicked(topic, option);
    QTest::mouseClick(need<QCheckBox>(mannerPage(), QStringLiteral("optionCheck%1").arg(option)), Qt::LeftButton);
    QCOMPARE(view()->subject().manner.isTicked(topic, option), !before);
    view()->OnShowFacePage();
}

// Saves each subject without dialogs. The tests rely on the subjects getting numbers 1, 2, 3 in
// the order listed, as later checks of sequenceNumber show.
void TestSubjectLifecycle::store(const QList<Stored>& subjects)
{
    SubjectStore store(m_db);
    for (const Stored& s : subjects) {
        Subject subject;
        if (s.faceRegion != 0)
            subject.face.choose(s.faceRegion, s.faceTopic, s.faceOption);
        StoreTest::ScriptedNamer namer(s.name, s.sex);
        // Messages::show takes the result of askAndSave; the check expects it to report success.
        QVERIFY(Messages::show(askAndSave(store, subject, namer)));
    }
}

// Every row the file holds for one subject number, as text, for before/after comparisons.
QStringList TestSubjectLifecycle::rowsOf(int number)
{
    QStringList rows;
    const QString n = QString::number(number);
    // person and selection are keyed by "order", exponent and allPK by 序号. The person row comes
    // first, so rowsOf(n).mid(1) drops it. A person row reads like "2|乙乙|小姐".
    const QStringList queries = {
        QStringLiteral("SELECT * FROM person WHERE \"order\" = ") + n,
        QStringLiteral("SELECT * FROM selection WHERE \"order\" = ") + n,
        QStringLiteral("SELECT * FROM exponent WHERE \"序号\" = ") + n,
        QStringLiteral("SELECT * FROM allPK WHERE \"序号\" = ") + n,
    };
    for (const QString& sql : queries) {
        for (const QVariantList& row : StoreTest::query(m_db, sql)) {
            QStringList values;
            for (const QVariant& value : row)
                values << value.toString();
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// A fresh frame shows a new subject: every subject command is enabled and nothing is modified.
void TestSubjectLifecycle::startsAsNewSubject()
{
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 新建对象"));
    for (const char* action : {"newSubjectAction", "openSubjectAction", "saveSubjectAction", "saveSubjectAsAction",
                               "selectionResultsAction", "allSubjectsAction"})
        QVERIFY2(m_frame->findChild<QAction*>(QString::fromLatin1(action))->isEnabled(), action);
    QVERIFY(need<QPushButton>(m_frame.get(), QStringLiteral("selectionResultsButton"))->isEnabled());
    QVERIFY(!anyModified());
}

// One face choice and one manner tick, then the first save asks for a name and stores subject 1.
void TestSubjectLifecycle::firstSaveStoresOneSubject()
{
    chooseFace(2, 4, 2);
    tickManner(4, 7);
    QVERIFY(anyModified());

    ModalScript script;
    script.then(nameAs(QStringLiteral("王芳"), true));
    trigger("saveSubjectAction");
    QVERIFY(script.done());
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen.first().className, QStringLiteral("CSaveSubjectDlg"));
    QCOMPARE(script.seen.first().title, QStringLiteral("保存对象"));

    QCOMPARE(StoreTest::query(m_db, QStringLiteral("SELECT \"order\", name, sex FROM person")),
             (QList<QVariantList>{{1, QStringLiteral("王芳"), QStringLiteral("小姐")}}));
    // Fourteen selection rows are written for one subject, items 1 to 14, even though only two
    // hold a choice.
    QCOMPARE(count(QStringLiteral("selection")), 14);
    QCOMPARE(StoreTest::scalar(m_db, QStringLiteral("SELECT group_concat(item) FROM selection WHERE \"order\" = 1"))
                 .toString(),
             QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14"));
    // The face choice (2, 4, 2) lands in item 2, column four, with value 2. The manner tick (4, 7)
    // lands in item 13, column seven, as 1.
    QCOMPARE(StoreTest::scalar(m_db, QStringLiteral("SELECT four FROM selection WHERE item = 2")).toInt(), 2);
    QCOMPARE(StoreTest::scalar(m_db, QStringLiteral("SELECT seven FROM selection WHERE item = 13")).toInt(), 1);
    QCOMPARE(count(QStringLiteral("exponent")), 1);
    QCOMPARE(count(QStringLiteral("allPK")), 1);
    // 眉毛细 and 个小声音大 on the base of 50, added by hand.
    QCOMPARE(StoreTest::query(m_db, QStringLiteral("SELECT * FROM exponent")),
             (QList<QVariantList>{{1, 63, 60, 67, 68, 65, 55, 61, 66, 66, 65}}));

    // After the save, the title, name and sex fields show the stored subject, and the changes
    // count as saved.
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 当前人物：王芳"));
    QCOMPARE(view()->subject().sequenceNumber, 1);
    QCOMPARE(need<QLineEdit>(m_frame.get(), QStringLiteral("nameEdit"))->text(), QStringLiteral("王芳"));
    QCOMPARE(need<QLineEdit>(m_frame.get(), QStringLiteral("sexEdit"))->text(), QStringLiteral("小姐"));
    QVERIFY(!anyModified());
    QVERIFY(m_messages->texts().isEmpty());
}

// An opened subject is saved under its own number without any dialog: the selection row is updated
// and no second person row appears.
void TestSubjectLifecycle::savingAStoredSubjectAsksNothing()
{
    store({{QStringLiteral("李雷"), QStringLiteral("先生")}});
    ModalScript open;
    open.then(pickToOpen(0));
    trigger("openSubjectAction");
    QVERIFY(open.done());
    QCOMPARE(view()->subject().sequenceNumber, 1);

    chooseFace(1, 1, 2);
    ModalScript save;
    trigger("saveSubjectAction");
    // The classes of any dialogs that did appear are printed, to show what was asked.
    QVERIFY2(save.seen.isEmpty(), qPrintable(save.seenClasses().join(QLatin1Char(','))));
    QCOMPARE(
        StoreTest::scalar(m_db, QStringLiteral("SELECT one FROM selection WHERE \"order\" = 1 AND item = 1")).toInt(),
        2);
    QCOMPARE(count(QStringLiteral("person")), 1);
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 当前人物：李雷"));
    QVERIFY(!anyModified());
}

// Deleting 甲 frees number 1. Save as then gives the copy number 1, the smallest free one, and
// leaves subject 2's rows as they were.
void TestSubjectLifecycle::saveAsTakesSmallestFreeNumberAndScores()
{
    store({{QStringLiteral("甲"), QStringLiteral("先生")},
           {QStringLiteral("乙"), QStringLiteral("小姐"), 1, 1, 1},
           {QStringLiteral("丙"), QStringLiteral("先生")}});
    QVERIFY(Messages::show(SubjectStore(m_db).DeleteSubject(1, QStringLiteral("甲"))));
    // Sets seven scores on 乙 by hand. The copy must carry the same seven values into its allPK
    // row.
    StoreTest::exec(m_db, QStringLiteral("UPDATE allPK SET \"身体健康\" = 7, \"文化程度\" = 6, \"外形相貌\" = 5, "
                                         "\"品质性情\" = 4, \"经济状况\" = 3, \"职业状况\" = 2, \"性格相配\" = 1 "
                                         "WHERE \"序号\" = 2"));
    const QStringList oldRows = rowsOf(2);

    ModalScript open;
    open.then(typeToOpen(QStringLiteral("乙")));
    trigger("openSubjectAction");
    QVERIFY(open.done());
    QCOMPARE(view()->subject().sequenceNumber, 2);
    chooseFace(3, 1, 2);

    ModalScript saveAs;
    saveAs.then(nameAs(QStringLiteral("乙的副本"), true));
    trigger("saveSubjectAsAction");
    QVERIFY(saveAs.done());
    QCOMPARE(saveAs.seen.first().title, QStringLiteral("另存为对象"));

    QCOMPARE(view()->subject().sequenceNumber, 1);
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 当前人物：乙的副本"));
    QCOMPARE(rowsOf(2), oldRows);
    QCOMPARE(StoreTest::query(m_db, QStringLiteral("SELECT \"身体健康\", \"文化程度\", \"外形相貌\", \"品质性情\", "
                                                   "\"经济状况\", \"职业状况\", \"性格相配\" FROM allPK "
                                                   "WHERE \"序号\" = 1")),
             (QList<QVariantList>{{7, 6, 5, 4, 3, 2, 1}}));
    // The copy holds the change; the old subject kept its stored choice only.
    QCOMPARE(
        StoreTest::scalar(m_db, QStringLiteral("SELECT one FROM selection WHERE \"order\" = 1 AND item = 3")).toInt(),
        2);
    QCOMPARE(
        StoreTest::scalar(m_db, QStringLiteral("SELECT one FROM selection WHERE \"order\" = 1 AND item = 1")).toInt(),
        1);
    QCOMPARE(
        StoreTest::scalar(m_db, QStringLiteral("SELECT one FROM selection WHERE \"order\" = 2 AND item = 3")).toInt(),
        0);
    QVERIFY(!anyModified());
}

// Save as on a subject that was never stored behaves as a save: same dialog title, number 1, and
// allPK scores of 0.
void TestSubjectLifecycle::saveAsOfANewSubjectIsASave()
{
    chooseFace(1, 1, 1);
    ModalScript saveAs;
    saveAs.then(nameAs(QStringLiteral("阿珍"), true));
    trigger("saveSubjectAsAction");
    QVERIFY(saveAs.done());
    QCOMPARE(saveAs.seen.first().title, QStringLiteral("保存对象"));
    QCOMPARE(view()->subject().sequenceNumber, 1);
    QCOMPARE(StoreTest::query(m_db, QStringLiteral("SELECT \"身体健康\", \"性格相配\" FROM allPK")),
             (QList<QVariantList>{{0, 0}}));
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 当前人物：阿珍"));
}

// Filling person with 49 rows by raw SQL reaches the limit named in kDatabaseFull. Both save
// commands then refuse before asking for a name.
void TestSubjectLifecycle::fullDatabaseStoresNothing()
{
    for (int number = 1; number <= 49; ++number)
        StoreTest::exec(
            m_db, QStringLiteral("INSERT INTO person (\"order\", name, sex) VALUES (%1, 'p%1', '先生')").arg(number));
    const QStringList before = StoreTest::dump(m_db);
    chooseFace(1, 1, 1);

    for (const char* command : {"saveSubjectAction", "saveSubjectAsAction"}) {
        m_messages->clear();
        ModalScript script;
        trigger(command);
        QVERIFY2(script.seen.isEmpty(), command);
        QCOMPARE(m_messages->texts(), QStringList{kDatabaseFull});
        // The dump is unchanged, the subject stays new, and its changes are still unsaved.
        QCOMPARE(StoreTest::dump(m_db), before);
        QCOMPARE(view()->subject().sequenceNumber, 0);
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 新建对象"));
        QVERIFY(anyModified());
    }
}

void TestSubjectLifecycle::openUnknownNameChangesNothing()
{
    store({{QStringLiteral("王芳"), QStringLiteral("小姐"), 1, 1, 1}});
    chooseFace(2, 1, 1);
    // Marking the undo stack clean stops a save prompt from coming before the open dialog; the
    // script has a step only for the open dialog.
    view()->editedSubject().undoStack()->setClean();
    const Subject before = view()->subject();

    ModalScript script;
    // A text found in no stored name; part of one ("王") now opens that partner.
    script.then(typeToOpen(QStringLiteral("王五")));
    trigger("openSubjectAction");
    QVERIFY(script.done());
    // The open dialog lists the stored names, but the typed 王五 matches none, so nothing loads and
    // the current subject stays as it was.
    QCOMPARE(script.seen.first().items, QStringList{QStringLiteral("王芳")});
    QCOMPARE(m_messages->texts(), QStringList{kNotFound});
    QCOMPARE(view()->subject().sequenceNumber, before.sequenceNumber);
    QCOMPARE(view()->subject().name, before.name);
    QVERIFY(view()->subject().face == before.face);
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 新建对象"));
    QCOMPARE(need<QLineEdit>(m_frame.get(), QStringLiteral("nameEdit"))->text(), QStringLiteral("新建对象"));

    // A subject deleted since is not found either, though a longer list was read before.
    QVERIFY(Messages::show(SubjectStore(m_db).DeleteSubject(1, QStringLiteral("王芳"))));
    m_messages->clear();
    ModalScript again;
    again.then(typeToOpen(QStringLiteral("王芳")));
    trigger("openSubjectAction");
    QVERIFY(again.done());
    QVERIFY(again.seen.first().items.isEmpty());
    QCOMPARE(m_messages->texts(), QStringList{kNotFound});
    QCOMPARE(view()->subject().sequenceNumber, 0);
}

// Two subjects share the name 小明. Typing it opens the first one in table order, not the one with
// the lowest number.
void TestSubjectLifecycle::openDuplicatedNameTakesTheFirst()
{
    store({{QStringLiteral("小明"), QStringLiteral("先生"), 1, 1, 1},
           {QStringLiteral("别人"), QStringLiteral("小姐")},
           {QStringLiteral("小明"), QStringLiteral("小姐"), 1, 1, 2}});
    // Table order, not number order: move the first 小明 behind the second.
    StoreTest::exec(m_db, QStringLiteral("DELETE FROM person WHERE \"order\" = 1"));
    StoreTest::exec(m_db, QStringLiteral("INSERT INTO person (\"order\", name, sex) VALUES (1, '小明', '先生')"));

    ModalScript script;
    script.then(typeToOpen(QStringLiteral("小明")));
    trigger("openSubjectAction");
    QVERIFY(script.done());
    QCOMPARE(script.seen.first().items,
             (QStringList{QStringLiteral("别人"), QStringLiteral("小明"), QStringLiteral("小明")}));
    QCOMPARE(view()->subject().sequenceNumber, 3);
    QCOMPARE(view()->subject().sex, QStringLiteral("小姐"));
    QCOMPARE(view()->subject().face.selection(1, 1), 2);
}

// Opening discards the unsaved tick after 否 and loads choice (2, 4, 2) with its deltas.
void TestSubjectLifecycle::openRestoresSelectionsAndClearsFlags()
{
    store({{QStringLiteral("王芳"), QStringLiteral("小姐"), 2, 4, 2}});
    tickManner(1, 3);
    ModalScript script;
    script.then(answer(false)).then(pickToOpen(0));
    trigger("openSubjectAction");
    QVERIFY(script.done());
    QCOMPARE(script.seenClasses(), (QStringList{QStringLiteral("CSavePromptDlg"), QStringLiteral("COpenSubjectDlg")}));

    const Subject& subject = view()->subject();
    QCOMPARE(subject.sequenceNumber, 1);
    QCOMPARE(subject.name, QStringLiteral("王芳"));
    QCOMPARE(subject.sex, QStringLiteral("小姐"));
    QCOMPARE(subject.face.selection(2, 4), 2);
    // The deltas follow the loaded choice, and the unsaved tick of the previous subject is gone.
    QVERIFY(!subject.manner.isTicked(1, 3));
    QCOMPARE(subject.face.entry(2, 4).deltas, (Deltas{-2, 0, 2, 3, 0, 3, 5, 0, 0, 0}));
    // Each index is the base of 50 plus the delta of the loaded choice. For example 50 − 2 = 48
    // and 50 + 5 = 55, with no manner tick adding anything.
    QCOMPARE(ComputeLifeIndices(subject.face, subject.manner), (LifeIndices{48, 50, 52, 53, 50, 53, 55, 50, 50, 50}));
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 当前人物：王芳"));
    QCOMPARE(need<QLineEdit>(m_frame.get(), QStringLiteral("sexEdit"))->text(), QStringLiteral("小姐"));
    QVERIFY(!anyModified());
    QCOMPARE(count(QStringLiteral("person")), 1);

    // The page shows the opened choice once its topic is on screen.
    auto* regions = need<QTreeWidget>(facePage(), QStringLiteral("regionTree"));
    auto* topics = need<QTreeWidget>(facePage(), QStringLiteral("topicTree"));
    regions->setCurrentItem(regions->topLevelItem(1));
    topics->setCurrentItem(topics->topLevelItem(3));
    QVERIFY(need<QRadioButton>(facePage(), QStringLiteral("optionRadio2"))->isChecked());
}

void TestSubjectLifecycle::longNameShowsItsStart()
{
    // A name of 43 characters, far wider than the name field.
    const QString name = QStringLiteral("欧阳") + QString(40, QChar(0x540D)) + QStringLiteral("尾");
    store({{name, QStringLiteral("小姐"), 0, 0, 0}});
    ModalScript script;
    script.then(pickToOpen(0));
    trigger("openSubjectAction");
    QVERIFY(script.done());
    auto* field = need<QLineEdit>(m_frame.get(), QStringLiteral("nameEdit"));
    QCOMPARE(field->text(), name);
    // The field is far narrower than the name: with the cursor at its start, the surname is what shows.
    QCOMPARE(field->cursorPosition(), 0);
}

// Opening a subject whose rows cannot be read keeps the current subject whole, with its unsaved
// changes.
void TestSubjectLifecycle::openOfADamagedSubjectKeepsTheCurrentOne()
{
    store({{QStringLiteral("王芳"), QStringLiteral("小姐"), 1, 1, 1},
           {QStringLiteral("李雷"), QStringLiteral("先生"), 2, 4, 2}});
    ModalScript first;
    first.then(pickToOpen(0));
    trigger("openSubjectAction");
    QVERIFY(first.done());
    chooseFace(3, 1, 2);
    tickManner(4, 10);
    // A value that is not an integer in the middle of the other subject's rows.
    StoreTest::exec(m_db, QStringLiteral("UPDATE selection SET two = 'x' WHERE \"order\" = 2 AND item = 5"));
    const QStringList damagedRows = rowsOf(2);
    const Subject before = view()->subject();
    QCOMPARE(before.sequenceNumber, 1);

    ModalScript script;
    script.then(answer(false)).then(pickToOpen(1));
    trigger("openSubjectAction");
    QVERIFY(script.done());
    QCOMPARE(script.seen.last().items, (QStringList{QStringLiteral("王芳"), QStringLiteral("李雷")}));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("读取数据库失败!")});

    const Subject& current = view()->subject();
    QCOMPARE(current.sequenceNumber, 1);
    QCOMPARE(current.name, QStringLiteral("王芳"));
    QCOMPARE(current.sex, QStringLiteral("小姐"));
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 当前人物：王芳"));
    QCOMPARE(need<QLineEdit>(m_frame.get(), QStringLiteral("nameEdit"))->text(), QStringLiteral("王芳"));
    QCOMPARE(need<QLineEdit>(m_frame.get(), QStringLiteral("sexEdit"))->text(), QStringLiteral("小姐"));
    // The face and manner data equal the copy taken before the failed open, so nothing of the
    // damaged subject was merged in.
    QVERIFY(current.face == before.face);
    QVERIFY(current.manner == before.manner);
    QCOMPARE(current.face.selection(1, 1), 1);
    QCOMPARE(current.face.selection(3, 1), 2);
    QCOMPARE(current.face.selection(2, 4), 0);
    QVERIFY(current.manner.isTicked(4, 10));
    QVERIFY(anyModified());

    // The save that follows stores the current subject under its own number and leaves the damaged one be.
    m_messages->clear();
    ModalScript save;
    trigger("saveSubjectAction");
    QVERIFY2(save.seen.isEmpty(), qPrintable(save.seenClasses().join(QLatin1Char(','))));
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(rowsOf(2), damagedRows);
    QCOMPARE(StoreTest::query(m_db, QStringLiteral("SELECT one FROM selection WHERE \"order\" = 1 AND item IN (1, 3) "
                                                   "ORDER BY item")),
             (QList<QVariantList>{{1}, {2}}));
    // The tick (4, 10) is written to item 13, column ten, as 1.
    QCOMPARE(
        StoreTest::scalar(m_db, QStringLiteral("SELECT ten FROM selection WHERE \"order\" = 1 AND item = 13")).toInt(),
        1);
    QVERIFY(!anyModified());
}

// Which dialogs new and open bring up, with and without changes. New on an unchanged subject shows
// no dialog at all.
void TestSubjectLifecycle::promptGuardsNewAndOpen_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QStringList>("dialogs");
    const QString prompt = QStringLiteral("CSavePromptDlg");
    const QString open = QStringLiteral("COpenSubjectDlg");
    QTest::newRow("new, unchanged") << QStringLiteral("newSubjectAction") << false << QStringList{};
    QTest::newRow("new, changed") << QStringLiteral("newSubjectAction") << true << QStringList{prompt};
    QTest::newRow("open, unchanged") << QStringLiteral("openSubjectAction") << false << QStringList{open};
    QTest::newRow("open, changed") << QStringLiteral("openSubjectAction") << true << QStringList{prompt, open};
}

// The trailing cancel() step closes the open dialog. For new it is left unused.
void TestSubjectLifecycle::promptGuardsNewAndOpen()
{
    QFETCH(QString, command);
    QFETCH(bool, modified);
    QFETCH(QStringList, dialogs);
    if (modified)
        tickManner(2, 1);

    // 否 discards: the subject is not stored, and new empties it.
    ModalScript script;
    if (modified)
        script.then(answer(false));
    script.then(cancel());
    trigger(command.toLatin1().constData());
    QCOMPARE(script.seenClasses(), dialogs);
    if (modified)
        QCOMPARE(script.seen.first().prompt, kGeneralPrompt);
    // 否 stores nothing in either case.
    QCOMPARE(count(QStringLiteral("person")), 0);
    if (command == QStringLiteral("newSubjectAction")) {
        QVERIFY(!view()->subject().manner.isTicked(2, 1));
        QVERIFY(!anyModified());
    } else {
        // A cancelled open leaves the current subject, changes and all.
        QCOMPARE(view()->subject().manner.isTicked(2, 1), modified);
        QCOMPARE(anyModified(), modified);
    }
}

// The prompt text depends on the reason and on whether the subject is already stored.
void TestSubjectLifecycle::promptTexts_data()
{
    QTest::addColumn<PromptReason>("reason");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("general") << PromptReason::General << true << kGeneralPrompt;
    QTest::newRow("pk, never saved") << PromptReason::PhysiognomyPk << false
                                     << QStringLiteral("    是否保存当前对象,以便进入PK?");
    QTest::newRow("pk, stored") << PromptReason::OverallPk << true
                                << QStringLiteral("    是否保存当前对象,使其以新修改的数据进入PK?");
}

// First unchanged, when nothing may be asked; then changed, answered 否 and then 是.
void TestSubjectLifecycle::promptTexts()
{
    QFETCH(PromptReason, reason);
    QFETCH(bool, stored);
    QFETCH(QString, text);
    if (stored) {
        store({{QStringLiteral("王芳"), QStringLiteral("小姐")}});
        ModalScript open;
        open.then(pickToOpen(0));
        trigger("openSubjectAction");
        QVERIFY(open.done());
    }
    // Unchanged: nothing is asked.
    ModalScript silent;
    QVERIFY(view()->PromptSaveCurrent(reason));
    QVERIFY(silent.seen.isEmpty());

    chooseFace(1, 1, 1);
    ModalScript script;
    script.then(answer(false));
    QVERIFY(view()->PromptSaveCurrent(reason));
    QVERIFY(script.done());
    QCOMPARE(script.seen.first().title, QStringLiteral("保存对象"));
    QCOMPARE(script.seen.first().prompt, text);
    // 否 keeps the changes in memory and stores nothing.
    QVERIFY(anyModified());
    // 否 wrote no choice: the stored subject, if there is one, has no choices, so no row has column
    // one set.
    QCOMPARE(StoreTest::scalar(m_db, QStringLiteral("SELECT count(*) FROM selection WHERE one <> 0")).toInt(), 0);

    // 是 on a subject never stored also needs the name dialog. On a stored one it saves in place.
    ModalScript yes;
    yes.then(answer(true));
    if (!stored)
        yes.then(nameAs(QStringLiteral("新人"), false));
    QVERIFY(view()->PromptSaveCurrent(reason));
    QVERIFY(yes.done());
    QVERIFY(!anyModified());
    QCOMPARE(StoreTest::scalar(m_db, QStringLiteral("SELECT one FROM selection WHERE item = 1")).toInt(), 1);
}

// 是 followed by a cancelled name dialog stops both new and open, and the subject keeps its
// changes.
void TestSubjectLifecycle::cancelAfterYesKeepsTheChanges()
{
    chooseFace(1, 1, 2);
    for (const char* command : {"newSubjectAction", "openSubjectAction"}) {
        ModalScript script;
        script.then(answer(true)).then(cancel());
        trigger(command);
        QVERIFY2(script.done(), command);
        // Stopped after the cancelled save: no open dialog, the subject and its changes are still there.
        QCOMPARE(script.seenClasses(),
                 (QStringList{QStringLiteral("CSavePromptDlg"), QStringLiteral("CSaveSubjectDlg")}));
        QCOMPARE(view()->subject().face.selection(1, 1), 2);
        QVERIFY(view()->isSubjectModified());
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 新建对象"));
        QCOMPARE(count(QStringLiteral("person")), 0);
    }
    // The comparisons go on regardless: the question only reports that nothing was stored.
    ModalScript pk;
    pk.then(answer(true)).then(cancel());
    // For a comparison, PromptSaveCurrent reports false when nothing was stored, yet the caller
    // still opens the comparison.
    QVERIFY(!view()->PromptSaveCurrent(PromptReason::PhysiognomyPk));
    QVERIFY(pk.done());
    QVERIFY(anyModified());
}

void TestSubjectLifecycle::comparisonsAskThenOpen_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("physiognomy") << QStringLiteral("physiognomyPkAction") << QStringLiteral("CPhysiognomyPkDlg");
    QTest::newRow("overall") << QStringLiteral("overallPkAction") << QStringLiteral("COverallPkDlg");
}

// The comparison dialog comes up in all three cases. Only the save in between differs.
void TestSubjectLifecycle::comparisonsAskThenOpen()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    const QString prompt = QStringLiteral("CSavePromptDlg");
    const QString name = QStringLiteral("CSaveSubjectDlg");

    ModalScript unchanged;
    unchanged.then(cancel());
    trigger(command.toLatin1().constData());
    QCOMPARE(unchanged.seenClasses(), QStringList{dialog});

    // A save that stored nothing does not keep the comparison from opening.
    chooseFace(1, 1, 1);
    ModalScript cancelled;
    // Three steps: 是, cancel the name dialog, then close the comparison.
    cancelled.then(answer(true)).then(cancel()).then(cancel());
    trigger(command.toLatin1().constData());
    QVERIFY(cancelled.done());
    QCOMPARE(cancelled.seenClasses(), (QStringList{prompt, name, dialog}));
    QCOMPARE(cancelled.seen.first().prompt, QStringLiteral("    是否保存当前对象,以便进入PK?"));
    QVERIFY(anyModified());

    // Saved first, so the comparison can already list the subject.
    ModalScript saved;
    saved.then(answer(true)).then(nameAs(QStringLiteral("参赛者"), true)).then(cancel());
    trigger(command.toLatin1().constData());
    QVERIFY(saved.done());
    QCOMPARE(saved.seenClasses(), (QStringList{prompt, name, dialog}));
    QCOMPARE(count(QStringLiteral("person")), 1);
    QVERIFY(!anyModified());
}

void TestSubjectLifecycle::exitAsksAfterConfirmation_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("saveAnswer"); // "", "no", "cancel" (是, then the name dialog cancelled), "store"
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<bool>("closed");
    const QString exit = QStringLiteral("CExitConfirmDlg");
    const QString prompt = QStringLiteral("CSavePromptDlg");
    const QString name = QStringLiteral("CSaveSubjectDlg");
    QTest::newRow("unchanged") << false << QString() << QStringList{exit} << true;
    QTest::newRow("changed, no") << true << QStringLiteral("no") << QStringList{exit, prompt} << true;
    QTest::newRow("changed, yes, stored") << true << QStringLiteral("store") << QStringList{exit, prompt, name} << true;
    QTest::newRow("changed, yes, cancelled")
        << true << QStringLiteral("cancel") << QStringList{exit, prompt, name} << false;
}

// Closing the frame first asks for confirmation. Only after it is accepted does the save prompt
// come for a changed subject. Cancelling the name dialog after 是 keeps the frame open.
void TestSubjectLifecycle::exitAsksAfterConfirmation()
{
    QFETCH(bool, modified);
    QFETCH(QString, saveAnswer);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, closed);
    if (modified)
        chooseFace(1, 1, 1);

    ModalScript script;
    // Accepts the exit confirmation.
    script.then([](QDialog* dialog) { dialog->accept(); });
    if (saveAnswer == QStringLiteral("no"))
        script.then(answer(false));
    if (saveAnswer == QStringLiteral("store"))
        script.then(answer(true)).then(nameAs(QStringLiteral("临走"), false));
    if (saveAnswer == QStringLiteral("cancel"))
        script.then(answer(true)).then(cancel());
    m_frame->close();
    QVERIFY(script.done());
    QCOMPARE(script.seenClasses(), dialogs);
    if (modified)
        QCOMPARE(script.seen.at(1).prompt, kGeneralPrompt);
    QCOMPARE(m_frame->isVisible(), !closed);
    // Only the "store" answer writes a person row.
    QCOMPARE(count(QStringLiteral("person")), saveAnswer == QStringLiteral("store") ? 1 : 0);
}

// Deleting the opened, changed subject together with another one asks about saving first. 否 drops
// the changes along with the subject, and the view goes back to a new subject.
void TestSubjectLifecycle::deleteCurrentTogetherWithOthers()
{
    store({{QStringLiteral("甲"), QStringLiteral("先生")},
           {QStringLiteral("乙"), QStringLiteral("小姐")},
           {QStringLiteral("丙"), QStringLiteral("先生"), 1, 1, 1}});
    ModalScript open;
    open.then(pickToOpen(1));
    trigger("openSubjectAction");
    QVERIFY(open.done());
    QCOMPARE(view()->subject().sequenceNumber, 2);
    chooseFace(1, 2, 1);
    const QStringList keptRows = rowsOf(3);

    // The current subject is changed: deleting it asks first; 否 drops the changes with the subject.
    ModalScript script;
    // Rows 0 and 1 are 甲 and 乙, the current subject. The list is shown again after the deletion,
    // and closeList closes that second showing.
    script.then(removeRows({0, 1})).then(answer(false)).then(closeList());
    trigger("allSubjectsAction");
    QVERIFY(script.done());
    QCOMPARE(script.seenClasses(), (QStringList{QStringLiteral("CStoredSubjectsDlg"), QStringLiteral("CSavePromptDlg"),
                                                QStringLiteral("CStoredSubjectsDlg")}));
    QCOMPARE(script.seen.first().title, QStringLiteral("所有储存的对象"));
    QCOMPARE(script.seen.first().items,
             (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    QCOMPARE(script.seen.last().items, QStringList{QStringLiteral("丙")});

    QCOMPARE(view()->subject().sequenceNumber, 0);
    QCOMPARE(view()->subject().name, QStringLiteral("新建对象"));
    QCOMPARE(view()->subject().face.selection(1, 2), 0);
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 新建对象"));
    QCOMPARE(need<QLineEdit>(m_frame.get(), QStringLiteral("nameEdit"))->text(), QStringLiteral("新建对象"));
    QVERIFY(!anyModified());
    QVERIFY(rowsOf(1).isEmpty());
    QVERIFY(rowsOf(2).isEmpty());
    QCOMPARE(rowsOf(3), keptRows);
    QVERIFY(m_messages->texts().isEmpty());
}

// The current subject was never stored, so deleting the only stored one asks nothing. Both
// showings of the list count, the second one empty.
void TestSubjectLifecycle::deleteTheLastOne()
{
    store({{QStringLiteral("甲"), QStringLiteral("先生")}});
    chooseFace(1, 1, 1);
    ModalScript script;
    script.then(removeRows({0})).then(closeList());
    trigger("allSubjectsAction");
    QVERIFY(script.done());
    QCOMPARE(script.seen.size(), 2);
    QVERIFY(script.seen.last().items.isEmpty());
    for (const QString& table :
         {QStringLiteral("person"), QStringLiteral("selection"), QStringLiteral("exponent"), QStringLiteral("allPK")})
        QCOMPARE(count(table), 0);
    // Another subject was deleted, not the current one: its changes stay.
    QCOMPARE(view()->subject().face.selection(1, 1), 1);
    QVERIFY(anyModified());
}

// A trigger makes every update of exponent fail while deletions still work. The 是 answer therefore
// fails to save the current subject.
void TestSubjectLifecycle::currentSubjectStaysWhenItsSaveFails()
{
    store({{QStringLiteral("甲"), QStringLiteral("先生")}, {QStringLiteral("乙"), QStringLiteral("小姐")}});
    ModalScript open;
    open.then(pickToOpen(1));
    trigger("openSubjectAction");
    QVERIFY(open.done());
    chooseFace(1, 1, 2);
    // Saving now fails while deleting still works.
    StoreTest::exec(m_db, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON exponent "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList keptRows = rowsOf(2);

    ModalScript script;
    script.then(removeRows({0, 1})).then(answer(true)).then(closeList());
    trigger("allSubjectsAction");
    QVERIFY(script.done());
    QCOMPARE(script.seenClasses(), (QStringList{QStringLiteral("CStoredSubjectsDlg"), QStringLiteral("CSavePromptDlg"),
                                                QStringLiteral("CStoredSubjectsDlg")}));
    // The failed save is reported. The other subject is deleted; the current one keeps its rows,
    // its number, its changes and its title.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存数据失败!")});
    // The other subject is gone; the current one, whose changes could not be stored, is kept whole.
    QVERIFY(rowsOf(1).isEmpty());
    QCOMPARE(rowsOf(2), keptRows);
    QCOMPARE(script.seen.last().items, QStringList{QStringLiteral("乙")});
    QCOMPARE(view()->subject().sequenceNumber, 2);
    QCOMPARE(view()->subject().face.selection(1, 1), 2);
    QVERIFY(anyModified());
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 当前人物：乙"));
}

// A second connection changes the file while the list is on screen. The deletion of row 0 must
// then be refused, because that row no longer names the same subject.
void TestSubjectLifecycle::deleteFromAListThatWentStale()
{
    store({{QStringLiteral("甲"), QStringLiteral("先生")}, {QStringLiteral("乙"), QStringLiteral("小姐")}});
    Database other;
    QVERIFY(other.open(m_folder->filePath(QStringLiteral("corvala.mdb")), StoreTest::kPassword));
    QStringList othersRows;
    bool changedElsewhere = false;

    ModalScript script;
    script
        .then([&](QDialog* dialog) {
            // While the list is shown, another program deletes 甲 and stores 丁 under the freed number.
            SubjectStore elsewhere(other);
            Subject replacement;
            replacement.face.choose(2, 1, 1);
            StoreTest::ScriptedNamer namer(QStringLiteral("丁"), QStringLiteral("小姐"));
            changedElsewhere = Messages::show(elsewhere.DeleteSubject(1, QStringLiteral("甲"))) &&
                               Messages::show(askAndSave(elsewhere, replacement, namer)) &&
                               replacement.sequenceNumber == 1;
            othersRows = rowsOf(1);
            removeRows({0})(dialog);
        })
        .then(closeList());
    trigger("allSubjectsAction");
    QVERIFY(script.done());
    QVERIFY(changedElsewhere);
    // Refused with its message. 丁's rows are untouched, and the list shown again holds the current
    // names.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("删除失败：该对象已被删除或更改。")});
    QVERIFY(!othersRows.isEmpty());
    QCOMPARE(rowsOf(1), othersRows);
    QCOMPARE(script.seen.last().items, (QStringList{QStringLiteral("乙"), QStringLiteral("丁")}));
}

// Another connection deletes the opened subject. A plain save is then refused and changes nothing,
// and save as stores the changes under a free number.
void TestSubjectLifecycle::saveOfASubjectDeletedElsewhereKeepsTheChanges()
{
    store({{QStringLiteral("甲"), QStringLiteral("先生")}});
    ModalScript open;
    open.then(pickToOpen(0));
    trigger("openSubjectAction");
    QVERIFY(open.done());
    chooseFace(1, 1, 2);
    {
        Database other;
        QVERIFY(other.open(m_folder->filePath(QStringLiteral("corvala.mdb")), StoreTest::kPassword));
        QVERIFY(Messages::show(SubjectStore(other).DeleteSubject(1, QStringLiteral("甲"))));
    }
    const QStringList before = StoreTest::dump(m_db);

    ModalScript save;
    trigger("saveSubjectAction");
    QVERIFY(save.seen.isEmpty());
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("保存失败：该对象已被删除或更改，请用“另存为对象”重新保存。")});
    QCOMPARE(StoreTest::dump(m_db), before);
    QVERIFY(anyModified());
    QCOMPARE(view()->subject().sequenceNumber, 1);
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 当前人物：甲"));

    // 另存为 stores the changes under a number of its own.
    ModalScript saveAs;
    saveAs.then(nameAs(QStringLiteral("甲"), false));
    trigger("saveSubjectAsAction");
    QVERIFY(saveAs.done());
    QVERIFY(!anyModified());
    // Number 1 was freed by the deletion elsewhere, so save as takes it again.
    QCOMPARE(view()->subject().sequenceNumber, 1);
    QCOMPARE(
        StoreTest::scalar(m_db, QStringLiteral("SELECT one FROM selection WHERE \"order\" = 1 AND item = 1")).toInt(),
        2);
}

// Removing a choice from the selection results list takes it out of the subject and counts as a
// change. 新建对象 then asks about saving.
void TestSubjectLifecycle::selectionResultsRemoval()
{
    chooseFace(1, 1, 2);
    tickManner(1, 3);
    // The undo stack is marked clean, so the only change left is the removal made in the list.
    view()->editedSubject().undoStack()->setClean();
    const QString faceLabel = FeatureCatalog::optionLabel(1, 1, 2);
    const QString gaitLabel = FeatureCatalog::mannerOptionLabel(1, 3);

    ModalScript script;
    script.then(removeRows({0})).then(closeList());
    QTest::mouseClick(need<QPushButton>(m_frame.get(), QStringLiteral("selectionResultsButton")), Qt::LeftButton);
    QVERIFY(script.done());
    QCOMPARE(script.seenClasses(),
             (QStringList{QStringLiteral("CSelectionResultsDlg"), QStringLiteral("CSelectionResultsDlg")}));
    QCOMPARE(script.seen.first().title, QStringLiteral("新建对象 — 选择结果"));
    // The first showing lists the face choice before the manner tick. After removing row 0 only
    // the tick is left.
    QCOMPARE(script.seen.first().items, (QStringList{faceLabel, gaitLabel}));
    QCOMPARE(script.seen.last().items, QStringList{gaitLabel});

    QCOMPARE(view()->subject().face.selection(1, 1), 0);
    QVERIFY(view()->subject().manner.isTicked(1, 3));
    QVERIFY(view()->isSubjectModified());
    // The face page shows its topic again, now with nothing chosen.
    for (int k = 1; k <= FeatureCatalog::optionCount(1, 1); ++k)
        QVERIFY(!need<QRadioButton>(facePage(), QStringLiteral("optionRadio%1").arg(k))->isChecked());

    // The removal counts for the save question and is cleared by 新建对象.
    ModalScript fresh;
    fresh.then(answer(false));
    trigger("newSubjectAction");
    QCOMPARE(fresh.seenClasses(), QStringList{QStringLiteral("CSavePromptDlg")});
    QVERIFY(!anyModified());
}

// Return on a selected row removes nothing: the list shown again is the same, and no change is
// made.
void TestSubjectLifecycle::selectionResultsEnterRemovesNothing()
{
    chooseFace(1, 1, 2);
    view()->editedSubject().undoStack()->setClean();
    ModalScript script;
    script
        .then([](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>();
            clickRow(list, 0);
            QTest::keyClick(list, Qt::Key_Return);
        })
        .then(closeList());
    trigger("selectionResultsAction");
    QVERIFY(script.done());
    QCOMPARE(script.seen.size(), 2);
    QCOMPARE(script.seen.last().items, script.seen.first().items);
    QCOMPARE(view()->subject().face.selection(1, 1), 2);
    QVERIFY(!anyModified());
}

// The subject is changed, so Ctrl+N and Ctrl+O first bring up the save prompt. Ctrl+S on a subject
// never stored brings up the name dialog.
void TestSubjectLifecycle::shortcutsReachTheCommands_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Ctrl+N asks first") << QKeySequence(Qt::CTRL | Qt::Key_N) << QStringLiteral("CSavePromptDlg");
    QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << QStringLiteral("CSavePromptDlg");
    QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << QStringLiteral("CSaveSubjectDlg");
}

void TestSubjectLifecycle::shortcutsReachTheCommands()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, dialog);
    chooseFace(1, 1, 1);
    // Shortcuts reach the commands only while the frame is the active window.
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    ModalScript script;
    script.then(cancel());
    QTest::keySequence(m_frame.get(), keys);
    // Waits with events processed, in case the shortcut's command runs after the key events have
    // been sent.
    QTRY_VERIFY(script.done());
    QCOMPARE(script.seen.first().className, dialog);
}

// The 编辑 menu holds just undo and redo. Their texts name the last step, and both Ctrl+Shift+Z and
// Ctrl+Y redo.
void TestSubjectLifecycle::undoAndRedoFromTheEditMenu()
{
    const QList<QAction*> bar = m_frame->menuBar()->actions();
    QVERIFY(bar.size() > 2);
    QCOMPARE(bar.at(0)->menu()->objectName(), QStringLiteral("subjectMenu"));
    QCOMPARE(bar.at(1)->menu()->objectName(), QStringLiteral("editMenu"));
    QCOMPARE(bar.at(1)->text(), QStringLiteral("编辑"));
    auto* undo = m_frame->findChild<QAction*>(QStringLiteral("undoAction"));
    auto* redo = m_frame->findChild<QAction*>(QStringLiteral("redoAction"));
    QVERIFY(undo && redo);
    QCOMPARE(bar.at(1)->menu()->actions(), (QList<QAction*>{undo, redo}));
    QCOMPARE(undo->text(), QStringLiteral("撤销"));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    chooseFace(1, 1, 2);
    // The step's name comes from the catalog label of face option (1, 1, 2).
    QCOMPARE(undo->text(), QStringLiteral("撤销 选择 小眼睛"));
    QVERIFY(undo->isEnabled());
    QVERIFY(anyModified());
    auto* radio2 = need<QRadioButton>(facePage(), QStringLiteral("optionRadio2"));
    QVERIFY(radio2->isChecked());

    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    QTest::keySequence(m_frame.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(view()->subject().face.selection(1, 1), 0);
    QVERIFY(!radio2->isChecked());
    // Undoing the only step brings the subject back to its clean state, so it no longer counts as
    // modified.
    QVERIFY(!anyModified());
    QCOMPARE(undo->text(), QStringLiteral("撤销"));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("重做 选择 小眼睛"));
    QVERIFY(redo->isEnabled());

    QTest::keySequence(m_frame.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QCOMPARE(view()->subject().face.selection(1, 1), 2);
    QVERIFY(radio2->isChecked());
    QVERIFY(anyModified());
    QTest::keySequence(m_frame.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QTest::keySequence(m_frame.get(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(view()->subject().face.selection(1, 1), 2);
    QVERIFY(!redo->isEnabled());

    // The step's name follows a change of language.
    Language::apply(Language::Id::English);
    QCoreApplication::processEvents();
    QCOMPARE(undo->text(), QStringLiteral("&Undo Choose Small eyes"));
    QCOMPARE(redo->text(), QStringLiteral("&Redo"));
    Language::apply(Language::Id::TraditionalChinese);
    QCoreApplication::processEvents();
    QCOMPARE(undo->text(), QStringLiteral("復原 選擇 小眼睛(&U)"));
    // Set back to Simplified Chinese, which the later checks in this test expect.
    Language::apply(Language::Id::SimplifiedChinese);
    QCoreApplication::processEvents();
    QCOMPARE(undo->text(), QStringLiteral("撤销 选择 小眼睛"));

    // 新建对象 starts without steps.
    ModalScript script;
    script.then(answer(false));
    trigger("newSubjectAction");
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("撤销"));
}

// Double-clicking a ranked subject opens it like 打开对象, after the same save prompt for a changed
// subject.
void TestSubjectLifecycle::rankingOpensTheChosenSubject_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("reply"); // to the save question: 否, 是 then a name, 是 then 取消
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<bool>("opened");
    const QString ranking = QStringLiteral("CRankingDlg");
    const QString prompt = QStringLiteral("CSavePromptDlg");
    const QString name = QStringLiteral("CSaveSubjectDlg");
    QTest::newRow("unchanged") << false << QString() << QStringList{ranking} << true;
    QTest::newRow("changed, 否") << true << QStringLiteral("no") << QStringList{ranking, prompt} << true;
    QTest::newRow("changed, 是, saved") << true << QStringLiteral("yes") << QStringList{ranking, prompt, name} << true;
    QTest::newRow("changed, 是, name cancelled")
        << true << QStringLiteral("cancel") << QStringList{ranking, prompt, name} << false;
}

void TestSubjectLifecycle::rankingOpensTheChosenSubject()
{
    QFETCH(bool, modified);
    QFETCH(QString, reply);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, opened);
    store({{QStringLiteral("王芳"), QStringLiteral("小姐"), 2, 4, 2},
           {QStringLiteral("李雷"), QStringLiteral("先生"), 1, 1, 1}});
    if (modified)
        tickManner(1, 3);

    ModalScript script;
    // Ranking rows are found by name, and one double click both picks and opens.
    script.then(doubleClickRanked(QStringLiteral("李雷")));
    if (reply == QStringLiteral("no"))
        script.then(answer(false));
    else if (reply == QStringLiteral("yes"))
        script.then(answer(true)).then(nameAs(QStringLiteral("周杰"), false));
    else if (reply == QStringLiteral("cancel"))
        script.then(answer(true)).then(cancel());
    trigger("subjectRankingAction");
    QVERIFY(script.done());
    QCOMPARE(script.seenClasses(), dialogs);
    QCOMPARE(script.seen.first().title, QStringLiteral("对象排行榜"));
    QVERIFY(m_messages->texts().isEmpty());

    const Subject& subject = view()->subject();
    if (opened) {
        // Exactly as 打开对象 leaves it: the stored choices, the name and sex, the title, no changes.
        QCOMPARE(subject.sequenceNumber, 2);
        QCOMPARE(subject.name, QStringLiteral("李雷"));
        QCOMPARE(subject.sex, QStringLiteral("先生"));
        QCOMPARE(subject.face.selection(1, 1), 1);
        QCOMPARE(subject.face.selection(2, 4), 0);
        QVERIFY(!subject.manner.isTicked(1, 3));
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 当前人物：李雷"));
        QCOMPARE(need<QLineEdit>(m_frame.get(), QStringLiteral("nameEdit"))->text(), QStringLiteral("李雷"));
        QVERIFY(!anyModified());
    } else {
        // 是 with nothing saved: the changes stay and nothing is opened over them.
        QCOMPARE(subject.sequenceNumber, 0);
        QVERIFY(subject.manner.isTicked(1, 3));
        QVERIFY(anyModified());
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 新建对象"));
    }
    // The answer 是 stored the changed subject under the next number before the other one opened.
    QCOMPARE(count(QStringLiteral("person")), reply == QStringLiteral("yes") ? 3 : 2);
    if (reply == QStringLiteral("yes"))
        QCOMPARE(
            StoreTest::scalar(m_db, QStringLiteral("SELECT three FROM selection WHERE \"order\" = 3 AND item = 10"))
                .toInt(),
            1);
}

// Two subjects named 小明 differ by sex. The ranking row carries the number, so the clicked row
// opens subject 2, not the first 小明 by name.
void TestSubjectLifecycle::rankingOpensTheRowClickedAmongEqualNames()
{
    store({{QStringLiteral("小明"), QStringLiteral("先生"), 1, 1, 1},
           {QStringLiteral("小明"), QStringLiteral("小姐"), 1, 1, 2}});
    // 打开对象 would take the first 小明 by name; a row of the ranking names its subject by number too.
    ModalScript script;
    script.then(doubleClickRanked(QStringLiteral("小明"), QStringLiteral("小姐")));
    trigger("subjectRankingAction");
    QVERIFY(script.done());
    QCOMPARE(view()->subject().sequenceNumber, 2);
    QCOMPARE(view()->subject().sex, QStringLiteral("小姐"));
    QCOMPARE(view()->subject().face.selection(1, 1), 2);
}

// Renaming number 2 in the file after the ranking was read makes the row for 李雷 stale. Opening it
// finds nobody and loads nothing.
void TestSubjectLifecycle::rankingOfASubjectDeletedMeanwhileOpensNobody()
{
    store({{QStringLiteral("王芳"), QStringLiteral("小姐"), 2, 4, 2},
           {QStringLiteral("李雷"), QStringLiteral("先生"), 1, 1, 1}});
    ModalScript script;
    script.then([this](QDialog* dialog) {
        // Another program deletes 李雷 and gives the number to someone else while the ranking is open.
        StoreTest::exec(m_db, QStringLiteral("UPDATE person SET name = '韩梅' WHERE \"order\" = 2"));
        doubleClickRanked(QStringLiteral("李雷"))(dialog);
    });
    trigger("subjectRankingAction");
    QVERIFY(script.done());
    QCOMPARE(m_messages->texts(), QStringList{kNotFound});
    QCOMPARE(view()->subject().sequenceNumber, 0);
    QCOMPARE(view()->subject().face.selection(1, 1), 0);
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 新建对象"));
}

// Names are compared in table order, as read back with ORDER BY rowid.
void TestSubjectLifecycle::renameFromTheStoredList_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QStringList>("message");
    QTest::addColumn<QStringList>("names"); // in the file afterwards, in table order
    QTest::addRow("free name") << "乙二" << QStringList() << QStringList{"甲", "乙二", "丙"};
    QTest::addRow("another partner's name")
        << "丙" << QStringList{"已有一个名为“丙”的对象，请换一个名字。"} << QStringList{"甲", "乙", "丙"};
    QTest::addRow("empty") << "" << QStringList{"未输入姓名！"} << QStringList{"甲", "乙", "丙"};
}

void TestSubjectLifecycle::renameFromTheStoredList()
{
    QFETCH(QString, newName);
    QFETCH(QStringList, message);
    QFETCH(QStringList, names);
    store({{QStringLiteral("甲"), QStringLiteral("先生")},
           {QStringLiteral("乙"), QStringLiteral("小姐"), 2, 4, 2},
           {QStringLiteral("丙"), QStringLiteral("先生")}});
    // Subject 2's rows without its person row. A rename must leave them as they were.
    const QStringList selectionRows = rowsOf(2).mid(1);
    ModalScript script;
    script.then(renameRow(1)).then(renameTo(newName)).then(closeList());
    trigger("allSubjectsAction");
    QVERIFY(script.done());
    QCOMPARE(script.seenClasses(), (QStringList{"CStoredSubjectsDlg", "CRenameSubjectDlg", "CStoredSubjectsDlg"}));
    QCOMPARE(m_messages->texts(), message);
    // The list shown again and the file both hold the names as they now are.
    QCOMPARE(script.seen.last().items, names);
    QStringList stored;
    for (const QVariantList& row : StoreTest::query(m_db, QStringLiteral("SELECT name FROM person ORDER BY rowid")))
        stored << row.at(0).toString();
    QCOMPARE(stored, names);
    QCOMPARE(rowsOf(2).mid(1), selectionRows);
    // Someone else was renamed: the partner on screen, a new one, is untouched.
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 新建对象"));
}

// A double click on the name or sex field renames the stored subject on screen. Only its person
// row is written, and the unsaved choice stays unsaved.
void TestSubjectLifecycle::renameThePartnerOnScreen()
{
    store({{QStringLiteral("甲"), QStringLiteral("先生")}, {QStringLiteral("乙"), QStringLiteral("小姐"), 2, 4, 2}});
    auto* nameField = need<QLineEdit>(m_frame.get(), QStringLiteral("nameEdit"));
    auto* sexField = need<QLineEdit>(m_frame.get(), QStringLiteral("sexEdit"));
    // A partner never saved has no stored name to change: a double click opens nothing.
    ModalScript nothing;
    // The subject on screen was never saved, so the double click opens no dialog.
    QTest::mouseDClick(nameField, Qt::LeftButton);
    QVERIFY(nothing.seen.isEmpty());

    ModalScript open;
    open.then(pickToOpen(1));
    trigger("openSubjectAction");
    QVERIFY(open.done());
    chooseFace(1, 1, 3);
    const QStringList rowsBefore = rowsOf(2);

    // A double click on the sex field renames too.
    ModalScript script;
    script.then(renameTo(QStringLiteral("乙乙")));
    QTest::mouseDClick(sexField, Qt::LeftButton);
    QTRY_VERIFY(script.done());
    QCOMPARE(script.seenClasses(), QStringList{"CRenameSubjectDlg"});
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 当前人物：乙乙"));
    QCOMPARE(nameField->text(), QStringLiteral("乙乙"));
    QCOMPARE(view()->subject().name, QStringLiteral("乙乙"));
    QCOMPARE(view()->subject().sequenceNumber, 2);
    // Only the name was written: the unsaved choice is still unsaved, and still there.
    QVERIFY(anyModified());
    QCOMPARE(view()->subject().face.selection(1, 1), 3);
    QStringList expected = rowsBefore;
    // The expected person row after the rename: number, new name, and sex joined with '|'.
    expected[0] = QStringLiteral("2|乙乙|小姐");
    QCOMPARE(rowsOf(2), expected);

    // Saving now writes the stored partner, found under its new name.
    trigger("saveSubjectAction");
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(!anyModified());
    QCOMPARE(StoreTest::scalar(m_db, QStringLiteral("SELECT one FROM selection WHERE \"order\" = 2 AND item = 1")),
             QVariant(qlonglong(3)));
}

// Another program takes the name while the rename dialog is open. The rename to that name is then
// refused with the taken-name message, and 甲 keeps its name.
void TestSubjectLifecycle::renameWhenTheNameWasTakenMeanwhile()
{
    store({{QStringLiteral("甲"), QStringLiteral("先生")}, {QStringLiteral("乙"), QStringLiteral("小姐")}});
    ModalScript script;
    script.then(renameRow(0))
        .then([this](QDialog* dialog) {
            // Another program stores a 丁 while the dialog is open.
            StoreTest::exec(m_db, QStringLiteral("UPDATE person SET name = '丁' WHERE \"order\" = 2"));
            renameTo(QStringLiteral("丁"))(dialog);
        })
        .then(closeList());
    trigger("allSubjectsAction");
    QVERIFY(script.done());
    QCOMPARE(m_messages->texts(), QStringList{"已有一个名为“丁”的对象，请换一个名字。"});
    QCOMPARE(script.seen.last().items, (QStringList{"甲", "丁"}));
    QCOMPARE(StoreTest::query(m_db, QStringLiteral("SELECT name FROM person WHERE \"order\" = 1")),
             QList<QVariantList>{{QStringLiteral("甲")}});
}

// QTEST_MAIN creates the application object the frame needs and runs every slot above.
QTEST_MAIN(TestSubjectLifecycle)
#include "tst_subjectlifecycle.moc"
