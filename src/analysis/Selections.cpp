/*
 * Holds one subject's face and demeanour selections in fixed tables addressed by 1-based numbers.
 * Each entry carries a selection, an option count and the deltas that go with it. Every read or
 * write first checks the numbers against the table size: a read outside returns a shared empty
 * entry, and a write outside does nothing. Face choices are checked against the catalog's option
 * count and take their deltas from the delta table at once. Selections loaded from storage leave
 * the deltas alone, so RebuildFaceDeltas must run after them. Demeanour entries get their deltas
 * once, at construction, and only their ticks change afterwards.
 */
#include "Selections.h"

#include "DeltaTable.h"
#include "FeatureCatalog.h"

namespace {

// Static, so the reference handed out for an out-of-table read stays valid for the whole run.
const OptionEntry kEmptyEntry{};

bool sameEntry(const OptionEntry& a, const OptionEntry& b)
{
    return a.optionCount == b.optionCount && a.selection == b.selection && a.deltas == b.deltas;
}

} // namespace

FaceSelections::FaceSelections()
{
    ClearFaceSelections(*this);
}

bool FaceSelections::inTable(int region, int topic)
{
    return region >= 1 && region <= kRegionSlots && topic >= 1 && topic <= kTopicSlots;
}

const OptionEntry& FaceSelections::entry(int region, int topic) const
{
    // Numbers shift by one to the array index: region 1, topic 3 reads m_entries[0][2], while
    // region 15 reads kEmptyEntry.
    return inTable(region, topic) ? m_entries[region - 1][topic - 1] : kEmptyEntry;
}

int FaceSelections::selection(int region, int topic) const
{
    return entry(region, topic).selection;
}

void FaceSelections::choose(int region, int topic, int option)
{
    if (!inTable(region, topic))
        return;
    // Option 0, or one past the count (such as 5 on a topic with 4 options), clears the topic
    // instead of storing anything.
    if (option < 1 || option > FeatureCatalog::optionCount(region, topic)) {
        clearTopic(region, topic);
        return;
    }
    OptionEntry& e = m_entries[region - 1][topic - 1];
    e.selection = option;
    e.deltas = DeltaTable::face(region, topic, option);
}

void FaceSelections::clearTopic(int region, int topic)
{
    if (!inTable(region, topic))
        return;
    OptionEntry& e = m_entries[region - 1][topic - 1];
    e.selection = 0;
    e.deltas = {};
}

void FaceSelections::setOptionCount(int region, int topic, int count)
{
    if (inTable(region, topic))
        m_entries[region - 1][topic - 1].optionCount = count;
}

void FaceSelections::setStoredSelection(int region, int topic, int value)
{
    if (!inTable(region, topic))
        return;
    const bool valid = value >= 1 && value <= FeatureCatalog::optionCount(region, topic);
    m_entries[region - 1][topic - 1].selection = valid ? value : 0;
}

bool FaceSelections::operator==(const FaceSelections& other) const
{
    for (int r = 0; r < kRegionSlots; ++r)
        for (int t = 0; t < kTopicSlots; ++t)
            if (!sameEntry(m_entries[r][t], other.m_entries[r][t]))
                return false;
    return true;
}

MannerSelections::MannerSelections()
{
    ClearMannerSelections(*this);
    setUpDeltas();
}

bool MannerSelections::inTable(int topic, int option)
{
    return topic >= 1 && topic <= kTopicSlots && option >= 1 && option <= kOptionSlots;
}

const OptionEntry& MannerSelections::entry(int topic, int option) const
{
    return inTable(topic, option) ? m_entries[topic - 1][option - 1] : kEmptyEntry;
}

int MannerSelections::selection(int topic, int option) const
{
    return entry(topic, option).selection;
}

void MannerSelections::toggle(int topic, int option)
{
    if (!inTable(topic, option))
        return;
    int& s = m_entries[topic - 1][option - 1].selection;
    // Any non-zero value, such as a stored 2, turns to 0 rather than 1.
    s = s == 0 ? 1 : 0;
}

void MannerSelections::clearTopic(int topic)
{
    if (topic < 1 || topic > kTopicSlots)
        return;
    // Only the ticks are reset; the deltas set up at construction stay.
    for (auto& e : m_entries[topic - 1])
        e.selection = 0;
}

void MannerSelections::setStoredSelection(int topic, int option, int value)
{
    if (!inTable(topic, option))
        return;
    const bool valid = value == 1 && option <= FeatureCatalog::mannerOptionCount(topic);
    m_entries[topic - 1][option - 1].selection = valid ? 1 : 0;
}

void MannerSelections::setUpDeltas()
{
    // Options 1..11 take part in the computation; 12..14 are storage room only and keep zeros.
    for (int t = 1; t <= kTopicSlots; ++t)
        for (int k = 1; k <= 11; ++k)
            m_entries[t - 1][k - 1].deltas = DeltaTable::manner(t, k);
}

bool MannerSelections::operator==(const MannerSelections& other) const
{
    for (int t = 0; t < kTopicSlots; ++t)
        for (int k = 0; k < kOptionSlots; ++k)
            if (!sameEntry(m_entries[t][k], other.m_entries[t][k]))
                return false;
    return true;
}

void ClearFaceSelections(FaceSelections& state)
{
    for (auto& row : state.m_entries)
        for (auto& e : row)
            e = OptionEntry{};
}

void RebuildFaceDeltas(FaceSelections& state)
{
    for (int r = 1; r <= FaceSelections::kRegionSlots; ++r)
        for (int t = 1; t <= FaceSelections::kTopicSlots; ++t) {
            OptionEntry& e = state.m_entries[r - 1][t - 1];
            // Entries with nothing selected are filled too, with the table's result for option 0.
            e.deltas = DeltaTable::face(r, t, e.selection);
        }
}

void ClearMannerSelections(MannerSelections& state)
{
    for (auto& row : state.m_entries)
        for (auto& e : row) {
            // The deltas are kept, so a cleared table does not need setUpDeltas again.
            e.optionCount = 0;
            e.selection = 0;
        }
}
