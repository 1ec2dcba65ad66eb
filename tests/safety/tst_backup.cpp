// Backups made and restored by the store. The test program also runs itself again, with --writer, as a
// process that is killed in the middle of a write transaction, to leave a hot journal behind.

#include "Backup.h"
#include "Database.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "Schema.h"
#include "SettingsFile.h"
#include "StartupPassword.h"
#include "StoreTestSupport.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <QScopeGuard>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn in withWriter, so the spawned writer inherits this process's environment,
// including a CORVALA_DB_PASSWORD that a test has set just before spawning it.
extern char** environ;

// Registers AutomaticBackup with Qt's meta-type system, so its values can be held in a QVariant
// alongside the other test values.
Q_DECLARE_METATYPE(AutomaticBackup)

namespace {

// File names found inside every data folder and every backup folder: the database, and the
// settings file that holds either its key or only the start-up password mark.
const QString kDb = QStringLiteral("corvala.mdb");
const QString kIni = QStringLiteral("corvala.ini");
// The expected personRows output of a folder built with Alpha and then Beta. makeDataFolder saves
// the subjects in list order, so they get orders 1 and 2.
const QStringList kAlphaBeta = {QStringLiteral("1|Alpha|先生"), QStringLiteral("2|Beta|小姐")};
// The rows of the source folders whose contents a restore must bring into the data folder.
// Comparing against kAlphaBeta shows which database a connection is really reading.
const QStringList kXrayYankee = {QStringLiteral("1|Xray|小姐"), QStringLiteral("2|Yankee|先生")};

// Rows the killed writer adds in each transaction it commits, and the transactions it commits.
constexpr int kWriterRows = 400;
// runWriter loops t = 0, 1, 2. It commits at t = 0 (orders 1001–1400) and at t = 1 (orders
// 2001–2400), and is killed inside t = 2. A rolled-back database therefore holds 2 + 2 × 400 = 802
// person rows.
constexpr int kWriterCommits = 2;

// Keeps only the permission bits, e.g. 0700 for a private folder, so results compare directly with
// octal literals. Returns -1 when stat fails, which never equals an expected mode.
int modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Returns an empty array both for an empty file and for one that cannot be opened. A missing file
// therefore compares equal to an empty one.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the open succeeds and every byte is written. Truncate drops any longer old
// contents, so the file ends up holding exactly bytes.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every file below folder with the SHA-256 of its bytes: the folder's whole state, for before/after.
QMap<QString, QByteArray> folderState(const QString& folder)
{
    // Keys are paths relative to folder, so two states of one folder compare equal only when no
    // entry was added, removed or changed. Folders map to a fixed marker, so an added or removed
    // empty folder also shows.
    QMap<QString, QByteArray> state;
    // Hidden is included so that dot-named entries count as well.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        state[name] = it.fileInfo().isDir()
                          ? QByteArray("folder")
                          : QCryptographicHash::hash(bytesOf(path), QCryptographicHash::Sha256).toHex();
    }
    return state;
}

// Reads Password under [Database] from the folder's corvala.ini. The result is an empty string
// when the file or the value is absent, as in a backup that holds only the start-up password mark.
QString backupKey(const QString& folder)
{
    QSettings settings(QDir(folder).filePath(kIni), QSettings::IniFormat);
    return settings.value(QStringLiteral("Database/Password")).toString();
}

// The person rows as "order|name|sex", in order, of the database at path; empty when it does not open.
QStringList personRows(Database& db)
{
    QStringList rows;
    // The rows are sorted by "order", so the list compares element by element with kAlphaBeta or
    // kXrayYankee, whatever the storage order.
    for (const QVariantList& row : StoreTest::query(db, QStringLiteral("SELECT \"order\", name, sex FROM person "
                                                                       "ORDER BY \"order\"")))
        rows << row[0].toString() + QLatin1Char('|') + row[1].toString() + QLatin1Char('|') + row[2].toString();
    return rows;
}

QString integrity(Database& db)
{
    QStringList lines;
    for (const QVariantList& row : StoreTest::query(db, QStringLiteral("PRAGMA integrity_check")))
        lines << row[0].toString();
    return lines.join(QLatin1Char(';'));
}

// A data folder as the delivery leaves it, holding the named subjects (name, sex), numbered 1, 2, ...
void makeDataFolder(const QString& folder, const QList<QPair<QString, QString>>& subjects)
{
    // A failing QVERIFY here returns from this helper only. The calling test keeps running and
    // then fails at its own later checks.
    QString error;
    QVERIFY2(createDeliveredDatabase(folder, StoreTest::kPassword, &error), qPrintable(error));
    Database db;
    QVERIFY(db.open(QDir(folder).filePath(kDb), StoreTest::kPassword));
    SubjectStore store(db);
    // Each subject goes through askAndSave, the same save path the program uses, driven by a
    // ScriptedNamer that answers with the given name and sex. Messages::show must report success
    // for each one.
    for (const auto& [name, sex] : subjects) {
        Subject subject;
        subject.face.choose(1, 1, 2);
        StoreTest::ScriptedNamer namer(name, sex);
        QVERIFY(Messages::show(askAndSave(store, subject, namer)));
    }
}

// --writer <database>: commits kWriterCommits transactions of kWriterRows rows each, then begins one more,
// writes enough for SQLite to spill pages into the file, says "inside" and waits to be killed.
int runWriter(const QString& path)
{
    // The key is found the same way the program finds it for that folder. The writer therefore
    // also works on a backup folder, or behind a start-up password when CORVALA_DB_PASSWORD was
    // set before spawning. Return codes 3 (no open) and 4 (SQL error) end the process before the
    // kill, and withWriter counts that as a failure.
    Database db;
    if (!db.open(path, databasePassword(QFileInfo(path).absolutePath())))
        return 3;
    try {
        // A page cache of four pages cannot hold 400 rows of more than 300 bytes each. SQLite must
        // then spill dirty pages into the database file before the commit, which leaves a hot
        // journal when the process dies inside the transaction.
        StoreTest::exec(db, QStringLiteral("PRAGMA cache_size = 4"));
        for (int t = 0; t <= kWriterCommits; ++t) {
            StoreTest::exec(db, QStringLiteral("BEGIN"));
            // The recursive CTE generates i = 1..kWriterRows. The order 1000·(t+1)+i keeps each
            // transaction's rows apart from one another and from the subjects' small orders. The
            // name is i zero-padded to 300 characters, which makes every row large.
            StoreTest::exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                               "i < %1) INSERT INTO person SELECT %2 + i, printf('%0300d', i), "
                                               "'先生' FROM n")
                                    .arg(kWriterRows)
                                    .arg(1000 * (t + 1)));
            if (t < kWriterCommits) {
                StoreTest::exec(db, QStringLiteral("COMMIT"));
                continue;
            }
            // The writer announces itself only after the last insert, so the parent kills it while
            // the transaction is open and its pages are already written.
            std::fputs("inside\n", stdout);
            std::fflush(stdout);
            // pause() returns only after a handled signal. SIGKILL ends the process without
            // returning, so the open transaction is neither committed nor rolled back by this
            // process.
            for (;;)
                ::pause();
        }
    } catch (const DbError&) {
        return 4;
    }
    return 0;
}

// --busy-writer <database>: adds a person row and its exponent row in one transaction, over and over,
// saying "running" after the first, until it is killed.
int runBusyWriter(const QString& path)
{
    Database db;
    if (!db.open(path, databasePassword(QFileInfo(path).absolutePath())))
        return 3;
    try {
        // n starts at 100, which keeps these rows clear of the subjects' orders. Each transaction
        // adds one row to person and one to exponent, so the two counts rise together in any
        // consistent snapshot.
        for (int n = 100;; ++n) {
            // BEGIN IMMEDIATE takes the write lock before the first insert, so the transaction
            // cannot fail part-way through on a lock upgrade.
            StoreTest::exec(db, QStringLiteral("BEGIN IMMEDIATE"));
            StoreTest::exec(db, QStringLiteral("INSERT INTO person VALUES (%1, 'W%1', '先生')").arg(n));
            StoreTest::exec(db, QStringLiteral("INSERT INTO exponent (\"序号\") VALUES (%1)").arg(n));
            StoreTest::exec(db, QStringLiteral("COMMIT"));
            // "running" is written only after the first commit, so the parent starts its backups
            // once at least one writer row exists.
            if (n == 100) {
                std::fputs("running\n", stdout);
                std::fflush(stdout);
            }
            // A pause between commands, as a person at a keyboard leaves: without any, readers starve.
            ::usleep(20000);
        }
    } catch (const DbError&) {
        return 4;
    }
}

// Runs this program as a writer on path (mode "--writer" or "--busy-writer") until it says `ready`,
// then calls `meanwhile` and kills it with SIGKILL. False when the writer never said it.
template <typename Meanwhile>
bool withWriter(const char* mode, const QString& path, const QByteArray& ready, Meanwhile&& meanwhile)
{
    // O_CLOEXEC keeps both ends of the pipe out of the child. The only exception is the stdout
    // that adddup2 installs, because dup2 clears the flag on the new descriptor.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // The child is this same test program, chosen by mode, so runWriter or runBusyWriter runs in a
    // separate process that can be killed without harming the test.
    QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    QByteArray flag = mode;
    QByteArray target = path.toLocal8Bit();
    char* argv[] = {program.data(), flag.data(), target.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return false;
    }
    QByteArray said;
    char buffer[64];
    pollfd pfd{fds[0], POLLIN, 0};
    // Reading goes on until the ready text has arrived, the child closes its output, or 120000 ms
    // (two minutes) pass with nothing to read. The text may come split over several reads, hence
    // the accumulating buffer.
    while (!said.contains(ready) && ::poll(&pfd, 1, 120000) > 0) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        said.append(buffer, n);
    }
    // meanwhile runs only while the child is known to be inside its work. It is skipped on a
    // timeout or an early exit, though the child is still killed and reaped below.
    if (said.contains(ready))
        meanwhile();
    ::close(fds[0]);
    ::kill(pid, SIGKILL);
    // waitpid reaps the child and yields its status. The result is true only if the ready text
    // came and the child died from this SIGKILL, so a writer that exited on its own with 3 or 4
    // counts as a failure.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return said.contains(ready) && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs the writer on path and kills it with SIGKILL once it is inside its last transaction.
bool killWriterInsideTransaction(const QString& path)
{
    // Nothing needs doing while the writer waits. The point is only to leave the database with a
    // hot journal once the writer is killed.
    return withWriter("--writer", path, "inside\n", [] {});
}

// A folder holding what a complete automatic backup holds (not a database that opens): rotation goes by
// what is there, not by opening each one.
void makeStandInBackup(const QString& folder)
{
    // The three entries carry no real data: a 1 KB database file of 'd' bytes, a settings file
    // with a password line, and a source.sha256 holding "0". Together they give the names an
    // automatic backup holds.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(QDir(folder).filePath(kDb), QByteArray(1024, 'd')));
    QVERIFY(writeBytes(QDir(folder).filePath(kIni), "[Database]\nPassword=\"stand-in\"\n"));
    QVERIFY(writeBytes(QDir(folder).filePath(QStringLiteral("source.sha256")), "0\n"));
}

bool copyInto(const QString& from, const QString& to)
{
    // QFile::copy does not overwrite an existing file, so the target is removed first. When the
    // target is absent, the failed remove changes nothing.
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

// QTest::qExec runs each private slot in turn. A slot with a _data twin runs once for each of that
// twin's rows. Most tests build fresh QTemporaryDir folders, which are removed when they leave
// scope.
class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void backupOfOpenDatabase();
    void backupsBesideABusyWriter();
    void backupRefusals();
    void badBackupsChangeNothing_data();
    void badBackupsChangeNothing();
    void restoreReplacesAndKeepsTheCurrentFile();
    void restoredFileOpensWithTheFolderKey_data();
    void restoredFileOpensWithTheFolderKey();
    void restoreBesideAHotJournal();
    void automaticBackups();
    void automaticBackupNamesKeepTheirOrder();
    void automaticBackupFailures();
    void backupsBehindTheStartupPassword();
    void restoreOfABackupBehindAPassword_data();
    void restoreOfABackupBehindAPassword();
    void automaticBackupsFollowThePasswordChanges();
    void unfinishedBackupsNeverPushWholeOnesOut();
    void rotationLeavesLinksAndForeignFolders();
    void oversizedSettingsFileIsRefused();
    void keptDatabaseFollowsThePassword();
    void backupHoldingAJournalStillRestores_data();
    void backupHoldingAJournalStillRestores();
    void environmentKeyLeavesNoKeyInBackups();
    void startBringsLeakingBackupsBehindThePassword();
    void startUndoesARestoreKilledBeforeTheSwitch();
};

// Runs once before every test. Without it, a value inherited from the shell could change which key
// the code under test picks.
void TestBackup::initTestCase()
{
    // The tests choose their keys through the settings files.
    qunsetenv("CORVALA_DB_PASSWORD");
}

// Checks a backup made through one open connection while another connection holds an uncommitted
// write. It covers the permissions, the set of files, the backup's own key, and contents equal to
// the committed state.
void TestBackup::backupOfOpenDatabase()
{
    QTemporaryDir data;
    QTemporaryDir target;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")},
                                 {QStringLiteral("Beta"), QStringLiteral("小姐")}});
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    // Dumped before the other connection writes, so this is the state the backup must equal.
    const QStringList before = StoreTest::dump(db);

    // Another connection is in the middle of writing: the copy holds what was committed, nothing of the rest.
    Database other;
    QVERIFY(other.open(data.filePath(kDb), StoreTest::kPassword));
    // IMMEDIATE holds the write lock across makeBackup. The backup must still succeed, and it must
    // leave out Gamma, which is committed only afterwards.
    StoreTest::exec(other, QStringLiteral("BEGIN IMMEDIATE"));
    StoreTest::exec(other, QStringLiteral("INSERT INTO person VALUES (3, 'Gamma', '先生')"));

    // A target name with non-ASCII characters, so the backup code must handle such paths.
    const QString folder = target.filePath(QStringLiteral("Tessaly备份-20261213-231500"));
    QString reason;
    QVERIFY2(StoreTest::answered(makeBackup(db, folder), &reason), qPrintable(reason));
    StoreTest::exec(other, QStringLiteral("COMMIT"));

    // 0700 on the folder and 0600 on the files: only the owner may read the copy or its key.
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(QDir(folder).filePath(kDb)), 0600);
    QCOMPARE(modeOf(QDir(folder).filePath(kIni)), 0600);
    // entryList sorts by name, so corvala.ini comes before corvala.mdb. A manual backup holds
    // exactly these two files, with no journal and no source.sha256.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{kIni, kDb}));

    // The backup gets a key of its own, non-empty and different from the live one. The live
    // password must not open the copy; only that key does.
    const QString key = backupKey(folder);
    QVERIFY(!key.isEmpty());
    QVERIFY(key != StoreTest::kPassword);
    Database copy;
    QVERIFY(!copy.open(QDir(folder).filePath(kDb), StoreTest::kPassword));
    QVERIFY(copy.open(QDir(folder).filePath(kDb), key));
    QCOMPARE(integrity(copy), QStringLiteral("ok"));
    QCOMPARE(personRows(copy), kAlphaBeta);
    QCOMPARE(StoreTest::dump(copy), before);
    QVERIFY(StoreTest::answered(checkBackup(folder), &reason));
}

// Up to 20 backups are taken through one connection while another process keeps committing. Every
// copy must be internally consistent.
void TestBackup::backupsBesideABusyWriter()
{
    QTemporaryDir data;
    QTemporaryDir target;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")},
                                 {QStringLiteral("Beta"), QStringLiteral("小姐")}});
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));

    // Every commit of the writer adds one row to each of two tables that the copy takes one after the
    // other; a copy that is not one snapshot shows the two counts apart.
    QStringList folders;
    QString failure;
    const bool ran = withWriter("--busy-writer", data.filePath(kDb), "running\n", [&] {
        // The loop stops at the first failure, which is recorded with the index of the backup that
        // failed.
        for (int i = 0; i < 20 && failure.isEmpty(); ++i) {
            folders << target.filePath(QString::number(i));
            if (!StoreTest::answered(makeBackup(db, folders.last()), &failure))
                failure.prepend(QStringLiteral("backup %1: ").arg(i));
        }
    });
    QVERIFY(ran);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QSet<qlonglong> sizes;
    for (const QString& folder : std::as_const(folders)) {
        Database copy;
        // Each copy opens with the key stored in its own folder, not with the live password.
        QVERIFY(copy.open(QDir(folder).filePath(kDb), backupKey(folder)));
        QCOMPARE(integrity(copy), QStringLiteral("ok"));
        const qlonglong persons = StoreTest::rowCount(copy, QStringLiteral("person"));
        // The writer adds to person and exponent in one transaction. Unequal counts in a copy
        // would mean the two tables came from different moments.
        QCOMPARE(StoreTest::rowCount(copy, QStringLiteral("exponent")), persons);
        sizes << persons;
    }
    // The writer did write while the copies were taken.
    QVERIFY(sizes.size() > 1);
}

// A backup into an existing folder is refused, and that folder keeps only note.txt. A backup
// through a Database that was never opened is refused before anything is created.
void TestBackup::backupRefusals()
{
    QTemporaryDir data;
    QTemporaryDir target;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));

    const QString taken = target.filePath(QStringLiteral("taken"));
    QVERIFY(QDir().mkdir(taken));
    QVERIFY(writeBytes(QDir(taken).filePath(QStringLiteral("note.txt")), "mine"));
    QString reason;
    // The reason text includes the full path of the folder that already exists.
    QVERIFY(!StoreTest::answered(makeBackup(db, taken), &reason));
    QCOMPARE(reason, QStringLiteral("%1 已经存在，请另选一个名字。").arg(taken));
    QCOMPARE(QDir(taken).entryList(QDir::Files), QStringList{QStringLiteral("note.txt")});

    const QString folder = target.filePath(QStringLiteral("fresh"));
    Database closed;
    // This Database was never opened, so the refusal must come before the target folder is
    // created.
    QVERIFY(!StoreTest::answered(makeBackup(closed, folder), &reason));
    QCOMPARE(reason, QStringLiteral("没有连接数据库，无法备份。"));
    QVERIFY(!QFileInfo::exists(folder));
}

// Each row gives a damage name and the exact reason that both checkBackup and restoreBackup must
// return. The "missing folder" reason keeps a %1, which the test fills in with the path.
void TestBackup::badBackupsChangeNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::addRow("missing folder") << "missing folder" << QStringLiteral("找不到备份文件夹 %1。");
    QTest::addRow("missing database") << "missing database"
                                      << QStringLiteral("备份文件夹中没有数据库文件 corvala.mdb。");
    QTest::addRow("missing key") << "missing key"
                                 << QStringLiteral("备份文件夹中没有打开备份所需的密钥（corvala.ini）。");
    // An empty Password value gets the same reason as a missing settings file.
    QTest::addRow("empty key") << "empty key" << QStringLiteral("备份文件夹中没有打开备份所需的密钥（corvala.ini）。");
    QTest::addRow("wrong key") << "wrong key"
                               << QStringLiteral("备份数据库无法用它的密钥打开：密钥不对，或者文件不是数据库。");
    QTest::addRow("not a database") << "not a database"
                                    << QStringLiteral("备份数据库无法用它的密钥打开：密钥不对，或者文件不是数据库。");
    QTest::addRow("missing table") << "missing table"
                                   << QStringLiteral("备份数据库缺少数据表 allPK，不是本程序的数据库。");
    QTest::addRow("damaged page") << "damaged page" << QStringLiteral("备份数据库已损坏，完整性检查没有通过。");
}

// Applies one kind of damage to a valid backup of another folder. Check and restore must then give
// the same reason, and the restore must leave the data folder and its open connection exactly as
// they were.
void TestBackup::badBackupsChangeNothing()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);

    QTemporaryDir data;
    QTemporaryDir source;
    QTemporaryDir target;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")},
                                 {QStringLiteral("Beta"), QStringLiteral("小姐")}});
    // The source holds Xray only, so any backup data leaking into the data folder would show in
    // personRows.
    makeDataFolder(source.path(), {{QStringLiteral("Xray"), QStringLiteral("小姐")}});
    QString error;
    QString folder = target.filePath(QStringLiteral("backup"));
    {
        Database sourceDb;
        QVERIFY(sourceDb.open(source.filePath(kDb), StoreTest::kPassword));
        QVERIFY2(StoreTest::answered(makeBackup(sourceDb, folder), &error), qPrintable(error));
    }
    const QString backupDb = QDir(folder).filePath(kDb);
    const QString backupIni = QDir(folder).filePath(kIni);
    // The row is picked by its damage string. "missing folder" points at a path that is never
    // created.
    if (damage == QLatin1String("missing folder")) {
        folder = target.filePath(QStringLiteral("nowhere"));
        reason = reason.arg(folder);
    } else if (damage == QLatin1String("missing database")) {
        QVERIFY(QFile::remove(backupDb));
    } else if (damage == QLatin1String("missing key")) {
        QVERIFY(QFile::remove(backupIni));
    } else if (damage == QLatin1String("empty key")) {
        // Password= with nothing after it.
        QVERIFY(writeBytes(backupIni, "[Database]\nPassword=\n"));
    } else if (damage == QLatin1String("wrong key")) {
        QVERIFY(writeBytes(backupIni, "[Database]\nPassword=\"not_the_key_42\"\n"));
    } else if (damage == QLatin1String("not a database")) {
        // 200 repeats of a 31-byte line give 6,200 bytes of plain text in place of the database.
        QVERIFY(writeBytes(backupDb, QByteArray("just some text, not a database\n").repeated(200)));
    } else if (damage == QLatin1String("missing table")) {
        Database backup;
        // The file is opened with the backup's own key so that only a table is dropped. The file
        // still opens, but it lacks allPK.
        QVERIFY(backup.open(backupDb, backupKey(folder)));
        StoreTest::exec(backup, QStringLiteral("DROP TABLE allPK"));
    } else if (damage == QLatin1String("damaged page")) {
        // A page in the middle of the file: the key still opens it, the page's check fails.
        QByteArray bytes = bytesOf(backupDb);
        QVERIFY(bytes.size() >= 4 * 1024);
        // For an 8192-byte file: 8192 / 1024 / 2 = 4, so page = 4096, and bytes 4196 to 4495 are
        // inverted. The check of at least 4 KB keeps page at 2048 or more, so the first 2048 bytes
        // are never changed.
        const qsizetype page = (bytes.size() / 1024 / 2) * 1024;
        for (qsizetype i = page + 100; i < page + 400; ++i)
            bytes[i] = char(~bytes[i]);
        QVERIFY(writeBytes(backupDb, bytes));
    }

    // The Recorder collects messages shown during its lifetime. Failures must come back as
    // reasons, never as shown messages.
    Messages::Recorder messages;
    error.clear();
    QVERIFY(!StoreTest::answered(checkBackup(folder), &error));
    QCOMPARE(error, reason);

    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    const QMap<QString, QByteArray> before = folderState(data.path());
    // kept starts non-empty, so the test can see that a failed restore clears it.
    QString kept = QStringLiteral("untouched");
    error.clear();
    // The restore runs through the open connection, which must still be open afterwards and still
    // show the old rows.
    QVERIFY(!StoreTest::answered(restoreBackup(db, data.path(), folder, &kept), &error));
    QCOMPARE(error, reason);
    QVERIFY(kept.isEmpty());
    QCOMPARE(folderState(data.path()), before);
    QVERIFY(db.isOpen());
    QCOMPARE(personRows(db), kAlphaBeta);
    QVERIFY(messages.texts().isEmpty());
}

// A successful restore swaps in the backup's contents. The replaced database moves into a kept
// folder that works as a backup of its own, and neither the backup nor the data folder's settings
// change.
void TestBackup::restoreReplacesAndKeepsTheCurrentFile()
{
    QTemporaryDir data;
    QTemporaryDir source;
    QTemporaryDir target;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")},
                                 {QStringLiteral("Beta"), QStringLiteral("小姐")}});
    makeDataFolder(source.path(), {{QStringLiteral("Xray"), QStringLiteral("小姐")},
                                   {QStringLiteral("Yankee"), QStringLiteral("先生")}});
    const QString folder = target.filePath(QStringLiteral("backup"));
    QString reason;
    {
        Database sourceDb;
        QVERIFY(sourceDb.open(source.filePath(kDb), StoreTest::kPassword));
        QVERIFY2(StoreTest::answered(makeBackup(sourceDb, folder), &reason), qPrintable(reason));
    }
    // Before-states of the backup and of the settings show that the restore read the backup
    // without changing it, and kept the data folder's own settings file.
    const QMap<QString, QByteArray> backupBefore = folderState(folder);
    const QByteArray settingsBefore = bytesOf(data.filePath(kIni));

    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    // databaseFolder gives the folder of the open file, which here equals the data folder handed
    // to restore.
    QCOMPARE(databaseFolder(db), data.path());
    QString kept;
    QVERIFY2(StoreTest::answered(restoreBackup(db, data.path(), folder, &kept), &reason), qPrintable(reason));

    QVERIFY(db.isOpen());
    QCOMPARE(personRows(db), kXrayYankee);
    QCOMPARE(integrity(db), QStringLiteral("ok"));
    // kept is a name relative to the data folder: corvala.mdb.bak- followed by eight digits, a
    // dash and six digits, e.g. corvala.mdb.bak-20261213-231500.
    QVERIFY2(QRegularExpression(QStringLiteral("^corvala\\.mdb\\.bak-\\d{8}-\\d{6}$")).match(kept).hasMatch(),
             qPrintable(kept));
    // Only the two files may remain at the top level afterwards, so no temporary restore file and
    // no journal may be left behind.
    QCOMPARE(QDir(data.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{kIni, kDb}));
    QCOMPARE(QDir(data.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), (QStringList{kept}));
    QCOMPARE(modeOf(data.filePath(kDb)), 0600);
    QCOMPARE(bytesOf(data.filePath(kIni)), settingsBefore);
    QCOMPARE(folderState(folder), backupBefore);

    // The kept database is a backup of its own: its folder holds the key that opens it.
    const QString keptFolder = data.filePath(kept);
    QCOMPARE(modeOf(keptFolder), 0700);
    QCOMPARE(QDir(keptFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{kIni, kDb}));
    QCOMPARE(modeOf(QDir(keptFolder).filePath(kIni)), 0600);
    // The kept folder's settings hold the data folder's key, the one that opened the replaced
    // file.
    QCOMPARE(backupKey(keptFolder), StoreTest::kPassword);
    QVERIFY2(StoreTest::answered(checkBackup(keptFolder), &reason), qPrintable(reason));
    Database keptDb;
    QVERIFY(keptDb.open(QDir(keptFolder).filePath(kDb), StoreTest::kPassword));
    QCOMPARE(personRows(keptDb), kAlphaBeta);
}

// settingsKey says whether the data folder keeps its corvala.ini. environmentKey, when non-empty,
// is put in the environment. takesBackupSettings says whether the restore must copy the backup's
// settings file in. In the last row there is neither key, so only the backup's own key can open
// the result.
void TestBackup::restoredFileOpensWithTheFolderKey_data()
{
    QTest::addColumn<bool>("settingsKey");
    QTest::addColumn<QString>("environmentKey");
    QTest::addColumn<bool>("takesBackupSettings");
    QTest::addRow("settings file") << true << QString() << false;
    QTest::addRow("environment") << false << QStringLiteral("env_key_7731") << false;
    QTest::addRow("no key at all") << false << QString() << true;
}

// The restore runs through a Database that is not open, with the data folder's key coming from a
// different place in each row.
void TestBackup::restoredFileOpensWithTheFolderKey()
{
    QFETCH(bool, settingsKey);
    QFETCH(QString, environmentKey);
    QFETCH(bool, takesBackupSettings);

    QTemporaryDir data;
    QTemporaryDir source;
    QTemporaryDir target;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    makeDataFolder(source.path(), {{QStringLiteral("Xray"), QStringLiteral("小姐")},
                                   {QStringLiteral("Yankee"), QStringLiteral("先生")}});
    const QString folder = target.filePath(QStringLiteral("backup"));
    QString reason;
    {
        Database sourceDb;
        QVERIFY(sourceDb.open(source.filePath(kDb), StoreTest::kPassword));
        QVERIFY2(StoreTest::answered(makeBackup(sourceDb, folder), &reason), qPrintable(reason));
    }
    // Without corvala.ini, the data folder's key can come only from the environment, or from
    // nowhere.
    if (!settingsKey)
        QVERIFY(QFile::remove(data.filePath(kIni)));
    if (!environmentKey.isEmpty())
        qputenv("CORVALA_DB_PASSWORD", environmentKey.toUtf8());
    // The guard unsets the variable on every exit, including a failed check that returns early.
    const auto unset = qScopeGuard([] { qunsetenv("CORVALA_DB_PASSWORD"); });

    Database db;
    // db is closed here, and restoreBackup must leave it open on the restored file.
    QVERIFY2(StoreTest::answered(restoreBackup(db, data.path(), folder), &reason), qPrintable(reason));
    QVERIFY(db.isOpen());
    QCOMPARE(personRows(db), kXrayYankee);
    db.close();

    // The restored file must open with the data folder's settings key first, else with the
    // environment key, else with the backup's own key brought along with its settings file. For
    // the "environment" row that key is env_key_7731.
    const QString expectedKey =
        settingsKey ? StoreTest::kPassword : (environmentKey.isEmpty() ? backupKey(folder) : environmentKey);
    Database check;
    QVERIFY(check.open(data.filePath(kDb), expectedKey));
    QCOMPARE(personRows(check), kXrayYankee);
    // corvala.ini exists afterwards only if it was kept or taken from the backup. With an
    // environment key, the restore must not write a key file.
    QCOMPARE(QFileInfo::exists(data.filePath(kIni)), settingsKey || takesBackupSettings);
    if (takesBackupSettings) {
        QCOMPARE(bytesOf(data.filePath(kIni)), bytesOf(QDir(folder).filePath(kIni)));
        QCOMPARE(modeOf(data.filePath(kIni)), 0600);
    }
}

void TestBackup::restoreBesideAHotJournal()
{
    QTemporaryDir data;
    QTemporaryDir work;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")},
                                 {QStringLiteral("Beta"), QStringLiteral("小姐")}});
    // The hand-made backup the old advice described (both files copied while the program was closed),
    // and one made by the program, both of the same state.
    const QString handCopy = work.filePath(QStringLiteral("hand"));
    // Both files are copied while no connection to the database is open.
    QVERIFY(QDir().mkdir(handCopy));
    QVERIFY(QFile::copy(data.filePath(kDb), QDir(handCopy).filePath(kDb)));
    QVERIFY(QFile::copy(data.filePath(kIni), QDir(handCopy).filePath(kIni)));
    const QString backup = work.filePath(QStringLiteral("backup"));
    QString reason;
    {
        Database db;
        QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
        QVERIFY2(StoreTest::answered(makeBackup(db, backup), &reason), qPrintable(reason));
    }

    // From here on, the data folder's database has a hot journal from a later, unfinished
    // transaction.
    QVERIFY(killWriterInsideTransaction(data.filePath(kDb)));
    const QString journal = data.filePath(kDb) + QStringLiteral("-journal");
    QVERIFY(QFileInfo(journal).size() > 0);
    // The file and journal exactly as the killed writer left them, for comparison with the kept
    // copy.
    const QByteArray killedDb = bytesOf(data.filePath(kDb));
    const QByteArray killedJournal = bytesOf(journal);

    // The fault: the hand copy put back beside the journal takes the journal's pages of a later state.
    {
        const QString restored = work.filePath(QStringLiteral("by-hand"));
        QVERIFY(QDir().mkdir(restored));
        QVERIFY(copyInto(QDir(handCopy).filePath(kDb), QDir(restored).filePath(kDb)));
        QVERIFY(copyInto(QDir(handCopy).filePath(kIni), QDir(restored).filePath(kIni)));
        QVERIFY(writeBytes(QDir(restored).filePath(kDb) + QStringLiteral("-journal"), killedJournal));
        Database db;
        // Opening, the integrity check and the reads may each throw DbError. Any throw counts as
        // not sound, so the block only needs the final result.
        bool sound = db.open(QDir(restored).filePath(kDb), StoreTest::kPassword);
        try {
            sound = sound && integrity(db) == QLatin1String("ok") && personRows(db) == kAlphaBeta;
        } catch (const DbError&) {
            sound = false;
        }
        QVERIFY2(!sound, "the hand restore beside a hot journal came out whole: the fault did not show");
    }

    // The program's restore in the same place.
    Database db;
    QString kept;
    // The restore targets the same data folder, whose journal still belongs to the killed writer's
    // database.
    QVERIFY2(StoreTest::answered(restoreBackup(db, data.path(), backup, &kept), &reason), qPrintable(reason));
    QVERIFY(db.isOpen());
    QCOMPARE(integrity(db), QStringLiteral("ok"));
    QCOMPARE(personRows(db), kAlphaBeta);
    // The counts of the other tables must match the folder as makeDataFolder left it, so no page
    // from the journal may reach the restored file.
    QCOMPARE(StoreTest::rowCount(db, QStringLiteral("selection")), 28);
    QCOMPARE(StoreTest::rowCount(db, QStringLiteral("exponent_important")), 2);
    // The restore must not leave the old journal beside the restored database.
    QVERIFY(!QFileInfo::exists(journal));

    // The kept copy took the journal along, and with it comes back whole as the killed writer left it:
    // the two subjects and the rows of the transactions it committed.
    const QString keptDatabase = QDir(data.filePath(kept)).filePath(kDb);
    // The kept files are byte-equal to the file and journal the killed writer left, so the restore
    // moved them untouched. Opening the kept database then rolls back to 802 rows.
    QCOMPARE(bytesOf(keptDatabase), killedDb);
    QCOMPARE(bytesOf(keptDatabase + QStringLiteral("-journal")), killedJournal);
    Database keptDb;
    QVERIFY(keptDb.open(keptDatabase, StoreTest::kPassword));
    QCOMPARE(integrity(keptDb), QStringLiteral("ok"));
    QCOMPARE(StoreTest::rowCount(keptDb, QStringLiteral("person")), 802);
}

// Covers automatic backups into the data folder's backups folder: permissions, the three files,
// skipping when nothing changed, rotation down to five, and leaving alone a folder that is not a
// backup.
void TestBackup::automaticBackups()
{
    QTemporaryDir data;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    const QString root = data.filePath(QStringLiteral("backups"));
    // This name starts with a letter, so backups() never lists it, and rotation must not remove
    // it.
    QVERIFY(QDir().mkpath(QDir(root).filePath(QStringLiteral("mine, not a backup"))));
    auto backups = [&] {
        // Lists only entries whose name starts with a digit, sorted by name, so the last one is
        // the newest.
        return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name).filter(QRegularExpression("^\\d"));
    };

    QString reason;
    // The first call also creates the backups folder with mode 0700.
    QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
    QCOMPARE(modeOf(root), 0700);
    QStringList made = backups();
    QCOMPARE(made.size(), 1);
    const QString first = QDir(root).filePath(made.first());
    QCOMPARE(modeOf(first), 0700);
    // An automatic backup holds source.sha256 beside the database and its settings.
    QCOMPARE(QDir(first).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{kIni, kDb, QStringLiteral("source.sha256")}));
    for (const QString& file : QDir(first).entryList(QDir::Files | QDir::Hidden))
        QCOMPARE(modeOf(QDir(first).filePath(file)), 0600);
    QVERIFY2(StoreTest::answered(checkBackup(first), &reason), qPrintable(reason));

    // Nothing changed: nothing made, however often the program starts.
    QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Unchanged);
    QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Unchanged);
    QCOMPARE(backups(), made);

    SubjectStore store(db);
    const QStringList names = {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                               QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};
    for (const QString& name : names) {
        Subject subject;
        StoreTest::ScriptedNamer namer(name, QStringLiteral("小姐"));
        QVERIFY(Messages::show(askAndSave(store, subject, namer)));
        // Each new subject changes the database, so every call makes a backup.
        QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
        const QStringList now = backups();
        // No more than five backups exist at any time, and the new one always sorts last.
        QVERIFY(now.size() <= 5);
        QVERIFY2(now.last() > made.last(), qPrintable(now.join(QLatin1Char(' '))));
        made << now.last();
    }
    // Seven made, the two oldest gone; the folder that is not a backup stays.
    QCOMPARE(backups(), made.mid(2));
    QVERIFY(QFileInfo(QDir(root).filePath(QStringLiteral("mine, not a backup"))).isDir());

    Database newest;
    const QString newestFolder = QDir(root).filePath(made.last());
    QVERIFY(newest.open(QDir(newestFolder).filePath(kDb), backupKey(newestFolder)));
    // The newest backup holds Alpha plus B to G, which is 7 persons.
    QCOMPARE(StoreTest::rowCount(newest, QStringLiteral("person")), 7);
}

// Checks that the order of backup names comes from their digits: numbered suffixes compare as
// numbers, and a name from a clock that ran ahead still gets followed, not overtaken.
void TestBackup::automaticBackupNamesKeepTheirOrder()
{
    QTemporaryDir data;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    const QString root = data.filePath(QStringLiteral("backups"));
    // Earlier backups: two of one second, numbered past 9, and two from a clock that ran ahead.
    for (const char* name : {"20200101-000000-9", "20200101-000000-10", "29991231-235959", "29991231-235959-2"})
        makeStandInBackup(QDir(root).filePath(QString::fromLatin1(name)));
    // Names that come close but are not the program's: never counted, ordered or removed.
    const QSet<QString> strangers = {QStringLiteral("20200101-00000"),     QStringLiteral("2020010a-000000"),
                                     QStringLiteral("20200101-000000-"),   QStringLiteral("20200101-000000-1234567"),
                                     QStringLiteral("20200101_000000"),    QStringLiteral("20200101-000000x"),
                                     QStringLiteral("20200101-000000-2a"), QStringLiteral("٢٠٢٠٠١٠١-000000"),
                                     QStringLiteral("00000000-000000-1-1")};
    // Every stranger is a real folder, so rotation sees it and must still leave it alone.
    for (const QString& name : strangers)
        QVERIFY(QDir().mkpath(QDir(root).filePath(name)));
    // listed() returns the folders minus the strangers. A stranger that has gone appears as
    // "missing: name", so the comparison shows which one was removed.
    auto listed = [&] {
        const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QSet<QString> set(names.begin(), names.end());
        for (const QString& name : strangers)
            if (!set.remove(name))
                set.insert(QStringLiteral("missing: ") + name);
        return set;
    };

    QString reason;
    QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
    // The new backup is named 29991231-235959-3. The newest existing name lies in the future, so
    // the new name continues its numbering to keep sorting after it. Nothing is removed, since
    // there are exactly five.
    QCOMPARE(listed(), (QSet<QString>{"20200101-000000-9", "20200101-000000-10", "29991231-235959", "29991231-235959-2",
                                      "29991231-235959-3"}));
    // The newest is the one just made, so an unchanged database makes no other.
    QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Unchanged);

    StoreTest::exec(db, QStringLiteral("INSERT INTO person VALUES (9, 'Zulu', '小姐')"));
    // A sixth backup removes the oldest, which is -9: suffixes compare as numbers, and 9 < 10,
    // whereas plain string order would remove -10.
    QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
    QCOMPARE(listed(), (QSet<QString>{"20200101-000000-10", "29991231-235959", "29991231-235959-2", "29991231-235959-3",
                                      "29991231-235959-4"}));
}

void TestBackup::automaticBackupFailures()
{
    QTemporaryDir data;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    const QString root = data.filePath(QStringLiteral("backups"));
    // A regular file sits where the backups folder would go.
    QVERIFY(writeBytes(root, "a file where the folder belongs"));

    QString reason;
    QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Failed);
    QCOMPARE(reason, QStringLiteral("%1 不是文件夹，无法保存自动备份。").arg(root));
    QCOMPARE(bytesOf(root), QByteArray("a file where the folder belongs"));

    Database closed;
    QVERIFY(QFile::remove(root));
    // A Database that was never opened: the backups folder must not even be created.
    QCOMPARE(StoreTest::automaticBackup(closed, data.path(), &reason), AutomaticBackup::Failed);
    QCOMPARE(reason, QStringLiteral("没有连接数据库，无法备份。"));
    QVERIFY(!QFileInfo::exists(root));
}

namespace {

// The password contains non-ASCII characters and spaces.
const QString kStartupPassword = QStringLiteral("梅花 backup 42");
const QString kNextPassword = QStringLiteral("second-password-9");
// The exact bytes of a settings file that holds only the start-up password mark and no key.
const QByteArray kPasswordOnly = "[Database]\nStartupPassword=true\n";

// Answers a password question with the given answers in turn, then cancels; records each attempt.
PasswordAsker answers(const QStringList& given, QList<int>* asked)
{
    // asked is held by pointer, so it must outlive every call. Call k records its attempt number
    // and returns given[k-1]. Any call past the end returns an empty string, which the tests
    // expect to cancel with an empty reason. With {"wrong one", password}, asked ends as {1, 2}.
    return [given, asked](int attempt) {
        asked->append(attempt);
        return asked->size() <= given.size() ? given.at(asked->size() - 1) : QString();
    };
}

} // namespace

void TestBackup::backupsBehindTheStartupPassword()
{
    QTemporaryDir data;
    QTemporaryDir target;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")},
                                 {QStringLiteral("Beta"), QStringLiteral("小姐")}});
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    // From here on, the data folder's key is replaced by the start-up password.
    QCOMPARE(setStartupPassword(db, data.path(), kStartupPassword), KeyChange::Done);

    QString reason;
    const QString manual = target.filePath(QStringLiteral("manual"));
    QVERIFY2(StoreTest::answered(makeBackup(db, manual), &reason), qPrintable(reason));
    QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
    const QString root = data.filePath(QStringLiteral("backups"));
    const QString automatic = QDir(root).filePath(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).first());

    for (const QString& folder : {manual, automatic}) {
        // Whoever copies the folder finds no key to open the copy with; the password opens it.
        QCOMPARE(bytesOf(QDir(folder).filePath(kIni)), kPasswordOnly);
        QCOMPARE(modeOf(QDir(folder).filePath(kIni)), 0600);
        Database copy;
        QVERIFY(!copy.open(QDir(folder).filePath(kDb), StoreTest::kPassword));
        QVERIFY(copy.open(QDir(folder).filePath(kDb), kStartupPassword));
        QCOMPARE(personRows(copy), kAlphaBeta);
        copy.close();

        QList<int> asked;
        QVERIFY(!StoreTest::answered(checkBackup(folder), &reason));
        QCOMPARE(reason, QStringLiteral("这个备份设有启动密码，输入密码才能打开。"));
        // An asker with no answers cancels at the first question: empty reason, one question
        // asked.
        QVERIFY(!StoreTest::answered(checkBackup(folder, answers({}, &asked)), &reason));
        QCOMPARE(reason, QString());
        QCOMPARE(asked, (QList<int>{1}));
        asked.clear();
        // Four answers are supplied, but only three are asked for. The check stops after the third
        // wrong attempt, so the correct fourth answer is never used.
        QVERIFY(!StoreTest::answered(checkBackup(folder, answers({QStringLiteral("a"), QStringLiteral("b"),
                                                                  QStringLiteral("c"), kStartupPassword},
                                                                 &asked)),
                                     &reason));
        QCOMPARE(reason, QStringLiteral("密码错误。"));
        QCOMPARE(asked, (QList<int>{1, 2, 3}));
        asked.clear();
        QVERIFY2(StoreTest::answered(
                     checkBackup(folder, answers({QStringLiteral("wrong one"), kStartupPassword}, &asked)), &reason),
                 qPrintable(reason));
        QCOMPARE(asked, (QList<int>{1, 2}));
    }

    // A start-up password removed again: new backups have a key of their own as before.
    QCOMPARE(removeStartupPassword(db, data.path(), kStartupPassword), KeyChange::Done);
    const QString later = target.filePath(QStringLiteral("later"));
    QVERIFY2(StoreTest::answered(makeBackup(db, later), &reason), qPrintable(reason));
    QVERIFY(!backupKey(later).isEmpty());
    QVERIFY(!backupHasStartupPassword(later));
    QVERIFY2(StoreTest::answered(checkBackup(later), &reason), qPrintable(reason));
}

void TestBackup::restoreOfABackupBehindAPassword_data()
{
    QTest::addColumn<bool>("dataFolderHasPassword");
    QTest::addRow("into a folder with a key") << false;
    QTest::addRow("into a folder behind a start-up password") << true;
}

// A backup whose source was behind kNextPassword is restored twice. Cancelling the question leaves
// everything unchanged; the right password brings the backup's rows in.
void TestBackup::restoreOfABackupBehindAPassword()
{
    QFETCH(bool, dataFolderHasPassword);
    QTemporaryDir data;
    QTemporaryDir source;
    QTemporaryDir target;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    makeDataFolder(source.path(), {{QStringLiteral("Xray"), QStringLiteral("小姐")},
                                   {QStringLiteral("Yankee"), QStringLiteral("先生")}});
    const QString folder = target.filePath(QStringLiteral("backup"));
    QString reason;
    {
        Database sourceDb;
        QVERIFY(sourceDb.open(source.filePath(kDb), StoreTest::kPassword));
        // The source is put behind kNextPassword, so its backup can be opened only with that
        // password.
        QCOMPARE(setStartupPassword(sourceDb, source.path(), kNextPassword), KeyChange::Done);
        QVERIFY2(StoreTest::answered(makeBackup(sourceDb, folder), &reason), qPrintable(reason));
    }
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    // In the second row the data folder is behind a different password, kStartupPassword.
    if (dataFolderHasPassword)
        QCOMPARE(setStartupPassword(db, data.path(), kStartupPassword), KeyChange::Done);

    // Cancelling the password changes nothing.
    const auto before = folderState(data.path());
    QList<int> asked;
    // No kept name is wanted, hence nullptr. The empty asker cancels at the first question.
    QVERIFY(!StoreTest::answered(restoreBackup(db, data.path(), folder, nullptr, answers({}, &asked)), &reason));
    QCOMPARE(reason, QString());
    QCOMPARE(folderState(data.path()), before);
    QVERIFY(db.isOpen());

    asked.clear();
    QVERIFY2(
        StoreTest::answered(restoreBackup(db, data.path(), folder, nullptr, answers({kNextPassword}, &asked)), &reason),
        qPrintable(reason));
    QCOMPARE(asked, (QList<int>{1}));
    QVERIFY(db.isOpen());
    QCOMPARE(personRows(db), kXrayYankee);
    db.close();

    // Into a folder with a key, the restored file takes that key; into one behind a password, the file
    // and the settings come from the backup, so the backup's password opens the data from now on.
    Database check;
    if (dataFolderHasPassword) {
        QCOMPARE(bytesOf(data.filePath(kIni)), kPasswordOnly);
        QVERIFY(!check.open(data.filePath(kDb), kStartupPassword));
        QVERIFY(check.open(data.filePath(kDb), kNextPassword));
    } else {
        QCOMPARE(databasePassword(data.path()), StoreTest::kPassword);
        QVERIFY(check.open(data.filePath(kDb), StoreTest::kPassword));
    }
    QCOMPARE(personRows(check), kXrayYankee);
}

// Re-keying follows the password through set, change and remove on every automatic backup. A
// hand-made folder inside backups stays untouched throughout.
void TestBackup::automaticBackupsFollowThePasswordChanges()
{
    QTemporaryDir data;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    QString reason;
    // The first backup holds one person and the second, made after Beta is saved, holds two.
    // rowsIn depends on this.
    QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
    SubjectStore store(db);
    Subject subject;
    StoreTest::ScriptedNamer namer(QStringLiteral("Beta"), QStringLiteral("小姐"));
    QVERIFY(Messages::show(askAndSave(store, subject, namer)));
    QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
    const QString root = data.filePath(QStringLiteral("backups"));
    // A folder that looks like a backup to a person but is not one of the program's stays untouched.
    const QString foreign = QDir(root).filePath(QStringLiteral("copied by hand"));
    QVERIFY(QDir().mkpath(foreign));
    QVERIFY(QFile::copy(data.filePath(kDb), QDir(foreign).filePath(kDb)));
    QVERIFY(QFile::copy(data.filePath(kIni), QDir(foreign).filePath(kIni)));
    const auto foreignBefore = folderState(foreign);
    // Sorted by name, so backups[0] is the older backup with one person.
    QStringList backups = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    backups.removeAll(QStringLiteral("copied by hand"));
    QCOMPARE(backups.size(), 2);
    const QList<int> rowsIn = {1, 2};

    // For each backup, either its own file holds a key or it holds only the mark. The backup must
    // open accordingly and hold its expected row count, and the foreign folder must be unchanged.
    auto expectEach = [&](const QString& opener, bool keyInFile) {
        for (int i = 0; i < backups.size(); ++i) {
            const QString folder = QDir(root).filePath(backups[i]);
            if (keyInFile)
                QVERIFY(!backupKey(folder).isEmpty());
            else
                QCOMPARE(bytesOf(QDir(folder).filePath(kIni)), kPasswordOnly);
            Database copy;
            QVERIFY2(copy.open(QDir(folder).filePath(kDb), keyInFile ? backupKey(folder) : opener),
                     qPrintable(backups[i]));
            QCOMPARE(StoreTest::rowCount(copy, QStringLiteral("person")), rowsIn[i]);
        }
        QCOMPARE(folderState(foreign), foreignBefore);
    };

    QCOMPARE(setStartupPassword(db, data.path(), kStartupPassword), KeyChange::Done);
    // rekeyAutomaticBackups returns how many backups could not follow. The old password is empty
    // because none was set before.
    QCOMPARE(rekeyAutomaticBackups(data.path(), {}, kStartupPassword), 0);
    expectEach(kStartupPassword, false);

    QCOMPARE(changeStartupPassword(db, data.path(), kStartupPassword, kNextPassword), KeyChange::Done);
    QCOMPARE(rekeyAutomaticBackups(data.path(), kStartupPassword, kNextPassword), 0);
    expectEach(kNextPassword, false);

    QCOMPARE(removeStartupPassword(db, data.path(), kNextPassword), KeyChange::Done);
    QCOMPARE(rekeyAutomaticBackups(data.path(), kNextPassword, {}), 0);
    expectEach({}, true);

    // A backup that cannot be brought along is counted, and the others still are.
    QVERIFY(writeBytes(QDir(QDir(root).filePath(backups[0])).filePath(kDb), QByteArray(4096, 'x')));
    QCOMPARE(setStartupPassword(db, data.path(), kStartupPassword), KeyChange::Done);
    // That one failure is counted, and the second backup is still moved behind the new password.
    QCOMPARE(rekeyAutomaticBackups(data.path(), {}, kStartupPassword), 1);
    Database second;
    QVERIFY(second.open(QDir(QDir(root).filePath(backups[1])).filePath(kDb), kStartupPassword));
}

namespace {

// The same digit filter as backups() in automaticBackups, but hidden entries are listed too, so
// nothing under root escapes the count.
QStringList automaticBackupNames(const QString& root)
{
    return QDir(root)
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)
        .filter(QRegularExpression(QStringLiteral("^\\d")));
}

// Adds one subject, so the next automatic backup sees a changed database.
void addSubject(Database& db, const QString& name)
{
    SubjectStore store(db);
    Subject subject;
    StoreTest::ScriptedNamer namer(name, QStringLiteral("小姐"));
    QVERIFY(Messages::show(askAndSave(store, subject, namer)));
}

} // namespace

// Leftovers from interrupted starts carry names that sort after every whole backup. They must be
// cleared rather than counted, so that rotation removes only the single oldest whole backup.
void TestBackup::unfinishedBackupsNeverPushWholeOnesOut()
{
    QTemporaryDir data;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    const QString root = data.filePath(QStringLiteral("backups"));
    QString reason;
    for (const QString& name :
         {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")}) {
        addSubject(db, name);
        QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
    }
    const QStringList whole = automaticBackupNames(root);
    QCOMPARE(whole.size(), 5);

    // What six killed starts left: folders under a backup's name holding only a database whose key died
    // with the process, and one still being built.
    QStringList unfinished;
    for (int i = 1; i <= 6; ++i) {
        // Names 29990101-000001 to 29990101-000006 sort after the whole backups. Counted as
        // backups, they would push every whole one out.
        unfinished << QStringLiteral("29990101-00000%1").arg(i);
        const QString folder = QDir(root).filePath(unfinished.last());
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes(QDir(folder).filePath(kDb), QByteArray(4096, 'k')));
    }
    const QString building = QDir(root).filePath(QStringLiteral("29990101-000007.partial-Ab12Cd"));
    QVERIFY(QDir().mkpath(building));
    QVERIFY(writeBytes(QDir(building).filePath(kDb), QByteArray(4096, 'k')));

    addSubject(db, QStringLiteral("G"));
    QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
    const QStringList now = automaticBackupNames(root);
    // Five names remain: four whole ones and the new one. None of the six unfinished folders or
    // the .partial folder is left, even though each starts with a digit and would otherwise be
    // listed.
    QCOMPARE(now.size(), 5);
    QCOMPARE(now.mid(0, 4), whole.mid(1));
    // The new backup takes a name of its own, matching no whole or unfinished folder.
    QVERIFY2(!whole.contains(now.last()) && !unfinished.contains(now.last()), qPrintable(now.last()));
    for (const QString& name : now)
        QVERIFY2(StoreTest::answered(checkBackup(QDir(root).filePath(name)), &reason),
                 qPrintable(name + QLatin1Char(' ') + reason));
}

void TestBackup::rotationLeavesLinksAndForeignFolders()
{
    QTemporaryDir data;
    QTemporaryDir outside;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    const QString root = data.filePath(QStringLiteral("backups"));
    QVERIFY(QDir().mkpath(root));
    // A user's folder outside that looks like a backup, linked in under the oldest name there could be.
    makeStandInBackup(outside.filePath(QStringLiteral("mine")));
    QVERIFY(writeBytes(outside.filePath(QStringLiteral("mine/letter.txt")), "dear diary"));
    const auto outsideBefore = folderState(outside.path());
    // The link is named 20000101-000000 and sorts first, so rotation reaches it before anything
    // else.
    QVERIFY(
        QFile::link(outside.filePath(QStringLiteral("mine")), QDir(root).filePath(QStringLiteral("20000101-000000"))));
    // A folder under a backup's name holding something the program never writes there.
    const QString foreign = QDir(root).filePath(QStringLiteral("20000101-000001"));
    QVERIFY(QDir().mkpath(foreign));
    QVERIFY(writeBytes(QDir(foreign).filePath(kDb), "not one of ours"));
    QVERIFY(writeBytes(QDir(foreign).filePath(QStringLiteral("photo.jpg")), "jpeg"));
    const auto foreignBefore = folderState(foreign);

    QString reason;
    // Seven backups on top of the two odd entries go past the limit, so rotation has to remove
    // some of the program's own.
    for (int i = 0; i < 7; ++i) {
        addSubject(db, QStringLiteral("S%1").arg(i));
        QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
    }
    QCOMPARE(folderState(outside.path()), outsideBefore);
    QVERIFY(QFileInfo(QDir(root).filePath(QStringLiteral("20000101-000000"))).isSymLink());
    QCOMPARE(folderState(foreign), foreignBefore);
    // The link and the foreign folder still pass the digit filter. Taking them out leaves the
    // program's own five.
    QStringList own = automaticBackupNames(root);
    own.removeAll(QStringLiteral("20000101-000000"));
    own.removeAll(QStringLiteral("20000101-000001"));
    QCOMPARE(own.size(), 5);
    // Nor does re-keying follow the link.
    QCOMPARE(setStartupPassword(db, data.path(), kStartupPassword), KeyChange::Done);
    QCOMPARE(rekeyAutomaticBackups(data.path(), {}, kStartupPassword), 0);
    QCOMPARE(folderState(outside.path()), outsideBefore);
}

void TestBackup::oversizedSettingsFileIsRefused()
{
    QTemporaryDir data;
    QTemporaryDir source;
    QTemporaryDir target;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    makeDataFolder(source.path(), {{QStringLiteral("Xray"), QStringLiteral("小姐")}});
    const QString folder = target.filePath(QStringLiteral("backup"));
    QString reason;
    {
        Database sourceDb;
        QVERIFY(sourceDb.open(source.filePath(kDb), StoreTest::kPassword));
        QVERIFY2(StoreTest::answered(makeBackup(sourceDb, folder), &reason), qPrintable(reason));
    }
    // The backup's own key first, then 200 MB of nothing: QSettings would read it all and find the key.
    const QString settings = QDir(folder).filePath(kIni);
    // The '; ' starts an ini comment line. truncate then extends the file with zero bytes to 200 ×
    // 1024 × 1024 = 209,715,200 bytes, all after the line that holds the key.
    QVERIFY(writeBytes(settings, "[Database]\nPassword=\"" + backupKey(folder).toUtf8() + "\"\n; "));
    QCOMPARE(::truncate(QFile::encodeName(settings).constData(), 200 * 1024 * 1024), 0);
    const QString tooLarge = QStringLiteral("备份中的设置文件 corvala.ini 大于 64 KB，不是本程序写的，不能使用。");
    // The settings file is refused for its size alone, even though it holds the backup's key.
    QVERIFY(!StoreTest::answered(checkBackup(folder), &reason));
    QCOMPARE(reason, tooLarge);

    // Into a folder without a key of its own, where the backup's settings file would be copied in.
    QVERIFY(QFile::remove(data.filePath(kIni)));
    // The state with corvala.ini removed. A refused restore must not copy the oversized file in.
    const auto before = folderState(data.path());
    Database db;
    QVERIFY(!StoreTest::answered(restoreBackup(db, data.path(), folder), &reason));
    QCOMPARE(reason, tooLarge);
    QCOMPARE(folderState(data.path()), before);

    // A data folder's own settings file of that size gives no key either.
    QVERIFY(QFile::copy(settings, data.filePath(kIni)));
    // settingsFileValues gives one value per name asked for, here empty for both because the file
    // is refused. databasePassword then finds no key.
    QCOMPARE(settingsFileValues(data.path(), {"Password", "NextPassword"}), (QStringList{QString(), QString()}));
    QCOMPARE(databasePassword(data.path()), QString());
}

// The kept copy of the data before a restore is re-keyed along with the automatic backups when a
// password is set and removed.
void TestBackup::keptDatabaseFollowsThePassword()
{
    QTemporaryDir data;
    QTemporaryDir source;
    QTemporaryDir target;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")},
                                 {QStringLiteral("Beta"), QStringLiteral("小姐")}});
    makeDataFolder(source.path(), {{QStringLiteral("Xray"), QStringLiteral("小姐")}});
    const QString folder = target.filePath(QStringLiteral("backup"));
    QString reason;
    {
        Database sourceDb;
        QVERIFY(sourceDb.open(source.filePath(kDb), StoreTest::kPassword));
        QVERIFY2(StoreTest::answered(makeBackup(sourceDb, folder), &reason), qPrintable(reason));
    }
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    QString kept;
    QVERIFY2(StoreTest::answered(restoreBackup(db, data.path(), folder, &kept), &reason), qPrintable(reason));

    // Setting a password replaces the key file: the only copy of the data before the restore follows.
    QCOMPARE(setStartupPassword(db, data.path(), kStartupPassword), KeyChange::Done);
    // Setting the password also rewrites the kept folder: its settings become the mark only, and
    // the old key no longer opens the database.
    QCOMPARE(rekeyAutomaticBackups(data.path(), {}, kStartupPassword), 0);
    const QString keptFolder = data.filePath(kept);
    QCOMPARE(bytesOf(QDir(keptFolder).filePath(kIni)), kPasswordOnly);
    // Re-keying leaves no extra file in the kept folder.
    QCOMPARE(QDir(keptFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{kIni, kDb}));
    Database keptDb;
    QVERIFY(!keptDb.open(QDir(keptFolder).filePath(kDb), StoreTest::kPassword));
    QVERIFY(keptDb.open(QDir(keptFolder).filePath(kDb), kStartupPassword));
    QCOMPARE(personRows(keptDb), kAlphaBeta);
    keptDb.close();

    QCOMPARE(removeStartupPassword(db, data.path(), kStartupPassword), KeyChange::Done);
    QCOMPARE(rekeyAutomaticBackups(data.path(), kStartupPassword, {}), 0);
    // After the password is removed, the kept folder stores a key again and passes the check.
    QVERIFY(!backupHasStartupPassword(keptFolder));
    QVERIFY2(StoreTest::answered(checkBackup(keptFolder), &reason), qPrintable(reason));
}

void TestBackup::backupHoldingAJournalStillRestores_data()
{
    QTest::addColumn<bool>("behindPassword");
    QTest::addRow("own key") << false;
    QTest::addRow("start-up password") << true;
}

// A backup holding a hot journal must pass the check and restore to the rolled-back state, while
// the backup folder itself stays byte for byte as it was.
void TestBackup::backupHoldingAJournalStillRestores()
{
    QFETCH(bool, behindPassword);
    QTemporaryDir data;
    QTemporaryDir source;
    QTemporaryDir target;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    makeDataFolder(source.path(), {{QStringLiteral("Xray"), QStringLiteral("小姐")},
                                   {QStringLiteral("Yankee"), QStringLiteral("先生")}});
    const QString folder = target.filePath(QStringLiteral("backup"));
    QString reason;
    {
        Database sourceDb;
        QVERIFY(sourceDb.open(source.filePath(kDb), StoreTest::kPassword));
        QVERIFY2(StoreTest::answered(makeBackup(sourceDb, folder), &reason), qPrintable(reason));
    }
    // A write inside the backup killed half-way, as an earlier re-keying in place left one.
    const QString folderKey = backupKey(folder);
    if (behindPassword) {
        Database backup;
        QVERIFY(backup.open(QDir(folder).filePath(kDb), folderKey));
        // The backup folder is put behind the password as if it were a data folder. The writer
        // finds no key there and takes the password from the environment.
        QCOMPARE(setStartupPassword(backup, folder, kStartupPassword), KeyChange::Done);
        qputenv("CORVALA_DB_PASSWORD", kStartupPassword.toUtf8());
    }
    const bool killed = killWriterInsideTransaction(QDir(folder).filePath(kDb));
    // The variable is unset right away, before any check can return early.
    qunsetenv("CORVALA_DB_PASSWORD");
    QVERIFY(killed);
    QVERIFY(QFileInfo(QDir(folder).filePath(kDb) + QStringLiteral("-journal")).size() > 0);
    // This state includes the journal, so the test can show that neither the check nor the restore
    // rolled it back in place.
    const auto backupBefore = folderState(folder);

    QList<int> asked;
    // One asker serves both the check and the restore. asked.clear() restarts it at the first
    // answer.
    const PasswordAsker ask = answers({kStartupPassword}, &asked);
    QVERIFY2(StoreTest::answered(checkBackup(folder, ask), &reason), qPrintable(reason));
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    asked.clear();
    QVERIFY2(StoreTest::answered(restoreBackup(db, data.path(), folder, nullptr, ask), &reason), qPrintable(reason));
    // The two subjects and the two transactions the writer committed; the one it was killed in is gone.
    QCOMPARE(integrity(db), QStringLiteral("ok"));
    QCOMPARE(StoreTest::rowCount(db, QStringLiteral("person")), 2 + kWriterCommits * kWriterRows);
    QCOMPARE(folderState(folder), backupBefore);
}

// With the start-up password supplied through the environment, an automatic backup must still hold
// only the mark and no key.
void TestBackup::environmentKeyLeavesNoKeyInBackups()
{
    QTemporaryDir data;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    {
        Database db;
        QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
        QCOMPARE(setStartupPassword(db, data.path(), kStartupPassword), KeyChange::Done);
    }
    // The environment carries the password, and databasePassword is expected to return it for this
    // folder.
    qputenv("CORVALA_DB_PASSWORD", kStartupPassword.toUtf8());
    const auto unset = qScopeGuard([] { qunsetenv("CORVALA_DB_PASSWORD"); });
    Database db;
    QVERIFY(db.open(data.filePath(kDb), databasePassword(data.path())));
    QString reason;
    QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
    const QString root = data.filePath(QStringLiteral("backups"));
    const QString folder = QDir(root).filePath(automaticBackupNames(root).first());
    QCOMPARE(bytesOf(QDir(folder).filePath(kIni)), kPasswordOnly);
    Database copy;
    QVERIFY(copy.open(QDir(folder).filePath(kDb), kStartupPassword));
    QCOMPARE(personRows(copy), QStringList{QStringLiteral("1|Alpha|先生")});
}

// At start-up, backups left with a key while the database is behind a start-up password are moved
// behind it. One that cannot be moved is named to the user.
void TestBackup::startBringsLeakingBackupsBehindThePassword()
{
    QTemporaryDir data;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")}});
    const QString root = data.filePath(QStringLiteral("backups"));
    QString reason;
    {
        Database db;
        QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
        QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
        addSubject(db, QStringLiteral("Beta"));
        QCOMPARE(StoreTest::automaticBackup(db, data.path(), &reason), AutomaticBackup::Made);
        // The password is set, and a kill stops the backups from following: one keeps its key, the other
        // was caught with the mark beside the key it still opens with.
        QCOMPARE(setStartupPassword(db, data.path(), kStartupPassword), KeyChange::Done);
    }
    // backups[0] holds Alpha; backups[1] holds Alpha and Beta.
    const QStringList backups = automaticBackupNames(root);
    QCOMPARE(backups.size(), 2);
    const QString marked = QDir(root).filePath(backups[1]);
    const QString key = backupKey(marked);
    // backups[1] gets a settings file built by keySettingsText from the key it still opens with.
    QVERIFY(writeBytes(QDir(marked).filePath(kIni), keySettingsText(KeySettings{key, {}, true})));

    // openShowing works on the data folder made current here. The guard restores the previous
    // folder on every exit.
    const QString here = QDir::currentPath();
    QVERIFY(QDir::setCurrent(data.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(here); });
    Messages::Recorder messages;
    Database db;
    QList<int> asked;
    // The database opens with the one answer given, and no message is shown.
    QCOMPARE(StoreTest::openShowing(db, answers({kStartupPassword}, &asked)), StartupOpen::Opened);
    QVERIFY(messages.texts().isEmpty());
    for (int i = 0; i < backups.size(); ++i) {
        const QString folder = QDir(root).filePath(backups[i]);
        QCOMPARE(bytesOf(QDir(folder).filePath(kIni)), kPasswordOnly);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{kIni, kDb, QStringLiteral("source.sha256")}));
        Database copy;
        // The key each backup held before no longer opens it.
        QVERIFY(!copy.open(QDir(folder).filePath(kDb), key));
        QVERIFY(copy.open(QDir(folder).filePath(kDb), kStartupPassword));
        // Name order equals age order, so backup i holds i + 1 persons.
        QCOMPARE(StoreTest::rowCount(copy, QStringLiteral("person")), i + 1);
    }

    // One that cannot follow (its key opens it, but it is no longer a whole subject database) is named to
    // the user as still readable without the password.
    db.close();
    const QString stuck = QDir(root).filePath(backups[0]);
    // A key written as x'…' with 64 characters, different from the password.
    const QString rawKey = QStringLiteral("x'") + QString(64, QLatin1Char('a')) + QStringLiteral("'");
    Database plain;
    QVERIFY(plain.open(QDir(stuck).filePath(kDb), kStartupPassword));
    // The stuck backup is re-keyed to that key, loses allPK, and gets a settings file holding the
    // key. It still opens, but it fails as a subject database and so cannot be moved behind the
    // password.
    QVERIFY(plain.rekey(rawKey, kStartupPassword));
    StoreTest::exec(plain, QStringLiteral("DROP TABLE ") + QString::fromUtf8(quotedIdentifier(Schema::kAllPK)));
    plain.close();
    QVERIFY(writeBytes(QDir(stuck).filePath(kIni), settingsFileText(rawKey)));
    asked.clear();
    QCOMPARE(StoreTest::openShowing(db, answers({kStartupPassword}, &asked)), StartupOpen::Opened);
    // Start-up still succeeds, showing one message that lists the stuck folder's path.
    QCOMPARE(
        messages.texts(),
        QStringList{QStringLiteral("下列备份没能设上启动密码，不用密码仍可读取，请删除或妥善保管：\n%1").arg(stuck)});
    QVERIFY(db.isOpen());
}

void TestBackup::startUndoesARestoreKilledBeforeTheSwitch()
{
    QTemporaryDir data;
    makeDataFolder(data.path(), {{QStringLiteral("Alpha"), QStringLiteral("先生")},
                                 {QStringLiteral("Beta"), QStringLiteral("小姐")}});
    // A hot journal beside the database, so that putting it back matters.
    QVERIFY(killWriterInsideTransaction(data.filePath(kDb)));
    const QString journal = data.filePath(kDb) + QStringLiteral("-journal");
    const QByteArray journalBytes = bytesOf(journal);
    QVERIFY(!journalBytes.isEmpty());

    // What a restore killed after keeping the database and removing its journal leaves: a kept folder
    // that is still the current file, holding the journal; the restored copy and settings beside.
    const QString kept = data.filePath(QStringLiteral("corvala.mdb.bak-20260101-000000"));
    QVERIFY(QDir().mkpath(kept));
    // A hard link makes kept/corvala.mdb the same file as the current database. rename then moves
    // the journal into the kept folder, leaving none beside the database.
    QCOMPARE(::link(QFile::encodeName(data.filePath(kDb)).constData(),
                    QFile::encodeName(QDir(kept).filePath(kDb)).constData()),
             0);
    QCOMPARE(::rename(QFile::encodeName(journal).constData(),
                      QFile::encodeName(QDir(kept).filePath(kDb) + QStringLiteral("-journal")).constData()),
             0);
    QVERIFY(QFile::copy(data.filePath(kIni), QDir(kept).filePath(kIni)));
    // The names a restore uses for its copied database and settings before switching over.
    QVERIFY(writeBytes(data.filePath(QStringLiteral("corvala.mdb.restore-Xy12Zq")), QByteArray(8192, 'r')));
    QVERIFY(writeBytes(data.filePath(QStringLiteral("corvala.ini.restore")), "[Database]\nPassword=\"other\"\n"));
    // A folder a finished restore kept, and one still being built.
    const QString older = data.filePath(QStringLiteral("corvala.mdb.bak-20250101-000000"));
    QVERIFY(QDir().mkpath(older));
    QVERIFY(writeBytes(QDir(older).filePath(kDb), "an older database"));
    QVERIFY(writeBytes(QDir(older).filePath(kIni), "[Database]\nPassword=\"older\"\n"));
    // A kept folder still being built, which the cleanup must remove.
    const QString building = data.filePath(QStringLiteral("corvala.mdb.bak-20260101-000001.partial-Qq11Ww"));
    QVERIFY(QDir().mkpath(building));
    QVERIFY(writeBytes(QDir(building).filePath(kDb), "half"));
    const auto olderBefore = folderState(older);

    // The cleanup must put the journal back beside the database and remove the still-current kept
    // folder, the temporary files and the partial folder. The older kept folder must stay as it
    // was.
    finishInterruptedBackupWork(data.path());
    // Sorted by name: corvala.ini, corvala.mdb, corvala.mdb-journal.
    QCOMPARE(QDir(data.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{kIni, kDb, QStringLiteral("corvala.mdb-journal")}));
    QCOMPARE(bytesOf(journal), journalBytes);
    QCOMPARE(QDir(data.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("corvala.mdb.bak-20250101-000000")}));
    QCOMPARE(folderState(older), olderBefore);
    // The journal rolled back: the two subjects, the rows of the committed transactions.
    Database db;
    QVERIFY(db.open(data.filePath(kDb), StoreTest::kPassword));
    QCOMPARE(integrity(db), QStringLiteral("ok"));
    // 2 + 2 × 400 = 802 rows: the third transaction, caught by the kill, is gone.
    QCOMPARE(StoreTest::rowCount(db, QStringLiteral("person")), 2 + kWriterCommits * kWriterRows);
}

// Either writer mode needs exactly two arguments. Any other command line runs the tests, so
// QTest's own options still apply.
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        // Each writer mode builds its own QCoreApplication before touching the database, just as
        // the test run does.
        return runWriter(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && std::strcmp(argv[1], "--busy-writer") == 0) {
        QCoreApplication app(argc, argv);
        return runBusyWriter(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestBackup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup.moc"
