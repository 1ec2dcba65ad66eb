#pragma once

#include <QString>

// The fixed vocabulary of observable traits. All numbers count from 1; any number outside the
// catalog yields an empty label, a count of 0 or a text identifier of 0, never an out-of-range read.
namespace FeatureCatalog {

constexpr int kRegionCount = 9;
constexpr int kFaceTopicCount = 48;
constexpr int kFaceOptionCount = 118;
constexpr int kMaxFaceTopicsPerRegion = 11;
constexpr int kMaxFaceOptionsPerTopic = 5;

constexpr int kMannerTopicCount = 5;
constexpr int kMannerOptionCount = 38;
constexpr int kMaxMannerOptionsPerTopic = 10;

// Face side.
int regionCount();
QString regionName(int region);
int topicCount(int region);
QString topicName(int region, int topic);
bool isFaceTopic(int region, int topic);
int optionCount(int region, int topic);
QString optionLabel(int region, int topic, int option);
int descriptionId(int region, int topic);
int meaningId(int region, int topic, int option);
int strategyId(int region, int topic, int option);

// Demeanour side.
int mannerTopicCount();
QString mannerTopicName(int topic);
int mannerOptionCount(int topic);
QString mannerOptionLabel(int topic, int option);
int temperamentId(int topic, int option);
int fateId(int topic, int option);

// A name or label of the catalog (region, topic, option, life index) in the current language. The names
// themselves stay Chinese: they are keys and database columns; only what is shown is translated.
QString shown(const QString& text);
// A name as text running on a page rather than in the trait page's fixed column: without the blanks that
// spread a Chinese name there ("眼  白"); the blanks between the words of a translation stay.
QString unspread(const QString& name);

} // namespace FeatureCatalog
