/*
 * Builds table models for the schema tests by hand or from a database, and checks the database
 * file itself. tableModel turns column specs into linked table and column objects, storedTable
 * looks a model up in a fresh listing, and editedCopy renames a copy so that it can stand beside
 * its original.
 */
#include "Schema/SQLiteSchemaTestModels.h"

#include "SQLiteTestSupport.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableManager.h"

#include <QUuid>

namespace SQLiteTest {

std::shared_ptr<SQLiteTable> tableModel(const QString& name, std::initializer_list<ColumnSpec> columns,
                                        const QString& storedSQL)
{
    auto table = std::make_shared<SQLiteTable>();
    table->setName(name);
    table->setOrigionalSQL(storedSQL);
    SQLiteTable::Columns list;
    SQLiteTable::Columns keys;
    for (const ColumnSpec& spec : columns) {
        auto column = std::make_shared<SQLiteTableColumn>();
        column->setName(spec.name);
        // Without a type the setter is not called, so the column stays untyped, as in CREATE TABLE
        // t (n).
        if (!spec.type.isEmpty())
            column->setDataType(spec.type);
        column->setIsPrimaryKey(spec.primaryKey);
        column->setAllowsNulls(spec.allowsNulls);
        column->setDefaultValue(spec.defaultValue);
        column->setParentTable(table);
        list.append(column);
        if (spec.primaryKey)
            keys.append(column);
    }
    // Both lists point to the same column objects, and the keys follow spec order.
    table->setColumns(list);
    table->setPrimaryKeys(keys);
    return table;
}

QString integrityCheck(const QString& path)
{
    // SQLite answers with one row per problem, so a failing test shows all the rows.
    return rows(path, QStringLiteral("PRAGMA integrity_check")).join(u'\n');
}

std::shared_ptr<SQLiteTable> storedTable(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                         const QString& name)
{
    for (const auto& table : SQLiteTableManager::tablesForDatabase(dbc)) {
        if (table->name() == name)
            return table;
    }
    return nullptr;
}

std::shared_ptr<SQLiteTable> editedCopy(const std::shared_ptr<SQLiteTable>& table)
{
    auto copy = table->copyTable();
    copy->setName(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return copy;
}

} // namespace SQLiteTest
