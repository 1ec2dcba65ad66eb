#pragma once

#include "StoreResult.h"

#include <QByteArray>
#include <QString>

#include <functional>

class Database;

// The optional start-up password (启动密码): the subject database keyed with a password the user types at
// every start, through SQLCipher's key derivation, instead of with the key kept in corvala.ini.

// What corvala.ini says about the key of the database beside it.
struct KeySettings
{
    // [Database] Password: the key tried first; none while a start-up password is set.
    QString key;
    // [Database] NextPassword: the random key a removal of the start-up password re-keys to. It is in the
    // file before the re-keying begins, so a kill after that commits never loses the new key.
    QString nextKey;
    // [Database] StartupPassword=true: when no key of the file opens the database, the user is asked.
    bool startupPassword = false;

    bool operator==(const KeySettings& other) const
    {
        return key == other.key && nextKey == other.nextKey && startupPassword == other.startupPassword;
    }
};

KeySettings readKeySettings(const QString& folder);

// The whole text of a settings file; the keys quoted as settingsFileText quotes them.
QByteArray keySettingsText(const KeySettings& settings);

// Replaces folder/corvala.ini through QSaveFile (mode 0600 before any byte is written) and syncs the
// folder, so that the new name is on the disk before the database changes. False when it failed; the
// previous file then stays whole.
bool writeKeySettings(const QString& folder, const KeySettings& settings);

// True when the ini marks a start-up password, whatever the state of an interrupted change.
bool hasStartupPassword(const QString& folder);

// True when CORVALA_DB_PASSWORD gives the key: the start-up password then cannot be set or removed here.
bool keyFromEnvironment();

constexpr int kMinimumStartupPasswordLength = 8;

// The rule "at least 8 characters", counted in characters (code points): an emoji is one, not two UTF-16
// units.
bool isLongEnoughStartupPassword(const QString& password);

enum class KeyChange
{
    Done,
    WrongPassword, // the current start-up password given does not open the database
    Refused,       // not possible in this state (no connection, key from the environment, too short, ...)
    Failed,        // the database or the settings file could not be written; the key is as before
};

// `db` is the open subject database of `folder`. Each re-keys it in one transaction and writes the
// settings file before and after in the order described in StartupPassword.cpp.
KeyChange setStartupPassword(Database& db, const QString& folder, const QString& password);
KeyChange changeStartupPassword(Database& db, const QString& folder, const QString& current, const QString& next);
KeyChange removeStartupPassword(Database& db, const QString& folder, const QString& current);

// Opens corvala.mdb in the current directory with the password of the current directory, and requires
// the six tables of the subject database; then keeps subject numbers unique where it can. On failure
// answers "连接数据库失败!" and leaves no connection; the program goes on without one. A key file open to
// others is told of first, in either case.
StoreResult openSubjectDatabase(Database& db);

// Asks for the start-up password; attempt counts from 1. An empty answer is a cancel.
using PasswordAsker = std::function<QString(int attempt)>;

enum class StartupOpen
{
    Opened,
    NotOpened,     // reported with "连接数据库失败!"; the program goes on without a connection
    Cancelled,     // the user cancelled the password dialog; nothing was opened
    WrongPassword, // three wrong passwords, reported with "密码错误。"
};

constexpr int kStartupPasswordTries = 3;

// openSubjectDatabase, asking for the start-up password when the current folder's settings mark one (and
// no key of the file opens the database, as after a kill in the middle of a change). A state left by an
// interrupted change is completed in the settings file once the database is open. `opened` says how it
// ended; the answer succeeds only for Opened and tells what the user is to be told, in order.
StoreResult openSubjectDatabaseAsking(Database& db, const PasswordAsker& ask, StartupOpen& opened);
