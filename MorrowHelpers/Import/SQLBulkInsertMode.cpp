/*
 * Checks a raw insert mode's range before converting it.
 */
#include "SQLBulkInsertMode.h"

std::optional<SQLBulkInsertMode> SQLBulkInsertModeFromRawValue(qint64 rawValue)
{
    if (rawValue < 0 || rawValue > 5)
        return std::nullopt;
    // Each number from 0 to 5 has its own enumerator.
    return static_cast<SQLBulkInsertMode>(rawValue);
}
