#pragma once

#include "LifeIndex.h"

// Selection record of one face topic or one demeanour option.
struct OptionEntry
{
    int optionCount = 0; // face: the topic's option count once the topic was shown; demeanour: always 0
    int selection = 0;   // face: chosen option, 0 = none; demeanour: 1 = ticked
    Deltas deltas{};     // face: deltas of the chosen option; demeanour: the option's deltas, ticked or not
};

// The face selection state of one subject: one entry per (region, topic), both 1..14. The table is larger
// than the catalog; entries outside it stay empty.
class FaceSelections
{
public:
    static constexpr int kRegionSlots = 14;
    static constexpr int kTopicSlots = 14;

    FaceSelections();

    static bool inTable(int region, int topic);

    // Out-of-table numbers read as an empty entry and are ignored by every write.
    const OptionEntry& entry(int region, int topic) const;
    int selection(int region, int topic) const;

    void choose(int region, int topic, int option);
    void clearTopic(int region, int topic);
    void setOptionCount(int region, int topic, int count);

    // Sets a selection read from storage without touching the deltas (RebuildFaceDeltas derives them).
    // A value outside the topic's options, or a topic outside the catalog, reads as nothing selected.
    void setStoredSelection(int region, int topic, int value);

    bool operator==(const FaceSelections& other) const;
    bool operator!=(const FaceSelections& other) const { return !(*this == other); }

private:
    friend void ClearFaceSelections(FaceSelections& state);
    friend void RebuildFaceDeltas(FaceSelections& state);

    OptionEntry m_entries[kRegionSlots][kTopicSlots];
};

// The demeanour selection state of one subject: one entry per (topic 1..5, option 1..14).
class MannerSelections
{
public:
    static constexpr int kTopicSlots = 5;
    static constexpr int kOptionSlots = 14;

    // Starts with no tick and every entry's deltas set up from the table.
    MannerSelections();

    static bool inTable(int topic, int option);

    const OptionEntry& entry(int topic, int option) const;
    int selection(int topic, int option) const;
    bool isTicked(int topic, int option) const { return selection(topic, option) == 1; }

    void toggle(int topic, int option);
    void clearTopic(int topic);

    // A stored value other than 1, or an option outside the catalog, reads as not ticked.
    void setStoredSelection(int topic, int option, int value);

    // Fills every entry's deltas from the table: options 1..11 of each topic, zeros past its count.
    void setUpDeltas();

    bool operator==(const MannerSelections& other) const;
    bool operator!=(const MannerSelections& other) const { return !(*this == other); }

private:
    friend void ClearMannerSelections(MannerSelections& state);

    OptionEntry m_entries[kTopicSlots][kOptionSlots];
};

// Every face entry back to empty: option count, selection and deltas 0.
void ClearFaceSelections(FaceSelections& state);
// Every face entry's deltas from its selection; the option count is left as it is.
void RebuildFaceDeltas(FaceSelections& state);
// Every demeanour selection and option count 0; the deltas stay.
void ClearMannerSelections(MannerSelections& state);
