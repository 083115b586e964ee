#include "Schema/SQLiteTableIndex.h"

#include <QBCore/Logging/QBLogHelper.h>
#include "Schema/SQLTableIndexColumn.h"
#include "Schema/SQLiteDefinitionText.h"
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"

#include <QStringList>

SQLiteTableIndex::SQLiteTableIndex() = default;
SQLiteTableIndex::~SQLiteTableIndex() = default;

QString SQLiteTableIndex::columnDisplay() const
{
    QStringList parts;
    for (const auto& column : m_indexColumns) {
        QString text = column->name();
        if (!column->collate().isEmpty())
            text += QStringLiteral(" COLLATE %1").arg(column->collate());
        if (!column->sortMode().isEmpty())
            text += QStringLiteral(" %1").arg(column->sortMode());
        parts.append(text);
    }
    return parts.join(QStringLiteral(", "));
}

void SQLiteTableIndex::addColumn(const std::shared_ptr<SQLiteTableColumn>& column, const QString& sortDirection,
                                 const QString& collation)
{
    auto indexColumn = std::make_shared<SQLTableIndexColumn>();
    indexColumn->setName(column ? column->name() : QString());
    indexColumn->setSortMode(sortDirection);
    indexColumn->setCollate(collation);
    auto columns = m_indexColumns;
    columns.append(indexColumn);
    m_indexColumns = columns;
}

void SQLiteTableIndex::deleteColumnAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_indexColumns.size())
        return;
    auto columns = m_indexColumns;
    columns.removeAt(index);
    m_indexColumns = columns;
}

void SQLiteTableIndex::renameColumn(const QString& oldName, const QString& newName)
{
    for (const auto& column : m_indexColumns) {
        if (column->name() != oldName)
            continue;
        QBLog(
            QStringLiteral("Column being renamed in index: %1 to %2").arg(oldName, newName));
        column->setName(newName);
    }
    if (m_storedSQL.isEmpty())
        return;
    m_storedSQL = SQLiteDefinitionText::renamingIndexColumn(m_storedSQL, oldName,
                                                            SQLiteTable::escapeTableNamed(newName));
    for (QStringList& fields : m_storedFields.columns) {
        if (fields.first() == oldName)
            fields.first() = newName;
    }
}

SQLiteTableIndex::Fields SQLiteTableIndex::fields() const
{
    Fields fields{m_unique, m_indexName, {}};
    // Absent and empty options compare equal.
    for (const auto& column : m_indexColumns)
        fields.columns.append({column->name(), column->collate(), column->sortMode()});
    return fields;
}

void SQLiteTableIndex::setStoredSQL(const QString& sql)
{
    m_storedSQL = sql;
    m_storedFields = fields();
}

void SQLiteTableIndex::setStoredSQLFrom(const SQLiteTableIndex& other)
{
    m_storedSQL = other.m_storedSQL;
    m_storedFields = other.m_storedFields;
}

QString SQLiteTableIndex::storedSQLIfUnchanged() const
{
    if (m_storedSQL.isEmpty())
        return {};
    return fields() == m_storedFields ? m_storedSQL : QString();
}

std::shared_ptr<SQLiteTableIndex> SQLiteTableIndex::copy() const
{
    auto index = std::make_shared<SQLiteTableIndex>();
    index->m_isNewIndex = m_isNewIndex;
    index->m_unique = m_unique;
    index->m_table = m_table;
    index->m_indexName = m_indexName;
    for (const auto& column : m_indexColumns)
        index->m_indexColumns.append(column->copy());
    index->setStoredSQLFrom(*this);
    return index;
}
