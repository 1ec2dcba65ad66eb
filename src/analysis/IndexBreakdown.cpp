/*
 * Lists, per chosen option, the deltas that ComputeLifeIndices adds up, with the label, group and
 * explaining text the breakdown page shows; totals then adds them to the base and cut clamps the
 * result. A face entry counts when its selection is nonzero and a demeanour entry only when its
 * selection is 1, the same tests the computation uses, so the totals of these rows, once cut,
 * match its result.
 */
#include "IndexBreakdown.h"

#include "FeatureCatalog.h"
#include "LifeIndexComputation.h"
#include "Selections.h"

#include <QCoreApplication>

#include <algorithm>

namespace IndexBreakdown {
namespace {

constexpr auto kSeparator = u" · ";

} // namespace

QList<Contribution> contributions(const FaceSelections& face, const MannerSelections& manner)
{
    QList<Contribution> rows;
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        for (int t = 1; t <= FeatureCatalog::topicCount(r); ++t) {
            const OptionEntry& e = face.entry(r, t);
            if (e.selection == 0)
                continue;
            Contribution row;
            row.side = Contribution::Side::Face;
            row.region = r;
            row.topic = t;
            row.option = e.selection;
            row.label = FeatureCatalog::shown(FeatureCatalog::optionLabel(r, t, e.selection));
            row.group = FeatureCatalog::shown(FeatureCatalog::regionName(r)) + QString::fromUtf16(kSeparator) +
                        FeatureCatalog::unspread(FeatureCatalog::shown(FeatureCatalog::topicName(r, t)));
            // The entry's own deltas, as the computation adds them, not a fresh look-up in the table.
            row.deltas = e.deltas;
            row.textId = FeatureCatalog::meaningId(r, t, e.selection);
            rows << row;
        }
    for (int t = 1; t <= FeatureCatalog::mannerTopicCount(); ++t)
        for (int k = 1; k <= FeatureCatalog::mannerOptionCount(t); ++k) {
            const OptionEntry& e = manner.entry(t, k);
            // Only a selection of 1 counts as ticked here; any other value adds nothing, as in
            // ComputeLifeIndices.
            if (e.selection != 1)
                continue;
            Contribution row;
            row.side = Contribution::Side::Manner;
            row.topic = t;
            row.option = k;
            row.label = FeatureCatalog::shown(FeatureCatalog::mannerOptionLabel(t, k));
            row.group = QCoreApplication::translate("IndexBreakdown", "言谈举止") + QString::fromUtf16(kSeparator) +
                        FeatureCatalog::unspread(FeatureCatalog::shown(FeatureCatalog::mannerTopicName(t)));
            row.deltas = e.deltas;
            row.textId = FeatureCatalog::temperamentId(t, k);
            rows << row;
        }
    return rows;
}

LifeIndices totals(const QList<Contribution>& rows)
{
    LifeIndices sum;
    // The sum stays uncut: base 50 with deltas +30 and +40 gives 120 here, and cut later turns it
    // into 100.
    sum.fill(kLifeIndexBase);
    for (const Contribution& row : rows)
        for (int i = 0; i < kLifeIndexCount; ++i)
            sum[i] += row.deltas[i];
    return sum;
}

LifeIndices cut(const LifeIndices& totals)
{
    LifeIndices values = totals;
    // Each index is held to 0..100 on its own, so a total of -8 becomes 0.
    for (int& v : values)
        v = std::clamp(v, 0, 100);
    return values;
}

} // namespace IndexBreakdown
