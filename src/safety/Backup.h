#pragma once

#include "StartupPassword.h"
#include "StoreResult.h"

#include <QString>
#include <QStringList>

class Database;

// Backups of the subject database that the program makes and restores itself. A backup is a folder
// (mode 0700) holding corvala.mdb, an encrypted copy taken in one read transaction, and corvala.ini
// (mode 0600) holding the key that opens that copy. While the data folder has a start-up password, a
// backup is keyed as the database is, so the same password opens it, and its corvala.ini holds no key,
// only the mark of a start-up password. Every text an answer tells is for the user, in the source language
// (Messages translates it when shown), and never holds a key.

// The folder of the open database, or the current directory when no database is open.
QString databaseFolder(const Database& db);

// Makes the folder (which must not exist yet) and writes a backup of the open database into it. On
// failure nothing of the folder is left and the answer says why.
StoreResult makeBackup(Database& db, const QString& folder);

// True when the folder holds a backup that opens with its own key (or, for a backup behind a start-up
// password, with the password `ask` returns, three tries), passes SQLite's integrity check and has the
// six tables of the subject database; otherwise the answer says what is wrong with it, and says nothing when
// the user cancelled the password.
StoreResult checkBackup(const QString& folder, const PasswordAsker& ask = {});

// Puts the backup in place of dataDir/corvala.mdb. The backup is checked and copied under a temporary
// name in dataDir, keyed with the data folder's current password (or, when the data folder has none, with
// the backup's, whose settings file is then copied in too: a backup behind a start-up password then
// brings its password along). Only then is db closed, the current database kept as a backup folder
// corvala.mdb.bak-<yyyyMMdd-HHmmss> with its settings and any journal it had (so the kept copy stays
// whole and the restored file never meets a stale journal), and the copy renamed over corvala.mdb, in
// the order Backup.cpp describes. db is opened again on the restored file. A bad backup changes nothing.
// *keptAs receives the name of the kept folder, empty when there was no database to keep. A failure says
// why, or nothing when the user cancelled the password.
StoreResult restoreBackup(Database& db, const QString& dataDir, const QString& backupFolder, QString* keptAs = nullptr,
                          const PasswordAsker& ask = {});

// True when the backup in the folder is behind a start-up password.
bool backupHasStartupPassword(const QString& folder);

enum class AutomaticBackup
{
    Made,
    Unchanged,
    Failed,
};

// Keeps dataDir/backups (mode 0700) holding the last five automatic backups, one folder per backup named
// by date and time, each built under a temporary name and renamed into place when complete. A backup is
// made only when the database file's bytes differ from those recorded with the newest backup; after one
// is made, the oldest complete ones beyond five are removed. Folders of that name left unfinished are
// removed; links and folders holding anything the program does not write there are left alone.
// `made` tells which of the three happened; a failure's answer says why.
StoreResult makeAutomaticBackup(Database& db, const QString& dataDir, AutomaticBackup& made);

// After the data folder's start-up password was set (current empty), changed, or removed (next empty),
// brings each automatic backup and each database a restore kept into the new state, as the database
// was: a copy left under an old key would still let whoever copies the folder read it. Each is
// re-keyed as a copy renamed into place, so none ever holds a journal. A backup that a key of its own
// settings file opens follows a password whatever state an interrupted operation left it in; backups
// under an even older password are left as they are. Returns how many could not be brought along, and
// appends to *left those of them that a key of their own settings file still opens.
int rekeyAutomaticBackups(const QString& dataDir, const QString& current, const QString& next,
                          QStringList* left = nullptr);

// Completes or undoes, before the database of dataDir is opened, what a kill left of a restore (the
// copy and settings file it was writing, a kept database that is still the current one, whose journal
// goes back beside it) and of the backups (folders being built, unfinished ones, copies being re-keyed).
void finishInterruptedBackupWork(const QString& dataDir);
