#pragma once

#include "LifeIndex.h"

// Raw rows of the trait catalog. Only FeatureCatalog and DeltaTable read them.
namespace CatalogData {

struct FaceOptionRow
{
    int region;
    int topic;
    int option;
    const char* label;
    Deltas deltas;
};

struct FaceTopicRow
{
    int region;
    int topic;
    const char* name;
    int optionCount;
    int textBase;
};

struct MannerOptionRow
{
    int topic;
    int option;
    const char* label;
    Deltas deltas;
};

struct MannerTopicRow
{
    int topic;
    const char* name;
    int optionCount;
    int textBase;
};

extern const FaceOptionRow kFaceOptions[118];
extern const FaceTopicRow kFaceTopics[48];
extern const MannerOptionRow kMannerOptions[38];
extern const MannerTopicRow kMannerTopics[5];

} // namespace CatalogData
