#include "Backup.h"

#include "Database.h"
#include "DeliveredDatabase.h"
#include "DurableFile.h"
#include "Schema.h"
#include "Secrets.h"
#include "SettingsFile.h"
#include "StartupPassword.h"
#include "StoreResult.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kDigestFileName = QStringLiteral("source.sha256");
const QString kAutomaticFolderName = QStringLiteral("backups");
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");
// Files SQLite keeps beside a database; a restored file must never meet one of the file it replaces.
const QStringList kCompanionSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
constexpr int kKeptAutomaticBackups = 5;
// A backup is built in a folder of this name beside its final one and renamed into place when complete.
const QString kPartialMark = QStringLiteral(".partial-");
// A backup's database re-keyed as a copy of this name in its folder, renamed over it when complete.
const QString kRekeyMark = QStringLiteral(".rekey-");
// What a restore leaves in the data folder until it is done.
const QString kRestoreCopyMark = QStringLiteral(".restore-");
const QString kSettingsCopySuffix = QStringLiteral(".restore");
// The database a restore replaced, kept as a backup folder of its own.
const QString kKeptMark = QStringLiteral(".bak-");

const QString kCannotWriteBackup = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "写入备份失败，备份没有完成。"));

// The answer of a call that worked or failed for the reason given (none when the user cancelled).
StoreResult answer(bool ok, const QString& reason)
{
    return ok ? StoreResult() : StoreResult::failure(reason);
}

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

// An empty file is an empty database: ATTACH on a connection opened without CREATE needs the file to exist.
bool createEmptyPrivateFile(const QString& path)
{
    const int fd = DurableFile::createExclusive(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool writeNewFile(const QString& path, const QByteArray& data)
{
    return DurableFile::writeNewFile(path, data) == DurableFile::NewFile::Written;
}

void removeWithCompanions(const QString& databasePath)
{
    QFile::remove(databasePath);
    for (const QString& suffix : kCompanionSuffixes)
        QFile::remove(databasePath + suffix);
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// What lstat says, so that a link is never taken for what it points to.
bool isPlainFile(const QString& path)
{
    struct stat info;
    return ::lstat(encoded(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isPlainFolder(const QString& path)
{
    struct stat info;
    return ::lstat(encoded(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat first;
    struct stat second;
    return ::lstat(encoded(a).constData(), &first) == 0 && ::lstat(encoded(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Folders directly in dir, never through a link.
QStringList realFolders(const QString& dir)
{
    return QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
}

// Only files this program writes into a backup folder: the database and its companions, the settings
// file and the temporary files of both, and the check of the source.
bool isOwnBackupFile(const QString& name)
{
    return name == kDigestFileName || name.startsWith(databaseFileName()) || name.startsWith(settingsFileName());
}

// Removes a folder the program made, file by file, and only when it holds nothing but plain files of
// its own: a folder anyone put anything else into, or a link, is left alone.
bool removeOwnFolder(const QString& folder)
{
    if (!isPlainFolder(folder))
        return false;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (!isOwnBackupFile(name) || !isPlainFile(dir.filePath(name)))
            return false;
    for (const QString& name : names)
        ::unlink(encoded(dir.filePath(name)).constData());
    return ::rmdir(encoded(folder).constData()) == 0;
}

// True when the folder holds a whole backup: its database, its settings file (no larger than a settings
// file can be) and, for an automatic one, the check of what it copied.
bool isCompleteBackup(const QString& folder, bool withDigest)
{
    const QDir dir(folder);
    return isPlainFolder(folder) && isPlainFile(dir.filePath(databaseFileName())) &&
           isPlainFile(dir.filePath(settingsFileName())) && !settingsFileTooLarge(dir.filePath(settingsFileName())) &&
           (!withDigest || isPlainFile(dir.filePath(kDigestFileName)));
}

// rename() that never replaces what is at `to`, not even an empty folder.
bool renameNew(const QString& from, const QString& to)
{
    if (::renameat2(AT_FDCWD, encoded(from).constData(), AT_FDCWD, encoded(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: the check and the rename are not one step, but nothing else of ours
    // works in this folder meanwhile.
    struct stat info;
    if (::lstat(encoded(to).constData(), &info) == 0)
        return false;
    return ::rename(encoded(from).constData(), encoded(to).constData()) == 0;
}

bool execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool applyKey(sqlite3* db, const QString& password)
{
    QByteArray key = password.toUtf8();
    const int rc = sqlite3_key(db, key.constData(), key.size());
    explicit_bzero(key.data(), static_cast<size_t>(key.size()));
    return rc == SQLITE_OK;
}

// The file opened for reading only, through a URI so that a connection on it can still attach a file it
// writes. Null on failure, after closing what was opened. With rollBack, a private copy is opened for
// writing, so that a journal beside it is rolled back into it on the first read.
sqlite3* openReadOnly(const QString& path, const QString& password, bool rollBack = false)
{
    QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8();
    if (!rollBack)
        uri += "?mode=ro";
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, Database::kBusyTimeoutMs);
        rc = applyKey(db, password) ? SQLITE_OK : SQLITE_ERROR;
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// What is wrong with the database open on db, or an empty text when it is whole and has the six tables.
QString examine(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return QCoreApplication::translate("Backup", "备份数据库已损坏，无法检查。");
    }
    QStringList lines;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE || lines != QStringList{QStringLiteral("ok")})
        return QCoreApplication::translate("Backup", "备份数据库已损坏，完整性检查没有通过。");

    QStringList tables;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    for (const QString& table : {Schema::kPerson, Schema::kSelection, Schema::kExponent, Schema::kAllPK,
                                 Schema::kExponentImportant, Schema::kAllPKImportant}) {
        if (!tables.contains(table))
            return QCoreApplication::translate("Backup", "备份数据库缺少数据表 %1，不是本程序的数据库。").arg(table);
    }
    return {};
}

QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// Copies the main database of source into targetPath (an empty file), keyed with targetKey, or, when
// targetKey is empty, keyed exactly as source is (SQLCipher hands the attached file the main database's
// derived key and salt, so a password that opens the one opens the other). The copy is read in one
// transaction, so a writer on another connection can neither tear it nor be seen half-way.
// When digest is given, it receives the SHA-256 of sourcePath's bytes taken inside the same transaction,
// so it describes exactly the state copied.
bool exportInto(sqlite3* source, const QString& targetPath, const QString& targetKey, const QString& sourcePath = {},
                QByteArray* digest = nullptr)
{
    sqlite3_stmt* attach = nullptr;
    const char* attachSql =
        targetKey.isEmpty() ? "ATTACH DATABASE ?1 AS tessaly_copy" : "ATTACH DATABASE ?1 AS tessaly_copy KEY ?2";
    if (sqlite3_prepare_v2(source, attachSql, -1, &attach, nullptr) != SQLITE_OK) {
        sqlite3_finalize(attach);
        return false;
    }
    const QByteArray path = targetPath.toUtf8();
    QByteArray key = targetKey.toUtf8();
    sqlite3_bind_text(attach, 1, path.constData(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    // Static: SQLite reads the key where it is instead of keeping a copy that it would free unwiped.
    if (!targetKey.isEmpty())
        sqlite3_bind_text(attach, 2, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(attach);
    sqlite3_clear_bindings(attach);
    sqlite3_finalize(attach);
    wipeSecret(key);
    if (rc != SQLITE_DONE)
        return false;

    bool ok = execute(source, "BEGIN") && execute(source, "SELECT count(*) FROM main.sqlite_master");
    if (ok && digest) {
        *digest = fileDigest(sourcePath);
        ok = !digest->isEmpty();
    }
    ok = ok && execute(source, "SELECT sqlcipher_export('tessaly_copy')");
    ok = ok && execute(source, "COMMIT");
    if (!ok)
        execute(source, "ROLLBACK");
    return execute(source, "DETACH DATABASE tessaly_copy") && ok;
}

// The name of an automatic backup's folder, yyyyMMdd-HHmmss and, when one second saw several, -<n> (1 to
// 6 digits): its time and its number (1 without one); nothing for any other name. Read by hand: it runs
// at every start, where a regular expression would load and compile its engine for this alone.
using BackupOrder = std::pair<QString, int>;
std::optional<BackupOrder> automaticBackupName(const QString& name)
{
    auto digits = [&name](qsizetype from, qsizetype count) {
        for (qsizetype i = from; i < from + count; ++i)
            if (i >= name.size() || name[i] < QLatin1Char('0') || name[i] > QLatin1Char('9'))
                return false;
        return true;
    };
    if (name.size() < 15 || !digits(0, 8) || name[8] != QLatin1Char('-') || !digits(9, 6))
        return std::nullopt;
    if (name.size() == 15)
        return BackupOrder{name, 1};
    const qsizetype numberLength = name.size() - 16;
    if (name[15] != QLatin1Char('-') || numberLength < 1 || numberLength > 6 || !digits(16, numberLength))
        return std::nullopt;
    return BackupOrder{name.left(15), name.mid(16).toInt()};
}

// True when the database of folder is keyed with a start-up password the user types, not with a key of
// the settings file (an interrupted change, which the next start completes, counts as not). The settings
// file decides, not where this run found its key: a key from the environment is the password then.
bool keyedByStartupPassword(const QString& folder)
{
    KeySettings keys = readKeySettings(folder);
    const bool byPassword = keys.startupPassword && keys.key.isEmpty() && keys.nextKey.isEmpty();
    wipeSecret(keys.key);
    wipeSecret(keys.nextKey);
    return byPassword;
}

// A name in folder that does not exist yet: base, else base-2, base-3, ...
QString freeName(const QDir& folder, const QString& base)
{
    QString name = base;
    for (int n = 2; QFileInfo::exists(folder.filePath(name)) || QFileInfo(folder.filePath(name)).isSymLink(); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

bool writeBackup(Database& db, const QString& folder, QString* reason, QByteArray* digest)
{
    if (!db.isOpen())
        return fail(reason, StoreText::kNotConnectedForBackup);
    const QFileInfo target(folder);
    if (target.exists() || target.isSymLink())
        return fail(reason, QCoreApplication::translate("Backup", "%1 已经存在，请另选一个名字。")
                                .arg(QDir::toNativeSeparators(folder)));
    // Built under a name of its own and renamed into place when whole: a folder under a backup's name is
    // always a complete backup, whatever moment a kill picks.
    QByteArray pattern = encoded(folder + kPartialMark + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data()) || ::chmod(pattern.constData(), 0700) != 0)
        return fail(
            reason,
            QCoreApplication::translate("Backup", "无法创建备份文件夹 %1。").arg(QDir::toNativeSeparators(folder)));
    const QString building = QFile::decodeName(pattern);

    const QDir dir(building);
    const QString databasePath = dir.filePath(databaseFileName());
    const QString sourcePath = QString::fromUtf8(sqlite3_db_filename(db.handle(), "main"));
    // Each backup has a key of its own, so giving a backup away gives away no other file's key; behind a
    // start-up password it is keyed as the database is, so that no key of it is ever written down.
    const bool underPassword = keyedByStartupPassword(QFileInfo(sourcePath).absolutePath());
    QString key = underPassword ? QString() : randomDatabaseKey();
    bool ok = createEmptyPrivateFile(databasePath) && exportInto(db.handle(), databasePath, key, sourcePath, digest) &&
              DurableFile::syncFile(databasePath);
    QByteArray settings = underPassword ? keySettingsText(KeySettings{{}, {}, true}) : settingsFileText(key);
    wipeSecret(key);
    ok = ok && writeNewFile(dir.filePath(settingsFileName()), settings);
    wipeSecret(settings);
    if (ok && digest)
        ok = writeNewFile(dir.filePath(kDigestFileName), *digest + '\n');
    ok = ok && DurableFile::syncFolder(building) && renameNew(building, folder);
    if (!ok) {
        if (!removeOwnFolder(building))
            QDir(building).removeRecursively();
        return fail(reason, kCannotWriteBackup);
    }
    DurableFile::syncFolder(QFileInfo(folder).absolutePath());
    return true;
}

// Where a backup is read from: its own database, or, when a journal lies beside it (a write to it that
// never finished), a private copy of both, in which the journal is rolled back instead of making the
// backup fail to open as if the key were wrong.
struct BackupSource
{
    std::unique_ptr<QTemporaryDir> scratch;
    QString databasePath;
    bool rollBack = false;
};

bool prepareSource(const QString& folder, BackupSource* source)
{
    source->databasePath = QDir(folder).filePath(databaseFileName());
    const QString journal = source->databasePath + QStringLiteral("-journal");
    if (!isPlainFile(journal) || QFileInfo(journal).size() == 0)
        return true;
    source->scratch = std::make_unique<QTemporaryDir>();
    const QString copy = source->scratch->filePath(databaseFileName());
    if (!source->scratch->isValid() || !QFile::copy(source->databasePath, copy) ||
        !QFile::copy(journal, copy + QStringLiteral("-journal")))
        return false;
    source->databasePath = copy;
    source->rollBack = true;
    return true;
}

// Checks the backup and returns its key (or the start-up password that opens it), or an empty text after
// setting *reason, which stays empty when the user cancelled the password. *source tells where to read it.
QString checkedBackupKey(const QString& folder, QString* reason, const PasswordAsker& ask, BackupSource* source)
{
    const QString shown = QDir::toNativeSeparators(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        fail(reason, QCoreApplication::translate("Backup", "找不到备份文件夹 %1。").arg(shown));
        return {};
    }
    const QString databasePath = QDir(folder).filePath(databaseFileName());
    if (!QFileInfo(databasePath).isFile()) {
        fail(reason, QCoreApplication::translate("Backup", "备份文件夹中没有数据库文件 %1。").arg(databaseFileName()));
        return {};
    }
    const QString settingsPath = QDir(folder).filePath(settingsFileName());
    if (settingsFileTooLarge(settingsPath)) {
        fail(reason, QCoreApplication::translate("Backup", "备份中的设置文件 %1 大于 %2 KB，不是本程序写的，不能使用。")
                         .arg(settingsFileName())
                         .arg(kLargestSettingsFile / 1024));
        return {};
    }
    if (!prepareSource(folder, source)) {
        fail(reason, QCoreApplication::translate("Backup", "备份中有一次没有完成的写入，无法复制出来回滚。"));
        return {};
    }
    // Its note, if any, is the caller's to tell: it asks keepKeyFilePrivateOrTell before the check.
    keepKeyFilePrivate(settingsPath);
    KeySettings keys = readKeySettings(folder);
    const WipeOnExit wipeKey(keys.key);
    const WipeOnExit wipeNextKey(keys.nextKey);
    if (keys.key.isEmpty() && keys.nextKey.isEmpty() && !keys.startupPassword) {
        fail(reason, QCoreApplication::translate("Backup", "备份文件夹中没有打开备份所需的密钥（%1）。")
                         .arg(settingsFileName()));
        return {};
    }
    auto open = [source](const QString& key) { return openReadOnly(source->databasePath, key, source->rollBack); };
    // A key left in the file by an interrupted change of the start-up password may still be the one.
    QString key;
    sqlite3* db = nullptr;
    for (const QString* candidate : {&keys.key, &keys.nextKey}) {
        if (!db && !candidate->isEmpty() && (db = open(*candidate)))
            key = *candidate;
    }
    if (!db && keys.startupPassword) {
        if (!ask) {
            fail(reason, QCoreApplication::translate("Backup", "这个备份设有启动密码，输入密码才能打开。"));
            return {};
        }
        for (int attempt = 1; !db && attempt <= kStartupPasswordTries; ++attempt) {
            key = ask(attempt);
            if (key.isEmpty()) {
                if (reason)
                    reason->clear();
                return {};
            }
            if (!(db = open(key)))
                wipeSecret(key);
        }
        if (!db) {
            fail(reason, QCoreApplication::translate("Backup", "密码错误。"));
            return {};
        }
    }
    if (!db) {
        fail(reason,
             QCoreApplication::translate("Backup", "备份数据库无法用它的密钥打开：密钥不对，或者文件不是数据库。"));
        return {};
    }
    const QString problem = examine(db);
    sqlite3_close(db);
    if (!problem.isEmpty()) {
        wipeSecret(key);
        fail(reason, problem);
        return {};
    }
    return key;
}

// True when key is none of those the folder's settings file holds: the user typed it.
bool openedByPassword(const QString& folder, const QString& key)
{
    KeySettings keys = readKeySettings(folder);
    const bool typed = keys.key != key && keys.nextKey != key;
    wipeSecret(keys.key);
    wipeSecret(keys.nextKey);
    return typed;
}

// Keeps the current database as a backup folder of its own, dataDir/corvala.mdb.bak-<stamp>, holding the
// file (a hard link, so corvala.mdb is never missing, else a synced copy), links to its journal and the
// settings that open it, so that a later change of the start-up password can bring it along. Built under
// a temporary name and renamed into place. *kept receives its name.
bool keepCurrentAsBackup(const QString& dataDir, QString* kept)
{
    const QDir data(dataDir);
    const QString databasePath = data.filePath(databaseFileName());
    *kept = freeName(data, databaseFileName() + kKeptMark + QDateTime::currentDateTime().toString(kStampFormat));
    QByteArray pattern = encoded(data.filePath(*kept + kPartialMark + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(pattern.data()))
        return false;
    const QString building = QFile::decodeName(pattern);
    const QString copy = QDir(building).filePath(databaseFileName());
    bool ok = ::chmod(pattern.constData(), 0700) == 0;
    if (ok && ::link(encoded(databasePath).constData(), encoded(copy).constData()) != 0) {
        QFile source(databasePath);
        ok = source.open(QIODevice::ReadOnly);
        const QByteArray bytes = ok ? source.readAll() : QByteArray();
        ok = ok && source.error() == QFileDevice::NoError && writeNewFile(copy, bytes);
    }
    // A journal belongs to the file it was written for: it goes with the kept copy, which it completes.
    // Linked, not moved, until the restored file is in place: a kill before that must leave it beside
    // the database it belongs to.
    for (const QString& suffix : kCompanionSuffixes)
        if (ok && isPlainFile(databasePath + suffix))
            ok = ::link(encoded(databasePath + suffix).constData(), encoded(copy + suffix).constData()) == 0;
    KeySettings keys = readKeySettings(dataDir);
    QByteArray settings = keySettingsText(keys);
    wipeSecret(keys.key);
    wipeSecret(keys.nextKey);
    ok = ok && writeNewFile(QDir(building).filePath(settingsFileName()), settings);
    wipeSecret(settings);
    ok = ok && DurableFile::syncFolder(building) && renameNew(building, data.filePath(*kept));
    if (!ok) {
        removeOwnFolder(building);
        kept->clear();
    }
    return ok;
}

// Undoes keepCurrentAsBackup while the kept database is still the current one: the journal goes back
// beside the database where it had already left it, and the folder of links goes.
void dropKeptCurrent(const QString& dataDir, const QString& keptFolder)
{
    const QString databasePath = QDir(dataDir).filePath(databaseFileName());
    const QString keptPath = QDir(keptFolder).filePath(databaseFileName());
    bool journalsBack = true;
    for (const QString& suffix : kCompanionSuffixes)
        if (isPlainFile(keptPath + suffix) && !isPlainFile(databasePath + suffix))
            journalsBack =
                ::link(encoded(keptPath + suffix).constData(), encoded(databasePath + suffix).constData()) == 0 &&
                journalsBack;
    DurableFile::syncFolder(dataDir);
    // A journal that could not go back is the only way to roll the database back: the folder keeps it.
    if (journalsBack)
        removeOwnFolder(keptFolder);
}

} // namespace

QString databaseFolder(const Database& db)
{
    if (db.isOpen()) {
        const char* name = sqlite3_db_filename(db.handle(), "main");
        if (name && *name)
            return QFileInfo(QString::fromUtf8(name)).absolutePath();
    }
    return QDir::currentPath();
}

StoreResult makeBackup(Database& db, const QString& folder)
{
    QString reason;
    return answer(writeBackup(db, folder, &reason, nullptr), reason);
}

StoreResult checkBackup(const QString& folder, const PasswordAsker& ask)
{
    BackupSource source;
    QString reason;
    QString key = checkedBackupKey(folder, &reason, ask, &source);
    const bool good = !key.isEmpty();
    wipeSecret(key);
    return answer(good, reason);
}

bool backupHasStartupPassword(const QString& folder)
{
    return hasStartupPassword(folder);
}

// The order of a restore, so that a kill at any moment leaves a folder the next start opens with the
// secret the user knows, holding the database as it was or as restored:
//   1. the restored copy (corvala.mdb.restore-XXXXXX) and, when the backup's settings come along,
//      corvala.ini.restore, both complete and synced;
//   2. the current database kept as a backup folder of links (corvala.mdb.bak-<stamp>);
//   3. when the settings come along into a folder behind a start-up password: settings that open both
//      files, the backup's key as the next key beside the mark of the password;
//   4. the journal of the current database removed (the kept folder holds it) and the copy renamed over
//      corvala.mdb;
//   5. the backup's settings file renamed over corvala.ini.
// finishInterruptedBackupWork removes what a kill left of 1, and a kept folder that is still the current
// database (killed before 4), putting its journal back.
namespace {

bool restoreFrom(Database& db, const QString& dataDir, const QString& backupFolder, QString* reason, QString* keptAs,
                 const PasswordAsker& ask)
{
    if (keptAs)
        keptAs->clear();
    BackupSource source;
    QString backupKey = checkedBackupKey(backupFolder, reason, ask, &source);
    const WipeOnExit wipeBackupKey(backupKey);
    if (backupKey.isEmpty())
        return false;

    const QDir data(dataDir);
    const QString databasePath = data.filePath(databaseFileName());
    const QString settingsPath = data.filePath(settingsFileName());
    QString targetKey = databasePassword(dataDir);
    const WipeOnExit wipeTargetKey(targetKey);
    // With no key at all the data folder could not open the restored file; it takes the backup's along.
    const bool takeSettings = targetKey.isEmpty();
    if (takeSettings)
        targetKey = backupKey;
    bool restored = false;
    // A backup behind a start-up password, taken along, leaves no key in the file: its password opens it.
    const bool passwordComesAlong = takeSettings && openedByPassword(backupFolder, backupKey);
    auto reopen = [&] {
        // Once restored, the copy's own key: the settings file may still hold the pair of step 3.
        QString password = restored ? targetKey : databasePassword(dataDir);
        const bool opened = db.open(databasePath, password);
        wipeSecret(password);
        return opened;
    };

    const QString cannotWrite =
        QCoreApplication::translate("Backup", "无法在数据文件夹中写入恢复的数据库，什么都没有改变。");
    QByteArray pattern = encoded(databasePath + kRestoreCopyMark + QStringLiteral("XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fail(reason, cannotWrite);
    ::close(fd);
    const QString copyPath = QFile::decodeName(pattern);

    // The backup is read through a connection of its own, for reading only: it is never changed.
    bool ok = false;
    if (sqlite3* from = openReadOnly(source.databasePath, backupKey, source.rollBack)) {
        ok = exportInto(from, copyPath, targetKey);
        sqlite3_close(from);
    }
    if (ok) {
        sqlite3* copy = openReadOnly(copyPath, targetKey);
        ok = copy && examine(copy).isEmpty();
        sqlite3_close(copy);
    }
    ok = ok && DurableFile::syncFile(copyPath);

    QString settingsCopyPath;
    KeySettings during;
    const bool bothOpen = takeSettings && hasStartupPassword(dataDir);
    if (ok && takeSettings) {
        QByteArray settings;
        ok = readSecretFile(QDir(backupFolder).filePath(settingsFileName()), &settings);
        settingsCopyPath = settingsPath + kSettingsCopySuffix;
        QFile::remove(settingsCopyPath);
        ok = ok && writeNewFile(settingsCopyPath, settings);
        wipeSecret(settings);
        // The password still opens the database being replaced; the backup's key, tried first, opens the
        // restored one. A backup behind its own password needs no key: the user just typed it.
        if (!passwordComesAlong)
            during.nextKey = backupKey;
        during.startupPassword = true;
    }
    auto dropCopies = [&] {
        removeWithCompanions(copyPath);
        if (!settingsCopyPath.isEmpty())
            QFile::remove(settingsCopyPath);
    };
    if (!ok) {
        dropCopies();
        return fail(reason, cannotWrite);
    }

    db.close();
    QString kept;
    const bool hadDatabase = QFileInfo::exists(databasePath);
    ok = !hadDatabase || keepCurrentAsBackup(dataDir, &kept);
    KeySettings before = readKeySettings(dataDir);
    const WipeOnExit wipeBeforeKey(before.key);
    const WipeOnExit wipeBeforeNextKey(before.nextKey);
    if (ok && bothOpen)
        ok = writeKeySettings(dataDir, during);
    else if (ok && takeSettings)
        ok = ::rename(encoded(settingsCopyPath).constData(), encoded(settingsPath).constData()) == 0;
    if (ok) {
        for (const QString& suffix : kCompanionSuffixes)
            QFile::remove(databasePath + suffix);
        ok = ::rename(encoded(copyPath).constData(), encoded(databasePath).constData()) == 0;
    }
    if (!ok) {
        if (bothOpen)
            writeKeySettings(dataDir, before);
        if (!kept.isEmpty())
            dropKeptCurrent(dataDir, data.filePath(kept));
        dropCopies();
        reopen();
        return fail(reason, cannotWrite);
    }
    DurableFile::syncFolder(dataDir);
    if (bothOpen && ::rename(encoded(settingsCopyPath).constData(), encoded(settingsPath).constData()) == 0)
        DurableFile::syncFolder(dataDir);
    restored = true;
    if (keptAs)
        *keptAs = kept;
    if (!reopen())
        return fail(reason, QCoreApplication::translate("Backup", "备份已经恢复，但恢复后的数据库无法打开。"));
    return true;
}

} // namespace

StoreResult restoreBackup(Database& db, const QString& dataDir, const QString& backupFolder, QString* keptAs,
                          const PasswordAsker& ask)
{
    QString reason;
    return answer(restoreFrom(db, dataDir, backupFolder, &reason, keptAs, ask), reason);
}

namespace {

// The complete automatic backups in root, oldest first, ordered by time, then by the number that tells
// apart backups of one second. Only folders named as makeAutomaticBackup names them and holding only what
// it writes are its backups; anything else there is left alone. What a kill left unfinished is removed:
// a folder still being built, or one under a backup's name that lacks part of a backup.
QStringList sweepAutomaticBackups(const QString& root)
{
    QStringList complete;
    for (const QString& name : realFolders(root)) {
        const QString folder = QDir(root).filePath(name);
        const qsizetype mark = name.indexOf(kPartialMark);
        if (mark > 0 && automaticBackupName(name.left(mark))) {
            removeOwnFolder(folder);
            continue;
        }
        if (!automaticBackupName(name))
            continue;
        if (isCompleteBackup(folder, true))
            complete << name;
        else
            removeOwnFolder(folder);
    }
    auto order = [](const QString& name) { return automaticBackupName(name).value_or(BackupOrder{}); };
    std::sort(complete.begin(), complete.end(),
              [&](const QString& a, const QString& b) { return order(a) < order(b); });
    return complete;
}

} // namespace

namespace {

AutomaticBackup automaticBackup(Database& db, const QString& dataDir, QString* reason)
{
    if (!db.isOpen()) {
        fail(reason, StoreText::kNotConnectedForBackup);
        return AutomaticBackup::Failed;
    }
    const QDir data(dataDir);
    const QString root = data.filePath(kAutomaticFolderName);
    const QFileInfo rootInfo(root);
    if (rootInfo.isSymLink() || (rootInfo.exists() && !rootInfo.isDir())) {
        fail(reason, QCoreApplication::translate("Backup", "%1 不是文件夹，无法保存自动备份。")
                         .arg(QDir::toNativeSeparators(root)));
        return AutomaticBackup::Failed;
    }
    if (!rootInfo.exists() && !DurableFile::makePrivateFolder(root)) {
        fail(reason,
             QCoreApplication::translate("Backup", "无法创建自动备份文件夹 %1。").arg(QDir::toNativeSeparators(root)));
        return AutomaticBackup::Failed;
    }
    ::chmod(QFile::encodeName(root).constData(), 0700);

    auto order = [](const QString& name) { return automaticBackupName(name).value_or(BackupOrder{}); };
    const QStringList before = sweepAutomaticBackups(root);
    if (!before.isEmpty()) {
        QByteArray digest;
        QFile recorded(QDir(root).filePath(before.last() + QLatin1Char('/') + kDigestFileName));
        if (recorded.open(QIODevice::ReadOnly))
            digest = recorded.read(4096).trimmed();
        if (!digest.isEmpty() && digest == fileDigest(data.filePath(databaseFileName())))
            return AutomaticBackup::Unchanged;
    }

    // A new backup always comes last in that order, even when an older one of the same second was removed
    // or the clock went back; a name something else holds (a link, a folder of the user's) is passed by.
    BackupOrder next{QDateTime::currentDateTime().toString(kStampFormat), 1};
    if (!before.isEmpty() && !(order(before.last()) < next))
        next = BackupOrder{order(before.last()).first, order(before.last()).second + 1};
    auto nameOf = [](const BackupOrder& o) {
        return o.second == 1 ? o.first : o.first + QLatin1Char('-') + QString::number(o.second);
    };
    while (QFileInfo::exists(QDir(root).filePath(nameOf(next))) ||
           QFileInfo(QDir(root).filePath(nameOf(next))).isSymLink())
        ++next.second;
    QByteArray digest;
    if (!writeBackup(db, QDir(root).filePath(nameOf(next)), reason, &digest))
        return AutomaticBackup::Failed;

    // Only complete backups count among the five, so an unfinished one never pushes a whole one out.
    QStringList names = sweepAutomaticBackups(root);
    while (names.size() > kKeptAutomaticBackups)
        removeOwnFolder(QDir(root).filePath(names.takeFirst()));
    return AutomaticBackup::Made;
}

} // namespace

StoreResult makeAutomaticBackup(Database& db, const QString& dataDir, AutomaticBackup& made)
{
    QString reason;
    made = automaticBackup(db, dataDir, &reason);
    return answer(made != AutomaticBackup::Failed, reason);
}

namespace {

// Re-keys the backup in folder from `from` to `to` as a copy beside it renamed over its database, so that
// no journal is ever left in a backup: the settings file says `during` (opening both) while the rename
// happens, and `after` once it is done.
bool rekeyBackupCopy(const QString& folder, const QString& from, const QString& to, const KeySettings& during,
                     const KeySettings& after)
{
    const QString path = QDir(folder).filePath(databaseFileName());
    QByteArray pattern = encoded(path + kRekeyMark + QStringLiteral("XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    ::close(fd);
    const QString copyPath = QFile::decodeName(pattern);
    bool ok = false;
    if (sqlite3* source = openReadOnly(path, from)) {
        ok = exportInto(source, copyPath, to);
        sqlite3_close(source);
    }
    if (ok) {
        sqlite3* copy = openReadOnly(copyPath, to);
        ok = copy && examine(copy).isEmpty();
        sqlite3_close(copy);
    }
    ok = ok && DurableFile::syncFile(copyPath);
    KeySettings now = readKeySettings(folder);
    ok = ok && (now == during || writeKeySettings(folder, during));
    wipeSecret(now.key);
    wipeSecret(now.nextKey);
    ok = ok && ::rename(encoded(copyPath).constData(), encoded(path).constData()) == 0;
    if (!ok) {
        removeWithCompanions(copyPath);
        return false;
    }
    DurableFile::syncFolder(folder);
    // Failing here leaves `during`, which opens the re-keyed file as well.
    if (!(during == after))
        writeKeySettings(folder, after);
    return true;
}

// The backup folders that follow the data folder's key: the automatic ones and the databases restores
// kept.
QStringList followingBackups(const QString& dataDir)
{
    QStringList folders;
    const QString root = QDir(dataDir).filePath(kAutomaticFolderName);
    if (isPlainFolder(root))
        for (const QString& name : realFolders(root))
            if (automaticBackupName(name) && isCompleteBackup(QDir(root).filePath(name), false))
                folders << QDir(root).filePath(name);
    const QString keptPrefix = databaseFileName() + kKeptMark;
    for (const QString& name : realFolders(dataDir))
        if (name.startsWith(keptPrefix) && !name.contains(kPartialMark) &&
            isCompleteBackup(QDir(dataDir).filePath(name), false))
            folders << QDir(dataDir).filePath(name);
    return folders;
}

// The key of the backup's own settings file that opens it, or an empty text.
QString ownOpeningKey(const QString& folder, const KeySettings& keys)
{
    for (const QString* candidate : {&keys.key, &keys.nextKey})
        if (!candidate->isEmpty())
            if (sqlite3* db = openReadOnly(QDir(folder).filePath(databaseFileName()), *candidate)) {
                sqlite3_close(db);
                return *candidate;
            }
    return {};
}

// Brings one backup into the state `next` describes (a start-up password, or none when empty). A backup
// that a key of its own settings file opens is readable by whoever copies it: behind a password it is
// re-keyed to it. One under `current` is re-keyed too. Anything else is under an older password and stays.
// False when the backup should have followed and could not.
bool followKey(const QString& folder, const QString& current, const QString& next)
{
    const QString path = QDir(folder).filePath(databaseFileName());
    KeySettings keys = readKeySettings(folder);
    const WipeOnExit wipeKey(keys.key);
    const WipeOnExit wipeNextKey(keys.nextKey);
    QString opening = ownOpeningKey(folder, keys);
    const WipeOnExit wipeOpening(opening);
    if (!opening.isEmpty()) {
        if (next.isEmpty()) {
            const KeySettings plain{opening, {}, false};
            return keys == plain || writeKeySettings(folder, plain);
        }
        return rekeyBackupCopy(folder, opening, next, KeySettings{opening, {}, true}, KeySettings{{}, {}, true});
    }
    if (!keys.key.isEmpty() && !keys.startupPassword)
        return false; // a key that opens nothing: the backup is damaged
    // Keys beside the mark that open nothing: a re-keying killed after its rename; the mark alone is right.
    if (keys.startupPassword && !(keys == KeySettings{{}, {}, true}) && !next.isEmpty())
        if (sqlite3* db = openReadOnly(path, next)) {
            sqlite3_close(db);
            return writeKeySettings(folder, KeySettings{{}, {}, true});
        }
    if (!keys.startupPassword || current.isEmpty() || current == next)
        return true;
    if (sqlite3* db = openReadOnly(path, current))
        sqlite3_close(db);
    else
        return true;
    if (!next.isEmpty())
        return rekeyBackupCopy(folder, current, next, KeySettings{{}, {}, true}, KeySettings{{}, {}, true});
    QString key = randomDatabaseKey();
    const WipeOnExit wipeRandom(key);
    return rekeyBackupCopy(folder, current, key, KeySettings{{}, key, true}, KeySettings{key, {}, false});
}

bool readableByOwnKey(const QString& folder)
{
    KeySettings keys = readKeySettings(folder);
    QString key = ownOpeningKey(folder, keys);
    const bool readable = !key.isEmpty();
    wipeSecret(key);
    wipeSecret(keys.key);
    wipeSecret(keys.nextKey);
    return readable;
}

} // namespace

int rekeyAutomaticBackups(const QString& dataDir, const QString& current, const QString& next, QStringList* left)
{
    int failed = 0;
    for (const QString& folder : followingBackups(dataDir)) {
        if (followKey(folder, current, next))
            continue;
        ++failed;
        if (left && !next.isEmpty() && readableByOwnKey(folder))
            *left << folder;
    }
    return failed;
}

void finishInterruptedBackupWork(const QString& dataDir)
{
    const QDir data(dataDir);
    const QString databasePath = data.filePath(databaseFileName());
    const QString keptPrefix = databaseFileName() + kKeptMark;
    const QString copyPrefix = databaseFileName() + kRestoreCopyMark;
    for (const QString& name : data.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(copyPrefix) && isPlainFile(data.filePath(name)))
            QFile::remove(data.filePath(name));
    QFile::remove(data.filePath(settingsFileName() + kSettingsCopySuffix));
    for (const QString& name : realFolders(dataDir)) {
        if (!name.startsWith(keptPrefix))
            continue;
        const QString folder = data.filePath(name);
        // Still the current database: a restore was killed before its copy took the place.
        if (name.contains(kPartialMark) || sameFile(QDir(folder).filePath(databaseFileName()), databasePath))
            dropKeptCurrent(dataDir, folder);
    }
    QStringList folders = followingBackups(dataDir);
    const QString root = data.filePath(kAutomaticFolderName);
    if (isPlainFolder(root)) {
        sweepAutomaticBackups(root);
        folders = followingBackups(dataDir);
    }
    // What a kill left of a re-keying or of a settings file being replaced, inside each backup.
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const bool rekeyCopy = name.startsWith(databaseFileName() + kRekeyMark);
            const bool settingsTemp = name.startsWith(settingsFileName() + QLatin1Char('.'));
            if ((rekeyCopy || settingsTemp) && isPlainFile(dir.filePath(name)))
                QFile::remove(dir.filePath(name));
        }
    }
}
