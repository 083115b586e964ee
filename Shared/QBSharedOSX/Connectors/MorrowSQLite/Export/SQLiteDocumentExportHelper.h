#pragma once

#include "MorrowSQLiteExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QBError;
class QBExporter;
class QUrl;
class SQLiteDatabaseConnectionDetails;
class SQLiteTable;

// What the SQLite document's CSV, JSON and XML exports decide without a
// window: the separator a typed text means, which tables start ticked, where
// each table's file goes, and the rows of one table.
namespace SQLiteDocumentExportHelper {

// One character is itself; "Tab", "Semicolon" and "Pipe" (any case) are
// their characters; anything else is a comma.
MORROWSQLITE_EXPORT QChar separatorForText(const QString& text);

// With a table selected, only the tables of that name (ignoring case) start
// ticked; else all of them.
MORROWSQLITE_EXPORT QList<bool> initialCheckStates(const QStringList& tableNames, const QString& selectedTableName);

// "<folder>/<table>.<extension>", always inside the folder, the name encoded
// as the per-object export encodes it: distinct tables get distinct files.
MORROWSQLITE_EXPORT QString filePathForTable(const QString& folder, const QString& tableName,
                                             const QString& extension);

// Every row of the table and, when it has rows, the column names. A table
// that cannot be read fails with its error; it is not an empty table.
MORROWSQLITE_EXPORT bool dataForTableExport(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                            const std::shared_ptr<SQLiteTable>& table, QList<QVariantList>* rows,
                                            QStringList* headers, QBError* error = nullptr);

// Rows read and written per batch by exportTable.
constexpr qsizetype exportBatchSize = 2000;

// The table's rows through the exporter into the file, read batch by batch
// from one cursor: no more than one batch is held, whatever the table's size.
// The column names are those of the cursor (none for a table without rows).
MORROWSQLITE_EXPORT bool exportTable(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                     const std::shared_ptr<SQLiteTable>& table, QBExporter& exporter, const QUrl& url,
                                     QBError* error = nullptr, qsizetype batchSize = exportBatchSize);

} // namespace SQLiteDocumentExportHelper
