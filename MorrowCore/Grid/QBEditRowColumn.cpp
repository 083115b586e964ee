/*
 * Formats a column's name, key mark, type and nullability as one line, leaving out its values.
 */
#include "QBEditRowColumn.h"

QString QBEditRowColumn::description() const
{
    return QStringLiteral("QBEditRowColumn: %1 -%2, %3, %4")
        .arg(m_columnName, m_isPrimaryKey ? QStringLiteral(" PK") : QString(), m_columnType,
             m_isNullable ? QStringLiteral("nullable") : QStringLiteral("not null"));
}
