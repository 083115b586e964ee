#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowSQLite/Schema/SQLiteTable.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class MorrowDatabaseClient;
class QBError;
class SQLiteChange;
class SQLiteClient;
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
    using Table = std::shared_ptr<SQLiteTable>;
    using Dbc = std::shared_ptr<SQLiteDatabaseConnectionDetails>;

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

    // --- CREATE text and scripts ---

    // The one CREATE statement of a table or view. The temporary-copy form
    // leaves out AUTOINCREMENT, foreign keys and table-level key and UNIQUE
    // clauses. Trigger statements always go to *triggers; index statements
    // only when `indexes` is given.
    static QStringList createTableQueryForTable(const Table& table, bool isTempTable, QStringList* triggers,
                                                QStringList* indexes, const Dbc& dbc);
    // The CREATE statement, then the index and trigger statements asked for,
    // separated by blank lines.
    static QString createTableQueryForTable(const Table& table, bool includeTriggers, bool includeIndexes,
                                            const Dbc& dbc);
    // INSERT INTO target (...) SELECT ... FROM source by the column mapping
    // (stored name -> edited name, or QBNull() for a column without source).
    // Given the source table's model, rows copied between two rowid tables
    // keep their rowids.
    static QString queryForCopyDataFromTableNamed(const QString& sourceName, const Table& target,
                                                  const QVariantMap& mappedColumns = {},
                                                  const Table& source = nullptr);
    // The name under which a copy from `source` into `target` carries the
    // rowids (SQLiteRowLocator's for both), empty when either table has
    // none or they know them by other names. A rebuild keeps them:
    // indexes that triggers keep by rowid (a full-text table over the rows)
    // would otherwise find other rows, or none.
    static QString rowIdNameForCopy(const Table& source, const Table& target);
    // Before rows are copied into the table that takes an AUTOINCREMENT
    // table's place: the new table starts from the old one's sequence, so
    // the ids of deleted rows are never handed out again. Empty when the new
    // table does not count.
    static QString queryForCarryingSequence(const QString& sourceName, const QString& targetName,
                                            const Table& target);
    // Every table and view of the database, with their rows unless
    // structure only.
    static QString queryForDatabase(const Dbc& dbc, bool structureOnly, QBError* error = nullptr);
    static QString prepareObjectForInsertStatement(const QVariant& value);
    static bool doesTableColumnContainNulls(const std::shared_ptr<SQLiteTableColumn>& column, const Dbc& dbc);
    static bool isColumnNameValid(const QString& name);

    // --- Structure changes ---

    // Applies the edited model to the stored table (ALTER TABLE where that
    // suffices, else a rebuild), or creates it, under one savepoint; what
    // depends on the table keeps working or nothing is applied.
    static bool updateTable(const Table& table, const Table& fromTable, const std::shared_ptr<SQLiteClient>& client,
                            const QVariantMap& mappedColumns, QBError* error = nullptr);
    // The statement list of that change; none when the table's existence
    // could not be checked.
    static std::optional<QStringList> queriesForUpdateTable(const Table& table, const Table& fromTable,
                                                            const Dbc& dbc, const QVariantMap& mappedColumns,
                                                            bool* pIsSimpleUpdate = nullptr,
                                                            QBError* error = nullptr);
    static QStringList queriesForUpdateView(const Dbc& dbc, QBError* error, const Table& tableToUpdate,
                                            const Table& newTable);
    // What a structure change must leave working besides the foreign keys.
    enum class Dependents {
        // Dropping a table may leave views and triggers that name it, as
        // SQLite allows.
        MayBreak,
        // A rename leaves the views and triggers to the change records the
        // user confirmed; the virtual tables that read the table by name (a
        // full-text index over its rows), which no record can follow, must
        // still read it.
        VirtualTablesKeepWorking,
        // The views, triggers and virtual tables that worked before still
        // work after, as SQLite's own ALTER TABLE demands: a rebuild that
        // leaves out a column they read, or renames one that a full-text
        // table reads by name, is refused in SQLite's words.
        KeepWorking,
    };
    // Runs a structure change the way SQLite documents it: foreign keys off
    // outside the transaction, the statements under one savepoint, a foreign
    // key check, then the setting restored. Lists of this class that drop or
    // rebuild tables are run through it.
    static bool executeStructureChange(const QStringList& statements, const Dbc& dbc, const QString& queryIdentifier,
                                       Dependents dependents, QBError* error = nullptr);

    // --- Consequences of renames and drops ---

    static QList<std::shared_ptr<SQLiteChange>> changesForTableRename(const Table& table, const QString& newName,
                                                                     const Tables& allTables, const Dbc& dbc);
    static void changesForViews(QList<std::shared_ptr<SQLiteChange>>& changes, const QString& newTableName,
                                const Table& tableToRename, const Tables& tables);
    static void changesForTriggers(QList<std::shared_ptr<SQLiteChange>>& changes, const QString& newTableName,
                                   const Table& tableToRename, const Tables& tables);
    static void changesForForeignKey(QList<std::shared_ptr<SQLiteChange>>& changes, const QString& newTableName,
                                     const Table& tableToRename, const Tables& tables, const Dbc& dbc);
    // Drops the object; tables that referenced it are rebuilt without those
    // keys. Run the list with executeStructureChange.
    static QStringList queriesForTableDrop(const Table& table, const Tables& allTables, const Dbc& dbc);
    // Rebuilds the tables whose keys referred to the dropped column without
    // those keys. Run the list with executeStructureChange.
    static QStringList queriesForRemoveColumn(const std::shared_ptr<SQLiteTableColumn>& column,
                                              const Tables& tables, const Dbc& dbc);
    // The statements that rebuild a table from a CREATE text (the stored one
    // edited, so every clause the model does not hold survives): the new
    // table under a temporary name, the rows of the table's columns, the old
    // table dropped, the new one renamed, then the indexes and triggers of
    // `definition`. Empty when the text has no CREATE TABLE head.
    static QStringList queriesForRebuild(const Table& table, const QString& createText, const Table& definition,
                                         const Dbc& dbc);
};
