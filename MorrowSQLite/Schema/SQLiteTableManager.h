#pragma once

#include "MorrowSQLiteExport.h"
#include "Schema/SQLiteTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class MorrowDatabaseClient;
class QBError;
class SQLiteDatabaseConnectionDetails;
struct SQLTableProcessModel;
struct SQLiteTableColumnProcessModel;

// Reads an SQLite catalogue into table models. The pragmas give columns,
// indexes and foreign keys; what only the stored CREATE text holds (UNIQUE,
// AUTOINCREMENT, COLLATE, ON CONFLICT, WITHOUT ROWID, STRICT, the module of
// a virtual table, index collations and directions) is read from the text.
class MORROWSQLITE_EXPORT SQLiteTableManager {
public:
    using Tables = QList<std::shared_ptr<SQLiteTable>>;

    SQLiteTableManager() = delete;

    // Every table, then every view, each ordered by name, with foreign keys
    // and triggers. The catalogue's own tables go to *systemTables when
    // asked. On a failure the tables read so far come back and *error tells.
    static Tables tablesForDatabase(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                    Tables* systemTables = nullptr, QBError* error = nullptr);
    // One table or view by the last element of the path, on a client that
    // is already inside a block; null when absent or on an error.
    static std::shared_ptr<SQLiteTable> loadTable(const QStringList& objectPath, MorrowDatabaseClient& client,
                                                  QBError* error = nullptr);
    // sqlite_master, and sqlite_sequence when it exists; failures are left out.
    static Tables loadSystemTables(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, bool hasSequence);
    // Whether a table of that name exists, ignoring letter case. False, with
    // the error, when the probe itself fails.
    static bool tableExists(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, const QString& tableName,
                            bool* exists, QBError* error = nullptr);

    // The steps of reading one table.
    static std::shared_ptr<SQLiteTable> processTable(SQLTableProcessModel& model, MorrowDatabaseClient& client,
                                                     QBError* error = nullptr);
    // Fills the column and index models; failing statements are logged and
    // give fewer columns or indexes.
    static bool populateSQLiteTableProcessModel(SQLTableProcessModel& model, MorrowDatabaseClient& client,
                                                QBError* error = nullptr);
    static std::shared_ptr<SQLiteTableColumn> processColumns(const SQLiteTableColumnProcessModel& columnModel,
                                                             const std::shared_ptr<SQLiteTable>& table, QBError* error,
                                                             const QString& regexTarget,
                                                             QList<SQLiteUniqueColumnGroup>& uniqueColumns);
    // "varchar(255)" into "varchar" and "255".
    static bool getDataType(QString* dataType, QString* size, const QString& declaredType, QBError* error = nullptr);
    static bool processUniqueColumns(const std::shared_ptr<SQLiteTableColumn>& column,
                                     const std::shared_ptr<SQLiteTable>& table, QBError* error,
                                     const QString& regexTarget, QList<SQLiteUniqueColumnGroup>& uniqueColumns);
    static bool processUniqueAndAutoIncrement(const SQLiteTable::Columns& columns, const QString& sqlRegexTarget);
    static std::optional<SQLiteTable::ForeignKeys>
    loadForeignKeysForTable(const std::shared_ptr<SQLiteTable>& table, MorrowDatabaseClient& client,
                            QBError* error = nullptr);
    static bool loadTriggersForTable(const std::shared_ptr<SQLiteTable>& table, MorrowDatabaseClient& client,
                                     QBError* error = nullptr);

    // The quote characters of stored names.
    static bool isBeginQuote(QChar c);
    static bool isEndQuote(QChar c);
};
