#pragma once

#include "LifeIndex.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <array>
#include <optional>

// One stored subject as the ranking reads it. A value that could not be read, or lies outside what its
// column may hold, is missing: it shows as a blank and never stops the list.
struct RankingEntry
{
    static constexpr int kOverallCount = 8;

    int sequenceNumber = 0; // 0: the person row's number could not be read
    QString name;
    QString sex;
    std::array<std::optional<int>, kLifeIndexCount> indices;
    std::array<std::optional<int>, kOverallCount> overallScores;
};

// What the ranking table shows of one subject: its figures with the current weights applied, and its
// rank by the physiognomy index.
struct RankingRow
{
    int sequenceNumber = 0;
    QString name;
    QString sex;
    std::optional<int> rank;
    std::optional<int> physiognomyIndex; // stored indices with the current index weights
    std::optional<int> overallScore;     // stored overall scores with the current overall weights
    std::array<std::optional<int>, kLifeIndexCount> indices;
};

namespace Ranking {

// The table's columns, left to right.
enum Column
{
    RankColumn,
    NameColumn,
    SexColumn,
    PhysiognomyColumn,
    OverallColumn,
    FirstIndexColumn,
    ColumnCount = FirstIndexColumn + kLifeIndexCount,
};

inline const QString kTitle = QStringLiteral(QT_TRANSLATE_NOOP("Ranking", "对象排行榜"));
inline const QString kNothingStored = QStringLiteral(QT_TRANSLATE_NOOP("Ranking", "尚无保存的对象。"));
inline const QString kExportFailed = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "导出失败："));

// 排名, 姓名, 性别, 相理指数, 全面综合, then the ten index captions; empty outside the columns.
QString columnCaption(int column);

// Stored values a column may hold: life indices 0..100; overall scores what their fields take, 0..32767.
bool isValidIndex(int value);
bool isValidOverallScore(int value);

// The rows in the order given. A composite is missing when one of its values is, or when its weights could
// not be read (nullopt); a weight sum of 0 gives 0, as everywhere else in the program.
QList<RankingRow> buildRows(const QList<RankingEntry>& entries, const std::optional<QList<int>>& indexWeights,
                            const std::optional<QList<int>>& overallWeights);

// Competition ranks by physiognomy index, high to low: equal values share a rank and the next rank
// skips as many places (1, 2, 2, 4). A row without the index has no rank. Sets rank in every row.
void assignRanks(QList<RankingRow>& rows);

// The figure of a numeric column (rank, composites, indices); nullopt for a blank and for the text columns.
std::optional<int> figure(const RankingRow& row, int column);
// A cell as the table shows it: the number, the text, or empty for a blank.
QString cellText(const RankingRow& row, int column);

// The less-than of a sorting proxy over a numeric column. The proxy sorts descending by asking for
// less-than with the sides swapped, so a blank must count as the larger value ascending and as the smaller
// descending to stay at the bottom either way.
bool sortsBefore(const std::optional<int>& left, const std::optional<int>& right, Qt::SortOrder order);

// The table as CSV text (RFC 4180): a UTF-8 byte-order mark so spreadsheet programs read the Chinese, the
// header row, then one record per row, each line ended with CR LF. Fields of the columns in quotedColumns
// and of the header are always quoted; any other field only when it holds a comma, a quote or a line
// break. A quote inside a quoted field is doubled. A field that starts with =, +, -, @, a tab or a carriage
// return gets a leading apostrophe, so that no spreadsheet program runs it as a formula.
QByteArray csvText(const QStringList& header, const QList<QStringList>& rows, const QList<int>& quotedColumns);

// 对象排行榜-<YYYY-MM-DD>.csv
QString csvFileName(const QDate& date);

} // namespace Ranking
