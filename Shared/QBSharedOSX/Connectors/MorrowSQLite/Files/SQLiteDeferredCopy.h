#pragma once

#include "MorrowSQLiteExport.h"

#include <QString>

#include <functional>

class QBError;

// A working copy made on the first write instead of at opening, so that a
// large file shows its schema and rows at once. Until the copy is made, the
// connections of the working copy's path read the user's file read-only;
// the first statement that may write makes the copy (through the maker the
// document registered) and moves its connection onto it. Process-wide,
// keyed by the working copy's path; thread-safe.
class MORROWSQLITE_EXPORT SQLiteDeferredCopy {
public:
    // Makes the working copy at workingPath from the user's file.
    using Maker = std::function<bool(QBError* error)>;

    // Connections of workingPath read sourcePath until the copy is made.
    static void defer(const QString& workingPath, const QString& sourcePath, Maker maker);
    // The working copy was let go: nothing is made for it any more.
    static void forget(const QString& workingPath);
    // True while the copy of workingPath is still to be made.
    static bool isDeferred(const QString& workingPath);
    // The file a connection of workingPath opens now: the user's file
    // (read-only) while the copy is deferred, else workingPath itself.
    static QString pathToOpen(const QString& workingPath, bool* readsSource = nullptr);
    // The file to read workingPath's data from, as pathToOpen.
    static QString pathToRead(const QString& workingPath) { return pathToOpen(workingPath); }
    // Makes the copy when it is still deferred (one maker at a time; later
    // callers wait for it). True when the working copy exists afterwards.
    static bool makeCopy(const QString& workingPath, QBError* error = nullptr);
};
