#pragma once

#include "MorrowSQLiteExport.h"

#include <QString>

class SQLiteFileWatcher;

// Told when someone else replaced or modified a watched database file.
class MORROWSQLITE_EXPORT SQLiteFileWatcherDelegate {
public:
    virtual ~SQLiteFileWatcherDelegate();
    virtual void sqliteFileWatcherHasDetectedChange(SQLiteFileWatcher* watcher, const QString& path) = 0;
};
