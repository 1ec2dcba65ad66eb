#include "LifeIndex.h"

namespace {

constexpr const char16_t* kNames[kLifeIndexCount] = {
    u"健康", u"财富", u"智力", u"诚信", u"勤俭", u"浪漫", u"温柔", u"贞洁", u"魅力", u"性能力",
};

} // namespace

QString lifeIndexName(int i)
{
    if (i < 0 || i >= kLifeIndexCount)
        return {};
    return QString::fromUtf16(kNames[i]);
}

QString lifeIndexCaption(int i)
{
    if (i < 0 || i >= kLifeIndexCount)
        return {};
    return lifeIndexName(i) + QStringLiteral("指数");
}
