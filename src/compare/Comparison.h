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

// LoadNumberedRow into `values` set to zeros first, so a subject without a row shows zeros rather than
// the previous subject's figures.
bool ReadNumberedRow(Database& db, const QString& table, const QStringList& columns, int number, QList<int>& values);
