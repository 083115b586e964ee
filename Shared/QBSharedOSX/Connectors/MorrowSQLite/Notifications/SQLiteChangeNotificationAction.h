#pragma once

#include "MorrowSQLiteExport.h"

#include <QtGlobal>

#include <optional>

// What a change to an SQLite database needs of the document showing it.
enum class SQLiteChangeNotificationAction : qint64 {
    // Redraw the tree; the schema is unchanged.
    RedrawTree = 0,
    // The schema changed: load it again.
    ReloadSchema = 1,
    // Only data changed.
    DataChanged = 2,
    // The file was replaced: reload the whole database.
    ReloadDatabase = 3,
};

// The action of a raw value 0 to 3; nothing for any other.
MORROWSQLITE_EXPORT std::optional<SQLiteChangeNotificationAction> SQLiteChangeNotificationActionFromRawValue(qint64 rawValue);
