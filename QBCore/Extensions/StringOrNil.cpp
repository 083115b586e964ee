/*
 * Makes a null text visible; an empty one stays empty.
 */
#include "StringOrNil.h"

namespace QBString {

QString orNil(const QString& text)
{
    return text.isNull() ? QStringLiteral("<nil>") : text;
}

} // namespace QBString
