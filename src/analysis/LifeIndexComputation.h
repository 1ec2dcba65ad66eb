#pragma once

#include "LifeIndex.h"

class FaceSelections;
class MannerSelections;

constexpr int kLifeIndexBase = 50;

// Base 50 plus the deltas of every chosen face option and every ticked demeanour option, each index
// clamped to 0..100 once, after all additions.
LifeIndices ComputeLifeIndices(const FaceSelections& face, const MannerSelections& manner);

// Sum of value x weight divided by weightSum, in 32-bit integers truncated toward zero. A weight sum of
// 0 (only reachable with a missing weight row) gives 0 rather than a division by zero.
int WeightedComposite(const int* values, const int* weights, int count, int weightSum);

template <typename Values, typename Weights>
int WeightedComposite(const Values& values, const Weights& weights, int weightSum)
{
    return WeightedComposite(values.data(), weights.data(), static_cast<int>(values.size()), weightSum);
}
