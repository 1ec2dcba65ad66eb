/*
 * Works out the marks that the trait lists show for how much the user has answered. isAnswered
 * tests one face selection against the catalog. regionCount and tickCount count over the catalog's
 * numbering from 1 up to each count. The mark functions turn those counts into text. Selections
 * are only read, so calls may come in any order.
 */
#include "AnsweredTopics.h"

#include "FeatureCatalog.h"

namespace AnsweredTopics {
QString checkMark()
{
    return QStringLiteral("\u2713");
}

QString countMark(const Count& count)
{
    return QStringLiteral("%1/%2").arg(count.answered).arg(count.total);
}

QString tickMark(int ticked)
{
    return ticked > 0 ? checkMark() + QLatin1Char(' ') + QString::number(ticked) : QString();
}

bool isAnswered(const FaceSelections& selections, int region, int topic)
{
    // The catalog test comes first, so a value stored for a topic outside the catalog never
    // counts. A selection of 0 or below reads as unanswered.
    return FeatureCatalog::isFaceTopic(region, topic) && selections.selection(region, topic) >= 1;
}

Count regionCount(const FaceSelections& selections, int region)
{
    Count count;
    count.total = FeatureCatalog::topicCount(region);
    // A region outside the catalog has a total of 0, so the loop never runs and the count stays
    // {0, 0}.
    for (int topic = 1; topic <= count.total; ++topic) {
        if (isAnswered(selections, region, topic))
            ++count.answered;
    }
    return count;
}

Count tickCount(const MannerSelections& selections, int topic)
{
    Count count;
    count.total = FeatureCatalog::mannerOptionCount(topic);
    for (int option = 1; option <= count.total; ++option) {
        if (selections.isTicked(topic, option))
            ++count.answered;
    }
    return count;
}

QString topicMark(const FaceSelections& selections, int region, int topic)
{
    return isAnswered(selections, region, topic) ? checkMark() : QString();
}

QString regionMark(const FaceSelections& selections, int region)
{
    const Count count = regionCount(selections, region);
    // A region with no topics shows nothing rather than "0/0". With 3 of 11 answered it shows
    // "3/11".
    return count.total > 0 ? countMark(count) : QString();
}

QString mannerTopicMark(const MannerSelections& selections, int topic)
{
    // Only the ticked number shows, not the total: 2 ticks out of 5 options gives "✓ 2", and 0
    // ticks gives an empty text.
    return tickMark(tickCount(selections, topic).answered);
}

} // namespace AnsweredTopics
