#pragma once

#include "MorrowSQLiteExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QBError;
class SQLiteChange;
class SQLiteClient;
class SQLiteDatabaseConnectionDetails;
class SQLiteTable;
class SQLiteTableColumn;

// Reads the schema into table models and writes models back as SQL; class
// operations only.
class MORROWSQLITE_EXPORT SQLiteTableManager {
public:
    SQLiteTableManager() = delete;

    using Dbc = std::shared_ptr<SQLiteDatabaseConnectionDetails>;
    using Table = std::shared_ptr<SQLiteTable>;
    using Tables = QList<Table>;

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
    static QString queryForCopyDataFromTableNamed(const QString& sourceName, const Table& target,
                                                  const QVariantMap& mappedColumns = {});
    // Every table and view of the database, with their rows unless
    // structure only.
    static QString queryForDatabase(const Dbc& dbc, bool structureOnly, QBError* error = nullptr);
    static QString prepareObjectForInsertStatement(const QVariant& value);
    static bool doesTableColumnContainNulls(const std::shared_ptr<SQLiteTableColumn>& column, const Dbc& dbc);
    static bool isColumnNameValid(const QString& name);

    // --- Structure changes ---

    // Applies the edited model to the stored table (ALTER TABLE where that
    // suffices, else a rebuild), or creates it, under one savepoint.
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
    // Runs a structure change the way SQLite documents it: foreign keys off
    // outside the transaction, the statements under one savepoint, a foreign
    // key check, then the setting restored. Lists of this class that drop or
    // rebuild tables are run through it.
    static bool executeStructureChange(const QStringList& statements, const Dbc& dbc, const QString& queryIdentifier,
                                       QBError* error = nullptr);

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
