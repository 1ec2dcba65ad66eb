#pragma once

#include <QString>

#include <array>

// The ten life indices, always in this order (健康 to 性能力, see lifeIndexName): deltas, computed indices,
// stored index columns and importance weights all use it.
constexpr int kLifeIndexCount = 10;

using Deltas = std::array<int, kLifeIndexCount>;
using LifeIndices = std::array<int, kLifeIndexCount>;

// Short name of index i ("健康"), which is also its database column; empty outside 0..9.
QString lifeIndexName(int i);
// Short name of index i in the current language, for display only; empty outside 0..9.
QString lifeIndexShownName(int i);

// Caption of index i as the dialogs show it ("健康指数"), in the current language; empty outside 0..9.
QString lifeIndexCaption(int i);

// The eight criteria of the overall comparison, always in this order (相理指数 to 性格相配); the first is the
// weighted composite of the ten indices. Stored marks and their weights use the same order.
constexpr int kOverallCriterionCount = 8;

// Name of criterion i, which is also its database column; empty outside 0..7.
QString overallCriterionName(int i);
// Caption of criterion i in the current language, for display; empty outside 0..7.
QString overallCriterionCaption(int i);
