#pragma once

#include "MorrowHelpersExport.h"

#include <QtGlobal>

#include <optional>

// How an import inserts its rows. As a connector's offered modes the value is
// a set of bits: 3 offers both plain inserts and the replacing form.
enum class SQLBulkInsertMode : qint64 {
    none = 0,
    insert = 1,
    insertOrReplace = 2, // the connector's own upsert on the primary key
    insertAndReplace = 3,
    // Accepted raw values that nothing produces or reads.
    reserved4 = 4,
    reserved5 = 5,
};

// The mode of a raw value, or nothing outside 0 to 5.
MORROWHELPERS_EXPORT std::optional<SQLBulkInsertMode> SQLBulkInsertModeFromRawValue(qint64 rawValue);
