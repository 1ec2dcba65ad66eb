#pragma once

#include "LifeIndex.h"

#include <QString>
#include <QStringList>

// Tables and columns of the subject database. The names are the file format: a delivered database and
// every reader and writer use exactly these.
namespace Schema {

inline const QString kPerson = QStringLiteral("person");
inline const QString kSelection = QStringLiteral("selection");
inline const QString kExponent = QStringLiteral("exponent");
inline const QString kAllPK = QStringLiteral("allPK");
inline const QString kExponentImportant = QStringLiteral("exponent_important");
inline const QString kAllPKImportant = QStringLiteral("allPK_important");

// Subject key of person and selection, and of exponent, allPK and both weight tables.
inline const QString kOrder = QStringLiteral("order");
inline const QString kNumber = QStringLiteral("序号");

inline const QString kName = QStringLiteral("name");
inline const QString kSex = QStringLiteral("sex");
inline const QString kItem = QStringLiteral("item");

constexpr int kMaxSubjects = 49;
constexpr int kFaceItemCount = 9; // items 1..9: face regions
constexpr int kItemCount = 14;    // items 10..14: demeanour topics 1..5
constexpr int kSelectionColumnCount = 12;
constexpr int kOverallCount = kOverallCriterionCount;
constexpr int kDefaultWeightRow = 1;
constexpr int kCurrentWeightRow = 2;

// one ... twelve: column k holds topic k of a region, or option k of a demeanour topic.
const QStringList& selectionColumns();
// The ten life indices in their fixed order (columns of exponent and exponent_important).
const QStringList& indexColumns();
// The eight overall criteria in their fixed order (columns of allPK and allPK_important); the first is
// the physiognomy index. For SQL only: what a window shows is overallCriterionCaption().
const QStringList& overallColumns();

} // namespace Schema
