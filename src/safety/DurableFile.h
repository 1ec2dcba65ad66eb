#pragma once

#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

// Files that hold keys and backups, written so that a kill or a power cut leaves either the whole file or
// none of it, and never touching a file that was already there.
namespace DurableFile {

// Opens a new file for writing: O_EXCL, so neither an existing file nor a link at the name is followed or
// replaced. mode is given to open, so the umask may take bits away, never add any. -1 with errno set when
// it fails.
int createExclusive(const QString& path, mode_t mode = 0600);

// All of data into fd, going on after EINTR and after a partial write; false (errno set) when a write fails
// or writes nothing, as when the disk is full.
bool writeAll(int fd, QByteArrayView data);

// fsync of a file, or of a folder so that the names made or renamed in it are on the disk. False when it
// cannot be opened, synced or closed.
bool syncFile(const QString& path);
bool syncFolder(const QString& folder);

enum class NewFile
{
    Written,
    NotCreated, // something is at the name already, or the folder refuses it; errno says which
    NotWritten, // created, but not written whole or not synced; the file is removed again
};

// createExclusive, writeAll, fsync and close; a file it could not complete is removed, a file that was
// there before is never touched.
NewFile writeNewFile(const QString& path, QByteArrayView data, mode_t mode = 0600);

// Makes the folder (which must not exist) readable, writable and searchable by its owner alone.
bool makePrivateFolder(const QString& path);

enum class FolderSync
{
    None,     // a file the user chose to write; its folder may be anywhere
    Required, // the new name must be on the disk before the caller goes on
};

// Replaces path whole through QSaveFile: a complete temporary file, 0600 before its first byte, renamed over
// the target, then (FolderSync::Required) the folder synced. On failure the target is as it was and
// *systemError (when given) holds what the system said.
bool replaceWhole(const QString& path, QByteArrayView data, FolderSync folderSync, QString* systemError = nullptr);

// An exclusive lock on a lock file (flock): the kernel lets it go when its holder dies, so a killed holder
// never blocks the next one; the file is removed while still held when the lock is let go.
class FolderLock
{
public:
    explicit FolderLock(QString path) : m_path(std::move(path)) {}
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Waits up to timeoutMs for another holder to let go. On failure *reason (for developers) says why.
    bool acquire(int timeoutMs, QString* reason);

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace DurableFile
