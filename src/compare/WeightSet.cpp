#include "WeightSet.h"

#include "LifeIndex.h"
#include "Schema.h"

const WeightSet& WeightSet::indexWeights()
{
    static const WeightSet set = [] {
        WeightSet s;
        s.title = QStringLiteral("设定十大指数重要值");
        s.kind = WeightSetKind::IndexWeights;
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
        s.kind = WeightSetKind::OverallWeights;
        s.labels = Schema::overallColumns();
        s.limit = 80;
        s.limitMessage = QStringLiteral("重要值之和不能超过80！");
        s.note = QStringLiteral("（总值最高为80，每项平均值为10）");
        return s;
    }();
    return set;
}
