/*
 * Implements the table walk and the write transaction on top of SQLite. A walk prepares one SELECT
 * of the rowid followed by the chosen columns, steps through it row by row and remembers the
 * current rowid. Values set on a row wait in a pending list until update() turns them into an
 * INSERT, or into an UPDATE addressed by that rowid; remove() deletes by rowid. The flags m_atEnd,
 * m_adding and m_rowGone decide which reads and writes are allowed at each moment. Transaction
 * begins with BEGIN IMMEDIATE when the connection has no open transaction, and otherwise opens a
 * savepoint named after the Database's depth counter.
 */
#include "TableWalk.h"

#include <sqlcipher/sqlite3.h>

#include <limits>

namespace {

// True for -32768..32767: 32767 passes, 40000 does not.
bool fitsInt16(qint64 value)
{
    return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
}

// Adds the database's last error text to `what`, so the DbError carries SQLite's reason as well as
// the step that failed.
[[noreturn]] void fail(const Database& db, const char* what)
{
    throw DbError(std::string(what) + ": " + db.lastErrorText().toStdString());
}

} // namespace

// m_allColumns keeps its default of true here, so every name given to setValue is checked against
// the columns read.
TableWalk::TableWalk(Database& db, const QString& table) : m_db(db), m_table(quotedIdentifier(table))
{
    start("SELECT rowid, * FROM " + m_table);
}

// Each quoted name gets a leading comma so the list follows rowid: {"a","b"} gives SELECT
// rowid,"a","b" FROM the table.
TableWalk::TableWalk(Database& db, const QString& table, const QStringList& columns)
    : m_db(db), m_table(quotedIdentifier(table)), m_allColumns(false)
{
    if (columns.isEmpty())
        throw DbError("a walk must read at least one column");
    QByteArray list;
    for (const QString& column : columns)
        list += "," + quotedIdentifier(column);
    start("SELECT rowid" + list + " FROM " + m_table);
}

// Steps once, so a new walk sits on the first row, or is at its end for an empty table. When
// anything throws, the constructor fails and ~TableWalk never runs, so the statement is finalized
// here and the pointer cleared before rethrowing.
void TableWalk::start(const QByteArray& sql)
{
    m_select = m_db.takeStatement(sql);
    try {
        step();
        // SQLite reads a quoted name that matches no column as a text constant: refuse it instead.
        if (!m_allColumns)
            for (int i = 1; i < sqlite3_column_count(m_select); ++i)
                if (!sqlite3_column_origin_name(m_select, i))
                    throw DbError(std::string("no column ") + sqlite3_column_name(m_select, i));
    } catch (...) {
        sqlite3_finalize(m_select);
        m_select = nullptr;
        throw;
    }
    // Taken after the first step: a statement prepared before a change of the table's columns is
    // prepared again by that step, and only then names the current columns.
    const int count = sqlite3_column_count(m_select);
    // Result column 0 is the rowid and is skipped, so a name's place in m_columns plus one is its
    // result column.
    for (int i = 1; i < count; ++i)
        m_columns << QString::fromUtf8(sqlite3_column_name(m_select, i));
}

// Hands the select back to the Database that lent it in start().
TableWalk::~TableWalk()
{
    m_db.giveBackStatement(m_select);
}

// Moving to any row drops values set on the previous one and ends an addNew. On a step error
// m_atEnd is set before throwing, so a later next() refuses instead of stepping a failed
// statement.
void TableWalk::step()
{
    m_adding = false;
    m_rowGone = false;
    m_pending.clear();
    const int rc = sqlite3_step(m_select);
    if (rc == SQLITE_ROW) {
        m_atEnd = false;
        m_rowid = sqlite3_column_int64(m_select, 0);
    } else if (rc == SQLITE_DONE) {
        m_atEnd = true;
    } else {
        m_atEnd = true;
        fail(m_db, "reading the table failed");
    }
}

// At the end with an addNew pending, next() only discards the unwritten new row and does not step:
// after the last row, addNew() followed by next() without update() stores nothing.
void TableWalk::next()
{
    if (m_atEnd && !m_adding)
        throw DbError("next() past the last row");
    if (m_atEnd) {
        m_adding = false;
        m_pending.clear();
        return;
    }
    step();
}

// sqlite3_reset rewinds the select, so the walk reads the table again from its first row; pending
// values are dropped by step().
void TableWalk::first()
{
    sqlite3_reset(m_select);
    step();
}

// Gives the place in m_columns, not the result column; callers add 1 for the leading rowid.
int TableWalk::columnIndex(const QString& column) const
{
    const int index = m_columns.indexOf(column);
    if (index < 0)
        throw DbError("no column " + column.toStdString());
    return index;
}

// After remove() or an inserting update() the statement still holds the old values, so reading is
// refused until the walk moves.
void TableWalk::requireReadableRow() const
{
    if (m_atEnd || m_adding || m_rowGone)
        throw DbError("no current row to read");
}

qint16 TableWalk::readInt16(const QString& column) const
{
    requireReadableRow();
    const int i = columnIndex(column) + 1;
    // The type is checked rather than the value: NULL and a stored 3.0 both throw.
    if (sqlite3_column_type(m_select, i) != SQLITE_INTEGER)
        throw DbError("column " + column.toStdString() + " does not hold an integer");
    const qint64 value = sqlite3_column_int64(m_select, i);
    if (!fitsInt16(value))
        throw DbError("column " + column.toStdString() + " is outside the 16-bit range");
    return static_cast<qint16>(value);
}

QString TableWalk::readText(const QString& column) const
{
    requireReadableRow();
    const int i = columnIndex(column) + 1;
    switch (sqlite3_column_type(m_select, i)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(m_select, i));
    case SQLITE_FLOAT:
        // QString::number uses six significant digits here, so 3.14159265 reads as "3.14159".
        return QString::number(sqlite3_column_double(m_select, i));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_select, i));
        // The byte count is passed, so the text is taken at its stored length rather than up to
        // the first NUL byte.
        return QString::fromUtf8(text, sqlite3_column_bytes(m_select, i));
    }
    default:
        throw DbError("column " + column.toStdString() + " holds no text");
    }
}

// A column set twice keeps its first place in the list with the newest value, so placeholders
// follow the order in which columns were first set. A new row may be filled even when the walk is
// at its end.
void TableWalk::setPending(const QString& column, bool isText, int number, const QString& text)
{
    if (m_atEnd && !m_adding)
        throw DbError("no current row to set");
    if (m_rowGone && !m_adding)
        throw DbError("the current row was removed");
    // A walk over a few columns leaves the check of other names to the database, when the row is written.
    if (m_allColumns)
        columnIndex(column);
    for (PendingValue& p : m_pending) {
        if (p.column == column) {
            p = {column, isText, number, text};
            return;
        }
    }
    m_pending.append({column, isText, number, text});
}

void TableWalk::setValue(const QString& column, int value)
{
    // Checked before buffering: 70000 throws here, before it can reach the table.
    if (!fitsInt16(value))
        throw DbError("value " + std::to_string(value) + " does not fit a 16-bit column");
    setPending(column, false, value, {});
}

void TableWalk::setValue(const QString& column, const QString& value)
{
    setPending(column, true, 0, value);
}

// Leaves the select where it is, so after the insert next() continues with the row after the one
// that was current.
void TableWalk::addNew()
{
    m_adding = true;
    m_pending.clear();
}

// Pending values bind to parameters 1..n in list order, and the rowid goes to rowidParameter (n+1
// for an update, 1 for a delete, 0 for an insert, which has no rowid parameter). Binding stops at
// the first error. An UPDATE or DELETE whose rowid matches nothing still ends in SQLITE_DONE, so
// the change count read right after the step is what detects a row removed meanwhile.
void TableWalk::runWrite(const QByteArray& sql, int rowidParameter)
{
    sqlite3_stmt* statement = m_db.takeStatement(sql);
    int rc = SQLITE_OK;
    for (int i = 0; i < m_pending.size() && rc == SQLITE_OK; ++i) {
        const PendingValue& p = m_pending[i];
        if (p.isText) {
            const QByteArray text = p.text.toUtf8();
            rc = sqlite3_bind_text(statement, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_int(statement, i + 1, p.number);
        }
    }
    if (rc == SQLITE_OK && rowidParameter > 0)
        rc = sqlite3_bind_int64(statement, rowidParameter, m_rowid);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    const int changes = sqlite3_changes(m_db.handle());
    m_db.giveBackStatement(statement);
    if (rc != SQLITE_DONE)
        fail(m_db, "writing the row failed");
    if (changes != 1)
        throw DbError("the row to write no longer exists");
}

// The text is cached by kind and by the ordered column list: pending "a","b" on an update give
// UPDATE t SET "a"=?,"b"=? WHERE rowid=?; an insert with nothing set gives INSERT INTO t DEFAULT
// VALUES.
const QByteArray& TableWalk::writeSql(bool insert)
{
    QStringList columns;
    columns.reserve(m_pending.size());
    for (const PendingValue& p : std::as_const(m_pending))
        columns.append(p.column);
    // A walk writes row after row with the same columns: the text is built once.
    if (m_writeSql.isEmpty() || m_writeSqlIsInsert != insert || m_writeSqlColumns != columns) {
        QByteArray sql;
        if (insert) {
            sql = "INSERT INTO " + m_table;
            if (columns.isEmpty()) {
                sql += " DEFAULT VALUES";
            } else {
                QByteArray names;
                QByteArray marks;
                for (const QString& column : std::as_const(columns)) {
                    names += (names.isEmpty() ? "" : ",") + quotedIdentifier(column);
                    marks += marks.isEmpty() ? "?" : ",?";
                }
                sql += " (" + names + ") VALUES (" + marks + ")";
            }
        } else {
            sql = "UPDATE " + m_table + " SET ";
            for (int i = 0; i < columns.size(); ++i)
                sql += (i ? "," : "") + quotedIdentifier(columns[i]) + "=?";
            sql += " WHERE rowid=?";
        }
        m_writeSql = sql;
        m_writeSqlIsInsert = insert;
        m_writeSqlColumns = columns;
    }
    return m_writeSql;
}

// An update with nothing pending writes nothing at all, so it does not check that the row still
// exists.
void TableWalk::update()
{
    if (m_adding) {
        runWrite(writeSql(true), 0);
        // No row is current after an insert until next() or first() moves the walk on.
        m_adding = false;
        m_rowGone = true;
        m_pending.clear();
        return;
    }
    if (m_atEnd)
        throw DbError("no current row to update");
    if (m_pending.isEmpty())
        return;
    // The rowid placeholder follows the value placeholders: with two values set, the rowid is
    // bound to ?3.
    runWrite(writeSql(false), static_cast<int>(m_pending.size()) + 1);
    m_pending.clear();
}

// Values set on the row are dropped first, since they could not be written to a deleted row.
void TableWalk::remove()
{
    if (m_atEnd || m_adding || m_rowGone)
        throw DbError("no current row to delete");
    m_pending.clear();
    runWrite("DELETE FROM " + m_table + " WHERE rowid=?", 1);
    m_rowGone = true;
}

// Savepoints are numbered from the depth: at depth 1 the new one is "tessaly_2". Autocommit being
// on means no transaction is open on the connection, so this one begins it. The depth is raised
// only after the begin succeeded.
Transaction::Transaction(Database& db) : m_db(db)
{
    if (!m_db.isOpen())
        throw DbError("database not open");
    m_name = "tessaly_" + QByteArray::number(m_db.m_savepointDepth + 1);
    m_outermost = sqlite3_get_autocommit(m_db.handle()) != 0;
    // The outermost one takes the write lock before its first read: a writer that first reads and then
    // upgrades fails at once when another connection writes, where one waiting here gets the busy timeout.
    if (m_db.executeKept(m_outermost ? QByteArray("BEGIN IMMEDIATE") : "SAVEPOINT " + m_name) != SQLITE_OK)
        fail(m_db, "cannot begin a transaction");
    ++m_db.m_savepointDepth;
    m_open = true;
}

// The depth is lowered even when the rollback fails, so the next savepoint name is still taken
// from the right depth.
Transaction::~Transaction()
{
    if (!m_open || !m_db.isOpen())
        return;
    // Errors are ignored here: after a failed write SQLite may already have rolled back the whole
    // transaction, and then the savepoint no longer exists.
    try {
        // ROLLBACK also ends a transaction that a write hitting a damaged page left refusing every later
        // statement.
        if (m_outermost)
            m_db.executeKept("ROLLBACK");
        else if (m_db.executeKept("ROLLBACK TO " + m_name) == SQLITE_OK)
            m_db.executeKept("RELEASE " + m_name);
    } catch (const DbError&) {
    }
    --m_db.m_savepointDepth;
}

// m_open is cleared only after a successful end, so a failed commit still leaves the destructor to
// roll back and lower the depth.
void Transaction::commit()
{
    if (!m_open)
        throw DbError("transaction already ended");
    if (m_db.executeKept(m_outermost ? QByteArray("COMMIT") : "RELEASE " + m_name) != SQLITE_OK)
        fail(m_db, "cannot commit the transaction");
    m_open = false;
    --m_db.m_savepointDepth;
}
