/*
 * Implements a SQLite VFS that hands every call to the default VFS while keeping, for each named
 * file, the bytes a disk would hold if power failed now. Writes and truncations are recorded as
 * pending changes on an inode, and a sync of the file folds them into its durable bytes. Names
 * move from the current folder map to the durable one only when the folder is synced. Each counted
 * operation advances a counter, and once armCut's mark is reached each one fails. crashImage then
 * lays the pending changes that the chosen Fate keeps over the durable state, into another folder.
 */
#include "PowerLossVfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstddef>

namespace {

// Sectors tear independently of SQLite's idea of the sector size: the disk's own unit is smaller.
constexpr qint64 kDiskSector = 512;

constexpr char kVfsName[] = "tessaly-powerloss";

// Empty when the file cannot be opened, so an unreadable file is taken as durably empty.
QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

struct PowerLossVfs::File
{
    // Must stay first: SQLite passes a pointer to this member, and every method casts it back to
    // File.
    sqlite3_file base;
    PowerLossVfs* owner;
    sqlite3_file* real;
    int inode;                  // -1 for a nameless file, which is not followed
    bool syncFolderOnFirstSync; // a journal opened to be created, as os_unix.c marks it
};

PowerLossVfs::PowerLossVfs()
{
    sqlite3_initialize();
    m_real = sqlite3_vfs_find(nullptr);

    constexpr size_t align = alignof(std::max_align_t);
    // Rounded up so the real file placed right after the header is aligned. With a 40-byte File
    // and 16-byte alignment, head is 48, and SQLite allocates 48 plus the real size for each file.
    const size_t head = (sizeof(File) + align - 1) / align * align;
    m_vfs.iVersion = 2;
    m_vfs.szOsFile = int(head) + m_real->szOsFile;
    m_vfs.mxPathname = m_real->mxPathname;
    m_vfs.zName = kVfsName;
    m_vfs.pAppData = this;
    m_vfs.xOpen = &PowerLossVfs::xOpen;
    m_vfs.xDelete = &PowerLossVfs::xDelete;
    m_vfs.xAccess = &PowerLossVfs::xAccess;
    m_vfs.xFullPathname = &PowerLossVfs::xFullPathname;
    m_vfs.xDlOpen = &PowerLossVfs::xDlOpen;
    m_vfs.xDlError = &PowerLossVfs::xDlError;
    m_vfs.xDlSym = &PowerLossVfs::xDlSym;
    m_vfs.xDlClose = &PowerLossVfs::xDlClose;
    m_vfs.xRandomness = &PowerLossVfs::xRandomness;
    m_vfs.xSleep = &PowerLossVfs::xSleep;
    m_vfs.xCurrentTime = &PowerLossVfs::xCurrentTime;
    m_vfs.xGetLastError = &PowerLossVfs::xGetLastError;
    m_vfs.xCurrentTimeInt64 = &PowerLossVfs::xCurrentTimeInt64;

    m_methods.iVersion = 1;
    m_methods.xClose = &PowerLossVfs::xClose;
    m_methods.xRead = &PowerLossVfs::xRead;
    m_methods.xWrite = &PowerLossVfs::xWrite;
    m_methods.xTruncate = &PowerLossVfs::xTruncate;
    m_methods.xSync = &PowerLossVfs::xSync;
    m_methods.xFileSize = &PowerLossVfs::xFileSize;
    m_methods.xLock = &PowerLossVfs::xLock;
    m_methods.xUnlock = &PowerLossVfs::xUnlock;
    m_methods.xCheckReservedLock = &PowerLossVfs::xCheckReservedLock;
    m_methods.xFileControl = &PowerLossVfs::xFileControl;
    m_methods.xSectorSize = &PowerLossVfs::xSectorSize;
    m_methods.xDeviceCharacteristics = &PowerLossVfs::xDeviceCharacteristics;

    // Registered but not made default; makeDefault(true) does that.
    sqlite3_vfs_register(&m_vfs, 0);
}

PowerLossVfs::~PowerLossVfs()
{
    // The wrapped VFS is made default before the shim leaves SQLite's list, so the default does
    // not pass to some other registered VFS.
    makeDefault(false);
    sqlite3_vfs_unregister(&m_vfs);
}

void PowerLossVfs::makeDefault(bool shim)
{
    // Registering a VFS that is already registered moves it to the head of SQLite's list, which is
    // how the default changes.
    sqlite3_vfs_register(shim ? &m_vfs : m_real, 1);
}

void PowerLossVfs::reset()
{
    // The operation counter and open-file count are kept, so a mark armed later still counts from
    // construction.
    m_inodes.clear();
    m_durableFolder.clear();
    m_currentFolder.clear();
    m_pendingFolder.clear();
    m_cutAt = -1;
}

void PowerLossVfs::armCut(qint64 count)
{
    // Counts below 1 become 1. With 10 operations done, armCut(3) sets the mark at 13: operations
    // 11 and 12 pass, and the 13th fails because countOperation increments before it checks.
    m_cutAt = m_operations + std::max<qint64>(1, count);
}

bool PowerLossVfs::countOperation()
{
    ++m_operations;
    return !cut();
}

int PowerLossVfs::inodeFor(const QString& path, bool existed)
{
    // A path still in the current folder keeps its inode. A path deleted and created again gets a
    // new one.
    auto it = m_currentFolder.constFind(path);
    if (it != m_currentFolder.cend())
        return *it;
    const int inode = int(m_inodes.size());
    m_inodes.append(Inode{});
    m_currentFolder.insert(path, inode);
    if (existed) {
        // First met: whatever is on disk now is taken as durable.
        m_inodes.last().durable = readWholeFile(path);
        m_durableFolder.insert(path, inode);
    } else {
        // A name the process created reaches the disk only with a folder sync; until then its
        // durable bytes are empty.
        m_pendingFolder.append(FolderChange{path, inode});
    }
    return inode;
}

void PowerLossVfs::syncFolder()
{
    m_durableFolder = m_currentFolder;
    m_pendingFolder.clear();
}

// ---------------------------------------------------------------------------------------------------
// What the disk holds after the cut

QByteArray PowerLossVfs::imageOf(const Inode& inode, Fate fate, QRandomGenerator& rng, Counts& counts) const
{
    QByteArray image = inode.durable;
    // Space a file grew by before its data arrived: zeros or old sectors.
    const auto grow = [&](qint64 size, bool garbage) {
        const qint64 old = image.size();
        if (size <= old)
            return;
        image.resize(size);
        for (qint64 i = old; i < size; ++i)
            image[i] = garbage ? char(rng.bounded(256)) : '\0';
    };

    for (const Change& change : inode.pending) {
        if (change.kind == Change::Truncate) {
            // A truncation always lands under Landed, never under Lost, and half the time under
            // Random. A size past the end extends the file with zeros.
            if (fate == Fate::Landed || (fate == Fate::Random && rng.bounded(2) == 0)) {
                if (change.offset < image.size())
                    image.truncate(change.offset);
                else
                    grow(change.offset, false);
            }
            continue;
        }
        const qint64 end = change.offset + change.data.size();
        // 0 lost, 1 landed, 2 torn. Only Random draws, each outcome equally likely.
        const int mode = fate == Fate::Lost ? 0 : fate == Fate::Landed ? 1 : int(rng.bounded(3));
        if (mode == 0) {
            ++counts.lostWrites;
            // Under Random a lost write may still have grown the file, half the time with garbage.
            // Under Lost the size stays.
            if (fate == Fate::Random && rng.bounded(2) == 0)
                grow(end, rng.bounded(2) == 0);
            continue;
        }
        if (mode == 1) {
            ++counts.landedWrites;
            grow(change.offset, false);
            grow(end, false);
            std::copy(change.data.cbegin(), change.data.cend(), image.begin() + change.offset);
            continue;
        }
        // Torn: each disk sector of the write independently old, new, or new from one end up to a point.
        ++counts.tornWrites;
        // The file grows before any sector is chosen, so bytes past the old end that no sector
        // overwrites are zeros or garbage.
        grow(end, rng.bounded(2) == 0);
        qint64 from = change.offset;
        while (from < end) {
            // Pieces end on 512-byte boundaries: a 100-byte write at offset 1000 splits into
            // 1000–1024 (24 bytes) and 1024–1100 (76 bytes).
            const qint64 to = std::min(end, (from / kDiskSector + 1) * kDiskSector);
            const int length = int(to - from);
            const int split = int(rng.bounded(length + 1));
            int first = 0;
            int last = 0; // new bytes [first, last) of this sector's piece
            // Per piece: nothing new, all new, new from the start up to split, or new from split
            // to the end.
            switch (rng.bounded(4)) {
            case 0:
                break;
            case 1:
                last = length;
                break;
            case 2:
                last = split;
                break;
            default:
                first = split;
                last = length;
                break;
            }
            const qint64 dataStart = from - change.offset;
            for (int i = first; i < last; ++i)
                image[from + i] = change.data[dataStart + i];
            from = to;
        }
    }
    return image;
}

bool PowerLossVfs::crashImage(const QString& sourceFolder, const QString& targetFolder, Fate fate,
                              QRandomGenerator& rng, Counts* counts) const
{
    Counts local;
    Counts& c = counts ? *counts : local;
    QMap<QString, int> folder = m_durableFolder;
    const int changes = int(m_pendingFolder.size());
    // The kept folder changes are always a first part of the list. With 3 pending changes, Random
    // keeps 0 to 3.
    const int kept = fate == Fate::Lost ? 0 : fate == Fate::Landed ? changes : int(rng.bounded(changes + 1));
    c.lostFolderChanges += changes - kept;
    for (int i = 0; i < kept; ++i) {
        const FolderChange& change = m_pendingFolder[i];
        if (change.inode < 0)
            folder.remove(change.path);
        else
            folder.insert(change.path, change.inode);
    }

    const QString source = QDir(sourceFolder).absolutePath();
    QDir().mkpath(targetFolder);
    // A file the shim never met has been at rest on disk all along.
    QSet<QString> met;
    // Every name the shim has seen is rebuilt from the model below rather than copied, even if it
    // is gone from disk.
    for (const QString& path : m_durableFolder.keys() + m_currentFolder.keys())
        met.insert(path);
    for (const FolderChange& change : m_pendingFolder)
        met.insert(change.path);
    // Only regular files directly in the folder, hidden ones included.
    const QStringList names = QDir(source).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = QDir(source).absoluteFilePath(name);
        if (met.contains(path))
            continue;
        // Removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(QDir(targetFolder).filePath(name));
        if (!QFile::copy(path, QDir(targetFolder).filePath(name)))
            return false;
    }
    // A name whose creation was not kept is absent here and so is not written. Names in other
    // folders are skipped.
    for (auto it = folder.cbegin(); it != folder.cend(); ++it) {
        const QFileInfo info(it.key());
        if (info.absolutePath() != source)
            continue;
        QFile out(QDir(targetFolder).filePath(info.fileName()));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // Drawn per file on each call, so Random gives each file its own outcome.
        const QByteArray image = imageOf(m_inodes[it.value()], fate, rng, c);
        if (out.write(image) != image.size())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The VFS

int PowerLossVfs::xOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    PowerLossVfs& self = of(vfs);
    File* f = reinterpret_cast<File*>(file);
    // Null until the open succeeds, because SQLite calls xClose after a failed open only when
    // pMethods is set. The shim closes the real file itself on failure.
    f->base.pMethods = nullptr;
    f->owner = &self;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + (vfs->szOsFile - self.m_real->szOsFile));
    f->inode = -1;
    f->syncFolderOnFirstSync = false;

    QString path;
    bool existed = false;
    if (name) {
        // Nameless opens are neither counted nor followed.
        if (!self.countOperation())
            return SQLITE_CANTOPEN;
        path = QString::fromUtf8(name);
        // Checked before the real open, which may create the file.
        existed = self.m_currentFolder.contains(path) || QFileInfo::exists(path);
    }
    const int rc = self.m_real->xOpen(self.m_real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        return rc;
    }
    if (name) {
        f->inode = self.inodeFor(path, existed);
        const int kind = flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_MASTER_JOURNAL | SQLITE_OPEN_WAL);
        f->syncFolderOnFirstSync = (flags & SQLITE_OPEN_CREATE) && kind != 0;
    }
    f->base.pMethods = &self.m_methods;
    // Counted only on success, matching the decrement in xClose.
    ++self.m_openFiles;
    return SQLITE_OK;
}

int PowerLossVfs::xDelete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    PowerLossVfs& self = of(vfs);
    if (!self.countOperation())
        return SQLITE_IOERR_DELETE;
    const QString path = QString::fromUtf8(name);
    const bool existed = self.m_currentFolder.contains(path) || QFileInfo::exists(path);
    // Following the file before the real delete captures its bytes while they can still be read,
    // so a crash image that loses the deletion can bring the file back.
    if (existed)
        self.inodeFor(path, true);
    const int rc = self.m_real->xDelete(self.m_real, name, syncDir);
    if (rc == SQLITE_OK && existed) {
        self.m_currentFolder.remove(path);
        // Only a name that existed records a folder change.
        self.m_pendingFolder.append(FolderChange{path, -1});
    }
    // Makes this deletion and every earlier pending folder change durable.
    if (rc == SQLITE_OK && syncDir)
        self.syncFolder();
    return rc;
}

int PowerLossVfs::xAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result)
{
    PowerLossVfs& self = of(vfs);
    if (!self.countOperation())
        return SQLITE_IOERR_ACCESS;
    return self.m_real->xAccess(self.m_real, name, flags, result);
}

int PowerLossVfs::xFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    // Path, library, randomness, sleep and time calls are not counted and keep working after the
    // cut.
    sqlite3_vfs* real = of(vfs).m_real;
    return real->xFullPathname(real, name, size, out);
}

void* PowerLossVfs::xDlOpen(sqlite3_vfs* vfs, const char* name)
{
    sqlite3_vfs* real = of(vfs).m_real;
    return real->xDlOpen(real, name);
}

void PowerLossVfs::xDlError(sqlite3_vfs* vfs, int size, char* out)
{
    sqlite3_vfs* real = of(vfs).m_real;
    real->xDlError(real, size, out);
}

void (*PowerLossVfs::xDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void)
{
    sqlite3_vfs* real = of(vfs).m_real;
    return real->xDlSym(real, handle, symbol);
}

void PowerLossVfs::xDlClose(sqlite3_vfs* vfs, void* handle)
{
    sqlite3_vfs* real = of(vfs).m_real;
    real->xDlClose(real, handle);
}

int PowerLossVfs::xRandomness(sqlite3_vfs* vfs, int size, char* out)
{
    sqlite3_vfs* real = of(vfs).m_real;
    return real->xRandomness(real, size, out);
}

int PowerLossVfs::xSleep(sqlite3_vfs* vfs, int microseconds)
{
    sqlite3_vfs* real = of(vfs).m_real;
    return real->xSleep(real, microseconds);
}

int PowerLossVfs::xCurrentTime(sqlite3_vfs* vfs, double* now)
{
    sqlite3_vfs* real = of(vfs).m_real;
    return real->xCurrentTime(real, now);
}

int PowerLossVfs::xGetLastError(sqlite3_vfs* vfs, int size, char* out)
{
    sqlite3_vfs* real = of(vfs).m_real;
    // Returns 0 when the wrapped VFS has no such method.
    return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
}

int PowerLossVfs::xCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now)
{
    sqlite3_vfs* real = of(vfs).m_real;
    if (real->iVersion >= 2 && real->xCurrentTimeInt64)
        return real->xCurrentTimeInt64(real, now);
    double days = 0;
    const int rc = real->xCurrentTime(real, &days);
    *now = sqlite3_int64(days * 86400000.0);
    return rc;
}

// ---------------------------------------------------------------------------------------------------
// The files

int PowerLossVfs::xClose(sqlite3_file* file)
{
    File* f = reinterpret_cast<File*>(file);
    // Closing only lets go of the descriptor; it is never refused, even after the cut.
    const int rc = f->real->pMethods->xClose(f->real);
    --f->owner->m_openFiles;
    return rc;
}

int PowerLossVfs::xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    File* f = reinterpret_cast<File*>(file);
    // Reads see the real file, which is the process's cached view.
    if (f->inode >= 0 && !f->owner->countOperation())
        return SQLITE_IOERR_READ;
    return f->real->pMethods->xRead(f->real, buffer, amount, offset);
}

int PowerLossVfs::xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    File* f = reinterpret_cast<File*>(file);
    if (f->inode >= 0 && !f->owner->countOperation())
        return SQLITE_IOERR_WRITE;
    // A change is recorded only after the real write succeeds.
    const int rc = f->real->pMethods->xWrite(f->real, buffer, amount, offset);
    if (rc == SQLITE_OK && f->inode >= 0)
        f->owner->m_inodes[f->inode].pending.append(
            Change{Change::Write, offset, QByteArray(static_cast<const char*>(buffer), amount)});
    return rc;
}

int PowerLossVfs::xTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    File* f = reinterpret_cast<File*>(file);
    if (f->inode >= 0 && !f->owner->countOperation())
        return SQLITE_IOERR_TRUNCATE;
    const int rc = f->real->pMethods->xTruncate(f->real, size);
    if (rc == SQLITE_OK && f->inode >= 0)
        f->owner->m_inodes[f->inode].pending.append(Change{Change::Truncate, size, {}});
    return rc;
}

int PowerLossVfs::xSync(sqlite3_file* file, int flags)
{
    File* f = reinterpret_cast<File*>(file);
    // Nameless files get a real sync; followed files never do.
    if (f->inode < 0)
        return f->real->pMethods->xSync(f->real, flags);
    PowerLossVfs& self = *f->owner;
    if (!self.countOperation())
        return SQLITE_IOERR_FSYNC;
    Inode& inode = self.m_inodes[f->inode];
    // Landed never draws from the generator or counts anything, so a default generator and scratch
    // counts are enough.
    QRandomGenerator unused;
    Counts ignored;
    inode.durable = self.imageOf(inode, Fate::Landed, unused, ignored);
    inode.pending.clear();
    if (f->syncFolderOnFirstSync) {
        self.syncFolder();
        f->syncFolderOnFirstSync = false;
    }
    return SQLITE_OK;
}

int PowerLossVfs::xFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    File* f = reinterpret_cast<File*>(file);
    if (f->inode >= 0 && !f->owner->countOperation())
        return SQLITE_IOERR_FSTAT;
    return f->real->pMethods->xFileSize(f->real, size);
}

int PowerLossVfs::xLock(sqlite3_file* file, int level)
{
    File* f = reinterpret_cast<File*>(file);
    if (f->inode >= 0 && !f->owner->countOperation())
        return SQLITE_IOERR_LOCK;
    return f->real->pMethods->xLock(f->real, level);
}

int PowerLossVfs::xUnlock(sqlite3_file* file, int level)
{
    File* f = reinterpret_cast<File*>(file);
    if (f->inode >= 0 && !f->owner->countOperation())
        return SQLITE_IOERR_UNLOCK;
    return f->real->pMethods->xUnlock(f->real, level);
}

int PowerLossVfs::xCheckReservedLock(sqlite3_file* file, int* result)
{
    File* f = reinterpret_cast<File*>(file);
    if (f->inode >= 0 && !f->owner->countOperation())
        return SQLITE_IOERR_CHECKRESERVEDLOCK;
    return f->real->pMethods->xCheckReservedLock(f->real, result);
}

int PowerLossVfs::xFileControl(sqlite3_file* file, int op, void* arg)
{
    File* f = reinterpret_cast<File*>(file);
    // Not counted, but refused after the cut.
    if (f->inode >= 0 && f->owner->cut())
        return SQLITE_IOERR;
    return f->real->pMethods->xFileControl(f->real, op, arg);
}

int PowerLossVfs::xSectorSize(sqlite3_file* file)
{
    File* f = reinterpret_cast<File*>(file);
    // Passes through uncounted, even after the cut.
    return f->real->pMethods->xSectorSize(f->real);
}

int PowerLossVfs::xDeviceCharacteristics(sqlite3_file* file)
{
    File* f = reinterpret_cast<File*>(file);
    return f->real->pMethods->xDeviceCharacteristics(f->real);
}
