#pragma once

#include "Identity.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// The settings file beside the subject database, which holds its key: read without leaving copies of the
// key behind, and written in the one form that reads back exactly.

inline QString settingsFileName()
{
    return Identity::settingsFileName();
}

// The password of the subject database: the environment variable CORVALA_DB_PASSWORD when it is set and
// not empty, else [Database] Password= of corvala.ini in databaseDir; empty when neither gives one.
QString databasePassword(const QString& databaseDir);

// [Database] Password= of the settings file corvala.ini in `folder`, without the environment; empty when
// the file or the value is missing. A backup's own settings file is read with it.
QString settingsFilePassword(const QString& folder);
// A settings file is a few dozen bytes; one larger than this is refused wherever one is read or copied.
constexpr qint64 kLargestSettingsFile = 64 * 1024;
bool settingsFileTooLarge(const QString& path);
// The whole regular file at path into *content, when it is no larger than kLargestSettingsFile; read
// straight into that buffer so that no reader keeps a copy of a key. False (content empty) otherwise.
bool readSecretFile(const QString& path, QByteArray* content);

// Values of [Database] in the folder's settings file, one per name (empty where missing), from one read of
// the file, read as settingsFilePassword reads the password.
QStringList settingsFileValues(const QString& folder, const QList<QByteArray>& names);

// Password= of [Database] in the text of a settings file, read without QSettings (whose cache would keep
// a copy of the key), for the forms settingsFileText writes and simple hand-written ones: a quoted value
// with \\ and \" escapes, or an unquoted one without QSettings' special characters; a leading @@ is one @.
// False for anything else QSettings reads in its own way (other escapes, lists, comments after the value,
// continued lines, type tags), which settingsFilePassword then leaves to QSettings. The last one wins.
bool plainSettingsValue(QByteArrayView text, QByteArrayView name, QByteArray* password);

// A settings value as QSettings reads it back exactly: quoted, so that commas, semicolons and blanks stay
// part of it, and with a leading @ doubled, which QSettings would otherwise take as a type tag.
QByteArray settingsValueText(const QString& value);

// The whole text of a settings file holding `password`, as settingsFilePassword reads it back exactly:
// quoted, so that commas, semicolons and blanks stay part of it, and with a leading @ doubled, which
// QSettings would otherwise take as a type tag.
QByteArray settingsFileText(const QString& password);
