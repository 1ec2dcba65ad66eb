/*
 * Builds each column-name list once, in a function-local static, and hands out references to it.
 * The index and overall lists take their names from the LifeIndex name functions, so their order
 * is the order of those indices.
 */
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
    // An immediately called lambda fills this on first use, and every later call returns the same
    // list.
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
    static const QStringList columns = [] {
        QStringList list;
        for (int i = 0; i < kOverallCriterionCount; ++i)
            list << overallCriterionName(i);
        return list;
    }();
    return columns;
}

} // namespace Schema
