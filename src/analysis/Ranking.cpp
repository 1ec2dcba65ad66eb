/*
 * Turns stored subjects into ranking rows, ranks them, supplies the table's captions, cell texts
 * and sort order, and writes the table as CSV. buildRows computes each row's two composites from
 * the weights it is given and then calls assignRanks, so the ranks follow the physiognomy index of
 * that build. figure feeds both cellText and the numbers that sortsBefore compares. A missing
 * stored value or an unreadable weight list leaves a composite, and so a rank, empty rather than
 * failing.
 */
#include "Ranking.h"

#include "LifeIndexComputation.h"
#include "WeightRules.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr int kMaxIndex = 100;
constexpr int kMaxOverallScore = 32767;

template <std::size_t N>
std::optional<int> composite(const std::array<std::optional<int>, N>& values, const std::optional<QList<int>>& weights)
{
    // Missing weights, or fewer than N of them, give no composite; only the first N weights
    // multiply values.
    if (!weights || weights->size() < static_cast<qsizetype>(N))
        return std::nullopt;
    std::array<int, N> known{};
    for (std::size_t i = 0; i < N; ++i) {
        // One unreadable value makes the whole composite missing rather than counting it as 0.
        if (!values[i])
            return std::nullopt;
        known[i] = *values[i];
    }
    return WeightedComposite(known.data(), weights->constData(), static_cast<int>(N), weightSum(*weights));
}

bool needsQuotes(const QString& field)
{
    for (const QChar c : field)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    return false;
}

// Spreadsheet programs run a cell that starts with one of these as a formula, so a name such as
// "=HYPERLINK(...)" would become a live link; a leading apostrophe makes them read it as text.
bool startsLikeFormula(const QString& field)
{
    if (field.isEmpty())
        return false;
    const QChar first = field.front();
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
           first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r');
}

QString csvField(const QString& field, bool quoted)
{
    // The apostrophe goes in before the quoting test, so "=a,b" becomes "'=a,b" and is then quoted
    // for its comma.
    QString text = startsLikeFormula(field) ? QLatin1Char('\'') + field : field;
    if (!quoted && !needsQuotes(text))
        return text;
    // Inner quotes are doubled: a"b is written "a""b".
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

namespace Ranking {

QString columnCaption(int column)
{
    switch (column) {
    case RankColumn:
        return QCoreApplication::translate("Ranking", "排名");
    case NameColumn:
        return QCoreApplication::translate("Ranking", "姓名");
    case SexColumn:
        return QCoreApplication::translate("Ranking", "性别");
    case PhysiognomyColumn:
        return overallCriterionCaption(0);
    case OverallColumn:
        return QCoreApplication::translate("Ranking", "全面综合");
    default:
        // Index columns map to captions 0..9; any other number, negative or past the end, falls
        // outside lifeIndexCaption's range and gives an empty text.
        return lifeIndexCaption(column - FirstIndexColumn);
    }
}

bool isValidIndex(int value)
{
    return value >= 0 && value <= kMaxIndex;
}

bool isValidOverallScore(int value)
{
    return value >= 0 && value <= kMaxOverallScore;
}

QList<RankingRow> buildRows(const QList<RankingEntry>& entries, const std::optional<QList<int>>& indexWeights,
                            const std::optional<QList<int>>& overallWeights)
{
    QList<RankingRow> rows;
    rows.reserve(entries.size());
    for (const RankingEntry& entry : entries) {
        RankingRow row;
        row.sequenceNumber = entry.sequenceNumber;
        row.name = entry.name;
        row.sex = entry.sex;
        row.indices = entry.indices;
        row.physiognomyIndex = composite(entry.indices, indexWeights);
        row.overallScore = composite(entry.overallScores, overallWeights);
        rows.append(row);
    }
    assignRanks(rows);
    return rows;
}

void assignRanks(QList<RankingRow>& rows)
{
    QList<int> values;
    for (const RankingRow& row : std::as_const(rows))
        if (row.physiognomyIndex)
            values.append(*row.physiognomyIndex);
    std::sort(values.begin(), values.end(), std::greater<int>());
    for (RankingRow& row : rows) {
        row.rank.reset();
        if (!row.physiognomyIndex)
            continue;
        // One more than the number of rows ranked strictly higher.
        const auto firstEqual =
            std::lower_bound(values.cbegin(), values.cend(), *row.physiognomyIndex, std::greater<int>());
        // With indices 90, 80, 80 and 70 sorted high to low, lower_bound under greater finds the
        // first 80 at position 1, so both 80s get rank 2 and the 70 gets rank 4.
        row.rank = static_cast<int>(firstEqual - values.cbegin()) + 1;
    }
}

std::optional<int> figure(const RankingRow& row, int column)
{
    switch (column) {
    case RankColumn:
        return row.rank;
    case PhysiognomyColumn:
        return row.physiognomyIndex;
    case OverallColumn:
        return row.overallScore;
    default:
        if (column >= FirstIndexColumn && column < ColumnCount)
            return row.indices[column - FirstIndexColumn];
        return std::nullopt;
    }
}

QString cellText(const RankingRow& row, int column)
{
    // Name and sex are the text columns: the name is shown as stored, the sex through the
    // "Subject" context, which shows a word with no translation as stored.
    if (column == NameColumn)
        return row.name;
    // The sex is stored as the Simplified word; it is shown in the current language.
    if (column == SexColumn)
        return QCoreApplication::translate("Subject", row.sex.toUtf8().constData());
    const std::optional<int> value = figure(row, column);
    return value ? QString::number(*value) : QString();
}

bool sortsBefore(const std::optional<int>& left, const std::optional<int>& right, Qt::SortOrder order)
{
    if (left && right)
        return *left < *right;
    if (!left && !right)
        return false;
    // Exactly one blank.
    const bool leftBlank = !left;
    // Ascending, a blank left against a right of 5 gives false and a blank right gives true, so
    // the blank sorts last. Descending, the proxy swaps the sides and the order flips the result,
    // so the blank again ends last.
    return order == Qt::AscendingOrder ? !leftBlank : leftBlank;
}

QByteArray csvText(const QStringList& header, const QList<QStringList>& rows, const QList<int>& quotedColumns)
{
    QString text;
    QStringList fields;
    for (const QString& caption : header)
        fields << csvField(caption, true);
    text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const QStringList& row : rows) {
        fields.clear();
        for (int column = 0; column < row.size(); ++column)
            fields << csvField(row[column], quotedColumns.contains(column));
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // The three bytes are the UTF-8 byte-order mark, prefixed to the encoded text rather than part
    // of it.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString csvFileName(const QDate& date)
{
    // The title is translated through the same "Ranking" context it was marked in.
    return QCoreApplication::translate("Ranking", kTitle.toUtf8().constData()) + QLatin1Char('-') +
           date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}

} // namespace Ranking
