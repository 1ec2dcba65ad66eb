/*
 * Tests renameSubject against a fresh delivered database that holds three subjects saved through
 * askAndSave. The subjects are Bob, 王芳 and Anna, numbered 1, 2 and 3. Each test takes a dump of
 * the whole database before the call and compares it afterwards. A successful rename must change
 * exactly one dump line, and a refused or failed rename must leave the dump identical. init and
 * cleanup bracket every test with its own temporary directory, database and message recorder.
 * Cleanup then requires that nothing was shown, so no rename outcome may display text by itself.
 */
#include "Database.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "StoreTestSupport.h"
#include "SubjectRanking.h"
#include "SubjectRename.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace StoreTest;

namespace {

// Builds a person row the way query returns it, with the number as qlonglong and both texts as
// QString, so QCOMPARE against people() matches element types as well as values.
QVariantList person(int number, const char* name, const char* sex)
{
    return {qlonglong(number), QString::fromUtf8(name), QString::fromUtf8(sex)};
}

} // namespace

// Registration lets RenameOutcome serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(RenameOutcome)

// Renaming a stored subject: its person row alone changes, in one transaction, or nothing does.
class TestSubjectRename : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freeNameChangesOnlyThePersonRow();
    void refusedRenameChangesNothing_data();
    void refusedRenameChangesNothing();
    void sameNameIsKept();
    void readOnlyFileFails();

private:
    // There is no ORDER BY, so the comparisons below expect the rows in the order they were saved:
    // 1, 2, 3.
    QList<QVariantList> people() { return query(m_db, QStringLiteral("SELECT \"order\", name, sex FROM person")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    Database m_db;
    // Held in an optional so each test gets a fresh recorder, created in init and checked and
    // destroyed in cleanup.
    std::optional<Messages::Recorder> m_messages;
};

void TestSubjectRename::init()
{
    // The recorder exists before the subjects are saved, so any text shown during setup also fails
    // the check in cleanup.
    m_messages.emplace();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    QVERIFY(m_db.open(m_dir->filePath("corvala.mdb"), kPassword));
    SubjectStore store(m_db);
    // Saved in this order onto an empty table, the subjects take the smallest free numbers, so Bob
    // is 1, 王芳 is 2 and Anna is 3, as the tests below assume.
    for (const auto& [name, sex] : {std::pair("Bob", "先生"), std::pair("王芳", "小姐"), std::pair("Anna", "小姐")}) {
        Subject subject;
        ScriptedNamer namer(QString::fromUtf8(name), QString::fromUtf8(sex));
        QVERIFY(askAndSave(store, subject, namer).ok());
    }
}

void TestSubjectRename::cleanup()
{
    // The database is closed before the temporary directory is removed, so the file is no longer
    // held open when it is deleted.
    m_db.close();
    m_dir.reset();
    QVERIFY(m_messages->texts().isEmpty()); // the store speaks to nobody
    m_messages.reset();
}

void TestSubjectRename::freeNameChangesOnlyThePersonRow()
{
    const QStringList before = dump(m_db);
    QCOMPARE(renameSubject(m_db, 2, QStringLiteral("王芳"), QStringLiteral("王小芳")), RenameOutcome::Renamed);
    QCOMPARE(people(),
             (QList<QVariantList>{person(1, "Bob", "先生"), person(2, "王小芳", "小姐"), person(3, "Anna", "小姐")}));
    // Everything else is keyed by number and stays as it was.
    QStringList after = dump(m_db);
    QCOMPARE(after.size(), before.size());
    int changed = 0;
    // The line-by-line comparison relies on dump keeping its lines in a stable order; exactly one
    // line, the person row of number 2, may differ.
    for (int i = 0; i < before.size(); ++i)
        changed += before[i] != after[i];
    QCOMPARE(changed, 1);
    // The ranking and the lists read the new name.
    SubjectList list;
    SubjectStore(m_db).ReadSubjectList(list);
    QCOMPARE(list.at(1).name, QStringLiteral("王小芳"));
    QCOMPARE(list.at(1).sequenceNumber, 2);
    QList<RankingRow> ranking;
    QVERIFY(readRanking(m_db, ranking).ok());
    QStringList ranked;
    for (const RankingRow& row : ranking)
        ranked << row.name;
    QVERIFY2(ranked.contains(QStringLiteral("王小芳")) && !ranked.contains(QStringLiteral("王芳")),
             qPrintable(ranked.join(',')));
}

void TestSubjectRename::refusedRenameChangesNothing_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<RenameOutcome>("expected");
    // Each row pairs a number and the name the list showed with a new name, and gives the outcome
    // the refusal must report.
    QTest::addRow("empty") << 1 << "Bob"
                           << "" << RenameOutcome::EmptyName;
    QTest::addRow("another subject's name") << 1 << "Bob"
                                            << "Anna" << RenameOutcome::NameTaken;
    QTest::addRow("taken, other subject first in table") << 3 << "Anna"
                                                         << "Bob" << RenameOutcome::NameTaken;
    // The list showed a partner another program has since renamed or deleted.
    QTest::addRow("name changed meanwhile") << 1 << "Bobby"
                                            << "Rob" << RenameOutcome::SubjectGone;
    QTest::addRow("number gone") << 7 << "Bob"
                                 << "Rob" << RenameOutcome::SubjectGone;
}

void TestSubjectRename::refusedRenameChangesNothing()
{
    QFETCH(int, number);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(RenameOutcome, expected);
    const QStringList before = dump(m_db);
    QCOMPARE(renameSubject(m_db, number, oldName, newName), expected);
    // Whatever the reason for the refusal, not a single dump line may differ.
    QCOMPARE(dump(m_db), before);
}

void TestSubjectRename::sameNameIsKept()
{
    const QStringList before = dump(m_db);
    // Renaming to the current name still reports Renamed, yet it changes no dump line.
    QCOMPARE(renameSubject(m_db, 1, QStringLiteral("Bob"), QStringLiteral("Bob")), RenameOutcome::Renamed);
    QCOMPARE(dump(m_db), before);
    // Names differing in case are different names, as everywhere the program compares names.
    QCOMPARE(renameSubject(m_db, 1, QStringLiteral("Bob"), QStringLiteral("anna")), RenameOutcome::Renamed);
    // Number 1 keeps its sex; only the name cell of the row changed.
    QCOMPARE(people().at(0), person(1, "anna", "先生"));
}

void TestSubjectRename::readOnlyFileFails()
{
    const QStringList before = dump(m_db);
    // Once the file is read-only, the rename must report WriteFailed and leave the dump as it was.
    QVERIFY(makeReadOnly(m_db, m_dir->filePath("corvala.mdb")));
    QCOMPARE(renameSubject(m_db, 1, QStringLiteral("Bob"), QStringLiteral("Rob")), RenameOutcome::WriteFailed);
    QCOMPARE(dump(m_db), before);
}

QTEST_GUILESS_MAIN(TestSubjectRename)
#include "tst_subjectrename.moc"
