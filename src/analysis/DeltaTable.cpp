/*
 * Finds an option's contributions to the life indices by scanning the catalog's option rows. When
 * no row matches, value-initialized Deltas come back.
 */
#include "DeltaTable.h"

#include "CatalogData.h"

namespace DeltaTable {

Deltas face(int region, int topic, int option)
{
    for (const auto& row : CatalogData::kFaceOptions) {
        if (row.region == region && row.topic == topic && row.option == option)
            return row.deltas;
    }
    return {};
}

Deltas manner(int topic, int option)
{
    for (const auto& row : CatalogData::kMannerOptions) {
        if (row.topic == topic && row.option == option)
            return row.deltas;
    }
    return {};
}

} // namespace DeltaTable
