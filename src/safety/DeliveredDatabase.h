#pragma once

#include <QString>
#include <QStringList>

// 16 random printable ASCII characters (no blank), from the system's random source: the kind of password
// earlier versions keyed new databases with, which settings files made until now still hold.
QString randomDatabasePassword();

// A random 256-bit key in SQLCipher's raw-key form, x'<64 lower-case hex digits>': a key of that strength
// needs no stretching, and opening with it derives nothing.
QString randomDatabaseKey();

// Writes folder/corvala.mdb (the six tables, both weight tables with rows 1 and 2 holding 10 in every
// column) encrypted with password, and folder/corvala.ini (mode 0600) holding the password.
//
// Both are written under temporary names in the folder and renamed into place only when both are
// complete, the database last: a corvala.mdb present is always one of a complete pair. One run at a time
// works on a folder (a lock file there); a second one waits and then finds the first one's database.
//
// What an interrupted run leaves is cleared first: a 0-byte corvala.mdb or corvala.ini, the journal of
// a missing or 0-byte database, the temporary files. A corvala.ini with content but no database beside
// it is moved aside under a dated name (corvala.ini.orphan-<yyyyMMdd-HHmmss>), told in *notes, unless it
// is the key of the temporary database beside it, as a run killed between its two renames leaves it.
//
// Refuses, with nothing changed, when corvala.mdb has content or is not a plain file, and refuses a
// password that is empty or holds control characters. On failure returns false with a reason in *error
// that never contains the password; the temporary files it had begun are removed.
bool createDeliveredDatabase(const QString& folder, const QString& password, QString* error,
                             QStringList* notes = nullptr);
