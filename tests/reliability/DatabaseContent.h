#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Database;

// One stored value with its storage class. Compared exactly: the integer 1, the real 1.0 and the text
// "1" are three different values, because the store reads them differently.
struct Cell
{
    enum class Kind
    {
        Null,
        Integer,
        Real,
        Text,
        Blob,
    };

    static Cell null() { return {}; }
    static Cell integer(qint64 value);
    static Cell real(double value);
    static Cell text(const QString& value);
    static Cell blob(const QByteArray& value);

    bool operator==(const Cell& other) const;
    bool operator!=(const Cell& other) const { return !(*this == other); }

    bool isInt16() const;
    QString toString() const;

    Kind kind = Kind::Null;
    qint64 number = 0;
    double fraction = 0;
    QByteArray bytes; // text as UTF-8, or the blob
};

using Row = QList<Cell>;

struct TableContent
{
    QStringList columns;
    QList<Row> rows; // in table order

    int column(const QString& name) const { return columns.indexOf(name); }
    bool operator==(const TableContent& other) const { return columns == other.columns && rows == other.rows; }
};

// Every row of every table, in table order, read past the store layer: what a file holds, to compare it
// before and after an operation, or with what the operations should have made of it.
struct Content
{
    QMap<QString, TableContent> tables;
    QStringList unreadable; // tables that could not be read to the end; they are not in `tables`

    bool operator==(const Content& other) const { return tables == other.tables && unreadable == other.unreadable; }
    bool operator!=(const Content& other) const { return !(*this == other); }
};

// False with a reason when the connection is closed or some table cannot be read completely; the tables
// that could be read are in `content` all the same.
bool ReadContent(Database& db, Content& content, QString* error = nullptr);

// A fingerprint of the logical content, for comparing states across processes.
QByteArray ContentDigest(const Content& content);

// The first differences between two contents, as a few readable lines.
QString DescribeDifference(const Content& expected, const Content& actual);

// "ok", or what PRAGMA integrity_check reported, or why it could not run.
QString IntegrityCheck(Database& db);

// The rules that tie a subject's rows together, and the value ranges the program itself writes: every
// person row has exactly fourteen selection rows with items 1 to 14, one exponent and one allPK row; no
// row of a number without a person row; each weight table holds rows 1 and 2. One line per broken rule.
QStringList RowRuleViolations(const Content& content);
