#pragma once

#include "Selections.h"

#include <QString>

// What the user has answered so far, for the marks the trait lists show beside their names. Only topics and
// options of the catalog count: the selection tables are larger than the catalog.
namespace AnsweredTopics {

struct Count
{
    int answered = 0;
    int total = 0;

    bool operator==(const Count& other) const { return answered == other.answered && total == other.total; }
};

// Whether the face topic has a choice.
bool isAnswered(const FaceSelections& selections, int region, int topic);
// How many of the region's topics have a choice, of how many it has; {0, 0} outside the catalog.
Count regionCount(const FaceSelections& selections, int region);
// How many of the demeanour topic's options are ticked, of how many it has; {0, 0} outside the catalog.
Count tickCount(const MannerSelections& selections, int topic);

// "✓", the mark of an answered topic.
QString checkMark();
// "3/11" for a count of a region's answered topics.
QString countMark(const Count& count);
// "✓ 2" for two ticks, an empty text for none.
QString tickMark(int ticked);

// The marks as the lists show them: "✓" for an answered face topic, "3/11" for a region, and for a
// demeanour topic "✓ 2" when two are ticked. An empty text where there is nothing to mark.
QString topicMark(const FaceSelections& selections, int region, int topic);
QString regionMark(const FaceSelections& selections, int region);
QString mannerTopicMark(const MannerSelections& selections, int topic);

} // namespace AnsweredTopics
