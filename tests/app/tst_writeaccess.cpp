/*
 * Checks the warning a user gets when changes to the database cannot be saved, at three levels.
 * The first level is a table of facts fed to WriteAccess::warningText. The second is the folder
 * probe run on real paths. The third starts the real program as an unprivileged account on a
 * delivered database whose file and folder modes actually block writing, and reads the messages it
 * reports. That last test needs root: it gives files and folders away with chown/chmod and drops
 * privileges in the child before exec.
 */
#include "DeliveredDatabase.h"
#include "WriteAccess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two minutes for the program to start, settle and exit on its own; after that it is killed and
// the test fails with its output attached.
constexpr int kProgramTimeoutMs = 120000;
const QString kPassword = QStringLiteral("sorrel_quay_817");

const QString kFileMessage =
    QStringLiteral("数据库文件 corvala.mdb 是只读的，本次所做的修改将无法保存。请检查该文件的权限。");
const QString kFolderMessage = QStringLiteral("数据文件夹不允许写入，本次所做的修改将无法保存。请检查该文件夹的权限。");
const QString kBothMessage =
    QStringLiteral("数据库文件 corvala.mdb 和数据文件夹都不允许写入，本次所做的修改将无法保存。"
                   "请检查该文件及其所在文件夹的权限。");

// The account the real program is run as, so that file modes apply to it as they do to a user.
constexpr uid_t kNobodyUid = 65534;
constexpr gid_t kNobodyGid = 65534;

// chown comes first and chmod runs only if it succeeds, so false means either step failed. Giving
// a path to another account needs root, which the program test checks for before calling this.
bool giveTo(const QString& path, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    return ::chown(native.constData(), uid, gid) == 0 && ::chmod(native.constData(), mode) == 0;
}

} // namespace

class TestWriteAccess : public QObject
{
    Q_OBJECT

private slots:
    void warningNamesWhatBlocksSaving_data();
    void warningNamesWhatBlocksSaving();
    void folderProbeMakesARealFile();
    void programWarnsAtStartWhenChangesCannotBeSaved_data();
    void programWarnsAtStartWhenChangesCannotBeSaved();
};

// An open database is the gate: with it closed the expected text is empty whatever the other two
// facts say. With it open, a read-only connection gives the file message, a folder refusing files
// gives the folder message, and both together give one combined text rather than two.
void TestWriteAccess::warningNamesWhatBlocksSaving_data()
{
    QTest::addColumn<bool>("databaseOpen");
    QTest::addColumn<bool>("connectionReadOnly");
    QTest::addColumn<bool>("folderAcceptsFiles");
    QTest::addColumn<QString>("expected");
    QTest::addRow("everything writable") << true << false << true << QString();
    QTest::addRow("read-only file") << true << true << true << kFileMessage;
    QTest::addRow("folder refuses files") << true << false << false << kFolderMessage;
    QTest::addRow("both") << true << true << false << kBothMessage;
    // Start-up has said "连接数据库失败!" already; nothing is added to it.
    QTest::addRow("no connection, folder refuses files") << false << false << false << QString();
    QTest::addRow("no connection") << false << false << true << QString();
}

// warningText is checked as a function of the three facts alone, with no file system involved.
void TestWriteAccess::warningNamesWhatBlocksSaving()
{
    QFETCH(bool, databaseOpen);
    QFETCH(bool, connectionReadOnly);
    QFETCH(bool, folderAcceptsFiles);
    QFETCH(QString, expected);
    WriteAccess::Facts facts;
    facts.databaseOpen = databaseOpen;
    facts.connectionReadOnly = connectionReadOnly;
    facts.folderAcceptsFiles = folderAcceptsFiles;
    QCOMPARE(WriteAccess::warningText(facts), expected);
}

// A fresh QTemporaryDir is writable by the test's own account, so the probe must answer true
// there.
void TestWriteAccess::folderProbeMakesARealFile()
{
    QTemporaryDir dir;
    QVERIFY(WriteAccess::folderAcceptsFiles(dir.path()));
    // The probe leaves nothing behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());

    // A path that does not exist and a path naming a regular file must both count as a folder that
    // takes no files.
    QVERIFY(!WriteAccess::folderAcceptsFiles(dir.filePath(QStringLiteral("missing"))));
    QFile file(dir.filePath(QStringLiteral("plain-file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(!WriteAccess::folderAcceptsFiles(file.fileName()));
}

// Each row sets whether the account may write the database file and whether it may create files in
// its folder; the expected message matches the rows of the facts table above.
void TestWriteAccess::programWarnsAtStartWhenChangesCannotBeSaved_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<QString>("expected");
    QTest::addRow("everything writable") << true << true << QString();
    QTest::addRow("write-protected file") << false << true << kFileMessage;
    QTest::addRow("folder without write permission") << true << false << kFolderMessage;
    QTest::addRow("both") << false << false << kBothMessage;
}

// The real program, run as an ordinary account, on files whose modes really stop it.
void TestWriteAccess::programWarnsAtStartWhenChangesCannotBeSaved()
{
    QFETCH(bool, fileWritable);
    QFETCH(bool, folderWritable);
    QFETCH(QString, expected);
    // chown to another account and setuid in the child both need an effective uid of 0.
    if (::geteuid() != 0)
        QSKIP("needs root to run the program as another account");

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    // Opened to 0755 so the unprivileged account can pass through the temporary folder to data,
    // home and runtime inside it.
    QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
    // home and runtime become the account's HOME and XDG_RUNTIME_DIR below; data is its working
    // directory and holds the database.
    for (const char* name : {"data", "home", "runtime"})
        QVERIFY(dir.mkdir(QLatin1String(name)));
    const QString data = dir.filePath(QStringLiteral("data"));
    QString error;
    // Created while still root, so the database and its ini file belong to root until given away
    // below.
    QVERIFY2(createDeliveredDatabase(data, kPassword, &error), qPrintable(error));
    QVERIFY(giveTo(dir.filePath(QStringLiteral("home")), kNobodyUid, kNobodyGid, 0700));
    QVERIFY(giveTo(dir.filePath(QStringLiteral("runtime")), kNobodyUid, kNobodyGid, 0700));
    QVERIFY(giveTo(data + QStringLiteral("/corvala.ini"), kNobodyUid, kNobodyGid, 0600));
    // 0644 lets the owning account write the file; 0444 write-protects it even for its owner.
    QVERIFY(giveTo(data + QStringLiteral("/corvala.mdb"), kNobodyUid, kNobodyGid, fileWritable ? 0644 : 0444));
    // Given to the account, the folder accepts new files. Kept by root with 0755, the account can
    // still enter and read it but cannot create anything in it, a lock file included.
    if (folderWritable)
        QVERIFY(giveTo(data, kNobodyUid, kNobodyGid, 0755));
    else
        QVERIFY(giveTo(data, 0, 0, 0755));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program run its GUI without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    // These switches go with the checks below: the run has to end on its own within the timeout,
    // and "message: " and "single-instance: " lines are looked for on standard error.
    env.insert(QStringLiteral("TESSALY_EXIT_WHEN_IDLE"), QStringLiteral("1"));
    env.insert(QStringLiteral("TESSALY_REPORT_MESSAGES"), QStringLiteral("1"));
    env.insert(QStringLiteral("TESSALY_REPORT_SINGLE_INSTANCE"), QStringLiteral("1"));
    // Removed so that whatever the test's own environment holds for this variable does not reach
    // the program.
    env.remove(QStringLiteral("CORVALA_DB_PASSWORD"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(data);
    // Runs in the child after fork and before exec. Supplementary groups are dropped first and the
    // gid is set before the uid, because once the uid is no longer 0 the other two calls would be
    // refused. _exit(127) ends the child without running the parent's cleanup.
    program.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGid) != 0 || ::setuid(kNobodyUid) != 0)
            ::_exit(127);
    });
    program.start(QStringLiteral(TESSALY_PROGRAM), {});
    // On timeout the process is killed and waited for, so both output streams are complete before
    // they are read.
    const bool finished = program.waitForFinished(kProgramTimeoutMs);
    if (!finished) {
        program.kill();
        program.waitForFinished();
    }
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    // Both streams are gathered before any check, so every failure below prints what the program
    // said.
    const QByteArray described = (QStringLiteral("stdout: ") + output + QStringLiteral("\nstderr: ") + errors).toUtf8();
    QVERIFY2(finished, described.constData());
    // Exit code 0 in all four cases: a warning alone must not make the program fail.
    QCOMPARE(program.exitCode(), 0);

    // The database is open in every case; only what can be written differs.
    QVERIFY2(output.contains(QLatin1String(" database=open")), described.constData());
    QStringList messages;
    // Only lines starting with "message: " count; mid(9) strips that nine-character prefix.
    for (const QString& line : errors.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("message: ")))
            messages.append(line.mid(9));
    // An empty expectation means no message at all; otherwise exactly one message, so a blocked
    // file and a blocked folder are never reported as two separate warnings.
    QCOMPARE(messages, expected.isEmpty() ? QStringList() : QStringList{expected});
    // A folder that takes no lock file does not stop the program.
    const QString claim =
        folderWritable ? QStringLiteral("single-instance: first\n") : QStringLiteral("single-instance: unguarded\n");
    // "first" when the account can create the lock file in a writable folder, "unguarded" when the
    // folder refuses it; in both cases the program still ran to exit code 0.
    QVERIFY2(errors.contains(claim), described.constData());
}

// No QApplication is needed here: the GUI runs only in the separate program process.
QTEST_GUILESS_MAIN(TestWriteAccess)
#include "tst_writeaccess.moc"
