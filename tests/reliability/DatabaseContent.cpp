/*
 * Reads every user table of an SQLite/SQLCipher database through its raw handle into a Content
 * that keeps each value with its storage class, then compares or checks that content. ReadContent
 * lists the tables from sqlite_master and fills each one through readTable, which turns every
 * column into a Cell with cellAt. ContentDigest hashes a Content, DescribeDifference reports the
 * first differences between two of them, and RowRuleViolations checks the rules that tie rows
 * across tables. IntegrityCheck and the table listing go through queryText, which reads results as
 * text. ReadContent and IntegrityCheck both check that the database is open before they use its
 * handle.
 */
#include "DatabaseContent.h"

#include "Database.h"
#include "FeatureCatalog.h"
#include "Schema.h"

#include <QCryptographicHash>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Runs one statement and returns its rows as strings, with a NULL value read as an empty string.
// On a prepare or step failure the message goes to `error`, and the rows read before a step
// failure are still returned, so callers detect failure by a non-empty error rather than by an
// empty result.
QList<QStringList> queryText(sqlite3* db, const QByteArray& sql, QString* error)
{
    QList<QStringList> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        // A failed prepare leaves `statement` null, and finalizing a null statement does nothing.
        sqlite3_finalize(statement);
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
        rows << row;
    }
    // A step loop that read every row ends on SQLITE_DONE; any other code means it stopped early.
    if (rc != SQLITE_DONE && error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return rows;
}

// Maps the column's storage class to a Cell. Text is taken as raw bytes with its byte count, not
// through Cell::text, so the stored bytes come back unchanged without a round trip through
// QString; the default case covers SQLITE_NULL.
Cell cellAt(sqlite3_stmt* statement, int i)
{
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_INTEGER:
        return Cell::integer(sqlite3_column_int64(statement, i));
    case SQLITE_FLOAT:
        return Cell::real(sqlite3_column_double(statement, i));
    case SQLITE_TEXT: {
        Cell c;
        c.kind = Cell::Kind::Text;
        c.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                             sqlite3_column_bytes(statement, i));
        return c;
    }
    case SQLITE_BLOB:
        return Cell::blob(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, i)),
                                     sqlite3_column_bytes(statement, i)));
    default:
        return Cell::null();
    }
}

// Reads one table in rowid order, so two reads of the same table line up row by row. The column
// names come from the prepared statement before any step, so an empty table still records its
// columns. On a step failure the rows read so far stay in `table`, but false is returned and the
// caller drops the table.
bool readTable(sqlite3* db, const QString& name, TableContent& table, QString* error)
{
    const QByteArray sql = "SELECT * FROM " + quotedIdentifier(name) + " ORDER BY rowid";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("table %1: %2").arg(name, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(statement);
        return false;
    }
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i)
        table.columns << QString::fromUtf8(sqlite3_column_name(statement, i));
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        Row row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << cellAt(statement, i);
        table.rows << row;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QStringLiteral("table %1: %2").arg(name, QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    return true;
}

// Renders a row as text, e.g. the integer 5, the text "a" and a NULL give "(5, 'a', NULL)"; used
// in messages and as the row comparison in DescribeDifference.
QString describeRow(const Row& row)
{
    QStringList cells;
    for (const Cell& c : row)
        cells << c.toString();
    return QLatin1Char('(') + cells.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The integer of a cell, or nothing when the cell holds anything else.
std::optional<qint64> integerOf(const Row& row, int column)
{
    // A column index of -1 comes from TableContent::column when the name is absent; it yields
    // nothing here, just as a non-integer cell does.
    if (column < 0 || column >= row.size() || row[column].kind != Cell::Kind::Integer)
        return std::nullopt;
    return row[column].number;
}

} // namespace

Cell Cell::integer(qint64 value)
{
    Cell c;
    c.kind = Kind::Integer;
    c.number = value;
    return c;
}

Cell Cell::real(double value)
{
    Cell c;
    c.kind = Kind::Real;
    c.fraction = value;
    return c;
}

Cell Cell::text(const QString& value)
{
    Cell c;
    c.kind = Kind::Text;
    c.bytes = value.toUtf8();
    return c;
}

Cell Cell::blob(const QByteArray& value)
{
    Cell c;
    c.kind = Kind::Blob;
    c.bytes = value;
    return c;
}

bool Cell::operator==(const Cell& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::Null:
        return true;
    case Kind::Integer:
        return number == other.number;
    case Kind::Real:
        // Bit for bit: a value read back is the value stored.
        return std::memcmp(&fraction, &other.fraction, sizeof fraction) == 0;
    case Kind::Text:
    case Kind::Blob:
        return bytes == other.bytes;
    }
    // Reached only for a kind outside the enumeration.
    return false;
}

// True only for integers from -32768 to 32767; a real never counts, whatever its value.
bool Cell::isInt16() const
{
    return kind == Kind::Integer && number >= std::numeric_limits<qint16>::min() &&
           number <= std::numeric_limits<qint16>::max();
}

// Seventeen significant digits are enough to give back the exact double, and the suffix keeps
// reals apart from integers: the real 1.0 prints as "1(real)", the integer 1 as "1". Blobs print
// as hex, e.g. x'0aff'.
QString Cell::toString() const
{
    switch (kind) {
    case Kind::Null:
        return QStringLiteral("NULL");
    case Kind::Integer:
        return QString::number(number);
    case Kind::Real:
        return QString::number(fraction, 'g', 17) + QStringLiteral("(real)");
    case Kind::Text:
        return QLatin1Char('\'') + QString::fromUtf8(bytes) + QLatin1Char('\'');
    case Kind::Blob:
        return QStringLiteral("x'") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\'');
    }
    return {};
}

bool ReadContent(Database& db, Content& content, QString* error)
{
    // Cleared first, so a closed database leaves an empty content.
    content = {};
    if (!db.isOpen()) {
        if (error)
            *error = QStringLiteral("the database is not open");
        return false;
    }
    QString failure;
    const QList<QStringList> names = queryText(
        db.handle(), "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
        &failure);
    // queryText reports failure only through this string.
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    bool complete = true;
    for (const QStringList& name : names) {
        TableContent table;
        // Only the first failing table's message reaches `error`; later failures are still listed
        // in `unreadable`, and reading goes on with the remaining tables.
        if (readTable(db.handle(), name.first(), table, complete ? error : nullptr)) {
            content.tables.insert(name.first(), table);
        } else {
            content.unreadable << name.first();
            complete = false;
        }
    }
    return complete;
}

// Each piece is hashed with its length and a colon in front, so boundaries cannot shift: "ab" then
// "c" hashes "2:ab1:c", while "a" then "bc" hashes "1:a2:bc". Unreadable names come first, then
// tables in the map's sorted key order, with column names joined by the 0x1f separator. Each
// cell's kind number is hashed before its value, so an integer and a text with the same digits
// differ.
QByteArray ContentDigest(const Content& content)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    auto addText = [&hash](const QByteArray& bytes) {
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    };
    for (const QString& name : content.unreadable)
        addText("unreadable " + name.toUtf8());
    for (auto it = content.tables.cbegin(); it != content.tables.cend(); ++it) {
        addText("table " + it.key().toUtf8());
        addText(it->columns.join(QLatin1Char('\x1f')).toUtf8());
        for (const Row& row : it->rows) {
            addText("row");
            for (const Cell& c : row) {
                addText(QByteArray::number(static_cast<int>(c.kind)));
                switch (c.kind) {
                case Cell::Kind::Null:
                    break;
                case Cell::Kind::Integer:
                    addText(QByteArray::number(c.number));
                    break;
                case Cell::Kind::Real:
                    // The real's in-memory bytes are hashed, matching the bit-for-bit equality of
                    // Cell.
                    addText(QByteArray(reinterpret_cast<const char*>(&c.fraction), sizeof c.fraction));
                    break;
                case Cell::Kind::Text:
                case Cell::Kind::Blob:
                    addText(c.bytes);
                    break;
                }
            }
        }
    }
    // SHA-1 as hex: forty characters.
    return hash.result().toHex();
}

// Returns an empty string when nothing differs. Tables present in only one content appear only in
// the name-list line; a table whose columns differ gets one line and its rows are not compared.
QString DescribeDifference(const Content& expected, const Content& actual)
{
    QStringList lines;
    if (expected.unreadable != actual.unreadable)
        lines << QStringLiteral("unreadable tables: expected %1, found %2")
                     .arg(expected.unreadable.join(QLatin1Char(',')), actual.unreadable.join(QLatin1Char(',')));
    const QStringList expectedNames = expected.tables.keys();
    const QStringList actualNames = actual.tables.keys();
    if (expectedNames != actualNames)
        lines << QStringLiteral("tables: expected %1, found %2")
                     .arg(expectedNames.join(QLatin1Char(',')), actualNames.join(QLatin1Char(',')));
    for (const QString& name : expectedNames) {
        if (!actual.tables.contains(name))
            continue;
        const TableContent& e = expected.tables[name];
        const TableContent& a = actual.tables[name];
        if (e.columns != a.columns) {
            lines << QStringLiteral("%1: columns differ").arg(name);
            continue;
        }
        if (e.rows.size() != a.rows.size())
            lines << QStringLiteral("%1: expected %2 rows, found %3").arg(name).arg(e.rows.size()).arg(a.rows.size());
        // Rows are compared by their rendered text and only the first differing row is reported,
        // numbered from 1; a row past the end of one side shows as "none".
        for (int i = 0; i < qMax(e.rows.size(), a.rows.size()); ++i) {
            const QString er = i < e.rows.size() ? describeRow(e.rows[i]) : QStringLiteral("none");
            const QString ar = i < a.rows.size() ? describeRow(a.rows[i]) : QStringLiteral("none");
            if (er != ar) {
                lines << QStringLiteral("%1 row %2: expected %3, found %4").arg(name).arg(i + 1).arg(er, ar);
                break;
            }
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// A healthy database reports a single row reading "ok". A failure message is returned the same way
// as a report, so callers tell them apart only by content.
QString IntegrityCheck(Database& db)
{
    if (!db.isOpen())
        return QStringLiteral("the database is not open");
    QString error;
    const QList<QStringList> rows = queryText(db.handle(), "PRAGMA integrity_check", &error);
    if (!error.isEmpty())
        return error;
    QStringList report;
    for (const QStringList& row : rows)
        report << row.join(QLatin1Char(' '));
    return report.join(QLatin1Char('\n'));
}

// A missing table returns at once with only those lines, since every later lookup would otherwise
// read an empty table and report each of its rules as broken.
QStringList RowRuleViolations(const Content& content)
{
    QStringList violations;
    const QString tableNames[] = {Schema::kPerson, Schema::kSelection,         Schema::kExponent,
                                  Schema::kAllPK,  Schema::kExponentImportant, Schema::kAllPKImportant};
    for (const QString& name : tableNames)
        if (!content.tables.contains(name))
            violations << QStringLiteral("table %1 is missing").arg(name);
    if (!violations.isEmpty())
        return violations;

    // Subject number -> how many rows of each kind carry it.
    QMap<int, int> persons;
    // Subject number to its selection items; repeats are kept, so a duplicated item shows up when
    // the sorted list is compared.
    QMap<int, QList<int>> items;
    QMap<int, int> exponents;
    QMap<int, int> allPKs;

    const TableContent& person = content.tables[Schema::kPerson];
    if (person.rows.size() > Schema::kMaxSubjects)
        violations << QStringLiteral("person holds %1 rows").arg(person.rows.size());
    // A missing column gives -1 here, so integerOf yields nothing and each affected row is
    // reported.
    const int orderColumn = person.column(Schema::kOrder);
    const int nameColumn = person.column(Schema::kName);
    const int sexColumn = person.column(Schema::kSex);
    for (const Row& row : person.rows) {
        const std::optional<qint64> number = integerOf(row, orderColumn);
        if (!number || *number < 1 || *number > Schema::kMaxSubjects) {
            violations << QStringLiteral("person row %1 has no number from 1 to 49").arg(describeRow(row));
            continue;
        }
        // Reported when the count reaches 2, so a number found three times gives one line, not
        // two.
        if (++persons[int(*number)] == 2)
            violations << QStringLiteral("number %1 has more than one person row").arg(*number);
        const bool named =
            nameColumn >= 0 && row[nameColumn].kind == Cell::Kind::Text && !row[nameColumn].bytes.isEmpty();
        // The sex must be exactly one of the two UTF-8 strings; any other text, or a non-text
        // cell, counts as lacking.
        const bool sexed = sexColumn >= 0 && row[sexColumn].kind == Cell::Kind::Text &&
                           (row[sexColumn].bytes == QStringLiteral("先生").toUtf8() ||
                            row[sexColumn].bytes == QStringLiteral("小姐").toUtf8());
        if (!named || !sexed)
            violations << QStringLiteral("person row %1 lacks a name or a sex").arg(describeRow(row));
    }

    const TableContent& selection = content.tables[Schema::kSelection];
    const int selOrder = selection.column(Schema::kOrder);
    const int selItem = selection.column(Schema::kItem);
    for (const Row& row : selection.rows) {
        const std::optional<qint64> number = integerOf(row, selOrder);
        const std::optional<qint64> item = integerOf(row, selItem);
        // The subject number only has to be an integer here; whether it has a person row is
        // checked later with the orphans.
        if (!number || !item || *item < 1 || *item > Schema::kItemCount) {
            violations << QStringLiteral("selection row %1 has no number or item").arg(describeRow(row));
            continue;
        }
        items[int(*number)] << int(*item);
        // Choice columns are numbered from 1. A face item allows values up to the catalog's option
        // count for that item and column; any other item is shifted past the face items and allows
        // 0 or 1 in its first mannerOptionCount columns and only 0 after them: if that count is 3,
        // column 4 must hold 0. The first bad value ends the row with one line.
        for (int k = 1; k <= Schema::kSelectionColumnCount; ++k) {
            const std::optional<qint64> value = integerOf(row, selection.column(Schema::selectionColumns()[k - 1]));
            const bool face = *item <= Schema::kFaceItemCount;
            const int limit =
                face ? FeatureCatalog::optionCount(int(*item), k)
                     : (k <= FeatureCatalog::mannerOptionCount(int(*item) - Schema::kFaceItemCount) ? 1 : 0);
            if (!value || *value < 0 || *value > limit) {
                violations << QStringLiteral("selection row %1 holds a value no choice makes").arg(describeRow(row));
                break;
            }
        }
    }

    // Counts rows per subject number in the table's kNumber column; a row without a number is
    // reported and not counted, and each row gets at most one out-of-range line.
    auto countRows = [&](const QString& table, const QStringList& columns, int high, QMap<int, int>& counts) {
        const TableContent& t = content.tables[table];
        const int key = t.column(Schema::kNumber);
        for (const Row& row : t.rows) {
            const std::optional<qint64> number = integerOf(row, key);
            if (!number) {
                violations << QStringLiteral("%1 row %2 has no number").arg(table, describeRow(row));
                continue;
            }
            ++counts[int(*number)];
            for (const QString& column : columns) {
                const std::optional<qint64> value = integerOf(row, t.column(column));
                if (!value || *value < 0 || *value > high) {
                    violations << QStringLiteral("%1 row %2 holds a value out of range").arg(table, describeRow(row));
                    break;
                }
            }
        }
    };
    // Exponent index values run from 0 to 100, the overall values from 0 to the largest qint16.
    countRows(Schema::kExponent, Schema::indexColumns(), 100, exponents);
    countRows(Schema::kAllPK, Schema::overallColumns(), std::numeric_limits<qint16>::max(), allPKs);

    for (auto it = persons.cbegin(); it != persons.cend(); ++it) {
        const int number = it.key();
        QList<int> got = items.value(number);
        // Sorting and comparing with 1 to kItemCount catches missing, extra and repeated items
        // alike, e.g. items 1 to 13 plus a second 13 list as "1,...,13,13".
        std::sort(got.begin(), got.end());
        QList<int> want;
        for (int item = 1; item <= Schema::kItemCount; ++item)
            want << item;
        if (got != want)
            violations << QStringLiteral("subject %1 has selection items %2, not 1 to 14").arg(number).arg([&] {
                QStringList s;
                for (int i : std::as_const(got))
                    s << QString::number(i);
                return s.join(QLatin1Char(','));
            }());
        // value() gives 0 for a number with no rows, so a missing row reports as 0 rows.
        if (exponents.value(number) != 1)
            violations << QStringLiteral("subject %1 has %2 exponent rows").arg(number).arg(exponents.value(number));
        if (allPKs.value(number) != 1)
            violations << QStringLiteral("subject %1 has %2 allPK rows").arg(number).arg(allPKs.value(number));
    }
    // Only valid person numbers are in `persons`, so rows tied to a person row rejected for its
    // number are reported as orphans too.
    auto orphans = [&](const QString& table, const QList<int>& numbers) {
        for (int number : numbers)
            if (!persons.contains(number))
                violations
                    << QStringLiteral("%1 holds rows of number %2, which has no person row").arg(table).arg(number);
    };
    orphans(Schema::kSelection, items.keys());
    orphans(Schema::kExponent, exponents.keys());
    orphans(Schema::kAllPK, allPKs.keys());

    for (const QString& table : {Schema::kExponentImportant, Schema::kAllPKImportant}) {
        const TableContent& t = content.tables[table];
        QList<qint64> numbers;
        // A row without an integer number becomes -1 and can never match; after sorting, the list
        // must equal the two weight rows exactly, so a duplicate or extra row fails as well.
        for (const Row& row : t.rows)
            numbers << integerOf(row, t.column(Schema::kNumber)).value_or(-1);
        std::sort(numbers.begin(), numbers.end());
        if (numbers != QList<qint64>{Schema::kDefaultWeightRow, Schema::kCurrentWeightRow})
            violations << QStringLiteral("%1 does not hold exactly the rows 1 and 2").arg(table);
    }
    return violations;
}
