/*
 * Tests the encrypted subject database's connection layer against files made with the delivery
 * code in a fresh temporary folder per test. Each test first builds its case on disk: a delivered
 * pair, a damaged copy, a hand-written settings file or changed permissions. It then calls
 * Database::open or openSubjectDatabase and checks both the connection state and the texts the
 * Messages recorder caught. openSubjectDatabase takes its files from the current directory, so the
 * tests that use it move into the temporary folder. init and cleanup both clear
 * CORVALA_DB_PASSWORD, and cleanup restores the working directory, so no test sees another's
 * state.
 */
#include "Backup.h"
#include "Database.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "Secrets.h"
#include "SettingsFile.h"
#include "StoreTestSupport.h"
#include "SubjectPhotos.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace StoreTest;

// Qt Test runs each private slot as one test, calling init before and cleanup after every one;
// each _data slot supplies the rows for the slot of the same name.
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
    void settingsFileForms_data();
    void settingsFileForms();
    void bothKindsOfKeyOpen_data();
    void bothKindsOfKeyOpen();
    void wipeSecretLeavesOtherCopies();
    void keyFilesAreKeptPrivate_data();
    void keyFilesAreKeptPrivate();

private:
    // Recreated by init for every test, so each test starts in an empty folder; resetting it in
    // cleanup deletes the folder with everything written there.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The working directory before the test, which cleanup restores because several tests move
    // into m_dir.
    QString m_previousDir;
};

void TestDatabase::init()
{
    // Cleared because an inherited value would take precedence over the settings file in every
    // databasePassword lookup.
    qunsetenv("CORVALA_DB_PASSWORD");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_previousDir = QDir::currentPath();
}

void TestDatabase::cleanup()
{
    // Restored before the folder is removed, so the next test starts in the directory the run
    // began in.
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
    // corvala.mdb is the file name the delivery code writes into the folder.
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), kPassword));
    QVERIFY(db.isOpen());
    QVERIFY(db.handle() != nullptr);
    QVERIFY(!db.isReadOnly());
    // Two rows, because the delivered weight table holds rows 1 and 2.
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
    // Each row names a file in m_dir that refusesToOpen prepares; the wrong password differs from
    // kPassword only in its last character.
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
        // Scoped so the file is written and closed before the open attempt.
        QFile notes(m_dir->filePath("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write(QByteArray(4096, 'x'));
    }
    {
        // A plain SQLite file without a key: it is a valid database, yet the open below must still
        // refuse it.
        sqlite3* plain = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_dir->filePath("plain.db")).constData(), &plain), SQLITE_OK);
        QCOMPARE(sqlite3_exec(plain, "CREATE TABLE person (x INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(plain);
    }
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    // Listed only after every fixture file exists, so the comparison at the end catches any file a
    // failed open creates, such as a new database at the missing path.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);

    Database db;
    // Each case must fail and leave the Database with no handle.
    QVERIFY(!db.open(m_dir->filePath(fileName), password));
    QVERIFY(!db.isOpen());
    QVERIFY(db.handle() == nullptr);
    // Opening never makes a file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
}

void TestDatabase::openClosesThePreviousConnection()
{
    // A second delivered pair with its own password, so a switch between the two files shows in
    // both the key and the content.
    QTemporaryDir other;
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    QVERIFY(createDeliveredDatabase(other.path(), "another password", nullptr));
    Database db;
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), kPassword));
    // Leaves the first file with one weight row, which sets it apart from the other file's two.
    exec(db, "DELETE FROM exponent_important WHERE \"序号\" = 1");
    QVERIFY(db.open(other.filePath("corvala.mdb"), "another password"));
    // Two rows prove the connection now reads the other file and not the first.
    QCOMPARE(rowCount(db, "exponent_important"), 2);
    // A failed open leaves no connection behind, not even the previous one.
    QVERIFY(!db.open(m_dir->filePath("corvala.mdb"), "wrong"));
    QVERIFY(!db.isOpen());
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), kPassword));
    // One row shows the first file kept the delete made before the switch.
    QCOMPARE(rowCount(db, "exponent_important"), 1);
}

void TestDatabase::passwordSetting_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << QString(kPassword);
    // Characters that INI syntax or QSettings treats specially; each must survive the trip through
    // corvala.ini unchanged.
    QTest::newRow("list and comment characters") << "a,b;c#d=e";
    QTest::newRow("quotes and backslashes") << "\"q\" 'r' \\s\\";
    QTest::newRow("leading at sign") << "@ByteArray(x)";
    QTest::newRow("surrounding blanks") << "  blank  ";
    QTest::newRow("section syntax") << "[General]";
    QTest::newRow("non-ASCII") << "密码😀";
    // All 95 characters from space through tilde.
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
    // databasePassword reads back what createDeliveredDatabase wrote to the folder's settings
    // file.
    QCOMPARE(databasePassword(m_dir->path()), password);
    Database db;
    // Reading the value back is not enough: the value read must also unlock the database.
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), databasePassword(m_dir->path())));
}

void TestDatabase::environmentOverridesTheSettingsFile()
{
    QTemporaryDir empty;
    // A folder without a settings file, with no environment value set, gives a null QString.
    QCOMPARE(databasePassword(empty.path()), QString());
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    qputenv("CORVALA_DB_PASSWORD", "from the environment");
    QCOMPARE(databasePassword(m_dir->path()), QStringLiteral("from the environment"));
    // The environment value applies even to a folder that has no settings file.
    QCOMPARE(databasePassword(empty.path()), QStringLiteral("from the environment"));
    // Set but empty counts as not set.
    qputenv("CORVALA_DB_PASSWORD", "");
    QCOMPARE(databasePassword(m_dir->path()), QString(kPassword));
}

void TestDatabase::openSubjectDatabaseUsesTheCurrentDirectory()
{
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    // openSubjectDatabase takes no path, so the current directory decides which files it opens.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    Messages::Recorder messages;
    Database db;
    // Messages::show displays the answer's texts and passes on whether the answer succeeded; a
    // good open tells nothing.
    QVERIFY(Messages::show(openSubjectDatabase(db)));
    QVERIFY(db.isOpen());
    QVERIFY(messages.texts().isEmpty());

    // The environment wins over the settings file, also when it is right.
    db.close();
    // With the settings file removed, only the environment can supply the key, so the open below
    // succeeds only if the environment value is used.
    qputenv("CORVALA_DB_PASSWORD", kPassword.toUtf8());
    QFile::remove(m_dir->filePath("corvala.ini"));
    QVERIFY(Messages::show(openSubjectDatabase(db)));
}

void TestDatabase::openSubjectDatabaseFailureShowsItsMessage_data()
{
    QTest::addColumn<bool>("deliver");
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<bool>("removeSettings");
    // Three different causes with one shared outcome: no connection and the same single message.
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
    QVERIFY(!Messages::show(openSubjectDatabase(db)));
    QVERIFY(!db.isOpen());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("连接数据库失败!")});
    // A failed open never creates the missing database.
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
    // Waits on the busy timeout until the thread commits.
    const bool opened = db.open(m_dir->filePath("corvala.mdb"), kPassword);
    // Joined before any check: a failing QVERIFY returns early, and destroying a std::thread that
    // is still joinable would terminate the program.
    release.join();
    QVERIFY(opened);
    // The row the holder committed is visible, so the open completed after the lock was released.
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
    // A view named person fills the name but is not a table, so the table check must not accept
    // it.
    QTest::newRow("a view in place of a table")
        << "ALTER TABLE person RENAME TO person_old; CREATE VIEW person AS SELECT * FROM person_old";
}

void TestDatabase::openSubjectDatabaseRequiresTheSixTables()
{
    QFETCH(QString, damage);
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    const QString path = m_dir->filePath("corvala.mdb");
    // Opening with Truncate and closing at the end of the scope leaves a 0-byte file.
    if (damage.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else {
        // The damage is applied through a separate connection, which closes before
        // openSubjectDatabase runs.
        Database db;
        QVERIFY(db.open(path, kPassword));
        exec(db, damage);
    }
    QVERIFY(QDir::setCurrent(m_dir->path()));

    Messages::Recorder messages;
    Database db;
    QVERIFY(!Messages::show(openSubjectDatabase(db)));
    QVERIFY(!db.isOpen());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("连接数据库失败!")});
    if (damage.isEmpty())
        QCOMPARE(QFileInfo(path).size(), 0);
}

namespace {

// The whole file's contents, or an empty array when it can't be opened; used to see whether an
// open wrote to the file.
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
    // unique is what hasUniqueSubjectNumbers reports after opening; fileUnchanged is whether
    // opening left the bytes as they were. A file without an index gets a new unique one, so its
    // bytes change.
    QTest::newRow("a clean file") << "INSERT INTO person VALUES (1, 'a', '先生'), (2, 'b', '小姐')" << true << false;
    QTest::newRow("an empty person table") << "" << true << false;
    // Nothing is changed behind the user's back: the file opens as it is.
    QTest::newRow("two rows under one number")
        << "INSERT INTO person VALUES (1, 'a', '先生'), (2, 'b', '小姐'), (1, 'c', '小姐')" << false << true;
    // An existing unique index on the number alone already suffices, so opening writes nothing.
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
        // Scoped so this connection is closed before the bytes are taken and before
        // openSubjectDatabase opens the file.
        Database db;
        QVERIFY(db.open(path, kPassword));
        // Opening also adds the photo table where it is missing: made here, so only the index can change the file.
        QVERIFY(SubjectPhotos::addTable(db));
        if (!before.isEmpty())
            exec(db, before);
    }
    // The snapshot is taken after all setup, so any difference can only come from
    // openSubjectDatabase.
    const QByteArray bytes = fileBytes(path);
    QVERIFY(QDir::setCurrent(m_dir->path()));

    Messages::Recorder messages;
    Database db;
    QVERIFY(Messages::show(openSubjectDatabase(db)));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(hasUniqueSubjectNumbers(db), unique);
    QCOMPARE(fileBytes(path) == bytes, fileUnchanged);
    if (!unique)
        return;
    // A number given twice is refused by the file itself, whichever program writes it.
    exec(db, "INSERT INTO person VALUES (40, 'x', '先生')");
    // The second row numbered 40 must be rejected, which exec reports as DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, exec(db, "INSERT INTO person VALUES (40, 'y', '小姐')"));
    // Opening again finds the index and adds nothing.
    const QByteArray opened = fileBytes(path);
    db.close();
    QVERIFY(Messages::show(openSubjectDatabase(db)));
    QCOMPARE(fileBytes(path), opened);
}

void TestDatabase::settingsFileForms_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected"); // empty: no password
    QTest::addColumn<bool>("plain");       // read without QSettings
    // Each row gives the file's bytes, the password every reader must agree on, and whether
    // plainSettingsValue handles that form itself.
    QTest::newRow("as written") << QByteArray("[Database]\nPassword=\"a;b,c\"\n") << "a;b,c" << true;
    QTest::newRow("raw key as written") << QByteArray("[Database]\nPassword=\"x'00ff'\"\n") << "x'00ff'" << true;
    QTest::newRow("raw key unquoted") << QByteArray("[Database]\nPassword=x'00ff'\n") << "x'00ff'" << true;
    QTest::newRow("escaped quote and backslash")
        << QByteArray("[Database]\nPassword=\"a\\\\b\\\"c\"\n") << "a\\b\"c" << true;
    // A doubled at sign reads as a single one: "@@at" gives "@at".
    QTest::newRow("doubled at sign") << QByteArray("[Database]\nPassword=\"@@at\"\n") << "@at" << true;
    QTest::newRow("blanks around") << QByteArray("[Database]\n  Password = spaced value  \n") << "spaced value" << true;
    QTest::newRow("CRLF lines") << QByteArray("[Database]\r\nPassword=\"crlf\"\r\n") << "crlf" << true;
    QTest::newRow("comment lines") << QByteArray("; one\n# two\n[Database]\nPassword=x\n") << "x" << true;
    QTest::newRow("section with blanks") << QByteArray("[ Database ]\nPassword=x\n") << "x" << true;
    QTest::newRow("another section first")
        << QByteArray("[Other]\nPassword=o\n[Database]\nPassword=d\n") << "d" << true;
    QTest::newRow("last one wins") << QByteArray("[Database]\nPassword=first\nPassword=second\n") << "second" << true;
    QTest::newRow("UTF-8") << QByteArray("[Database]\nPassword=\"\xe4\xbd\xa0\xe5\xa5\xbd\"\n") << "你好" << true;
    QTest::newRow("no line break at the end") << QByteArray("[Database]\nPassword=\"end\"") << "end" << true;
    // Section and key names are compared case-sensitively, so these rows give no password.
    QTest::newRow("section in other case") << QByteArray("[database]\nPassword=x\n") << "" << true;
    QTest::newRow("key in other case") << QByteArray("[Database]\npassword=x\n") << "" << true;
    QTest::newRow("outside any section") << QByteArray("Password=top\n") << "" << true;
    QTest::newRow("empty value") << QByteArray("[Database]\nPassword=\n") << "" << true;
    // Forms QSettings reads in its own way; they must still give what they always gave.
    QTest::newRow("comment after an unquoted value") << QByteArray("[Database]\nPassword=a;b\n") << "a" << false;
    QTest::newRow("list") << QByteArray("[Database]\nPassword=a,b\n") << "" << false;
    QTest::newRow("tab escape") << QByteArray("[Database]\nPassword=a\\tb\n") << "a\tb" << false;
    QTest::newRow("continued line") << QByteArray("[Database]\nPassword=a\\\nb\n") << "ab" << false;
    QTest::newRow("type tag") << QByteArray("[Database]\nPassword=@String(abc)\n") << "abc" << false;
    QTest::newRow("text after the closing quote")
        << QByteArray("[Database]\nPassword=\"q\" tail\n") << "qtail" << false;
    QTest::newRow("unknown escape in quotes") << QByteArray("[Database]\nPassword=\"a\\x41b\"\n") << "a\u041b" << false;
}

// The settings file is read without QSettings where its form allows, so that no cache keeps the key; what
// it reads must be what QSettings reads, for files written by hand too.
void TestDatabase::settingsFileForms()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    QFETCH(bool, plain);
    QFile settings(m_dir->filePath("corvala.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    QCOMPARE(settings.write(file), file.size());
    settings.close();
    // Three readers must agree: settingsFilePassword, QSettings itself and, when plain is true,
    // plainSettingsValue.
    QCOMPARE(settingsFilePassword(m_dir->path()), expected);
    QCOMPARE(QSettings(settings.fileName(), QSettings::IniFormat).value("Database/Password").toString(), expected);
    QByteArray read;
    // plainSettingsValue returns false for the forms it leaves to QSettings; in those cases read
    // is not checked.
    QCOMPARE(plainSettingsValue(file, "Password", &read), plain);
    if (plain)
        QCOMPARE(QString::fromUtf8(read), expected);
}

void TestDatabase::bothKindsOfKeyOpen_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("settings");
    // The same kind of key in the two forms the settings file can hold; the second column is the
    // exact file the delivery code must write.
    QTest::newRow("password of earlier versions")
        << "Ab3$kq!9Zr#x~2Lm" << QByteArray("[Database]\nPassword=\"Ab3$kq!9Zr#x~2Lm\"\n");
    // x' followed by 64 hex digits (16 repeated 4 times) and a closing quote.
    const QString raw = "x'" + QString("0123456789abcdef").repeated(4) + "'";
    QTest::newRow("raw key") << raw << "[Database]\nPassword=\"" + raw.toLatin1() + "\"\n";
}

// A settings file holding a password opens as before; one holding a raw key opens with the key itself.
void TestDatabase::bothKindsOfKeyOpen()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, settings);
    QVERIFY(createDeliveredDatabase(m_dir->path(), key, nullptr));
    QFile file(m_dir->filePath("corvala.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file's bytes must match exactly, quoting included.
    QCOMPARE(file.readAll(), settings);
    QVERIFY(QDir::setCurrent(m_dir->path()));
    Messages::Recorder messages;
    Database db;
    QVERIFY(Messages::show(openSubjectDatabase(db)));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(rowCount(db, "exponent_important"), 2);
    db.close();
    // The two kinds are not interchangeable: a password spelled like the raw key is a different key.
    if (key.startsWith("x'")) {
        // Opened directly with SQLCipher, outside Database, to try the hex digits as an ordinary
        // passphrase.
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(m_dir->filePath("corvala.mdb")).constData(), &raw,
                                 SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        // mid(2, 64) strips the x' prefix and the closing quote, leaving only the 64 hex digits.
        const QByteArray hexOnly = key.mid(2, 64).toLatin1();
        QCOMPARE(sqlite3_key(raw, hexOnly.constData(), int(hexOnly.size())), SQLITE_OK);
        // Reading the schema fails, so the hex digits used as a passphrase do not unlock the file.
        QVERIFY(sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK);
        sqlite3_close(raw);
    }
}

void TestDatabase::wipeSecretLeavesOtherCopies()
{
    // Built by appending, so the string owns an allocated buffer instead of the literal's static
    // data.
    QString secret = QStringLiteral("geheim-");
    secret += QStringLiteral("并且更长");
    // copy shares the buffer through Qt's implicit sharing; the check below requires that wiping
    // secret leaves copy's text intact.
    const QString copy = secret;
    wipeSecret(secret);
    QVERIFY(secret.isEmpty());
    QCOMPARE(copy, QStringLiteral("geheim-并且更长"));

    QByteArray bytes("secret bytes");
    const QByteArray byteCopy = bytes;
    wipeSecret(bytes);
    QVERIFY(bytes.isEmpty());
    QCOMPARE(byteCopy, QByteArray("secret bytes"));

    // An empty string is accepted and stays empty.
    QString empty;
    wipeSecret(empty);
    QVERIFY(empty.isEmpty());
}

void TestDatabase::keyFilesAreKeptPrivate_data()
{
    QTest::addColumn<bool>("backup"); // a backup's key file, checked before a restore; else the data folder's
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner"); // the file belongs to another user
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<bool>("told");
    // Every mode is tried for both places. An owned file with group or other bits is set to 0600.
    // Mode 0400 is already owner-only and is kept. Another user's file keeps its mode, and the
    // user is told.
    for (const bool backup : {false, true}) {
        const char* where = backup ? "backup" : "data folder";
        QTest::addRow("%s, 0600", where) << backup << 0600 << false << 0600 << false;
        QTest::addRow("%s, 0400", where) << backup << 0400 << false << 0400 << false;
        QTest::addRow("%s, 0644", where) << backup << 0644 << false << 0600 << false;
        QTest::addRow("%s, 0640", where) << backup << 0640 << false << 0600 << false;
        QTest::addRow("%s, 0620", where) << backup << 0620 << false << 0600 << false;
        QTest::addRow("%s, 0606", where) << backup << 0606 << false << 0600 << false;
        QTest::addRow("%s, 0604 of another user", where) << backup << 0604 << true << 0604 << true;
    }
}

// A key file others can read or write is made 0600 when this user owns it; another user's file is left as
// it is, the user is told, and the program goes on with it.
void TestDatabase::keyFilesAreKeptPrivate()
{
    QFETCH(bool, backup);
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    QFETCH(int, modeAfter);
    QFETCH(bool, told);
    // Only root can give a file to another user; root is also the one who could change it regardless, and
    // the program still leaves it to its owner.
    if (otherOwner && ::geteuid() != 0)
        QSKIP("a file of another user can only be made by root");

    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    QString folder = m_dir->path();
    if (backup) {
        Database db;
        QVERIFY(db.open(m_dir->filePath("corvala.mdb"), kPassword));
        folder = m_dir->filePath("backup");
        QString reason;
        QVERIFY2(StoreTest::answered(makeBackup(db, folder), &reason), qPrintable(reason));
    }
    const QString keyFile = QDir(folder).filePath("corvala.ini");
    const QByteArray path = QFile::encodeName(keyFile);
    // Set after delivery and backup, so the file has exactly the mode under test.
    QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
    if (otherOwner)
        QCOMPARE(::chown(path.constData(), 54321, 54321), 0);

    Messages::Recorder messages;
    if (backup) {
        // As the restore command does: the key file's openness is told before the check reads it.
        Messages::show(keepKeyFilePrivateOrTell(keyFile));
        QString reason;
        // checkBackup must still succeed, whatever mode the key file was left with.
        QVERIFY2(StoreTest::answered(checkBackup(folder), &reason), qPrintable(reason));
    } else {
        QVERIFY(QDir::setCurrent(m_dir->path()));
        Database db;
        // Here the check on the data folder's key file happens inside openSubjectDatabase.
        QVERIFY(Messages::show(openSubjectDatabase(db)));
    }
    struct stat info;
    QCOMPARE(::stat(path.constData(), &info), 0);
    // Masked with 07777 to compare only the permission bits, including setuid, setgid and sticky,
    // and not the file type.
    QCOMPARE(int(info.st_mode & 07777), modeAfter);
    const QStringList expected{
        QStringLiteral("密钥文件 %1 可被其他用户读取，请将其权限改为仅本人可读写。").arg(keyFile)};
    // The message names the key file's path; a file that is fixed quietly produces no message at
    // all.
    QCOMPARE(messages.texts(), told ? expected : QStringList());
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
