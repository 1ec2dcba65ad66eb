/*
 * Reads what the ranking needs from person, exponent, allPK and both weight tables, and turns
 * damage at every level into blanks. A bad value becomes missing, a row without a readable key is
 * skipped, and a table that cannot be walked sets one failure flag while the other tables are
 * still read. Index and score rows are gathered into hashes keyed by 序号 and then matched to the
 * person entries by sequence number. Weights come only from the current weight row, and
 * readRanking hands the whole result to Ranking::buildRows.
 */
#include "SubjectRanking.h"

#include "Database.h"
#include "Schema.h"
#include "TableWalk.h"

#include <QHash>

#include <array>

namespace {

// A value that is NULL, not an integer or outside its column's range reads as missing; readInt16 throws for
// the first two, and only for the value, so the rest of the row is still read.
std::optional<int> readValue(const TableWalk& walk, const QString& column, bool (*valid)(int))
{
    try {
        const int value = walk.readInt16(column);
        if (valid(value))
            return value;
    } catch (const DbError&) {
    }
    return std::nullopt;
}

QString readTextOrEmpty(const TableWalk& walk, const QString& column)
{
    try {
        return walk.readText(column);
    } catch (const DbError&) {
        return {};
    }
}

template <std::size_t N> using Values = std::array<std::optional<int>, N>;

// Every row of a table keyed by 序号, the last row of a number winning as in every other read of these
// tables. Throws DbError when the table cannot be walked.
template <std::size_t N>
QHash<int, Values<N>> readKeyedRows(Database& db, const QString& table, const QStringList& columns, bool (*valid)(int))
{
    QHash<int, Values<N>> rows;
    QStringList read = columns;
    read.prepend(Schema::kNumber);
    for (TableWalk walk(db, table, read); !walk.atEnd(); walk.next()) {
        // The key accepts any integer, but a row whose key cannot be read is dropped entirely.
        const std::optional<int> number = readValue(walk, Schema::kNumber, [](int) { return true; });
        if (!number)
            continue;
        Values<N> values;
        for (std::size_t i = 0; i < N; ++i)
            values[i] = readValue(walk, columns[static_cast<int>(i)], valid);
        // insert replaces an earlier row with the same key.
        rows.insert(*number, values);
    }
    return rows;
}

bool anyWeight(int value)
{
    // A negative weight reads as missing, and in weightsOf that voids the whole set.
    return value >= 0;
}

template <std::size_t N> std::optional<QList<int>> weightsOf(const QHash<int, Values<N>>& rows)
{
    // Only row kCurrentWeightRow (2) is used. A single missing value rejects the set: for example,
    // one negative weight in row 2 gives nullopt.
    const auto row = rows.constFind(Schema::kCurrentWeightRow);
    if (row == rows.cend())
        return std::nullopt;
    QList<int> weights;
    for (const std::optional<int>& value : *row) {
        if (!value)
            return std::nullopt;
        weights.append(*value);
    }
    return weights;
}

} // namespace

StoreResult readRankingData(Database& db, RankingData& data)
{
    data = {};
    bool failed = false;

    try {
        for (TableWalk walk(db, Schema::kPerson, {Schema::kOrder, Schema::kName, Schema::kSex});
             !walk.atEnd() && data.entries.size() < Schema::kMaxSubjects; walk.next()) {
            RankingEntry entry;
            // A missing or non-positive order becomes 0, and such an entry is left without indices
            // or scores further down.
            entry.sequenceNumber = readValue(walk, Schema::kOrder, [](int n) { return n > 0; }).value_or(0);
            entry.name = readTextOrEmpty(walk, Schema::kName);
            entry.sex = readTextOrEmpty(walk, Schema::kSex);
            data.entries.append(entry);
        }
    } catch (const DbError&) {
        failed = true;
    }

    constexpr std::size_t kIndices = kLifeIndexCount;
    constexpr std::size_t kScores = RankingEntry::kOverallCount;
    static_assert(kScores == Schema::kOverallCount);
    QHash<int, Values<kIndices>> indices;
    QHash<int, Values<kScores>> scores;
    try {
        indices = readKeyedRows<kIndices>(db, Schema::kExponent, Schema::indexColumns(), Ranking::isValidIndex);
    } catch (const DbError&) {
        failed = true;
    }
    try {
        scores = readKeyedRows<kScores>(db, Schema::kAllPK, Schema::overallColumns(), Ranking::isValidOverallScore);
    } catch (const DbError&) {
        failed = true;
    }
    try {
        data.indexWeights =
            weightsOf(readKeyedRows<kIndices>(db, Schema::kExponentImportant, Schema::indexColumns(), anyWeight));
    } catch (const DbError&) {
        failed = true;
    }
    try {
        data.overallWeights =
            weightsOf(readKeyedRows<kScores>(db, Schema::kAllPKImportant, Schema::overallColumns(), anyWeight));
    } catch (const DbError&) {
        failed = true;
    }

    for (RankingEntry& entry : data.entries) {
        if (entry.sequenceNumber == 0)
            continue;
        // QHash::value gives a default array, all nullopt, when no row carries this number, so the
        // entry shows blanks.
        entry.indices = indices.value(entry.sequenceNumber);
        entry.overallScores = scores.value(entry.sequenceNumber);
    }
    // However many tables failed, the answer carries the read-failed text only once, and `data`
    // keeps what the other tables gave.
    return failed ? StoreResult::failure(StoreText::kReadFailed) : StoreResult();
}

StoreResult readRanking(Database& db, QList<RankingRow>& rows)
{
    RankingData data;
    const StoreResult result = readRankingData(db, data);
    rows = Ranking::buildRows(data.entries, data.indexWeights, data.overallWeights);
    return result;
}
