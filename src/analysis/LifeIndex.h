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
