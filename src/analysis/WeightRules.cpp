/*
 * Sums importance weights and keeps the sum within a limit, by cutting either the weight just
 * changed or the later weights in list order.
 */
#include "WeightRules.h"

#include <algorithm>
#include <numeric>

int weightSum(const QList<int>& weights)
{
    return std::accumulate(weights.begin(), weights.end(), 0);
}

bool applyRunningSum(QList<int>& weights, int changed, int limit)
{
    if (changed < 0 || changed >= weights.size())
        return false;
    const int sum = weightSum(weights);
    if (sum <= limit)
        return false;
    // With weights 30, 50, 40, limit 100 and index 2 changed, the sum is 120, so 40 becomes 20.
    weights[changed] = std::max(0, weights[changed] - (sum - limit));
    return true;
}

void cutToLimit(QList<int>& weights, int limit)
{
    int running = 0; // never above the limit, so a cut weight is never negative
    for (int& weight : weights) {
        if (running + weight > limit)
            weight = limit - running;
        running += weight;
    }
}
