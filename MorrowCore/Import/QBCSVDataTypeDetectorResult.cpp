/*
 * Renders a detection result as one line of text for logs: the column kind, with "unknown" for
 * values outside the enum, then whether nulls occur.
 */
#include "QBCSVDataTypeDetectorResult.h"

QString QBCSVDataTypeDetectorResult::description() const
{
    QString kind;
    switch (m_dataType) {
    case Text:
        kind = QStringLiteral("string");
        break;
    case Numeric:
        kind = m_isDecimal ? QStringLiteral("numeric(decimal)") : QStringLiteral("numeric");
        break;
    default:
        kind = QStringLiteral("unknown");
    }
    return QStringLiteral("QBDataTypeDetectorResult %1 (%2)")
        .arg(kind, m_allowsNulls ? QStringLiteral("null") : QStringLiteral("not null"));
}
