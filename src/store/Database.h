#pragma once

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

// The names of the subject database and of its settings file, side by side in the data folder; a backup
// folder holds the same two.
inline QString databaseFileName()
{
    return QStringLiteral("corvala.mdb");
}
inline QString settingsFileName()
{
    return QStringLiteral("corvala.ini");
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

// Opens corvala.mdb in the current directory with the password of the current directory, and requires
// the six tables of the subject database; then keeps subject numbers unique where it can. On failure
// shows "连接数据库失败!", leaves no connection and returns false; the program goes on without one.
bool openSubjectDatabase(Database& db);
