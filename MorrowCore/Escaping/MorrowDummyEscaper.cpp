/*
 * Hands names back unquoted, turning a null one into an empty string.
 */
#include "MorrowDummyEscaper.h"

QString MorrowDummyEscaper::escapeObject(const QString& name) const
{
    return name.isNull() ? QStringLiteral("") : name;
}
