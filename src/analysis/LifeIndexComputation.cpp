/*
 * Adds option deltas to a base of 50 and clamps each index once at the end; IndexBreakdown repeats
 * the same sum row by row. Also forms the weighted mean of stored values that the composites use.
 */
#include "LifeIndexComputation.h"

#include "Selections.h"

#include <algorithm>
#include <climits>

LifeIndices ComputeLifeIndices(const FaceSelections& face, const MannerSelections& manner)
{
    LifeIndices values;
    values.fill(kLifeIndexBase);
    for (int r = 1; r <= 12; ++r)
        for (int t = 1; t <= 12; ++t) {
            const OptionEntry& e = face.entry(r, t);
            if (e.selection != 0)
                for (int i = 0; i < kLifeIndexCount; ++i)
                    values[i] += e.deltas[i];
        }
    for (int t = 1; t <= 5; ++t)
        for (int k = 1; k <= 11; ++k) {
            const OptionEntry& e = manner.entry(t, k);
            if (e.selection == 1)
                for (int i = 0; i < kLifeIndexCount; ++i)
                    values[i] += e.deltas[i];
        }
    for (int& v : values)
        v = std::clamp(v, 0, 100);
    return values;
}

int WeightedComposite(const int* values, const int* weights, int count, int weightSum)
{
    if (weightSum == 0)
        return 0;
    // Accumulate in 64 bits so damaged stored values cannot overflow; the result of valid data is the
    // same as the 32-bit computation.
    long long sum = 0;
    for (int i = 0; i < count; ++i)
        sum += static_cast<long long>(values[i]) * weights[i];
    // With values {60, 40} and weights {3, 1}, the sum is 180 + 40 = 220, and over a weight sum of
    // 4 that gives 55; the quotient is held to the int range before the cast.
    return static_cast<int>(std::clamp<long long>(sum / weightSum, INT_MIN, INT_MAX));
}
