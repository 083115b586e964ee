/*
 * Derives the table's schema, name and display text from its path. An empty path gives empty
 * strings, as first() and last() need an element.
 */
#include "QBImportTableModel.h"

QString QBImportTableModel::schema() const
{
    return m_tablePath.isEmpty() ? QString() : m_tablePath.first();
}

QString QBImportTableModel::name() const
{
    return m_tablePath.isEmpty() ? QString() : m_tablePath.last();
}

QString QBImportTableModel::display() const
{
    return m_tablePath.join(QLatin1Char('.'));
}

void QBImportTableModel::addColumn(const QBImportTableColumnModelPtr& column)
{
    m_columns.append(column);
}
