/*
 * Provides the fallback escaping rules for dialects that do not override them.
 */
#include "MorrowEscapingProtocol.h"

#include "MorrowQuotedLiteral.h"

MorrowEscapingProtocol::~MorrowEscapingProtocol() = default;

QString MorrowEscapingProtocol::escapeTypedObject(const QString& text) const
{
    return escapeObject(text);
}

QString MorrowEscapingProtocol::escapeObjectWhereNeeded(const QString& name) const
{
    return escapeObject(name);
}

QString MorrowEscapingProtocol::escapeStringLiteral(const QString& text) const
{
    // Passing the single quote for both doubled characters leaves backslashes alone: it's becomes
    // 'it''s'.
    return morrowQuotedLiteral(text, QLatin1String("'"), u'\'', u'\'');
}
