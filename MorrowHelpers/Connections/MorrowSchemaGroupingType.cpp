/*
 * Turns a raw number into a grouping choice through explicit cases, so 3 gives nothing instead of
 * an enumerator that does not exist.
 */
#include "MorrowSchemaGroupingType.h"

std::optional<MorrowSchemaGroupingType> morrowSchemaGroupingType(qint64 rawValue)
{
    switch (rawValue) {
    case 0:
        return MorrowSchemaGroupingType::automatic;
    case 1:
        return MorrowSchemaGroupingType::never;
    case 2:
        return MorrowSchemaGroupingType::always;
    default:
        return std::nullopt;
    }
}
