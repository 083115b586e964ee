#pragma once

#include "MorrowSQLiteExport.h"

#include <QString>

class QBError;
struct sqlite3;
struct sqlite3_file;

// A working copy's base kept as the pages the copy overwrote since: the
// copy as it was at one moment, read as a database of its own at the copy's
// name with "-base" after it, while the disk holds only the pages that
// changed since then. Every connection of this process goes through a VFS
// in front of SQLite's own: before a page of a copy with such a base is
// first overwritten (or cut off), the page as it was goes to the base's
// file, which is made durable before the copy's own sync; a connection
// opening the base reads each page from there, or from the copy where the
// copy has not changed it. Only a copy in rollback-journal mode can take
// one: in WAL mode the file is not what its connections read. A base of
// another kind at that name (a whole database) is opened as it is.
// Thread-safe.
class MORROWSQLITE_EXPORT SQLitePageBase {
public:
    static inline const QString errorDomain = QStringLiteral("SQLitePageBase");

    SQLitePageBase() = delete;

    // Puts the VFS in front of SQLite's own, as the default: every
    // connection opened afterwards goes through it. Called once or more.
    static void install();

    // The base of the working copy at copyPath, and the file a base that
    // follows a write-back is made in before it takes the base's name.
    static QString basePath(const QString& copyPath);
    static QString nextBasePath(const QString& copyPath);
    // Whether the file at basePath is a base of pages (not a whole database).
    static bool isPageBase(const QString& basePath);

    // The base of the copy the connection's schema has open starts over as
    // the copy as the connection reads it now: called inside a read
    // transaction of it, so no writer commits meanwhile. False with the
    // error when the copy is in WAL mode or the base cannot be written.
    static bool restart(sqlite3* db, const char* schema, QBError* error = nullptr);

    // A base that follows a write-back: once the connection's transaction
    // on the schema ends, the copy as it is then is kept aside as the next
    // base, while other connections go on writing the copy. confirmFollow
    // (the commit took) makes it the base, and may run on another thread;
    // dropFollow (it did not) forgets it and the base stays as it was.
    // False when the copy has no base of pages (or, confirming, when the
    // next one could not be kept).
    static bool armFollow(sqlite3* db, const char* schema);
    static bool confirmFollow(const QString& copyPath, QBError* error = nullptr);
    static void dropFollow(sqlite3* db, const char* schema, const QString& copyPath);

    // The copy's base stops following it, before the copy or the base is
    // removed or replaced.
    static void discard(const QString& copyPath);

    // The file SQLite's own VFS opened under the connection's schema, behind
    // this one's: where a caller reads what only SQLite's own file holds.
    static sqlite3_file* ownFile(sqlite3* db, const char* schema);
};
