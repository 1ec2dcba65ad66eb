#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// What a comparison shows beside the two columns once its sides are known.
struct PkOutcome
{
    QString title;
    QString winner;
    QString loser;
    QString gap;
};

// posA and posB are the chosen list positions, -1 where nothing is chosen. A result needs two different
// positions; two subjects that merely share a name still compare.
PkOutcome ComparePk(const QString& baseTitle, int posA, int posB, const QString& nameA, const QString& nameB,
                    int scoreA, int scoreB);

// Reads `columns` of every row of `table` whose 序号 equals `number` (the last such row wins) into
// `values`, which is set to zeros first so a subject without a row shows zeros rather than the previous
// subject's figures. On a database error shows "读取数据库失败!", keeps what was read and returns false.
bool ReadNumberedRow(Database& db, const QString& table, const QStringList& columns, int number, QList<int>& values);

// Writes `values` into `columns` of every row of `table` whose 序号 equals `number`, in one transaction.
// On a database error shows "保存数据失败!" and returns false; nothing is half-written.
bool WriteNumberedRow(Database& db, const QString& table, const QStringList& columns, int number,
                      const QList<int>& values);
