/*
 * Implements a foreign key's column pair as a value that can be copied, compared, hashed and
 * printed for debugging.
 */
#include "Schema/SQLiteForeignKeyColumnMapping.h"

#include <QHash>

SQLiteForeignKeyColumnMapping::SQLiteForeignKeyColumnMapping() = default;

SQLiteForeignKeyColumnMapping::SQLiteForeignKeyColumnMapping(const QString& localColumn, const QString& targetColumn)
    : m_localColumn(localColumn), m_targetColumn(targetColumn)
{
}

std::shared_ptr<SQLiteForeignKeyColumnMapping> SQLiteForeignKeyColumnMapping::copy() const
{
    return std::make_shared<SQLiteForeignKeyColumnMapping>(m_localColumn, m_targetColumn);
}

bool SQLiteForeignKeyColumnMapping::isEqualToMapping(const SQLiteForeignKeyColumnMapping& other) const
{
    if (m_localColumn != other.m_localColumn)
        return false;
    if (m_targetColumn.isEmpty() && other.m_targetColumn.isEmpty())
        return true;
    return m_targetColumn == other.m_targetColumn;
}

size_t SQLiteForeignKeyColumnMapping::hash() const
{
    // Equal pairs must hash alike for QHash and QSet to find them. An empty target therefore adds
    // nothing, just as isEqualToMapping treats two empty targets as equal.
    size_t value = qHash(m_localColumn);
    if (!m_targetColumn.isEmpty())
        value ^= qHash(m_targetColumn);
    return value;
}

QString SQLiteForeignKeyColumnMapping::description() const
{
    // The three values go in through one arg() call, so a "%2" inside a column name is not taken
    // for a placeholder.
    return QStringLiteral("<SQLiteForeignKeyColumnMapping: 0x%1> { local: '%2', target: '%3' }")
        .arg(QString::number(reinterpret_cast<quintptr>(this), 16), m_localColumn, m_targetColumn);
}

size_t qHash(const SQLiteForeignKeyColumnMapping& mapping, size_t seed)
{
    return mapping.hash() ^ seed;
}
