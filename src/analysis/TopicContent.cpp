/*
 * Gathers what a page shows for one face topic or one demeanour topic: the catalog's option count
 * and the interpretation texts of each option. Face topics also get each option's deltas. Options
 * are loaded from 1 up to the count, capped at the fixed number of rows.
 */
#include "TopicContent.h"

#include "DeltaTable.h"
#include "FeatureCatalog.h"
#include "InterpretationTexts.h"

#include <algorithm>

FaceTopicContent loadFaceTopic(int region, int topic)
{
    FaceTopicContent content;
    if (!FeatureCatalog::isFaceTopic(region, topic))
        return content;
    // A topic with 8 options still fills only 6 rows; options past the rows are not loaded.
    content.optionCount = std::min(FeatureCatalog::optionCount(region, topic), kFaceOptionRows);
    content.description = InterpretationTexts::text(FeatureCatalog::descriptionId(region, topic));
    for (int k = 1; k <= content.optionCount; ++k) {
        content.meanings[k - 1] = InterpretationTexts::text(FeatureCatalog::meaningId(region, topic, k));
        content.strategies[k - 1] = InterpretationTexts::text(FeatureCatalog::strategyId(region, topic, k));
        content.deltas[k - 1] = DeltaTable::face(region, topic, k);
    }
    return content;
}

MannerTopicContent loadMannerTopic(int topic)
{
    MannerTopicContent content;
    content.optionCount = std::min(FeatureCatalog::mannerOptionCount(topic), kMannerOptionRows);
    for (int k = 1; k <= content.optionCount; ++k) {
        content.temperaments[k - 1] = InterpretationTexts::text(FeatureCatalog::temperamentId(topic, k));
        content.fates[k - 1] = InterpretationTexts::text(FeatureCatalog::fateId(topic, k));
    }
    return content;
}
