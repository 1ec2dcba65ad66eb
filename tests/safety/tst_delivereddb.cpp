/*
 * Checks the delivered-database maker in two ways: as a direct call to createDeliveredDatabase,
 * and as a separate tool process started by runTool with a controlled environment and standard
 * input. Each test works in a fresh temporary folder. writeFiles seeds leftover files before a
 * run, and readFiles snapshots the folder afterwards so whole states can be compared by name and
 * content. deliveredPairProblem from the support header judges the final database and settings
 * pair. init runs before every test: it clears the password variable and replaces m_dir, so no
 * test sees another's files.
 */
#include "Database.h"
#include "DeliveredDatabase.h"
#include "SettingsFile.h"
#include "StoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

namespace {

// A folder's files by name, with their content: states before and after a run are compared whole.
using Files = QMap<QString, QByteArray>;

// Settings text with real content. A run must not treat it as its own empty leftover, and tests
// compare it byte for byte after it is renamed.
const QByteArray kOldSettings = "[Database]\nPassword=\"an older key\"\n";

// Writes each entry as a file in folder, replacing any file of that name. It stops at the first
// file it cannot open or fully write and returns false; files written before that stay in place.
// An empty map writes nothing and returns true.
bool writeFiles(const QString& folder, const Files& files)
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile f(folder + '/' + it.key());
        // Comparing the written count with the value's size turns a short write into failure. An
        // empty value writes 0 bytes, which equals its size, so an empty file is created and
        // counts as success.
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

// Snapshots every regular file of folder, including hidden and system ones, so lock and journal
// files are not missed; subfolders are skipped. A file that cannot be opened is recorded with a
// marker content rather than dropped, so a comparison still sees it. A missing folder gives an
// empty map.
Files readFiles(const QString& folder)
{
    Files files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(dir.filePath(name));
        files.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// Result of one tool run. exitCode stays -1, with out and err empty, when the process did not
// start, did not finish within the wait, or did not exit normally.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// standardInput is written whole and then closed; a null one leaves standard input empty.
ToolRun runTool(const QStringList& arguments, const QByteArray& environmentPassword = {},
                const QByteArray& standardInput = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable is removed first so a value inherited from the test's own environment never
    // reaches the tool. It is set again only for a non-null argument, which lets callers tell an
    // unset variable (null) from an empty one (an empty, non-null QByteArray).
    env.remove("CORVALA_DB_PASSWORD");
    if (!environmentPassword.isNull())
        env.insert("CORVALA_DB_PASSWORD", QString::fromUtf8(environmentPassword));
    process.setProcessEnvironment(env);
    // The tool's path comes from the TESSALY_MAKEDB macro.
    process.start(TESSALY_MAKEDB, arguments);
    ToolRun run;
    if (!process.waitForStarted(60000))
        return run;
    // Input is written in full and the write channel is then closed, so the tool sees end of file.
    // Without the close, a tool reading standard input would block until the 60-second wait ran
    // out. A null standardInput writes nothing, so the tool gets end of file at once.
    process.write(standardInput);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

// Qt Test runs these slots in declaration order and calls init before each one. A slot that has a
// matching _data slot runs once per row added there and reads that row through QFETCH.
class TestDeliveredDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void tablesAndColumns_data();
    void tablesAndColumns();
    void weightRows();
    void filesArePrivateAndEncrypted();
    void randomPasswords();
    void randomKeys();
    void refusesToOverwrite_data();
    void refusesToOverwrite();
    void replacesLeftovers_data();
    void replacesLeftovers();
    void keepsOrphanedSettings_data();
    void keepsOrphanedSettings();
    void settingsOfAnInterruptedRename_data();
    void settingsOfAnInterruptedRename();
    void refusesUnusablePasswords_data();
    void refusesUnusablePasswords();
    void tool();
    void commandLineToolReadsTheRawKey();
    void toolRefusesToOverwrite();
    void toolUsageErrors_data();
    void toolUsageErrors();
    void toolAnswersHelpAndVersion_data();
    void toolAnswersHelpAndVersion();
    void toolTakesThePassword_data();
    void toolTakesThePassword();
    void concurrentRunsLeaveOnePair();
    void startersReplaceIncompleteDatabase_data();
    void startersReplaceIncompleteDatabase();

private:
    // Owns the current test's folder. Replacing it in init deletes the previous test's folder
    // together with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDeliveredDatabase::init()
{
    // Cleared in this process too, so a value set outside the tests cannot reach any code here
    // that reads the variable.
    qunsetenv("CORVALA_DB_PASSWORD");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDeliveredDatabase::tablesAndColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns"); // name:type in column order
    // Eleven columns shared by both exponent tables, and nine shared by both allPK tables. Each
    // expected list is built by splitting on spaces, so no column name may contain a space.
    const QString indices = "序号:INTEGER 健康:INTEGER 财富:INTEGER 智力:INTEGER 诚信:INTEGER 勤俭:INTEGER "
                            "浪漫:INTEGER 温柔:INTEGER 贞洁:INTEGER 魅力:INTEGER 性能力:INTEGER";
    const QString overall = "序号:INTEGER 相理指数:INTEGER 身体健康:INTEGER 文化程度:INTEGER 外形相貌:INTEGER "
                            "品质性情:INTEGER 经济状况:INTEGER 职业状况:INTEGER 性格相配:INTEGER";
    QTest::newRow("person") << "person" << QString("order:INTEGER name:TEXT sex:TEXT").split(' ');
    QTest::newRow("selection")
        << "selection"
        << QString("order:INTEGER item:INTEGER one:INTEGER two:INTEGER three:INTEGER four:INTEGER five:INTEGER "
                   "six:INTEGER seven:INTEGER eight:INTEGER nine:INTEGER ten:INTEGER eleven:INTEGER twelve:INTEGER")
               .split(' ');
    QTest::newRow("exponent") << "exponent" << indices.split(' ');
    QTest::newRow("allPK") << "allPK" << overall.split(' ');
    QTest::newRow("exponent_important") << "exponent_important" << indices.split(' ');
    QTest::newRow("allPK_important") << "allPK_important" << overall.split(' ');
}

void TestDeliveredDatabase::tablesAndColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QString error;
    QVERIFY2(createDeliveredDatabase(m_dir->path(), kPassword, &error), qPrintable(error));
    Database db;
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), kPassword));
    QCOMPARE(scalar(db, "SELECT count(*) FROM sqlite_master WHERE type='table'").toInt(), 6);
    QStringList actual;
    for (const QVariantList& row : query(db, QString("PRAGMA table_info(\"%1\")").arg(table)))
        actual << row[1].toString() + ':' + row[2].toString();
    QCOMPARE(actual, columns);
}

// Only the two _important tables hold rows: two each, numbered 1 and 2 in the first column, with
// 10 in every other column. For an 11-column table that means ten values of 10 per row. The other
// four tables must be empty.
void TestDeliveredDatabase::weightRows()
{
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    Database db;
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), kPassword));
    for (const QString& table : {QStringLiteral("exponent_important"), QStringLiteral("allPK_important")}) {
        const QList<QVariantList> rows = query(db, "SELECT * FROM " + table);
        QCOMPARE(rows.size(), 2);
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(rows[r][0].toInt(), r + 1);
            for (int c = 1; c < rows[r].size(); ++c)
                QCOMPARE(rows[r][c], QVariant(qlonglong(10)));
        }
    }
    for (const char* table : {"person", "selection", "exponent", "allPK"})
        QCOMPARE(rowCount(db, table), 0);
}

// Among the nine Unix permission bits, both files must have exactly owner read and write. Masking
// with everyone drops Qt's separate user bits before the comparison. The database bytes must not
// start with SQLite's plain header, and must not contain a table name or the password in clear.
void TestDeliveredDatabase::filesArePrivateAndEncrypted()
{
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(m_dir->filePath("corvala.ini")) & everyone, ownerOnly);
    QCOMPARE(QFile::permissions(m_dir->filePath("corvala.mdb")) & everyone, ownerOnly);

    QFile file(m_dir->filePath("corvala.mdb"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.size() > 0);
    QVERIFY(!content.startsWith("SQLite format 3"));
    QVERIFY(!content.contains("exponent_important"));
    QVERIFY(!content.contains(kPassword.toUtf8()));
}

// Each password must be 16 characters long, all printable ASCII other than space (0x21 to 0x7e).
// All 20 draws must differ, so a repeated value fails the test.
void TestDeliveredDatabase::randomPasswords()
{
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString password = randomDatabasePassword();
        QCOMPARE(password.size(), 16);
        for (QChar c : password)
            QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7f, qPrintable(password));
        seen.insert(password);
    }
    QCOMPARE(seen.size(), 20);
}

// Keys must have the raw-key form: x, a quote, 64 lowercase hex digits (256 bits), and a closing
// quote. Twenty draws must all differ.
void TestDeliveredDatabase::randomKeys()
{
    const QRegularExpression rawKey(QStringLiteral("^x'[0-9a-f]{64}'$"));
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString key = randomDatabaseKey();
        QVERIFY2(rawKey.match(key).hasMatch(), qPrintable(key));
        seen.insert(key);
    }
    QCOMPARE(seen.size(), 20);

    // A database made with one opens with it and with no other key of the same form.
    QTemporaryDir dir;
    const QString key = randomDatabaseKey();
    QVERIFY(createDeliveredDatabase(dir.path(), key, nullptr));
    Database db;
    QVERIFY(db.open(dir.filePath(QStringLiteral("corvala.mdb")), key));
    db.close();
    // A second fresh random key serves as the wrong one. It has the same form, so the open fails
    // because of the key itself and not because of its format.
    QVERIFY(!db.open(dir.filePath(QStringLiteral("corvala.mdb")), randomDatabaseKey()));
}

// Every row contains a database with content, so creation must refuse no matter what lies beside
// it. An empty settings file, a journal or .partial files do not turn that database into a
// leftover.
void TestDeliveredDatabase::refusesToOverwrite_data()
{
    QTest::addColumn<Files>("existing");
    QTest::newRow("database") << Files{{"corvala.mdb", "precious"}};
    QTest::newRow("database and empty settings") << Files{{"corvala.mdb", "precious"}, {"corvala.ini", ""}};
    // The journal may be needed to repair the database: a hot journal is the user's too.
    QTest::newRow("database and its journal")
        << Files{{"corvala.mdb", "precious"}, {"corvala.mdb-journal", "rollback"}, {"corvala.ini", kOldSettings}};
    QTest::newRow("database and temporary files")
        << Files{{"corvala.mdb", "precious"}, {"corvala.mdb.partial", "half"}, {"corvala.ini.partial", ""}};
}

// The error must name the database file and must not echo the password. Every seeded file must
// stay unchanged, and no file may be added, since readFiles compares the whole folder.
void TestDeliveredDatabase::refusesToOverwrite()
{
    QFETCH(Files, existing);
    QVERIFY(writeFiles(m_dir->path(), existing));
    QString error;
    QVERIFY(!createDeliveredDatabase(m_dir->path(), kPassword, &error));
    QVERIFY2(error.contains("corvala.mdb exists already"), qPrintable(error));
    QVERIFY(!error.contains(kPassword));
    QCOMPARE(readFiles(m_dir->path()), existing);
}

// No row holds a database with content. The rows cover empty databases, empty settings, journals
// beside no database or an empty one, temporary .partial files, and a stale lock file. All of
// these count as leftovers that a run may remove.
void TestDeliveredDatabase::replacesLeftovers_data()
{
    QTest::addColumn<Files>("leftovers");
    QTest::newRow("empty database and settings") << Files{{"corvala.mdb", ""}, {"corvala.ini", ""}};
    QTest::newRow("empty database") << Files{{"corvala.mdb", ""}};
    QTest::newRow("empty settings") << Files{{"corvala.ini", ""}};
    QTest::newRow("journal without database") << Files{{"corvala.mdb-journal", "rollback"}};
    QTest::newRow("journal beside an empty database")
        << Files{{"corvala.mdb", ""}, {"corvala.mdb-journal", "rollback"}, {"corvala.ini", ""}};
    QTest::newRow("temporary files") << Files{{"corvala.mdb.partial", "half"},
                                              {"corvala.mdb.partial-journal", "rollback"},
                                              {"corvala.ini.partial", "[Database]\n"}};
    QTest::newRow("empty temporary files") << Files{{"corvala.mdb.partial", ""}, {"corvala.ini.partial", ""}};
    // Left by a run killed while it held the folder; nobody holds it now.
    QTest::newRow("lock file") << Files{{"corvala.makedb.lock", ""}, {"corvala.mdb", ""}};
}

// Run through the tool, as the launcher does: afterwards only the new pair is in the folder.
void TestDeliveredDatabase::replacesLeftovers()
{
    QFETCH(Files, leftovers);
    QVERIFY(writeFiles(m_dir->path(), leftovers));
    const ToolRun run = runTool({m_dir->path()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    // QMap keys come back sorted, so this checks that exactly these two files remain and that
    // every leftover, including locks and journals, is gone. An empty standard error shows the
    // cleanup happened silently, unlike keepsOrphanedSettings.
    QCOMPARE(readFiles(m_dir->path()).keys(), QStringList({"corvala.ini", "corvala.mdb"}));
    const QString problem = deliveredPairProblem(m_dir->path());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Each row has a settings file with content and no database with content beside it.
void TestDeliveredDatabase::keepsOrphanedSettings_data()
{
    QTest::addColumn<Files>("leftovers");
    QTest::newRow("settings alone") << Files{{"corvala.ini", kOldSettings}};
    QTest::newRow("settings beside an empty database") << Files{{"corvala.mdb", ""}, {"corvala.ini", kOldSettings}};
    QTest::newRow("settings beside a journal")
        << Files{{"corvala.mdb-journal", "rollback"}, {"corvala.ini", kOldSettings}};
}

// A settings file with content may be the key of a database the user moved away: it is kept, renamed.
void TestDeliveredDatabase::keepsOrphanedSettings()
{
    QFETCH(Files, leftovers);
    QVERIFY(writeFiles(m_dir->path(), leftovers));
    const ToolRun run = runTool({m_dir->path()});
    QVERIFY2(run.exitCode == 0, run.err.constData());

    Files after = readFiles(m_dir->path());
    // Three files are expected: the new database, the new settings, and the old settings under
    // another name. The new settings must differ from the old ones, so the old key was not reused.
    QCOMPARE(after.size(), 3);
    after.remove("corvala.mdb");
    QVERIFY(after.contains("corvala.ini"));
    QVERIFY(after.value("corvala.ini") != kOldSettings);
    after.remove("corvala.ini");
    // Once the two known names are removed, the only key left is the renamed file. Its name must
    // end in two groups of eight and six digits, its content must be unchanged, and standard error
    // must name it so the user can find it.
    const QString aside = after.firstKey();
    QVERIFY2(QRegularExpression("^corvala\\.ini\\.orphan-\\d{8}-\\d{6}$").match(aside).hasMatch(), qPrintable(aside));
    QCOMPARE(after.value(aside), kOldSettings);
    QVERIFY2(QString::fromUtf8(run.err).contains(aside), run.err.constData());
    const QString problem = deliveredPairProblem(m_dir->path());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestDeliveredDatabase::settingsOfAnInterruptedRename_data()
{
    // true means the settings file is the one written with the temporary database, so its key
    // opens that file. false means an unrelated settings file with content.
    QTest::addColumn<bool>("keyOfTemporaryDatabase");
    QTest::newRow("its key") << true;
    QTest::newRow("another key") << false;
}

// A run killed between its renames leaves its settings in place and its database under the temporary
// name. Those settings are that run's leftover; settings that do not open the temporary database may be
// a user's and are kept.
void TestDeliveredDatabase::settingsOfAnInterruptedRename()
{
    QFETCH(bool, keyOfTemporaryDatabase);
    const QString made = m_dir->filePath("made");
    const QString folder = m_dir->filePath("folder");
    QVERIFY(QDir().mkpath(made) && QDir().mkpath(folder));
    // The database is first made in a separate folder so that a real encrypted file with a known
    // key can be placed under the temporary name.
    QVERIFY(createDeliveredDatabase(made, "key of the interrupted run", nullptr));
    QVERIFY(QFile::rename(made + "/corvala.mdb", folder + "/corvala.mdb.partial"));
    if (keyOfTemporaryDatabase)
        QVERIFY(QFile::rename(made + "/corvala.ini", folder + "/corvala.ini"));
    else
        QVERIFY(writeFiles(folder, {{"corvala.ini", kOldSettings}}));

    const ToolRun run = runTool({folder});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const Files after = readFiles(folder);
    if (keyOfTemporaryDatabase) {
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        QCOMPARE(after.keys(), QStringList({"corvala.ini", "corvala.mdb"}));
    } else {
        QCOMPARE(after.size(), 3);
        const QString aside = after.keys().at(1); // between corvala.ini and corvala.mdb
        QVERIFY2(aside.startsWith("corvala.ini.orphan-"), qPrintable(aside));
        QCOMPARE(after.value(aside), kOldSettings);
    }
    // In both cases the old key must not survive: the folder ends up with a new database and a new
    // key, rather than the temporary file being renamed into place.
    QVERIFY(databasePassword(folder) != QStringLiteral("key of the interrupted run"));
    const QString problem = deliveredPairProblem(folder);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestDeliveredDatabase::refusesUnusablePasswords_data()
{
    // Three passwords that must be refused: an empty one, and ones with a line break or a NUL
    // character inside.
    QTest::addColumn<QString>("password");
    QTest::newRow("empty") << "";
    QTest::newRow("line break") << "abc\ndef";
    QTest::newRow("NUL") << QString("abc") + QChar(0) + "def";
}

// A refusal must come with a message and leave the folder without any file, including temporary
// ones.
void TestDeliveredDatabase::refusesUnusablePasswords()
{
    QFETCH(QString, password);
    QString error;
    QVERIFY(!createDeliveredDatabase(m_dir->path(), password, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TestDeliveredDatabase::tool()
{
    const QString folder = m_dir->filePath("given");
    QVERIFY(QDir().mkpath(folder));
    // The trailing line break is dropped, so the stored password is the text before it. The
    // database must open with that text and hold the two weight rows.
    ToolRun run = runTool({folder, "--password-stdin"}, {}, "tool password\n");
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(databasePassword(folder), QStringLiteral("tool password"));
    Database db;
    QVERIFY(db.open(folder + "/corvala.mdb", "tool password"));
    QCOMPARE(rowCount(db, "allPK_important"), 2);
    db.close();

    // Without a password the database gets a random raw key, which the settings file holds as it is.
    const QString generated = m_dir->filePath("generated");
    QVERIFY(QDir().mkpath(generated));
    run = runTool({generated});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QString key = databasePassword(generated);
    QVERIFY2(QRegularExpression("^x'[0-9a-f]{64}'$").match(key).hasMatch(), qPrintable(key));
    QFile settings(generated + "/corvala.ini");
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // The whole settings file is compared, not just the value: one section, one quoted Password
    // line holding the key exactly as generated.
    QCOMPARE(settings.readAll(), "[Database]\nPassword=\"" + key.toLatin1() + "\"\n");
    // The key must not appear on either stream, neither whole nor as its 64 hex digits alone;
    // mid(2, 64) skips the leading x and quote.
    QVERIFY(!run.out.contains(key.toLatin1()) && !run.out.contains(key.mid(2, 64).toLatin1()));
    QVERIFY(!run.err.contains(key.toLatin1()) && !run.err.contains(key.mid(2, 64).toLatin1()));
    QVERIFY(db.open(generated + "/corvala.mdb", key));
    QCOMPARE(rowCount(db, "exponent_important"), 2);
}

// The SQLCipher command line tool, a reader that is not this program, opens a new database with the key
// of its settings file given in the raw-key form, and refuses another key.
void TestDeliveredDatabase::commandLineToolReadsTheRawKey()
{
    const QString cli = QStandardPaths::findExecutable("sqlcipher");
    if (cli.isEmpty())
        QSKIP("the sqlcipher command line tool is not installed (Debian package sqlcipher)");
    const ToolRun run = runTool({m_dir->path()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The key is read straight from the settings file, so the external reader gets exactly what is
    // stored.
    const QString key = settingsFilePassword(m_dir->path());
    QVERIFY2(QRegularExpression("^x'[0-9a-f]{64}'$").match(key).hasMatch(), qPrintable(key));

    // Runs one sqlcipher session with the given key, returns its standard output and fills errors
    // with its standard error. On a start or end failure it returns a marker text, so the
    // comparison fails visibly; errors then keeps its earlier content.
    auto tablesSeen = [&](const QString& givenKey, QByteArray* errors) {
        QProcess sqlcipher;
        // The key goes in on standard input, never on the command line.
        sqlcipher.start(cli, {m_dir->filePath("corvala.mdb")});
        if (!sqlcipher.waitForStarted(60000))
            return QByteArray("<not started>");
        // Inside double quotes the x'…' text is taken by SQLCipher as a raw key. The expected
        // "6\n1|10\n2|10\n" is the table count followed by the first two columns of both weight
        // rows, in sqlite's default pipe-separated output.
        sqlcipher.write("PRAGMA key=\"" + givenKey.toLatin1() +
                        "\";\nSELECT count(*) FROM sqlite_master WHERE type = 'table';\n"
                        "SELECT \"序号\", \"健康\" FROM exponent_important ORDER BY 1;\n");
        sqlcipher.closeWriteChannel();
        if (!sqlcipher.waitForFinished(60000))
            return QByteArray("<did not end>");
        *errors = sqlcipher.readAllStandardError();
        return sqlcipher.readAllStandardOutput();
    };
    QByteArray errors;
    QCOMPARE(tablesSeen(key, &errors), QByteArray("6\n1|10\n2|10\n"));
    QVERIFY2(errors.isEmpty(), errors.constData());

    QString wrong = key;
    // Flips the first hex digit (index 2, after x and the quote) between 0 and 1. For example,
    // x'3a… becomes x'0a…, a key of the same form that differs in one digit. It must yield no
    // output and sqlite's "not a database" error.
    wrong[2] = wrong[2] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(tablesSeen(wrong, &errors), QByteArray());
    QVERIFY2(errors.contains("not a database"), errors.constData());
}

void TestDeliveredDatabase::toolRefusesToOverwrite()
{
    // A second run over a pair that is already made must fail even when given a password, name the
    // database file, and change no file.
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    const Files before = readFiles(m_dir->path());
    const ToolRun run = runTool({m_dir->path(), "--password-stdin"}, {}, "other\n");
    QVERIFY(run.exitCode != 0);
    QVERIFY(run.err.contains("corvala.mdb"));
    QCOMPARE(readFiles(m_dir->path()), before);
}

void TestDeliveredDatabase::toolUsageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no folder") << QStringList{};
    // The password on the command line is gone: every local user could read it in /proc/PID/cmdline.
    QTest::newRow("password on the command line") << QStringList{"DIR", "--password", "secret"};
    QTest::newRow("password option without value") << QStringList{"DIR", "--password"};
    QTest::newRow("password-stdin twice") << QStringList{"DIR", "--password-stdin", "--password-stdin"};
    QTest::newRow("two folders") << QStringList{"DIR", "DIR"};
    QTest::newRow("unknown option") << QStringList{"DIR", "--force"};
}

// The DIR placeholder becomes the test folder. Each row also gets a line on standard input, which
// must not lead to anything being written. The usage text goes to standard error and must no
// longer mention the --password option.
void TestDeliveredDatabase::toolUsageErrors()
{
    QFETCH(QStringList, arguments);
    arguments.replaceInStrings("DIR", m_dir->path());
    const ToolRun run = runTool(arguments, {}, "secret\n");
    QVERIFY(run.exitCode != 0);
    QVERIFY(run.err.contains("usage"));
    QVERIFY(!run.err.contains("--password <"));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TestDeliveredDatabase::toolAnswersHelpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("help") << "--help" << QByteArray("usage: corvala20-makedb <folder> [--password-stdin]");
    QTest::newRow("version") << "--version" << QByteArray("corvala20-makedb (Tessaly) 2.31");
}

void TestDeliveredDatabase::toolAnswersHelpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, firstLine);
    // Asked for, the answer is the tool's output and a success, not a usage error on standard error.
    const ToolRun run = runTool({option});
    QCOMPARE(run.exitCode, 0);
    // Only the first line of standard output is compared, so text after it may change freely.
    QCOMPARE(run.out.left(run.out.indexOf('\n')), firstLine);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
}

// The password can come from the environment variable, or from the first line of standard input
// with --password-stdin. When both are given they must agree, except that an empty variable counts
// as unset. An empty first line, a carriage return, invalid UTF-8, a line of 1025 bytes, or a
// variable containing a line break are all refused. Blanks and any second line are kept out of
// nothing: blanks stay in the password, and later lines are ignored.
void TestDeliveredDatabase::toolTakesThePassword_data()
{
    QTest::addColumn<QByteArray>("environment"); // null: the variable is not set
    QTest::addColumn<QByteArray>("input");       // null: no --password-stdin
    QTest::addColumn<QString>("expected");       // empty: refused, nothing written
    // A default-constructed QByteArray is null, unlike QByteArray(""), which is empty but not
    // null. runTool and the test slot rely on that difference to leave the variable unset or skip
    // --password-stdin.
    const QByteArray none;
    QTest::newRow("variable") << QByteArray("from the environment") << none << "from the environment";
    QTest::newRow("standard input") << none << QByteArray("typed; with, marks\n") << "typed; with, marks";
    QTest::newRow("standard input without a line break") << none << QByteArray("piped by printf") << "piped by printf";
    QTest::newRow("only the first line") << none << QByteArray("first line\nsecond line\n") << "first line";
    QTest::newRow("surrounding blanks stay") << none << QByteArray("  blank  \n") << "  blank  ";
    QTest::newRow("non-ASCII") << none << QByteArray("密码 😀\n") << "密码 😀";
    QTest::newRow("raw-key form") << none << QByteArray("x'" + QByteArray(64, 'a') + "'\n")
                                  << "x'" + QString(64, 'a') + "'";
    QTest::newRow("variable and the same line")
        << QByteArray("same; for both") << QByteArray("same; for both\n") << "same; for both";
    QTest::newRow("variable and another line")
        << QByteArray("from the environment") << QByteArray("from the pipe\n") << "";
    QTest::newRow("empty variable and a line") << QByteArray("") << QByteArray("from the pipe\n") << "from the pipe";
    QTest::newRow("empty line") << none << QByteArray("\n") << "";
    QTest::newRow("empty line before a password") << none << QByteArray("\nlater\n") << "";
    QTest::newRow("nothing on standard input") << none << QByteArray("") << "";
    QTest::newRow("carriage return") << none << QByteArray("dos line\r\n") << "";
    QTest::newRow("not UTF-8") << none << QByteArray("bad \xff byte\n") << "";
    QTest::newRow("longer than 1024 bytes") << none << QByteArray(1025, 'p') + '\n' << "";
    QTest::newRow("variable with a line break") << QByteArray("two\nlines") << none << "";
}

void TestDeliveredDatabase::toolTakesThePassword()
{
    QFETCH(QByteArray, environment);
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QStringList arguments{m_dir->path()};
    if (!input.isNull())
        arguments << "--password-stdin";
    const ToolRun run = runTool(arguments, environment, input);
    // Neither secret may show up in any output; the first line of input is what was typed. Values
    // of at most one byte are skipped, because a single character could appear in any message by
    // chance.
    for (const QByteArray& secret : {environment, input.split('\n').value(0)}) {
        if (secret.size() > 1) {
            QVERIFY(!run.out.contains(secret));
            QVERIFY(!run.err.contains(secret));
        }
    }
    // An empty expected value means refusal: a failing exit code, an explanation on standard
    // error, and a folder with no file at all.
    if (expected.isEmpty()) {
        QVERIFY(run.exitCode != 0);
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(readFiles(m_dir->path()), Files{});
        return;
    }
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // Read without the variable: the settings file alone must hold the key.
    QCOMPARE(databasePassword(m_dir->path()), expected);
    Database db;
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), expected));
    QCOMPARE(rowCount(db, "exponent_important"), 2);
}

// Two first starts at once: one makes the pair, the other waits for it and then refuses, and the pair is
// whole. A few rounds, since which one comes first is up to the machine.
void TestDeliveredDatabase::concurrentRunsLeaveOnePair()
{
    for (int round = 0; round < 4; ++round) {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess first;
        QProcess second;
        // Both processes start back to back on the same fresh folder, so their runs overlap.
        // Exactly one must exit with 0, and no lock or temporary file may remain afterwards.
        first.start(TESSALY_MAKEDB, {folder.path()});
        second.start(TESSALY_MAKEDB, {folder.path()});
        QVERIFY(first.waitForFinished(60000));
        QVERIFY(second.waitForFinished(60000));
        const QByteArray errors[] = {first.readAllStandardError(), second.readAllStandardError()};
        const QList<int> codes = {first.exitCode(), second.exitCode()};
        QVERIFY2(codes.count(0) == 1, qPrintable(errors[0] + errors[1]));
        // When the first process succeeded, this picks the second one's errors, and otherwise the
        // first one's.
        QVERIFY(errors[codes[0] == 0 ? 1 : 0].contains("exists already"));
        QCOMPARE(readFiles(folder.path()).keys(), QStringList({"corvala.ini", "corvala.mdb"}));
        const QString problem = deliveredPairProblem(folder.path());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestDeliveredDatabase::startersReplaceIncompleteDatabase_data()
{
    QTest::addColumn<QString>("starter");
    QTest::addColumn<Files>("before");
    QTest::addColumn<bool>("kept"); // the files before are a user's and must stay as they are
    // For each starter there are three rows: a first start in an empty folder, leftover empty
    // files with a journal, and a database with content that must stay untouched.
    for (const QString starter : {"launcher", "run.sh"}) {
        QTest::addRow("%s, first start", qPrintable(starter)) << starter << Files{} << false;
        QTest::addRow("%s, empty database and settings", qPrintable(starter))
            << starter << Files{{"corvala.mdb", ""}, {"corvala.ini", ""}, {"corvala.mdb-journal", "rollback"}} << false;
        QTest::addRow("%s, database with content", qPrintable(starter))
            << starter << Files{{"corvala.mdb", "precious"}, {"corvala.ini", kOldSettings}} << true;
    }
}

// The real launcher and run.sh, copied beside the real tool and a stand-in for the program that only
// tells where it was started; run.sh's package and build steps are stubbed out.
void TestDeliveredDatabase::startersReplaceIncompleteDatabase()
{
    QFETCH(QString, starter);
    QFETCH(Files, before);
    QFETCH(bool, kept);
    const QDir top(m_dir->path());
    const QString home = top.filePath("home");
    // HOME points into the test folder and XDG_DATA_HOME is removed below, so the starter is
    // expected to use the seeded data folder under HOME/.local/share.
    const QString data = home + "/.local/share/corvala20";
    QVERIFY(QDir().mkpath(data));
    QVERIFY(writeFiles(data, before));

    const bool launcher = starter == "launcher";
    // The launcher goes into an install-style bin folder; run.sh goes at the top of a tree whose
    // binaries sit in build/bin. Both get the real tool as a symlink, beside a shell script under
    // the program's name that records its working directory in started-in under HOME.
    const QString bin = top.filePath(launcher ? "install/bin" : "tree/build/bin");
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::link(TESSALY_MAKEDB, bin + "/corvala20-makedb"));
    QVERIFY(writeFiles(bin, {{"corvala20", "#!/bin/sh\npwd > \"$HOME/started-in\"\n"}}));
    QVERIFY(QFile::setPermissions(bin + "/corvala20", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QString script;
    if (launcher) {
        script = bin + "/tessaly";
        QVERIFY(QFile::copy(TESSALY_SOURCE_DIR "/dist/tessaly", script));
    } else {
        script = top.filePath("tree/run.sh");
        QVERIFY(QFile::copy(TESSALY_SOURCE_DIR "/run.sh", script));
        QVERIFY(QDir().mkpath(top.filePath("tree/scripts")));
        // common.sh defines ensure_packages and build_tree as functions that do nothing.
        QVERIFY(writeFiles(top.filePath("tree/scripts"),
                           {{"common.sh", "ensure_packages() { :; }\nbuild_tree() { :; }\n"}}));
    }

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("CORVALA_DB_PASSWORD");
    env.remove("XDG_DATA_HOME");
    env.insert("HOME", home);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(top.path());
    process.start(script, {});
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

    QFile started(home + "/started-in");
    QVERIFY(started.open(QIODevice::ReadOnly));
    // The program must have been started inside the data folder. The recorded directory is trimmed
    // of pwd's trailing newline and compared with the data folder's canonical path.
    QCOMPARE(QString::fromUtf8(started.readAll()).trimmed(), QFileInfo(data).canonicalFilePath());
    // A database with content must stay exactly as seeded. Otherwise, only a fresh and valid pair
    // may remain.
    if (kept) {
        QCOMPARE(readFiles(data), before);
        return;
    }
    QCOMPARE(readFiles(data).keys(), QStringList({"corvala.ini", "corvala.mdb"}));
    const QString problem = deliveredPairProblem(data);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Creates a QCoreApplication rather than a GUI application and runs every slot of the test class.
QTEST_GUILESS_MAIN(TestDeliveredDatabase)
#include "tst_delivereddb.moc"
