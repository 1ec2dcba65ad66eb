/*
 * Fills the four texts of a comparison from two chosen list positions, their names and their
 * scores: a title naming both sides, then the winner, the loser and the gap.
 */
#include "Comparison.h"

#include <QCoreApplication>

PkOutcome comparePk(const QString& baseTitle, int posA, int posB, const QString& nameA, const QString& nameB,
                    int scoreA, int scoreB)
{
    PkOutcome out;
    // A missing choice or the same position twice leaves the plain title and a single space in the
    // other three fields.
    if (posA < 0 || posB < 0 || posA == posB) {
        out.title = baseTitle;
        out.winner = out.loser = out.gap = QStringLiteral(" ");
        return out;
    }
    out.title = baseTitle + QStringLiteral(" — ") + nameA + QCoreApplication::translate("Comparison", " VS ") + nameB;
    // A tie puts the same text in winner and loser, with a gap of "0".
    if (scoreA == scoreB) {
        out.winner = out.loser = QCoreApplication::translate("Comparison", "势均力敌");
        out.gap = QStringLiteral("0");
    } else {
        // For scores 7 and 4, nameA wins, nameB loses and the gap is 3.
        const bool aWins = scoreA > scoreB;
        out.winner = aWins ? nameA : nameB;
        out.loser = aWins ? nameB : nameA;
        // Counted, so that a translation can say "1 point" and "2 points".
        const int gap = aWins ? scoreA - scoreB : scoreB - scoreA;
        out.gap = QCoreApplication::translate("Comparison", "%n 分", nullptr, gap);
    }
    return out;
}
