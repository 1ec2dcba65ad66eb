/*
 * Maps an index or criterion number either to its Chinese name, kept untranslated as a database
 * column, or to its translated form for display. Every function returns an empty text for a number
 * outside its table.
 */
#include "LifeIndex.h"

#include <QCoreApplication>

namespace {

// QT_TRANSLATE_NOOP only marks these strings for the "Catalog" context; they stay Simplified here
// and are translated at the call in lifeIndexShownName, whose context must match.
constexpr const char* kNames[kLifeIndexCount] = {
    QT_TRANSLATE_NOOP("Catalog", "健康"),   QT_TRANSLATE_NOOP("Catalog", "财富"), QT_TRANSLATE_NOOP("Catalog", "智力"),
    QT_TRANSLATE_NOOP("Catalog", "诚信"),   QT_TRANSLATE_NOOP("Catalog", "勤俭"), QT_TRANSLATE_NOOP("Catalog", "浪漫"),
    QT_TRANSLATE_NOOP("Catalog", "温柔"),   QT_TRANSLATE_NOOP("Catalog", "贞洁"), QT_TRANSLATE_NOOP("Catalog", "魅力"),
    QT_TRANSLATE_NOOP("Catalog", "性能力"),
};

// Written out whole rather than built from the name, so that a language can word each caption its own way.
constexpr const char* kCaptions[kLifeIndexCount] = {
    QT_TRANSLATE_NOOP("Catalog", "健康指数"), QT_TRANSLATE_NOOP("Catalog", "财富指数"),
    QT_TRANSLATE_NOOP("Catalog", "智力指数"), QT_TRANSLATE_NOOP("Catalog", "诚信指数"),
    QT_TRANSLATE_NOOP("Catalog", "勤俭指数"), QT_TRANSLATE_NOOP("Catalog", "浪漫指数"),
    QT_TRANSLATE_NOOP("Catalog", "温柔指数"), QT_TRANSLATE_NOOP("Catalog", "贞洁指数"),
    QT_TRANSLATE_NOOP("Catalog", "魅力指数"), QT_TRANSLATE_NOOP("Catalog", "性能力指数"),
};

// Serves both criterion functions: the name reads the string as is, the caption passes it through
// the same "Catalog" context.
constexpr const char* kCriteria[kOverallCriterionCount] = {
    QT_TRANSLATE_NOOP("Catalog", "相理指数"), QT_TRANSLATE_NOOP("Catalog", "身体健康"),
    QT_TRANSLATE_NOOP("Catalog", "文化程度"), QT_TRANSLATE_NOOP("Catalog", "外形相貌"),
    QT_TRANSLATE_NOOP("Catalog", "品质性情"), QT_TRANSLATE_NOOP("Catalog", "经济状况"),
    QT_TRANSLATE_NOOP("Catalog", "职业状况"), QT_TRANSLATE_NOOP("Catalog", "性格相配"),
};

} // namespace

QString lifeIndexName(int i)
{
    if (i < 0 || i >= kLifeIndexCount)
        return {};
    // fromUtf8 rather than translate, because the name is a column key and must not change with
    // the language.
    return QString::fromUtf8(kNames[i]);
}

QString lifeIndexShownName(int i)
{
    if (i < 0 || i >= kLifeIndexCount)
        return {};
    return QCoreApplication::translate("Catalog", kNames[i]);
}

QString lifeIndexCaption(int i)
{
    if (i < 0 || i >= kLifeIndexCount)
        return {};
    return QCoreApplication::translate("Catalog", kCaptions[i]);
}

QString overallCriterionName(int i)
{
    if (i < 0 || i >= kOverallCriterionCount)
        return {};
    return QString::fromUtf8(kCriteria[i]);
}

QString overallCriterionCaption(int i)
{
    if (i < 0 || i >= kOverallCriterionCount)
        return {};
    return QCoreApplication::translate("Catalog", kCriteria[i]);
}
