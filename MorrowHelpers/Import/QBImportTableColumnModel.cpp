/*
 * Describes a column on one line, for example "ImportTableColumnModel - id, integer (PK)".
 */
#include "QBImportTableColumnModel.h"

QString QBImportTableColumnModel::description() const
{
    return QStringLiteral("ImportTableColumnModel - ") + m_name + QStringLiteral(", ") + m_dataTypeDisplay
        + (m_isPrimaryKey ? QStringLiteral(" (PK)") : QString());
}
