/*
 * Keeps the ordered column list of one index, renders it as text, edits it and duplicates it.
 * Adding and deleting build a changed list and then store it, while renaming writes into the
 * column objects themselves, so other holders of those objects see the new name. Columns that must
 * be edited apart come from copy().
 */
#include "Schema/SQLiteTableIndex.h"

#include "Logging/QBLogHelper.h"
#include "Schema/SQLTableIndexColumn.h"
#include "Schema/SQLiteTableColumn.h"

#include <QStringList>

SQLiteTableIndex::SQLiteTableIndex() = default;
SQLiteTableIndex::~SQLiteTableIndex() = default;

QString SQLiteTableIndex::columnDisplay() const
{
    QStringList parts;
    for (const auto& column : m_indexColumns) {
        QString text = column->name();
        // COLLATE goes before the sort direction, the order SQLite's syntax for indexed columns
        // demands.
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
    // A null table column still appends an entry, with an empty name.
    indexColumn->setName(column ? column->name() : QString());
    indexColumn->setSortMode(sortDirection);
    indexColumn->setCollate(collation);
    auto columns = m_indexColumns;
    columns.append(indexColumn);
    m_indexColumns = columns;
}

void SQLiteTableIndex::deleteColumnAtIndex(qsizetype index)
{
    // QList::removeAt() needs a valid position, so a -1 from a failed search ends here.
    if (index < 0 || index >= m_indexColumns.size())
        return;
    auto columns = m_indexColumns;
    columns.removeAt(index);
    m_indexColumns = columns;
}

void SQLiteTableIndex::renameColumn(const QString& oldName, const QString& newName)
{
    // There is no early exit: if the index lists the name twice, both entries are renamed.
    for (const auto& column : m_indexColumns) {
        if (column->name() != oldName)
            continue;
        QBLogHelper::sharedInstance().logMessage(
            QStringLiteral("Column being renamed in index: %1 to %2").arg(oldName, newName));
        column->setName(newName);
    }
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
    return index;
}
