/*
 * Tests EditedSubject, the partner being edited, with no window, against a real database file that
 * `init` creates afresh in a temporary folder for every test. Edits go through EditedSubject's
 * commands, and the tests then read its QUndoStack, its life indices, its modified flag, its
 * signals and the rows in the store. The save, new, open, delete and close flows are driven by two
 * scripted helpers: ScriptedQuestion returns a fixed answer to the save question, and
 * StoreTest::ScriptedNamer supplies a name or cancels. Triggers built by `failOn` make one chosen
 * write abort, so each failure message and the state it leaves behind can be checked. `cleanup`
 * tears the partner, the connection and the folder down in that order.
 */
#include "DeliveredDatabase.h"
#include "EditedSubject.h"
#include "LifeIndexComputation.h"
#include "SaveQuestion.h"
#include "StoreTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <optional>

namespace {

// Expected texts, compared verbatim with StoreResult messages and with the prompts a
// ScriptedQuestion records; the leading spaces are part of the prompt. The 49 in kDatabaseFull
// matches the 49 partners `saveFailures` stores to fill the file.
const QString kGeneralPrompt = QStringLiteral("    是否保存当前对象?");
const QString kPersonFailed = QStringLiteral("保存数据到表person失败!");
const QString kSaveFailed = QStringLiteral("保存数据失败!");
const QString kReadFailed = QStringLiteral("读取数据库失败!");
const QString kDeleteFailed = QStringLiteral("删除失败！");
const QString kDatabaseFull = QStringLiteral("数据库已满！最多可保存49个分析对象，请先删除旧对象。");

using Indices = QList<int>;

// Computes the indices from the face and manner selections only, then copies them into a QList so
// QCOMPARE can match them against hand-written lists. A new partner gives ten values of 50.
Indices indicesOf(const Subject& subject)
{
    const LifeIndices values = ComputeLifeIndices(subject.face, subject.manner);
    return Indices(values.begin(), values.end());
}

// Answers the save question with a fixed answer and records every prompt it was asked.
class ScriptedQuestion : public SaveQuestion
{
public:
    explicit ScriptedQuestion(bool yes) : m_yes(yes) {}
    // Gives the same answer every time it is asked. It appends the wording first, so a test can
    // tell both whether the question came and which reason it named.
    bool askToSave(const QString& prompt) override
    {
        prompts << prompt;
        return m_yes;
    }
    // Public so tests read it directly; empty means the question was never asked.
    QStringList prompts;

private:
    bool m_yes;
};

// Builds a trigger that aborts every statement of the given event on the table, so the store's
// next such write fails. For example, failOn("INSERT", "person") makes any insert into person
// raise 'fault'. The trigger name is fixed, so each test creates at most one.
QString failOn(const char* event, const char* table)
{
    return QStringLiteral("CREATE TRIGGER fault BEFORE %1 ON \"%2\" BEGIN SELECT RAISE(ABORT, 'fault'); END")
        .arg(QLatin1String(event), QLatin1String(table));
}

// How the save question is answered and what the save then meets.
enum class Answer
{
    NotAsked, // the partner is unmodified
    No,
    // YesSaved and the later values all answer yes. `newSubjectAfterEveryAnswer` checks `answer >=
    // Answer::YesSaved` to decide whether the namer was asked, so these values must stay after No
    // and NotAsked.
    YesSaved,
    YesNameCancelled,
    YesWriteFails,
};

} // namespace

// Registering these types lets QTest::addColumn and QFETCH carry Answer and PromptReason values in
// data rows.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(PromptReason)

// The partner on screen without any window: its commands on a real database file, and its undo steps.
class TestEditedSubject : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stepsUndoAndRedoWithTheirIndices();
    void undoToTheSavedPointLeavesThePartnerUnmodified();
    void commandsThatReplaceThePartnerEmptyTheSteps();
    void aPressThatChangesNothingIsAStep();
    void pagesRedrawBecauseThePartnerSignals();

    // Each _data slot supplies the rows for the test of the same name, and QTest runs that test
    // once per row.
    void newSubjectAfterEveryAnswer_data();
    void newSubjectAfterEveryAnswer();
    void promptNamesTheReason_data();
    void promptNamesTheReason();
    void saveFailures_data();
    void saveFailures();
    void saveAsFailureKeepsTheSteps();
    void openOfAnUnreadablePartnerKeepsTheCurrentOne();
    void deleteTheCurrentPartnerAfterEveryAnswer_data();
    void deleteTheCurrentPartnerAfterEveryAnswer();
    void deleteFailureIsTold();
    void closeAfterEveryAnswer_data();
    void closeAfterEveryAnswer();
    void detachFromAReplacedDatabase();
    void photoChangesAreSteps();

private:
    // Makes the partner on screen modified: 大眼睛 chosen.
    void modify() { m_edited->chooseFaceOption(1, 1, 1); }
    // Stores a partner under this name through the store, as another session would, and returns its number.
    int storeOther(const QString& name, int region, int topic, int option);
    // Counts the rows through the test's own connection, independently of the partner under test.
    qlonglong rows(const QString& table) { return StoreTest::rowCount(m_db, table); }

    // Optional so `init` can make a new temporary folder for each test and `cleanup` can delete
    // it, together with its database file.
    std::optional<QTemporaryDir> m_folder;
    Database m_db;
    // Bound to m_db, so it has to be destroyed before the connection is closed.
    std::unique_ptr<EditedSubject> m_edited;
};

void TestEditedSubject::init()
{
    m_folder.emplace();
    QVERIFY(m_folder->isValid());
    QString error;
    // Writes the delivered database into the empty folder; on failure the returned error text is
    // shown.
    QVERIFY2(createDeliveredDatabase(m_folder->path(), StoreTest::kPassword, &error), qPrintable(error));
    // Relies on createDeliveredDatabase having created the file under this name in the folder.
    QVERIFY(m_db.open(m_folder->filePath(QStringLiteral("corvala.mdb")), StoreTest::kPassword));
    m_edited = std::make_unique<EditedSubject>(m_db);
}

void TestEditedSubject::cleanup()
{
    // The partner goes first because it uses the connection, and the folder goes last so its file
    // is closed before it is removed.
    m_edited.reset();
    m_db.close();
    m_folder.reset();
}

int TestEditedSubject::storeOther(const QString& name, int region, int topic, int option)
{
    Subject subject;
    subject.face.choose(region, topic, option);
    StoreTest::ScriptedNamer namer(name, Subject::female());
    SubjectStore store(m_db);
    const StoreResult saved = askAndSave(store, subject, namer);
    // askAndSave fills in the sequence number on success; -1 on failure lets callers assert the
    // result is above 0.
    return saved ? subject.sequenceNumber : -1;
}

void TestEditedSubject::stepsUndoAndRedoWithTheirIndices()
{
    struct Step
    {
        std::function<void(EditedSubject&)> take;
        QString name;
        Indices indices; // after the step, worked out from the delta tables by hand
    };
    // Both entries are true, so the selection results built in the last step are all removed, and
    // removeSelections reports 2.
    const QList<bool> all = {true, true};
    // The deltas add up independently from a base of 50. For example, step five unticks 走路抬腿高,
    // which undoes its delta from step four's values: 55+5=60, 54+8=62, 65−2=63, 46+21=67,
    // 70−2=68. Clearing 走相 in step seven leaves only the base, because 身体自然挺直 was the last manner
    // choice.
    const QList<Step> steps = {
        // 大眼睛: 0 0 0 2 -10 20 15 -5 10 0
        {[](EditedSubject& e) { e.chooseFaceOption(1, 1, 1); },
         QStringLiteral("选择 大眼睛"),
         {50, 50, 50, 52, 40, 70, 65, 45, 60, 50}},
        // 小眼睛 in its place: 0 -2 0 0 5 -10 -8 2 -6 0
        {[](EditedSubject& e) { e.chooseFaceOption(1, 1, 2); },
         QStringLiteral("改选 小眼睛"),
         {50, 48, 50, 50, 55, 40, 42, 52, 44, 50}},
        // 走路抬腿高: 0 -5 0 -8 2 0 -21 0 0 2
        {[](EditedSubject& e) { e.toggleMannerOption(1, 1); },
         QStringLiteral("勾选 走路抬腿高"),
         {50, 43, 50, 42, 57, 40, 21, 52, 44, 52}},
        // 身体自然挺直，步伐沉稳: 4 12 8 12 8 -5 25 20 25 18
        {[](EditedSubject& e) { e.toggleMannerOption(1, 8); },
         QStringLiteral("勾选 身体自然挺直，步伐沉稳"),
         {54, 55, 58, 54, 65, 35, 46, 72, 69, 70}},
        {[](EditedSubject& e) { e.toggleMannerOption(1, 1); },
         QStringLiteral("取消勾选 走路抬腿高"),
         {54, 60, 58, 62, 63, 35, 67, 72, 69, 68}},
        {[](EditedSubject& e) { e.clearFaceTopic(1, 1); },
         QStringLiteral("清除 眼睛的大小"),
         {54, 62, 58, 62, 58, 45, 75, 70, 75, 68}},
        {[](EditedSubject& e) { e.clearMannerTopic(1); },
         QStringLiteral("清除 走相"),
         {50, 50, 50, 50, 50, 50, 50, 50, 50, 50}},
        // 细长眼睛: 0 0 0 6 6 -20 -5 10 -10 0
        {[](EditedSubject& e) { e.chooseFaceOption(1, 1, 3); },
         QStringLiteral("选择 细长眼睛"),
         {50, 50, 50, 56, 56, 30, 45, 60, 40, 50}},
        // With 进食缓慢 (-8 2 0 2 0 8 8 0 4 -5) ticked, both are removed from the list of all selections.
        {[](EditedSubject& e) { e.toggleMannerOption(3, 2); },
         QStringLiteral("勾选 进食缓慢"),
         {42, 52, 50, 58, 56, 38, 53, 60, 44, 45}},
        {[all](EditedSubject& e) {
             const Subject& s = e.subject();
             // The results are built from the current selections, 细长眼睛 and 进食缓慢, so exactly these
             // two are removed, in one step.
             QCOMPARE(e.removeSelections(buildSelectionResults(s.face, s.manner), all), 2);
         },
         QStringLiteral("删除选择结果"),
         {50, 50, 50, 50, 50, 50, 50, 50, 50, 50}},
    };

    EditedSubject& edited = *m_edited;
    QUndoStack* stack = edited.undoStack();
    // A new partner has ten indices of 50 and no step to undo, so undoName is empty.
    Indices before(10, 50);
    QCOMPARE(indicesOf(edited.subject()), before);
    QCOMPARE(edited.undoName(), QString());
    for (int i = 0; i < steps.size(); ++i) {
        const Step& step = steps.at(i);
        step.take(edited);
        QVERIFY2(indicesOf(edited.subject()) == step.indices, qPrintable(step.name));
        QCOMPARE(stack->count(), i + 1);
        QCOMPARE(edited.undoName(), step.name);
        QCOMPARE(edited.redoName(), QString());

        // Undoing and then redoing straight away checks both directions of each step. The stack
        // keeps the same count, so the next step's expected count i + 1 still holds.
        stack->undo();
        QVERIFY2(indicesOf(edited.subject()) == before, qPrintable(step.name));
        QCOMPARE(edited.redoName(), step.name);
        stack->redo();
        QVERIFY2(indicesOf(edited.subject()) == step.indices, qPrintable(step.name));
        before = step.indices;
    }
    QVERIFY(edited.isModified());

    // All the way back, one step at a time, and the selections are those of a new partner again.
    for (int i = steps.size() - 1; i >= 0; --i) {
        QCOMPARE(edited.undoName(), steps.at(i).name);
        stack->undo();
        const Indices expected = i > 0 ? steps.at(i - 1).indices : Indices(10, 50);
        QVERIFY2(indicesOf(edited.subject()) == expected, qPrintable(steps.at(i).name));
    }
    // Back at the start, the selections equal a default partner's and nothing is modified, since
    // the empty start counts as the clean point.
    QCOMPARE(edited.subject().face, FaceSelections());
    QCOMPARE(edited.subject().manner, MannerSelections());
    QVERIFY(!edited.isModified());
    QVERIFY(!stack->canUndo());
}

void TestEditedSubject::undoToTheSavedPointLeavesThePartnerUnmodified()
{
    QSignalSpy modified(m_edited.get(), &EditedSubject::modifiedChanged);
    // The first change emits modifiedChanged once, carrying true.
    modify();
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.last().first().toBool(), true);

    StoreTest::ScriptedNamer namer(QStringLiteral("李四"), Subject::female());
    // The first save into the fresh file gets sequence number 1.
    QVERIFY(m_edited->save(namer));
    QVERIFY(!m_edited->isModified());
    QCOMPARE(m_edited->subject().sequenceNumber, 1);
    // Saving keeps the steps.
    QCOMPARE(m_edited->undoStack()->count(), 1);

    m_edited->toggleMannerOption(2, 6);
    QVERIFY(m_edited->isModified());
    // Undoing back to the point of the save clears the modified flag and emits false.
    m_edited->undoStack()->undo();
    QVERIFY(!m_edited->isModified());
    QCOMPARE(modified.last().first().toBool(), false);
    // Past the saved point the partner differs from what is stored again.
    m_edited->undoStack()->undo();
    QVERIFY(m_edited->isModified());
    // Undoing the 大眼睛 step leaves region 1, topic 1 with no option (0).
    QCOMPARE(m_edited->subject().face.selection(1, 1), 0);
    m_edited->undoStack()->redo();
    QVERIFY(!m_edited->isModified());
    // The identity is the saved one whatever is undone.
    QCOMPARE(m_edited->subject().name, QStringLiteral("李四"));
    QCOMPARE(m_edited->subject().sequenceNumber, 1);
}

void TestEditedSubject::commandsThatReplaceThePartnerEmptyTheSteps()
{
    // Another partner is stored with option 2 in region 2, topic 1, so the later `open` can be
    // recognised by that selection.
    const int stored = storeOther(QStringLiteral("王五"), 2, 1, 2);
    QVERIFY(stored > 0);
    ScriptedQuestion no(false);
    StoreTest::ScriptedNamer namer(QStringLiteral("赵六"), Subject::male());

    modify();
    // Answering no lets `newSubject` replace the partner without saving; the step from `modify` is
    // dropped with it.
    QVERIFY(m_edited->newSubject(no, namer));
    QCOMPARE(m_edited->undoStack()->count(), 0);
    QVERIFY(!m_edited->isModified());

    modify();
    QVERIFY(m_edited->offerToSave(PromptReason::General, no, namer));
    // `open` takes the name, sex and sequence number of the stored partner and loads its
    // selections, without the 大眼睛 edit made just before.
    QVERIFY(m_edited->open({QStringLiteral("王五"), Subject::female(), stored}));
    QCOMPARE(m_edited->undoStack()->count(), 0);
    QVERIFY(!m_edited->isModified());
    QCOMPARE(m_edited->subject().face.selection(2, 1), 2);
    QCOMPARE(m_edited->subject().face.selection(1, 1), 0);
    QCOMPARE(m_edited->subject().name, QStringLiteral("王五"));

    modify();
    // `saveAs` asks for a name under its own caption, and the new row gets the number after the
    // stored one (stored + 1).
    QVERIFY(m_edited->saveAs(namer));
    QCOMPARE(namer.captions, QStringList{QStringLiteral("另存为对象")});
    QCOMPARE(m_edited->undoStack()->count(), 0);
    QVERIFY(!m_edited->isModified());
    QCOMPARE(m_edited->subject().name, QStringLiteral("赵六"));
    QCOMPARE(m_edited->subject().sequenceNumber, stored + 1);
}

void TestEditedSubject::aPressThatChangesNothingIsAStep()
{
    // Clearing a topic that has no choice still pushes a step and marks the partner modified.
    m_edited->clearFaceTopic(1, 1);
    QVERIFY(m_edited->isModified());
    QCOMPARE(m_edited->undoName(), QStringLiteral("清除 眼睛的大小"));
    m_edited->undoStack()->undo();
    QVERIFY(!m_edited->isModified());

    // Nothing removed from the list of all selections is no step.
    QCOMPARE(m_edited->removeSelections({}, {}), 0);
    QVERIFY(!m_edited->undoStack()->canUndo());
}

void TestEditedSubject::pagesRedrawBecauseThePartnerSignals()
{
    // selectionsChanged fires on every do, undo and redo. identityChanged fires only when the
    // number or name changes, through a save or `renamed`.
    QSignalSpy selections(m_edited.get(), &EditedSubject::selectionsChanged);
    QSignalSpy identity(m_edited.get(), &EditedSubject::identityChanged);
    modify();
    QCOMPARE(selections.count(), 1);
    m_edited->undoStack()->undo();
    QCOMPARE(selections.count(), 2);
    m_edited->undoStack()->redo();
    QCOMPARE(selections.count(), 3);
    QCOMPARE(identity.count(), 0);

    StoreTest::ScriptedNamer namer;
    QVERIFY(m_edited->save(namer));
    QCOMPARE(identity.count(), 1);
    QCOMPARE(selections.count(), 3);
    // A rename changes only the identity, so the selection count stays at 3.
    m_edited->renamed(QStringLiteral("张三丰"));
    QCOMPARE(identity.count(), 2);
}

void TestEditedSubject::newSubjectAfterEveryAnswer_data()
{
    QTest::addColumn<Answer>("answer");
    // goesOn means `newSubject` replaced the partner; told holds the messages; stored is the
    // expected number of person rows afterwards.
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<qlonglong>("stored");

    QTest::newRow("unmodified: nothing asked") << Answer::NotAsked << true << QStringList() << 0LL;
    QTest::newRow("否") << Answer::No << true << QStringList() << 0LL;
    QTest::newRow("是, saved") << Answer::YesSaved << true << QStringList() << 1LL;
    QTest::newRow("是, name dialog cancelled") << Answer::YesNameCancelled << false << QStringList() << 0LL;
    QTest::newRow("是, the write fails") << Answer::YesWriteFails << false << QStringList{kPersonFailed} << 0LL;
}

void TestEditedSubject::newSubjectAfterEveryAnswer()
{
    QFETCH(Answer, answer);
    QFETCH(bool, goesOn);
    QFETCH(QStringList, told);
    QFETCH(qlonglong, stored);

    // In the NotAsked row the partner stays unmodified, so no question comes.
    if (answer != Answer::NotAsked)
        modify();
    // The trigger is created before the call, so the save that the yes answer starts meets it on
    // its first person insert.
    if (answer == Answer::YesWriteFails)
        StoreTest::exec(m_db, failOn("INSERT", "person"));
    ScriptedQuestion question(answer != Answer::No);
    // The third argument is false only in the cancel row, where the namer then cancels the name
    // dialog.
    StoreTest::ScriptedNamer namer(QStringLiteral("钱七"), Subject::male(), answer != Answer::YesNameCancelled);

    const StoreResult result = m_edited->newSubject(question, namer);
    QCOMPARE(result.ok(), goesOn);
    QCOMPARE(result.messages(), told);
    QCOMPARE(question.prompts, answer == Answer::NotAsked ? QStringList() : QStringList{kGeneralPrompt});
    QCOMPARE(namer.captions, answer >= Answer::YesSaved ? QStringList{QStringLiteral("保存对象")} : QStringList());
    // A yes whose save was cancelled or failed leaves no person row behind.
    QCOMPARE(rows(QStringLiteral("person")), stored);

    // On success the partner is a fresh one: the new name, male, number 0, no selections and no
    // steps.
    if (goesOn) {
        QCOMPARE(m_edited->subject().face, FaceSelections());
        QCOMPARE(m_edited->subject().name, Subject::newName());
        QCOMPARE(m_edited->subject().sex, Subject::male());
        QCOMPARE(m_edited->subject().sequenceNumber, 0);
        QVERIFY(!m_edited->isModified());
        QCOMPARE(m_edited->undoStack()->count(), 0);
    } else {
        // Nothing unsaved is lost: the partner, its changes and its steps stay.
        QCOMPARE(m_edited->subject().face.selection(1, 1), 1);
        QCOMPARE(m_edited->subject().sequenceNumber, 0);
        QVERIFY(m_edited->isModified());
        QCOMPARE(m_edited->undoStack()->count(), 1);
    }
}

void TestEditedSubject::promptNamesTheReason_data()
{
    QTest::addColumn<PromptReason>("reason");
    // storedFirst saves the partner before the change, so the question is about a stored partner
    // rather than a new one.
    QTest::addColumn<bool>("storedFirst");
    QTest::addColumn<QString>("prompt");

    QTest::newRow("general, new") << PromptReason::General << false << kGeneralPrompt;
    QTest::newRow("general, stored") << PromptReason::General << true << kGeneralPrompt;
    QTest::newRow("face-reading PK, new")
        << PromptReason::PhysiognomyPk << false << QStringLiteral("    是否保存当前对象,以便进入PK?");
    QTest::newRow("overall PK, stored") << PromptReason::OverallPk << true
                                        << QStringLiteral("    是否保存当前对象,使其以新修改的数据进入PK?");
}

void TestEditedSubject::promptNamesTheReason()
{
    QFETCH(PromptReason, reason);
    QFETCH(bool, storedFirst);
    QFETCH(QString, prompt);

    StoreTest::ScriptedNamer namer;
    if (storedFirst)
        QVERIFY(m_edited->save(namer));
    modify();
    ScriptedQuestion question(true);
    QVERIFY(m_edited->offerToSave(reason, question, namer));
    QCOMPARE(question.prompts, QStringList{prompt});
    QVERIFY(!m_edited->isModified());
    // A stored partner is saved under its own name without being asked it again.
    QCOMPARE(namer.captions, QStringList{QStringLiteral("保存对象")});
    // The stored selection row for item 1 holds 1, so the 大眼睛 change reached the database.
    QCOMPARE(StoreTest::scalar(m_db, QStringLiteral("SELECT one FROM selection WHERE item = 1")).toInt(), 1);
}

void TestEditedSubject::saveFailures_data()
{
    QTest::addColumn<bool>("storedFirst");
    // An empty damage string means the file is filled with 49 partners instead of running a
    // statement.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("captions");

    const QStringList asked{QStringLiteral("保存对象")};
    // A full file is refused before any name dialog, so no caption is recorded.
    QTest::newRow("new: no room, asked nothing") << false << QString() << QStringList{kDatabaseFull} << QStringList();
    QTest::newRow("new: person row") << false << failOn("INSERT", "person") << QStringList{kPersonFailed} << asked;
    QTest::newRow("new: selection rows") << false << failOn("INSERT", "selection")
                                         << QStringList{QStringLiteral("保存数据到表selection失败!")} << asked;
    QTest::newRow("new: exponent row") << false << failOn("INSERT", "exponent")
                                       << QStringList{QStringLiteral("保存数据到表exponent失败!")} << asked;
    QTest::newRow("new: allPK row") << false << failOn("INSERT", "allPK")
                                    << QStringList{QStringLiteral("保存数据到表allPK失败!")} << asked;
    // A stored partner is saved without the namer, so its rows record no caption.
    QTest::newRow("stored: selections") << true << failOn("UPDATE", "selection") << QStringList{kSaveFailed}
                                        << QStringList();
    // Deleting every person row leaves the stored partner's update with nothing to change, which
    // gives the 另存为对象 hint.
    QTest::newRow("stored: deleted elsewhere")
        << true << QStringLiteral("DELETE FROM person")
        << QStringList{QStringLiteral("保存失败：该对象已被删除或更改，请用“另存为对象”重新保存。")} << QStringList();
}

void TestEditedSubject::saveFailures()
{
    QFETCH(bool, storedFirst);
    QFETCH(QString, damage);
    QFETCH(QStringList, told);
    QFETCH(QStringList, captions);

    if (storedFirst) {
        StoreTest::ScriptedNamer first(QStringLiteral("孙八"), Subject::female());
        QVERIFY(m_edited->save(first));
    }
    if (damage.isEmpty()) {
        for (int i = 1; i <= 49; ++i)
            QVERIFY(storeOther(QStringLiteral("满%1").arg(i), 1, 1, 1) > 0);
    } else {
        StoreTest::exec(m_db, damage);
    }
    modify();
    // Snapshot taken after the change, so the identity can be compared after the failed save.
    const Subject before = m_edited->subject();

    StoreTest::ScriptedNamer namer;
    const StoreResult result = m_edited->save(namer);
    QVERIFY(!result.ok());
    QCOMPARE(result.messages(), told);
    QCOMPARE(namer.captions, captions);
    // Number, name and sex as they were, still modified, the step still there to undo.
    QCOMPARE(m_edited->subject().sequenceNumber, before.sequenceNumber);
    QCOMPARE(m_edited->subject().name, before.name);
    QCOMPARE(m_edited->subject().sex, before.sex);
    QVERIFY(m_edited->isModified());
    // The step made by `modify` is still on top of the stack, so nothing was lost.
    QCOMPARE(m_edited->undoName(), QStringLiteral("选择 大眼睛"));
}

void TestEditedSubject::saveAsFailureKeepsTheSteps()
{
    StoreTest::ScriptedNamer first(QStringLiteral("周九"), Subject::male());
    QVERIFY(m_edited->save(first));
    modify();
    // The insert into allPK comes after the person insert, yet the person table still holds only
    // the first save's row afterwards.
    StoreTest::exec(m_db, failOn("INSERT", "allPK"));

    StoreTest::ScriptedNamer namer(QStringLiteral("吴十"), Subject::female());
    const StoreResult result = m_edited->saveAs(namer);
    QCOMPARE(result.messages(), QStringList{QStringLiteral("保存数据到表allPK失败!")});
    QVERIFY(!result.ok());
    QCOMPARE(namer.captions, QStringList{QStringLiteral("另存为对象")});
    QCOMPARE(m_edited->subject().name, QStringLiteral("周九"));
    QCOMPARE(m_edited->subject().sequenceNumber, 1);
    QCOMPARE(m_edited->undoStack()->count(), 1);
    QVERIFY(m_edited->isModified());
    QCOMPARE(rows(QStringLiteral("person")), 1LL);

    // A cancelled name dialog tells nothing.
    StoreTest::ScriptedNamer cancelling(QString(), QString(), false);
    const StoreResult cancelled = m_edited->saveAs(cancelling);
    QVERIFY(!cancelled.ok());
    QCOMPARE(cancelled.messages(), QStringList());
    QCOMPARE(m_edited->undoStack()->count(), 1);
}

void TestEditedSubject::openOfAnUnreadablePartnerKeepsTheCurrentOne()
{
    const int stored = storeOther(QStringLiteral("郑一"), 2, 1, 2);
    QVERIFY(stored > 0);
    modify();
    // Dropping the selection table makes reading any stored partner fail.
    StoreTest::exec(m_db, QStringLiteral("DROP TABLE selection"));
    QSignalSpy identity(m_edited.get(), &EditedSubject::identityChanged);

    const StoreResult result = m_edited->open({QStringLiteral("郑一"), Subject::female(), stored});
    QVERIFY(!result.ok());
    QCOMPARE(result.messages(), QStringList{kReadFailed});
    QCOMPARE(m_edited->subject().face.selection(1, 1), 1);
    QCOMPARE(m_edited->subject().face.selection(2, 1), 0);
    QCOMPARE(m_edited->subject().sequenceNumber, 0);
    QCOMPARE(m_edited->subject().name, Subject::newName());
    QVERIFY(m_edited->isModified());
    QCOMPARE(m_edited->undoStack()->count(), 1);
    // Because the open failed before any identity change, no identityChanged signal was emitted.
    QCOMPARE(identity.count(), 0);
}

void TestEditedSubject::deleteTheCurrentPartnerAfterEveryAnswer_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QStringList>("told");

    // There is no cancel row: a stored partner is saved under its own name, so no name dialog
    // comes.
    QTest::newRow("unmodified") << Answer::NotAsked << true << QStringList();
    QTest::newRow("否") << Answer::No << true << QStringList();
    QTest::newRow("是, saved first") << Answer::YesSaved << true << QStringList();
    QTest::newRow("是, the save fails") << Answer::YesWriteFails << false << QStringList{kSaveFailed};
}

void TestEditedSubject::deleteTheCurrentPartnerAfterEveryAnswer()
{
    QFETCH(Answer, answer);
    QFETCH(bool, deleted);
    QFETCH(QStringList, told);

    StoreTest::ScriptedNamer namer(QStringLiteral("冯二"), Subject::female());
    QVERIFY(m_edited->save(namer));
    // Stored after the partner on screen, which holds number 1, as the identity passed below uses.
    const int other = storeOther(QStringLiteral("陈三"), 3, 1, 1);
    QVERIFY(other > 0);
    if (answer != Answer::NotAsked)
        modify();
    if (answer == Answer::YesWriteFails)
        StoreTest::exec(m_db, failOn("UPDATE", "selection"));

    ScriptedQuestion question(answer != Answer::No);
    // Deleting the partner on screen first offers to save it, if it is modified.
    const StoreResult result = m_edited->deleteStored({QStringLiteral("冯二"), Subject::female(), 1}, question, namer);
    QCOMPARE(result.ok(), deleted);
    QCOMPARE(result.messages(), told);
    QCOMPARE(question.prompts, answer == Answer::NotAsked ? QStringList() : QStringList{kGeneralPrompt});
    // Nobody is asked a name: the partner is stored.
    QCOMPARE(namer.captions, QStringList{QStringLiteral("保存对象")});
    // A delete leaves only the other partner; a failed save keeps both rows.
    QCOMPARE(rows(QStringLiteral("person")), deleted ? 1LL : 2LL);
    // After the delete, the screen holds a new, unmodified partner with number 0.
    if (deleted) {
        QCOMPARE(m_edited->subject().sequenceNumber, 0);
        QCOMPARE(m_edited->subject().face, FaceSelections());
        QVERIFY(!m_edited->isModified());
    } else {
        QCOMPARE(m_edited->subject().sequenceNumber, 1);
        QCOMPARE(m_edited->subject().face.selection(1, 1), 1);
        QVERIFY(m_edited->isModified());
    }

    // Another partner is deleted without a question, and the one on screen stays.
    ScriptedQuestion untouched(true);
    // The other partner is not the one on screen, so no question comes even though `untouched`
    // would answer yes.
    QVERIFY(m_edited->deleteStored({QStringLiteral("陈三"), Subject::female(), other}, untouched, namer));
    QCOMPARE(untouched.prompts, QStringList());
    QCOMPARE(rows(QStringLiteral("person")), deleted ? 0LL : 1LL);
}

void TestEditedSubject::deleteFailureIsTold()
{
    const int other = storeOther(QStringLiteral("褚四"), 3, 1, 1);
    // Every delete from person now aborts, so the stored partner cannot be removed.
    StoreTest::exec(m_db, failOn("DELETE", "person"));
    ScriptedQuestion question(true);
    StoreTest::ScriptedNamer namer;
    const StoreResult result =
        m_edited->deleteStored({QStringLiteral("褚四"), Subject::female(), other}, question, namer);
    QVERIFY(!result.ok());
    QCOMPARE(result.messages(), QStringList{kDeleteFailed});
    QCOMPARE(rows(QStringLiteral("person")), 1LL);
    // The partner's selection rows are kept as well, not only its person row.
    QCOMPARE(rows(QStringLiteral("selection")), 14LL);
}

void TestEditedSubject::closeAfterEveryAnswer_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("told");

    QTest::newRow("unmodified") << Answer::NotAsked << true << QStringList();
    QTest::newRow("否") << Answer::No << true << QStringList();
    QTest::newRow("是, saved") << Answer::YesSaved << true << QStringList();
    QTest::newRow("是, name dialog cancelled") << Answer::YesNameCancelled << false << QStringList();
    QTest::newRow("是, the write fails") << Answer::YesWriteFails << false
                                         << QStringList{QStringLiteral("保存数据到表exponent失败!")};
}

void TestEditedSubject::closeAfterEveryAnswer()
{
    QFETCH(Answer, answer);
    QFETCH(bool, closes);
    QFETCH(QStringList, told);

    if (answer != Answer::NotAsked)
        modify();
    if (answer == Answer::YesWriteFails)
        StoreTest::exec(m_db, failOn("INSERT", "exponent"));
    ScriptedQuestion question(answer != Answer::No);
    StoreTest::ScriptedNamer namer(QStringLiteral("卫五"), Subject::male(), answer != Answer::YesNameCancelled);

    const StoreResult result = m_edited->close(question, namer);
    QCOMPARE(result.ok(), closes);
    QCOMPARE(result.messages(), told);
    QCOMPARE(question.prompts, answer == Answer::NotAsked ? QStringList() : QStringList{kGeneralPrompt});
    // Only a successful save leaves a person row.
    QCOMPARE(rows(QStringLiteral("person")), answer == Answer::YesSaved ? 1LL : 0LL);
    // 否 lets the program end with the changes unsaved, as the user chose.
    QCOMPARE(m_edited->isModified(), answer != Answer::NotAsked && answer != Answer::YesSaved);
}

void TestEditedSubject::detachFromAReplacedDatabase()
{
    // Nothing selected: unmodified, and a step then counts as a change.
    StoreTest::ScriptedNamer namer(QStringLiteral("蒋六"), Subject::female());
    // The partner has no selections when it is saved, so detaching it loses nothing worth saving.
    QVERIFY(m_edited->save(namer));
    m_edited->detachFromReplacedDatabase();
    // Detaching clears the number, name and sex, which belonged to the old file.
    QCOMPARE(m_edited->subject().sequenceNumber, 0);
    QCOMPARE(m_edited->subject().name, QString());
    QCOMPARE(m_edited->subject().sex, QString());
    QVERIFY(!m_edited->isModified());

    // Something selected and saved in the old file: modified, and undoing back to the old saved point
    // does not make it unmodified, since nothing of it is in the new file.
    modify();
    QVERIFY(m_edited->save(namer));
    // A step is made and undone again, so the partner is back at its saved point and unmodified
    // before the detach.
    m_edited->toggleMannerOption(4, 2);
    m_edited->undoStack()->undo();
    QVERIFY(!m_edited->isModified());
    m_edited->detachFromReplacedDatabase();
    // After the detach the saved point no longer counts, so the same state is modified, and redo
    // followed by undo does not restore it.
    QVERIFY(m_edited->isModified());
    m_edited->undoStack()->redo();
    m_edited->undoStack()->undo();
    QVERIFY(m_edited->isModified());
    QCOMPARE(m_edited->subject().face.selection(1, 1), 1);

    // Saved into the new file, it has a saved point again.
    StoreTest::ScriptedNamer again(QStringLiteral("沈七"), Subject::male());
    // With number 0 again, saving asks for a name as for a new partner.
    QVERIFY(m_edited->save(again));
    QCOMPARE(again.captions, QStringList{QStringLiteral("保存对象")});
    QVERIFY(!m_edited->isModified());
}

void TestEditedSubject::photoChangesAreSteps()
{
    // Every photo do and undo emits photoChanged, so three changes and two undoes give five
    // signals.
    QSignalSpy photoSignals(m_edited.get(), &EditedSubject::photoChanged);
    const QByteArray first("first photo"), second("second photo");
    m_edited->setPhoto(first);
    QCOMPARE(m_edited->undoName(), QStringLiteral("添加照片"));
    // Setting the photo that is already there adds no step and emits no signal, so the count stays
    // at 3.
    m_edited->setPhoto(first); // the same photo again changes nothing
    m_edited->setPhoto(second);
    QCOMPARE(m_edited->undoName(), QStringLiteral("更换照片"));
    m_edited->setPhoto(QByteArray());
    QCOMPARE(m_edited->undoName(), QStringLiteral("移除照片"));
    QCOMPARE(m_edited->undoStack()->count(), 3);
    QCOMPARE(photoSignals.count(), 3);

    m_edited->undoStack()->undo();
    QCOMPARE(m_edited->subject().photo, second);
    m_edited->undoStack()->undo();
    QCOMPARE(m_edited->subject().photo, first);
    QCOMPARE(photoSignals.count(), 5);

    // Accepted suggestions are one step, undone whole; the photo is not part of them.
    m_edited->chooseFaceOptions({{1, 8, 2}, {5, 1, 1}});
    QCOMPARE(m_edited->undoName(), QStringLiteral("采用照片建议"));
    QCOMPARE(m_edited->subject().face.selection(1, 8), 2);
    QCOMPARE(m_edited->subject().face.selection(5, 1), 1);
    m_edited->undoStack()->undo();
    QCOMPARE(m_edited->subject().face.selection(1, 8), 0);
    QCOMPARE(m_edited->subject().face.selection(5, 1), 0);
    QCOMPARE(m_edited->subject().photo, first);

    // A photo alone is a change worth saving, also after the file was replaced; 新建对象 has none.
    StoreTest::ScriptedNamer namer(QStringLiteral("韩八"), Subject::female());
    QVERIFY(m_edited->save(namer));
    // After the detach the photo, not stored in the new file, keeps the partner modified.
    m_edited->detachFromReplacedDatabase();
    QVERIFY(m_edited->isModified());
    ScriptedQuestion no(false);
    // Answering no drops the photo along with the rest; the fresh partner has none and is
    // unmodified.
    QVERIFY(m_edited->newSubject(no, namer));
    QVERIFY(m_edited->subject().photo.isEmpty());
    QVERIFY(!m_edited->isModified());
}

// Runs the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// test class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEditedSubject)
#include "tst_editedsubject.moc"
