#pragma once

#include "Identity.h"

#include "StoreResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// Any failure of the database layer. Its text is for developers only: the store shows its own fixed
// messages and never the text of an error.
class DbError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The name of the subject database in the data folder; a backup folder holds one of the same name.
inline QString databaseFileName()
{
    return Identity::databaseFileName();
}

// The one connection to the encrypted subject database.
class Database
{
public:
    // Another program holding the file for a moment should not look like a broken database.
    static constexpr int kBusyTimeoutMs = 2000;

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Read-write and never creating the file; sets the busy timeout, applies the key and proves it by
    // reading sqlite_master. False on any failure, without a message; a previous connection is closed first. An empty
    // password is refused, so an unencrypted file is never taken for the subject database.
    bool open(const QString& filePath, const QString& password);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Re-keys the open file to `key` (a password, or a raw key x'...'). SQLCipher rewrites every page in
    // one write transaction with a rollback journal: a failure or a kill leaves the file under the old key.
    // False when it failed; the connection is then opened again with currentKey, the key the file had
    // (closed when even that fails).
    bool rekey(const QString& key, const QString& currentKey);

    sqlite3* handle() const { return m_db; }

    // True when writes are refused because the file could only be opened for reading.
    bool isReadOnly() const;

    // Runs SQL text without parameters; only for statements the program writes itself.
    void execute(const QByteArray& sql);

    // Prepared statements are kept for reuse: the store sends the same few texts over and over.
    // A statement taken must be given back (reset and unbound there) or finalized by the taker.
    sqlite3_stmt* takeStatement(const QByteArray& sql);
    void giveBackStatement(sqlite3_stmt* statement);

    // Error text of the connection, for DbError texts.
    QString lastErrorText() const;

private:
    friend class Transaction;

    // For the few texts sent again and again (savepoints): prepared once, then only stepped.
    int executeKept(const QByteArray& sql);

    sqlite3* m_db = nullptr;
    QHash<QByteArray, QList<sqlite3_stmt*>> m_idleStatements;
    int m_savepointDepth = 0;
};

// A table or column name as a quoted SQL identifier ("order", "序号"); a name holding a NUL character
// cannot be one and throws DbError.
QByteArray quotedIdentifier(const QString& name);

// True when person has a unique index on its column "order" alone.
bool hasUniqueSubjectNumbers(Database& db);

// Adds a unique index on person("order") when there is none, the numbers are all different and the file
// is writable; never changes anything else. True when numbers are now kept unique.
bool keepSubjectNumbersUnique(Database& db);

// True when the open connection holds the six tables of the subject database; then keeps subject numbers
// unique where it can. Otherwise closes the connection.
bool requireSubjectTables(Database& db);

// Opens the file with the password and requires the six tables of the subject database; then keeps subject
// numbers unique where it can. False, with no connection left and no message, when any of it fails.
bool openSubjectFile(Database& db, const QString& filePath, const QString& password);
