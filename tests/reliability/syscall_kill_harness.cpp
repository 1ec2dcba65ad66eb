// Kills a store command at the Nth call of one file-system function (rename, link, unlink, fsync, write,
// ...) through a library loaded with LD_PRELOAD, then starts as the program does and checks the folder:
//   - the start opens it with a secret the user knows (a key of the settings file or a password typed);
//   - the database passes the integrity check and holds exactly the state before or after the command;
//   - every complete backup opens, with its own key or a password the user knows;
//   - while the folder is behind a start-up password, no key written anywhere in it opens any database;
//   - no restore copy, unfinished backup folder, re-keying copy or temporary settings file is left.
//
//   syscall_kill_harness               the short run, 320 kills (40 per command)
//   syscall_kill_harness --kills 1200  a longer run; the structural calls are all struck, writes sampled
//   syscall_kill_harness --only restore   the scenarios whose name holds the text
//   syscall_kill_harness --padding 300    fixtures with 300 more rows, for more writes to strike
// TESSALY_KILL_LIBRARY names the library to load in place of the one built beside this program.
//   syscall_kill_harness --command <command> <folder> [backup]   the command that is killed (internal)

#include "Backup.h"
#include "Database.h"
#include "DeliveredDatabase.h"
#include "StartupPassword.h"
#include "StoreTestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const QString kDb = QStringLiteral("corvala.mdb");
const QString kIni = QStringLiteral("corvala.ini");
const QString kFolderKey = QStringLiteral("x'0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0'");
// The start-up passwords the commands set and change to; the user knows both.
const QString kFirst = QStringLiteral("第一个 password 1");
const QString kSecond = QStringLiteral("second start 22");

// Calls whose every instance is struck; writes are many and are sampled.
const QStringList kStructuralCalls = {
    QStringLiteral("rename"),    QStringLiteral("renameat2"), QStringLiteral("link"),  QStringLiteral("linkat"),
    QStringLiteral("unlink"),    QStringLiteral("mkdir"),     QStringLiteral("rmdir"), QStringLiteral("fsync"),
    QStringLiteral("fdatasync"), QStringLiteral("ftruncate"), QStringLiteral("fchmod")};
const QStringList kWriteCalls = {QStringLiteral("write"), QStringLiteral("pwrite64"), QStringLiteral("pwrite")};

int g_kills = 320;
QString g_only;
// Rows of 300 characters in every fixture: a larger file makes more pages, so more writes to strike.
int g_padding = 0;

// ---------------------------------------------------------------------------------------------------
// The command, run as a process of its own

int runCommand(const QString& command, const QString& folder, const QString& backup)
{
    if (!QDir::setCurrent(folder))
        return 3;
    // The user types the first password whenever asked, at the start and for a backup behind it.
    const PasswordAsker ask = [](int attempt) { return attempt == 1 ? kFirst : QString(); };
    Database db;
    if (StoreTest::openShowing(db, ask) != StartupOpen::Opened)
        return 3;
    QString reason;
    bool done = false;
    if (command == QLatin1String("backup")) {
        done = StoreTest::automaticBackup(db, folder, &reason) == AutomaticBackup::Made;
    } else if (command == QLatin1String("restore")) {
        done = StoreTest::answered(restoreBackup(db, folder, backup, nullptr, ask), &reason);
    } else if (command == QLatin1String("set")) {
        done =
            setStartupPassword(db, folder, kFirst) == KeyChange::Done && rekeyAutomaticBackups(folder, {}, kFirst) == 0;
    } else if (command == QLatin1String("change")) {
        done = changeStartupPassword(db, folder, kFirst, kSecond) == KeyChange::Done &&
               rekeyAutomaticBackups(folder, kFirst, kSecond) == 0;
    } else if (command == QLatin1String("remove")) {
        done = removeStartupPassword(db, folder, kFirst) == KeyChange::Done &&
               rekeyAutomaticBackups(folder, kFirst, {}) == 0;
    }
    return done ? 0 : 2;
}

// ---------------------------------------------------------------------------------------------------
// Fixtures

QStringList personRows(Database& db)
{
    QStringList rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT \"order\", name FROM person ORDER BY \"order\"", -1, &statement,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    sqlite3_finalize(statement);
    return rows;
}

bool execute(Database& db, const QString& sql)
{
    return sqlite3_exec(db.handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool addPerson(Database& db, int order)
{
    return execute(db, QStringLiteral("INSERT INTO person VALUES (%1, 'P%1', '先生')").arg(order));
}

struct Scenario
{
    QString name;
    QString command;
    int backups = 2;             // automatic backups in the folder before the command
    bool behindPassword = false; // the folder starts behind kFirst
    QStringList secrets;         // the passwords the user may type at the next start
    QString root;                // the fixture: root/data, root/outside/manual
    QString restoredFrom;        // the backup a restore takes, relative to the root
    QStringList before;          // the person rows before the command
    QStringList after;           // and after it
};

// The data folder with `backups` automatic backups and one change since the last; a backup with its own
// key outside, of another state, for the restores.
bool buildFixture(Scenario& s)
{
    const QString data = QDir(s.root).filePath(QStringLiteral("data"));
    const QString manual = QDir(s.root).filePath(QStringLiteral("outside/manual"));
    QString error;
    if (!QDir().mkpath(data) || !QDir().mkpath(QDir(s.root).filePath(QStringLiteral("outside"))) ||
        !createDeliveredDatabase(data, kFolderKey, &error))
        return false;
    Database db;
    if (!db.open(QDir(data).filePath(kDb), kFolderKey) || !addPerson(db, 1) || !addPerson(db, 2))
        return false;
    if (g_padding > 0 && !execute(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                     "WHERE i < %1) INSERT INTO person SELECT 1000 + i, "
                                                     "printf('%0300d', i), '先生' FROM n")
                                          .arg(g_padding)))
        return false;
    QString reason;
    if (!StoreTest::answered(makeBackup(db, manual), &reason))
        return false;
    const QStringList manualRows = personRows(db);
    if (s.behindPassword && setStartupPassword(db, data, kFirst) != KeyChange::Done)
        return false;
    for (int i = 0; i < s.backups; ++i) {
        if (!addPerson(db, 10 + i) || StoreTest::automaticBackup(db, data, &reason) != AutomaticBackup::Made)
            return false;
    }
    if (!addPerson(db, 99))
        return false;
    s.before = personRows(db);
    s.after = s.before;
    if (s.restoredFrom.isEmpty()) {
        s.restoredFrom = QStringLiteral("outside/manual");
        if (s.command == QLatin1String("restore"))
            s.after = manualRows;
    } else {
        // The oldest automatic backup, behind the folder's own password.
        const QDir backups(QDir(data).filePath(QStringLiteral("backups")));
        s.restoredFrom =
            QStringLiteral("data/backups/") + backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name).value(0);
        Database backup;
        if (!backup.open(QDir(s.root).filePath(s.restoredFrom + QLatin1Char('/') + kDb), kFirst))
            return false;
        s.after = personRows(backup);
    }
    return true;
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    if (!QDir().mkpath(to))
        return false;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
        ::chmod(QFile::encodeName(target).constData(), it.fileInfo().isDir() ? 0700 : 0600);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Running the command

struct Run
{
    bool killed = false;
    int exitCode = -1;
    QMap<QString, int> counts;
};

Run runKilled(const Scenario& s, const QString& root, const QString& call, int at, const QString& countFile = {})
{
    QList<QByteArray> environment;
    QByteArray asanOptions;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0)
            asanOptions = QByteArray(*e + 13);
        else if (std::strncmp(*e, "CORVALA_DB_PASSWORD=", 20) != 0)
            environment << QByteArray(*e);
    }
    // Under AddressSanitizer the preloaded library comes before its runtime, which it refuses unless told.
    environment << "ASAN_OPTIONS=" + asanOptions + (asanOptions.isEmpty() ? "" : ":") + "verify_asan_link_order=0";
    const QByteArray library = qEnvironmentVariableIsSet("TESSALY_KILL_LIBRARY") ? qgetenv("TESSALY_KILL_LIBRARY")
                                                                                 : QByteArray(TESSALY_KILL_AT_CALL);
    environment << "LD_PRELOAD=" + library;
    environment << "TESSALY_KILL_CALL=" + call.toUtf8();
    environment << "TESSALY_KILL_AT=" + QByteArray::number(at);
    if (!countFile.isEmpty())
        environment << "TESSALY_KILL_COUNT_FILE=" + QFile::encodeName(countFile);
    std::vector<char*> envp;
    for (QByteArray& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    QList<QByteArray> arguments = {"--command", s.command.toUtf8(),
                                   QFile::encodeName(QDir(root).filePath(QStringLiteral("data"))),
                                   QFile::encodeName(QDir(root).filePath(s.restoredFrom))};
    std::vector<char*> argv = {program.data()};
    for (QByteArray& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Run run;
    pid_t pid = -1;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return run;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!countFile.isEmpty()) {
        QFile file(countFile);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (const QList<QByteArray> words = line.split(' '); words.size() == 2)
                    run.counts[QString::fromLatin1(words[0])] = words[1].toInt();
    }
    return run;
}

// ---------------------------------------------------------------------------------------------------
// The checks after the next start

// Values of a settings file, read by QSettings: this checker does not trust the store's own reader.
QStringList keysIn(const QString& settingsPath)
{
    if (QFileInfo(settingsPath).size() > 64 * 1024)
        return {};
    QSettings settings(settingsPath, QSettings::IniFormat);
    QStringList keys;
    for (const char* name : {"Database/Password", "Database/NextPassword"})
        if (const QString value = settings.value(QLatin1String(name)).toString(); !value.isEmpty())
            keys << value;
    return keys;
}

bool markedForPassword(const QString& settingsPath)
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    return settings.value(QStringLiteral("Database/StartupPassword")).toString() == QLatin1String("true");
}

QByteArray digestOf(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// Opens the file read-only (a private copy when a journal lies beside it), true when the secret opens
// it and it passes the integrity check. Remembered by the file's bytes: each password costs a key
// derivation, and most backups come through a kill unchanged.
bool opensWith(const QString& path, const QString& secret)
{
    static QHash<QByteArray, bool> known;
    const QByteArray digest = digestOf(path);
    const QByteArray id = digest + secret.toUtf8();
    if (!QFileInfo::exists(path + QStringLiteral("-journal")))
        if (auto it = known.constFind(id); it != known.constEnd())
            return *it;
    QByteArray uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toUtf8() + "?mode=ro";
    sqlite3* db = nullptr;
    bool opens = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    const QByteArray key = secret.toUtf8();
    opens = opens && sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    opens = opens && sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW &&
            std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok") == 0;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (!QFileInfo::exists(path + QStringLiteral("-journal")))
        known.insert(id, opens);
    return opens;
}

bool isDatabaseName(const QString& name)
{
    return name.startsWith(kDb) && !name.endsWith(QLatin1String("-journal")) && !name.endsWith(QLatin1String("-wal")) &&
           !name.endsWith(QLatin1String("-shm"));
}

// What is wrong with the data folder after the next start; `outcome` receives "before" or "after".
QStringList check(const Scenario& s, const QString& root, QString* outcome)
{
    const QString data = QDir(root).filePath(QStringLiteral("data"));
    QStringList problems;
    const QString here = QDir::currentPath();
    QDir::setCurrent(data);
    Database db;
    const StartupOpen opened = StoreTest::openShowing(db, [&](int attempt) { return s.secrets.value(attempt - 1); });
    QDir::setCurrent(here);
    if (opened != StartupOpen::Opened)
        return {QStringLiteral("the next start does not open the folder (%1)").arg(int(opened))};
    const QStringList rows = personRows(db);
    if (rows == s.before)
        *outcome = QStringLiteral("before");
    else if (rows == s.after)
        *outcome = QStringLiteral("after");
    else
        problems << QStringLiteral("the database holds neither state: ") + rows.join(QLatin1Char(','));
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK ||
        sqlite3_step(statement) != SQLITE_ROW ||
        std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok") != 0)
        problems << QStringLiteral("the database fails the integrity check");
    sqlite3_finalize(statement);
    db.close();

    // Every complete backup opens with a key of its own or a password the user knows.
    QStringList backups;
    const QDir backupRoot(QDir(data).filePath(QStringLiteral("backups")));
    for (const QString& name : backupRoot.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        backups << backupRoot.filePath(name);
    for (const QString& name : QDir(data).entryList({kDb + QStringLiteral(".bak-*")}, QDir::Dirs | QDir::Hidden))
        backups << QDir(data).filePath(name);
    for (const QString& folder : backups) {
        const QDir dir(folder);
        const bool automatic = folder.startsWith(backupRoot.path());
        if (automatic && QFileInfo::exists(dir.filePath(kDb + QStringLiteral("-journal"))))
            problems << QStringLiteral("a backup holds a journal: ") + dir.dirName();
        const bool complete = QFileInfo::exists(dir.filePath(kDb)) && QFileInfo::exists(dir.filePath(kIni)) &&
                              (!automatic || QFileInfo::exists(dir.filePath(QStringLiteral("source.sha256"))));
        if (!complete) {
            problems << QStringLiteral("an unfinished backup is left: ") + dir.dirName();
            continue;
        }
        bool opens = false;
        for (const QString& secret : keysIn(dir.filePath(kIni)) + QStringList{kFirst, kSecond})
            opens = opens || opensWith(dir.filePath(kDb), secret);
        if (!opens)
            problems << QStringLiteral("a complete backup does not open: ") + dir.dirName();
    }

    // Behind a password, no key on the disk may open any database of the folder.
    QStringList keys;
    QStringList databases;
    QDirIterator it(data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if (name.startsWith(kIni))
            keys << keysIn(path);
        if (isDatabaseName(name))
            databases << path;
        const QString relative = QDir(data).relativeFilePath(path);
        const bool leftover = name.contains(QLatin1String(".restore")) ||
                              relative.contains(QLatin1String(".partial-")) ||
                              name.contains(QLatin1String(".rekey-")) ||
                              (relative.contains(QLatin1Char('/')) && name.startsWith(kIni + QLatin1Char('.')));
        if (leftover)
            problems << QStringLiteral("left over: ") + relative;
    }
    if (markedForPassword(QDir(data).filePath(kIni)) && keysIn(QDir(data).filePath(kIni)).isEmpty()) {
        keys.removeDuplicates();
        for (const QString& path : databases)
            for (const QString& key : keys)
                if (opensWith(path, key))
                    problems << QStringLiteral("a key on the disk opens %1 behind the password")
                                    .arg(QDir(data).relativeFilePath(path));
    }
    return problems;
}

} // namespace

class SyscallKillHarness : public QObject
{
    Q_OBJECT

private slots:
    void killsLeaveAFolderTheNextStartOpens();
};

void SyscallKillHarness::killsLeaveAFolderTheNextStartOpens()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    auto scenario = [](const char* name, const char* command, int backups, bool behindPassword,
                       const QStringList& secrets, const QString& restoredFrom = {}) {
        Scenario s;
        s.name = QString::fromUtf8(name);
        s.command = QString::fromUtf8(command);
        s.backups = backups;
        s.behindPassword = behindPassword;
        s.secrets = secrets;
        s.restoredFrom = restoredFrom;
        return s;
    };
    QList<Scenario> scenarios = {
        scenario("backup and rotation", "backup", 5, false, {}),
        scenario("backup behind a password", "backup", 1, true, {kFirst}),
        scenario("restore into a folder with a key", "restore", 1, false, {}),
        scenario("restore into a folder behind a password", "restore", 1, true, {kFirst}),
        scenario("restore a backup behind the password", "restore", 2, true, {kFirst}, QStringLiteral("automatic")),
        scenario("set the start-up password", "set", 2, false, {kFirst}),
        scenario("change the start-up password", "change", 2, true, {kFirst, kSecond}),
        scenario("remove the start-up password", "remove", 2, true, {kFirst}),
    };
    scenarios.removeIf([](const Scenario& s) { return !s.name.contains(g_only); });
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int totalKills = 0;
    int totalFinished = 0;
    QElapsedTimer timer;
    timer.start();
    for (int index = 0; index < scenarios.size(); ++index) {
        Scenario& s = scenarios[index];
        s.root = work.filePath(QStringLiteral("fixture%1").arg(index));
        QVERIFY2(buildFixture(s), qPrintable(s.name));

        // A run to the end, counting the calls, must do what the command says.
        const QString trial = work.filePath(QStringLiteral("trial"));
        QVERIFY(copyTree(s.root, trial));
        const Run counted = runKilled(s, trial, {}, 0, work.filePath(QStringLiteral("counts")));
        QCOMPARE(counted.exitCode, 0);
        QString outcome;
        QStringList problems = check(s, trial, &outcome);
        QVERIFY2(problems.isEmpty(), qPrintable(s.name + QStringLiteral(": ") + problems.join(QStringLiteral("; "))));
        QCOMPARE(outcome, s.command == QLatin1String("restore") ? QStringLiteral("after") : QStringLiteral("before"));
        QVERIFY(QDir(trial).removeRecursively());

        // Every structural call struck; writes sampled with what is left of this scenario's share.
        QList<QPair<QString, int>> points;
        for (const QString& call : kStructuralCalls)
            for (int n = 1; n <= counted.counts.value(call); ++n)
                points.append({call, n});
        const int share = g_kills / std::max(1, int(scenarios.size()));
        QList<QPair<QString, int>> writes;
        for (const QString& call : kWriteCalls)
            for (int n = 1; n <= counted.counts.value(call); ++n)
                writes.append({call, n});
        while (points.size() < share && !writes.isEmpty())
            points.append(writes.takeAt(random.bounded(int(writes.size()))));
        while (points.size() > share && share >= 1)
            points.removeAt(random.bounded(int(points.size())));

        int kills = 0;
        QMap<QString, int> outcomes;
        for (const auto& [call, n] : points) {
            QVERIFY(copyTree(s.root, trial));
            const Run run = runKilled(s, trial, call, n);
            QVERIFY2(run.killed || run.exitCode == 0,
                     qPrintable(QStringLiteral("%1, %2 #%3: exit %4").arg(s.name, call).arg(n).arg(run.exitCode)));
            kills += run.killed ? 1 : 0;
            totalFinished += run.killed ? 0 : 1;
            problems = check(s, trial, &outcome);
            QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1, killed at %2 #%3 (seed %4): %5")
                                                        .arg(s.name, call)
                                                        .arg(n)
                                                        .arg(seed)
                                                        .arg(problems.join(QStringLiteral("; ")))));
            ++outcomes[outcome];
            QVERIFY(QDir(trial).removeRecursively());
        }
        totalKills += kills;
        // A run the library did not stop means a count that changed between runs, or no library at all.
        QVERIFY2(kills * 10 >= points.size() * 9, qPrintable(s.name + QStringLiteral(": too few runs were killed")));
        qInfo("%s: %d kills of %lld points; next start found the state before %d times, after %d times",
              qPrintable(s.name), kills, qlonglong(points.size()), outcomes.value(QStringLiteral("before")),
              outcomes.value(QStringLiteral("after")));
        if (s.command == QLatin1String("restore") && kills >= 10)
            QVERIFY2(outcomes.value(QStringLiteral("before")) > 0 && outcomes.value(QStringLiteral("after")) > 0,
                     qPrintable(s.name + QStringLiteral(": the kills never left both states")));
    }
    qInfo("%d kills in %.1f s (%d runs reached the end first), seed %u", totalKills, timer.elapsed() / 1000.0,
          totalFinished, seed);
    QVERIFY(totalKills > 0);
}

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--command") == 0) {
        QCoreApplication app(argc, argv);
        return runCommand(QString::fromUtf8(argv[2]), QFile::decodeName(argv[3]),
                          argc >= 5 ? QFile::decodeName(argv[4]) : QString());
    }
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--kills") == 0 && i + 1 < argc)
            g_kills = std::max(7, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--padding") == 0 && i + 1 < argc)
            g_padding = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            g_only = QString::fromUtf8(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    rest.push_back(nullptr);
    QCoreApplication app(restCount, rest.data());
    SyscallKillHarness harness;
    return QTest::qExec(&harness, restCount, rest.data());
}

#include "syscall_kill_harness.moc"
