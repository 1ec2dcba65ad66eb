#include "WeightSet.h"

#include "LifeIndex.h"
#include "Schema.h"

#include <algorithm>
#include <numeric>

const WeightSet& WeightSet::indexWeights()
{
    static const WeightSet set = [] {
        WeightSet s;
        s.title = QStringLiteral("设定十大指数重要值");
        s.table = Schema::kExponentImportant;
        s.columns = Schema::indexColumns();
        for (int i = 0; i < kLifeIndexCount; ++i)
            s.labels << lifeIndexCaption(i);
        s.limit = 100;
        s.limitMessage = QStringLiteral("重要值之和不能超过100！");
        s.note = QStringLiteral("（总值最高为100，每项平均值为10）");
        return s;
    }();
    return set;
}

const WeightSet& WeightSet::overallWeights()
{
    static const WeightSet set = [] {
        WeightSet s;
        s.title = QStringLiteral("设定全面ＰＫ重要值");
        s.table = Schema::kAllPKImportant;
        s.columns = Schema::overallColumns();
        s.labels = Schema::overallColumns();
        s.limit = 80;
        s.limitMessage = QStringLiteral("重要值之和不能超过80！");
        s.note = QStringLiteral("（总值最高为80，每项平均值为10）");
        return s;
    }();
    return set;
}

int WeightSum(const QList<int>& weights)
{
    return std::accumulate(weights.begin(), weights.end(), 0);
}

bool ApplyRunningSum(QList<int>& weights, int changed, int limit)
{
    if (changed < 0 || changed >= weights.size())
        return false;
    const int sum = WeightSum(weights);
    if (sum <= limit)
        return false;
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
