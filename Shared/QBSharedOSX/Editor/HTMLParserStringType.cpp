/*
 * Turns an HTML token and its numeric type into readable text, with nameOfType as the one lookup
 * behind both instance methods.
 */
#include "Editor/HTMLParserStringType.h"

#include <iterator>

QString HTMLParserStringType::nameOfType(quint64 type)
{
    // Indexed by the enum's value, so the order must match HTMLParsingState.
    static const char* const names[] = {
        "HTMLParsingStateUnknown",        "HTMLParsingStateMarkup",        "HTMLParsingStateElementName",
        "HTMLParsingStateElementValue",   "HTMLParsingStateAttributeName", "HTMLParsingStateAttributeValue",
        "HTMLParsingStateComment",        "HTMLParsingStateJavascript",    "HTMLParsingStateCSS",
    };
    if (type < std::size(names))
        return QString::fromLatin1(names[type]);
    return QStringLiteral("Unknown html type");
}

QString HTMLParserStringType::typeString() const
{
    return nameOfType(type());
}

QString HTMLParserStringType::description() const
{
    // A markup token at 4 of length 3 reads "HTMLParsingStateMarkup {4, 3}".
    return QStringLiteral("%1 {%2, %3}").arg(nameOfType(type())).arg(range().location).arg(range().length);
}
