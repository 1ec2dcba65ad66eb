/*
 * Tests TableWalk, a cursor over the rows of one table, and Transaction, both against a freshly
 * delivered encrypted database. Before each test function, init builds the database in a new
 * temporary directory and opens m_db on it, and cleanup tears both down afterwards, so every test
 * starts from the same content. Tests seed rows with raw SQL through addPerson and the StoreTest
 * helpers. They then drive a walk through reads, setValue, update, addNew and remove, and check
 * the table by querying it in rowid order. Every expected failure is a DbError exception.
 */
#include "Database.h"
#include "DeliveredDatabase.h"
#include "StoreTestSupport.h"
#include "TableWalk.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <thread>

using namespace StoreTest;

// Qt Test runs each private slot as a test function, calling init before it and cleanup after it.
class TestTableWalk : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void walksInTableOrder();
    void readInt16_data();
    void readInt16();
    void readText_data();
    void readText();
    void addsRowsWithTheColumnsSet();
    void updatesOnlyTheCurrentRow();
    void removeContinuesWithTheNextRow();
    void refusesNumbersOutsideSixteenBits();
    void unknownTablesAndColumnsThrow();
    void misuseThrows();
    void closedDatabaseThrows();
    void identifiersAreQuoted();
    void walkSeesAChangedTable();
    void walkOverSomeColumns();
    void transactionRollsBackUnlessCommitted();
    void nestedTransactions();
    void aWriterThatReadsFirstWaitsForAnotherWriter();

private:
    void addPerson(int order, const QString& name);
    QList<qlonglong> orders(const QString& table = QStringLiteral("person"));

    // Held through a pointer so that init can create a new directory for every test and cleanup
    // can delete it on demand.
    std::unique_ptr<QTemporaryDir> m_dir;
    Database m_db;
};

void TestTableWalk::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    // A false result from open fails init, and Qt Test then skips the test function.
    QVERIFY(m_db.open(m_dir->filePath("corvala.mdb"), kPassword));
}

void TestTableWalk::cleanup()
{
    // The connection is closed before the directory goes, so the database file is no longer in use
    // when it is deleted.
    m_db.close();
    m_dir.reset();
}

void TestTableWalk::addPerson(int order, const QString& name)
{
    // The name is pasted into the SQL text as it is, so callers pass only names without single
    // quotes; the columns are order, name and sex, in that order.
    exec(m_db, QString("INSERT INTO person VALUES (%1, '%2', '先生')").arg(order).arg(name));
}

QList<qlonglong> TestTableWalk::orders(const QString& table)
{
    QList<qlonglong> list;
    // The table name is pasted in unquoted, so only plain names work; order is quoted because it
    // is an SQL keyword.
    for (const QVariantList& row : query(m_db, "SELECT \"order\" FROM " + table + " ORDER BY rowid"))
        list << row[0].toLongLong();
    return list;
}

void TestTableWalk::walksInTableOrder()
{
    addPerson(5, "e");
    addPerson(3, "c");
    addPerson(9, "i");
    exec(m_db, "DELETE FROM person WHERE \"order\" = 3");
    // Row 3 is deleted before 1 is added, so 1 gets a later rowid than 9 and the expected walk
    // order is 5, 9, 1, which is insertion order rather than value order.
    addPerson(1, "a");

    TableWalk walk(m_db, "person");
    QList<int> seen;
    for (; !walk.atEnd(); walk.next())
        seen << walk.readInt16("order");
    QCOMPARE(seen, (QList<int>{5, 9, 1}));
    // first rewinds to the row holding 5, whose name is "e".
    walk.first();
    QVERIFY(!walk.atEnd());
    QCOMPARE(walk.readText("name"), QStringLiteral("e"));

    // The delivered exponent table has no rows, so a walk over it is at its end as soon as it is
    // built.
    TableWalk empty(m_db, "exponent");
    QVERIFY(empty.atEnd());
}

void TestTableWalk::readInt16_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");
    // The bounds of qint16 are accepted, and the values one beyond each bound must throw rather
    // than wrap.
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("largest") << "32767" << true << 32767;
    QTest::newRow("smallest") << "-32768" << true << -32768;
    QTest::newRow("one too large") << "32768" << false << 0;
    QTest::newRow("one too small") << "-32769" << false << 0;
    QTest::newRow("huge") << "9223372036854775807" << false << 0;
    QTest::newRow("null") << "NULL" << false << 0;
    // Texts and reals that look like integers are stored as integers; these are not.
    QTest::newRow("text") << "'twelve'" << false << 0;
    QTest::newRow("real") << "2.5" << false << 0;
    QTest::newRow("blob") << "x'01'" << false << 0;
}

void TestTableWalk::readInt16()
{
    QFETCH(QString, stored);
    QFETCH(bool, valid);
    QFETCH(int, expected);
    // The stored literal goes into the SQL as written, so 'twelve' stays text and x'01' stays a
    // blob, while 序号 holds 1 as a control.
    exec(m_db, QString("INSERT INTO exponent (\"序号\", \"健康\") VALUES (1, %1)").arg(stored));
    TableWalk walk(m_db, "exponent");
    // A new walk already stands on the first row, so reads work without calling first.
    QCOMPARE(walk.readInt16("序号"), qint16(1));
    if (valid)
        QCOMPARE(walk.readInt16("健康"), qint16(expected));
    else
        QVERIFY_THROWS_EXCEPTION(DbError, walk.readInt16("健康"));
}

void TestTableWalk::readText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << "'王小姐'" << true << "王小姐";
    QTest::newRow("empty text") << "''" << true << "";
    // An integer reads back as its decimal text, but NULL and a blob throw.
    QTest::newRow("integer") << "42" << true << "42";
    QTest::newRow("null") << "NULL" << false << "";
    QTest::newRow("blob") << "x'00ff'" << false << "";
}

void TestTableWalk::readText()
{
    QFETCH(QString, stored);
    QFETCH(bool, valid);
    QFETCH(QString, expected);
    exec(m_db, QString("INSERT INTO person VALUES (1, %1, '小姐')").arg(stored));
    TableWalk walk(m_db, "person");
    if (valid)
        QCOMPARE(walk.readText("name"), expected);
    else
        QVERIFY_THROWS_EXCEPTION(DbError, walk.readText("name"));
    // After a failed read, the same row can still be read by other columns.
    QCOMPARE(walk.readText("sex"), QStringLiteral("小姐"));
}

void TestTableWalk::addsRowsWithTheColumnsSet()
{
    addPerson(1, "first");
    // The name mixes quotes, a semicolon, a comment marker and a character outside the Basic
    // Multilingual Plane, so the check below shows that values reach the table unchanged rather
    // than being read as SQL.
    const QString name = QStringLiteral("O'Brien \"x\"; DROP TABLE person; -- 😀");
    {
        TableWalk walk(m_db, "person");
        walk.addNew();
        walk.setValue("order", 2);
        walk.setValue("name", name);
        walk.setValue("sex", QStringLiteral("小姐"));
        walk.update();
        // The second addNew starts empty; the name and sex set for the row before are not carried
        // over, so that row ends with NULL in both.
        walk.addNew();
        walk.setValue("order", 3);
        walk.update(); // columns not set stay NULL
    }
    const QList<QVariantList> rows = query(m_db, "SELECT \"order\", name, sex FROM person ORDER BY rowid");
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1], (QVariantList{qlonglong(2), name, QStringLiteral("小姐")}));
    QCOMPARE(rows[2], (QVariantList{qlonglong(3), QVariant(), QVariant()}));
}

void TestTableWalk::updatesOnlyTheCurrentRow()
{
    // Two rows share order 1; both become "uno", while rows 2 and 3 keep their names.
    for (int order : {1, 2, 1, 3})
        addPerson(order, QString::number(order));
    {
        TableWalk walk(m_db, "person");
        for (; !walk.atEnd(); walk.next()) {
            if (walk.readInt16("order") != 1)
                continue;
            walk.setValue("name", QStringLiteral("one"));
            walk.setValue("name", QStringLiteral("uno")); // the last value set is stored
            walk.update();
        }
    }
    QStringList names;
    for (const QVariantList& row : query(m_db, "SELECT name FROM person ORDER BY rowid"))
        names << row[0].toString();
    QCOMPARE(names, (QStringList{"uno", "2", "uno", "3"}));
}

void TestTableWalk::removeContinuesWithTheNextRow()
{
    // Five of the seven rows hold 2. remove does not step on by itself, so the loop's next still
    // visits every row: visited reaches 7 and only 1 and 3 remain.
    for (int order : {2, 2, 1, 2, 3, 2, 2})
        addPerson(order, "x");
    int visited = 0;
    {
        TableWalk walk(m_db, "person");
        for (; !walk.atEnd(); walk.next()) {
            ++visited;
            if (walk.readInt16("order") == 2) {
                walk.remove();
                // Until next is called, the removed row can no longer be read.
                QVERIFY_THROWS_EXCEPTION(DbError, walk.readInt16("order"));
            }
        }
    }
    QCOMPARE(visited, 7);
    QCOMPARE(orders(), (QList<qlonglong>{1, 3}));
}

void TestTableWalk::refusesNumbersOutsideSixteenBits()
{
    addPerson(1, "x");
    TableWalk walk(m_db, "person");
    // Out-of-range values fail at setValue, before update; the bound -32768 is accepted and
    // replaces the single row's 1.
    QVERIFY_THROWS_EXCEPTION(DbError, walk.setValue("order", 32768));
    QVERIFY_THROWS_EXCEPTION(DbError, walk.setValue("order", -32769));
    walk.setValue("order", -32768);
    walk.update();
    QCOMPARE(orders(), (QList<qlonglong>{-32768}));
}

void TestTableWalk::unknownTablesAndColumnsThrow()
{
    addPerson(1, "x");
    // A table that does not exist fails at construction. 序号 belongs to exponent, not person, so
    // reading it from person throws.
    QVERIFY_THROWS_EXCEPTION(DbError, TableWalk(m_db, "people"));
    TableWalk walk(m_db, "person");
    QVERIFY_THROWS_EXCEPTION(DbError, walk.readInt16("序号"));
    QVERIFY_THROWS_EXCEPTION(DbError, walk.readText("nickname"));
    QVERIFY_THROWS_EXCEPTION(DbError, walk.setValue("nickname", QStringLiteral("x")));
}

void TestTableWalk::misuseThrows()
{
    addPerson(1, "x");
    TableWalk walk(m_db, "person");
    // With one row, a single next reaches the end, after which reads, writes, update, remove and a
    // further next all throw.
    walk.next();
    QVERIFY(walk.atEnd());
    QVERIFY_THROWS_EXCEPTION(DbError, walk.readInt16("order"));
    QVERIFY_THROWS_EXCEPTION(DbError, walk.setValue("order", 1));
    QVERIFY_THROWS_EXCEPTION(DbError, walk.update());
    QVERIFY_THROWS_EXCEPTION(DbError, walk.remove());
    QVERIFY_THROWS_EXCEPTION(DbError, walk.next());
    // addNew still works at the end, but the pending row can be neither read nor removed.
    walk.addNew();
    QVERIFY_THROWS_EXCEPTION(DbError, walk.readText("name")); // a new row has nothing to read yet
    QVERIFY_THROWS_EXCEPTION(DbError, walk.remove());
}

void TestTableWalk::closedDatabaseThrows()
{
    // Once the connection is closed, building either a walk or a transaction throws.
    m_db.close();
    QVERIFY_THROWS_EXCEPTION(DbError, TableWalk(m_db, "person"));
    QVERIFY_THROWS_EXCEPTION(DbError, Transaction{m_db});
}

void TestTableWalk::identifiersAreQuoted()
{
    // The table name holds a double quote, a semicolon and a comment marker, and the column a"b
    // needs its quote doubled in SQL.
    const QString table = QStringLiteral("we\"ird; DROP TABLE person; --");
    exec(m_db, "CREATE TABLE " + QString::fromUtf8(quotedIdentifier(table)) + " (\"a\"\"b\" INTEGER, \"序号\" TEXT)");
    {
        TableWalk walk(m_db, table);
        walk.addNew();
        walk.setValue("a\"b", 7);
        walk.setValue("序号", QStringLiteral("') ; DELETE FROM person"));
        walk.update();
    }
    TableWalk walk(m_db, table);
    QCOMPARE(walk.readInt16("a\"b"), qint16(7));
    QCOMPARE(walk.readText("序号"), QStringLiteral("') ; DELETE FROM person"));
    // person must still exist, showing that neither the table name nor the stored text ran as SQL.
    QVERIFY(scalar(m_db, "SELECT count(*) FROM sqlite_master WHERE name = 'person'").toInt() == 1);
    // A name with an embedded NUL character is refused.
    QVERIFY_THROWS_EXCEPTION(DbError, TableWalk(m_db, QString("person") + QChar(0)));
}

void TestTableWalk::walkSeesAChangedTable()
{
    // Statements are kept for reuse; a table whose columns changed must still be read by name.
    addPerson(4, "x");
    {
        TableWalk walk(m_db, "person");
        QCOMPARE(walk.readInt16("order"), qint16(4));
    }
    // The table is rebuilt with its columns in a new order and an extra column, so order moves to
    // the fourth position and must still be found by name.
    exec(m_db, "DROP TABLE person");
    exec(m_db, "CREATE TABLE person (extra TEXT, sex TEXT, name TEXT, \"order\" INTEGER)");
    exec(m_db, "INSERT INTO person VALUES ('e', '小姐', 'y', 6)");
    {
        TableWalk walk(m_db, "person");
        QCOMPARE(walk.readInt16("order"), qint16(6));
        QCOMPARE(walk.readText("name"), QStringLiteral("y"));
    }
    exec(m_db, "DROP TABLE exponent");
    QVERIFY_THROWS_EXCEPTION(DbError, TableWalk(m_db, "exponent"));
}

void TestTableWalk::walkOverSomeColumns()
{
    addPerson(1, "a");
    addPerson(2, "b");
    // An unknown column in the list, or an empty list, fails at construction.
    QVERIFY_THROWS_EXCEPTION(DbError, TableWalk(m_db, "person", {"order", "nickname"}));
    QVERIFY_THROWS_EXCEPTION(DbError, TableWalk(m_db, "person", QStringList{}));
    {
        TableWalk walk(m_db, "person", {"order"});
        QCOMPARE(walk.readInt16("order"), qint16(1));
        QVERIFY_THROWS_EXCEPTION(DbError, walk.readText("name"));
        walk.next();
        // Columns not read can be written; a name the table does not have fails when the row is stored.
        walk.setValue("name", QStringLiteral("renamed"));
        walk.update();
        // Unlike a walk over all columns, which throws for nickname at setValue, this walk takes
        // the value and fails only at update.
        walk.setValue("nickname", QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(DbError, walk.update());
    }
    QCOMPARE(query(m_db, "SELECT name FROM person ORDER BY rowid"),
             (QList<QVariantList>{{QStringLiteral("a")}, {QStringLiteral("renamed")}}));
}

void TestTableWalk::transactionRollsBackUnlessCommitted()
{
    addPerson(1, "kept");
    const QStringList before = dump(m_db);
    {
        // The transaction is dropped without a commit, so both the remove and the insert are
        // undone and the dump matches the earlier one.
        Transaction transaction(m_db);
        TableWalk walk(m_db, "person");
        walk.remove();
        walk.addNew();
        walk.setValue("order", 2);
        walk.update();
    }
    QCOMPARE(dump(m_db), before);
    {
        Transaction transaction(m_db);
        {
            TableWalk walk(m_db, "person");
            walk.setValue("name", QStringLiteral("changed"));
            walk.update();
        }
        transaction.commit();
        // Committing a second time throws.
        QVERIFY_THROWS_EXCEPTION(DbError, transaction.commit());
    }
    // Committed means on disk: another connection sees it.
    Database other;
    QVERIFY(other.open(m_dir->filePath("corvala.mdb"), kPassword));
    QCOMPARE(scalar(other, "SELECT name FROM person"), QVariant("changed"));
}

void TestTableWalk::nestedTransactions()
{
    {
        Transaction outer(m_db);
        addPerson(1, "outer");
        {
            // This inner transaction ends without a commit, so only row 2 is undone; row 1 from
            // the outer transaction survives.
            Transaction inner(m_db);
            addPerson(2, "inner, rolled back");
        }
        {
            Transaction inner(m_db);
            addPerson(3, "inner, committed");
            inner.commit();
        }
        outer.commit();
    }
    QCOMPARE(orders(), (QList<qlonglong>{1, 3}));
    {
        // Here the inner commit cannot outlast the outer rollback, so row 4 is gone and the rows
        // stay 1 and 3.
        Transaction outer(m_db);
        Transaction inner(m_db);
        addPerson(4, "committed inside, rolled back outside");
        inner.commit();
    }
    QCOMPARE(orders(), (QList<qlonglong>{1, 3}));
}

void TestTableWalk::aWriterThatReadsFirstWaitsForAnotherWriter()
{
    addPerson(1, "a");
    Database other;
    QVERIFY(other.open(m_dir->filePath("corvala.mdb"), kPassword));
    // other takes the write lock at once and holds an uncommitted row, so m_db must wait for it.
    exec(other, "BEGIN IMMEDIATE");
    exec(other, "INSERT INTO person VALUES (2, 'other', '小姐')");
    // Let go after 300 ms, well within the busy timeout, whenever the thread gets to run.
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other.handle(), "COMMIT", nullptr, nullptr, nullptr);
    });
    // Read, then write: a transaction that took only a read lock first could not wait for the write lock
    // (SQLite refuses at once, as waiting could deadlock) and would fail.
    bool written = false;
    try {
        Transaction transaction(m_db);
        TableWalk walk(m_db, "person");
        walk.readInt16("order");
        walk.setValue("name", QStringLiteral("changed"));
        walk.update();
        transaction.commit();
        written = true;
    } catch (const DbError&) {
    }
    // The join comes before QVERIFY: a failing check returns from the function, and destroying a
    // joinable std::thread calls std::terminate, while the thread also still refers to other.
    release.join();
    QVERIFY(written);
    // The row from other was committed first; m_db's update then changed only row 1, the row its
    // walk stood on.
    QCOMPARE(query(m_db, "SELECT \"order\", name FROM person ORDER BY rowid"),
             (QList<QVariantList>{{qlonglong(1), QStringLiteral("changed")}, {qlonglong(2), QStringLiteral("other")}}));
}

// Supplies a main that runs the test class under a core application, without a GUI.
QTEST_GUILESS_MAIN(TestTableWalk)
#include "tst_tablewalk.moc"
