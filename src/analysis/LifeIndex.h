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
// Caption of index i as the dialogs show it ("健康指数"); empty outside 0..9.
QString lifeIndexCaption(int i);
