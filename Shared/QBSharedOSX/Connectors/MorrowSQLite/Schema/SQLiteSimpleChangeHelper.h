#pragma once

#include "MorrowSQLiteExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class QBError;
class SQLiteDatabaseConnectionDetails;
class SQLiteTable;
class SQLiteTableColumn;
class SQLiteTableForeignKey;
class SQLiteTableIndex;
struct SQLiteUniqueColumnEntry;

// Decides whether an edit of a table can be made in place with ALTER TABLE
// and the drop and re-creation of only the changed indexes and triggers,
// and writes those statements. Class operations only; runs nothing.
class MORROWSQLITE_EXPORT SQLiteSimpleChangeHelper {
public:
    SQLiteSimpleChangeHelper() = delete;

    using Table = std::shared_ptr<SQLiteTable>;
    using Dbc = std::shared_ptr<SQLiteDatabaseConnectionDetails>;

    // YES only when the statements below give the table exactly the new
    // definition (same columns in the same order, nothing lost).
    static bool canPerformSimpleQueries(const Table& oldTable, const Table& newTable, const QVariantMap& mappedColumns);
    // The error is never set.
    static QStringList queriesForSimpleTableUpdate(const Table& oldTable, const Table& newTable,
                                                   const QVariantMap& columnNameMapping, const Dbc& dbc,
                                                   QBError* error = nullptr);
    static void updateColumnsForTable(const Table& oldTable, const Table& newTable,
                                      const QVariantMap& columnNameMapping, const Dbc& dbc,
                                      QStringList* queriesToExecute);
    static void updateIndexesForTable(const Table& oldTable, const Table& newTable, const Dbc& dbc,
                                      QStringList* queriesToExecute);
    static void updateTriggersForTable(const Table& oldTable, const Table& newTable, const Dbc& dbc,
                                       QStringList* queriesToExecute);
    // Changed keys rebuild the table from its stored CREATE text, keeping
    // every clause the model does not hold; the table's indexes and triggers
    // are then created again.
    static void updateForeignKeysForTable(const Table& oldTable, const Table& newTable, const Dbc& dbc,
                                          QStringList* queriesToExecute);

    static bool _columnsEqualForSimple(const std::shared_ptr<SQLiteTableColumn>& a,
                                       const std::shared_ptr<SQLiteTableColumn>& b);
    static bool _primaryKeysEqualByNames(const QList<std::shared_ptr<SQLiteTableColumn>>& pk1,
                                         const QList<std::shared_ptr<SQLiteTableColumn>>& pk2);
    static bool _uniqueSetsEqual(const QList<QList<SQLiteUniqueColumnEntry>>& u1,
                                 const QList<QList<SQLiteUniqueColumnEntry>>& u2);
    static bool areIndexesEqual(const std::shared_ptr<SQLiteTableIndex>& index,
                                const std::shared_ptr<SQLiteTableIndex>& toIndex);
    static bool areForeignKeysEqual(const QList<std::shared_ptr<SQLiteTableForeignKey>>& keys,
                                    const QList<std::shared_ptr<SQLiteTableForeignKey>>& toForeignKeys);
    // The definition ADD COLUMN writes for a column.
    static QString addedColumnDefinition(const std::shared_ptr<SQLiteTableColumn>& column, const Dbc& dbc);
    // The stored CREATE text with the keys of the new table in place of the
    // old ones; keys present in both keep their original text.
    static QString createTextWithForeignKeys(const Table& oldTable, const Table& newTable);
};
