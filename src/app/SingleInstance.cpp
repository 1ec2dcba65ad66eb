#include "SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>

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
    m_server.reset();
}

const QString& SingleInstance::lockFileName()
{
    static const QString name = QStringLiteral("corvala.lock");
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

void SingleInstance::listen()
{
    m_server.reset(new QLocalServer);
    // Only this user may connect. With an access option Qt makes the socket under a temporary name and renames
    // it into place, which also replaces a socket left by a program that was killed (the lock is ours, so no
    // running program uses the name).
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.data(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    // Without the socket a later start cannot reach us; it then tells the user that Tessaly runs.
    if (!m_server->listen(serverName(m_folder)))
        m_server.reset();
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kIdleClientMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() != kActivateRequest) {
                socket->abort();
                return;
            }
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
            socket->write(kActivateAnswer);
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::askRunningToActivate(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QString name = serverName(m_folder);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(int(deadline.remainingTime()))) {
            QThread::msleep(qMin<qint64>(kRetryConnectMs, qMax<qint64>(0, deadline.remainingTime())));
            continue;
        }
        socket.write(kActivateRequest);
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
        while (!socket.canReadLine()) {
            if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
                return false;
        }
        if (socket.readLine() != kActivateAnswer)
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
