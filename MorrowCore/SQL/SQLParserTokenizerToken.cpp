/*
 * Gives SQL token kinds their names and a printable form, and tells which kinds are comments.
 */
#include "SQLParserTokenizerToken.h"

namespace {

// Indexed by the SQLParsingState value, so the order must follow the enum: entry 3 is
// SQLParsingStateMultiLineComment.
const char* const TypeNames[] = {
    "SQLParsingStateUnknown",
    "SQLParsingStateSingleLineCommentDashDash",
    "SQLParsingStateSingleLineCommentSlashSlash",
    "SQLParsingStateMultiLineComment",
    "SQLParsingStateSingleQuoteString",
    "SQLParsingStateDoubleQuoteString",
    "SQLParsingStateBacktickQuoted",
    "SQLParsingStateSquareBracketQuoted",
    "SQLParsingStateVariable",
    "SQLParsingStateNumeric",
    "SQLParsingStateDollarQuoted",
};

} // namespace

QString SQLParserTokenizerToken::nameOfType(quint64 type)
{
    if (type >= std::size(TypeNames))
        return QStringLiteral("Unknown type");
    return QString::fromLatin1(TypeNames[type]);
}

bool SQLParserTokenizerToken::isComment() const
{
    // "#" comments and Oracle REM lines count too, because the walk delivers them as the dash-dash
    // kind.
    return type() == SQLParsingStateSingleLineCommentDashDash || type() == SQLParsingStateSingleLineCommentSlashSlash
        || type() == SQLParsingStateMultiLineComment;
}

QString SQLParserTokenizerToken::typeString() const
{
    return nameOfType(type());
}

QString SQLParserTokenizerToken::description() const
{
    // A number at 4 of length 2 gives "SQLParsingStateNumeric {4, 2}".
    return QStringLiteral("%1 {%2, %3}").arg(typeString()).arg(range().location).arg(range().length);
}
