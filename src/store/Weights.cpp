/*
 * Reads and writes integer rows keyed by the number column (Schema::kNumber), walking the whole
 * table and comparing that column in every row. The weight functions choose a table and column
 * list from the WeightSetKind, and the subject functions pass a subject's number. Every DbError
 * raised during a walk becomes a StoreResult failure with the read or save message.
 */
#include "Weights.h"

#include "Schema.h"
#include "TableWalk.h"

// Every row's number is read, so a damaged number in any row fails the whole read. A matching row
// is first read into `read`, so one that throws halfway changes nothing in `values`, which keeps
// what earlier rows gave. A later matching row overwrites an earlier one.
StoreResult readNumberedRow(Database& db, const QString& table, const QStringList& columns, int number,
                            QList<int>& values)
{
    while (values.size() < columns.size())
        values.append(0);
    try {
        QList<int> read(columns.size(), 0);
        for (TableWalk walk(db, table); !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kNumber) != number)
                continue;
            for (int i = 0; i < columns.size(); ++i)
                read[i] = walk.readInt16(columns[i]);
            for (int i = 0; i < columns.size(); ++i)
                values[i] = read[i];
        }
    } catch (const DbError&) {
        return StoreResult::failure(StoreText::kReadFailed);
    }
    return {};
}

// Too few values throws before the transaction begins. Every matching row gets the same values.
// When anything throws, the Transaction's destructor rolls back the rows already updated.
StoreResult saveNumberedRow(Database& db, const QString& table, const QStringList& columns, int number,
                            const QList<int>& values)
{
    try {
        if (values.size() < columns.size())
            throw DbError("fewer values than columns");
        Transaction transaction(db);
        int written = 0;
        for (TableWalk walk(db, table); !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kNumber) != number)
                continue;
            for (int i = 0; i < columns.size(); ++i)
                walk.setValue(columns[i], values[i]);
            walk.update();
            ++written;
        }
        // The row may have gone with its subject, deleted by another program meanwhile.
        if (written == 0)
            throw DbError("no row to write");
        transaction.commit();
    } catch (const DbError&) {
        return StoreResult::failure(StoreText::kSaveFailed);
    }
    return {};
}

namespace {

// IndexWeights selects the exponent importance table, and any other kind the allPK one;
// weightColumns makes the same choice, so the table and its columns always match.
const QString& weightTable(WeightSetKind kind)
{
    return kind == WeightSetKind::IndexWeights ? Schema::kExponentImportant : Schema::kAllPKImportant;
}

const QStringList& weightColumns(WeightSetKind kind)
{
    return kind == WeightSetKind::IndexWeights ? Schema::indexColumns() : Schema::overallColumns();
}

// Replacing `values` with zeros, one per column, means a number without a row reads as all zeros.
StoreResult readFreshRow(Database& db, const QString& table, const QStringList& columns, int number, QList<int>& values)
{
    values = QList<int>(columns.size(), 0);
    return readNumberedRow(db, table, columns, number, values);
}

} // namespace

StoreResult loadDefaultWeights(Database& db, WeightSetKind kind, QList<int>& weights)
{
    return readNumberedRow(db, weightTable(kind), weightColumns(kind), Schema::kDefaultWeightRow, weights);
}

StoreResult loadCurrentWeights(Database& db, WeightSetKind kind, QList<int>& weights)
{
    return readNumberedRow(db, weightTable(kind), weightColumns(kind), Schema::kCurrentWeightRow, weights);
}

StoreResult saveCurrentWeights(Database& db, WeightSetKind kind, const QList<int>& weights)
{
    return saveNumberedRow(db, weightTable(kind), weightColumns(kind), Schema::kCurrentWeightRow, weights);
}

StoreResult readLifeIndices(Database& db, int number, QList<int>& indices)
{
    return readFreshRow(db, Schema::kExponent, Schema::indexColumns(), number, indices);
}

StoreResult readOverallScores(Database& db, int number, QList<int>& scores)
{
    return readFreshRow(db, Schema::kAllPK, Schema::overallColumns(), number, scores);
}

StoreResult saveOverallScores(Database& db, int number, const QList<int>& scores)
{
    return saveNumberedRow(db, Schema::kAllPK, Schema::overallColumns(), number, scores);
}
