#include "Schema/SQLiteSchemaTestModels.h"

#include "SQLiteTestSupport.h"
#include "Schema/SQLiteTableColumn.h"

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
    table->setColumns(list);
    table->setPrimaryKeys(keys);
    return table;
}

QString integrityCheck(const QString& path)
{
    return rows(path, QStringLiteral("PRAGMA integrity_check")).join(u'\n');
}

} // namespace SQLiteTest
