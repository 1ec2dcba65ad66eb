#include "Schema.h"

#include "LifeIndex.h"

namespace Schema {

const QStringList& selectionColumns()
{
    static const QStringList columns = {
        QStringLiteral("one"),  QStringLiteral("two"), QStringLiteral("three"),  QStringLiteral("four"),
        QStringLiteral("five"), QStringLiteral("six"), QStringLiteral("seven"),  QStringLiteral("eight"),
        QStringLiteral("nine"), QStringLiteral("ten"), QStringLiteral("eleven"), QStringLiteral("twelve"),
    };
    return columns;
}

const QStringList& indexColumns()
{
    static const QStringList columns = [] {
        QStringList list;
        for (int i = 0; i < kLifeIndexCount; ++i)
            list << lifeIndexName(i);
        return list;
    }();
    return columns;
}

const QStringList& overallColumns()
{
    static const QStringList columns = {
        QStringLiteral("相理指数"), QStringLiteral("身体健康"), QStringLiteral("文化程度"), QStringLiteral("外形相貌"),
        QStringLiteral("品质性情"), QStringLiteral("经济状况"), QStringLiteral("职业状况"), QStringLiteral("性格相配"),
    };
    return columns;
}

} // namespace Schema
