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
        QStringLiteral(QT_TRANSLATE_NOOP("Catalog", "相理指数")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalog", "身体健康")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalog", "文化程度")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalog", "外形相貌")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalog", "品质性情")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalog", "经济状况")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalog", "职业状况")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalog", "性格相配")),
    };
    return columns;
}

} // namespace Schema
