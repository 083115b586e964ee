#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QString>

#include <memory>
#include <optional>

class QBError;
class QIODevice;
class SQLiteDatabaseConnectionDetails;

// What the CSV virtual-table window hands over, taken on the main thread.
struct SQLiteCSVVirtualTableOptions {
    QString filePath;
    QString seperatorText;
    // 0 or -1 detected, 1 ASCII, 2 UTF-8, 3 UTF-16.
    int encodingIndex = 0;
    QString tableName;
    // Where the UTF-8 copy goes (copyPathForTableName).
    QString copyPath;
};

// Makes a CSVFILE virtual table over a UTF-8 copy of a CSV file. The copy is
// kept in the application's data folder, not a temporary one, because the
// table reads it on every query for as long as the table exists; that folder
// is the one the CSV module is allowed to open.
class MORROWSQLITEMACOS_EXPORT SQLiteCSVVirtualTable {
public:
    SQLiteCSVVirtualTable() = delete;

    // "<application data>/CSV Tables".
    static QString folderPath();
    // Lets the CSV module open the copies in folderPath(); at start-up, so
    // tables made in earlier runs keep working.
    static void allowCopies();
    // A new file in the folder, its name made from the table's name (only
    // letters, digits, "-" and "_" kept, so it never leaves the folder) and a
    // unique part.
    static QString copyPathForTableName(const QString& folder, const QString& tableName);

    // The separator the box's text stands for: "<Auto>" detects it in the
    // copy; one ASCII character is taken as typed; "Tab" and "Semicolon" in
    // any case; anything else gives a comma.
    static char seperatorForText(const QString& text, const QString& utf8Path);
    // The file as text in the encoding of the index; the automatic mode
    // trusts a byte-order mark, else tries UTF-8, then ASCII.
    static std::optional<QString> readText(const QString& path, int encodingIndex, QBError* error = nullptr);
    // The file read as readText reads it, written to the device as UTF-8
    // without a byte-order mark, a bounded piece at a time: the file is never
    // held whole.
    static bool copyAsUTF8(const QString& path, int encodingIndex, QIODevice& out, QBError* error = nullptr);
    // copyAsUTF8 into the copy's path, atomically: a failure leaves no copy.
    static bool writeCopy(const QString& path, int encodingIndex, const QString& copyPath, QBError* error = nullptr);
    // "CREATE VIRTUAL TABLE name USING CSVFILE( 'path', 'UTF-8', 's');" with
    // the quotes inside the literals doubled.
    static QString createStatement(const QString& tableName, const QString& copyPath, char seperator);

    // The whole run, on a worker: read, copy, detect, create. readFailed
    // tells a reading or writing failure from a failing statement.
    static bool createTable(const SQLiteCSVVirtualTableOptions& options,
                            const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, const QString& queryIdentifier,
                            bool* readFailed, QBError* error = nullptr);
};
