#pragma once

#include <QString>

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
PkOutcome comparePk(const QString& baseTitle, int posA, int posB, const QString& nameA, const QString& nameB,
                    int scoreA, int scoreB);
