#pragma once

#include "LifeIndex.h"

// The constant contributions of every option to the ten life indices. Option 0, an option beyond its
// topic's count and any number outside the catalog give ten zeros.
namespace DeltaTable {

Deltas face(int region, int topic, int option);
Deltas manner(int topic, int option);

} // namespace DeltaTable
