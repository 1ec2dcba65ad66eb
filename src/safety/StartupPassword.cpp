#include "StartupPassword.h"

#include "Backup.h"
#include "Database.h"
#include "DeliveredDatabase.h"
#include "DurableFile.h"
#include "Secrets.h"
#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// The order of the writes, so that a kill at any moment leaves a folder the next start opens. Each step of
// the settings file replaces it whole (QSaveFile renames a complete file into place); the re-keying is one
// SQLite write transaction whose journal holds the pages under the old key, rolled back by the next
// connection whatever key that one was given.
//
//   set (settings {key K}):      1. {key K, start-up password}   2. re-key to the password   3. {start-up password}
//     killed before 2 commits: K opens the file.  After: K fails, the user is asked, the password opens it.
//   change (settings {start-up password}): only the re-key; killed, the old or the new password opens it.
//   remove (settings {start-up password}):
//                                1. {next key R, start-up password}   2. re-key to R   3. {key R}
//     killed before 2 commits: R fails, the user is asked, the old password opens it.  After: R opens it.
//
// Once a start has opened the file, openSubjectDatabaseAsking writes what the completed or undone change
// leaves: {key X} when a key of the file opened it, {start-up password} when the user's password did.

namespace {

const QString kEnvironmentKey = QStringLiteral("CORVALA_DB_PASSWORD");

QString databasePathIn(const QString& folder)
{
    return QDir(folder).filePath(databaseFileName());
}

// A connection of its own proves the password without touching the one the program works with.
bool passwordOpens(const QString& folder, const QString& password)
{
    Database probe;
    return probe.open(databasePathIn(folder), password);
}

} // namespace

KeySettings readKeySettings(const QString& folder)
{
    // Read as the password is read, not through QSettings, whose cache would keep the keys.
    QStringList values = settingsFileValues(folder, {QByteArrayLiteral("Password"), QByteArrayLiteral("NextPassword"),
                                                     QByteArrayLiteral("StartupPassword")});
    KeySettings settings;
    settings.key = values[0];
    settings.nextKey = values[1];
    settings.startupPassword = values[2] == QLatin1String("true");
    for (QString& value : values)
        wipeSecret(value);
    return settings;
}

QByteArray keySettingsText(const KeySettings& settings)
{
    QByteArray text = "[Database]\n";
    for (const auto& [name, value] : {std::pair{"Password", &settings.key}, {"NextPassword", &settings.nextKey}}) {
        if (value->isEmpty())
            continue;
        QByteArray quoted = settingsValueText(*value);
        text += QByteArray(name) + '=' + quoted + '\n';
        explicit_bzero(quoted.data(), static_cast<size_t>(quoted.size()));
    }
    if (settings.startupPassword)
        text += "StartupPassword=true\n";
    return text;
}

bool writeKeySettings(const QString& folder, const KeySettings& settings)
{
    QByteArray text = keySettingsText(settings);
    // The rename must be on the disk before the database is re-keyed, or a power cut could pair the new
    // file with the old settings.
    const bool written =
        DurableFile::replaceWhole(QDir(folder).filePath(settingsFileName()), text, DurableFile::FolderSync::Required);
    explicit_bzero(text.data(), static_cast<size_t>(text.size()));
    return written;
}

bool hasStartupPassword(const QString& folder)
{
    return readKeySettings(folder).startupPassword;
}

bool keyFromEnvironment()
{
    return !qEnvironmentVariable(qPrintable(kEnvironmentKey)).isEmpty();
}

bool isLongEnoughStartupPassword(const QString& password)
{
    qsizetype characters = 0;
    for (qsizetype i = 0; i < password.size(); ++i) {
        // A surrogate pair is one character; a lone surrogate still counts as one.
        if (password[i].isHighSurrogate() && i + 1 < password.size() && password[i + 1].isLowSurrogate())
            ++i;
        ++characters;
    }
    return characters >= kMinimumStartupPasswordLength;
}

KeyChange setStartupPassword(Database& db, const QString& folder, const QString& password)
{
    if (!db.isOpen() || keyFromEnvironment() || !isLongEnoughStartupPassword(password))
        return KeyChange::Refused;
    const KeySettings before = readKeySettings(folder);
    if (before.startupPassword)
        return KeyChange::Refused;
    if (!writeKeySettings(folder, KeySettings{before.key, {}, true}))
        return KeyChange::Failed;
    if (!db.rekey(password, before.key)) {
        writeKeySettings(folder, before);
        return KeyChange::Failed;
    }
    // Failing here leaves the old key beside the marker: it opens nothing any more, and the next start asks
    // for the password and writes this step itself.
    writeKeySettings(folder, KeySettings{{}, {}, true});
    return KeyChange::Done;
}

KeyChange changeStartupPassword(Database& db, const QString& folder, const QString& current, const QString& next)
{
    if (!db.isOpen() || keyFromEnvironment() || !isLongEnoughStartupPassword(next) || !hasStartupPassword(folder))
        return KeyChange::Refused;
    if (!passwordOpens(folder, current))
        return KeyChange::WrongPassword;
    return db.rekey(next, current) ? KeyChange::Done : KeyChange::Failed;
}

KeyChange removeStartupPassword(Database& db, const QString& folder, const QString& current)
{
    if (!db.isOpen() || keyFromEnvironment() || !hasStartupPassword(folder))
        return KeyChange::Refused;
    if (!passwordOpens(folder, current))
        return KeyChange::WrongPassword;
    QString key = randomDatabaseKey();
    KeyChange result = KeyChange::Failed;
    if (writeKeySettings(folder, KeySettings{{}, key, true})) {
        if (db.rekey(key, current)) {
            // As for set: a failure here leaves the new key as the next key, which the next start takes.
            writeKeySettings(folder, KeySettings{key, {}, false});
            result = KeyChange::Done;
        } else {
            writeKeySettings(folder, KeySettings{{}, {}, true});
        }
    }
    wipeSecret(key);
    return result;
}

StoreResult openSubjectDatabase(Database& db)
{
    const StoreResult privacy = keepKeyFilePrivateOrTell(QDir::current().filePath(settingsFileName()));
    QString password = databasePassword(QDir::currentPath());
    const bool opened = openSubjectFile(db, databaseFileName(), password);
    wipeSecret(password);
    StoreResult result = opened ? StoreResult() : StoreResult::failure(StoreText::kConnectFailed);
    return result.include(privacy);
}

StoreResult openSubjectDatabaseAsking(Database& db, const PasswordAsker& ask, StartupOpen& opened)
{
    StoreResult told;
    const QString folder = QDir::currentPath();
    const QString path = databasePathIn(folder);
    finishInterruptedBackupWork(folder);
    const KeySettings settings = readKeySettings(folder);
    // The environment's key, a folder without a start-up password and a missing file start as ever.
    if (keyFromEnvironment() || !settings.startupPassword || !QFileInfo(path).isFile()) {
        const StoreResult result = openSubjectDatabase(db);
        opened = result ? StartupOpen::Opened : StartupOpen::NotOpened;
        return result;
    }

    // Keys left in the file by a change that a kill interrupted; the one that opens it is the key now.
    for (const QString& key : {settings.key, settings.nextKey}) {
        if (!key.isEmpty() && openSubjectFile(db, path, key)) {
            const KeySettings now{key, {}, false};
            if (!(settings == now))
                writeKeySettings(folder, now);
            opened = StartupOpen::Opened;
            return told;
        }
    }

    for (int attempt = 1; attempt <= kStartupPasswordTries; ++attempt) {
        QString password = ask ? ask(attempt) : QString();
        const WipeOnExit wipePassword(password);
        if (password.isEmpty()) {
            opened = StartupOpen::Cancelled;
            return StoreResult::failure();
        }
        if (!db.open(path, password))
            continue;
        // The password is right; a file without the subject tables is reported as any file that does not open.
        if (!requireSubjectTables(db)) {
            opened = StartupOpen::NotOpened;
            return StoreResult::failure(StoreText::kConnectFailed);
        }
        if (!(settings == KeySettings{{}, {}, true}))
            writeKeySettings(folder, KeySettings{{}, {}, true});
        // A setting of the password that a kill interrupted may have left backups that a key of their own
        // opens: they are brought behind the password now, or the user learns which ones are not.
        QStringList left;
        if (rekeyAutomaticBackups(folder, {}, password, &left) > 0) {
            for (QString& shown : left)
                shown = QDir::toNativeSeparators(shown);
            told.tell(QCoreApplication::translate("StartupPassword",
                                                  "下列备份没能设上启动密码，不用密码仍可读取，请删除或妥善保管：\n%1")
                          .arg(left.join(QLatin1Char('\n'))));
        }
        opened = StartupOpen::Opened;
        return told;
    }
    opened = StartupOpen::WrongPassword;
    return StoreResult::failure(QStringLiteral(QT_TRANSLATE_NOOP("Messages", "密码错误。")));
}
