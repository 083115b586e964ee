#pragma once

#include "MorrowSQLiteExport.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QBError;
class QIODevice;
class SQLiteDatabaseConnectionDetails;
class SQLiteTable;

// Writes chosen tables of an SQLite database as a script for MySQL: per
// table an optional DROP, an optional CREATE TABLE with its indexes, and
// optional INSERTs of every row. Names go between back quotes; character
// columns without a declared length get the measured longest value (at
// least 256), and so do TEXT columns of a key (VARCHAR, or a key length
// when too long for one); values are MySQL literals, so they load back
// unchanged under MySQL's default SQL mode. A view is left out with a
// comment holding its SQLite definition: it is never read, so a view that
// no longer works does not stop the export.
//
// Every operation reads through the connection pool and blocks the calling
// thread: call it from a worker.
class MORROWSQLITE_EXPORT MySQLExporter {
public:
    using Table = std::shared_ptr<SQLiteTable>;
    using Dbc = std::shared_ptr<SQLiteDatabaseConnectionDetails>;
    // Fraction done (0 to 1), the table being written, a stop flag.
    using ProgressBlock = std::function<void(double fraction, const QString& message, bool* stop)>;

    MySQLExporter() = delete;

    // Writes the script table by table, the rows as they are read, through
    // a temporary file in the target folder that replaces the target only
    // when complete: no table is held in memory whole. A
    // table that cannot be read fails the export with its error and leaves
    // an earlier file at that path as it was; so does a file that cannot be
    // written ("Unable to open file for export. Error: %1" is logged), and a
    // stop asked through the progress block.
    static bool exportTables(const QList<Table>& tables, const QUrl& url, bool includeDrop, bool includeCreate,
                             bool includeInsert, const Dbc& dbc, QBError* error = nullptr,
                             const ProgressBlock& progress = {});

    // The CREATE text with its index lines; none when a length could not be
    // measured.
    static std::optional<QString> createStatementForTable(const Table& table, const Dbc& dbc, QBError* error = nullptr);
    // The INSERT lines of all rows joined by "\r\n"; none when the rows
    // could not be read.
    static std::optional<QString> createInsertsForTable(const Table& table, const Dbc& dbc, QBError* error = nullptr);
    // The same lines written to the device as they are read; false when the
    // rows could not be read or written.
    static bool writeInsertsForTable(const Table& table, const Dbc& dbc, QIODevice& out, QBError* error = nullptr);

    // Whether the declared type names a character type ("char" in any case).
    static bool isTextAffinity(const QString& type);
    static QString escapeTableName(const QString& name);
    static QString escapeColumnName(const QString& name);
    static QString columnCSVForTable(const Table& table);
    // NULL, a number's text, a text in single quotes with quotes and
    // backslashes escaped as MySQL reads them, or X'…' for bytes.
    static QString literalForValue(const QVariant& value);
};
