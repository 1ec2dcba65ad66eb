#pragma once

#include "StoreResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files the user asks for (reports, pictures, tables): written whole or not at all.

// Writes bytes to path through QSaveFile: a complete temporary file replaces the target, so a failure
// leaves the target as it was (or absent). The file is readable and writable by its owner only (0600),
// whatever mode a file it replaces had. A failure's answer says why, for the user, in the source
// language (Messages translates it when shown).
StoreResult writeWholeFile(const QString& path, const QByteArray& bytes);

// A kill between QSaveFile's link of its finished temporary file and the rename leaves it beside the file as
// "<fileName>.XXXXXX" (six letters or digits), private but perhaps holding a key. Removes such leftovers of
// fileName in folder: regular files of this user only, never a link, a folder or any other name. Only for a
// folder this program holds, so that no write in progress is taken for a leftover. Returns the names removed.
QStringList removeSaveFileLeftovers(const QString& folder, const QString& fileName);

// The leftovers of the settings file in dataFolder and in each of its automatic backups' folders.
QStringList removeSettingsLeftovers(const QString& dataFolder);

// Why path could not be written, in the user's words; systemText is what the system said, shown only
// when no plainer reason is found.
QString writeFailureReason(const QString& path, const QString& systemText, qint64 bytesNeeded = 0);
