#pragma once

#include <QStringList>

#include <array>

// The eight criteria of the overall comparison, in their fixed order; each name is also the column of
// table allPK that stores it. Criterion 0 is the physiognomy index.
namespace OverallCriteria {

constexpr int kCount = 8;
using Scores = std::array<int, kCount>;

const QStringList& names();

} // namespace OverallCriteria
