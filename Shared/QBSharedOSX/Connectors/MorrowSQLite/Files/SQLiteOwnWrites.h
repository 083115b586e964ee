#pragma once

#include "MorrowSQLiteExport.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// This program's own writes to SQLite files, by the file's canonical path:
// a change one of its windows makes is told to whoever watches that file
// (a document's guard of the user's file), so it is never taken for another
// program's. Thread-safe; watchers are told on the writing thread, and a
// watcher removed has returned from every call.
class MORROWSQLITE_EXPORT SQLiteOwnWrites {
public:
    using Watcher = std::function<void()>;

    SQLiteOwnWrites() = delete;

    static quint64 addWatcher(const QString& path, Watcher watcher);
    static void removeWatcher(quint64 id);
    // A client of this program changed the file at path.
    static void noteWrite(const QString& path);
    // When this program last changed the file, if it did.
    static std::optional<QDateTime> lastWrite(const QString& path);
};
