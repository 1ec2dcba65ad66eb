#include "Database.h"

#include "Schema.h"
#include "SubjectPhotos.h"

#include <sqlcipher/sqlite3.h>

#include <string.h>

Database::~Database()
{
    close();
}

bool Database::open(const QString& filePath, const QString& password)
{
    close();
    if (password.isEmpty())
        return false;

    sqlite3* db = nullptr;
    const QByteArray path = filePath.toUtf8();
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
    int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Set before the key is proven: that first read waits for a lock held by another program like any
    // later statement, instead of failing the whole open at once.
    if (rc == SQLITE_OK)
        rc = sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (rc == SQLITE_OK) {
        QByteArray key = password.toUtf8();
        rc = sqlite3_key(db, key.constData(), key.size());
        explicit_bzero(key.data(), static_cast<size_t>(key.size()));
    }
    // The key is only checked when the first page is read: a wrong key or a file that is not a
    // database fails here.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // EXTRA also syncs the folder once a commit has deleted the journal; without it a power cut soon after
    // can bring the journal back, and opening the file then undoes a save already reported done.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA synchronous = EXTRA", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    m_savepointDepth = 0;
    return true;
}

bool Database::rekey(const QString& key, const QString& currentKey)
{
    if (!m_db || key.isEmpty())
        return false;
    const QString path = QString::fromUtf8(sqlite3_db_filename(m_db, "main"));
    QByteArray bytes = key.toUtf8();
    const int rc = sqlite3_rekey(m_db, bytes.constData(), bytes.size());
    explicit_bzero(bytes.data(), static_cast<size_t>(bytes.size()));
    // Debian's SQLCipher reports success even when it could not begin the transaction (another program
    // holding the lock): only a connection of its own that reads the file with the new key proves it.
    Database proof;
    if (rc == SQLITE_OK && proof.open(path, key))
        return true;
    // SQLCipher rolls the file back but keeps the new key for writing on this connection: a later write
    // would mix two keys in one file. A new connection under the current key is the only safe one.
    open(path, currentKey);
    return false;
}

void Database::close()
{
    if (!m_db)
        return;
    for (const QList<sqlite3_stmt*>& idle : std::as_const(m_idleStatements))
        for (sqlite3_stmt* statement : idle)
            sqlite3_finalize(statement);
    m_idleStatements.clear();
    // close_v2 lets a statement still held by a walk be finalized later without leaking the connection.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_savepointDepth = 0;
}

bool Database::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

void Database::execute(const QByteArray& sql)
{
    if (!m_db)
        throw DbError("database not open");
    if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(lastErrorText().toStdString());
}

int Database::executeKept(const QByteArray& sql)
{
    sqlite3_stmt* statement = takeStatement(sql);
    const int rc = sqlite3_step(statement);
    giveBackStatement(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

sqlite3_stmt* Database::takeStatement(const QByteArray& sql)
{
    if (!m_db)
        throw DbError("database not open");
    auto it = m_idleStatements.find(sql);
    if (it != m_idleStatements.end() && !it->isEmpty())
        return it->takeLast();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw DbError(lastErrorText().toStdString());
    }
    return statement;
}

void Database::giveBackStatement(sqlite3_stmt* statement)
{
    if (!statement)
        return;
    // A statement of an earlier connection cannot be reused; finalizing it also lets that connection go.
    if (!m_db || sqlite3_db_handle(statement) != m_db) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    m_idleStatements[QByteArray(sqlite3_sql(statement))].append(statement);
}

QString Database::lastErrorText() const
{
    if (!m_db)
        return QStringLiteral("database not open");
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

QByteArray quotedIdentifier(const QString& name)
{
    if (name.contains(QChar(0)))
        throw DbError("identifier holds a NUL character");
    QByteArray quoted = name.toUtf8();
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

namespace {

// A file without the six tables (an empty file is a valid empty database) is not the subject database:
// taking it for one would only turn every later command into a read failure.
bool holdsTheSubjectTables(Database& db)
{
    const QStringList tables = {Schema::kPerson, Schema::kSelection,         Schema::kExponent,
                                Schema::kAllPK,  Schema::kExponentImportant, Schema::kAllPKImportant};
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &statement,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    bool all = true;
    for (const QString& table : tables) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(statement, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        all = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_reset(statement);
        if (!all)
            break;
    }
    sqlite3_finalize(statement);
    return all;
}

// Runs a query of one integer; -1 when it fails or returns no row.
qint64 queryNumber(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* statement = nullptr;
    qint64 result = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        result = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return result;
}

} // namespace

bool hasUniqueSubjectNumbers(Database& db)
{
    if (!db.isOpen())
        return false;
    // PRAGMA statements, not their table-valued forms: those are newer than Debian's SQLCipher.
    QList<QByteArray> uniqueIndexes;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "PRAGMA index_list(\"person\")", -1, &list, nullptr) == SQLITE_OK) {
        // Columns: seq, name, unique, origin, partial. A partial index leaves some rows unchecked.
        while (sqlite3_step(list) == SQLITE_ROW)
            if (sqlite3_column_int(list, 2) == 1 &&
                (sqlite3_column_count(list) < 5 || sqlite3_column_int(list, 4) == 0))
                uniqueIndexes << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
    }
    sqlite3_finalize(list);
    for (const QByteArray& index : std::as_const(uniqueIndexes)) {
        const QByteArray sql = "PRAGMA index_info(" + quotedIdentifier(QString::fromUtf8(index)) + ")";
        sqlite3_stmt* info = nullptr;
        QList<QByteArray> columns;
        if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &info, nullptr) == SQLITE_OK)
            while (sqlite3_step(info) == SQLITE_ROW) // seqno, cid, name (NULL for an expression)
                columns << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(info, 2)));
        sqlite3_finalize(info);
        if (columns == QList<QByteArray>{"order"})
            return true;
    }
    return false;
}

bool keepSubjectNumbersUnique(Database& db)
{
    if (!db.isOpen())
        return false;
    if (hasUniqueSubjectNumbers(db))
        return true;
    // Numbers given twice by an earlier version stay as they are: which of the two partners keeps a
    // number is for the user to decide, by deleting or saving one under a new number.
    if (db.isReadOnly() || queryNumber(db.handle(), "SELECT count(*) FROM (SELECT 1 FROM person GROUP BY \"order\" "
                                                    "HAVING count(*) > 1 LIMIT 1)") != 0)
        return false;
    // IF NOT EXISTS: a non-unique index of this name left by hand is not replaced.
    return sqlite3_exec(db.handle(), "CREATE UNIQUE INDEX IF NOT EXISTS person_order_unique ON person (\"order\")",
                        nullptr, nullptr, nullptr) == SQLITE_OK &&
           hasUniqueSubjectNumbers(db);
}

bool requireSubjectTables(Database& db)
{
    if (db.isOpen() && holdsTheSubjectTables(db)) {
        // Failing to add the index changes nothing for this run: the store checks numbers in its writes.
        keepSubjectNumbersUnique(db);
        // Without the table (a read-only file of an earlier version) photos are simply not there.
        SubjectPhotos::addTable(db);
        return true;
    }
    db.close();
    return false;
}

bool openSubjectFile(Database& db, const QString& filePath, const QString& password)
{
    return db.open(filePath, password) && requireSubjectTables(db);
}
