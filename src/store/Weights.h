#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// Reads the weight columns of every row whose 序号 is `row`, in table order; the last such row wins.
// A row counts only when all its columns were read. On a database error shows "读取数据库失败!" and
// returns false; in every case weights keeps its values where no row was taken (it is first extended
// with zeros to one value per column).
bool LoadWeightRow(Database& db, const QString& table, const QStringList& columns, int row, QList<int>& weights);

// Writes the weights into every row whose 序号 is 2, in one transaction. On failure shows "保存数据失败!",
// leaves the table as it was and returns false. A table without row 2 is left unchanged, which is not a
// failure.
bool SaveWeightRow2(Database& db, const QString& table, const QStringList& columns, const QList<int>& weights);
