/*
 * Builds table models from short column specs, and reads a database file back as plain strings
 * that are easy to compare. rows() opens its own connection on each call and closes it before
 * returning; integrityCheck() is one such query with its rows joined by line breaks.
 */
#include "Schema/SQLiteSchemaTestModels.h"

#include "Schema/SQLiteTableColumn.h"
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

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
        // Without a type in the spec, the column keeps the type it was constructed with.
        if (!spec.type.isEmpty())
            column->setDataType(spec.type);
        column->setIsPrimaryKey(spec.primaryKey);
        column->setAllowsNulls(spec.allowsNulls);
        column->setDefaultValue(spec.defaultValue);
        column->setParentTable(table);
        list.append(column);
        // The key list receives the same column object as the full list, not a copy.
        if (spec.primaryKey)
            keys.append(column);
    }
    table->setColumns(list);
    table->setPrimaryKeys(keys);
    return table;
}

QStringList rows(const QString& path, const QString& sql)
{
    QStringList result;
    SQLiteDatabase db(path);
    // A failed open gives one row of text, which keeps it distinct from a query without rows.
    if (!db.open(SQLiteDatabase::OpenReadWrite))
        return {QStringLiteral("cannot open")};
    if (auto cursor = db.executeQuery(sql)) {
        while (cursor->next()) {
            QStringList values;
            // A row of 1, null and a becomes "1|NULL|a"; a stored text "NULL" reads the same as a
            // real null.
            for (int i = 0; i < cursor->columnCount(); ++i)
                values.append(cursor->objectForColumnIndex(i).isNull() ? QStringLiteral("NULL")
                                                                       : cursor->stringForColumnIndex(i));
            result.append(values.join(u'|'));
        }
        cursor->close();
    }
    db.close();
    return result;
}

QString integrityCheck(const QString& path)
{
    return rows(path, QStringLiteral("PRAGMA integrity_check")).join(u'\n');
}

} // namespace SQLiteTest
