#include "Backup.h"

#include "Database.h"
#include "DeliveredDatabase.h"
#include "Schema.h"
#include "Secrets.h"
#include "StartupPassword.h"
#include "StoreResult.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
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

const QString kCannotWriteBackup = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "写入备份失败，备份没有完成。"));

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

bool syncPath(const QString& path, bool directory = false)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool writeNewFile(const QString& path, const QByteArray& data)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    bool ok = true;
    while (ok && done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        QFile::remove(path);
    return ok;
}

bool makePrivateFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return false;
    // The umask may have taken bits away, never added any; chmod states the mode outright all the same.
    return ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
}

// An empty file is an empty database: ATTACH on a connection opened without CREATE needs the file to exist.
bool createEmptyPrivateFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void removeWithCompanions(const QString& databasePath)
{
    QFile::remove(databasePath);
    for (const QString& suffix : kCompanionSuffixes)
        QFile::remove(databasePath + suffix);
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
// writes. Null on failure, after closing what was opened.
sqlite3* openReadOnly(const QString& path, const QString& password)
{
    QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8();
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
// the settings file (an interrupted change, which the next start completes, counts as not).
bool keyedByStartupPassword(const QString& folder)
{
    if (keyFromEnvironment())
        return false;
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
    if (!makePrivateFolder(folder))
        return fail(
            reason,
            QCoreApplication::translate("Backup", "无法创建备份文件夹 %1。").arg(QDir::toNativeSeparators(folder)));

    const QDir dir(folder);
    const QString databasePath = dir.filePath(databaseFileName());
    const QString sourcePath = QString::fromUtf8(sqlite3_db_filename(db.handle(), "main"));
    // Each backup has a key of its own, so giving a backup away gives away no other file's key; behind a
    // start-up password it is keyed as the database is, so that no key of it is ever written down.
    const bool underPassword = keyedByStartupPassword(QFileInfo(sourcePath).absolutePath());
    QString key = underPassword ? QString() : randomDatabaseKey();
    bool ok = createEmptyPrivateFile(databasePath) && exportInto(db.handle(), databasePath, key, sourcePath, digest) &&
              syncPath(databasePath);
    QByteArray settings = underPassword ? keySettingsText(KeySettings{{}, {}, true}) : settingsFileText(key);
    wipeSecret(key);
    ok = ok && writeNewFile(dir.filePath(settingsFileName()), settings);
    wipeSecret(settings);
    if (ok && digest)
        ok = writeNewFile(dir.filePath(kDigestFileName), *digest + '\n');
    ok = ok && syncPath(folder, true) && syncPath(QFileInfo(folder).absolutePath(), true);
    if (!ok) {
        QDir(folder).removeRecursively();
        return fail(reason, kCannotWriteBackup);
    }
    return true;
}

// Checks the backup and returns its key (or the start-up password that opens it), or an empty text after
// setting *reason, which stays empty when the user cancelled the password.
QString checkedBackupKey(const QString& folder, QString* reason, const PasswordAsker& ask)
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
    // Its note, if any, is the caller's to tell: it asks keepKeyFilePrivateOrTell before the check.
    keepKeyFilePrivate(QDir(folder).filePath(settingsFileName()));
    KeySettings keys = readKeySettings(folder);
    const WipeOnExit wipeKey(keys.key);
    const WipeOnExit wipeNextKey(keys.nextKey);
    if (keys.key.isEmpty() && keys.nextKey.isEmpty() && !keys.startupPassword) {
        fail(reason, QCoreApplication::translate("Backup", "备份文件夹中没有打开备份所需的密钥（%1）。")
                         .arg(settingsFileName()));
        return {};
    }
    // A key left in the file by an interrupted change of the start-up password may still be the one.
    QString key;
    sqlite3* db = nullptr;
    for (const QString* candidate : {&keys.key, &keys.nextKey}) {
        if (!db && !candidate->isEmpty() && (db = openReadOnly(databasePath, *candidate)))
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
            if (!(db = openReadOnly(databasePath, key)))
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

// Keeps the current database under keptPath without a moment in which corvala.mdb is missing: a hard
// link where the file system has them, else a synced copy.
bool keepCurrent(const QString& databasePath, const QString& keptPath)
{
    const QByteArray from = QFile::encodeName(databasePath);
    const QByteArray to = QFile::encodeName(keptPath);
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    QFile source(databasePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    return source.error() == QFileDevice::NoError && writeNewFile(keptPath, bytes);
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

bool makeBackup(Database& db, const QString& folder, QString* reason)
{
    return writeBackup(db, folder, reason, nullptr);
}

bool checkBackup(const QString& folder, QString* reason, const PasswordAsker& ask)
{
    QString key = checkedBackupKey(folder, reason, ask);
    const bool good = !key.isEmpty();
    wipeSecret(key);
    return good;
}

bool backupHasStartupPassword(const QString& folder)
{
    return hasStartupPassword(folder);
}

bool restoreBackup(Database& db, const QString& dataDir, const QString& backupFolder, QString* reason, QString* keptAs,
                   const PasswordAsker& ask)
{
    if (keptAs)
        keptAs->clear();
    QString backupKey = checkedBackupKey(backupFolder, reason, ask);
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
    const bool passwordComesAlong = takeSettings && backupHasStartupPassword(backupFolder);
    auto reopen = [&] {
        QString password = restored && passwordComesAlong ? backupKey : databasePassword(dataDir);
        const bool opened = db.open(databasePath, password);
        wipeSecret(password);
        return opened;
    };

    const QString cannotWrite =
        QCoreApplication::translate("Backup", "无法在数据文件夹中写入恢复的数据库，什么都没有改变。");
    QByteArray pattern = QFile::encodeName(databasePath + QStringLiteral(".restore-XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fail(reason, cannotWrite);
    ::close(fd);
    const QString copyPath = QFile::decodeName(pattern);

    // The backup is read through a connection of its own, for reading only: it is never changed, and a
    // journal in the backup folder makes it fail to open instead of being rolled into it.
    bool ok = false;
    if (sqlite3* source = openReadOnly(QDir(backupFolder).filePath(databaseFileName()), backupKey)) {
        ok = exportInto(source, copyPath, targetKey);
        sqlite3_close(source);
    }
    if (ok) {
        sqlite3* copy = openReadOnly(copyPath, targetKey);
        ok = copy && examine(copy).isEmpty();
        sqlite3_close(copy);
    }
    ok = ok && syncPath(copyPath);

    QString settingsCopyPath;
    if (ok && takeSettings) {
        QFile backupSettings(QDir(backupFolder).filePath(settingsFileName()));
        ok = backupSettings.open(QIODevice::ReadOnly);
        const QByteArray settings = ok ? backupSettings.readAll() : QByteArray();
        settingsCopyPath = settingsPath + QStringLiteral(".restore");
        QFile::remove(settingsCopyPath);
        ok = ok && writeNewFile(settingsCopyPath, settings);
    }
    if (!ok) {
        removeWithCompanions(copyPath);
        if (!settingsCopyPath.isEmpty())
            QFile::remove(settingsCopyPath);
        return fail(reason, cannotWrite);
    }

    db.close();
    QString kept;
    if (QFileInfo::exists(databasePath)) {
        kept = freeName(data, databaseFileName() + QStringLiteral(".bak-") +
                                  QDateTime::currentDateTime().toString(kStampFormat));
        const QString keptPath = data.filePath(kept);
        ok = keepCurrent(databasePath, keptPath);
        // A journal belongs to the file it was written for: it goes with the kept copy, which it completes,
        // and never stays to be rolled into the restored file.
        for (const QString& suffix : kCompanionSuffixes) {
            if (ok && QFileInfo::exists(databasePath + suffix))
                ok = ::rename(QFile::encodeName(databasePath + suffix).constData(),
                              QFile::encodeName(keptPath + suffix).constData()) == 0;
        }
        if (!ok) {
            for (const QString& suffix : kCompanionSuffixes)
                if (QFileInfo::exists(keptPath + suffix))
                    ::rename(QFile::encodeName(keptPath + suffix).constData(),
                             QFile::encodeName(databasePath + suffix).constData());
            QFile::remove(keptPath);
        }
    }
    if (ok && takeSettings)
        ok =
            ::rename(QFile::encodeName(settingsCopyPath).constData(), QFile::encodeName(settingsPath).constData()) == 0;
    ok = ok && ::rename(QFile::encodeName(copyPath).constData(), QFile::encodeName(databasePath).constData()) == 0;
    if (!ok) {
        removeWithCompanions(copyPath);
        if (!settingsCopyPath.isEmpty())
            QFile::remove(settingsCopyPath);
        reopen();
        return fail(reason, cannotWrite);
    }
    syncPath(dataDir, true);
    restored = true;
    if (keptAs)
        *keptAs = kept;
    if (!reopen())
        return fail(reason, QCoreApplication::translate("Backup", "备份已经恢复，但恢复后的数据库无法打开。"));
    return true;
}

AutomaticBackup makeAutomaticBackup(Database& db, const QString& dataDir, QString* reason)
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
    if (!rootInfo.exists() && !makePrivateFolder(root)) {
        fail(reason,
             QCoreApplication::translate("Backup", "无法创建自动备份文件夹 %1。").arg(QDir::toNativeSeparators(root)));
        return AutomaticBackup::Failed;
    }
    ::chmod(QFile::encodeName(root).constData(), 0700);

    // Only folders named as this function names them are its backups; anything else there is left alone.
    // They are ordered by time, then by the number that tells apart backups of one second.
    using Named = BackupOrder;
    auto order = [](const QString& name) { return automaticBackupName(name).value_or(Named{}); };
    auto ownBackups = [&] {
        QStringList names;
        for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (automaticBackupName(name))
                names << name;
        std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return order(a) < order(b); });
        return names;
    };

    const QStringList before = ownBackups();
    if (!before.isEmpty()) {
        QFile recorded(QDir(root).filePath(before.last() + QLatin1Char('/') + kDigestFileName));
        const QByteArray digest = recorded.open(QIODevice::ReadOnly) ? recorded.readAll().trimmed() : QByteArray();
        if (!digest.isEmpty() && digest == fileDigest(data.filePath(databaseFileName())))
            return AutomaticBackup::Unchanged;
    }

    // A new backup always comes last in that order, even when an older one of the same second was removed
    // or the clock went back.
    Named next{QDateTime::currentDateTime().toString(kStampFormat), 1};
    if (!before.isEmpty() && !(order(before.last()) < next))
        next = Named{order(before.last()).first, order(before.last()).second + 1};
    const QString name = next.second == 1 ? next.first : next.first + QLatin1Char('-') + QString::number(next.second);
    QByteArray digest;
    if (!writeBackup(db, QDir(root).filePath(name), reason, &digest))
        return AutomaticBackup::Failed;

    QStringList names = ownBackups();
    while (names.size() > kKeptAutomaticBackups)
        QDir(QDir(root).filePath(names.takeFirst())).removeRecursively();
    return AutomaticBackup::Made;
}

int rekeyAutomaticBackups(const QString& dataDir, const QString& current, const QString& next)
{
    const QDir root(QDir(dataDir).filePath(kAutomaticFolderName));
    int failed = 0;
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!automaticBackupName(name))
            continue;
        const QString folder = root.filePath(name);
        const QString path = QDir(folder).filePath(databaseFileName());
        if (!QFileInfo(path).isFile())
            continue;
        KeySettings keys = readKeySettings(folder);
        Database backup;
        KeyChange result = KeyChange::Done;
        if (current.isEmpty()) {
            // Only a backup behind no password yet: one under a password already needs nothing.
            if (!keys.startupPassword)
                result = backup.open(path, keys.key) ? setStartupPassword(backup, folder, next) : KeyChange::Failed;
        } else if (keys.startupPassword && backup.open(path, current)) {
            result = next.isEmpty() ? removeStartupPassword(backup, folder, current)
                                    : changeStartupPassword(backup, folder, current, next);
        }
        wipeSecret(keys.key);
        wipeSecret(keys.nextKey);
        if (result != KeyChange::Done)
            ++failed;
    }
    return failed;
}
