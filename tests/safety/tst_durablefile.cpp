/*
 * Tests the DurableFile helpers: creating a file only where nothing exists yet, replacing a file
 * whole, making a private folder, syncing files and folders, and holding a lock file. The process
 * overrides fsync and fdatasync, so each call is recorded in g_synced by kind and file name, and a
 * folder sync can be made to fail on demand; init clears that shared state before each test. A
 * file size limit stands in for a full disk, and a umask guard sets the mask while a file is made.
 * Both guards restore the earlier setting when they leave scope, and each test works in its own
 * QTemporaryDir.
 */
#include "DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Every fsync of this process passes through here, so a test sees which files and folders were synced and
// can make the sync of a folder fail as a broken disk would.
namespace {
// Entries read "file <name>" or "folder <name>" in the order the syncs happened, so tests can
// check both what was synced and in what order.
QStringList g_synced;
// When true, a sync of a directory descriptor fails with EIO; syncs of files still reach the real
// call.
bool g_folderSyncFails = false;
} // namespace

namespace {

// RTLD_NEXT finds the next definition of the symbol after this program's own, so the real call is
// reached; calling fsync here directly would recurse into the wrapper.
int recordSync(int fd, const char* name)
{
    using Real = int (*)(int);
    const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, name));
    // The /proc link of a descriptor resolves to the path it was opened under; 64 bytes hold the
    // prefix plus the digits of any int.
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    // readlink does not add a terminator, so one byte is held back and n gives the length; on
    // failure n is -1 and nothing is recorded, but the sync still goes ahead.
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    struct stat info;
    // fstat on the descriptor itself tells a folder from a file without relying on the resolved
    // path.
    const bool isFolder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    // Only the last component is kept, so entries compare by name whatever path the temporary
    // folder has.
    if (n > 0)
        g_synced << (isFolder ? QStringLiteral("folder ") : QStringLiteral("file ")) +
                        QFileInfo(QString::fromLocal8Bit(target, int(n))).fileName();
    // The failure is returned before the real call, so the folder is really left unsynced, and
    // errno is set as a failing disk would set it.
    if (isFolder && g_folderSyncFails) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

} // namespace

// QSaveFile syncs its file with fdatasync, the helper with fsync.
extern "C" int fsync(int fd)
{
    // Each wrapper passes its own name, so dlsym hands fsync and fdatasync each their own real
    // function.
    return recordSync(fd, "fsync");
}
extern "C" int fdatasync(int fd)
{
    return recordSync(fd, "fdatasync");
}

namespace {

// A failed open yields "<unreadable>" rather than an empty array, so a missing file never equals
// the expected empty contents.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// lstat reports a link itself, not its target; the mask keeps the permission and special bits, and
// 0 marks a path that cannot be examined.
mode_t modeOf(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// A file size limit makes every write past it fail with EFBIG, as a full disk fails it, without a disk.
class FileSizeLimit
{
public:
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise it
    // back without privileges. SIGXFSZ is ignored because its default action ends the process when
    // a write crosses the limit; ignored, the write fails with EFBIG instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {bytes, m_previous.rlim_max};
        // Tests check isSet before relying on the limit, since setrlimit can refuse.
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit is restored before the handler, so no write can cross the lowered limit while the
    // default action is back.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool isSet() const { return m_set; }

private:
    struct rlimit m_previous = {};
    void (*m_previousHandler)(int) = nullptr;
    bool m_set = false;
};

// umask returns the mask it replaces, which the destructor puts back; only files created inside
// the guard's scope see the new mask.
class UmaskFor
{
public:
    explicit UmaskFor(mode_t mask) : m_previous(::umask(mask)) {}
    ~UmaskFor() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

class TestDurableFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newFileHoldsTheBytesWithItsMode_data();
    void newFileHoldsTheBytesWithItsMode();
    void newFileNeverTouchesWhatIsThere_data();
    void newFileNeverTouchesWhatIsThere();
    void newFileCutShortIsRemoved();
    void newFileIsSyncedBeforeItIsDone();
    void privateFolderIsTheOwnersAlone();
    void replacementIsWholeAndPrivate_data();
    void replacementIsWholeAndPrivate();
    void replacementCutShortKeepsTheEarlierFile();
    void folderIsSyncedWhenAsked();
    void folderSyncFailureIsAFailureWhenAsked();
    void lockKeepsASecondHolderOut();
};

// The sync record and the folder failure switch are shared by every test, so they are reset before
// each one.
void TestDurableFile::init()
{
    g_synced.clear();
    g_folderSyncFails = false;
}

// The expected mode is the requested mode less the umask bits, e.g. 0640 with mask 077 gives 0640
// & ~077 = 0600, while 0600 with mask 022 stays 0600.
void TestDurableFile::newFileHoldsTheBytesWithItsMode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expectedMode");
    QTest::addRow("key file, no umask") << QByteArray("[Database]\nPassword=\"x\"\n") << 0 << 0600 << 0600;
    QTest::addRow("key file, lax umask") << QByteArray("k") << 022 << 0600 << 0600;
    QTest::addRow("umask takes bits away") << QByteArray("k") << 077 << 0640 << 0600;
    QTest::addRow("empty") << QByteArray() << 0 << 0600 << 0600;
    QTest::addRow("larger than one write buffer") << QByteArray(300000, 'a') << 0 << 0600 << 0600;
}

void TestDurableFile::newFileHoldsTheBytesWithItsMode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, mask);
    QFETCH(int, mode);
    QFETCH(int, expectedMode);
    QTemporaryDir dir;
    // A name outside ASCII checks that the path reaches the file system correctly encoded.
    const QString path = dir.filePath(QStringLiteral("密钥.ini"));
    {
        // The guard ends before the checks, so contentOf and modeOf run under the process's
        // earlier umask.
        const UmaskFor lax{mode_t(mask)};
        QCOMPARE(DurableFile::writeNewFile(path, bytes, mode_t(mode)), DurableFile::NewFile::Written);
    }
    QCOMPARE(contentOf(path), bytes);
    QCOMPARE(int(modeOf(path)), expectedMode);
}

void TestDurableFile::newFileNeverTouchesWhatIsThere_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("a file") << QStringLiteral("file");
    QTest::addRow("an empty file") << QStringLiteral("empty");
    QTest::addRow("a link to nothing") << QStringLiteral("dangling link");
    QTest::addRow("a folder") << QStringLiteral("folder");
}

// Each row puts something at the path first; writeNewFile must refuse with NotCreated and EEXIST
// and leave what was there as it was.
void TestDurableFile::newFileNeverTouchesWhatIsThere()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("corvala.ini"));
    const QString linkTarget = dir.filePath(QStringLiteral("elsewhere"));
    if (kind == QLatin1String("file") || kind == QLatin1String("empty")) {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("file"))
            earlier.write("earlier");
    } else if (kind == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(linkTarget, path));
    } else {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("corvala.ini")));
    }

    // errno is checked straight after the call, before any other call can change it.
    QCOMPARE(DurableFile::writeNewFile(path, QByteArray("new")), DurableFile::NewFile::NotCreated);
    QCOMPARE(errno, EEXIST);
    if (kind == QLatin1String("file"))
        QCOMPARE(contentOf(path), QByteArray("earlier"));
    if (kind == QLatin1String("empty"))
        QCOMPARE(contentOf(path), QByteArray());
    // A link is never followed: nothing appears where it points.
    QVERIFY(!QFileInfo::exists(linkTarget));
    if (kind == QLatin1String("folder"))
        QVERIFY(QFileInfo(path).isDir());
    // exists() follows links and is false for a dangling one, so isSymLink covers that row.
    QVERIFY(QFileInfo(path).exists() || QFileInfo(path).isSymLink());
}

void TestDurableFile::newFileCutShortIsRemoved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("corvala.ini"));
    DurableFile::NewFile result;
    int error = 0;
    {
        // The first write gets 1000 bytes in, the next one none: the disk is full halfway.
        const FileSizeLimit limit(1000);
        QVERIFY(limit.isSet());
        result = DurableFile::writeNewFile(path, QByteArray(5000, 'k'));
        // errno is saved inside the scope, before the destructor's setrlimit and signal calls can
        // overwrite it.
        error = errno;
    }
    QCOMPARE(result, DurableFile::NewFile::NotWritten);
    QCOMPARE(error, EFBIG);
    QVERIFY(!QFileInfo::exists(path));
    // The listing includes hidden entries, so no partial or temporary file may be left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestDurableFile::newFileIsSyncedBeforeItIsDone()
{
    QTemporaryDir dir;
    QCOMPARE(DurableFile::writeNewFile(dir.filePath(QStringLiteral("source.sha256")), QByteArray("d\n")),
             DurableFile::NewFile::Written);
    // Exactly one entry: writeNewFile syncs the new file once and syncs no folder.
    QCOMPARE(g_synced, QStringList{QStringLiteral("file source.sha256")});
}

void TestDurableFile::privateFolderIsTheOwnersAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("backups"));
    {
        const UmaskFor lax{0};
        // With umask 0, the 0700 checked next comes from the call itself, not from a mask.
        QVERIFY(DurableFile::makePrivateFolder(path));
    }
    QCOMPARE(int(modeOf(path)), 0700);
    // It must not exist yet: an existing folder (whoever made it) is not taken over.
    QVERIFY(!DurableFile::makePrivateFolder(path));
    QCOMPARE(errno, EEXIST);
}

void TestDurableFile::replacementIsWholeAndPrivate_data()
{
    // The earlier file is given this mode with chmod before the replacement.
    QTest::addColumn<int>("earlierMode"); // -1: no earlier file
    QTest::addRow("new") << -1;
    QTest::addRow("replaces a file readable by all") << 0644;
    QTest::addRow("replaces a private file") << 0600;
}

void TestDurableFile::replacementIsWholeAndPrivate()
{
    QFETCH(int, earlierMode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("corvala.ini"));
    if (earlierMode >= 0) {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier, and longer than the new one");
        earlier.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(earlierMode)), 0);
    }
    // umask 0 for the rest of the test, so a 0600 result shows that replaceWhole sets the mode
    // itself and does not copy the earlier file's 0644.
    const UmaskFor lax{0};
    QString error;
    QVERIFY(DurableFile::replaceWhole(path, QByteArray("[Database]\n"), DurableFile::FolderSync::None, &error));
    QCOMPARE(error, QString());
    QCOMPARE(contentOf(path), QByteArray("[Database]\n"));
    QCOMPARE(int(modeOf(path)), 0600);
    // Only the target remains, so no temporary file is left after the rename.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("corvala.ini")});
}

void TestDurableFile::replacementCutShortKeepsTheEarlierFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("corvala.ini"));
    {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    bool replaced = true;
    QString error;
    {
        // 70000 bytes against a 1000-byte limit, so writing the replacement fails and the earlier
        // contents must survive.
        const FileSizeLimit limit(1000);
        QVERIFY(limit.isSet());
        replaced = DurableFile::replaceWhole(path, QByteArray(70000, 'k'), DurableFile::FolderSync::Required, &error);
    }
    QVERIFY(!replaced);
    QVERIFY(!error.isEmpty());
    QCOMPARE(contentOf(path), QByteArray("earlier"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("corvala.ini")});
}

void TestDurableFile::folderIsSyncedWhenAsked()
{
    QTemporaryDir dir;
    const QString folderName = QFileInfo(dir.path()).fileName();
    const QString path = dir.filePath(QStringLiteral("corvala.ini"));
    QVERIFY(DurableFile::replaceWhole(path, QByteArray("a"), DurableFile::FolderSync::Required));
    // The folder after the file: the rename is on the disk only once the folder is synced.
    QVERIFY2(g_synced.size() >= 1 && g_synced.last() == QStringLiteral("folder ") + folderName,
             qPrintable(g_synced.join(QLatin1String(", "))));
    // QSaveFile writes an unnamed file (O_TMPFILE) where it can, so only its kind is known.
    QVERIFY2(g_synced.first().startsWith(QLatin1String("file ")), qPrintable(g_synced.first()));

    g_synced.clear();
    QVERIFY(DurableFile::replaceWhole(path, QByteArray("b"), DurableFile::FolderSync::None));
    QVERIFY2(!g_synced.contains(QStringLiteral("folder ") + folderName),
             qPrintable(g_synced.join(QLatin1String(", "))));

    g_synced.clear();
    // The existing comment's order is checked on a fresh record: syncFolder alone syncs just the
    // folder, once.
    QVERIFY(DurableFile::syncFolder(dir.path()));
    QCOMPARE(g_synced, QStringList{QStringLiteral("folder ") + folderName});
    // A path that does not exist cannot be opened, so the sync reports failure.
    QVERIFY(!DurableFile::syncFolder(dir.filePath(QStringLiteral("missing"))));
    // A file is not a folder: O_DIRECTORY refuses it.
    QVERIFY(!DurableFile::syncFolder(path));
    // The same regular file that syncFolder refuses is accepted by syncFile.
    QVERIFY(DurableFile::syncFile(path));
}

void TestDurableFile::folderSyncFailureIsAFailureWhenAsked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("corvala.ini"));
    g_folderSyncFails = true;
    QString error;
    // Only folder syncs fail here, so the failure with Required comes from the folder sync after
    // the file was written.
    QVERIFY(!DurableFile::replaceWhole(path, QByteArray("a"), DurableFile::FolderSync::Required, &error));
    QVERIFY(!error.isEmpty());
    // The user's own export does not fail for a folder that cannot be synced.
    QVERIFY(DurableFile::replaceWhole(path, QByteArray("b"), DurableFile::FolderSync::None));
    QVERIFY(!DurableFile::syncFolder(dir.path()));
    // The EIO set by recordSync reaches the caller through errno.
    QCOMPARE(errno, EIO);
}

void TestDurableFile::lockKeepsASecondHolderOut()
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(QStringLiteral("corvala.makedb.lock"));
    QString reason;
    {
        DurableFile::FolderLock first(lockPath);
        // With nothing else holding the lock file, the first acquire succeeds.
        QVERIFY(first.acquire(0, &reason));
        // flock belongs to an open file, so a second one in this process waits as another process would.
        DurableFile::FolderLock second(lockPath);
        // Within 100 the second holder gives up and explains why in the reason text.
        QVERIFY(!second.acquire(100, &reason));
        QVERIFY2(reason.contains(QLatin1String("too long")), qPrintable(reason));
        QVERIFY(QFileInfo::exists(lockPath));
    }
    // Once both holders leave scope the lock file is gone, and a new holder can take it again.
    QVERIFY(!QFileInfo::exists(lockPath));
    DurableFile::FolderLock third(lockPath);
    QVERIFY(third.acquire(0, &reason));
}

QTEST_GUILESS_MAIN(TestDurableFile)
#include "tst_durablefile.moc"
