/*
 * Small POSIX helpers for files that must survive a crash: exclusive creation, complete writes,
 * fsync of files and folders, private folders, whole-file replacement and a folder lock file.
 * writeNewFile combines createExclusive, writeAll and fsync and removes what it made on failure,
 * so the name is free for a retry. Where a step fails, errno is kept from that step across the
 * following close, so callers can report it with strerror. FolderLock holds an flock on its file
 * from acquire until destruction.
 */
#include "DurableFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DurableFile {

namespace {

// Pause between tries while another holder keeps the lock.
constexpr int kLockPollMs = 20;

bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // Saved because close may overwrite errno; the sync failure is the one reported.
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced)
        errno = syncError;
    return closed && synced;
}

} // namespace

int createExclusive(const QString& path, mode_t mode)
{
    // O_EXCL with O_CREAT fails with EEXIST when anything is at the path, a symbolic link
    // included, so an existing file is never reused; the mode is still reduced by the umask.
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

// Loops because write may take only part of the buffer: of 100 bytes, a write of 60 leaves the
// next call the 40 from offset 60. EINTR is retried.
bool writeAll(int fd, QByteArrayView data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of nothing sets no errno; a full disk is the reason it happens.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

bool syncFile(const QString& path)
{
    return syncPath(path, O_RDONLY);
}

bool syncFolder(const QString& folder)
{
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}

NewFile writeNewFile(const QString& path, QByteArrayView data, mode_t mode)
{
    const int fd = createExclusive(path, mode);
    if (fd < 0)
        return NewFile::NotCreated;
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // Holds the errno of writeAll or fsync, restored after the unlink below.
    const int writeError = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(QFile::encodeName(path).constData());
        errno = writeError;
        return NewFile::NotWritten;
    }
    return NewFile::Written;
}

bool makePrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Fails with EEXIST when the folder is already there, so an existing folder is never taken
    // over.
    if (::mkdir(name.constData(), 0700) != 0)
        return false;
    // The umask may have taken bits away, never added any; chmod states the mode outright all the same.
    return ::chmod(name.constData(), 0700) == 0;
}

bool replaceWhole(const QString& path, QByteArrayView data, FolderSync folderSync, QString* systemError)
{
    // QSaveFile writes a temporary file and renames it over path on commit, so path holds either
    // the old or the new content.
    QSaveFile file(path);
    auto fail = [&](const QString& text) {
        if (systemError)
            *systemError = text;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Private before the first byte is in it; QSaveFile would otherwise keep the replaced file's mode.
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        const QString text = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return fail(text);
    }
    if (file.write(data.data(), data.size()) != data.size() || !file.flush()) {
        const QString text = file.errorString();
        file.cancelWriting();
        return fail(text);
    }
    if (!file.commit())
        return fail(file.errorString());
    // The rename is durable only once the folder's entry is synced.
    if (folderSync == FolderSync::Required && !syncFolder(QFileInfo(path).absolutePath()))
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

FolderLock::~FolderLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: a waiter that then locks the removed file notices and tries again.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

bool FolderLock::acquire(int timeoutMs, QString* reason)
{
    const QByteArray path = QFile::encodeName(m_path);
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // O_NOFOLLOW refuses a symbolic link at the lock's name.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            *reason = QStringLiteral("cannot lock %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat held;
            struct stat named;
            // A waiter may lock a file its holder has since unlinked; only a lock on the inode
            // still at the name excludes others, so otherwise it reopens.
            if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                m_fd = fd;
                return true;
            }
            ::close(fd); // its holder removed it meanwhile
            continue;
        }
        const int lockError = errno;
        ::close(fd);
        // Only a busy lock or an interrupted call is waited out; any other error ends at once.
        if (lockError != EWOULDBLOCK && lockError != EINTR) {
            *reason =
                QStringLiteral("cannot lock %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(lockError)));
            return false;
        }
        if (timer.elapsed() > timeoutMs) {
            *reason = QStringLiteral("another run has been preparing the folder for too long (%1)").arg(m_path);
            return false;
        }
        QThread::msleep(kLockPollMs);
    }
}

} // namespace DurableFile
