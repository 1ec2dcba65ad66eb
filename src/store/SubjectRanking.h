#pragma once

#include "Ranking.h"
#include "StoreResult.h"

#include <QList>

#include <optional>

class Database;

// Everything the ranking shows, read in one pass over each table: the stored subjects (at most 49, in table
// order, as the subject list reads them), their index and overall-score rows, and both current weight sets.
struct RankingData
{
    QList<RankingEntry> entries;
    std::optional<QList<int>> indexWeights;   // nullopt when the row could not be read
    std::optional<QList<int>> overallWeights; // likewise
};

// A damaged value, row or table becomes a blank, never the end of the list. When a whole table cannot be
// read, the answer is "读取数据库失败!" once, and `data` holds what could be read.
StoreResult readRankingData(Database& db, RankingData& data);

// readRankingData with the weights applied and the ranks assigned, in table order.
StoreResult readRanking(Database& db, QList<RankingRow>& rows);
