#include "DeliveredDatabase.h"

#include "Database.h"
#include "DurableFile.h"
#include "LifeIndex.h"
#include "Schema.h"
#include "Secrets.h"
#include "SettingsFile.h"
#include "TableWalk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kJournalSuffix = QStringLiteral("-journal");
const QString kPartialSuffix = QStringLiteral(".partial");
const QString kLockFileName = QStringLiteral("corvala.makedb.lock");
// A run takes well under a second; a folder locked for longer is stuck, and waiting on does not help.
constexpr int kLockWaitMs = 60000;
constexpr int kPasswordLength = 16;
constexpr int kDeliveredWeight = 10;

struct TableShape
{
    QString name;
    QString key;
    QStringList textColumns;
    QStringList numberColumns;
};

QList<TableShape> tableShapes()
{
    const QStringList selectionNumbers = QStringList{Schema::kItem} + Schema::selectionColumns();
    return {
        {Schema::kPerson, Schema::kOrder, {Schema::kName, Schema::kSex}, {}},
        {Schema::kSelection, Schema::kOrder, {}, selectionNumbers},
        {Schema::kExponent, Schema::kNumber, {}, Schema::indexColumns()},
        {Schema::kAllPK, Schema::kNumber, {}, Schema::overallColumns()},
        {Schema::kExponentImportant, Schema::kNumber, {}, Schema::indexColumns()},
        {Schema::kAllPKImportant, Schema::kNumber, {}, Schema::overallColumns()},
    };
}

QByteArray createTableSql(const TableShape& shape)
{
    QByteArray sql = "CREATE TABLE " + quotedIdentifier(shape.name) + " (" + quotedIdentifier(shape.key) + " INTEGER";
    // person has its key first, then name and sex; the other tables have only numbers.
    for (const QString& column : shape.textColumns)
        sql += ", " + quotedIdentifier(column) + " TEXT";
    for (const QString& column : shape.numberColumns)
        sql += ", " + quotedIdentifier(column) + " INTEGER";
    return sql + ")";
}

void addWeightRows(Database& db, const QString& table, const QStringList& columns)
{
    TableWalk walk(db, table);
    for (int row : {Schema::kDefaultWeightRow, Schema::kCurrentWeightRow}) {
        walk.addNew();
        walk.setValue(Schema::kNumber, row);
        for (const QString& column : columns)
            walk.setValue(column, kDeliveredWeight);
        walk.update();
    }
}

QString lastSystemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

// What lies at a name in the folder, without following a symbolic link.
enum class Entry
{
    Missing,
    EmptyFile,
    File,
    SymLink,
    Other,
};

Entry entryAt(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? Entry::Missing : Entry::Other;
    if (S_ISLNK(info.st_mode))
        return Entry::SymLink;
    if (!S_ISREG(info.st_mode))
        return Entry::Other;
    return info.st_size == 0 ? Entry::EmptyFile : Entry::File;
}

bool removeIfPresent(const QString& path, QString* reason)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return true;
    *reason = QStringLiteral("cannot remove %1: %2").arg(path, lastSystemError());
    return false;
}

// Never replaces what another hand may have put at the target in the meantime. Where the file system
// cannot promise that, the check under the folder's lock is the best there is.
bool renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (entryAt(to) != Entry::Missing) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

// The files of one folder's delivered pair, their temporary names, and what an interrupted run leaves.
struct FolderFiles
{
    explicit FolderFiles(const QDir& dir)
        : database(dir.filePath(databaseFileName())), settings(dir.filePath(settingsFileName())),
          journal(database + kJournalSuffix), partialDatabase(database + kPartialSuffix),
          partialJournal(partialDatabase + kJournalSuffix), partialSettings(settings + kPartialSuffix),
          lock(dir.filePath(kLockFileName))
    {}

    QString database;
    QString settings;
    QString journal;
    QString partialDatabase;
    QString partialJournal;
    QString partialSettings;
    QString lock;
};

// A run killed between its two renames leaves its settings file in place and its complete database under
// the temporary name. That settings file is the key of the temporary database alone, proven by opening
// it (a random key opens no other file), and goes with it instead of being kept as a user's.
bool keysPartialDatabase(const FolderFiles& files)
{
    // An empty file is an empty database that any key opens.
    if (entryAt(files.settings) != Entry::File || entryAt(files.partialDatabase) != Entry::File)
        return false;
    QString password = settingsFilePassword(QFileInfo(files.settings).absolutePath());
    Database db;
    const bool opens = db.open(files.partialDatabase, password);
    wipeSecret(password);
    return opens;
}

// Clears what an interrupted run may have left, once the database is known to be absent or empty. A
// settings file with content may be the key of a database the user moved away: it is kept under a
// dated name instead of being removed.
bool clearLeftovers(const FolderFiles& files, QString* reason, QStringList* notes)
{
    const bool settingsOfInterruptedRun = keysPartialDatabase(files);
    for (const QString& path : {files.journal, files.partialJournal, files.partialDatabase, files.partialSettings})
        if (!removeIfPresent(path, reason))
            return false;
    if (entryAt(files.database) == Entry::EmptyFile && !removeIfPresent(files.database, reason))
        return false;

    switch (entryAt(files.settings)) {
    case Entry::Missing:
        return true;
    case Entry::EmptyFile:
        return removeIfPresent(files.settings, reason);
    case Entry::Other:
        *reason = QStringLiteral("%1 is not a file; it is left as it is").arg(files.settings);
        return false;
    case Entry::File:
        if (settingsOfInterruptedRun)
            return removeIfPresent(files.settings, reason);
        break;
    case Entry::SymLink:
        break;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = files.settings + QStringLiteral(".orphan-") + stamp;
    for (int n = 2; !renameNoReplace(files.settings, aside); ++n) {
        if (errno != EEXIST || n > 100) {
            *reason = QStringLiteral("cannot move %1 aside: %2").arg(files.settings, lastSystemError());
            return false;
        }
        aside = files.settings + QStringLiteral(".orphan-%1-%2").arg(stamp).arg(n);
    }
    if (notes)
        *notes << QCoreApplication::translate(
                      "DeliveredDatabase",
                      "设置文件 %1 旁边没有数据库，已改名为 %2 保存：它可能是您移走的数据库的密钥。")
                      .arg(QFileInfo(files.settings).fileName(), QFileInfo(aside).fileName());
    return true;
}

bool writeTables(const QString& path, const QString& password, QString* reason)
{
    // The empty file made beforehand is an empty database, so it opens without being created.
    Database db;
    if (!db.open(path, password)) {
        *reason = QStringLiteral("cannot open the new database %1").arg(path);
        return false;
    }
    try {
        Transaction transaction(db);
        for (const TableShape& shape : tableShapes())
            db.execute(createTableSql(shape));
        addWeightRows(db, Schema::kExponentImportant, Schema::indexColumns());
        addWeightRows(db, Schema::kAllPKImportant, Schema::overallColumns());
        transaction.commit();
    } catch (const DbError& e) {
        *reason = QStringLiteral("cannot write the tables: %1").arg(QString::fromStdString(e.what()));
        return false;
    }
    db.close();
    return true;
}

bool writeSettings(const QString& path, const QString& password, QString* reason)
{
    QByteArray settings = settingsFileText(password);
    const DurableFile::NewFile written = DurableFile::writeNewFile(path, settings);
    wipeSecret(settings);
    if (written == DurableFile::NewFile::NotCreated) {
        *reason = QStringLiteral("cannot create %1: %2").arg(path, lastSystemError());
        return false;
    }
    if (written == DurableFile::NewFile::NotWritten) {
        *reason = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// Both files are complete under their temporary names before either takes its real one; the database
// comes last, so its presence always means a complete pair.
bool buildPair(const FolderFiles& files, const QString& folder, const QString& password, QString* reason,
               bool* settingsPlaced)
{
    const int databaseFd = DurableFile::createExclusive(files.partialDatabase);
    if (databaseFd < 0) {
        *reason = QStringLiteral("cannot create %1: %2").arg(files.partialDatabase, lastSystemError());
        return false;
    }
    ::close(databaseFd);
    if (!writeTables(files.partialDatabase, password, reason))
        return false;
    if (!DurableFile::syncFile(files.partialDatabase)) {
        *reason = QStringLiteral("cannot write %1: %2").arg(files.partialDatabase, lastSystemError());
        return false;
    }
    if (!writeSettings(files.partialSettings, password, reason))
        return false;

    if (!renameNoReplace(files.partialSettings, files.settings)) {
        *reason = QStringLiteral("cannot put %1 in place: %2").arg(files.settings, lastSystemError());
        return false;
    }
    *settingsPlaced = true;
    // The settings file's new name must be on the disk before the database's, or a crash of the machine
    // could keep a database without its key.
    if (!DurableFile::syncFolder(folder)) {
        *reason = QStringLiteral("cannot write the folder %1: %2").arg(folder, lastSystemError());
        return false;
    }
    if (!renameNoReplace(files.partialDatabase, files.database)) {
        *reason = QStringLiteral("cannot put %1 in place: %2").arg(files.database, lastSystemError());
        return false;
    }
    if (!DurableFile::syncFolder(folder)) {
        *reason = QStringLiteral("cannot write the folder %1: %2").arg(folder, lastSystemError());
        return false;
    }
    return true;
}

} // namespace

QString randomDatabasePassword()
{
    QString password;
    for (int i = 0; i < kPasswordLength; ++i)
        password += QChar(static_cast<char16_t>(QRandomGenerator::system()->bounded(0x21, 0x7f)));
    return password;
}

QString randomDatabaseKey()
{
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), int(words.size()));
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), int(sizeof(words)));
    const QString key = QStringLiteral("x'%1'").arg(QString::fromLatin1(bytes.toHex()));
    bytes.fill('\0');
    words.fill(0);
    return key;
}

bool createDeliveredDatabase(const QString& folder, const QString& password, QString* error, QStringList* notes)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (password.isEmpty())
        return fail(QStringLiteral("the password is empty"));
    for (QChar c : password)
        if (c.category() == QChar::Other_Control)
            return fail(QStringLiteral("the password holds a control character"));

    const QDir dir(folder);
    if (!dir.exists())
        return fail(QStringLiteral("the folder %1 does not exist").arg(folder));
    const FolderFiles files(dir);

    // A second run on the folder waits here; once it gets the lock it finds the first one's database.
    DurableFile::FolderLock lock(files.lock);
    QString reason;
    if (!lock.acquire(kLockWaitMs, &reason))
        return fail(reason);

    // A database with content, or anything at its name that is not a plain file, is the user's: the run
    // ends before anything in the folder is touched.
    const Entry database = entryAt(files.database);
    if (database != Entry::Missing && database != Entry::EmptyFile)
        return fail(QStringLiteral("%1 exists already; it is not overwritten").arg(files.database));

    bool settingsPlaced = false;
    if (!clearLeftovers(files, &reason, notes) || !buildPair(files, folder, password, &reason, &settingsPlaced)) {
        // What this run began is removed, its settings file too while its database is not in place; a
        // complete pair in place stays.
        const bool databasePlaced = entryAt(files.partialDatabase) == Entry::Missing;
        for (const QString& path : {files.partialJournal, files.partialDatabase, files.partialSettings})
            ::unlink(QFile::encodeName(path).constData());
        if (settingsPlaced && !databasePlaced)
            ::unlink(QFile::encodeName(files.settings).constData());
        return fail(reason);
    }
    return true;
}
