#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QString>

class QBError;

// Whole-database copies through SQLite's online backup, never by copying a
// file and its "-wal"/"-shm" companions: the copy reads what a connection
// sees (rows still in the log included) and writes inside one transaction
// of the destination, so another process holding either file open keeps a
// consistent view and a failed copy leaves the destination as it was.
class MORROWSQLITEMACOS_EXPORT SQLiteBackup {
public:
    static inline const QString errorDomain = QStringLiteral("SQLiteBackup");
    // How long a copy waits for another connection's lock, in milliseconds.
    static constexpr int busyTimeoutMs = 5000;

    SQLiteBackup() = delete;

    // Writable by this process and not marked read-only by its permissions
    // (a 0444 file counts as read-only even for a superuser).
    static bool isWritableFile(const QString& path);

    // Makes a new database at destinationPath (replacing one there) with the
    // content of the existing database at sourcePath.
    static bool copyDatabase(const QString& sourcePath, const QString& destinationPath, QBError* error = nullptr);
    // Replaces the content of the existing database at destinationPath with
    // that of sourcePath; a missing or read-only destination is an error.
    static bool writeDatabase(const QString& sourcePath, const QString& destinationPath, QBError* error = nullptr);
};
