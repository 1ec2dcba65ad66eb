#pragma once

#include "StoreResult.h"

#include <QByteArray>
#include <QString>

// Keeping the database key out of places it could be read from later: core files, memory dumps and
// settings files others can read.

// Turns core files off for this process (not dumpable, core size limit 0), so a crash or a debugger's
// dump cannot write the key to disk. Called first thing in main(). False when either call failed.
bool keepSecretsOutOfCoreDumps();

// Overwrites the characters or bytes held by this object with zeros and leaves it empty. A copy that
// shares the data is detached first and keeps its own; each holder wipes its own.
void wipeSecret(QString& secret);
void wipeSecret(QByteArray& secret);

// Wipes the string it watches when it goes out of scope, on every way out of a function.
class WipeOnExit
{
public:
    explicit WipeOnExit(QString& secret) : m_secret(secret) {}
    ~WipeOnExit() { wipeSecret(m_secret); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    QString& m_secret;
};

enum class KeyFilePrivacy
{
    Private,     // readable and writable by its owner alone, or missing
    MadePrivate, // was open to group or others; this process owns it and set it to 0600
    NotPrivate,  // open to group or others, and this process could not change that
};

// Checks the settings file at settingsPath (followed through a symbolic link, as it is read) and makes it
// 0600 when it is open to group or others and this process's user owns it. NotPrivate when it belongs to
// another user or the change failed; the caller tells the user.
KeyFilePrivacy keepKeyFilePrivate(const QString& settingsPath);

// "密钥文件 <path> 可被其他用户读取，……": what the user is told for a key file that stays open to others.
QString keyFileNotPrivateText(const QString& settingsPath);

// keepKeyFilePrivate, then one line on standard error when the file was made private; the answer tells
// keyFileNotPrivateText when it stays open to others. It always succeeds: the program goes on either way.
StoreResult keepKeyFilePrivateOrTell(const QString& settingsPath);
