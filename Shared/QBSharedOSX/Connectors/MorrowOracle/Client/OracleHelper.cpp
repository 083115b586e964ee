/*
 * Formats a column's type for display, adding a length in parentheses to character types only.
 */
#include "Client/OracleHelper.h"

QString OracleHelper::columnDataTypeDisplay(const QString& typeName, qint64 length)
{
    if (!typeName.contains(QLatin1String("char"), Qt::CaseInsensitive))
        return typeName;
    // A length of 100 gives "NVARCHAR2(50)".
    if (typeName.contains(QLatin1String("nvarchar2"), Qt::CaseInsensitive))
        return QStringLiteral("%1(%2)").arg(typeName, QString::number(qint64(double(length) * 0.5)));
    return QStringLiteral("%1(%2)").arg(typeName, QString::number(length));
}
