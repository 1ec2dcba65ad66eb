#pragma once

#include "Database.h"

#include <QList>
#include <QString>
#include <QStringList>

// One walk over all rows of a table, in table (rowid) order: the only way the program reads or writes
// a table. Keys are compared by the caller, row by row. Every failure throws DbError.
//
// Rows may be updated or removed while the walk goes on: they are addressed by rowid, and the walk
// continues with the row after the current one.
class TableWalk
{
public:
    // Throws when the database is not open or the table cannot be read; positioned on the first row.
    TableWalk(Database& db, const QString& table);
    // The same walk reading only the given columns, for walks that compare a key in every row and read
    // little else; any column of the table may still be set.
    TableWalk(Database& db, const QString& table, const QStringList& columns);
    ~TableWalk();
    TableWalk(const TableWalk&) = delete;
    TableWalk& operator=(const TableWalk&) = delete;

    bool atEnd() const { return m_atEnd; }
    void next();
    void first();

    // Throws for NULL, a value that is not an integer, or one outside -32768..32767: damaged data.
    qint16 readInt16(const QString& column) const;
    // Throws for NULL and for binary values; numbers convert to their text.
    QString readText(const QString& column) const;

    // Values wait in the row buffer until update(). A number outside the 16-bit range throws, so nothing
    // is stored that a reader would refuse.
    void setValue(const QString& column, int value);
    void setValue(const QString& column, const QString& value);

    // A new empty row becomes current: set its columns, then update() inserts it. Columns not set keep
    // their defaults.
    void addNew();
    // Stores the set columns of the current row, or inserts the new row; after an insert no row is
    // current until next() or first().
    void update();
    // Deletes the current row; next() continues with the following row.
    void remove();

private:
    struct PendingValue
    {
        QString column;
        bool isText;
        int number;
        QString text;
    };

    void start(const QByteArray& sql);
    int columnIndex(const QString& column) const;
    void requireReadableRow() const;
    void step();
    void setPending(const QString& column, bool isText, int number, const QString& text);
    const QByteArray& writeSql(bool insert);
    void runWrite(const QByteArray& sql, int rowidParameter);

    Database& m_db;
    QByteArray m_table; // quoted
    sqlite3_stmt* m_select = nullptr;
    QStringList m_columns;    // the columns read, in result order
    bool m_allColumns = true; // false: columns not read may still be set
    bool m_atEnd = true;
    bool m_adding = false;
    bool m_rowGone = false; // the current row was removed, or a row was just inserted
    qint64 m_rowid = 0;
    QList<PendingValue> m_pending;
    QByteArray m_writeSql;
    QStringList m_writeSqlColumns;
    bool m_writeSqlIsInsert = false;
};

// One write transaction (BEGIN IMMEDIATE ... COMMIT), nesting as a savepoint inside another. Rolls back in
// the destructor unless commit() ran. Throws DbError when the database is not open, or the transaction
// cannot begin (another writer held the file past the busy timeout, a read-only file) or end.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    QByteArray m_name;
    bool m_open = false;
    bool m_outermost = false; // began the transaction, not a savepoint inside one
};
