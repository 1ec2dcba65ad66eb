#pragma once

#include "Database.h"

#include <QByteArray>
#include <QString>

// The partners' photos: one row per subject number in a table of its own, holding the photo as the program
// encoded it. Files of earlier versions have no such table; it is added when such a file is opened for
// writing, and earlier versions open a file holding it as before, since they never look at it.
namespace SubjectPhotos {

inline const QString kTable = QStringLiteral("photo");
inline const QString kImage = QStringLiteral("image");

// No photo the program writes comes near this; a larger value is damage and is not read into memory.
constexpr qint64 kLargestPhotoBytes = 50 * 1024 * 1024;

inline const QString kPhotoUnreadable = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "无法读取这张图片。"));

bool hasTable(Database& db);
// Adds the table when it is missing and the file is writable; never changes anything else. True when the
// table is there afterwards.
bool addTable(Database& db);

// The photo of subject `number`, empty when it has none (or the file has no photo table). Throws DbError
// when the row cannot be read or holds something other than bytes of a sensible size.
QByteArray read(Database& db, int number);
// Stores `photo` as subject `number`'s, replacing the one it had; empty bytes remove it. Adds the table when
// a photo is to be stored in a file without one. Throws DbError; meant to run inside the command's
// transaction.
void write(Database& db, int number, const QByteArray& photo);
// Removes subject `number`'s photo, if there is one. Throws DbError.
void remove(Database& db, int number);

} // namespace SubjectPhotos
