#include "Database.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "StoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <thread>

using namespace StoreTest;

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensTheDeliveredDatabase();
    void refusesToOpen_data();
    void refusesToOpen();
    void openClosesThePreviousConnection();
    void passwordSetting_data();
    void passwordSetting();
    void environmentOverridesTheSettingsFile();
    void openSubjectDatabaseUsesTheCurrentDirectory();
    void openSubjectDatabaseFailureShowsItsMessage_data();
    void openSubjectDatabaseFailureShowsItsMessage();
    void openWaitsForAnotherConnectionsLock();
    void openSubjectDatabaseRequiresTheSixTables_data();
    void openSubjectDatabaseRequiresTheSixTables();
    void subjectNumbersAreKeptUnique_data();
    void subjectNumbersAreKeptUnique();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
};

void TestDatabase::init()
{
    qunsetenv("CORVALA_DB_PASSWORD");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_previousDir = QDir::currentPath();
}

void TestDatabase::cleanup()
{
    QDir::setCurrent(m_previousDir);
    qunsetenv("CORVALA_DB_PASSWORD");
    m_dir.reset();
}

void TestDatabase::opensTheDeliveredDatabase()
{
    QString error;
    QVERIFY2(createDeliveredDatabase(m_dir->path(), kPassword, &error), qPrintable(error));
    Database db;
    QVERIFY(!db.isOpen());
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), kPassword));
    QVERIFY(db.isOpen());
    QVERIFY(db.handle() != nullptr);
    QVERIFY(!db.isReadOnly());
    QCOMPARE(rowCount(db, "exponent_important"), 2);
    db.close();
    QVERIFY(!db.isOpen());
    QVERIFY(db.handle() == nullptr);
    db.close(); // a second close is harmless
}

void TestDatabase::refusesToOpen_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("password");
    QTest::newRow("missing file") << "absent.mdb" << QString(kPassword);
    QTest::newRow("wrong password") << "corvala.mdb"
                                    << "kiwa_drum_pel743";
    QTest::newRow("empty password") << "corvala.mdb"
                                    << "";
    QTest::newRow("not a database") << "notes.txt" << QString(kPassword);
    QTest::newRow("unencrypted database") << "plain.db" << QString(kPassword);
    QTest::newRow("a folder") << "folder" << QString(kPassword);
}

void TestDatabase::refusesToOpen()
{
    QFETCH(QString, fileName);
    QFETCH(QString, password);
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    {
        QFile notes(m_dir->filePath("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write(QByteArray(4096, 'x'));
    }
    {
        sqlite3* plain = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_dir->filePath("plain.db")).constData(), &plain), SQLITE_OK);
        QCOMPARE(sqlite3_exec(plain, "CREATE TABLE person (x INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(plain);
    }
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);

    Database db;
    QVERIFY(!db.open(m_dir->filePath(fileName), password));
    QVERIFY(!db.isOpen());
    QVERIFY(db.handle() == nullptr);
    // Opening never makes a file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
}

void TestDatabase::openClosesThePreviousConnection()
{
    QTemporaryDir other;
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    QVERIFY(createDeliveredDatabase(other.path(), "another password", nullptr));
    Database db;
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), kPassword));
    exec(db, "DELETE FROM exponent_important WHERE \"序号\" = 1");
    QVERIFY(db.open(other.filePath("corvala.mdb"), "another password"));
    QCOMPARE(rowCount(db, "exponent_important"), 2);
    // A failed open leaves no connection behind, not even the previous one.
    QVERIFY(!db.open(m_dir->filePath("corvala.mdb"), "wrong"));
    QVERIFY(!db.isOpen());
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), kPassword));
    QCOMPARE(rowCount(db, "exponent_important"), 1);
}

void TestDatabase::passwordSetting_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << QString(kPassword);
    QTest::newRow("list and comment characters") << "a,b;c#d=e";
    QTest::newRow("quotes and backslashes") << "\"q\" 'r' \\s\\";
    QTest::newRow("leading at sign") << "@ByteArray(x)";
    QTest::newRow("surrounding blanks") << "  blank  ";
    QTest::newRow("section syntax") << "[General]";
    QTest::newRow("non-ASCII") << "密码😀";
    QString printable;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        printable += QChar(c);
    QTest::newRow("every printable ASCII character") << printable;
    QTest::newRow("random") << randomDatabasePassword();
}

void TestDatabase::passwordSetting()
{
    QFETCH(QString, password);
    QVERIFY(createDeliveredDatabase(m_dir->path(), password, nullptr));
    QCOMPARE(databasePassword(m_dir->path()), password);
    Database db;
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), databasePassword(m_dir->path())));
}

void TestDatabase::environmentOverridesTheSettingsFile()
{
    QTemporaryDir empty;
    QCOMPARE(databasePassword(empty.path()), QString());
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    qputenv("CORVALA_DB_PASSWORD", "from the environment");
    QCOMPARE(databasePassword(m_dir->path()), QStringLiteral("from the environment"));
    QCOMPARE(databasePassword(empty.path()), QStringLiteral("from the environment"));
    // Set but empty counts as not set.
    qputenv("CORVALA_DB_PASSWORD", "");
    QCOMPARE(databasePassword(m_dir->path()), QString(kPassword));
}

void TestDatabase::openSubjectDatabaseUsesTheCurrentDirectory()
{
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    QVERIFY(QDir::setCurrent(m_dir->path()));
    Messages::Recorder messages;
    Database db;
    QVERIFY(openSubjectDatabase(db));
    QVERIFY(db.isOpen());
    QVERIFY(messages.texts().isEmpty());

    // The environment wins over the settings file, also when it is right.
    db.close();
    qputenv("CORVALA_DB_PASSWORD", kPassword.toUtf8());
    QFile::remove(m_dir->filePath("corvala.ini"));
    QVERIFY(openSubjectDatabase(db));
}

void TestDatabase::openSubjectDatabaseFailureShowsItsMessage_data()
{
    QTest::addColumn<bool>("deliver");
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<bool>("removeSettings");
    QTest::newRow("no database") << false << QByteArray() << false;
    QTest::newRow("wrong password in the environment") << true << QByteArray("wrong") << false;
    QTest::newRow("no password anywhere") << true << QByteArray() << true;
}

void TestDatabase::openSubjectDatabaseFailureShowsItsMessage()
{
    QFETCH(bool, deliver);
    QFETCH(QByteArray, environment);
    QFETCH(bool, removeSettings);
    if (deliver)
        QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    if (!environment.isEmpty())
        qputenv("CORVALA_DB_PASSWORD", environment);
    if (removeSettings)
        QVERIFY(QFile::remove(m_dir->filePath("corvala.ini")));
    QVERIFY(QDir::setCurrent(m_dir->path()));

    Messages::Recorder messages;
    Database db;
    QVERIFY(!openSubjectDatabase(db));
    QVERIFY(!db.isOpen());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("连接数据库失败!")});
    QCOMPARE(QFileInfo::exists(m_dir->filePath("corvala.mdb")), deliver);
}

void TestDatabase::openWaitsForAnotherConnectionsLock()
{
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    Database holder;
    QVERIFY(holder.open(m_dir->filePath("corvala.mdb"), kPassword));
    // An exclusive lock with a write keeps every other connection from even reading the first page.
    exec(holder, "BEGIN EXCLUSIVE");
    exec(holder, "INSERT INTO person VALUES (7, 'held', '先生')");
    // 300 ms is well within the busy timeout; the thread lets go whenever it gets to run.
    std::thread release([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(holder.handle(), "COMMIT", nullptr, nullptr, nullptr);
    });
    Database db;
    const bool opened = db.open(m_dir->filePath("corvala.mdb"), kPassword);
    release.join();
    QVERIFY(opened);
    QCOMPARE(scalar(db, "SELECT name FROM person WHERE \"order\" = 7"), QVariant("held"));
}

void TestDatabase::openSubjectDatabaseRequiresTheSixTables_data()
{
    QTest::addColumn<QString>("damage"); // SQL run on the delivered file; empty: the file is emptied
    QTest::newRow("0-byte file") << QString();
    QTest::newRow("person missing") << "DROP TABLE person";
    QTest::newRow("selection missing") << "DROP TABLE selection";
    QTest::newRow("exponent missing") << "DROP TABLE exponent";
    QTest::newRow("allPK missing") << "DROP TABLE allPK";
    QTest::newRow("exponent_important missing") << "DROP TABLE exponent_important";
    QTest::newRow("allPK_important missing") << "DROP TABLE allPK_important";
    QTest::newRow("a view in place of a table")
        << "ALTER TABLE person RENAME TO person_old; CREATE VIEW person AS SELECT * FROM person_old";
}

void TestDatabase::openSubjectDatabaseRequiresTheSixTables()
{
    QFETCH(QString, damage);
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    const QString path = m_dir->filePath("corvala.mdb");
    if (damage.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else {
        Database db;
        QVERIFY(db.open(path, kPassword));
        exec(db, damage);
    }
    QVERIFY(QDir::setCurrent(m_dir->path()));

    Messages::Recorder messages;
    Database db;
    QVERIFY(!openSubjectDatabase(db));
    QVERIFY(!db.isOpen());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("连接数据库失败!")});
    if (damage.isEmpty())
        QCOMPARE(QFileInfo(path).size(), 0);
}

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestDatabase::subjectNumbersAreKeptUnique_data()
{
    QTest::addColumn<QString>("before"); // SQL run on the delivered file
    QTest::addColumn<bool>("unique");
    QTest::addColumn<bool>("fileUnchanged");
    QTest::newRow("a clean file") << "INSERT INTO person VALUES (1, 'a', '先生'), (2, 'b', '小姐')" << true << false;
    QTest::newRow("an empty person table") << "" << true << false;
    // Nothing is changed behind the user's back: the file opens as it is.
    QTest::newRow("two rows under one number")
        << "INSERT INTO person VALUES (1, 'a', '先生'), (2, 'b', '小姐'), (1, 'c', '小姐')" << false << true;
    QTest::newRow("an index already there")
        << "INSERT INTO person VALUES (3, 'a', '先生'); CREATE UNIQUE INDEX mine ON person (\"order\")" << true << true;
    // An index over more than the number does not keep numbers unique.
    QTest::newRow("a unique index over number and name")
        << "CREATE UNIQUE INDEX wider ON person (\"order\", name)" << true << false;
}

void TestDatabase::subjectNumbersAreKeptUnique()
{
    QFETCH(QString, before);
    QFETCH(bool, unique);
    QFETCH(bool, fileUnchanged);
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    const QString path = m_dir->filePath("corvala.mdb");
    {
        Database db;
        QVERIFY(db.open(path, kPassword));
        if (!before.isEmpty())
            exec(db, before);
    }
    const QByteArray bytes = fileBytes(path);
    QVERIFY(QDir::setCurrent(m_dir->path()));

    Messages::Recorder messages;
    Database db;
    QVERIFY(openSubjectDatabase(db));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(hasUniqueSubjectNumbers(db), unique);
    QCOMPARE(fileBytes(path) == bytes, fileUnchanged);
    if (!unique)
        return;
    // A number given twice is refused by the file itself, whichever program writes it.
    exec(db, "INSERT INTO person VALUES (40, 'x', '先生')");
    QVERIFY_THROWS_EXCEPTION(DbError, exec(db, "INSERT INTO person VALUES (40, 'y', '小姐')"));
    // Opening again finds the index and adds nothing.
    const QByteArray opened = fileBytes(path);
    db.close();
    QVERIFY(openSubjectDatabase(db));
    QCOMPARE(fileBytes(path), opened);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
