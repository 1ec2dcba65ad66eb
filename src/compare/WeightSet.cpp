/*
 * Builds the two weight sets the weights dialog shows, translating titles and messages at each
 * call. The index set has one label per life index and a limit of 100; the overall set has one
 * label per overall criterion and a limit of 80.
 */
#include "WeightSet.h"

#include "LifeIndex.h"

#include <QCoreApplication>

WeightSet WeightSet::indexWeights()
{
    WeightSet s;
    s.title = QCoreApplication::translate("WeightSet", "设定十大指数重要值");
    s.kind = WeightSetKind::IndexWeights;
    for (int i = 0; i < kLifeIndexCount; ++i)
        s.labels << lifeIndexCaption(i);
    s.limit = 100;
    s.limitMessage = QCoreApplication::translate("WeightSet", "重要值之和不能超过100！");
    s.note = QCoreApplication::translate("WeightSet", "（总值最高为100，每项平均值为10）");
    return s;
}

WeightSet WeightSet::overallWeights()
{
    WeightSet s;
    s.title = QCoreApplication::translate("WeightSet", "设定全面ＰＫ重要值");
    s.kind = WeightSetKind::OverallWeights;
    for (int i = 0; i < kOverallCriterionCount; ++i)
        s.labels << overallCriterionCaption(i);
    s.limit = 80;
    s.limitMessage = QCoreApplication::translate("WeightSet", "重要值之和不能超过80！");
    s.note = QCoreApplication::translate("WeightSet", "（总值最高为80，每项平均值为10）");
    return s;
}
