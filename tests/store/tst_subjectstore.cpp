/*
 * Tests SubjectStore and the askAndSave and askAndSaveAs helpers against a fresh delivered
 * database in every test. The tests cover the subject list, the choice of numbers, the selection,
 * exponent and allPK rows, loading selections back, the physiognomy index from its weights,
 * copying overall scores, and deleting. Faults are injected with raw SQL: damaged values, dropped
 * tables, closed or read-only files, and triggers that raise ABORT. Each failure must leave an
 * identical database dump, an unchanged Subject and exactly one expected message. The store
 * returns StoreResult values and shows nothing itself. The tests show messages through
 * Messages::show, which a Messages::Recorder catches.
 */
#include "Database.h"
#include "DeliveredDatabase.h"
#include "FeatureCatalog.h"
#include "LifeIndexComputation.h"
#include "Messages.h"
#include "StoreTestSupport.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"

#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

namespace {

// The texts are compared exactly against what the store returns, so they must match the store's
// strings character for character.
const QString kReadFailed = QStringLiteral("读取数据库失败!");
const QString kSaveFailed = QStringLiteral("保存数据失败!");
const QString kPersonFailed = QStringLiteral("保存数据到表person失败!");
const QString kSelectionFailed = QStringLiteral("保存数据到表selection失败!");
const QString kExponentFailed = QStringLiteral("保存数据到表exponent失败!");
const QString kAllPKFailed = QStringLiteral("保存数据到表allPK失败!");
const QString kDeleteFailed = QStringLiteral("删除失败！");
// The limit of 49 named in this text is the same one that subjectListHoldsTheFirst49 and
// fullDatabase exercise.
const QString kDatabaseFull = QStringLiteral("数据库已满！最多可保存49个分析对象，请先删除旧对象。");
const QString kSubjectChanged = QStringLiteral("保存失败：该对象已被删除或更改，请用“另存为对象”重新保存。");
const QString kDeleteChanged = QStringLiteral("删除失败：该对象已被删除或更改。");

// The store operations that write, as the failure tables name them.
enum class Operation
{
    SaveNew,
    // SaveStored runs the same askAndSave call as SaveNew; the two differ only in that the fixture
    // saved the subject beforehand, so it has a number and no dialog opens.
    SaveStored,
    SaveAsStored,
    Delete,
};

// Fixed choices reused by many tests, as face.choose(region, topic, option) and
// manner.toggle(topic, option). Their life indices, worked out by hand, are 46, 41, 65, 61, 52,
// 82, 79, 50, 68 and 57, which sum to 601.
void chooseSome(Subject& s)
{
    s.face.choose(1, 1, 1);
    s.face.choose(2, 3, 3);
    s.face.choose(9, 1, 2);
    s.manner.toggle(4, 7);
    s.manner.toggle(1, 2);
}

// Used to prove that a cancelled or failed operation left the in-memory subject as it was: its
// number, name, sex, physiognomy index and every selection.
bool sameSubject(const Subject& a, const Subject& b)
{
    return a.sequenceNumber == b.sequenceNumber && a.name == b.name && a.sex == b.sex &&
           a.physiognomyIndex == b.physiognomyIndex && a.face == b.face && a.manner == b.manner;
}

} // namespace

// Registration lets Operation serve as a data column of failedWritesLeaveTheFileAsItWas.
Q_DECLARE_METATYPE(Operation)

class TestSubjectStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void subjectListInTableOrder();
    void subjectListHoldsTheFirst49();
    void subjectListStopsAtADamagedRow_data();
    void subjectListStopsAtADamagedRow();
    void createAddsTheSubjectsRows();
    void smallestFreeNumber_data();
    void smallestFreeNumber();
    void fullDatabase_data();
    void fullDatabase();
    void cancelledCreationWritesNothing();
    void selectionsAreStoredInTheirColumns();
    void selectionsRoundTrip();
    void loadReadsEveryMatchingRow();
    void loadSanitisesDamagedSelections();
    void loadWithoutRowsClearsTheSelections();
    void loadFailureLeavesTheSubjectUntouched_data();
    void loadFailureLeavesTheSubjectUntouched();
    void saveStoresIndicesAndPhysiognomyIndex();
    void physiognomyIndexWeights_data();
    void physiognomyIndexWeights();
    void saveOfAStoredSubjectRewritesItsRows();
    void saveAsCopiesTheOverallScores();
    void saveAsOfANewSubject();
    void copyOverallScores_data();
    void copyOverallScores();
    void deleteRemovesExactlyTheSubjectsRows();
    void deleteTakesTheListedPersonRow_data();
    void deleteTakesTheListedPersonRow();
    void failedWritesLeaveTheFileAsItWas_data();
    void failedWritesLeaveTheFileAsItWas();
    void readOnlyDatabase();
    void closedDatabase();
    void answersWithoutSpeaking();
    void namesAreStoredExactly_data();
    void namesAreStoredExactly();

private:
    bool saveNew(Subject& subject, const QString& name, const QString& sex = QStringLiteral("先生"));
    void addPersonRows(const QList<int>& numbers);
    QList<int> selectionRow(int number, int item);
    QList<int> intRow(const QString& sql);
    bool run(Operation operation, Subject& subject);

    std::unique_ptr<QTemporaryDir> m_dir;
    Database m_db;
    std::unique_ptr<SubjectStore> m_store;
};

// Every test starts from a newly created delivered database with a store bound to the open
// connection.
void TestSubjectStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    QVERIFY(m_db.open(m_dir->filePath("corvala.mdb"), kPassword));
    m_store = std::make_unique<SubjectStore>(m_db);
}

void TestSubjectStore::cleanup()
{
    // The store goes first and the directory last, the reverse of the order in which init created
    // them.
    m_store.reset();
    m_db.close();
    m_dir.reset();
}

// This runs the dialog path, with the ScriptedNamer supplying the name and sex. Any message is
// shown to whatever recorder the calling test holds, and the result is whether the save succeeded.
bool TestSubjectStore::saveNew(Subject& subject, const QString& name, const QString& sex)
{
    ScriptedNamer namer(name, sex);
    return Messages::show(askAndSave(*m_store, subject, namer));
}

// These rows only occupy numbers. They get the name p<n> and sex 小姐, but no selection, exponent or
// allPK rows. A single transaction wraps the inserts, so 50 rows cost one commit.
void TestSubjectStore::addPersonRows(const QList<int>& numbers)
{
    exec(m_db, "BEGIN");
    for (int n : numbers)
        exec(m_db, QString("INSERT INTO person VALUES (%1, 'p%1', '小姐')").arg(n));
    exec(m_db, "COMMIT");
}

// The result is empty unless the query returns exactly one row, so a missing or duplicated row
// fails the comparison instead of one row being picked silently.
QList<int> TestSubjectStore::intRow(const QString& sql)
{
    QList<int> values;
    const QList<QVariantList> rows = query(m_db, sql);
    if (rows.size() == 1)
        for (const QVariant& v : rows.first())
            values << v.toInt();
    return values;
}

// Returns the twelve option columns of the one selection row for a subject and item. The face
// regions are items 1 to 9, with each column holding the chosen option of one topic. The manner
// topics are items 10 to 14, with each column a 0 or 1 tick.
QList<int> TestSubjectStore::selectionRow(int number, int item)
{
    return intRow(QString("SELECT one, two, three, four, five, six, seven, eight, nine, ten, eleven, twelve "
                          "FROM selection WHERE \"order\" = %1 AND item = %2")
                      .arg(number)
                      .arg(item));
}

// The namer answers 新人 and 小姐 only when a dialog actually opens, that is for a new subject or a
// save-as; deleting never asks.
bool TestSubjectStore::run(Operation operation, Subject& subject)
{
    ScriptedNamer namer(QStringLiteral("新人"), QStringLiteral("小姐"));
    switch (operation) {
    case Operation::SaveNew:
    case Operation::SaveStored:
        return Messages::show(askAndSave(*m_store, subject, namer));
    case Operation::SaveAsStored:
        return Messages::show(askAndSaveAs(*m_store, subject, namer));
    case Operation::Delete:
        return Messages::show(m_store->DeleteSubject(subject.sequenceNumber, subject.name));
    }
    return false;
}

void TestSubjectStore::subjectListInTableOrder()
{
    // A stale entry is placed in the list first, to show that reading an empty person table clears
    // it instead of appending.
    SubjectList list{{"stale", "先生", 9}};
    Messages::Recorder messages;
    Messages::show(m_store->ReadSubjectList(list));
    QVERIFY(list.isEmpty());

    // The rows are inserted out of number order, with one name used twice, to show that the list
    // follows table order and accepts duplicate names.
    exec(m_db, "INSERT INTO person VALUES (7, '王五', '先生'), (2, '李四', '小姐'), (5, '李四', '先生')");
    Messages::show(m_store->ReadSubjectList(list));
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].sequenceNumber, 7);
    QCOMPARE(list[0].name, QStringLiteral("王五"));
    QCOMPARE(list[0].sex, QStringLiteral("先生"));
    QCOMPARE(list[1].sequenceNumber, 2);
    QCOMPARE(list[1].sex, QStringLiteral("小姐"));
    QCOMPARE(list[2].sequenceNumber, 5);
    QVERIFY(messages.texts().isEmpty());
}

void TestSubjectStore::subjectListHoldsTheFirst49()
{
    QList<int> numbers;
    // Fifty rows go in, numbered from 50 down to 1, so the table-order list ends at number 2 after
    // 49 rows.
    for (int n = 50; n >= 1; --n)
        numbers << n;
    addPersonRows(numbers);
    // Rows after the 49th are not read, so damage there goes unnoticed.
    exec(m_db, "UPDATE person SET name = NULL WHERE \"order\" = 1");
    Messages::Recorder messages;
    SubjectList list;
    Messages::show(m_store->ReadSubjectList(list));
    QCOMPARE(list.size(), 49);
    QCOMPARE(list.first().sequenceNumber, 50);
    QCOMPARE(list.last().sequenceNumber, 2);
    QVERIFY(messages.texts().isEmpty());
}

void TestSubjectStore::subjectListStopsAtADamagedRow_data()
{
    // entries counts the rows read before the damaged one. For example, a null name on row 2
    // leaves only row 1 in the list, while damage on row 1 or a missing table leaves none.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("entries");
    QTest::newRow("null name") << "UPDATE person SET name = NULL WHERE \"order\" = 2" << 1;
    QTest::newRow("null sex") << "UPDATE person SET sex = NULL WHERE \"order\" = 3" << 2;
    QTest::newRow("number too large") << "UPDATE person SET \"order\" = 70000 WHERE \"order\" = 2" << 1;
    QTest::newRow("number as text") << "UPDATE person SET \"order\" = 'one' WHERE \"order\" = 1" << 0;
    QTest::newRow("table missing") << "DROP TABLE person" << 0;
}

void TestSubjectStore::subjectListStopsAtADamagedRow()
{
    QFETCH(QString, damage);
    QFETCH(int, entries);
    addPersonRows({1, 2, 3});
    exec(m_db, damage);
    Messages::Recorder messages;
    SubjectList list;
    Messages::show(m_store->ReadSubjectList(list));
    // Whatever the damage, there is one read-failure message, and the rows read before it are
    // kept.
    QCOMPARE(messages.texts(), QStringList{kReadFailed});
    QCOMPARE(list.size(), entries);
    for (int i = 0; i < list.size(); ++i)
        QCOMPARE(list[i].sequenceNumber, i + 1);
}

void TestSubjectStore::createAddsTheSubjectsRows()
{
    // A selection row of another subject, number 8, exists beforehand and must survive the
    // creation untouched.
    exec(m_db, "INSERT INTO selection (\"order\", item) VALUES (8, 1)"); // another subject's row stays
    // Nothing chosen: every index is the base 50, and so is their weighted mean.
    Subject subject;
    // This stale value must be overwritten by the computed 50.
    subject.physiognomyIndex = 42;
    ScriptedNamer namer(QStringLiteral("赵六"), QStringLiteral("小姐"));
    Messages::Recorder messages;
    QVERIFY(Messages::show(askAndSave(*m_store, subject, namer)));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(namer.captions, QStringList{QStringLiteral("保存对象")});
    // The dialog opened with empty fields and the caption 保存对象, since the subject had never been
    // stored.
    QVERIFY(namer.sawEmptyFields);
    QCOMPARE(subject.sequenceNumber, 1);
    QCOMPARE(subject.name, QStringLiteral("赵六"));
    QCOMPARE(subject.sex, QStringLiteral("小姐"));

    QCOMPARE(query(m_db, "SELECT * FROM person"),
             (QList<QVariantList>{{qlonglong(1), QStringLiteral("赵六"), QStringLiteral("小姐")}}));
    QList<int> items;
    for (const QVariantList& row : query(m_db, "SELECT item FROM selection WHERE \"order\" = 1 ORDER BY rowid"))
        items << row[0].toInt();
    // A new subject gets one selection row per item, 1 to 14, in item order and with all options
    // 0.
    QCOMPARE(items, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    for (int item = 1; item <= 14; ++item)
        QCOMPARE(selectionRow(1, item), QList<int>(12, 0));
    // The exponent row is the number followed by the ten indices, each at the base 50. The allPK
    // row holds the number, the physiognomy index 50 and seven zero scores.
    QCOMPARE(intRow("SELECT * FROM exponent"), (QList<int>{1, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}));
    QCOMPARE(intRow("SELECT * FROM allPK"), (QList<int>{1, 50, 0, 0, 0, 0, 0, 0, 0}));
    // Fifteen rows in total: the new subject's fourteen plus the stray row of number 8.
    QCOMPARE(rowCount(m_db, "selection"), 15);
}

void TestSubjectStore::smallestFreeNumber_data()
{
    QTest::addColumn<QList<int>>("used");
    QTest::addColumn<int>("expected");
    QTest::newRow("none") << QList<int>{} << 1;
    QTest::newRow("1, 2 and 4") << QList<int>{1, 2, 4} << 3;
    QTest::newRow("1 and 3") << QList<int>{3, 1} << 2;
    QList<int> from2;
    for (int n = 2; n <= 49; ++n)
        from2 << n;
    QTest::newRow("all but 1") << from2 << 1;
    // Numbers 0, -1, 50 and 32767 lie outside 1 to 49 and do not count as used, so with 1 taken
    // the new subject gets 2.
    QTest::newRow("numbers outside 1..49 are not in the way") << QList<int>{0, -1, 50, 1, 32767} << 2;
}

void TestSubjectStore::smallestFreeNumber()
{
    QFETCH(QList<int>, used);
    QFETCH(int, expected);
    addPersonRows(used);
    Subject subject;
    QVERIFY(saveNew(subject, "new"));
    QCOMPARE(subject.sequenceNumber, expected);

    // The number of a deleted subject is given to the next new one.
    QVERIFY(Messages::show(m_store->DeleteSubject(expected, QStringLiteral("new"))));
    Subject next;
    QVERIFY(saveNew(next, "next"));
    QCOMPARE(next.sequenceNumber, expected);
}

void TestSubjectStore::fullDatabase_data()
{
    QTest::addColumn<QList<int>>("used");
    QList<int> all;
    for (int n = 1; n <= 49; ++n)
        all << n;
    // The table is full both times, so the store must refuse before any dialog.
    QTest::newRow("49 subjects") << all;
    // Number 1 appears only in the 50th row; taking it would give two subjects one number.
    QList<int> late = all.mid(1);
    // The late list holds 2 to 49, then a second 2, then 1. That is 49 rows before the one holding
    // number 1.
    late << 2 << 1;
    QTest::newRow("a number used only after the 49th row") << late;
}

void TestSubjectStore::fullDatabase()
{
    QFETCH(QList<int>, used);
    addPersonRows(used);
    const QStringList before = dump(m_db);
    for (bool saveAs : {false, true}) {
        Subject subject;
        chooseSome(subject);
        // A nonzero number makes the save-as case act on a stored subject; with 0 the plain save
        // creates a new one.
        subject.sequenceNumber = saveAs ? 3 : 0;
        const Subject original = subject;
        ScriptedNamer namer;
        Messages::Recorder messages;
        QVERIFY(!(saveAs ? Messages::show(askAndSaveAs(*m_store, subject, namer))
                         : Messages::show(askAndSave(*m_store, subject, namer))));
        QCOMPARE(messages.texts(), QStringList{kDatabaseFull});
        // The full check comes before any dialog, so the namer never saw a caption.
        QVERIFY(namer.captions.isEmpty()); // the message comes before any dialog
        QVERIFY(sameSubject(subject, original));
        QCOMPARE(dump(m_db), before);
    }
}

void TestSubjectStore::cancelledCreationWritesNothing()
{
    addPersonRows({1});
    const QStringList before = dump(m_db);
    Subject subject;
    chooseSome(subject);
    const Subject original = subject;
    // A namer built with false answers the dialog by cancelling.
    ScriptedNamer namer(QString(), QString(), false);
    Messages::Recorder messages;
    QVERIFY(!Messages::show(askAndSave(*m_store, subject, namer)));
    QVERIFY(!Messages::show(askAndSaveAs(*m_store, subject, namer)));
    // Each call opened exactly one dialog before the cancel, and neither showed a message or wrote
    // a row.
    QCOMPARE(namer.captions.size(), 2);
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(sameSubject(subject, original));
    QCOMPARE(dump(m_db), before);
}

void TestSubjectStore::selectionsAreStoredInTheirColumns()
{
    Subject subject;
    subject.face.choose(2, 3, 3); // eyebrow, topic 3, option 3
    subject.manner.toggle(4, 7);  // voice, option 7
    QVERIFY(saveNew(subject, "x"));
    for (int item = 1; item <= 14; ++item) {
        QList<int> expected(12, 0);
        if (item == 2)
            expected[2] = 3;
        if (item == 13)
            expected[6] = 1;
        QCOMPARE(selectionRow(subject.sequenceNumber, item), expected);
    }

    // Saving again rewrites the values (untick, choose elsewhere) in every row of the subject, a duplicate
    // row included; rows of an unknown item are left alone.
    exec(m_db, "INSERT INTO selection VALUES (1, 2, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    exec(m_db, "INSERT INTO selection VALUES (1, 15, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7)");
    // Toggling the same option again removes the tick, and choosing option 1 replaces option 3.
    subject.manner.toggle(4, 7);
    subject.face.choose(2, 3, 1);
    ScriptedNamer namer;
    QVERIFY(Messages::show(askAndSave(*m_store, subject, namer)));
    const QList<QVariantList> eyebrows =
        query(m_db, "SELECT three FROM selection WHERE \"order\" = 1 AND item = 2 ORDER BY rowid");
    // Both item-2 rows of the subject, the original and the inserted duplicate, now hold 1.
    QCOMPARE(eyebrows, (QList<QVariantList>{{qlonglong(1)}, {qlonglong(1)}}));
    QCOMPARE(selectionRow(1, 13), QList<int>(12, 0));
    // Item 15 is no known item, so its row keeps its 7s.
    QCOMPARE(selectionRow(1, 15), QList<int>(12, 7));
}

void TestSubjectStore::selectionsRoundTrip()
{
    Subject subject;
    // The last option of every face topic, and every other demeanour option.
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        for (int t = 1; t <= FeatureCatalog::topicCount(r); ++t)
            subject.face.choose(r, t, FeatureCatalog::optionCount(r, t));
    for (int t = 1; t <= 5; ++t)
        for (int o = 1; o <= FeatureCatalog::mannerOptionCount(t); o += 2)
            subject.manner.toggle(t, o);
    QVERIFY(saveNew(subject, "full"));

    Subject loaded;
    // This earlier choice must be gone after the load, which replaces every selection instead of
    // merging.
    loaded.face.choose(3, 1, 1); // replaced by the load
    Messages::Recorder messages;
    QVERIFY(Messages::show(m_store->LoadSelections(subject.sequenceNumber, loaded)));
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(loaded.face == subject.face);
    QVERIFY(loaded.manner == subject.manner);
    // Summed from the contribution table: intelligence 20 and thrift 9 stay inside 0..100, the rest clamp to 0.
    QCOMPARE(ComputeLifeIndices(loaded.face, loaded.manner), (LifeIndices{0, 0, 20, 0, 9, 0, 0, 0, 0, 0}));
}

void TestSubjectStore::loadReadsEveryMatchingRow()
{
    Subject first;
    first.face.choose(1, 1, 2);
    QVERIFY(saveNew(first, "a"));
    Subject second;
    second.face.choose(1, 1, 1);
    second.face.choose(5, 4, 2);
    QVERIFY(saveNew(second, "b"));
    // A later row for the same item wins; rows of other subjects in between are passed over.
    exec(m_db, "INSERT INTO selection VALUES (2, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0)");
    exec(m_db, "INSERT INTO selection VALUES (1, 5, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0)");

    // Subjects 1 and 2 were saved in that order, so first is number 1 and second is number 2.
    Subject loaded;
    QVERIFY(Messages::show(m_store->LoadSelections(2, loaded)));
    // For subject 2, region 5 topic 4 reads 1: the inserted later row overrides the saved option
    // 2, and the row of subject 1 between them is skipped.
    QCOMPARE(loaded.face.selection(1, 1), 1);
    QCOMPARE(loaded.face.selection(5, 4), 1);
    // The same Subject is loaded again, so every value must come from subject 1's rows, with the
    // later inserted row giving option 3.
    QVERIFY(Messages::show(m_store->LoadSelections(1, loaded)));
    QCOMPARE(loaded.face.selection(1, 1), 2);
    QCOMPARE(loaded.face.selection(5, 4), 3);
    // The deltas follow the loaded selections.
    Subject reference;
    reference.face.choose(1, 1, 2);
    reference.face.choose(5, 4, 3);
    QVERIFY(loaded.face == reference.face);
    // 小眼睛 and 嘴唇厚，肉向外翻涌 on the base of 50, added by hand.
    QCOMPARE(ComputeLifeIndices(loaded.face, loaded.manner), (LifeIndices{42, 13, 40, 20, 47, 38, 17, 32, 24, 48}));
}

void TestSubjectStore::loadSanitisesDamagedSelections()
{
    Subject subject;
    QVERIFY(saveNew(subject, "x"));
    // Region 1 topic 1 has fewer than 9 options; 13 topics are more than any region has; a demeanour
    // flag of 2 is not a tick; items 0, 15 and -1 belong to nothing.
    exec(m_db, "UPDATE selection SET one = 9, two = 1, twelve = 3 WHERE item = 1");
    exec(m_db, "UPDATE selection SET one = 2, two = 1, three = -4 WHERE item = 10");
    exec(m_db, "INSERT INTO selection VALUES (1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)");
    exec(m_db, "INSERT INTO selection VALUES (1, 15, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)");
    exec(m_db, "INSERT INTO selection VALUES (1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)");

    Subject loaded;
    Messages::Recorder messages;
    QVERIFY(Messages::show(m_store->LoadSelections(1, loaded)));
    QVERIFY(messages.texts().isEmpty());
    Subject expected;
    expected.face.choose(1, 2, 1);
    expected.manner.toggle(1, 2);
    // Option 9 is beyond region 1 topic 1, and column twelve is a topic the region lacks, so both
    // load as 0. The flag 2 in item 10 loads as no tick.
    QCOMPARE(loaded.face.selection(1, 1), 0);
    QCOMPARE(loaded.face.selection(1, 12), 0);
    QCOMPARE(loaded.manner.selection(1, 1), 0);
    QVERIFY(loaded.face == expected.face);
    QVERIFY(loaded.manner == expected.manner);
}

void TestSubjectStore::loadWithoutRowsClearsTheSelections()
{
    Subject subject;
    chooseSome(subject);
    QVERIFY(saveNew(subject, "x"));
    // Items 1 and 13 are region 1 and manner topic 4, the only rows whose choices should clear.
    exec(m_db, "DELETE FROM selection WHERE item IN (1, 13)");
    Subject loaded = subject;
    QVERIFY(Messages::show(m_store->LoadSelections(1, loaded)));
    QCOMPARE(loaded.face.selection(1, 1), 0);   // no row: nothing selected, not the previous choice
    QCOMPARE(loaded.face.selection(2, 3), 3);   // its row still exists
    QCOMPARE(loaded.manner.selection(4, 7), 0); // no row
    QCOMPARE(loaded.manner.selection(1, 2), 1);

    Subject none = subject;
    // Number 30 has no rows at all. The load still succeeds, clearing every selection and leaving
    // the name alone.
    QVERIFY(Messages::show(m_store->LoadSelections(30, none)));
    QVERIFY(none.face == Subject().face);
    QVERIFY(none.manner == Subject().manner);
    QCOMPARE(none.name, subject.name);
}

void TestSubjectStore::loadFailureLeavesTheSubjectUntouched_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("value too large") << "UPDATE selection SET seven = 40000 WHERE \"order\" = 1 AND item = 3";
    QTest::newRow("null value") << "UPDATE selection SET twelve = NULL WHERE \"order\" = 1 AND item = 14";
    QTest::newRow("text item") << "UPDATE selection SET item = 'eye' WHERE \"order\" = 1 AND item = 9";
    // Even a damaged key in another subject's row fails the load of subject 1.
    QTest::newRow("damaged key of another subject") << "UPDATE selection SET \"order\" = 1.5 WHERE \"order\" = 2";
    QTest::newRow("table missing") << "DROP TABLE selection";
}

void TestSubjectStore::loadFailureLeavesTheSubjectUntouched()
{
    QFETCH(QString, damage);
    Subject stored;
    chooseSome(stored);
    QVERIFY(saveNew(stored, "stored"));
    Subject other;
    QVERIFY(saveNew(other, "other"));
    exec(m_db, damage);

    Subject current;
    // These choices differ from what is stored, so an untouched subject after the failure cannot
    // pass by coincidence.
    current.face.choose(3, 1, 2);
    current.manner.toggle(2, 3);
    const Subject before = current;
    Messages::Recorder messages;
    QVERIFY(!Messages::show(m_store->LoadSelections(1, current)));
    QCOMPARE(messages.texts(), QStringList{kReadFailed});
    QVERIFY(sameSubject(current, before));
}

void TestSubjectStore::saveStoresIndicesAndPhysiognomyIndex()
{
    Subject subject;
    QVERIFY(saveNew(subject, "x"));
    // Weight row 2 is given 10 for the first weight, 20 for the second and 0 for the rest, so only
    // the first two indices count.
    exec(m_db, "UPDATE exponent_important SET \"健康\" = 10, \"财富\" = 20, \"智力\" = 0, \"诚信\" = 0, \"勤俭\" = 0, "
               "\"浪漫\" = 0, \"温柔\" = 0, \"贞洁\" = 0, \"魅力\" = 0, \"性能力\" = 0 WHERE \"序号\" = 2");
    // Overall scores set by hand must survive a later save, which rewrites only the physiognomy
    // index in allPK.
    exec(m_db, "UPDATE allPK SET \"身体健康\" = 1, \"文化程度\" = 2, \"外形相貌\" = 3, \"品质性情\" = 4, "
               "\"经济状况\" = 5, \"职业状况\" = 6, \"性格相配\" = 7");
    // A stray second exponent row of the subject is written too; another subject's row is not.
    exec(m_db, "INSERT INTO exponent VALUES (2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9), (1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    // The indices of chooseSome, as worked out in saveOfAStoredSubjectRewritesItsRows.
    chooseSome(subject);
    ScriptedNamer namer;
    Messages::Recorder messages;
    QVERIFY(Messages::show(askAndSave(*m_store, subject, namer)));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(subject.physiognomyIndex, 42); // (46 * 10 + 41 * 20) / 30 = 42.67, truncated
    const QList<int> stored{1, 46, 41, 65, 61, 52, 82, 79, 50, 68, 57};
    QCOMPARE(intRow("SELECT * FROM exponent WHERE rowid = 1"), stored);
    QCOMPARE(intRow("SELECT * FROM exponent WHERE rowid = 3"), stored);
    QCOMPARE(intRow("SELECT * FROM exponent WHERE \"序号\" = 2"), (QList<int>{2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
    // The allPK row keeps scores 1 to 7 and takes the new physiognomy index 42.
    QCOMPARE(intRow("SELECT * FROM allPK"), (QList<int>{1, 42, 1, 2, 3, 4, 5, 6, 7}));
}

void TestSubjectStore::physiognomyIndexWeights_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QStringList>("messages");
    // The indices of chooseSome (46, 41, 65, 61, 52, 82, 79, 50, 68, 57): with every weight 10 the mean is
    // their sum 601 divided by 10.
    QTest::newRow("delivered weights") << "" << 60 << QStringList{};
    // Without weight row 2, or with every weight 0, the physiognomy index is 0 and no message is
    // given.
    QTest::newRow("no row 2") << "DELETE FROM exponent_important WHERE \"序号\" = 2" << 0 << QStringList{};
    QTest::newRow("all weights 0") << "UPDATE exponent_important SET \"健康\" = 0, \"财富\" = 0, \"智力\" = 0, "
                                      "\"诚信\" = 0, \"勤俭\" = 0, \"浪漫\" = 0, \"温柔\" = 0, \"贞洁\" = 0, "
                                      "\"魅力\" = 0, \"性能力\" = 0"
                                   << 0 << QStringList{};
    // The later row 2 supplies the weights 10 and 20, so (46 × 10 + 41 × 20) / 30 = 42.67, which
    // truncates to 42.
    QTest::newRow("the last row 2 wins") << "INSERT INTO exponent_important VALUES (2, 10, 20, 0, 0, 0, 0, 0, 0, 0, 0)"
                                         << 42 << QStringList{};
    // When the weights cannot be read, the index becomes 0 and a read failure is reported, but the
    // save still succeeds.
    QTest::newRow("weights table missing") << "DROP TABLE exponent_important" << 0 << QStringList{kReadFailed};
    QTest::newRow("damaged only row 2") << "UPDATE exponent_important SET \"魅力\" = 'x' WHERE \"序号\" = 2" << 0
                                        << QStringList{kReadFailed};
    // A damaged row after a complete row 2 still reports the failure, yet the complete row's
    // weights give 60.
    QTest::newRow("damaged row after a complete row 2")
        << "INSERT INTO exponent_important VALUES (NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)" << 60
        << QStringList{kReadFailed};
}

void TestSubjectStore::physiognomyIndexWeights()
{
    QFETCH(QString, damage);
    QFETCH(int, expected);
    QFETCH(QStringList, messages);
    Subject subject;
    QVERIFY(saveNew(subject, "x"));
    if (!damage.isEmpty())
        exec(m_db, damage);
    chooseSome(subject);
    // This stale value must be replaced by the computed one, both in memory and in allPK.
    subject.physiognomyIndex = 99;
    ScriptedNamer namer;
    Messages::Recorder recorder;
    QVERIFY(Messages::show(askAndSave(*m_store, subject, namer)));
    // A weight read failure is reported and the indices are stored all the same.
    QCOMPARE(recorder.texts(), messages);
    QCOMPARE(subject.physiognomyIndex, expected);
    QCOMPARE(scalar(m_db, "SELECT \"相理指数\" FROM allPK").toInt(), expected);
    // The second index, 41, is stored whatever happened to the weights.
    QCOMPARE(scalar(m_db, "SELECT \"财富\" FROM exponent").toInt(), 41);
}

void TestSubjectStore::saveOfAStoredSubjectRewritesItsRows()
{
    Subject other;
    other.face.choose(4, 1, 1);
    QVERIFY(saveNew(other, "other"));
    Subject subject;
    QVERIFY(saveNew(subject, "me", "小姐"));
    QCOMPARE(subject.sequenceNumber, 2);
    // These are the dump lines whose third field is 1, meaning subject 1's rows. They must be
    // identical after saving subject 2.
    const QStringList otherRows = dump(m_db).filter(QRegularExpression("^[^|]+\\|\\d+\\|1\\|"));

    chooseSome(subject);
    ScriptedNamer namer;
    Messages::Recorder messages;
    QVERIFY(Messages::show(askAndSave(*m_store, subject, namer)));
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(namer.captions.isEmpty()); // a stored subject is saved without a dialog
    QCOMPARE(subject.sequenceNumber, 2);
    QCOMPARE(subject.name, QStringLiteral("me"));

    // The options of chooseSome on the base of 50, added by hand; with every delivered weight 10 the
    // physiognomy index is their sum 601 divided by 10.
    const LifeIndices indices{46, 41, 65, 61, 52, 82, 79, 50, 68, 57};
    // Each index is the base 50 plus the contributions of chooseSome's options.
    QCOMPARE(subject.indices, indices);
    QCOMPARE(intRow("SELECT * FROM exponent WHERE \"序号\" = 2"),
             (QList<int>{2, 46, 41, 65, 61, 52, 82, 79, 50, 68, 57}));
    QCOMPARE(subject.physiognomyIndex, 60);
    QCOMPARE(scalar(m_db, "SELECT \"相理指数\" FROM allPK WHERE \"序号\" = 2").toInt(), 60);
    // The eyebrow choice of chooseSome, region 2 topic 3 option 3, lands in column three of item
    // 2.
    QCOMPARE(selectionRow(2, 2), (QList<int>{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(query(m_db, "SELECT name, sex FROM person WHERE \"order\" = 2"),
             (QList<QVariantList>{{QStringLiteral("me"), QStringLiteral("小姐")}}));
    QCOMPARE(dump(m_db).filter(QRegularExpression("^[^|]+\\|\\d+\\|1\\|")), otherRows);
}

void TestSubjectStore::saveAsCopiesTheOverallScores()
{
    Subject subject;
    chooseSome(subject);
    QVERIFY(saveNew(subject, "original"));
    exec(m_db, "UPDATE allPK SET \"身体健康\" = 1, \"文化程度\" = 2, \"外形相貌\" = 3, \"品质性情\" = 4, "
               "\"经济状况\" = 5, \"职业状况\" = 6, \"性格相配\" = 7");
    const QStringList originalRows = dump(m_db);

    // Region 7 is item 7, whose first column is this choice in the copy and 0 in the original.
    subject.face.choose(7, 1, 1); // changed since the last save: goes only into the copy
    ScriptedNamer namer(QStringLiteral("copy"), QStringLiteral("小姐"));
    QVERIFY(Messages::show(askAndSaveAs(*m_store, subject, namer)));
    QCOMPARE(namer.captions, QStringList{QStringLiteral("另存为对象")});
    // The copy takes number 2, the smallest free one, and adopts the name and sex from the dialog.
    QCOMPARE(subject.sequenceNumber, 2);
    QCOMPARE(subject.name, QStringLiteral("copy"));
    QCOMPARE(subject.sex, QStringLiteral("小姐"));
    // The copy gets its own physiognomy index, followed by the original's overall scores 1 to 7.
    QCOMPARE(intRow("SELECT * FROM allPK WHERE \"序号\" = 2"),
             (QList<int>{2, subject.physiognomyIndex, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(selectionRow(2, 7).first(), 1);
    QCOMPARE(selectionRow(1, 7).first(), 0);
    // The original keeps every stored row.
    for (const QString& line : originalRows)
        QVERIFY2(dump(m_db).contains(line), qPrintable(line));
}

void TestSubjectStore::saveAsOfANewSubject()
{
    Subject subject;
    chooseSome(subject);
    ScriptedNamer namer(QStringLiteral("first"));
    QVERIFY(Messages::show(askAndSaveAs(*m_store, subject, namer)));
    // Saving as from a never-stored subject uses the same caption as a plain save and copies no
    // scores.
    QCOMPARE(namer.captions, QStringList{QStringLiteral("保存对象")});
    QCOMPARE(subject.sequenceNumber, 1);
    QCOMPARE(intRow("SELECT * FROM allPK"), (QList<int>{1, subject.physiognomyIndex, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(selectionRow(1, 2)[2], 3);
}

void TestSubjectStore::copyOverallScores_data()
{
    QTest::addColumn<int>("oldNumber");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QList<int>>("expected");
    // The copy takes number 4, the first free one; nothing chosen, its physiognomy index is the base 50.
    QTest::newRow("from a stored subject, last row wins") << 1 << "old" << QList<int>{4, 50, 8, 7, 6, 5, 4, 3, 2};
    QTest::newRow("from a never saved subject") << 0 << "old" << QList<int>{4, 50, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("from a number without a row") << 5 << "old" << QList<int>{4, 50, 0, 0, 0, 0, 0, 0, 0};
    // The old number now names another partner: its scores are not the old subject's.
    QTest::newRow("from a number now holding another name") << 1 << "older" << QList<int>{4, 50, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("from a number whose person row is gone") << 9 << "old" << QList<int>{4, 50, 0, 0, 0, 0, 0, 0, 0};
}

void TestSubjectStore::copyOverallScores()
{
    QFETCH(int, oldNumber);
    QFETCH(QString, oldName);
    QFETCH(QList<int>, expected);
    // A stray row with number 0 must not be taken for a never-saved subject's scores.
    exec(m_db, "INSERT INTO person VALUES (1, 'old', '先生'), (2, 'two', '小姐'), (3, 'three', '小姐')");
    // Number 0 has a row of 9s and number 9 has a row of 6s without any person row. Neither may be
    // copied.
    exec(m_db, "INSERT INTO allPK VALUES (1, 10, 1, 1, 1, 1, 1, 1, 1), (1, 20, 8, 7, 6, 5, 4, 3, 2), "
               "(0, 0, 9, 9, 9, 9, 9, 9, 9), (9, 0, 6, 6, 6, 6, 6, 6, 6)");
    Subject copy;
    copy.sequenceNumber = oldNumber;
    copy.name = oldName;
    ScriptedNamer namer(QStringLiteral("copy"), QStringLiteral("小姐"));
    Messages::Recorder messages;
    QVERIFY(Messages::show(askAndSaveAs(*m_store, copy, namer)));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(copy.sequenceNumber, 4);
    QCOMPARE(intRow("SELECT * FROM allPK WHERE \"序号\" = 4"), expected);
    // The row copied from stays in place.
    QCOMPARE(intRow("SELECT * FROM allPK WHERE \"序号\" = 1 AND \"相理指数\" = 20"),
             (QList<int>{1, 20, 8, 7, 6, 5, 4, 3, 2}));
}

void TestSubjectStore::deleteRemovesExactlyTheSubjectsRows()
{
    for (const char* name : {"a", "b", "c"}) {
        Subject s;
        chooseSome(s);
        QVERIFY(saveNew(s, name));
    }
    const qlonglong rowsBefore =
        rowCount(m_db, "person") + rowCount(m_db, "selection") + rowCount(m_db, "exponent") + rowCount(m_db, "allPK");
    const QStringList othersBefore = dump(m_db).filter(QRegularExpression("^[^|]+\\|\\d+\\|[13]\\|"));
    Messages::Recorder messages;
    QVERIFY(Messages::show(m_store->DeleteSubject(2, QStringLiteral("b"))));
    QVERIFY(messages.texts().isEmpty());
    const qlonglong rowsAfter =
        rowCount(m_db, "person") + rowCount(m_db, "selection") + rowCount(m_db, "exponent") + rowCount(m_db, "allPK");
    // Deleting b removes exactly its 17 rows, while the rows of subjects 1 and 3 and the two
    // weight rows stay.
    QCOMPARE(rowsBefore - rowsAfter, 17);
    QCOMPARE(dump(m_db).filter(QRegularExpression("^[^|]+\\|\\d+\\|[13]\\|")), othersBefore);
    QCOMPARE(rowCount(m_db, "exponent_important"), 2);

    Messages::show(m_store->DeleteSubject(3, QStringLiteral("c")));
    QCOMPARE(scalar(m_db, "SELECT count(*) FROM selection WHERE \"order\" = 3").toInt(), 0);
    QCOMPARE(rowCount(m_db, "person"), 1);
}

void TestSubjectStore::deleteTakesTheListedPersonRow_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("persons");
    QTest::addColumn<QStringList>("selections");
    QTest::addColumn<QStringList>("exponents");
    QTest::addColumn<QStringList>("allPKs");

    // The fixture gives number 4 to two person rows. Numbers 5 and 6 each have their own rows, but
    // 6 has no person row.
    const QStringList allPersons{"4|first", "5|other", "4|second"};
    const QStringList allSelections{"4|1", "5|1", "4|2", "6|1", "6|2"};
    const QStringList allExponents{"6", "4", "6"};
    const QStringList allAllPKs{"6", "5"};
    // Deleting 5 removes its person, selection and allPK rows; there is no exponent row of 5 to
    // remove.
    QTest::addRow("a subject with its own number")
        << 5 << "other" << true << QStringList{"4|first", "4|second"} << QStringList{"4|1", "4|2", "6|1", "6|2"}
        << allExponents << QStringList{"6"};
    // Numbers given twice by an earlier version: the rows under the number stay with the other one.
    QTest::addRow("the later of two under one number")
        << 4 << "second" << true << QStringList{"4|first", "5|other"} << allSelections << allExponents << allAllPKs;
    QTest::addRow("the first of two under one number")
        << 4 << "first" << true << QStringList{"5|other", "4|second"} << allSelections << allExponents << allAllPKs;
    // A different name, even one that differs only in case, or a number with no person row,
    // refuses the delete with kDeleteChanged and changes nothing.
    QTest::addRow("a number now holding another name")
        << 5 << "Other" << false << allPersons << allSelections << allExponents << allAllPKs;
    QTest::addRow("a number without a person row")
        << 6 << "sixth" << false << allPersons << allSelections << allExponents << allAllPKs;
}

void TestSubjectStore::deleteTakesTheListedPersonRow()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QFETCH(QStringList, persons);
    QFETCH(QStringList, selections);
    QFETCH(QStringList, exponents);
    QFETCH(QStringList, allPKs);
    exec(m_db, "INSERT INTO person VALUES (4, 'first', '先生'), (5, 'other', '先生'), (4, 'second', '小姐')");
    exec(m_db, "INSERT INTO selection (\"order\", item) VALUES (4, 1), (5, 1), (4, 2), (6, 1), (6, 2)");
    exec(m_db, "INSERT INTO exponent (\"序号\") VALUES (6), (4), (6)");
    exec(m_db, "INSERT INTO allPK (\"序号\") VALUES (6), (5)");
    const QStringList before = dump(m_db);

    Messages::Recorder messages;
    QCOMPARE(Messages::show(m_store->DeleteSubject(number, name)), ok);
    QCOMPARE(messages.texts(), ok ? QStringList{} : QStringList{kDeleteChanged});
    if (!ok)
        QCOMPARE(dump(m_db), before);
    // Joins each row's cells with | so that the rows remaining after the delete compare as text in
    // rowid order.
    auto keys = [&](const QString& sql) {
        QStringList lines;
        for (const QVariantList& row : query(m_db, sql)) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    };
    QCOMPARE(keys("SELECT \"order\", name FROM person ORDER BY rowid"), persons);
    QCOMPARE(keys("SELECT \"order\", item FROM selection ORDER BY rowid"), selections);
    QCOMPARE(keys("SELECT \"序号\" FROM exponent ORDER BY rowid"), exponents);
    QCOMPARE(keys("SELECT \"序号\" FROM allPK ORDER BY rowid"), allPKs);
}

void TestSubjectStore::failedWritesLeaveTheFileAsItWas_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");

    // Builds one trigger that aborts the given statement on the given table, with an optional WHEN
    // condition that aims it at a single row.
    auto failOn = [](const char* event, const char* table, const char* when = "") {
        return QString("CREATE TRIGGER fault BEFORE %1 ON \"%2\" %3 BEGIN SELECT RAISE(ABORT, 'fault'); END")
            .arg(event, table, when);
    };
    QTest::newRow("new: person row") << Operation::SaveNew << failOn("INSERT", "person") << kPersonFailed;
    // The failure comes only at the 14th selection insert, after 13 have succeeded, and the dump
    // must still show none of them.
    QTest::newRow("new: 14th selection row")
        << Operation::SaveNew << failOn("INSERT", "selection", "WHEN NEW.item = 14") << kSelectionFailed;
    QTest::newRow("new: exponent row") << Operation::SaveNew << failOn("INSERT", "exponent") << kExponentFailed;
    QTest::newRow("new: allPK row") << Operation::SaveNew << failOn("INSERT", "allPK") << kAllPKFailed;
    QTest::newRow("new: selection table missing") << Operation::SaveNew << "DROP TABLE selection" << kSelectionFailed;
    // A new save also updates the rows it inserted, so a failure there reports kSaveFailed and not
    // a table message.
    QTest::newRow("new: writing the selections")
        << Operation::SaveNew << failOn("UPDATE", "selection", "WHEN NEW.item = 12") << kSaveFailed;
    QTest::newRow("new: writing the indices") << Operation::SaveNew << failOn("UPDATE", "exponent") << kSaveFailed;
    QTest::newRow("new: writing the physiognomy index")
        << Operation::SaveNew << failOn("UPDATE", "allPK") << kAllPKFailed;
    QTest::newRow("stored: writing the selections")
        << Operation::SaveStored << failOn("UPDATE", "selection", "WHEN NEW.item = 14") << kSaveFailed;
    QTest::newRow("stored: writing the indices")
        << Operation::SaveStored << failOn("UPDATE", "exponent") << kSaveFailed;
    QTest::newRow("stored: exponent table missing") << Operation::SaveStored << "DROP TABLE exponent" << kSaveFailed;
    QTest::newRow("stored: writing the physiognomy index")
        << Operation::SaveStored << failOn("UPDATE", "allPK") << kAllPKFailed;
    QTest::newRow("stored: damaged key in selection")
        << Operation::SaveStored << "INSERT INTO selection (\"order\", item) VALUES (NULL, 1)" << kSaveFailed;
    // The rows of a stored subject are checked before anything is written, and a write that finds none of
    // them fails instead of storing nothing as a success.
    QTest::newRow("stored: person row gone")
        << Operation::SaveStored << "DELETE FROM person WHERE \"order\" = 2" << kSubjectChanged;
    QTest::newRow("stored: person row renamed")
        << Operation::SaveStored << "UPDATE person SET name = 'third' WHERE \"order\" = 2" << kSubjectChanged;
    QTest::newRow("stored: name unreadable")
        << Operation::SaveStored << "UPDATE person SET name = NULL WHERE \"order\" = 2" << kSaveFailed;
    QTest::newRow("stored: no selection rows")
        << Operation::SaveStored << "DELETE FROM selection WHERE \"order\" = 2" << kSaveFailed;
    QTest::newRow("stored: no exponent row")
        << Operation::SaveStored << "DELETE FROM exponent WHERE \"序号\" = 2" << kSaveFailed;
    QTest::newRow("stored: no allPK row")
        << Operation::SaveStored << "DELETE FROM allPK WHERE \"序号\" = 2" << kAllPKFailed;
    // Rows of unknown items count as no selection rows, so there is nothing to write.
    QTest::newRow("stored: only selection rows of unknown items")
        << Operation::SaveStored << "UPDATE selection SET item = item + 20 WHERE \"order\" = 2" << kSaveFailed;
    QTest::newRow("delete: person row renamed")
        << Operation::Delete << "UPDATE person SET name = 'third' WHERE \"order\" = 2" << kDeleteChanged;
    QTest::newRow("save as: person row") << Operation::SaveAsStored << failOn("INSERT", "person") << kPersonFailed;
    // The scores are copied by an update touching this column, so the trigger fails the save-as
    // after its inserts.
    QTest::newRow("save as: copying the scores")
        << Operation::SaveAsStored << failOn("UPDATE OF \"身体健康\"", "allPK") << kAllPKFailed;
    QTest::newRow("delete: person row") << Operation::Delete << failOn("DELETE", "person") << kDeleteFailed;
    QTest::newRow("delete: last selection row")
        << Operation::Delete << failOn("DELETE", "selection", "WHEN OLD.item = 14") << kDeleteFailed;
    QTest::newRow("delete: allPK row") << Operation::Delete << failOn("DELETE", "allPK") << kDeleteFailed;
    QTest::newRow("delete: allPK table missing") << Operation::Delete << "DROP TABLE allPK" << kDeleteFailed;
}

void TestSubjectStore::failedWritesLeaveTheFileAsItWas()
{
    QFETCH(Operation, operation);
    QFETCH(QString, damage);
    QFETCH(QString, message);

    // Subject 1 with scores to copy, subject 2 the one worked on (a new one for the creating cases).
    Subject first;
    // Subject 1 has a score of 5 so that a save-as has something to copy.
    first.face.choose(6, 1, 1);
    QVERIFY(saveNew(first, "first"));
    exec(m_db, "UPDATE allPK SET \"身体健康\" = 5");
    Subject subject;
    subject.physiognomyIndex = 33;
    // Indices of 90 that must not survive a successful save; setting them shows the fixture's own
    // save recomputed them.
    subject.indices = {90, 90, 90, 90, 90, 90, 90, 90, 90, 90};
    if (operation != Operation::SaveNew)
        QVERIFY(saveNew(subject, "second", "小姐"));
    chooseSome(subject);
    // The fixture's save overwrote the physiognomy index, so it is set again before the copy of
    // the subject is taken.
    subject.physiognomyIndex = 33;
    // The damage comes after the setup so that the fixture's own saves do not trip it, and the
    // before dump already includes it.
    exec(m_db, damage);

    const QStringList before = dump(m_db);
    const Subject original = subject;
    Messages::Recorder messages;
    QVERIFY(!run(operation, subject));
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(dump(m_db), before);
    QVERIFY(sameSubject(subject, original));
}

void TestSubjectStore::readOnlyDatabase()
{
    Subject stored;
    chooseSome(stored);
    QVERIFY(saveNew(stored, "stored"));
    Subject second;
    QVERIFY(saveNew(second, "second"));
    m_db.close();
    // The file is closed before it is made read-only, yet the store still reads it.
    QVERIFY(makeReadOnly(m_db, m_dir->filePath("corvala.mdb")));
    const QStringList before = dump(m_db);

    // Reading still works.
    Messages::Recorder messages;
    SubjectList list;
    Messages::show(m_store->ReadSubjectList(list));
    QCOMPARE(list.size(), 2);
    Subject loaded;
    QVERIFY(Messages::show(m_store->LoadSelections(1, loaded)));
    QVERIFY(loaded.face == stored.face);
    QVERIFY(messages.texts().isEmpty());

    const struct
    {
        Operation operation;
        int number;
        // The message is the first step of each operation that writes: the person insert for new
        // and save-as, and the save or delete for the others.
        QString message;
    } cases[] = {
        {Operation::SaveNew, 0, kPersonFailed},
        {Operation::SaveStored, 1, kSaveFailed},
        {Operation::SaveAsStored, 1, kPersonFailed},
        {Operation::Delete, 1, kDeleteFailed},
    };
    for (const auto& c : cases) {
        // Each case starts from a copy of the stored subject with its number set, so a stored, new
        // or save-as path is taken.
        Subject subject = stored;
        subject.sequenceNumber = c.number;
        const Subject original = subject;
        messages.clear();
        run(c.operation, subject);
        QCOMPARE(messages.texts(), QStringList{c.message});
        QVERIFY(sameSubject(subject, original));
        QCOMPARE(dump(m_db), before);
    }
}

void TestSubjectStore::closedDatabase()
{
    m_db.close();
    Messages::Recorder messages;
    // A stale entry shows that a failed read still clears the list.
    SubjectList list{{"stale", "先生", 1}};
    Messages::show(m_store->ReadSubjectList(list));
    QVERIFY(list.isEmpty());
    Subject subject;
    chooseSome(subject);
    const Subject original = subject;
    QVERIFY(!Messages::show(m_store->LoadSelections(1, subject)));
    QVERIFY(!run(Operation::SaveNew, subject));
    // A load and a new save both begin with a read, so all three report kReadFailed.
    QCOMPARE(messages.texts(), (QStringList{kReadFailed, kReadFailed, kReadFailed}));
    QVERIFY(sameSubject(subject, original));

    subject.sequenceNumber = 1;
    messages.clear();
    QVERIFY(!run(Operation::SaveStored, subject));
    QVERIFY(!run(Operation::Delete, subject));
    QVERIFY(!run(Operation::SaveAsStored, subject));
    // A stored save and a delete report their own failure, while a save-as fails at its first
    // read.
    QCOMPARE(messages.texts(), (QStringList{kSaveFailed, kDeleteFailed, kReadFailed}));
}

void TestSubjectStore::answersWithoutSpeaking()
{
    // Whatever fails, the store says nothing itself: its answer carries the text for the caller to show.
    Messages::Recorder messages;
    addPersonRows({1});
    Subject stored;
    stored.sequenceNumber = 1;
    // Number 1 exists as p1, so this name no longer matches and the save must refuse.
    stored.name = QStringLiteral("不在了");
    const StoreResult changed = m_store->saveSubject(stored);
    QVERIFY(!changed.ok());
    QCOMPARE(changed.messages(), QStringList{kSubjectChanged});
    const StoreResult deleted = m_store->DeleteSubject(7, QStringLiteral("无人"));
    QVERIFY(!deleted.ok());
    QCOMPARE(deleted.messages(), QStringList{kDeleteChanged});
    // With one subject stored there is room, and the answer carries no message.
    QVERIFY(m_store->roomForNewSubject().ok());
    QVERIFY(m_store->roomForNewSubject().messages().isEmpty());

    m_db.close();
    Subject subject;
    const StoreResult read = m_store->LoadSelections(1, subject);
    QVERIFY(!read.ok());
    QCOMPARE(read.messages(), QStringList{kReadFailed});
    // On a closed database the room check itself carries kReadFailed.
    QCOMPARE(m_store->roomForNewSubject().messages(), QStringList{kReadFailed});
    // The recorder caught nothing, since these results were never passed to Messages::show.
    QVERIFY(messages.texts().isEmpty());
}

void TestSubjectStore::namesAreStoredExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quotes") << QStringLiteral("O'Brien \"小\"王");
    QTest::newRow("semicolons") << QStringLiteral("a; b;; c;");
    QTest::newRow("SQL text") << QStringLiteral("'); DELETE FROM person; DROP TABLE selection; --");
    QTest::newRow("emoji") << QStringLiteral("宝贝😀👩‍❤️‍👨");
    // A thousand characters in one name check that nothing shortens it.
    QTest::newRow("1,000 characters") << QString(1000, QChar(u'名'));
    QTest::newRow("blanks and a line break") << QStringLiteral("  two\nlines  ");
}

void TestSubjectStore::namesAreStoredExactly()
{
    QFETCH(QString, name);
    Subject before;
    // Neighbours saved before and after check that the odd name neither merges nor splits rows.
    QVERIFY(saveNew(before, "before"));
    Subject subject;
    QVERIFY(saveNew(subject, name, QStringLiteral("小姐")));
    Subject after;
    QVERIFY(saveNew(after, "after"));

    SubjectList list;
    Messages::show(m_store->ReadSubjectList(list));
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[1].name, name);
    QCOMPARE(list[1].sex, QStringLiteral("小姐"));
    QCOMPARE(list[1].sequenceNumber, 2);
    QCOMPARE(scalar(m_db, "SELECT name FROM person WHERE \"order\" = 2").toString(), name);
    // 42 is 3 subjects × 14 selection rows, so the SQL-like name ran no statement of its own.
    QCOMPARE(rowCount(m_db, "selection"), 42);
}

QTEST_GUILESS_MAIN(TestSubjectStore)
#include "tst_subjectstore.moc"
