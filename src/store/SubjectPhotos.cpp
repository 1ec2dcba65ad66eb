/*
 * Reads, writes and removes partners' photos, kept as one BLOB row per subject number in a table
 * of their own, through statements borrowed from the Database's cache. Every read and removal
 * first asks hasTable, so a file without the table reads as holding no photos, and write creates
 * the table when a photo has to be stored. read, write and remove throw DbError, while hasTable
 * and addTable answer false instead.
 */
#include "SubjectPhotos.h"

#include "Schema.h"

#include <sqlcipher/sqlite3.h>

namespace SubjectPhotos {

namespace {

// A statement taken from the connection's cache, given back however the caller leaves.
class Statement
{
public:
    // The statement is taken here and given back in the destructor, so a DbError thrown after a
    // step still returns it to the cache.
    Statement(Database& db, const QByteArray& sql) : m_db(db), m_statement(db.takeStatement(sql)) {}
    ~Statement() { m_db.giveBackStatement(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_statement; }

private:
    Database& m_db;
    sqlite3_stmt* m_statement;
};

QByteArray tableSql()
{
    return quotedIdentifier(kTable);
}

void requireDone(Database& db, int rc)
{
    if (rc != SQLITE_DONE)
        throw DbError(db.lastErrorText().toStdString());
}

} // namespace

bool hasTable(Database& db)
{
    if (!db.isOpen())
        return false;
    try {
        // The table name is bound, not spliced in. A DbError from taking or stepping the statement
        // reads as no table.
        Statement statement(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
        const QByteArray name = kTable.toUtf8();
        sqlite3_bind_text(statement.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        return sqlite3_step(statement.get()) == SQLITE_ROW;
    } catch (const DbError&) {
        return false;
    }
}

bool addTable(Database& db)
{
    if (!db.isOpen())
        return false;
    if (hasTable(db))
        return true;
    // This is checked after hasTable, so a read-only file that already holds the table still
    // answers true.
    if (db.isReadOnly())
        return false;
    try {
        // IF NOT EXISTS: another program may add it between the look and the write.
        db.execute("CREATE TABLE IF NOT EXISTS " + tableSql() + " (" + quotedIdentifier(Schema::kNumber) +
                   " INTEGER PRIMARY KEY, " + quotedIdentifier(kImage) + " BLOB NOT NULL)");
    } catch (const DbError&) {
        return false;
    }
    // The table is looked up again, so true means it is really there, not only that CREATE ran.
    return hasTable(db);
}

QByteArray read(Database& db, int number)
{
    if (!hasTable(db))
        return {};
    // This first pass fetches only the stored type and length, so the size check runs before any
    // bytes are fetched.
    Statement statement(db, "SELECT typeof(" + quotedIdentifier(kImage) + "), length(" + quotedIdentifier(kImage) +
                                ") FROM " + tableSql() + " WHERE " + quotedIdentifier(Schema::kNumber) + " = ?");
    sqlite3_bind_int(statement.get(), 1, number);
    const int rc = sqlite3_step(statement.get());
    // No row for this number means the subject has no photo, and the answer is empty bytes.
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW)
        throw DbError(db.lastErrorText().toStdString());
    // Asked before the value is read: a damaged row must not make the program take a gigabyte into memory.
    const QByteArray type(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    const qint64 length = sqlite3_column_int64(statement.get(), 1);
    // A NULL, a text or number value, or a blob over kLargestPhotoBytes (50 × 1024 × 1024) counts
    // as damage.
    if (type != "blob" || length > kLargestPhotoBytes)
        throw DbError("the photo row holds no photo");

    // A second statement fetches the bytes once the row is known to hold a blob of acceptable
    // size.
    Statement value(db, "SELECT " + quotedIdentifier(kImage) + " FROM " + tableSql() + " WHERE " +
                            quotedIdentifier(Schema::kNumber) + " = ?");
    sqlite3_bind_int(value.get(), 1, number);
    if (sqlite3_step(value.get()) != SQLITE_ROW)
        throw DbError(db.lastErrorText().toStdString());
    const void* bytes = sqlite3_column_blob(value.get(), 0);
    const int size = sqlite3_column_bytes(value.get(), 0);
    // SQLite gives a null pointer for a zero-length blob, which comes back as empty bytes.
    return bytes ? QByteArray(static_cast<const char*>(bytes), size) : QByteArray();
}

void write(Database& db, int subjectNumber, const QByteArray& photo)
{
    // Empty bytes delete the row instead of storing an empty blob.
    if (photo.isEmpty()) {
        remove(db, subjectNumber);
        return;
    }
    if (!hasTable(db)) {
        db.execute("CREATE TABLE IF NOT EXISTS " + tableSql() + " (" + quotedIdentifier(Schema::kNumber) +
                   " INTEGER PRIMARY KEY, " + quotedIdentifier(kImage) + " BLOB NOT NULL)");
    }
    // A save that leaves the photo as stored writes none of its pages: comparing reads them, rewriting would
    // journal and encrypt every one of them again at each save. (The SQLCipher of Debian 12 knows no upsert.)
    const QByteArray number = quotedIdentifier(Schema::kNumber);
    const QByteArray image = quotedIdentifier(kImage);
    Statement update(db, "UPDATE " + tableSql() + " SET " + image + " = ?2 WHERE " + number + " = ?1 AND " + image +
                             " IS NOT ?2");
    Statement insert(db, "INSERT OR IGNORE INTO " + tableSql() + " (" + number + ", " + image + ") VALUES (?1, ?2)");
    // UPDATE runs first and changes only a row whose photo differs, then INSERT OR IGNORE adds a
    // row only when none holds this number. Example: for a new subject 3, UPDATE matches nothing
    // and INSERT adds the row. For an unchanged photo, UPDATE matches nothing because IS NOT is
    // false, and INSERT is ignored by the primary key.
    for (Statement* statement : {&update, &insert}) {
        sqlite3_bind_int(statement->get(), 1, subjectNumber);
        // SQLITE_STATIC relies on `photo` staying alive until both statements have stepped, which
        // holds inside this call.
        sqlite3_bind_blob(statement->get(), 2, photo.constData(), int(photo.size()), SQLITE_STATIC);
        requireDone(db, sqlite3_step(statement->get()));
    }
}

void remove(Database& db, int number)
{
    // Without the table there is nothing to remove, and no table is created.
    if (!hasTable(db))
        return;
    Statement statement(db, "DELETE FROM " + tableSql() + " WHERE " + quotedIdentifier(Schema::kNumber) + " = ?");
    sqlite3_bind_int(statement.get(), 1, number);
    requireDone(db, sqlite3_step(statement.get()));
}

} // namespace SubjectPhotos
