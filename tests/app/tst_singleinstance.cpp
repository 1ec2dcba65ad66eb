/*
 * Tests the guard that lets only one program run per data folder: claiming a folder through a lock
 * file and a local socket, asking a running holder to bring its window forward, and deciding what
 * to do with lock files that are stale, foreign, unreadable or still held. The first group of
 * cases drives SingleInstance in this process, often with the test itself as the live holder, or
 * as the asker on a helper thread. The second group starts the real program through Program and
 * reads the report lines it writes to standard error and output. initTestCase points
 * XDG_RUNTIME_DIR at a private temporary folder before any case runs, and every Program gets the
 * same folder, so the test and its children compute socket paths in one place.
 */
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <memory>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Upper bound, in milliseconds, for every wait on a started program and for the asking side in
// askFromAnotherThread; 120000 ms is two minutes.
constexpr int kProgramTimeoutMs = 120000;
// Used only to build data folders; the started programs have the password variable removed, or set
// to a wrong value, so none of them receives this one from the environment.
const QString kPassword = QStringLiteral("lumo_fjord_522");

// The real program, started in a data folder with its test reports on.
class Program
{
public:
    // Only configures the QProcess; nothing runs until start(). The environment starts from the
    // test's own, which initTestCase has already given the private runtime folder, and then sets
    // that folder again explicitly.
    Program(const QString& folder, const QString& runtimeDir, bool exitWhenIdle)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Offscreen platform, so the program can create windows without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("TESSALY_REPORT_SINGLE_INSTANCE"), QStringLiteral("1"));
        env.insert(QStringLiteral("TESSALY_REPORT_MESSAGES"), QStringLiteral("1"));
        // Removed so the child cannot open the database with an inherited password;
        // secondStartHandsOverToFirst then sets a wrong one through setEnvironment.
        env.remove(QStringLiteral("CORVALA_DB_PASSWORD"));
        // The cases that call finish() pass true here, and the ones that expect a program to keep
        // running pass false and leave it to the destructor.
        if (exitWhenIdle)
            env.insert(QStringLiteral("TESSALY_EXIT_WHEN_IDLE"), QStringLiteral("1"));
        m_process.setProcessEnvironment(env);
        // The data folder reaches the program only as its working directory; start() passes no
        // arguments.
        m_process.setWorkingDirectory(folder);
    }
    // Kills a program that is still running and waits for it, so no child outlives its case, also
    // when a failed check returns early.
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Must be called before start(): it copies the stored environment, adds one variable and
    // stores it back, and QProcess reads the stored environment only when it starts.
    void setEnvironment(const QString& name, const QString& value)
    {
        QProcessEnvironment env = m_process.processEnvironment();
        env.insert(name, value);
        m_process.setProcessEnvironment(env);
    }
    // The program path comes from a build-time macro expanded into a string literal.
    void start() { m_process.start(QStringLiteral(TESSALY_PROGRAM), {}); }
    QProcess& process() { return m_process; }

    // Everything written so far (the process may still run).
    QString errors()
    {
        // QProcess hands out each byte only once, so the accumulated copy is what lets repeated
        // calls and describe() see the whole stream.
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_errors;
    }
    QString output()
    {
        // Same accumulation for standard output.
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output;
    }
    // Waits until standard error holds line (the process keeps running).
    bool waitForLine(const QString& line)
    {
        QDeadlineTimer deadline(kProgramTimeoutMs);
        // Matches the line together with its newline, so a partial line such as "single-instance:
        // win" does not count as "single-instance: window-set".
        while (!errors().contains(line + QLatin1Char('\n'))) {
            // Fails on timeout or once the program has ended without writing the line.
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            // Waits at most 100 ms for new output, so the deadline and the process state are
            // checked again regularly.
            m_process.waitForReadyRead(100);
        }
        return true;
    }
    bool finish()
    {
        // A timeout leaves finished false; killed or crashed programs give CrashExit. Callers
        // check the exit code separately.
        const bool finished = m_process.waitForFinished(kProgramTimeoutMs);
        // Drains both streams after the end, so errors() and output() hold everything the program
        // wrote.
        errors();
        output();
        return finished && m_process.exitStatus() == QProcess::NormalExit;
    }

private:
    QProcess m_process;
    QString m_errors;
    QString m_output;
};

// Used as the message of failing checks; calling it also drains any pending output.
QString describe(Program& program)
{
    return QStringLiteral("stdout: %1\nstderr: %2").arg(program.output(), program.errors());
}

// Brings the window forward from another thread, as a second program would: the asking side blocks while
// this thread's event loop answers.
bool askFromAnotherThread(const QString& folder)
{
    // Written by the helper thread and read only after it has been joined.
    bool answered = false;
    // The asking SingleInstance is built inside the thread, so it belongs to that thread and
    // askRunningToActivate blocks there rather than here.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        SingleInstance asking(folder);
        answered = asking.askRunningToActivate(kProgramTimeoutMs);
    }));
    thread->start();
    // qWait keeps this thread's event loop turning; a blocking wait would stop the holder in this
    // thread from answering, and the ask would only end at its timeout.
    while (!thread->isFinished())
        QTest::qWait(10);
    // Joins the thread, so its write to answered is complete before it is read.
    thread->wait();
    return answered;
}

// A lock file as QLockFile writes it for this process: its id, its name and this machine.
QByteArray lockOfThisProcess()
{
    // The scratch folder and lock are destroyed on return, removing the file, but the bytes read
    // from it are kept.
    QTemporaryDir scratch;
    QLockFile made(scratch.filePath(QStringLiteral("made.lock")));
    // An empty result is caught by the caller, which requires at least three newlines.
    if (!made.tryLock(0))
        return {};
    QFile file(made.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// contents with line index (0: process id, 2: host) replaced.
QByteArray withLine(const QByteArray& contents, int index, const QByteArray& line)
{
    // Splitting on '\n' and joining again keeps the other lines and the final newline unchanged;
    // index must be below the number of lines.
    QList<QByteArray> lines = contents.split('\n');
    lines[index] = line;
    return lines.join('\n');
}

// The id of a process that has ended.
qint64 endedProcessId()
{
    // The child exits at once and the parent reaps it with waitpid, so the returned id belongs to
    // a process that has already ended. _exit skips the exit handlers and stdio flushing inherited
    // from the parent.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// %1 takes the host and %2 the process id read from the lock; the cases compare whole texts, so
// any wording change must be made here too.
const QString kLockQuestion =
    QStringLiteral("此文件夹有一个锁，来自主机 %1 上的进程 %2，但没有正在运行的 Tessaly 响应。\n\n"
                   "如果那里的 Tessaly 已经退出，可以接管此锁并正常启动。要接管吗？");
// Asked when the lock file cannot be read but a process on this machine holds its native lock; it
// has no placeholders.
const QString kUnreadableLockQuestion =
    QStringLiteral("此文件夹的锁文件无法读取，仍被本机上的一个进程占用，但没有正在运行的 Tessaly 响应。\n\n"
                   "如果确定 Tessaly 已经退出，可以接管此锁并正常启动。要接管吗？");

} // namespace

// Slots run in declaration order: the in-process cases first, then the cases that start the real
// program. Each _data slot supplies the rows for the slot of the same name.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void folderIsClaimedOnce();
    void oldLockOfRunningHolderIsKept();
    void folderWithoutLockRunsUnguarded();
    void serverNameSeparatesFoldersOnly_data();
    void serverNameSeparatesFoldersOnly();
    void requestBringsWindowForward_data();
    void requestBringsWindowForward();
    void holderThatDoesNotAnswerIsReported_data();
    void holderThatDoesNotAnswerIsReported();
    void lockFilesGetTheirAnswer_data();
    void lockFilesGetTheirAnswer();

    void secondStartHandsOverToFirst();
    void killedHolderIsTakenOver();
    void twoFoldersRunSideBySide();
    void unreachableHolderIsToldToUser_data();
    void unreachableHolderIsToldToUser();

private:
    // A data folder holding the delivered database, below m_root.
    QString makeDataFolder(const QString& name);

    // Parent of every folder made by makeDataFolder; it is shared by all cases and rows, so folder
    // names must differ.
    QTemporaryDir m_root;
    // Runtime folder shared by this test and every started program, so all sockets are created
    // here.
    QTemporaryDir m_runtime;
};

void TestSingleInstance::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_runtime.isValid());
    // The sockets of this test and of the programs it starts stay in a folder of their own.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

// Returns an empty string on any failure, and callers check for that with QVERIFY; a database
// error is printed as a warning first, so the failing case shows why.
QString TestSingleInstance::makeDataFolder(const QString& name)
{
    const QString folder = QDir(m_root.path()).filePath(name);
    if (!QDir().mkpath(folder))
        return {};
    QString error;
    if (!createDeliveredDatabase(folder, kPassword, &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    return folder;
}

void TestSingleInstance::folderIsClaimedOnce()
{
    QTemporaryDir folder;
    QTemporaryDir other;
    auto first = std::make_unique<SingleInstance>(folder.path());
    QCOMPARE(first->claim(), SingleInstance::Claim::First);
    // A successful claim leaves a lock file in the folder itself.
    QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("corvala.lock"))));
    // Other users cannot connect to the socket.
    const QFileInfo socket(SingleInstance::serverName(folder.path()));
    QVERIFY(socket.exists());
    // None of the group or other read and write bits may be set on the socket.
    QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());

    SingleInstance second(folder.path());
    // A second SingleInstance in the same process is refused too, so the guard does not tell
    // processes apart.
    QCOMPARE(second.claim(), SingleInstance::Claim::HeldByAnother);
    SingleInstance elsewhere(other.path());
    QCOMPARE(elsewhere.claim(), SingleInstance::Claim::First);

    // The holder ends: the folder is free again, lock file and socket name alike.
    first.reset();
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("corvala.lock"))));
    // claim() can be called again on an object that was refused before.
    QCOMPARE(second.claim(), SingleInstance::Claim::First);
    // The new holder answers, which shows the socket name was freed and taken up again.
    QVERIFY(askFromAnotherThread(folder.path()));
}

void TestSingleInstance::oldLockOfRunningHolderIsKept()
{
    // A lock file an hour old whose holder still runs (this test). Its contents are made by QLockFile itself;
    // the copy holds no native lock, as on a network folder that has none, so only the process id and the age
    // decide.
    QTemporaryDir scratch;
    QByteArray contents;
    {
        // A real QLockFile writes the contents, so the copy has exactly its format, with this
        // process's id.
        QLockFile made(scratch.filePath(QStringLiteral("made.lock")));
        QVERIFY(made.tryLock(0));
        QFile file(made.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
    }
    QTemporaryDir folder;
    QFile lock(folder.filePath(QStringLiteral("corvala.lock")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    QCOMPARE(lock.write(contents), contents.size());
    QVERIFY(lock.flush());
    // Back-dated by an hour, so only the live process id can keep the claim from treating the lock
    // as stale.
    QVERIFY(lock.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    lock.close();

    SingleInstance second(folder.path());
    QCOMPARE(second.claim(), SingleInstance::Claim::HeldByAnother);
    // The refused claim must leave the lock file in place.
    QVERIFY(QFileInfo::exists(lock.fileName()));
}

void TestSingleInstance::folderWithoutLockRunsUnguarded()
{
    QTemporaryDir parent;
    // A folder that does not exist gives Unguarded rather than First or an error.
    SingleInstance instance(parent.filePath(QStringLiteral("missing")));
    QCOMPARE(instance.claim(), SingleInstance::Claim::Unguarded);
}

void TestSingleInstance::serverNameSeparatesFoldersOnly_data()
{
    // second is relative to the case's root and is compared with the name for "data".
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    QTest::addRow("same folder") << QStringLiteral("data") << true;
    QTest::addRow("same folder, trailing dot") << QStringLiteral("data/.") << true;
    // The symlink row expects the same name, so serverName must resolve links; the "folder inside"
    // row rules out matching by prefix.
    QTest::addRow("same folder through a symlink") << QStringLiteral("link") << true;
    QTest::addRow("same folder through ..") << QStringLiteral("other/../data") << true;
    QTest::addRow("other folder") << QStringLiteral("other") << false;
    QTest::addRow("folder inside") << QStringLiteral("data/inner") << false;
}

void TestSingleInstance::serverNameSeparatesFoldersOnly()
{
    QFETCH(QString, second);
    QFETCH(bool, same);
    QTemporaryDir root;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("data/inner")));
    QVERIFY(dir.mkpath(QStringLiteral("other")));
    // Each row gets a new root, so the folders and the link are made again every time.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("link"))));

    const QString a = SingleInstance::serverName(dir.filePath(QStringLiteral("data")));
    const QString b = SingleInstance::serverName(dir.filePath(second));
    QCOMPARE(a == b, same);
    // Kept in the user's runtime folder, where other users cannot reach it.
    QCOMPARE(QFileInfo(a).path(), m_runtime.path());
}

void TestSingleInstance::requestBringsWindowForward_data()
{
    // after is compared with WindowActive masked out; activation is checked separately.
    QTest::addColumn<Qt::WindowStates>("before");
    QTest::addColumn<bool>("withModalDialog");
    QTest::addColumn<Qt::WindowStates>("after");
    QTest::addRow("minimised") << Qt::WindowStates(Qt::WindowMinimized) << false << Qt::WindowStates(Qt::WindowNoState);
    QTest::addRow("behind another window")
        << Qt::WindowStates(Qt::WindowNoState) << false << Qt::WindowStates(Qt::WindowNoState);
    // Minimising a maximised window must come back maximised, not in the normal state.
    QTest::addRow("maximised, then minimised")
        << (Qt::WindowMaximized | Qt::WindowMinimized) << false << Qt::WindowStates(Qt::WindowMaximized);
    // The main window is restored, but the modal dialog, not the window, must end up active.
    QTest::addRow("minimised under an open modal dialog")
        << Qt::WindowStates(Qt::WindowMinimized) << true << Qt::WindowStates(Qt::WindowNoState);
}

void TestSingleInstance::requestBringsWindowForward()
{
    QFETCH(Qt::WindowStates, before);
    QFETCH(bool, withModalDialog);
    QFETCH(Qt::WindowStates, after);

    QTemporaryDir folder;
    SingleInstance running(folder.path());
    QCOMPARE(running.claim(), SingleInstance::Claim::First);
    // Counts activationRequested emissions; exactly one is expected per ask.
    QSignalSpy requests(&running, &SingleInstance::activationRequested);

    QWidget window;
    window.setObjectName(QStringLiteral("mainWindow"));
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window the holder raises when a request arrives.
    running.setWindowToActivate(&window);

    std::unique_ptr<QDialog> dialog;
    if (withModalDialog) {
        dialog = std::make_unique<QDialog>(&window);
        dialog->setModal(true);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    QWidget other;
    other.resize(200, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // Another window is made active first, so the final check shows that activation moved rather
    // than stayed where it was.
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    // The state is set only after other is active, so minimising does not change which window is
    // active.
    window.setWindowState(before);

    // The ask blocks its own thread while this thread's loop serves the request.
    QVERIFY(askFromAnotherThread(folder.path()));
    QCOMPARE(requests.count(), 1);
    QCOMPARE(window.windowState() & ~Qt::WindowActive, after);
    QVERIFY(window.isVisible());
    // With a modal dialog open, activation is expected to land on the dialog.
    QWidget* expectedActive = withModalDialog ? static_cast<QWidget*>(dialog.get()) : &window;
    QTRY_COMPARE(QApplication::activeWindow(), expectedActive);
}

void TestSingleInstance::holderThatDoesNotAnswerIsReported_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addRow("nobody listens") << false;
    QTest::addRow("listener never answers") << true;
}

void TestSingleInstance::holderThatDoesNotAnswerIsReported()
{
    QFETCH(bool, listening);
    // The folder is held by a process that does not answer (here this test itself).
    QTemporaryDir folder;
    // The test holds a real lock, so the lock's holder is a live process on this machine.
    QLockFile lock(folder.filePath(QStringLiteral("corvala.lock")));
    QVERIFY(lock.tryLock(0));
    // When it listens, the server never reads or replies, so the ask times out instead of failing
    // to connect.
    QLocalServer silent;
    if (listening)
        QVERIFY(silent.listen(SingleInstance::serverName(folder.path())));

    SingleInstance second(folder.path());
    QCOMPARE(second.claim(), SingleInstance::Claim::HeldByAnother);
    // Short timeout; the ask must fail in both rows.
    QVERIFY(!second.askRunningToActivate(300));
}

void TestSingleInstance::lockFilesGetTheirAnswer_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("otherUser");    // owned by another user, who alone may read or write it
    QTest::addColumn<bool>("heldNatively"); // a live process of this machine keeps its native lock
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("question"); // empty: none
    QTest::addColumn<bool>("takenOver");

    const QByteArray live = lockOfThisProcess();
    QVERIFY(live.count('\n') >= 3);
    const QByteArray thisProcess = QByteArray::number(QCoreApplication::applicationPid());
    // Same file with the process id replaced by that of an ended child.
    const QByteArray dead = withLine(live, 0, QByteArray::number(endedProcessId()));
    // Only the host changes, so the process id in this row is still this test's own.
    const QByteArray otherHost = withLine(live, 2, "far-away-host");
    // sizeof counts the terminating NUL, hence the minus one; building from the pointer alone
    // would stop at the first NUL.
    static const char garbageBytes[] = "\xff\xfe\x00garbage\nnot a process id\n";
    const QByteArray garbage(garbageBytes, sizeof garbageBytes - 1); // the NUL inside is part of the garbage
    const QString thisHost = QSysInfo::machineHostName();

    // Empty or unreadable contents with no native lock held are taken over without a question.
    QTest::addRow("empty") << QByteArray() << false << false << false << QString() << true;
    QTest::addRow("garbage") << garbage << false << false << false << QString() << true;
    // While a descriptor of this process holds flock on the file, the question for an unreadable
    // lock is asked and the answer alone decides.
    QTest::addRow("garbage, held by a live process, kept")
        << garbage << false << true << false << kUnreadableLockQuestion << false;
    QTest::addRow("garbage, held by a live process, taken over")
        << garbage << false << true << true << kUnreadableLockQuestion << true;
    // For another host the question names that host and the id read from the file, which here is
    // this test's.
    QTest::addRow("other host, kept") << otherHost << false << false << false
                                      << kLockQuestion.arg(QStringLiteral("far-away-host"), thisProcess) << false;
    QTest::addRow("other host, taken over") << otherHost << false << false << true
                                            << kLockQuestion.arg(QStringLiteral("far-away-host"), thisProcess) << true;
    // A file of another user that cannot be read is taken over silently, whatever its contents.
    QTest::addRow("other user, ended process") << dead << true << false << false << QString() << true;
    QTest::addRow("other user, garbage") << garbage << true << false << false << QString() << true;
    QTest::addRow("ended process") << dead << false << false << false << QString() << true;
    // A live process of this host that does not answer still leads to a question rather than an
    // automatic decision.
    QTest::addRow("live process, kept") << live << false << false << false << kLockQuestion.arg(thisHost, thisProcess)
                                        << false;
    QTest::addRow("live process, taken over")
        << live << false << false << true << kLockQuestion.arg(thisHost, thisProcess) << true;
}

void TestSingleInstance::lockFilesGetTheirAnswer()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, otherUser);
    QFETCH(bool, heldNatively);
    QFETCH(bool, answerYes);
    QFETCH(QString, question);
    QFETCH(bool, takenOver);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("corvala.lock"));
    // Encoded once for the POSIX calls below.
    const QByteArray encoded = QFile::encodeName(path);
    {
        QFile lock(path);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // Empty contents write zero bytes, but the file is still created.
        QCOMPARE(lock.write(contents), contents.size());
    }
    if (otherUser) {
        // Another user's private file: the superuser can only make one; anyone else's test has no other user
        // to give it to, and makes it unreadable to itself instead.
        if (::geteuid() == 0)
            QCOMPARE(::chown(encoded.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(encoded.constData(), ::geteuid() == 0 ? 0600 : 0000), 0);
    }
    // O_CLOEXEC keeps the descriptor out of any child; a read-only descriptor is enough for flock.
    const int holder = heldNatively ? ::open(encoded.constData(), O_RDONLY | O_CLOEXEC) : -1;
    // Closes the descriptor on every return, including a failed check, which also releases the
    // flock.
    const auto release = qScopeGuard([holder] {
        if (holder >= 0)
            ::close(holder);
    });
    if (heldNatively)
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);

    // Records questions and other texts in process and answers every question with answerYes.
    Messages::Recorder messages;
    messages.setAnswer(answerYes);
    SingleInstance instance(folder.path());
    SingleInstance::Claim claim = instance.claim();
    // Only a refused claim leads to the ask and the takeover; nothing here answers, so the 100 ms
    // ask fails.
    if (claim == SingleInstance::Claim::HeldByAnother) {
        QVERIFY(!instance.askRunningToActivate(100));
        claim = instance.takeOverUnanswered();
    }

    // At most one question is expected, and no other text may be shown.
    QCOMPARE(messages.questions(), question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(claim, takenOver ? SingleInstance::Claim::First : SingleInstance::Claim::HeldByAnother);
    if (takenOver) {
        // The lock is this start's now, and later starts reach it.
        qint64 pid = 0;
        QString host;
        QString application;
        // Reading the lock back shows this process's id in it.
        QVERIFY(QLockFile(path).getLockInfo(&pid, &host, &application));
        QCOMPARE(pid, QCoreApplication::applicationPid());
        // After a takeover the server must be listening, so later starts are handed over.
        QVERIFY(askFromAnotherThread(folder.path()));
    } else {
        QFile lock(path);
        QVERIFY(lock.open(QIODevice::ReadOnly));
        // A declined takeover leaves the file's bytes unchanged, garbage included.
        QCOMPARE(lock.readAll(), contents);
    }
}

void TestSingleInstance::secondStartHandsOverToFirst()
{
    const QString folder = makeDataFolder(QStringLiteral("handover"));
    QVERIFY(!folder.isEmpty());
    Program first(folder, m_runtime.path(), false);
    first.start();
    // The first program reports window-set once it has claimed the folder and has a window to
    // raise.
    QVERIFY2(first.waitForLine(QStringLiteral("single-instance: window-set")), qPrintable(describe(first)));

    // With a wrong password, a second start that opened the database would say so; with the idle report on,
    // one that showed a window would print its report.
    // A settings write of the first program in progress, as far as a later start can tell: not its to remove.
    const QString inProgress = QDir(folder).filePath(QStringLiteral("corvala.ini.Ab3xQz"));
    // A copy of the settings file with a suffix stands for a write in progress.
    QVERIFY(QFile::copy(QDir(folder).filePath(QStringLiteral("corvala.ini")), inProgress));
    Program second(folder, m_runtime.path(), true);
    // A wrong password: if the second start opened the database, it would report that.
    second.setEnvironment(QStringLiteral("CORVALA_DB_PASSWORD"), QStringLiteral("not-the-key"));
    second.start();
    QVERIFY2(second.finish(), qPrintable(describe(second)));
    QCOMPARE(second.process().exitCode(), 0);
    QVERIFY2(second.errors().contains(QLatin1String("single-instance: held\n")), qPrintable(describe(second)));
    QVERIFY2(second.errors().contains(QLatin1String("single-instance: handed-over\n")), qPrintable(describe(second)));
    // No "message:" line means the second start showed the user nothing.
    QVERIFY2(!second.errors().contains(QLatin1String("message:")), qPrintable(describe(second)));
    QVERIFY2(!second.output().contains(QLatin1String("startup-report")), qPrintable(describe(second)));
    // The second start never held the folder, so it must not remove the in-progress file.
    QVERIFY(QFileInfo::exists(inProgress));

    // The first program reports the request it received from the second and keeps running.
    QVERIFY2(first.waitForLine(QStringLiteral("single-instance: activation-request front=mainFrame")),
             qPrintable(describe(first)));
    QCOMPARE(first.process().state(), QProcess::Running);
    QVERIFY2(!first.errors().contains(QLatin1String("message:")), qPrintable(describe(first)));
}

void TestSingleInstance::killedHolderIsTakenOver()
{
    const QString folder = makeDataFolder(QStringLiteral("killed"));
    QVERIFY(!folder.isEmpty());
    {
        // Scoped so the killed program's Program is destroyed before the next start.
        Program killed(folder, m_runtime.path(), false);
        killed.start();
        QVERIFY2(killed.waitForLine(QStringLiteral("single-instance: window-set")), qPrintable(describe(killed)));
        // kill() ends the program without any cleanup, so its lock file stays, as checked next.
        killed.process().kill();
        QVERIFY(killed.process().waitForFinished(kProgramTimeoutMs));
    }
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("corvala.lock"))));
    // What a kill inside a settings write leaves: the next start, holding the folder, removes it.
    const QString leftover = QDir(folder).filePath(QStringLiteral("corvala.ini.Ab3xQz"));
    // A settings leftover placed after the kill, for the next holder to remove.
    QVERIFY(QFile::copy(QDir(folder).filePath(QStringLiteral("corvala.ini")), leftover));

    // The next start runs with the database, and a start after it reaches it.
    Program next(folder, m_runtime.path(), false);
    next.start();
    QVERIFY2(next.waitForLine(QStringLiteral("single-instance: window-set")), qPrintable(describe(next)));
    // The dead holder's lock is taken over with no question, since no "message:" line appears.
    QVERIFY2(next.errors().contains(QLatin1String("single-instance: first\n")), qPrintable(describe(next)));
    QVERIFY2(!next.errors().contains(QLatin1String("message:")), qPrintable(describe(next)));
    // Having claimed the folder, the next start removes the leftover.
    QVERIFY(!QFileInfo::exists(leftover));

    Program later(folder, m_runtime.path(), true);
    later.start();
    QVERIFY2(later.finish(), qPrintable(describe(later)));
    QCOMPARE(later.process().exitCode(), 0);
    QVERIFY2(later.errors().contains(QLatin1String("single-instance: handed-over\n")), qPrintable(describe(later)));
    // next must receive the request from later.
    QVERIFY2(next.waitForLine(QStringLiteral("single-instance: activation-request front=mainFrame")),
             qPrintable(describe(next)));
}

void TestSingleInstance::twoFoldersRunSideBySide()
{
    const QString folderA = makeDataFolder(QStringLiteral("sideA"));
    const QString folderB = makeDataFolder(QStringLiteral("sideB"));
    QVERIFY(!folderA.isEmpty() && !folderB.isEmpty());
    Program a(folderA, m_runtime.path(), false);
    a.start();
    QVERIFY2(a.waitForLine(QStringLiteral("single-instance: window-set")), qPrintable(describe(a)));

    Program b(folderB, m_runtime.path(), true);
    b.start();
    QVERIFY2(b.finish(), qPrintable(describe(b)));
    QCOMPARE(b.process().exitCode(), 0);
    QVERIFY2(b.errors().contains(QLatin1String("single-instance: first\n")), qPrintable(describe(b)));
    // b reports in standard output that it opened its own database.
    QVERIFY2(b.output().contains(QLatin1String(" database=open")), qPrintable(describe(b)));
    QVERIFY2(!b.errors().contains(QLatin1String("message:")), qPrintable(describe(b)));

    QCOMPARE(a.process().state(), QProcess::Running);
    // Different folders give different server names, so a never receives a request.
    QVERIFY2(!a.errors().contains(QLatin1String("activation-request")), qPrintable(describe(a)));
}

void TestSingleInstance::unreachableHolderIsToldToUser_data()
{
    QTest::addColumn<bool>("takeOver");
    QTest::addRow("lock kept") << false;
    QTest::addRow("lock taken over") << true;
}

void TestSingleInstance::unreachableHolderIsToldToUser()
{
    QFETCH(bool, takeOver);
    // Each row needs its own folder, because m_root is shared by both rows.
    const QString folder = makeDataFolder(takeOver ? QStringLiteral("takenover") : QStringLiteral("unreachable"));
    QVERIFY(!folder.isEmpty());
    // A running process that holds the folder but answers nobody: this test.
    QLockFile lock(QDir(folder).filePath(QStringLiteral("corvala.lock")));
    // The test holds the lock but runs no server, so the program finds a holder that never
    // answers.
    QVERIFY(lock.tryLock(0));

    Program second(folder, m_runtime.path(), true);
    if (takeOver)
        second.setEnvironment(QStringLiteral("TESSALY_ANSWER_YES"), QStringLiteral("1"));
    second.start();
    QVERIFY2(second.finish(), qPrintable(describe(second)));
    QCOMPARE(second.process().exitCode(), 0);
    const QString question =
        kLockQuestion.arg(QSysInfo::machineHostName(), QString::number(QCoreApplication::applicationPid()));
    QVERIFY2(second.errors().contains(QStringLiteral("question: ") + question + QLatin1Char('\n')),
             qPrintable(describe(second)));
    QVERIFY2(!second.errors().contains(QLatin1String("message:")), qPrintable(describe(second)));
    // 是 starts normally; 否 opens nothing.
    QCOMPARE(second.output().contains(QLatin1String(" database=open")), takeOver);
    // Only a normal start prints the startup report.
    QCOMPARE(second.output().contains(QLatin1String("startup-report")), takeOver);
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
