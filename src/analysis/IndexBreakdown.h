#pragma once

#include "LifeIndex.h"

#include <QList>
#include <QString>

class FaceSelections;
class MannerSelections;

// Why each life index is what it is: what every chosen option adds to it, before the base and the cut.
namespace IndexBreakdown {

struct Contribution
{
    enum class Side
    {
        Face,
        Manner,
    };

    Side side = Side::Face;
    int region = 0; // face only; 0 for a demeanour option
    int topic = 0;
    int option = 0;
    QString label; // the option as the trait page lists it
    QString group; // where it belongs: "眼睛 · 眼睛的大小", "言谈举止 · 走相"
    Deltas deltas{};
    // The text that explains the option: its 相理意义 (face) or its 性情 (demeanour).
    int textId = 0;
};

// One entry per chosen face option (regions and topics in catalog order) followed by one per ticked
// demeanour option (topics and options in catalog order).
QList<Contribution> contributions(const FaceSelections& face, const MannerSelections& manner);

// The base plus every contribution, each index left uncut; ComputeLifeIndices is this cut to 0..100.
LifeIndices totals(const QList<Contribution>& rows);
LifeIndices cut(const LifeIndices& totals);

} // namespace IndexBreakdown
