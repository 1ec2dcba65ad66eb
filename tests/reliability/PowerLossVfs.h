#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QString>

#include <sqlcipher/sqlite3.h>

// A VFS laid over the default one that plays the disk under a power cut. Every file operation goes on to
// the real files, so the process sees what it would see through the operating system's cache; beside
// that the shim keeps what the disk itself would hold: only what a sync made durable. After the cut every
// further operation fails, as the machine would be gone, and crashImage() writes out the files as they
// could be found when the power comes back.
//
// What the model assumes of the disk (the assumptions SQLite documents for its own atomic commit, taken
// at their weakest):
// - A write is only durable after a sync of its file. Until then it may be lost, land whole, or land torn:
//   any subset of its 512-byte sectors, a sector partly written from either end. Bytes outside a write
//   never change (the default VFS claims SQLITE_IOCAP_POWERSAFE_OVERWRITE).
// - A file grows before its new bytes arrive: space added by an unsynced write may hold garbage.
// - A truncation that was not synced may be lost.
// - Creating and deleting a file change its folder, and folder changes are durable only after a sync of
//   the folder. They reach the disk in the order they were made (a journaling file system), so a cut keeps
//   some first part of them. A sync of a file does not make its name durable.
// - The folder is synced where os_unix.c syncs it: by xDelete when SQLite asks (its dirSync flag), and
//   after the first sync of a journal that was opened to be created (SQLite's UNIXFILE_DIRSYNC). The real
//   sync is not made: power never really fails here, and the model alone decides what survives.
// Only files opened by name are followed (the database and its journal); nameless temporary files pass
// straight through, and a file the shim never met goes into a crash image as it is on disk. The I/O
// methods are those of version 1, so SQLite uses neither memory mapping nor WAL through the shim.
class PowerLossVfs
{
public:
    // How the writes and folder changes that were not synced fare in a crash image.
    enum class Fate
    {
        Random, // each lost, landed or torn; a random first part of the folder changes kept
        Lost,   // all lost, garbage in no grown space
        Landed, // all arrived whole
    };

    struct Counts
    {
        int lostWrites = 0;
        int tornWrites = 0;
        int landedWrites = 0;
        int lostFolderChanges = 0;
    };

    PowerLossVfs();
    ~PowerLossVfs();
    PowerLossVfs(const PowerLossVfs&) = delete;
    PowerLossVfs& operator=(const PowerLossVfs&) = delete;

    // Makes the shim, or the VFS it wraps, the one sqlite3_open_v2 takes by default.
    void makeDefault(bool shim);
    sqlite3_vfs* vfs() { return &m_vfs; }
    sqlite3_vfs* realVfs() const { return m_real; }

    // Forgets every file followed so far: a file met from now on counts as durable as it is on disk.
    // Lifts the cut. Only while no followed file is open.
    void reset();

    // The operation `count` operations from now (1 = the next one) and every one after it fails.
    void armCut(qint64 count);
    bool cut() const { return m_cutAt >= 0 && m_operations >= m_cutAt; }
    // Operations on followed files and their names since the shim was made: opens, reads, writes, syncs,
    // truncations, size queries, locks, deletions and existence checks.
    qint64 operations() const { return m_operations; }
    int openFiles() const { return m_openFiles; }

    // Writes every file of `sourceFolder` as the disk would hold it after a cut now into `targetFolder`,
    // under the same name. False when a file cannot be written.
    bool crashImage(const QString& sourceFolder, const QString& targetFolder, Fate fate, QRandomGenerator& rng,
                    Counts* counts = nullptr) const;

private:
    struct Change
    {
        enum Kind
        {
            Write,
            Truncate,
        };
        Kind kind = Write;
        qint64 offset = 0; // the write's offset, or the truncated size
        QByteArray data;
    };

    struct Inode
    {
        QByteArray durable;
        QList<Change> pending;
    };

    struct FolderChange
    {
        QString path;
        int inode = -1; // -1: the name was removed
    };

    struct File; // the sqlite3_file the shim hands out

    bool countOperation();
    int inodeFor(const QString& path, bool created);
    void syncFolder();
    QByteArray imageOf(const Inode& inode, Fate fate, QRandomGenerator& rng, Counts& counts) const;

    static int xOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
    static int xDelete(sqlite3_vfs* vfs, const char* name, int syncDir);
    static int xAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result);
    static int xFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out);
    static void* xDlOpen(sqlite3_vfs* vfs, const char* name);
    static void xDlError(sqlite3_vfs* vfs, int size, char* out);
    static void (*xDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void);
    static void xDlClose(sqlite3_vfs* vfs, void* handle);
    static int xRandomness(sqlite3_vfs* vfs, int size, char* out);
    static int xSleep(sqlite3_vfs* vfs, int microseconds);
    static int xCurrentTime(sqlite3_vfs* vfs, double* now);
    static int xGetLastError(sqlite3_vfs* vfs, int size, char* out);
    static int xCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now);

    static int xClose(sqlite3_file* file);
    static int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset);
    static int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset);
    static int xTruncate(sqlite3_file* file, sqlite3_int64 size);
    static int xSync(sqlite3_file* file, int flags);
    static int xFileSize(sqlite3_file* file, sqlite3_int64* size);
    static int xLock(sqlite3_file* file, int level);
    static int xUnlock(sqlite3_file* file, int level);
    static int xCheckReservedLock(sqlite3_file* file, int* result);
    static int xFileControl(sqlite3_file* file, int op, void* arg);
    static int xSectorSize(sqlite3_file* file);
    static int xDeviceCharacteristics(sqlite3_file* file);

    static PowerLossVfs& of(sqlite3_vfs* vfs) { return *static_cast<PowerLossVfs*>(vfs->pAppData); }

    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
    sqlite3_io_methods m_methods{};

    QList<Inode> m_inodes;
    QMap<QString, int> m_durableFolder; // path -> inode, as the disk holds the folders
    QMap<QString, int> m_currentFolder; // as the process sees them
    QList<FolderChange> m_pendingFolder;

    qint64 m_operations = 0;
    qint64 m_cutAt = -1;
    int m_openFiles = 0;
};
