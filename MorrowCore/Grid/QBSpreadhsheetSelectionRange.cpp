/*
 * Renders a range as text, giving each axis as start and length, not as start and end.
 */
#include "QBSpreadhsheetSelectionRange.h"

QString QBSpreadhsheetSelectionRange::description() const
{
    return QStringLiteral("<QBSpreadhsheetSelectionRange: rowRange=(%1,%2), colRange=(%3,%4)>")
        .arg(m_rowRange.location)
        .arg(m_rowRange.length)
        .arg(m_columnRange.location)
        .arg(m_columnRange.length);
}
