/*
 * Quotes an index column's name by the same rule as a table's name and copies a column, with its
 * three strings, into a new object.
 */
#include "Schema/SQLTableIndexColumn.h"

#include "Schema/SQLiteTable.h"

SQLTableIndexColumn::SQLTableIndexColumn() = default;
SQLTableIndexColumn::~SQLTableIndexColumn() = default;

QString SQLTableIndexColumn::nameForQuery() const
{
    return SQLiteTable::escapeTableNamed(m_name);
}

std::shared_ptr<SQLTableIndexColumn> SQLTableIndexColumn::copy() const
{
    return std::make_shared<SQLTableIndexColumn>(*this);
}
