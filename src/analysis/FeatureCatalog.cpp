/*
 * Answers questions about the trait catalog. Region and topic counts come from fixed tables here.
 * A face topic row is found by direct index into CatalogData::kFaceTopics, while option labels are
 * found by scanning the option rows. Text ids are derived from each topic row's textBase. Every
 * indexed lookup checks its numbers against the counts first and gives 0, an empty text or null
 * when they fall outside.
 */
#include "FeatureCatalog.h"

#include "CatalogData.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <array>

namespace FeatureCatalog {
namespace {

constexpr std::array<const char*, kRegionCount> kRegionNames = {
    QT_TRANSLATE_NOOP("Catalog", "眼睛"), QT_TRANSLATE_NOOP("Catalog", "眉毛"), QT_TRANSLATE_NOOP("Catalog", "鼻子"),
    QT_TRANSLATE_NOOP("Catalog", "耳朵"), QT_TRANSLATE_NOOP("Catalog", "嘴巴"), QT_TRANSLATE_NOOP("Catalog", "人中"),
    QT_TRANSLATE_NOOP("Catalog", "牙齿"), QT_TRANSLATE_NOOP("Catalog", "下巴"), QT_TRANSLATE_NOOP("Catalog", "脖子"),
};
// faceTopic indexes kFaceTopics on the assumption that its rows are grouped by region in this
// order. These counts sum to 48, the declared length of that array.
constexpr std::array<int, kRegionCount> kTopicsPerRegion = {11, 5, 8, 4, 6, 3, 4, 3, 4};

// Index of the first topic row of each region within CatalogData::kFaceTopics.
constexpr std::array<int, kRegionCount> firstTopicRows()
{
    // Running sums of the counts: first becomes {0, 11, 16, 24, 28, 34, 37, 41, 44}, and the last
    // region ends at row 48.
    std::array<int, kRegionCount> first{};
    int sum = 0;
    for (int r = 0; r < kRegionCount; ++r) {
        first[r] = sum;
        sum += kTopicsPerRegion[r];
    }
    return first;
}
constexpr std::array<int, kRegionCount> kFirstTopicRow = firstTopicRows();

const CatalogData::FaceTopicRow* faceTopic(int region, int topic)
{
    // Both numbers are checked before indexing, so a bad region never reads outside
    // kTopicsPerRegion or kFaceTopics.
    if (region < 1 || region > kRegionCount || topic < 1 || topic > kTopicsPerRegion[region - 1])
        return nullptr;
    // Region 3, topic 2 gives row 16 + 1 = 17.
    return &CatalogData::kFaceTopics[kFirstTopicRow[region - 1] + topic - 1];
}

const CatalogData::MannerTopicRow* mannerTopic(int topic)
{
    if (topic < 1 || topic > kMannerTopicCount)
        return nullptr;
    return &CatalogData::kMannerTopics[topic - 1];
}

bool isOption(const CatalogData::FaceTopicRow* row, int option)
{
    return row && option >= 1 && option <= row->optionCount;
}

} // namespace

int regionCount()
{
    return kRegionCount;
}

QString regionName(int region)
{
    if (region < 1 || region > kRegionCount)
        return {};
    // This returns the untranslated catalog text; shown translates it.
    return QString::fromUtf8(kRegionNames[region - 1]);
}

int topicCount(int region)
{
    if (region < 1 || region > kRegionCount)
        return 0;
    return kTopicsPerRegion[region - 1];
}

QString topicName(int region, int topic)
{
    const auto* row = faceTopic(region, topic);
    return row ? QString::fromUtf8(row->name) : QString();
}

bool isFaceTopic(int region, int topic)
{
    return faceTopic(region, topic) != nullptr;
}

int optionCount(int region, int topic)
{
    const auto* row = faceTopic(region, topic);
    return row ? row->optionCount : 0;
}

QString optionLabel(int region, int topic, int option)
{
    // There is no catalog check here: any triple with no matching row, option 0 included, gives an
    // empty text.
    for (const auto& row : CatalogData::kFaceOptions) {
        if (row.region == region && row.topic == topic && row.option == option)
            return QString::fromUtf8(row.label);
    }
    return {};
}

int descriptionId(int region, int topic)
{
    const auto* row = faceTopic(region, topic);
    return row ? row->textBase : 0;
}

int meaningId(int region, int topic, int option)
{
    const auto* row = faceTopic(region, topic);
    // A face topic's texts sit in a block starting at textBase. The description id is textBase
    // itself, meanings take the odd offsets and strategies the even ones. With textBase 100 and
    // option 2, the meaning is 103 and the strategy is 104.
    return isOption(row, option) ? row->textBase + 2 * option - 1 : 0;
}

int strategyId(int region, int topic, int option)
{
    const auto* row = faceTopic(region, topic);
    return isOption(row, option) ? row->textBase + 2 * option : 0;
}

int mannerTopicCount()
{
    return kMannerTopicCount;
}

QString mannerTopicName(int topic)
{
    const auto* row = mannerTopic(topic);
    return row ? QString::fromUtf8(row->name) : QString();
}

int mannerOptionCount(int topic)
{
    const auto* row = mannerTopic(topic);
    return row ? row->optionCount : 0;
}

QString mannerOptionLabel(int topic, int option)
{
    for (const auto& row : CatalogData::kMannerOptions) {
        if (row.topic == topic && row.option == option)
            return QString::fromUtf8(row.label);
    }
    return {};
}

int temperamentId(int topic, int option)
{
    const auto* row = mannerTopic(topic);
    // Demeanour topics have no description id. Option 1 takes textBase for its temperament and
    // textBase + 1 for its fate, and option 2 takes textBase + 2 and textBase + 3.
    return row && option >= 1 && option <= row->optionCount ? row->textBase + 2 * (option - 1) : 0;
}

int fateId(int topic, int option)
{
    const auto* row = mannerTopic(topic);
    return row && option >= 1 && option <= row->optionCount ? row->textBase + 2 * option - 1 : 0;
}

QString shown(const QString& text)
{
    // The text is looked up under context "Catalog" by its UTF-8 source. A text with no
    // translation comes back unchanged.
    return QCoreApplication::translate("Catalog", text.toUtf8().constData());
}

QString unspread(const QString& name)
{
    // Removes only the spaces that sit between two CJK characters in U+3400..U+9FFF, so "眼 睛"
    // becomes "眼睛" while spaces beside Latin letters or digits stay. Being static, the pattern is
    // built once.
    static const QRegularExpression spreading(QStringLiteral("(?<=[\\x{3400}-\\x{9fff}]) +(?=[\\x{3400}-\\x{9fff}])"));
    return QString(name).remove(spreading);
}

} // namespace FeatureCatalog
