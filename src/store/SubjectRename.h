#pragma once

#include <QString>

class Database;

// What renaming a stored subject came to. The store says no more: the caller tells the user.
enum class RenameOutcome
{
    Renamed,     // the person row now holds the new name (or already held it)
    EmptyName,   // nothing written: a subject always has a name
    NameTaken,   // nothing written: another stored subject has exactly this name
    SubjectGone, // nothing written: no person row holds this number and old name any more
    WriteFailed, // nothing written: the database refused the read or the write
};

// Gives the stored subject with this number and old name (as a list showed them) the new name, in one
// transaction over its person row only: its other rows are keyed by number. Names are compared exactly,
// as they are stored.
RenameOutcome renameSubject(Database& db, int number, const QString& oldName, const QString& newName);
