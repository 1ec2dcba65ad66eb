#include "Database.h"
#include "DeliveredDatabase.h"
#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <unistd.h>

// The real program, started as a user starts it, in a data folder of its own: it must leave no core file
// when it crashes, and a memory dump taken once it has started must not hold the key of the database or of
// the backup it made at start-up.

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// Starts `program` through a shell that first allows core files of any size, in `folder`.
void startWithCoreFilesAllowed(QProcess& process, const QString& folder, const QString& program,
                               const QStringList& arguments = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("CORVALA_DB_PASSWORD");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TESSALY_REPORT_MESSAGES", "1");
    env.insert("XDG_RUNTIME_DIR", folder);
    // AddressSanitizer would catch the SIGSEGV and end the program normally; the signal must kill it.
    if (kUnderAddressSanitizer) {
        const QString options = env.value("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", (options.isEmpty() ? QString() : options + QLatin1Char(':')) + "handle_segv=0");
    }
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start("/bin/sh", QStringList{"-c", "ulimit -c unlimited && exec \"$0\" \"$@\"", program} + arguments);
}

// The command that runs a program as an ordinary process of the same user: root without its capabilities
// (CAP_SYS_PTRACE above all); any other user is one already. Empty when that cannot be arranged.
QStringList asOrdinaryProcess()
{
    if (::geteuid() != 0)
        return {"env"};
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty())
        return {};
    return {setpriv, "--inh-caps=-all", "--bounding-set=-all"};
}

// True when a process started with `prefix` can open /proc/<pid>/mem, the file a debugger or gcore reads.
bool canOpenMemoryOf(const QStringList& prefix, qint64 pid)
{
    QProcess probe;
    probe.start(prefix.first(),
                prefix.mid(1) + QStringList{"sh", "-c", QStringLiteral("exec 3< /proc/%1/mem").arg(pid)});
    return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// The automatic backup is the last step of start-up; its digest file is written after its key was wiped.
bool startedUp(const QString& folder)
{
    const QDir backups(QDir(folder).filePath("backups"));
    for (const QString& name : backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(backups.filePath(name + "/source.sha256")))
            return true;
    return false;
}

// "Max core file size  <soft>  <hard>  bytes" of /proc/<pid>/limits, as "<soft> <hard>".
QString coreLimits(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    for (const QByteArray& line : limits.readAll().split('\n'))
        if (line.startsWith("Max core file size")) {
            const QList<QByteArray> fields = line.mid(18).simplified().split(' ');
            return QString::fromLatin1(fields.value(0) + ' ' + fields.value(1));
        }
    return QStringLiteral("<missing>");
}

QString corePattern()
{
    QFile pattern("/proc/sys/kernel/core_pattern");
    return pattern.open(QIODevice::ReadOnly) ? QString::fromLatin1(pattern.readAll().trimmed()) : QString();
}

// A core file goes to the current folder only when the pattern is a plain relative name.
bool coresGoToTheCurrentFolder()
{
    const QString pattern = corePattern();
    return !pattern.isEmpty() && !pattern.startsWith('|') && !pattern.contains('/');
}

QStringList filesNamedLikeCores(const QString& folder)
{
    return QDir(folder).entryList({"core*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// Every place where one of the needles occurs in the file, with `context` bytes either side, read in
// pieces that overlap so that nothing across a boundary is missed.
struct Occurrence
{
    int needle;
    QByteArray around;
};

QList<Occurrence> occurrences(const QString& path, const QList<QByteArray>& needles, qsizetype context)
{
    qsizetype longest = 0;
    for (const QByteArray& needle : needles)
        longest = std::max(longest, needle.size());
    const qsizetype overlap = longest + 2 * context;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{-1, "<unreadable>"}};
    QList<Occurrence> found;
    QByteArray piece;
    qint64 pieceStart = 0;
    QSet<qint64> seen; // positions in the file, so an overlap is not counted twice
    while (!file.atEnd()) {
        const qsizetype kept = std::min(piece.size(), overlap);
        pieceStart += piece.size() - kept;
        piece = piece.right(kept) + file.read(8 << 20);
        for (int n = 0; n < needles.size(); ++n) {
            for (qsizetype at = piece.indexOf(needles[n]); at >= 0; at = piece.indexOf(needles[n], at + 1)) {
                if (seen.contains(pieceStart + at) ||
                    (at + needles[n].size() + context > piece.size() && !file.atEnd()))
                    continue;
                seen.insert(pieceStart + at);
                const qsizetype from = std::max<qsizetype>(0, at - context);
                found.append({n, piece.mid(from, at - from + needles[n].size() + context)});
            }
        }
    }
    return found;
}

QByteArray utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

class TestSecrets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void crashLeavesNoCoreFile_data();
    void crashLeavesNoCoreFile();
    void memoryDumpLacksTheKeys_data();
    void memoryDumpLacksTheKeys();
    void memoryIsClosedToTheSameUser();

private:
    // Makes a data folder keyed with `key` and starts the program in it, through `prefix` when one is
    // given; false when it did not start up.
    bool startProgram(const QString& key, const QStringList& prefix = {});
    void stopProgram();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_program;
};

void TestSecrets::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestSecrets::cleanup()
{
    stopProgram();
    m_folder.reset();
}

bool TestSecrets::startProgram(const QString& key, const QStringList& prefix)
{
    QString error;
    if (!createDeliveredDatabase(m_folder->path(), key, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    m_program = std::make_unique<QProcess>();
    if (prefix.isEmpty())
        startWithCoreFilesAllowed(*m_program, m_folder->path(), TESSALY_PROGRAM);
    else
        startWithCoreFilesAllowed(*m_program, m_folder->path(), prefix.first(), prefix.mid(1) << TESSALY_PROGRAM);
    if (!m_program->waitForStarted(60000))
        return false;
    const bool ended = QTest::qWaitFor(
        [this] { return startedUp(m_folder->path()) || m_program->state() == QProcess::NotRunning; }, 120000);
    if (!ended || m_program->state() != QProcess::Running) {
        qWarning("the program did not start up: %s", m_program->readAllStandardError().constData());
        return false;
    }
    return true;
}

void TestSecrets::stopProgram()
{
    if (!m_program)
        return;
    if (m_program->state() != QProcess::NotRunning) {
        m_program->kill();
        m_program->waitForFinished(60000);
    }
    m_program.reset();
}

void TestSecrets::crashLeavesNoCoreFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("raw key") << randomDatabaseKey();
    QTest::newRow("password of earlier versions") << randomDatabasePassword();
}

// kill -SEGV with `ulimit -c unlimited` in force. A program that does not turn core files off leaves one
// here when cores are written to the current folder; that is shown on a stand-in first.
void TestSecrets::crashLeavesNoCoreFile()
{
    QFETCH(QString, key);
    const bool coresHere = coresGoToTheCurrentFolder();
    if (coresHere) {
        QTemporaryDir control;
        QProcess sleeper;
        startWithCoreFilesAllowed(sleeper, control.path(), "sleep", {"60"});
        QVERIFY(sleeper.waitForStarted(60000));
        QTRY_COMPARE_WITH_TIMEOUT(coreLimits(sleeper.processId()), QStringLiteral("unlimited unlimited"), 60000);
        ::kill(pid_t(sleeper.processId()), SIGSEGV);
        QVERIFY(sleeper.waitForFinished(60000));
        QTRY_VERIFY2_WITH_TIMEOUT(!filesNamedLikeCores(control.path()).isEmpty(),
                                  "the stand-in left no core file: this check could not see one", 60000);
    } else {
        qInfo("core_pattern is \"%s\": cores do not go to the current folder, so only the program's own core "
              "limit is checked",
              qPrintable(corePattern()));
    }

    QVERIFY(startProgram(key));
    const qint64 pid = m_program->processId();
    QCOMPARE(coreLimits(pid), QStringLiteral("0 0"));
    ::kill(pid_t(pid), SIGSEGV);
    QVERIFY(m_program->waitForFinished(60000));
    QCOMPARE(m_program->exitStatus(), QProcess::CrashExit);
    QVERIFY2(!m_program->readAllStandardError().contains("message:"), "the program told the user something");
    // The kernel writes a core file before the process is reaped, so it would be there by now.
    if (coresHere)
        QCOMPARE(filesNamedLikeCores(m_folder->path()), QStringList());
}

void TestSecrets::memoryDumpLacksTheKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("raw key") << randomDatabaseKey();
    QTest::newRow("password of earlier versions") << randomDatabasePassword();
}

// gcore after start-up. Where the debugger may not attach to a process that is not dumpable, the refusal
// is the proof; where it may (root with CAP_SYS_PTRACE), the dump is searched for every key the program
// has read or made, as UTF-8 and as UTF-16, and for the raw keys' hex digits alone.
void TestSecrets::memoryDumpLacksTheKeys()
{
    QFETCH(QString, key);
    if (kUnderAddressSanitizer)
        QSKIP("a dump of a process under AddressSanitizer holds its whole shadow memory");
    const QString gcore = QStandardPaths::findExecutable("gcore");
    if (gcore.isEmpty())
        QSKIP("gcore is not installed (Debian package gdb)");

    QVERIFY(startProgram(key));
    const qint64 pid = m_program->processId();
    QStringList keys{settingsFilePassword(m_folder->path())};
    QCOMPARE(keys.first(), key);
    const QDir backups(m_folder->filePath("backups"));
    for (const QString& name : backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        keys << settingsFilePassword(backups.filePath(name));
    QCOMPARE(keys.size(), 2);
    QVERIFY2(QRegularExpression("^x'[0-9a-f]{64}'$").match(keys.last()).hasMatch(), "the backup has no raw key");

    QTemporaryDir dumps;
    QProcess dumper;
    dumper.start(gcore, {"-o", dumps.filePath("dump"), QString::number(pid)});
    QVERIFY(dumper.waitForFinished(300000));
    const QString dump = dumps.filePath(QStringLiteral("dump.%1").arg(pid));
    if (!QFileInfo::exists(dump)) {
        // Refused: shown to be the program's doing by a dumpable stand-in that the same gcore does dump.
        QProcess sleeper;
        sleeper.start("sleep", {"60"});
        QVERIFY(sleeper.waitForStarted(60000));
        QProcess control;
        control.start(gcore, {"-o", dumps.filePath("control"), QString::number(sleeper.processId())});
        QVERIFY(control.waitForFinished(300000));
        sleeper.kill();
        sleeper.waitForFinished(60000);
        QVERIFY2(QFileInfo::exists(dumps.filePath(QStringLiteral("control.%1").arg(sleeper.processId()))),
                 "gcore dumps no process here, so its refusal proves nothing");
        qInfo("gcore was refused by the program and dumped a dumpable stand-in");
        return;
    }

    // Proof that the dump holds the program's memory and that the search finds what is there: SQLite keeps
    // the database's full path.
    const QByteArray databasePath = QFile::encodeName(QDir(m_folder->path()).canonicalPath() + "/corvala.mdb");
    QList<QByteArray> needles{databasePath};
    for (const QString& secret : std::as_const(keys)) {
        needles << secret.toUtf8() << utf16(secret);
        if (secret.startsWith("x'"))
            needles << secret.mid(2, 64).toLatin1() << utf16(secret.mid(2, 64));
    }
    // SQLCipher keeps, while the database is open, the hex text x'<key><salt>' of its key (the key
    // derived from a password, or the raw key itself); that copy is its own and is why core files are off.
    // Anything else is a copy of the program's.
    bool sawTheProgram = false;
    QStringList leaks;
    for (const Occurrence& hit : occurrences(dump, needles, 40)) {
        if (hit.needle == 0) {
            sawTheProgram = true;
            continue;
        }
        const QRegularExpression keySpec("x'" + QRegularExpression::escape(QString::fromLatin1(needles[hit.needle])) +
                                         "[0-9a-f]{32}'");
        if (keySpec.match(QString::fromLatin1(hit.around)).hasMatch())
            continue;
        leaks << QStringLiteral("needle %1 of %2").arg(hit.needle).arg(needles.size() - 1);
    }
    QVERIFY2(sawTheProgram, "the dump does not hold the program's memory");
    QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(", ")));
}

// Another process of the same user, without CAP_SYS_PTRACE, can neither open the program's memory nor dump
// it with gcore, while it can open the memory of a dumpable stand-in started the same way: the refusal is
// the program's doing (PR_SET_DUMPABLE 0).
void TestSecrets::memoryIsClosedToTheSameUser()
{
    const QStringList ordinary = asOrdinaryProcess();
    if (ordinary.isEmpty())
        QSKIP("setpriv is not installed, so root cannot run an ordinary process here");

    QProcess sleeper;
    sleeper.start(ordinary.first(), ordinary.mid(1) << "sleep"
                                                    << "60");
    QVERIFY(sleeper.waitForStarted(60000));
    // setpriv ends in exec, so the process id becomes sleep's; wait until it has.
    QTRY_VERIFY_WITH_TIMEOUT(
        QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(sleeper.processId())).endsWith("/sleep"), 60000);
    const bool standInOpen = canOpenMemoryOf(ordinary, sleeper.processId());
    sleeper.kill();
    sleeper.waitForFinished(60000);
    QVERIFY2(standInOpen, "a dumpable process of the same user is closed too: this check proves nothing here");

    QVERIFY(startProgram(randomDatabaseKey(), ordinary));
    const qint64 pid = m_program->processId();
    QVERIFY(!canOpenMemoryOf(ordinary, pid));

    const QString gcore = QStandardPaths::findExecutable("gcore");
    if (gcore.isEmpty())
        return;
    QTemporaryDir dumps;
    QProcess dumper;
    dumper.start(ordinary.first(), ordinary.mid(1) << gcore << "-o" << dumps.filePath("dump") << QString::number(pid));
    QVERIFY(dumper.waitForFinished(300000));
    QCOMPARE(QDir(dumps.path()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"
