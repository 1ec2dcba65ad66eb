#pragma once

#include <QString>

class Database;

// At start-up, tells the user once when the changes of this run cannot be saved, and why, instead of letting
// the first save fail.
namespace WriteAccess {

// What start-up finds out about the connection and the data folder.
struct Facts
{
    bool databaseOpen = false;
    // The file could only be opened for reading (write-protected file or file system).
    bool connectionReadOnly = false;
    // A new file can be made in the data folder; SQLite needs one for its journal on every write.
    bool folderAcceptsFiles = true;
};

// The message for these facts; empty when changes can be saved or there is no connection (which start-up has
// reported already).
QString warningText(const Facts& facts);

// Really makes (and removes) a file in folder: permission bits alone say nothing when the program runs as root
// or the file system is mounted read-only.
bool folderAcceptsFiles(const QString& folder);

// Shows the warning for db and folder through Messages::show, if there is one.
void warnWhenChangesCannotBeSaved(const Database& db, const QString& folder);

} // namespace WriteAccess
