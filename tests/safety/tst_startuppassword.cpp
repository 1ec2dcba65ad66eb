/*
 * Tests setting, changing and removing a startup password, and opening the database at start when
 * such a password is set. Setting, changing and removing re-key the encrypted database and rewrite
 * the settings file; the start-up open asks for the password through a callback. init gives each
 * test a new temporary folder, where makeFolder creates a delivered database and settings pair,
 * opens it in m_db, adds one person row and keeps a dump in m_contentBefore. Later dumps are
 * compared with it to show that re-keying keeps the data. Tests that start through
 * StoreTest::openShowing first make the folder the current directory, and cleanup closes the
 * connection, restores that directory and clears CORVALA_DB_PASSWORD.
 */
#include "Database.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "SettingsFile.h"
#include "StartupPassword.h"
#include "StoreTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace StoreTest;

namespace {

// Mixes non-ASCII characters and spaces and is longer than the eight characters the refusal test
// shows are required.
const QString kStartupPassword = QStringLiteral("山茶花 opens 7");
// A second valid password, used as the new one in changes and as a wrong answer elsewhere.
const QString kOtherPassword = QStringLiteral("second-pass-88");
// A key in the form new databases get, written out so that the tests do not depend on the generator.
const QString kRawKey = QStringLiteral("x'00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff'");

// A missing file yields "<missing>", so it never equals an expected text.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The hash lets a test show that the whole database file is unchanged without keeping a copy of
// it.
QByteArray fileDigest(const QString& path)
{
    return QCryptographicHash::hash(fileText(path), QCryptographicHash::Sha256);
}

} // namespace

class TestStartupPassword : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setKeepsNoKeyInTheSettingsFile();
    void setRefusesWhatItCannotDo();
    void setThatCannotWriteLeavesTheOldKey();
    void changeChecksTheCurrentPasswordFirst();
    void removeGoesBackToARandomKeyInTheFile();
    void oldSettingsFileStillOpensAndTakesAPassword();
    void startWithoutStartupPasswordAsksNothing();
    void startAsksForThePassword_data();
    void startAsksForThePassword();
    void environmentKeyIsUsedAsBefore();
    void startCompletesAnInterruptedChange_data();
    void startCompletesAnInterruptedChange();
    void startWithTheRightPasswordButNoSubjectTables();

private:
    // Both paths use the file names the code under test provides, so the tests look where it
    // writes.
    QString databasePath() const { return QDir(m_dir->path()).filePath(databaseFileName()); }
    QString settingsPath() const { return QDir(m_dir->path()).filePath(settingsFileName()); }
    // A delivered pair keyed with kRawKey holding one subject, open in m_db.
    void makeFolder(const QString& key = kRawKey);
    // A separate connection tests the key against the file on disk and leaves m_db as it is.
    bool opensWith(const QString& key) const
    {
        Database probe;
        return probe.open(databasePath(), key);
    }

    // Held by pointer so init can make a new folder for each test and cleanup can delete it after
    // the database is closed.
    std::unique_ptr<QTemporaryDir> m_dir;
    Database m_db;
    QString m_previousDir;
    QStringList m_contentBefore;
};

void TestStartupPassword::init()
{
    // Cleared so that a key in the environment cannot change how the folder is opened.
    qunsetenv("CORVALA_DB_PASSWORD");
    m_previousDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestStartupPassword::cleanup()
{
    m_db.close();
    // The current directory is restored before the folder is deleted, so the process never stays
    // inside a removed folder.
    QDir::setCurrent(m_previousDir);
    qunsetenv("CORVALA_DB_PASSWORD");
    m_dir.reset();
}

void TestStartupPassword::makeFolder(const QString& key)
{
    QString error;
    QVERIFY2(createDeliveredDatabase(m_dir->path(), key, &error), qPrintable(error));
    QVERIFY(m_db.open(databasePath(), key));
    // "order" is quoted because it is an SQL keyword; this single row is what m_contentBefore
    // holds.
    exec(m_db, QStringLiteral("INSERT INTO person (\"order\", name, sex) VALUES (3, '李四', '女士')"));
    m_contentBefore = dump(m_db);
}

void TestStartupPassword::setKeepsNoKeyInTheSettingsFile()
{
    makeFolder();
    // A settings file made readable by others by hand is private again once rewritten.
    QCOMPARE(::chmod(QFile::encodeName(settingsPath()).constData(), 0644), 0);
    QCOMPARE(setStartupPassword(m_db, m_dir->path(), kStartupPassword), KeyChange::Done);

    // The exact text shows that no Password line survives, only the marker.
    QCOMPARE(fileText(settingsPath()), QByteArray("[Database]\nStartupPassword=true\n"));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(settingsPath()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    QVERIFY(hasStartupPassword(m_dir->path()));
    QVERIFY(!opensWith(kRawKey));
    QVERIFY(opensWith(kStartupPassword));
    // The connection of the running program goes on under the new key.
    QCOMPARE(dump(m_db), m_contentBefore);
    m_db.close();
    QVERIFY(m_db.open(databasePath(), kStartupPassword));
    QCOMPARE(dump(m_db), m_contentBefore);
}

void TestStartupPassword::setRefusesWhatItCannotDo()
{
    makeFolder();
    const QByteArray settingsBefore = fileText(settingsPath());
    // Seven characters are refused; the refusals that follow come from a key given in the
    // environment and from a connection that is not open.
    QCOMPARE(setStartupPassword(m_db, m_dir->path(), QStringLiteral("1234567")), KeyChange::Refused);
    qputenv("CORVALA_DB_PASSWORD", kRawKey.toUtf8());
    QCOMPARE(setStartupPassword(m_db, m_dir->path(), kStartupPassword), KeyChange::Refused);
    qunsetenv("CORVALA_DB_PASSWORD");
    Database closed;
    QCOMPARE(setStartupPassword(closed, m_dir->path(), kStartupPassword), KeyChange::Refused);
    // None of the three refusals touched the settings file or the database key.
    QCOMPARE(fileText(settingsPath()), settingsBefore);
    QVERIFY(opensWith(kRawKey));

    // Eight characters are enough; a second set is a change, which needs the current password.
    QCOMPARE(setStartupPassword(m_db, m_dir->path(), QStringLiteral("12345678")), KeyChange::Done);
    // Once a password is set, a second set is refused and the first password stays in force.
    QCOMPARE(setStartupPassword(m_db, m_dir->path(), kStartupPassword), KeyChange::Refused);
    QVERIFY(opensWith(QStringLiteral("12345678")));
}

void TestStartupPassword::setThatCannotWriteLeavesTheOldKey()
{
    makeFolder();
    const QByteArray settingsBefore = fileText(settingsPath());
    {
        // Another program holding the write lock for longer than the busy timeout.
        Database other;
        QVERIFY(other.open(databasePath(), kRawKey));
        // BEGIN IMMEDIATE takes the write lock on the other connection, so the re-key from m_db
        // cannot proceed and the set ends as Failed.
        other.execute("BEGIN IMMEDIATE");
        QCOMPARE(setStartupPassword(m_db, m_dir->path(), kStartupPassword), KeyChange::Failed);
        other.execute("ROLLBACK");
    }
    // After the failed set, both the file and the key are exactly as before.
    QCOMPARE(fileText(settingsPath()), settingsBefore);
    QVERIFY(opensWith(kRawKey));
    QVERIFY(!opensWith(kStartupPassword));
    // The connection still writes under the old key only.
    QVERIFY(m_db.isOpen());
    exec(m_db, QStringLiteral("INSERT INTO person (\"order\", name, sex) VALUES (4, '王五', '先生')"));
    m_db.close();
    QVERIFY(m_db.open(databasePath(), kRawKey));
    // Two rows, the one from makeFolder plus this insert, both written under the old key, and the
    // file still passes the integrity check.
    QCOMPARE(scalar(m_db, QStringLiteral("SELECT count(*) FROM person")).toInt(), 2);
    QCOMPARE(scalar(m_db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestStartupPassword::changeChecksTheCurrentPasswordFirst()
{
    makeFolder();
    // Without a startup password there is nothing to change, so even the right key is refused.
    QCOMPARE(changeStartupPassword(m_db, m_dir->path(), kRawKey, kOtherPassword), KeyChange::Refused);
    QCOMPARE(setStartupPassword(m_db, m_dir->path(), kStartupPassword), KeyChange::Done);
    const QByteArray settings = fileText(settingsPath());

    // A wrong current password is reported as WrongPassword and the key stays the same.
    QCOMPARE(changeStartupPassword(m_db, m_dir->path(), kOtherPassword, kOtherPassword), KeyChange::WrongPassword);
    QVERIFY(opensWith(kStartupPassword));
    // The right current password with a too-short new one is refused.
    QCOMPARE(changeStartupPassword(m_db, m_dir->path(), kStartupPassword, QStringLiteral("short")), KeyChange::Refused);

    QCOMPARE(changeStartupPassword(m_db, m_dir->path(), kStartupPassword, kOtherPassword), KeyChange::Done);
    QVERIFY(opensWith(kOtherPassword));
    QVERIFY(!opensWith(kStartupPassword));
    // The settings file holds only the marker, so a change re-keys the database and leaves the
    // file byte for byte.
    QCOMPARE(fileText(settingsPath()), settings);
    QCOMPARE(dump(m_db), m_contentBefore);
}

void TestStartupPassword::removeGoesBackToARandomKeyInTheFile()
{
    makeFolder();
    // With no startup password set, remove is refused like change.
    QCOMPARE(removeStartupPassword(m_db, m_dir->path(), kRawKey), KeyChange::Refused);
    QCOMPARE(setStartupPassword(m_db, m_dir->path(), kStartupPassword), KeyChange::Done);
    QCOMPARE(removeStartupPassword(m_db, m_dir->path(), kOtherPassword), KeyChange::WrongPassword);
    QVERIFY(opensWith(kStartupPassword));
    QVERIFY(hasStartupPassword(m_dir->path()));

    QCOMPARE(removeStartupPassword(m_db, m_dir->path(), kStartupPassword), KeyChange::Done);
    const QByteArray text = fileText(settingsPath());
    // The file must hold the section and a single Password line whose key has the same x'…' form
    // with 64 hex digits as kRawKey.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^\\[Database\\]\nPassword=\"(x'[0-9a-f]{64}')\"\n$"))
            .match(QString::fromUtf8(text));
    QVERIFY2(match.hasMatch(), text.constData());
    const QString key = match.captured(1);
    // A key that differs from the one makeFolder used shows a new key was generated rather than
    // the old one restored.
    QVERIFY(key != kRawKey);
    QVERIFY(!hasStartupPassword(m_dir->path()));
    QVERIFY(opensWith(key));
    QVERIFY(!opensWith(kStartupPassword));
    QCOMPARE(dump(m_db), m_contentBefore);
}

void TestStartupPassword::oldSettingsFileStillOpensAndTakesAPassword()
{
    // The settings of earlier versions: a password of 16 characters through the key derivation.
    const QString legacy = QStringLiteral("a,b;c d@e\"f\\g9!");
    // The legacy string becomes the key of the delivered pair, as an older settings file would
    // hold it.
    makeFolder(legacy);
    m_db.close();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    Messages::Recorder messages;
    int asked = 0;
    QCOMPARE(StoreTest::openShowing(m_db,
                                    [&](int) {
                                        ++asked;
                                        return QString();
                                    }),
             StartupOpen::Opened);
    // The settings file holds a key, so the start opens without asking.
    QCOMPARE(asked, 0);
    QCOMPARE(setStartupPassword(m_db, m_dir->path(), kStartupPassword), KeyChange::Done);
    QVERIFY(!opensWith(legacy));
    QCOMPARE(removeStartupPassword(m_db, m_dir->path(), kStartupPassword), KeyChange::Done);
    // After removal, the key read back from the settings file opens the database.
    QVERIFY(opensWith(readKeySettings(m_dir->path()).key));
    QCOMPARE(dump(m_db), m_contentBefore);
    QVERIFY(messages.texts().isEmpty());
}

void TestStartupPassword::startWithoutStartupPasswordAsksNothing()
{
    makeFolder();
    m_db.close();
    const QByteArray settingsBefore = fileText(settingsPath());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    Messages::Recorder messages;
    int asked = 0;
    // Counts the questions; every check below expects none.
    auto ask = [&](int) {
        ++asked;
        return kStartupPassword;
    };
    QCOMPARE(StoreTest::openShowing(m_db, ask), StartupOpen::Opened);
    QCOMPARE(dump(m_db), m_contentBefore);
    m_db.close();
    // A wrong key in the file is a connection failure as ever, never a question.
    QVERIFY(writeKeySettings(m_dir->path(), KeySettings{kOtherPassword, {}, false}));
    QCOMPARE(StoreTest::openShowing(m_db, ask), StartupOpen::NotOpened);
    QCOMPARE(asked, 0);
    // The only message is the connection failure, and the question callback was never called.
    QCOMPARE(messages.texts(), QStringList{Messages::kConnectFailed});
    // Confirms the file made by makeFolder held the raw key in plain text.
    QVERIFY(settingsBefore.contains(kRawKey.toUtf8()));
}

void TestStartupPassword::startAsksForThePassword_data()
{
    // Each row gives the answers in order, the expected result, how many questions are expected
    // and the messages shown.
    QTest::addColumn<QStringList>("answers"); // one per attempt; empty = cancel
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QStringList>("messages");

    const QString wrong = QStringLiteral("not-the-password");
    QTest::addRow("right at once") << QStringList{kStartupPassword} << int(StartupOpen::Opened) << 1 << QStringList{};
    // kRawKey is a wrong answer here, because the database is now keyed with the startup password.
    QTest::addRow("right at the third try")
        << QStringList{wrong, kRawKey, kStartupPassword} << int(StartupOpen::Opened) << 3 << QStringList{};
    // Three wrong answers end the start with WrongPassword and one error message, without a fourth
    // question.
    QTest::addRow("three wrong") << QStringList{wrong, wrong, kOtherPassword} << int(StartupOpen::WrongPassword) << 3
                                 << QStringList{QStringLiteral("密码错误。")};
    QTest::addRow("cancelled at once") << QStringList{QString()} << int(StartupOpen::Cancelled) << 1 << QStringList{};
    QTest::addRow("cancelled after a wrong one")
        << QStringList{wrong, QString()} << int(StartupOpen::Cancelled) << 2 << QStringList{};
}

void TestStartupPassword::startAsksForThePassword()
{
    QFETCH(QStringList, answers);
    QFETCH(int, expected);
    QFETCH(int, asked);
    QFETCH(QStringList, messages);

    makeFolder();
    QCOMPARE(setStartupPassword(m_db, m_dir->path(), kStartupPassword), KeyChange::Done);
    m_db.close();
    const QByteArray databaseBefore = fileDigest(databasePath());
    const QByteArray settingsBefore = fileText(settingsPath());
    QVERIFY(QDir::setCurrent(m_dir->path()));

    Messages::Recorder recorder;
    QList<int> attempts;
    const StartupOpen result = StoreTest::openShowing(m_db, [&](int attempt) {
        attempts << attempt;
        // Attempts count from 1; a question beyond the row's answers gets a wrong text, so it
        // shows up as a wrong count instead of an out-of-range index.
        return attempt <= answers.size() ? answers[attempt - 1] : QStringLiteral("asked too often");
    });
    QCOMPARE(int(result), expected);
    QCOMPARE(attempts.size(), asked);
    for (int i = 0; i < attempts.size(); ++i)
        QCOMPARE(attempts[i], i + 1);
    QCOMPARE(recorder.texts(), messages);
    // The connection is open exactly when the result is Opened.
    QCOMPARE(m_db.isOpen(), result == StartupOpen::Opened);
    if (result == StartupOpen::Opened)
        QCOMPARE(dump(m_db), m_contentBefore);
    m_db.close();
    // Opening adds the index of unique subject numbers; a start that ends at the dialog writes nothing.
    if (result != StartupOpen::Opened)
        QCOMPARE(fileDigest(databasePath()), databaseBefore);
    // The settings file is unchanged in every row, whether the start opened or not.
    QCOMPARE(fileText(settingsPath()), settingsBefore);
}

void TestStartupPassword::environmentKeyIsUsedAsBefore()
{
    makeFolder();
    QCOMPARE(setStartupPassword(m_db, m_dir->path(), kStartupPassword), KeyChange::Done);
    m_db.close();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    Messages::Recorder messages;
    int asked = 0;
    auto ask = [&](int) {
        ++asked;
        return kStartupPassword;
    };
    // The environment holds the startup password, so the start opens without asking.
    qputenv("CORVALA_DB_PASSWORD", kStartupPassword.toUtf8());
    QCOMPARE(StoreTest::openShowing(m_db, ask), StartupOpen::Opened);
    m_db.close();
    qputenv("CORVALA_DB_PASSWORD", kOtherPassword.toUtf8());
    // A wrong password in the environment is a connection failure, not a reason to ask.
    QCOMPARE(StoreTest::openShowing(m_db, ask), StartupOpen::NotOpened);
    QCOMPARE(asked, 0);
    QCOMPARE(messages.texts(), QStringList{Messages::kConnectFailed});
}

// The states a kill can leave between the steps of set and remove: the settings file of one step beside
// the database before or after its re-keying commits.
void TestStartupPassword::startCompletesAnInterruptedChange_data()
{
    // Row example: in "set, after the re-keying" the file still holds the raw key but the database
    // is keyed with the startup password, so the start asks once, opens, and leaves only the
    // marker in the file.
    QTest::addColumn<QString>("fileKey");   // Password= of the settings file
    QTest::addColumn<QString>("nextKey");   // NextPassword=
    QTest::addColumn<QString>("keyedWith"); // what the database is keyed with
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QByteArray>("settingsAfter");

    const QByteArray keyOnly = "[Database]\nPassword=\"" + kRawKey.toUtf8() + "\"\n";
    const QByteArray markerOnly = "[Database]\nStartupPassword=true\n";
    QTest::addRow("set, before the re-keying") << kRawKey << QString() << kRawKey << false << keyOnly;
    QTest::addRow("set, after the re-keying") << kRawKey << QString() << kStartupPassword << true << markerOnly;
    QTest::addRow("remove, before the re-keying") << QString() << kRawKey << kStartupPassword << true << markerOnly;
    QTest::addRow("remove, after the re-keying") << QString() << kRawKey << kRawKey << false << keyOnly;
}

void TestStartupPassword::startCompletesAnInterruptedChange()
{
    QFETCH(QString, fileKey);
    QFETCH(QString, nextKey);
    QFETCH(QString, keyedWith);
    QFETCH(bool, asks);
    QFETCH(QByteArray, settingsAfter);

    makeFolder();
    // Rows whose database is meant to carry another key are re-keyed to it before the file is
    // written.
    if (keyedWith != kRawKey)
        QVERIFY(m_db.rekey(keyedWith, kRawKey));
    m_db.close();
    // The row's two keys are written together with the third field set to true.
    QVERIFY(writeKeySettings(m_dir->path(), KeySettings{fileKey, nextKey, true}));
    QVERIFY(QDir::setCurrent(m_dir->path()));

    Messages::Recorder messages;
    int asked = 0;
    QCOMPARE(StoreTest::openShowing(m_db,
                                    [&](int) {
                                        ++asked;
                                        return kStartupPassword;
                                    }),
             StartupOpen::Opened);
    // Exactly one question is asked when the database carries the startup password, and none when
    // it carries the raw key.
    QCOMPARE(asked, asks ? 1 : 0);
    QCOMPARE(dump(m_db), m_contentBefore);
    // Each run ends with a single settled state in the file, key only or marker only, as the row
    // expects.
    QCOMPARE(fileText(settingsPath()), settingsAfter);
    QVERIFY(messages.texts().isEmpty());
}

void TestStartupPassword::startWithTheRightPasswordButNoSubjectTables()
{
    makeFolder();
    // The subject table is dropped, so even the right password must end in NotOpened.
    exec(m_db, QStringLiteral("DROP TABLE allPK"));
    QCOMPARE(setStartupPassword(m_db, m_dir->path(), kStartupPassword), KeyChange::Done);
    m_db.close();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    Messages::Recorder messages;
    QCOMPARE(StoreTest::openShowing(m_db, [](int) { return kStartupPassword; }), StartupOpen::NotOpened);
    // The connection is left closed and only the connection-failure message is shown.
    QVERIFY(!m_db.isOpen());
    QCOMPARE(messages.texts(), QStringList{Messages::kConnectFailed});
}

QTEST_GUILESS_MAIN(TestStartupPassword)
#include "tst_startuppassword.moc"
