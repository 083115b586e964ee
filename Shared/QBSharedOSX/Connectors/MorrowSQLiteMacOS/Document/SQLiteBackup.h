#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QString>

class QBError;
struct sqlite3;

// Whole-database copies of what a connection sees, never by copying a file
// and its "-wal"/"-shm" companions: through SQLite's online backup, which
// reads rows still in the log too and writes inside one transaction of the
// destination, so another process holding either file open keeps a
// consistent view and a failed copy leaves the destination as it was; or,
// into a new file, by copying the file itself while a read transaction
// keeps it still and it holds all the transaction sees.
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

    // A new database at destinationPath with the content of sourcePath,
    // written under a temporary name beside it and renamed into place, so a
    // failure leaves whatever was there whole. An existing database there
    // is written through SQLite instead (another program may hold it open),
    // and a file this process holds open is refused.
    static bool exportDatabase(const QString& sourcePath, const QString& destinationPath, QBError* error = nullptr);

    // Whether a descriptor of this process still holds the database's "-wal"
    // or "-shm" after another program deleted them (which it does once it
    // takes itself for the last connection): what is committed through such
    // a log never reaches the file.
    static bool holdsDetachedLog(const QString& databasePath);

    // The same steps on connections a caller keeps open.
    // A connection to an existing file with the busy timeout set; null with
    // the error when it cannot be opened. Closed with sqlite3_close_v2.
    static sqlite3* openConnection(const QString& path, bool writable, QBError* error = nullptr);
    // Makes a new database at destinationPath from what the source connection
    // sees. Inside a read transaction of the source whose file holds just
    // what it reads (rollback-journal mode, or WAL with an empty log), the
    // file is copied as the kernel copies files (a clone of its blocks where
    // the file system offers one, else copy_file_range, else reads and
    // writes); otherwise through the online backup.
    static bool copyDatabase(sqlite3* source, const QString& destinationPath, QBError* error = nullptr);
    // Replaces the destination connection's database with the source's.
    static bool backup(sqlite3* source, sqlite3* destination, const QString& destinationPath, QBError* error = nullptr);
};
