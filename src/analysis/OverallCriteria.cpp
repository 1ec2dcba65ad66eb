#include "OverallCriteria.h"

namespace OverallCriteria {

const QStringList& names()
{
    // Built once on first call; it holds the same eight names, in the same order, that
    // overallCriterionName gives.
    static const QStringList list = {
        QStringLiteral("相理指数"), QStringLiteral("身体健康"), QStringLiteral("文化程度"), QStringLiteral("外形相貌"),
        QStringLiteral("品质性情"), QStringLiteral("经济状况"), QStringLiteral("职业状况"), QStringLiteral("性格相配"),
    };
    return list;
}

} // namespace OverallCriteria
