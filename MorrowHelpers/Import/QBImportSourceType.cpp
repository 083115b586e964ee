/*
 * Turns a raw number into a source type, giving nothing for an unknown number.
 */
#include "QBImportSourceType.h"

std::optional<QBImportSourceType> QBImportSourceTypeFromRawValue(qint64 rawValue)
{
    switch (rawValue) {
    case 0:
        return QBImportSourceType::field;
    case 1:
        return QBImportSourceType::expression;
    default:
        return std::nullopt;
    }
}
