/*
 * Builds a table from its path; setColumns supplies the columns.
 */
#include "SQLTable.h"

#include "Schema/SQLTableColumn.h"

SQLTable::SQLTable(const QStringList& tablePath)
    : m_tablePath(tablePath)
{
}

SQLTable::~SQLTable() = default;
