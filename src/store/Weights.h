#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// Rows keyed by 序号: the two weight tables, and the index and score rows of table exponent and allPK.

// Reads `columns` of every row whose 序号 is `number`, in table order; the last such row wins. A row
// counts only when all its columns were read. On a database error shows "读取数据库失败!" and returns
// false; in every case `values` keeps its values where no row was taken (it is first extended with zeros
// to one value per column).
bool readNumberedRow(Database& db, const QString& table, const QStringList& columns, int number, QList<int>& values);

// Writes `values` into `columns` of every row whose 序号 is `number`, in one transaction. On failure shows
// "保存数据失败!", leaves the table as it was and returns false. A table without such a row is a failure
// too: what was to be stored would be lost without a word.
bool saveNumberedRow(Database& db, const QString& table, const QStringList& columns, int number,
                     const QList<int>& values);

// The two sets of importance weights: the ten life indices (相理ＰＫ and the physiognomy index) and the
// eight overall criteria (全面ＰＫ). Each keeps its defaults, which are only read, and its current values.
enum class WeightSetKind
{
    IndexWeights,
    OverallWeights,
};

// Read and write like readNumberedRow and saveNumberedRow, messages included.
bool loadDefaultWeights(Database& db, WeightSetKind kind, QList<int>& weights);
bool loadCurrentWeights(Database& db, WeightSetKind kind, QList<int>& weights);
bool saveCurrentWeights(Database& db, WeightSetKind kind, const QList<int>& weights);

// A subject's stored figures, by its 序号: the ten life indices and the eight overall scores. The reads
// set the values to zeros first, so a subject without a row shows zeros rather than the previous
// subject's figures.
bool readLifeIndices(Database& db, int number, QList<int>& indices);
bool readOverallScores(Database& db, int number, QList<int>& scores);
bool saveOverallScores(Database& db, int number, const QList<int>& scores);
