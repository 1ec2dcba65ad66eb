// Every store operation and the opening of both comparisons, run against databases damaged in many ways:
// values out of range, wrong types, NULLs, duplicated and missing rows, missing tables and columns, a
// truncated file and random bytes in it. No operation may crash; each shows the program's own message
// where its work meets the damage, and writes nothing unless it succeeds.
//
// For damage made through SQL the expected messages, results and file contents come from StoreModel. For
// damage to the file's bytes only the pages can tell what an operation meets, so those cases check the
// rules that hold whatever it meets: no crash, only the program's messages, nothing written by a read or
// by a failed write.

#include "COverallPkDlg.h"
#include "CPhysiognomyPkDlg.h"
#include "Database.h"
#include "DatabaseContent.h"
#include "DeliveredDatabase.h"
#include "LifeIndexComputation.h"
#include "Messages.h"
#include "Schema.h"
#include "StoreModel.h"
#include "SubjectPhotos.h"
#include "SubjectRanking.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"
#include "Weights.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlcipher/sqlite3.h>

#include <functional>

namespace {

// Builds a list of damage cases once from a seeded database and, for each case, runs the store's
// reads, both comparison dialogs and six writes against a damaged copy, gathering every departure
// into one list of faults. initTestCase creates the base file with three subjects, their marks and
// two weight sets, and damageCases turns the kinds of damage into named cases that either run SQL
// on an open copy or change the raw bytes of a closed one. operationsMeetDamage applies one case,
// opens a Session on a copy, checks the opening against the case's Expectation, then calls
// runReads once and runWrite for each write index. Between writes, restore or a fresh openSession
// puts the damaged rows back, so each write meets the damage as it was made. The password placed
// in the environment and the current folder are shared state: sessions open the database found in
// the current folder, and cleanup resets that folder after each case.
const QString kDatabaseFileName = QStringLiteral("corvala.mdb");
// The one message a DoesNotOpen case must show at opening, and the only one an Unpredictable case
// may show there.
const QString kOpenFailed = QStringLiteral("连接数据库失败!");

// Every text the store and the comparisons may show.
const QStringList kProgramMessages = {
    kOpenFailed,
    QStringLiteral("读取数据库失败!"),
    QStringLiteral("保存数据失败!"),
    QStringLiteral("保存数据到表person失败!"),
    QStringLiteral("保存数据到表selection失败!"),
    QStringLiteral("保存数据到表exponent失败!"),
    QStringLiteral("保存数据到表allPK失败!"),
    QStringLiteral("删除失败！"),
    QStringLiteral("数据库已满！最多可保存49个分析对象，请先删除旧对象。"),
    QStringLiteral("保存失败：该对象已被删除或更改，请用“另存为对象”重新保存。"),
    QStringLiteral("删除失败：该对象已被删除或更改。"),
    QStringLiteral("无法读取这张图片。"),
};

// The subject the operations work on sits between two others in every table.
constexpr int kTarget = 2;
// Seed for every random change of bytes, so each byte case damages the same bytes on every run;
// the cases add 1, or 100 plus their count, to get sequences of their own.
constexpr quint32 kByteSeed = 20240611;
// Number of writes runWrite performs per case: indices 0 to 4 have their own branches and 5 falls
// to the default branch, the overall weights.
constexpr int kWriteCount = 6;

// Chooses how strictly the opening, runReads and runWrite are checked: against the model's exact
// results, or only against the rules that hold whatever the pages contain.
enum class Expectation
{
    Opens,        // the model predicts every operation from the rows
    DoesNotOpen,  // "连接数据库失败!", then every operation runs without a connection
    Unpredictable // the damage is inside pages; only the general rules are checked
};

// Each case built by damageCases sets only one of onRows and onBytes; operationsMeetDamage runs
// onRows on an open copy first and onBytes on the closed file after, when each is set.
struct Damage
{
    // Used as the test row's name, so it appears in every failure output for the case.
    QString name;
    std::function<void(Database&)> onRows;    // through SQL, on the open file
    std::function<void(QByteArray&)> onBytes; // on the closed file
    // Left at Opens unless a case passes another expectation.
    Expectation expectation = Expectation::Opens;
};

// Short name for the program's quotedIdentifier; every table and column name built into SQL below
// goes through it, the Chinese column names included.
QByteArray quoted(const QString& name)
{
    return quotedIdentifier(name);
}

// Person and selection rows are keyed by the order column, every other table by the number column;
// keyOf(Schema::kAllPK) gives Schema::kNumber.
QString keyOf(const QString& table)
{
    return table == Schema::kPerson || table == Schema::kSelection ? Schema::kOrder : Schema::kNumber;
}

// The rowid of the row of `table` carrying `number` (and `item`, for selection), as an SQL expression.
QByteArray rowOf(const QString& table, int number, int item = 0)
{
    // A scalar subquery; ORDER BY rowid LIMIT 1 picks the first matching row, so where a case has
    // duplicated a key the callers still touch only one row.
    QByteArray sql =
        "(SELECT rowid FROM " + quoted(table) + " WHERE " + quoted(keyOf(table)) + " = " + QByteArray::number(number);
    // An item of 0 means no item filter; only selection rows carry an item, so callers pass 0 for
    // every other table.
    if (item > 0)
        sql += " AND " + quoted(Schema::kItem) + " = " + QByteArray::number(item);
    // The closing parenthesis ends the subquery opened at the start, so the result can stand after
    // "rowid =".
    return sql + " ORDER BY rowid LIMIT 1)";
}

// The value is raw SQL text, not a bound parameter, which lets cases pass literals such as 'abc',
// x'00ff', NULL or zeroblob(...); when no row matches, the subquery is NULL, "rowid = NULL"
// matches nothing and no row is updated.
void setCell(Database& db, const QString& table, const QString& column, int number, int item, const QByteArray& value)
{
    db.execute("UPDATE " + quoted(table) + " SET " + quoted(column) + " = " + value +
               " WHERE rowid = " + rowOf(table, number, item));
}

// Removes at most one row, the first that matches in rowid order.
void deleteRow(Database& db, const QString& table, int number, int item = 0)
{
    db.execute("DELETE FROM " + quoted(table) + " WHERE rowid = " + rowOf(table, number, item));
}

// A copy of the row at the end of the table, with one column changed.
void duplicateRow(Database& db, const QString& table, int number, int item, const QString& column,
                  const QByteArray& value)
{
    // The copy gets a new rowid above every existing one, which is why the next statement can find
    // it again as max(rowid) and change only the copy, not the original.
    db.execute("INSERT INTO " + quoted(table) + " SELECT * FROM " + quoted(table) +
               " WHERE rowid = " + rowOf(table, number, item));
    // Changing one column makes the twin differ from its original, so a reader that takes the
    // wrong one of the two gives visibly different values.
    db.execute("UPDATE " + quoted(table) + " SET " + quoted(column) + " = " + value +
               " WHERE rowid = (SELECT max(rowid) FROM " + quoted(table) + ")");
}

// Column lists in the order dropColumn rebuilds them and weightRow fills them, key first. Exponent
// and its weight table share the index columns; allPK and its weight table fall to the last line
// and share the overall columns.
QStringList columnsOf(const QString& table)
{
    if (table == Schema::kPerson)
        return {Schema::kOrder, Schema::kName, Schema::kSex};
    if (table == Schema::kSelection)
        return QStringList{Schema::kOrder, Schema::kItem} + Schema::selectionColumns();
    if (table == Schema::kExponent || table == Schema::kExponentImportant)
        return QStringList{Schema::kNumber} + Schema::indexColumns();
    return QStringList{Schema::kNumber} + Schema::overallColumns();
}

// Removes a column by rebuilding the table: a new table with the kept columns, the rows copied
// across, the old table dropped and the new one renamed. Only the name and sex columns are
// declared TEXT, every other INTEGER, and nothing else of the former definition is carried over.
void dropColumn(Database& db, const QString& table, const QString& column)
{
    QStringList kept = columnsOf(table);
    kept.removeAll(column);
    QByteArray definitions;
    QByteArray names;
    for (const QString& c : kept) {
        const bool text = c == Schema::kName || c == Schema::kSex;
        definitions += (definitions.isEmpty() ? "" : ", ") + quoted(c) + (text ? " TEXT" : " INTEGER");
        names += (names.isEmpty() ? "" : ", ") + quoted(c);
    }
    // A working name; the rename at the end gives the rebuilt table the name the program looks
    // for.
    db.execute("CREATE TABLE \"rebuilt\" (" + definitions + ")");
    // Copying in rowid order gives the rows new rowids in their former order, so "first row" means
    // the same row as before the rebuild.
    db.execute("INSERT INTO \"rebuilt\" SELECT " + names + " FROM " + quoted(table) + " ORDER BY rowid");
    db.execute("DROP TABLE " + quoted(table));
    db.execute("ALTER TABLE \"rebuilt\" RENAME TO " + quoted(table));
}

// SQL literals meant as values a 16-bit column reader must not take: above and below its range,
// text, a fraction, a blob, NULL, and 4294967296, one past the largest 32-bit unsigned value.
const QList<QByteArray> kBadNumbers = {"40000", "'abc'", "2.5", "x'00ff'", "NULL", "-40000", "4294967296"};

// Called once from initTestCase; a case's position in the returned list is the index the data
// function hands to each test row. Every lambda captures by value, because it runs long after this
// function has returned.
QList<Damage> damageCases()
{
    QList<Damage> cases;
    // Adds a case that damages rows through SQL; the expectation defaults to Opens.
    auto rows = [&](const QString& name, std::function<void(Database&)> f, Expectation e = Expectation::Opens) {
        cases.append({name, std::move(f), {}, e});
    };
    // Adds a case that changes the file's bytes; here the expectation is required and comes before
    // the function.
    auto bytes = [&](const QString& name, Expectation e, std::function<void(QByteArray&)> f) {
        cases.append({name, {}, std::move(f), e});
    };

    // A value no 16-bit reader takes, in every key column, in a row before, of and after the target.
    const QString subjectTables[] = {Schema::kPerson, Schema::kSelection, Schema::kExponent, Schema::kAllPK};
    // One counter shared by the loops below, so successive cases hit different rows, items and
    // values instead of the same ones each time.
    int turn = 0;
    for (const QString& table : subjectTables) {
        for (const QByteArray& value : kBadNumbers) {
            // Cycles over 1, 2 and 3, placing the bad value before, on or after kTarget; person
            // uses turns 0 to 6, so the first selection case gets 1 + 7 % 3 = 2.
            const int number = 1 + turn++ % 3;
            // Uses turn after it has been advanced, so the item cycles over 1 to
            // Schema::kItemCount, offset by one from the number.
            const int item = table == Schema::kSelection ? 1 + turn % Schema::kItemCount : 0;
            rows(QStringLiteral("%1.%2 of %3 = %4").arg(table, keyOf(table)).arg(number).arg(QString::fromUtf8(value)),
                 [=](Database& db) { setCell(db, table, keyOf(table), number, item, value); });
        }
    }
    // The weight tables hold rows 1 and 2, so the row cycles over those two; the four tables above
    // used 28 turns, so the first weight case hits row 1 + 28 % 2 = 1.
    for (const QString& table : {Schema::kExponentImportant, Schema::kAllPKImportant}) {
        for (const QByteArray& value : kBadNumbers) {
            const int row = 1 + turn++ % 2;
            rows(QStringLiteral("%1.序号 of row %2 = %3").arg(table).arg(row).arg(QString::fromUtf8(value)),
                 [=](Database& db) { setCell(db, table, Schema::kNumber, row, 0, value); });
        }
    }

    // The same in every other number column, one kind of value each, turn by turn.
    const std::pair<QString, QStringList> valueColumns[] = {
        {Schema::kSelection, QStringList{Schema::kItem} + Schema::selectionColumns()},
        {Schema::kExponent, Schema::indexColumns()},
        {Schema::kAllPK, Schema::overallColumns()},
        {Schema::kExponentImportant, Schema::indexColumns()},
        {Schema::kAllPKImportant, Schema::overallColumns()},
    };
    // For each table, each non-key number column receives one bad value.
    for (const auto& [table, columns] : valueColumns) {
        // Weight tables get rows 1 and 2, subject tables numbers 1 to 3.
        const bool weights = table == Schema::kExponentImportant || table == Schema::kAllPKImportant;
        for (const QString& column : columns) {
            // The value rotates through kBadNumbers with turn, one kind per column rather than all
            // seven in each.
            const QByteArray value = kBadNumbers[turn % kBadNumbers.size()];
            const int number = weights ? 1 + turn % 2 : 1 + turn % 3;
            const int item = table == Schema::kSelection ? 1 + turn % Schema::kItemCount : 0;
            ++turn;
            rows(QStringLiteral("%1.%2 of %3%4 = %5")
                     .arg(table, column)
                     .arg(number)
                     .arg(item ? QStringLiteral(" item %1").arg(item) : QString())
                     .arg(QString::fromUtf8(value)),
                 [=](Database& db) { setCell(db, table, column, number, item, value); });
        }
    }

    // Text columns: NULL and a blob are no text; a number reads as its digits.
    const std::tuple<QString, int, QByteArray> texts[] = {
        {Schema::kName, kTarget, "NULL"}, {Schema::kName, 1, "x'e4b8'"},    {Schema::kName, 3, "7"},
        {Schema::kSex, 3, "NULL"},        {Schema::kSex, kTarget, "x'00'"}, {Schema::kSex, 1, "2.5"},
        {Schema::kName, kTarget, "''"},
    };
    // Every text case damages the person table, the only one here with text columns.
    for (const auto& [column, number, value] : texts)
        rows(QStringLiteral("person.%1 of %2 = %3").arg(column).arg(number).arg(QString::fromUtf8(value)),
             [=](Database& db) { setCell(db, Schema::kPerson, column, number, 0, value); });

    // Numbers a 16-bit column holds but the program never writes.
    const std::tuple<QString, QString, int, int, QByteArray> odd[] = {
        {Schema::kPerson, Schema::kOrder, kTarget, 0, "0"},
        {Schema::kPerson, Schema::kOrder, 3, 0, "50"},
        {Schema::kPerson, Schema::kOrder, 1, 0, "-1"},
        {Schema::kPerson, Schema::kOrder, 1, 0, "3"},
        {Schema::kSelection, Schema::kItem, kTarget, 4, "0"},
        {Schema::kSelection, Schema::kItem, kTarget, 12, "15"},
        {Schema::kSelection, Schema::kItem, kTarget, 7, "-3"},
        {Schema::kSelection, Schema::kItem, kTarget, 8, "3"},
        {Schema::kSelection, QStringLiteral("one"), kTarget, 1, "99"},
        {Schema::kSelection, QStringLiteral("twelve"), kTarget, 2, "-1"},
        {Schema::kSelection, QStringLiteral("two"), kTarget, 12, "2"},
        {Schema::kSelection, QStringLiteral("eleven"), kTarget, 10, "1"},
        {Schema::kSelection, Schema::kOrder, 3, 5, "2"},
        {Schema::kExponent, QStringLiteral("健康"), 1, 0, "200"},
        {Schema::kExponent, QStringLiteral("魅力"), kTarget, 0, "-50"},
        {Schema::kAllPK, QStringLiteral("身体健康"), kTarget, 0, "32767"},
        {Schema::kAllPK, QStringLiteral("相理指数"), 3, 0, "-5"},
    };
    // The same writing path as the out-of-range cases; only the values differ, and each stays
    // within what the column can hold.
    for (const auto& [table, column, number, item, value] : odd)
        rows(QStringLiteral("%1.%2 of %3%4 = %5 (in range)")
                 .arg(table, column)
                 .arg(number)
                 .arg(item ? QStringLiteral(" item %1").arg(item) : QString())
                 .arg(QString::fromUtf8(value)),
             [=](Database& db) { setCell(db, table, column, number, item, value); });

    // Returns a damage that overwrites every non-key column of one weight row. QList::value gives
    // 0 past the list's end, so {10, -10} sets the first two weights and zeroes the rest, for a
    // sum of 0.
    auto weightRow = [](const QString& table, int row, const QList<int>& values) {
        return [=](Database& db) {
            const QStringList columns = columnsOf(table).mid(1);
            for (int i = 0; i < columns.size(); ++i)
                setCell(db, table, columns[i], row, 0, QByteArray::number(values.value(i)));
        };
    };
    // Every damage built by weightRow here hits row 2 of its table.
    rows(QStringLiteral("index weights all 32767"), weightRow(Schema::kExponentImportant, 2, QList<int>(10, 32767)));
    rows(QStringLiteral("index weights summing to 0"), weightRow(Schema::kExponentImportant, 2, {10, -10}));
    // 32767 + (-32766) = 1, with every other weight 0.
    rows(QStringLiteral("index weights summing to 1 with huge terms"),
         weightRow(Schema::kExponentImportant, 2, {32767, -32766}));
    // Weights from the ninth column on, if there are any, become 0 through QList::value.
    rows(QStringLiteral("overall weights all 32767"), weightRow(Schema::kAllPKImportant, 2, QList<int>(8, 32767)));
    rows(QStringLiteral("overall weights all -1"), weightRow(Schema::kAllPKImportant, 2, QList<int>(8, -1)));

    // Rows twice and rows missing.
    rows(QStringLiteral("person row of the target twice"),
         [](Database& db) { duplicateRow(db, Schema::kPerson, kTarget, 0, Schema::kName, "'乙二'"); });
    // The copy of item 3's row differs from the original in the column "one".
    rows(QStringLiteral("selection row of the target twice"),
         [](Database& db) { duplicateRow(db, Schema::kSelection, kTarget, 3, QStringLiteral("one"), "2"); });
    rows(QStringLiteral("exponent row of the target twice"),
         [](Database& db) { duplicateRow(db, Schema::kExponent, kTarget, 0, QStringLiteral("财富"), "99"); });
    rows(QStringLiteral("allPK row of the target twice"),
         [](Database& db) { duplicateRow(db, Schema::kAllPK, kTarget, 0, QStringLiteral("文化程度"), "77"); });
    rows(QStringLiteral("index weight row 2 twice"),
         [](Database& db) { duplicateRow(db, Schema::kExponentImportant, 2, 0, QStringLiteral("健康"), "40"); });
    rows(QStringLiteral("overall weight row 2 twice"),
         [](Database& db) { duplicateRow(db, Schema::kAllPKImportant, 2, 0, QStringLiteral("文化程度"), "30"); });
    rows(QStringLiteral("selection row item 5 of the target missing"),
         [](Database& db) { deleteRow(db, Schema::kSelection, kTarget, 5); });
    // Raw SQL here because deleteRow removes only the first matching row.
    rows(QStringLiteral("every selection row of the target missing"), [](Database& db) {
        db.execute("DELETE FROM \"selection\" WHERE \"order\" = " + QByteArray::number(kTarget));
    });
    rows(QStringLiteral("exponent row of the target missing"),
         [](Database& db) { deleteRow(db, Schema::kExponent, kTarget); });
    rows(QStringLiteral("allPK row of the target missing"),
         [](Database& db) { deleteRow(db, Schema::kAllPK, kTarget); });
    rows(QStringLiteral("person row of the target missing"),
         [](Database& db) { deleteRow(db, Schema::kPerson, kTarget); });
    // With no person row left, the list is empty while the other tables still hold the subjects'
    // rows.
    rows(QStringLiteral("every person row missing"), [](Database& db) { db.execute("DELETE FROM \"person\""); });
    rows(QStringLiteral("index weight row 2 missing"),
         [](Database& db) { deleteRow(db, Schema::kExponentImportant, 2); });
    rows(QStringLiteral("overall weight row 1 missing"),
         [](Database& db) { deleteRow(db, Schema::kAllPKImportant, 1); });
    // Adds numbers 4 to 50 to the three saved subjects, 3 + 47 = 50 rows in all, one more than the
    // 49 that runReads lets the list and the ranking hand on.
    rows(QStringLiteral("fifty person rows"), [](Database& db) {
        for (int number = 4; number <= 50; ++number)
            db.execute("INSERT INTO \"person\" (\"order\", \"name\", \"sex\") VALUES (" + QByteArray::number(number) +
                       ", '某', '先生')");
    });

    // Tables and columns. A file without one of the six tables is not the subject database.
    for (const QString& table : {Schema::kPerson, Schema::kSelection, Schema::kExponent, Schema::kAllPK,
                                 Schema::kExponentImportant, Schema::kAllPKImportant})
        rows(
            QStringLiteral("table %1 missing").arg(table),
            [=](Database& db) { db.execute("DROP TABLE " + quoted(table)); }, Expectation::DoesNotOpen);
    // Each pair names a table and the column dropColumn removes from it; these cases keep the
    // default Opens.
    const std::pair<QString, QString> columnsGone[] = {
        {Schema::kPerson, Schema::kSex},
        {Schema::kSelection, QStringLiteral("twelve")},
        {Schema::kExponent, QStringLiteral("性能力")},
        {Schema::kAllPK, QStringLiteral("性格相配")},
        {Schema::kAllPK, QStringLiteral("相理指数")},
        {Schema::kExponentImportant, QStringLiteral("健康")},
        {Schema::kAllPKImportant, QStringLiteral("职业状况")},
    };
    // The column's values are lost with it.
    for (const auto& [table, column] : columnsGone)
        rows(QStringLiteral("column %1.%2 missing").arg(table, column),
             [=](Database& db) { dropColumn(db, table, column); });
    // A column the program does not name; these cases keep the default Opens.
    rows(QStringLiteral("person with a further column"),
         [](Database& db) { db.execute("ALTER TABLE \"person\" ADD COLUMN \"note\" TEXT"); });
    // Adds a column after the selection table's last column.
    rows(QStringLiteral("selection with a further column"),
         [](Database& db) { db.execute("ALTER TABLE \"selection\" ADD COLUMN \"thirteen\" INTEGER"); });

    // The target's photo: a cut-off JPEG (bytes the store hands on as they are), a value that is no picture and
    // one too large to read. Each costs only the photo; the partner opens with its choices.
    const std::pair<QString, QByteArray> photos[] = {
        {QStringLiteral("truncated"), "x'FFD8FFE000104A4649460001'"},
        {QStringLiteral("not an image"), "'not a picture at all'"},
        {QStringLiteral("oversized"), "zeroblob(50 * 1024 * 1024 + 1)"},
    };
    // The init-capture copies the binding into the lambda, since C++17 does not let a lambda
    // capture a structured binding directly.
    for (const auto& [what, value] : photos)
        rows(QStringLiteral("photo of %1 %2").arg(kTarget).arg(what), [value = value](Database& db) {
            // The photo table is added first, through the program's own function; a failure here
            // returns only from this lambda, with the case already marked failed.
            QVERIFY(SubjectPhotos::addTable(db));
            // One photo row: the target's number and the damaged value as given in the list above.
            db.execute("INSERT INTO \"photo\" VALUES (" + QByteArray::number(kTarget) + ", " + value + ")");
        });

    // The file itself.
    // An empty file is a valid empty database, but without the tables it is not the subject database.
    bytes(QStringLiteral("file emptied"), Expectation::DoesNotOpen, [](QByteArray& file) { file.clear(); });
    // Cut-off files are expected not to open at all.
    bytes(QStringLiteral("file cut to 100 bytes"), Expectation::DoesNotOpen,
          [](QByteArray& file) { file.truncate(100); });
    bytes(QStringLiteral("file cut to 1000 bytes"), Expectation::DoesNotOpen,
          [](QByteArray& file) { file.truncate(1000); });
    // Whether the pages left over still hold every table depends on how the file is laid out,
    // hence Unpredictable.
    bytes(QStringLiteral("file cut in half"), Expectation::Unpredictable,
          [](QByteArray& file) { file.truncate(file.size() / 2); });
    // Removes the last 1024 bytes, the size this code takes as one page.
    bytes(QStringLiteral("file without its last page"), Expectation::Unpredictable,
          [](QByteArray& file) { file.truncate(file.size() - 1024); });
    bytes(QStringLiteral("file cut inside its last page"), Expectation::Unpredictable,
          [](QByteArray& file) { file.truncate(file.size() - 100); });
    // Changes the first 16 bytes, the part the case's name calls the salt; the case expects
    // opening to fail.
    bytes(QStringLiteral("random bytes over the salt"), Expectation::DoesNotOpen, [](QByteArray& file) {
        QRandomGenerator rng(kByteSeed);
        for (int i = 0; i < 16; ++i)
            file[i] = char(rng.bounded(256));
    });
    // Bytes 200 to 215, inside the first 1024 bytes; this case is expected not to open either.
    bytes(QStringLiteral("random bytes in the first page"), Expectation::DoesNotOpen, [](QByteArray& file) {
        QRandomGenerator rng(kByteSeed + 1);
        for (int i = 200; i < 216; ++i)
            file[i] = char(rng.bounded(256));
    });
    // Twelve cases, each seeded with kByteSeed + 100 + n, so each damages a different place in the
    // file.
    for (int n = 0; n < 12; ++n) {
        bytes(QStringLiteral("random bytes in the file, %1").arg(n + 1), Expectation::Unpredictable,
              [n](QByteArray& file) {
                  QRandomGenerator rng(kByteSeed + 100 + quint32(n));
                  // Past the first page, anywhere in the rest.
                  const int at = 1024 + int(rng.bounded(quint32(file.size() - 1024 - 32)));
                  // Between 1 and 32 bytes.
                  const int length = 1 + int(rng.bounded(32));
                  for (int i = 0; i < length; ++i)
                      file[at + i] = char(rng.bounded(256));
              });
    }
    // Cases in the order built; the test row order follows it.
    return cases;
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when every byte was written; Truncate discards the old content, so a shorter damaged
// file replaces a longer one completely.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Renders each entry as number:name:sex joined by commas, so two lists compare as text and a fault
// shows both in full.
QString listText(const SubjectList& list)
{
    QStringList parts;
    for (const SubjectListEntry& e : list)
        parts << QStringLiteral("%1:%2:%3").arg(e.sequenceNumber).arg(e.name, e.sex);
    return parts.join(QLatin1Char(','));
}

// Comma-joined numbers for messages, so {7, 7, 3} becomes "7,7,3".
QString intsText(const QList<int>& values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

} // namespace

// One data-driven test over m_cases; the counters feed the summary printed by cleanupTestCase.
class TestDamagedData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    // One row per damage case, carrying only its index into m_cases.
    void operationsMeetDamage_data();
    void operationsMeetDamage();

private:
    // One connection to a copy of the damaged file, opened as the program opens its database.
    struct Session
    {
        // Holds the connection openSubjectDatabase opened; stays closed when opening failed.
        Database db;
        // Path of this session's copy, which fileBytes reads to see whether an operation wrote.
        QString path;
        // Every text shown while opening.
        QStringList openMessages;
        Content content; // what the rows hold, for the model
        // True when ReadContent succeeded right after opening, and also when no connection opened
        // at all.
        bool readable = false;
    };
    // Replaces any current connection with one to a fresh copy of the damaged file in folder;
    // false only when the copy fails.
    bool openSession(Session& session, const QString& damagedPath, const QString& folder);
    // Copies the damaged file's pages back over the session's database; true only when the rows
    // then match damaged.
    bool restore(Session& session, Database& source, const Content& damaged);

    // Runs every read-only operation once on the session's connection and appends what went wrong
    // to faults.
    void runReads(Session& session, Expectation expectation, QStringList& faults);
    // Runs write number which and checks it; returns whether the rows may have changed, so the
    // caller knows to put them back.
    bool runWrite(int which, Session& session, Expectation expectation, const QString& damagedPath,
                  const QString& folder, QStringList& faults);

    // Holds the base database for the whole run; each case works in a temporary folder of its own.
    QTemporaryDir m_dir;
    QString m_basePath;
    QString m_password;
    QList<Damage> m_cases;
    // Folder the run started in, put back after each case and at the end.
    QString m_previousCurrent;
    int m_casesTried = 0;
    // Cases whose expectation is not Unpredictable, where every result is compared with the model.
    int m_exactCases = 0;
    // Counts each checked operation, reads and writes alike.
    int m_operationRuns = 0;
};

void TestDamagedData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_previousCurrent = QDir::currentPath();
    // A fresh password each run, used to create the base file and to open every copy of it.
    m_password = randomDatabasePassword();
    // The program takes its password from here when it is set; so does every session below.
    qputenv("CORVALA_DB_PASSWORD", m_password.toUtf8());

    const QString baseFolder = m_dir.filePath(QStringLiteral("base"));
    QVERIFY(QDir().mkpath(baseFolder));
    QString error;
    // The base file starts as the program would deliver it, then gets the subjects and weights
    // below.
    QVERIFY2(createDeliveredDatabase(baseFolder, m_password, &error), qPrintable(error));
    m_basePath = QDir(baseFolder).filePath(kDatabaseFileName);

    // Three subjects with choices on both pages, their own marks, and weights that are not all alike.
    Database db;
    // Opened directly, not through openSubjectDatabase, since nothing here depends on the current
    // folder.
    QVERIFY(db.open(m_basePath, m_password));
    SubjectStore store(db);
    const QStringList names = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    for (int i = 0; i < names.size(); ++i) {
        Subject subject;
        // The choices vary with i, so the three subjects' rows differ and a row read for the wrong
        // subject shows.
        subject.face.choose(1, 1 + i, 1);
        subject.face.choose(2, 2, 2 + i % 2);
        subject.face.choose(5 + i, 1, 1);
        subject.manner.toggle(1, 1 + i);
        subject.manner.toggle(3, 2);
        subject.manner.toggle(5, 4 + i);
        // Only the second subject, number 2 and so kTarget, is female; runWrite relies on subject
        // 2 being 乙 and female.
        FixedNamer namer(names[i], i == 1 ? Subject::female() : Subject::male());
        QVERIFY(Messages::show(askAndSave(store, subject, namer)));
        // Subjects are numbered 1, 2 and 3 in the order they are saved.
        QCOMPARE(subject.sequenceNumber, i + 1);
        // Slot 0 is filler so that marks[m] lines up with overall column m; subject i gets 10 * (i
        // + 1) + m, so subject 2 (i = 1) has 23 in column 3.
        QList<int> marks = {0};
        for (int m = 1; m < Schema::kOverallCount; ++m)
            marks << 10 * (i + 1) + m;
        // Column 0 is left as the save wrote it; only columns 1 up to kOverallCount − 1 are
        // overwritten.
        for (int m = 1; m < Schema::kOverallCount; ++m)
            db.execute("UPDATE \"allPK\" SET " + quotedIdentifier(Schema::overallColumns()[m]) + " = " +
                       QByteArray::number(marks[m]) + " WHERE \"序号\" = " + QByteArray::number(i + 1));
    }
    // Ten index weights and eight overall weights, not all alike, so a weight read from the wrong
    // column shows.
    QVERIFY(Messages::show(saveCurrentWeights(db, WeightSetKind::IndexWeights, {5, 15, 10, 10, 20, 5, 10, 10, 10, 5})));
    QVERIFY(Messages::show(saveCurrentWeights(db, WeightSetKind::OverallWeights, {20, 10, 5, 10, 10, 10, 5, 10})));
    Content content;
    // The base must satisfy every row rule, so any broken rule a case meets comes from its damage.
    QVERIFY(ReadContent(db, content));
    const QStringList violations = RowRuleViolations(content);
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
    db.close();

    // Built last, so the cases exist before the data function reads m_cases.
    m_cases = damageCases();
}

void TestDamagedData::cleanupTestCase()
{
    QDir::setCurrent(m_previousCurrent);
    // Cases with damaged pages are those counted as tried but not exact, the Unpredictable ones.
    qInfo("damaged databases: %d cases tried (%d with every result predicted, %d with damaged pages), "
          "%d operation runs",
          m_casesTried, m_exactCases, m_casesTried - m_exactCases, m_operationRuns);
}

void TestDamagedData::cleanup()
{
    // Sessions open the database in the current folder, as the program does; the folder goes with the case.
    QDir::setCurrent(m_previousCurrent);
}

// The case itself stays in m_cases; each row carries only its index.
void TestDamagedData::operationsMeetDamage_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_cases.size(); ++i)
        QTest::newRow(qPrintable(m_cases[i].name)) << i;
}

bool TestDamagedData::openSession(Session& session, const QString& damagedPath, const QString& folder)
{
    // Closes any earlier connection first, so its file can be removed and replaced.
    session.db.close();
    QDir().mkpath(folder);
    session.path = QDir(folder).filePath(kDatabaseFileName);
    // QFile::copy does not overwrite an existing file, and a leftover rollback journal would be
    // played back into the fresh copy on opening, so both go first.
    QFile::remove(session.path);
    QFile::remove(session.path + QStringLiteral("-journal"));
    if (!QFile::copy(damagedPath, session.path))
        return false;
    // openSubjectDatabase finds the file in the current folder, so that folder must be this copy's
    // before opening.
    QDir::setCurrent(folder);
    // Collects every text shown while it lives, here the messages of opening.
    Messages::Recorder recorder;
    Messages::show(openSubjectDatabase(session.db));
    session.openMessages = recorder.texts();
    // Writes on this connection are not synced to disk; the checks compare the file's bytes as
    // read back through the file system.
    if (session.db.isOpen())
        sqlite3_exec(session.db.handle(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    // Cleared first, so content from an earlier session cannot survive a failed read.
    session.content = {};
    // With no connection there is nothing to read, so readable stays true; the Opens check tests
    // isOpen separately.
    session.readable = session.db.isOpen() ? ReadContent(session.db, session.content) : true;
    return true;
}

bool TestDamagedData::restore(Session& session, Database& source, const Content& damaged)
{
    // Both connections are needed; false here makes the caller open a fresh copy instead.
    if (!session.db.isOpen() || !source.isOpen())
        return false;
    // SQLite's backup copies every page of the damaged file back through the session's own connection.
    sqlite3_backup* backup = sqlite3_backup_init(session.db.handle(), "main", source.handle(), "main");
    if (!backup)
        return false;
    // A step of −1 copies every remaining page in one call; finish is called whatever the step
    // returned, to release the backup.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    Content content;
    // Besides SQLITE_DONE, the rows must read back exactly as at opening, or the next write would
    // meet other damage than the case made.
    return rc == SQLITE_DONE && ReadContent(session.db, content) && content == damaged;
}

void TestDamagedData::operationsMeetDamage()
{
    QFETCH(int, index);
    const Damage& damage = m_cases[index];
    ++m_casesTried;
    // Only Unpredictable cases are left out of the exact count.
    if (damage.expectation != Expectation::Unpredictable)
        ++m_exactCases;

    // Removed with everything in it when the case ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString damagedPath = dir.filePath(QStringLiteral("damaged.mdb"));
    QVERIFY(QFile::copy(m_basePath, damagedPath));
    // SQL damage runs on its own connection, which closes at the end of this block before any byte
    // damage or session opens the file.
    if (damage.onRows) {
        Database db;
        QVERIFY(db.open(damagedPath, m_password));
        try {
            damage.onRows(db);
        } catch (const DbError& e) {
            QFAIL(e.what());
        }
    }
    // Byte damage works on the closed file: read whole, changed in memory, written back.
    if (damage.onBytes) {
        QByteArray bytes = fileBytes(damagedPath);
        damage.onBytes(bytes);
        QVERIFY(writeBytes(damagedPath, bytes));
    }

    QStringList faults;
    {
        Session session;
        // Reads run on a copy in a folder of their own.
        QVERIFY(openSession(session, damagedPath, dir.filePath(QStringLiteral("read"))));
        switch (damage.expectation) {
        case Expectation::Opens:
            // A case expected to open must open without a message and with every table read.
            if (!session.openMessages.isEmpty() || !session.db.isOpen() || !session.readable)
                QFAIL("the damaged file was expected to open with every table readable");
            break;
        case Expectation::DoesNotOpen:
            QCOMPARE(session.openMessages, QStringList{kOpenFailed});
            QVERIFY(!session.db.isOpen());
            break;
        case Expectation::Unpredictable:
            // Damaged pages may or may not stop the opening, but only the program's connect
            // message may appear there.
            QVERIFY(session.openMessages.isEmpty() || session.openMessages == QStringList{kOpenFailed});
            break;
        }
        runReads(session, damage.expectation, faults);

        // The writes, one after another on the same connection, each meeting the damage as it was made:
        // whatever one of them stored is taken back before the next.
        const Content damaged = session.content;
        Database source;
        // A source for restore only when there are rows to restore; otherwise restore returns
        // false and each write after the first gets a fresh copy.
        if (session.db.isOpen() && session.readable)
            source.open(damagedPath, m_password);
        for (int which = 0; which < kWriteCount; ++which) {
            const QString folder = dir.filePath(QStringLiteral("write%1").arg(which));
            // False when nothing may have changed, so neither restore nor a fresh copy is needed.
            if (!runWrite(which, session, damage.expectation, damagedPath, folder, faults))
                continue;
            // For Unpredictable cases runWrite opens a fresh copy itself before each write; for
            // the others restore is tried first, and a fresh copy in this write's folder is opened
            // only when it fails.
            if (damage.expectation != Expectation::Unpredictable && !restore(session, source, damaged))
                QVERIFY(openSession(session, damagedPath, folder));
        }
    }
    // Faults are collected rather than failing at the first, so one case reports every departure
    // at once.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The operations that only read, one after another on one connection: each must leave the file's bytes
// as they were.
void TestDamagedData::runReads(Session& session, Expectation expectation, QStringList& faults)
{
    // Exact checks compare with the model; the other checks run for every case.
    const bool exact = expectation != Expectation::Unpredictable;
    // The model predicts from the rows read at opening, which the reads must not change.
    const StoreModel model(session.content);
    const QByteArray before = fileBytes(session.path);
    SubjectStore store(session.db);
    // Compares with the model's messages only for exact cases, but every shown text must be one of
    // kProgramMessages in any case.
    auto checkMessages = [&](const QString& what, const QStringList& shown, const QStringList& expected) {
        if (exact && shown != expected)
            faults << QStringLiteral("%1: messages [%2], expected [%3]")
                          .arg(what, shown.join(QLatin1Char(',')), expected.join(QLatin1Char(',')));
        for (const QString& text : shown)
            if (!kProgramMessages.contains(text))
                faults << QStringLiteral("%1: a message that is not the program's: %2").arg(what, text);
    };
    // Counts one operation run and compares the whole file with its bytes before the reads.
    auto checkUnwritten = [&](const QString& what) {
        ++m_operationRuns;
        if (fileBytes(session.path) != before)
            faults << QStringLiteral("%1 wrote to the file").arg(what);
    };

    {
        Messages::Recorder recorder;
        SubjectList list;
        Messages::show(store.ReadSubjectList(list));
        QStringList expected;
        const SubjectList want = model.readSubjectList(expected);
        checkMessages(QStringLiteral("ReadSubjectList"), recorder.texts(), expected);
        if (exact && listText(list) != listText(want))
            faults << QStringLiteral("ReadSubjectList gave [%1], expected [%2]").arg(listText(list), listText(want));
        // Holds even where pages are damaged.
        if (list.size() > Schema::kMaxSubjects)
            faults << QStringLiteral("ReadSubjectList gave more than 49 entries");
        checkUnwritten(QStringLiteral("ReadSubjectList"));
    }

    {
        // The ranking has no exact model here; what it must never do is stop, write, show another message
        // than the read failure, or hand on a value outside its column's range.
        Messages::Recorder recorder;
        // A ranking test hook in the program; it gives the rows the ranking would show.
        const QList<RankingRow> rows = StoreTest::rankingShown(session.db);
        for (const QString& text : recorder.texts())
            if (text != Messages::kReadFailed)
                faults << QStringLiteral("readRanking: message %1").arg(text);
        if (rows.size() > Schema::kMaxSubjects)
            faults << QStringLiteral("readRanking gave more than 49 rows");
        for (const RankingRow& row : rows) {
            for (const std::optional<int>& index : row.indices)
                if (index && !Ranking::isValidIndex(*index))
                    faults << QStringLiteral("readRanking passed on the index %1").arg(*index);
            if (row.physiognomyIndex && !Ranking::isValidIndex(*row.physiognomyIndex))
                faults << QStringLiteral("readRanking made the physiognomy index %1").arg(*row.physiognomyIndex);
            if (row.overallScore && *row.overallScore < 0)
                faults << QStringLiteral("readRanking made the overall score %1").arg(*row.overallScore);
            // A rank must lie between 1 and the number of rows shown.
            if (row.rank && (*row.rank < 1 || *row.rank > rows.size()))
                faults << QStringLiteral("readRanking made the rank %1").arg(*row.rank);
        }
        checkUnwritten(QStringLiteral("readRanking"));
    }

    // Numbers 1 to 4: three saved subjects, and 4, which the base does not hold, so the model
    // decides what a missing number gives.
    for (int number = 1; number <= 4; ++number) {
        const QString what = QStringLiteral("LoadSelections(%1)").arg(number);
        Messages::Recorder recorder;
        Subject subject;
        // The subject starts with choices of its own, so a failed load that touched it shows as a
        // change.
        subject.face.choose(9, 1, 1);
        subject.manner.toggle(2, 2);
        const Subject previous = subject;
        const bool ok = Messages::show(store.LoadSelections(number, subject));
        QStringList expected;
        FaceSelections face;
        MannerSelections manner;
        const bool wantOk = model.loadSelections(number, face, manner, expected);
        checkMessages(what, recorder.texts(), expected);
        if (exact && ok != wantOk)
            faults << QStringLiteral("%1 returned %2").arg(what).arg(ok);
        // Checked for every case: a failed load leaves the subject as it was.
        if (!ok && (subject.face != previous.face || subject.manner != previous.manner))
            faults << QStringLiteral("%1 failed and still changed the subject").arg(what);
        // The selections are compared only when both the store and the model report success.
        if (exact && ok && wantOk && (subject.face != face || subject.manner != manner))
            faults << QStringLiteral("%1 opened other selections than stored").arg(what);
        checkUnwritten(what);
    }

    // Rows 1 and 2 of each weight table, with the column list that table uses.
    for (const QString& table : {Schema::kExponentImportant, Schema::kAllPKImportant}) {
        const QStringList& columns =
            table == Schema::kExponentImportant ? Schema::indexColumns() : Schema::overallColumns();
        for (int row = 1; row <= 2; ++row) {
            const QString what = QStringLiteral("readNumberedRow(%1, %2)").arg(table).arg(row);
            Messages::Recorder recorder;
            // Values where no row was taken must stay, so start from values no row holds.
            QList<int> weights(columns.size(), 7);
            // The model starts from the same 7s, so it applies the same rule to the values no row
            // supplies.
            QList<int> want = weights;
            const bool ok = Messages::show(readNumberedRow(session.db, table, columns, row, weights));
            QStringList expected;
            const bool wantOk = model.readWeightRow(table, columns, row, want, expected);
            checkMessages(what, recorder.texts(), expected);
            if (exact && (ok != wantOk || weights != want))
                faults << QStringLiteral("%1 returned %2 with [%3], expected %4 with [%5]")
                              .arg(what)
                              .arg(ok)
                              .arg(intsText(weights))
                              .arg(wantOk)
                              .arg(intsText(want));
            checkUnwritten(what);
        }
    }

    // Both comparisons: built, then subjects chosen on both sides, and a side chosen again.
    struct Comparison
    {
        QString what;
        QString weightTable;
        QString rowTable;
        QStringList columns;
        QString fieldName; // side a's figure fields, numbered from 0
    };
    // The two comparison dialogs, each with its weight table, its row table, its columns and the
    // names of side a's fields.
    const Comparison comparisons[] = {
        {QStringLiteral("CPhysiognomyPkDlg"), Schema::kExponentImportant, Schema::kExponent, Schema::indexColumns(),
         QStringLiteral("aIndexField%1")},
        {QStringLiteral("COverallPkDlg"), Schema::kAllPKImportant, Schema::kAllPK, Schema::overallColumns(),
         QStringLiteral("aScoreField%1")},
    };
    for (const Comparison& c : comparisons) {
        Messages::Recorder recorder;
        // One pointer type for both dialog classes, so both go through the same checks below.
        std::unique_ptr<QDialog> dialog;
        if (c.weightTable == Schema::kExponentImportant)
            dialog = std::make_unique<CPhysiognomyPkDlg>(session.db);
        else
            dialog = std::make_unique<COverallPkDlg>(session.db);
        // The combo boxes are found by object name; without both the comparison cannot be driven,
        // and it is skipped with a fault.
        auto* a = dialog->findChild<QComboBox*>(QStringLiteral("aSubjectCombo"));
        auto* b = dialog->findChild<QComboBox*>(QStringLiteral("bSubjectCombo"));
        if (!a || !b) {
            faults << c.what + QStringLiteral(": no subject combo boxes");
            continue;
        }
        QStringList expected;
        // The model's expected messages accumulate in the order the dialog is expected to read:
        // names, then the current weight row, then one row for each choice below.
        const SubjectList list = model.readSubjectNames(expected);
        QList<int> weights(c.columns.size(), 0);
        model.readWeightRow(c.weightTable, c.columns, Schema::kCurrentWeightRow, weights, expected);
        QList<int> aValues;
        // Side a first, then side b, then side a again at position 2; with three subjects aValues
        // ends as the third subject's values.
        const std::pair<QComboBox*, int> choices[] = {{a, 0}, {b, 1}, {a, 2}};
        for (const auto& [combo, position] : choices) {
            // Positions past the combo's entries are skipped, as when few or no subjects are
            // listed.
            if (position >= combo->count())
                continue;
            combo->setCurrentIndex(position);
            // The model reads a row only for positions its own list holds.
            if (position < list.size()) {
                QList<int> values;
                model.readNumberedRow(c.rowTable, c.columns, list[position].sequenceNumber, values, expected);
                if (combo == a)
                    aValues = values;
            }
        }
        checkMessages(c.what, recorder.texts(), expected);
        if (exact) {
            QStringList shownNames;
            for (int i = 0; i < a->count(); ++i)
                shownNames << a->itemText(i);
            QStringList wantNames;
            for (const SubjectListEntry& e : list)
                wantNames << e.name;
            if (shownNames != wantNames)
                faults << QStringLiteral("%1 lists [%2], expected [%3]")
                              .arg(c.what, shownNames.join(QLatin1Char(',')), wantNames.join(QLatin1Char(',')));
            // Field i must show column i of the last subject chosen on side a; checking stops at
            // the first field that differs, so one fault stands for the dialog.
            for (int i = 0; i < aValues.size(); ++i) {
                auto* field = dialog->findChild<QLineEdit*>(c.fieldName.arg(i));
                if (!field || field->text() != QString::number(aValues[i])) {
                    faults << QStringLiteral("%1 shows [%2] in field %3, expected %4")
                                  .arg(c.what, field ? field->text() : QStringLiteral("no field"))
                                  .arg(i)
                                  .arg(aValues[i]);
                    break;
                }
            }
        }
        // Destroyed before the byte check, so anything the dialog does on closing is also in the
        // bytes compared.
        dialog.reset();
        checkUnwritten(c.what);
    }
}

// One operation that writes. A failure must leave every row as it was; a success must leave exactly what
// the model leaves. True when the rows may have changed.
//
// A connection that met a damaged page refuses everything after, so where pages are damaged each write
// runs on a fresh copy and the rows are read afterwards through a connection of their own.
bool TestDamagedData::runWrite(int which, Session& session, Expectation expectation, const QString& damagedPath,
                               const QString& folder, QStringList& faults)
{
    const bool exact = expectation != Expectation::Unpredictable;
    Content before;
    // For exact cases the connection holds the restored rows, so they are read from it.
    if (exact) {
        ReadContent(session.db, before);
    } else {
        // Where pages are damaged each write gets a fresh copy in its own folder; a failed copy
        // ends this write, and the caller then skips restoring.
        if (!openSession(session, damagedPath, folder)) {
            faults << QStringLiteral("cannot copy the damaged file");
            return false;
        }
        before = session.content;
    }
    // The model predicts this write from the rows as they are just before it.
    StoreModel model(before);
    SubjectStore store(session.db);
    // For the check that a failed write leaves every byte of the file as it was.
    const QByteArray bytesBefore = fileBytes(session.path);

    Subject subject;
    subject.face.choose(3, 1, 2);
    subject.face.choose(4, 2, 1);
    subject.face.choose(8, 1, 3);
    subject.manner.toggle(2, 5);
    subject.manner.toggle(4, 1);
    subject.physiognomyIndex = 33;
    // Writes 1 and 2 act on saved subject 2, named and with the sex given in initTestCase; write 0
    // leaves the subject unnumbered and unnamed.
    if (which == 1 || which == 2) {
        subject.sequenceNumber = kTarget;
        subject.name = QStringLiteral("乙");
        subject.sex = Subject::female();
    }
    // Kept to check afterwards that a failed save left the subject alone and to hand the model the
    // subject as it was before the write.
    const Subject previous = subject;
    const QString newName = QStringLiteral("丁");
    const QString newSex = Subject::female();
    // Computed from the choices before the write; a successful save must leave this index on the
    // subject.
    const int physiognomy = model.physiognomyIndexFor(subject);

    QString what;
    bool ok = false;
    StoreModel::Outcome want;
    Messages::Recorder recorder;
    // Answers the naming prompt with 丁, female, for the writes that ask for a name.
    FixedNamer namer(newName, newSex);
    switch (which) {
    case 0:
        what = QStringLiteral("saveSubject of a new subject");
        ok = Messages::show(askAndSave(store, subject, namer));
        want = model.saveSubject(previous, newName, newSex);
        break;
    case 1:
        what = QStringLiteral("saveSubject of subject 2");
        ok = Messages::show(askAndSave(store, subject, namer));
        want = model.saveSubject(previous, {}, {});
        break;
    case 2:
        what = QStringLiteral("saveSubjectAs of subject 2");
        ok = Messages::show(askAndSaveAs(store, subject, namer));
        want = model.saveSubjectAs(previous, newName, newSex);
        break;
    case 3:
        what = QStringLiteral("DeleteSubject(2, 乙)");
        ok = Messages::show(store.DeleteSubject(kTarget, QStringLiteral("乙")));
        want = model.deleteSubject(kTarget, QStringLiteral("乙"));
        break;
    case 4: {
        what = QStringLiteral("saveCurrentWeights(index weights)");
        const QList<int> weights = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        ok = Messages::show(saveCurrentWeights(session.db, WeightSetKind::IndexWeights, weights));
        want = model.saveCurrentWeightRow(Schema::kExponentImportant, Schema::indexColumns(), weights);
        break;
    }
    default: {
        what = QStringLiteral("saveCurrentWeights(overall weights)");
        const QList<int> weights = {8, 7, 6, 5, 4, 3, 2, 1};
        ok = Messages::show(saveCurrentWeights(session.db, WeightSetKind::OverallWeights, weights));
        want = model.saveCurrentWeightRow(Schema::kAllPKImportant, Schema::overallColumns(), weights);
        break;
    }
    }
    // Counted whether the write succeeded or not.
    ++m_operationRuns;

    const QStringList shown = recorder.texts();
    // Any text shown must be one of the program's own.
    for (const QString& text : shown)
        if (!kProgramMessages.contains(text))
            faults << QStringLiteral("%1: a message that is not the program's: %2").arg(what, text);
    Content after;
    if (exact) {
        ReadContent(session.db, after);
    } else {
        Content seen;
        ReadContent(session.db, seen);
        session.db.close();
        Database check;
        if (check.open(session.path, m_password))
            ReadContent(check, after);
        // A failed write must not leave the connection refusing what a new one still reads.
        if (seen != after)
            faults << QStringLiteral("after %1 the connection reads other rows than a new one:\n%2")
                          .arg(what, DescribeDifference(after, seen));
    }
    // Holds for every case: a failed write leaves the rows as they were.
    if (!ok && after != before)
        faults << QStringLiteral("%1 failed but changed the rows:\n%2").arg(what, DescribeDifference(before, after));
    // Not even unchanged pages are written back when a command fails.
    if (!ok && fileBytes(session.path) != bytesBefore)
        faults << QStringLiteral("%1 failed but wrote to the file").arg(what);
    // A failure must show at least one message.
    if (!ok && shown.isEmpty())
        faults << QStringLiteral("%1 failed without a message").arg(what);
    // Writes 0, 1 and 2 save the subject; 3 deletes and 4 and 5 save weights.
    const bool savesSubject = which <= 2;
    if (savesSubject && !ok &&
        (subject.sequenceNumber != previous.sequenceNumber || subject.name != previous.name ||
         subject.sex != previous.sex || subject.physiognomyIndex != previous.physiognomyIndex))
        faults << QStringLiteral("%1 failed but the subject changed its number, name, sex or index").arg(what);
    // Where pages are damaged there is no model to compare with; the return value still tells the
    // caller whether rows may have changed.
    if (!exact)
        return ok || after != before;

    // Result and messages must both be what the model gives.
    if (ok != want.ok || shown != want.messages)
        faults << QStringLiteral("%1 returned %2 with [%3], expected %4 with [%5]")
                      .arg(what)
                      .arg(ok)
                      .arg(shown.join(QLatin1Char(',')))
                      .arg(want.ok)
                      .arg(want.messages.join(QLatin1Char(',')));
    if (savesSubject && ok) {
        // Only write 1, the plain save of subject 2, keeps its name and sex; the other two saves
        // take the name and sex the namer gave.
        const bool named = which != 1;
        if (subject.sequenceNumber != want.number || subject.physiognomyIndex != physiognomy ||
            subject.name != (named ? newName : previous.name) || subject.sex != (named ? newSex : previous.sex))
            faults << QStringLiteral("%1: the subject holds number %2, index %3, %4 %5; expected %6, %7")
                          .arg(what)
                          .arg(subject.sequenceNumber)
                          .arg(subject.physiognomyIndex)
                          .arg(subject.name, subject.sex)
                          .arg(want.number)
                          .arg(physiognomy);
    }
    // After any exact write, the rows must be exactly the model's rows, whether the write
    // succeeded or not.
    if (after != model.content())
        faults << QStringLiteral("%1 left other rows than expected:\n%2")
                      .arg(what, DescribeDifference(model.content(), after));
    // Tells operationsMeetDamage whether to put the damaged rows back before the next write.
    return ok || after != before;
}

// Creates the application object the dialogs need and runs every slot of the test in order, each
// data row of operationsMeetDamage separately.
QTEST_MAIN(TestDamagedData)
#include "tst_damageddata.moc"
