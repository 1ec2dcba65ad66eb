#pragma once

#include "LifeIndex.h"

#include <QString>

#include <array>

// What a trait page holds for the topic it shows last: the texts and deltas of its options, loaded from
// the catalog, the delta table and the interpretation texts.

constexpr int kFaceOptionRows = 6;
constexpr int kMannerOptionRows = 10;

struct FaceTopicContent
{
    int optionCount = 0; // 0 for a number pair outside the catalog
    QString description;
    std::array<QString, kFaceOptionRows> meanings;
    std::array<QString, kFaceOptionRows> strategies;
    std::array<Deltas, kFaceOptionRows> deltas{};
};

struct MannerTopicContent
{
    int optionCount = 0;
    std::array<QString, kMannerOptionRows> temperaments;
    std::array<QString, kMannerOptionRows> fates;
};

FaceTopicContent loadFaceTopic(int region, int topic);
MannerTopicContent loadMannerTopic(int topic);
