/*
 * Escapes text by successive replacements on a copy; the variant overload does the same for
 * strings only.
 */
#include "ObjectXMLObject.h"

namespace QBObject {

QString stringByReplacingQuotes(const QString& text)
{
    QString result = text;
    // "&" first, so the entities written below are not escaped again.
    result.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    result.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    result.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    result.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    // Comes after the angle brackets are escaped, or those of the inserted tag would be escaped as
    // well.
    result.replace(QLatin1Char('\n'), QStringLiteral("<br />"));
    return result;
}

QVariant stringByReplacingQuotes(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QString)
        return value;
    return stringByReplacingQuotes(value.toString());
}

} // namespace QBObject
