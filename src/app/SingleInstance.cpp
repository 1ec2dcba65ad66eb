#include "SingleInstance.h"

#include "BidiText.h"
#include "Identity.h"
#include "Messages.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray kActivateAnswer = QByteArrayLiteral("ok\n");

// A later start that connects and then says nothing must not keep a socket open for the whole run.
constexpr int kIdleClientMs = 10000;
// Between taking the lock and listening the first start cannot be reached yet: a later start tries again.
constexpr int kRetryConnectMs = 100;

// Test hook, off unless TESSALY_REPORT_SINGLE_INSTANCE=1: one line on standard error for each step, so a
// test that runs the real program can see which start held the folder and which was asked to come forward.
void report(const QByteArray& step)
{
    static const bool requested = qEnvironmentVariable("TESSALY_REPORT_SINGLE_INSTANCE") == QLatin1String("1");
    if (!requested)
        return;
    std::fprintf(stderr, "single-instance: %s\n", step.constData());
    std::fflush(stderr);
}

// The socket address of path; false when the path is too long for one.
bool socketAddress(const QString& path, sockaddr_un* address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int rc = ::poll(&entry, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (rc > 0)
            return (entry.revents & events) != 0;
        if (rc == 0 || errno != EINTR)
            return false;
    }
}

// One request over one connection: the request sent whole, the answer line read back.
bool exchange(int fd, const QDeadlineTimer& deadline)
{
    qsizetype sent = 0;
    while (sent < kActivateRequest.size()) {
        if (!waitFor(fd, POLLOUT, deadline))
            return false;
        const ssize_t n =
            ::send(fd, kActivateRequest.constData() + sent, size_t(kActivateRequest.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() <= kActivateAnswer.size()) {
        if (!waitFor(fd, POLLIN, deadline))
            return false;
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        answer.append(buffer, n);
    }
    return answer == kActivateAnswer;
}

// Whether a process holds path's native lock (QLockFile's holders keep one for their whole run); false when
// nobody does or it cannot be told (a file this user may not open).
bool heldNatively(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool processRuns(qint64 pid)
{
    // EPERM: it runs, under another user.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder), m_lock(QDir(folder).filePath(lockFileName()))
{
    // The lock lives as long as the program; a holder that still runs is never taken for a stale one, however
    // old its lock. A holder that died is still recognised by its process id.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    // The socket goes before the lock, so that a start that finds the folder free also finds the name free.
    stopListening();
}

const QString& SingleInstance::lockFileName()
{
    static const QString name = Identity::lockFileName();
    return name;
}

QString SingleInstance::serverName(const QString& folder)
{
    const QFileInfo info(folder);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(info.absoluteFilePath());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(qulonglong(::getuid())));
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(path.toUtf8());
    const QString name = QStringLiteral("tessaly-") + QString::fromLatin1(hash.result().toHex().left(32));
    // The user's own runtime folder keeps other users away from the name; the hash already keeps two folders
    // or two users apart where there is none.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_lock.isLocked())
        return Claim::First;
    if (m_lock.tryLock(0)) {
        listen();
        report("first");
        return Claim::First;
    }
    if (m_lock.error() == QLockFile::LockFailedError) {
        report("held");
        return Claim::HeldByAnother;
    }
    // A folder that accepts no lock file: the program runs all the same; the start-up check of the folder
    // tells the user that changes cannot be saved.
    report("unguarded");
    return Claim::Unguarded;
}

SingleInstance::Claim SingleInstance::takeOverUnanswered()
{
    const QString path = m_lock.fileName();
    qint64 pid = 0;
    QString host;
    QString application;
    const bool readable = m_lock.getLockInfo(&pid, &host, &application);
    const bool thisMachine = readable && (host.isEmpty() || host == QSysInfo::machineHostName());
    const bool held = heldNatively(path);
    // An empty or garbled lock is what a start killed while writing it leaves; the hand-over had several
    // seconds, so a program that had just made it would have answered.
    const bool abandoned = !held && (!readable || (thisMachine && !processRuns(pid)));
    if (!abandoned) {
        const QString question =
            readable ? QCoreApplication::translate("SingleInstance",
                                                   "此文件夹有一个锁，来自主机 %1 上的进程 %2，但没有正在运行的 "
                                                   "Tessaly 响应。\n\n如果那里的 Tessaly 已经退出，可以接管此锁并"
                                                   "正常启动。要接管吗？")
                           .arg(BidiText::isolated(host.isEmpty() ? QSysInfo::machineHostName() : host),
                                QString::number(pid))
                     : QCoreApplication::translate("SingleInstance",
                                                   "此文件夹的锁文件无法读取，仍被本机上的一个进程占用，但没有正在运行"
                                                   "的 Tessaly 响应。\n\n如果确定 Tessaly 已经退出，可以接管此锁并正常"
                                                   "启动。要接管吗？");
        if (!Messages::ask(question)) {
            report("kept");
            return Claim::HeldByAnother;
        }
    }
    // Removed by name, not through QLockFile: it opens the file for writing first, which another user's lock
    // refuses, though the folder (ours) lets it go.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        Messages::show(QCoreApplication::translate("SingleInstance", "无法接管此文件夹的锁。"));
        return Claim::HeldByAnother;
    }
    report(abandoned ? "taken-over" : "taken-over-on-request");
    const Claim result = claim();
    if (result == Claim::HeldByAnother)
        Messages::show(QCoreApplication::translate("SingleInstance", "无法接管此文件夹的锁。"));
    return result;
}

void SingleInstance::listen()
{
    // Without the socket a later start cannot reach us; it then tells the user that Tessaly runs.
    const QString path = serverName(m_folder);
    sockaddr_un address;
    if (!socketAddress(path + QStringLiteral(".new"), &address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    // Made under a temporary name, private to this user before anyone can connect, then renamed into
    // place, which also replaces a socket left by a program that was killed (the lock is ours, so no
    // running program uses the name).
    ::unlink(address.sun_path);
    const QByteArray finalPath = QFile::encodeName(path);
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::chmod(address.sun_path, S_IRUSR | S_IWUSR) == 0 && ::listen(fd, 8) == 0 &&
                    ::rename(address.sun_path, finalPath.constData()) == 0;
    if (!ok) {
        ::unlink(address.sun_path);
        ::close(fd);
        return;
    }
    m_listener = fd;
    m_socketPath = path;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::onNewConnection);
}

void SingleInstance::stopListening()
{
    if (m_listener < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::unlink(QFile::encodeName(m_socketPath).constData());
    ::close(m_listener);
    m_listener = -1;
}

void SingleInstance::onNewConnection()
{
    for (;;) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The socket file is the user's alone; the peer's credentials say so once more.
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) {
            ::close(client);
            continue;
        }
        auto* notifier = new QSocketNotifier(client, QSocketNotifier::Read, this);
        auto buffer = std::make_shared<QByteArray>();
        // Closed once, by whichever comes first: the request handled or the idle timeout.
        auto open = std::make_shared<bool>(true);
        auto finish = [notifier, client, open] {
            if (!*open)
                return;
            *open = false;
            notifier->setEnabled(false);
            notifier->deleteLater();
            ::close(client);
        };
        // A later start that connects and then says nothing must not keep a socket open for the whole run.
        QTimer::singleShot(kIdleClientMs, notifier, finish);
        connect(notifier, &QSocketNotifier::activated, this, [this, client, buffer, finish] {
            char bytes[64];
            const ssize_t n = ::recv(client, bytes, sizeof bytes, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (n > 0)
                buffer->append(bytes, n);
            if (n > 0 && !buffer->contains('\n') && buffer->size() < kActivateRequest.size())
                return;
            if (*buffer == kActivateRequest)
                onRequest(client);
            finish();
        });
    }
}

void SingleInstance::onRequest(int client)
{
    // The main window first, so that a modal dialog over it is not left above a minimised window.
    QWidget* front = m_windowToActivate;
    if (m_windowToActivate)
        bringToFront(m_windowToActivate);
    if (QWidget* modal = QApplication::activeModalWidget()) {
        bringToFront(modal);
        front = modal;
    }
    report("activation-request front=" + (front ? front->objectName().toUtf8() : QByteArray("none")));
    emit activationRequested();
    // Three bytes into an empty socket buffer: they always fit at once.
    ::send(client, kActivateAnswer.constData(), size_t(kActivateAnswer.size()), MSG_NOSIGNAL);
}

bool SingleInstance::askRunningToActivate(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    sockaddr_un address;
    if (!socketAddress(serverName(m_folder), &address))
        return false;
    while (!deadline.hasExpired()) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            QThread::msleep(qMin<qint64>(kRetryConnectMs, qMax<qint64>(0, deadline.remainingTime())));
            continue;
        }
        const bool answered = exchange(fd, deadline);
        ::close(fd);
        if (!answered)
            return false;
        report("handed-over");
        return true;
    }
    return false;
}

void SingleInstance::setWindowToActivate(QWidget* window)
{
    m_windowToActivate = window;
    report("window-set");
}

void SingleInstance::bringToFront(QWidget* window)
{
    QWidget* top = window->window();
    const Qt::WindowStates state = top->windowState();
    if (state & Qt::WindowMinimized)
        top->setWindowState(state & ~Qt::WindowMinimized);
    top->show();
    top->raise();
    top->activateWindow();
}
