/*
 * Helpers shared by the store tests. They give raw SQL access to an open Database through its
 * sqlite3 handle, plus a text dump and row counts for comparing contents. deliveredPairProblem
 * checks a settings file and database handed over together. Thin wrappers run store operations,
 * pass their StoreResult to Messages::show or into a string, and return the outcome. SQL failures
 * throw DbError with sqlite's message; deliveredPairProblem turns them into returned text instead.
 * ScriptedNamer records each caption it is asked with and answers with its preset name and sex, or
 * declines.
 */
#include "StoreTestSupport.h"

#include "Messages.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <unistd.h>

namespace StoreTest {

// Only the first statement in sql is compiled. Each row is converted column by column according to
// the stored type: integer to qlonglong, float to double, text to QString decoded from UTF-8 using
// its byte length, blob to QByteArray, and NULL to an invalid QVariant.
QList<QVariantList> query(Database& db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db.handle(), text.constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw DbError(sqlite3_errmsg(db.handle()));
    QList<QVariantList> rows;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                row << QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement, i)));
                break;
            case SQLITE_FLOAT:
                row << QVariant(sqlite3_column_double(statement, i));
                break;
            case SQLITE_TEXT:
                row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                                  sqlite3_column_bytes(statement, i)));
                break;
            case SQLITE_BLOB:
                row << QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, i)),
                                           sqlite3_column_bytes(statement, i)));
                break;
            default:
                row << QVariant();
            }
        }
        rows << row;
    }
    // The statement is finalized before rc is checked, so it is released even when a step failed
    // and the function then throws.
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw DbError(sqlite3_errmsg(db.handle()));
    return rows;
}

QVariant scalar(Database& db, const QString& sql)
{
    const QList<QVariantList> rows = query(db, sql);
    // Returns an invalid QVariant when the query yields no row or no column.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

void exec(Database& db, const QString& sql)
{
    // Unlike query, sqlite3_exec runs every statement in sql, and it discards any rows.
    if (sqlite3_exec(db.handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(sqlite3_errmsg(db.handle()));
}

// One line per row, "table|rowid|cells...", with NULL written for invalid values; for example a
// row 3 holding 'Li' and NULL gives "person|3|Li|NULL". Tables are sorted by name, and rows come
// in the table's scan order.
QStringList dump(Database& db)
{
    QStringList lines;
    const QList<QVariantList> tables = query(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
    for (const QVariantList& table : tables) {
        const QString name = table.first().toString();
        const QByteArray quoted = quotedIdentifier(name);
        for (const QVariantList& row : query(db, "SELECT rowid, * FROM " + QString::fromUtf8(quoted))) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isValid() ? v.toString() : QStringLiteral("NULL"));
            lines << name + QLatin1Char('|') + cells.join(QLatin1Char('|'));
        }
    }
    return lines;
}

qlonglong rowCount(Database& db, const QString& table)
{
    return scalar(db, "SELECT count(*) FROM " + QString::fromUtf8(quotedIdentifier(table))).toLongLong();
}

// Returns an empty string when the pair is as delivered, otherwise the first problem found. The
// checks run in order: settings file, password, opening, the table list, empty tables, then the
// two seeded tables.
QString deliveredPairProblem(const QString& folder)
{
    const QString databasePath = folder + QStringLiteral("/corvala.mdb");
    if (!QFileInfo::exists(folder + QStringLiteral("/corvala.ini")))
        return QStringLiteral("no corvala.ini");
    const QString password = databasePassword(folder);
    if (password.isEmpty())
        return QStringLiteral("no password in corvala.ini");
    Database db;
    if (!db.open(databasePath, password))
        return QStringLiteral("corvala.mdb does not open with the settings' password");
    try {
        QStringList tables;
        for (const QVariantList& row : query(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))
            tables << row.first().toString();
        // The photo table comes with the first writable open; a file the tool made holds the other six.
        tables.removeOne(QStringLiteral("photo"));
        const QStringList expected = {"allPK",  "allPK_important", "exponent", "exponent_important",
                                      "person", "selection"};
        if (tables != expected)
            return QStringLiteral("tables: ") + tables.join(QLatin1Char(' '));
        // These four tables must have no rows.
        for (const QString table : {"person", "selection", "exponent", "allPK"})
            if (rowCount(db, table) != 0)
                return table + QStringLiteral(" is not empty");
        // Each of these must hold exactly two rows: the first column numbered 1 and 2, and 10 in
        // every other column.
        for (const QString table : {"exponent_important", "allPK_important"}) {
            const QList<QVariantList> rows = query(db, "SELECT * FROM " + table + " ORDER BY rowid");
            if (rows.size() != 2)
                return QStringLiteral("%1 has %2 rows").arg(table).arg(rows.size());
            for (int r = 0; r < 2; ++r) {
                if (rows[r][0] != QVariant(qlonglong(r + 1)))
                    return QStringLiteral("%1 row %2 has the number %3")
                        .arg(table)
                        .arg(r + 1)
                        .arg(rows[r][0].toString());
                for (int c = 1; c < rows[r].size(); ++c)
                    if (rows[r][c] != QVariant(qlonglong(10)))
                        return QStringLiteral("%1 row %2 holds %3").arg(table).arg(r + 1).arg(rows[r][c].toString());
            }
        }
    } catch (const DbError& e) {
        return QStringLiteral("cannot read corvala.mdb: ") + QString::fromStdString(e.what());
    }
    return {};
}

// Removes every write bit, then opens with kPassword. If access still grants writing, as it does
// for the superuser, query_only is set so the connection refuses writes anyway.
bool makeReadOnly(Database& db, const QString& databasePath)
{
    if (!QFile::setPermissions(databasePath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther))
        return false;
    const QString password = StoreTest::kPassword;
    if (!db.open(databasePath, password))
        return false;
    if (::access(QFile::encodeName(databasePath).constData(), W_OK) == 0)
        exec(db, QStringLiteral("PRAGMA query_only = 1"));
    return true;
}

// Returns NotOpened when the call leaves the outcome unset.
StartupOpen openShowing(Database& db, const PasswordAsker& ask)
{
    StartupOpen opened = StartupOpen::NotOpened;
    Messages::show(openSubjectDatabaseAsking(db, ask, opened));
    return opened;
}

// told must not be null; it receives the messages joined by newlines.
bool answered(const StoreResult& result, QString* told)
{
    *told = result.messages().join(QLatin1Char('\n'));
    return result.ok();
}

// qFatal ends the whole run when the answer and the outcome disagree: ok with Failed, or not ok
// with any other outcome.
AutomaticBackup automaticBackup(Database& db, const QString& dataDir, QString* told)
{
    AutomaticBackup made = AutomaticBackup::Failed;
    const StoreResult result = makeAutomaticBackup(db, dataDir, made);
    *told = result.messages().join(QLatin1Char('\n'));
    // The answer and the outcome must agree: a failure is never reported as made.
    if (result.ok() == (made == AutomaticBackup::Failed))
        qFatal("makeAutomaticBackup answered %d with outcome %d", int(result.ok()), int(made));
    return made;
}

QList<RankingRow> rankingShown(Database& db)
{
    QList<RankingRow> rows;
    Messages::show(readRanking(db, rows));
    return rows;
}

PartnerReport partnerReportShown(Database& db, const Subject& subject, const QDate& date)
{
    PartnerReport report;
    Messages::show(makePartnerReport(db, subject, date, report));
    return report;
}

// sawEmptyFields is only cleared here, never set, so it stays false once any call arrives with a
// non-empty name or sex. When declining, name and sex are left as they came.
bool ScriptedNamer::askNameAndSex(const QString& caption, QString& name, QString& sex)
{
    captions << caption;
    if (!name.isEmpty() || !sex.isEmpty())
        sawEmptyFields = false;
    if (!m_accept)
        return false;
    name = m_name;
    sex = m_sex;
    return true;
}

} // namespace StoreTest
