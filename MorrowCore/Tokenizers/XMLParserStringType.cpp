/*
 * Turns a token's numeric kind into its name and builds the token's description from that name and
 * its range.
 */
#include "XMLParserStringType.h"

namespace {

// Indexed by the XMLParsingState value, so the order must follow the enum; 7 and above fall
// outside the table.
const char* const XMLTypeNames[] = {
    "XMLParsingStateUnknown",       "XMLParsingStateMarkup",        "XMLParsingStateElementName",
    "XMLParsingStateElementValue",  "XMLParsingStateAttributeName", "XMLParsingStateAttributeValue",
    "XMLParsingStateComment",
};

} // namespace

QString XMLParserStringType::nameOfType(quint64 type)
{
    if (type >= std::size(XMLTypeNames))
        return QStringLiteral("Unknown");
    return QString::fromLatin1(XMLTypeNames[type]);
}

QString XMLParserStringType::typeString() const
{
    return nameOfType(type());
}

QString XMLParserStringType::description() const
{
    return QStringLiteral("%1 {%2, %3}").arg(typeString()).arg(range().location).arg(range().length);
}
