#pragma once

#include "StoreResult.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// Rows keyed by 序号: the two weight tables, and the index and score rows of table exponent and allPK.

// Reads `columns` of every row whose 序号 is `number`, in table order; the last such row wins. A row
// counts only when all its columns were read. On a database error fails with "读取数据库失败!"; in every case `values`
// keeps its values where no row was taken (it is first extended with zeros to one value per column).
StoreResult readNumberedRow(Database& db, const QString& table, const QStringList& columns, int number,
                            QList<int>& values);

// Writes `values` into `columns` of every row whose 序号 is `number`, in one transaction. On failure answers
// "保存数据失败!" and leaves the table as it was. A table without such a row is a failure
// too: what was to be stored would be lost without a word.
StoreResult saveNumberedRow(Database& db, const QString& table, const QStringList& columns, int number,
                            const QList<int>& values);

// The two sets of importance weights: the ten life indices (相理ＰＫ and the physiognomy index) and the
// eight overall criteria (全面ＰＫ). Each keeps its defaults, which are only read, and its current values.
enum class WeightSetKind
{
    IndexWeights,
    OverallWeights,
};

// Read and write like readNumberedRow and saveNumberedRow, with the same answers.
StoreResult loadDefaultWeights(Database& db, WeightSetKind kind, QList<int>& weights);
StoreResult loadCurrentWeights(Database& db, WeightSetKind kind, QList<int>& weights);
StoreResult saveCurrentWeights(Database& db, WeightSetKind kind, const QList<int>& weights);

// A subject's stored figures, by its 序号: the ten life indices and the eight overall scores. The reads
// set the values to zeros first, so a subject without a row shows zeros rather than the previous
// subject's figures.
StoreResult readLifeIndices(Database& db, int number, QList<int>& indices);
StoreResult readOverallScores(Database& db, int number, QList<int>& scores);
StoreResult saveOverallScores(Database& db, int number, const QList<int>& scores);
