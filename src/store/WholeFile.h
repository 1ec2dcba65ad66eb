#pragma once

#include <QByteArray>
#include <QString>

// Files the user asks for (reports, pictures, tables): written whole or not at all.

// Writes bytes to path through QSaveFile: a complete temporary file replaces the target, so a failure
// leaves the target as it was (or absent). On failure *reason says why, in Chinese, for the user.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* reason);

// Why path could not be written, in the user's words; systemText is what the system said, shown only
// when no plainer reason is found.
QString writeFailureReason(const QString& path, const QString& systemText, qint64 bytesNeeded = 0);
