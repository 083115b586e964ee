#include "MorrowEscapingProtocol.h"

#include "MorrowQuotedLiteral.h"

MorrowEscapingProtocol::~MorrowEscapingProtocol() = default;

QString MorrowEscapingProtocol::escapeTypedObject(const QString& text) const
{
    return escapeObject(text);
}

QString MorrowEscapingProtocol::escapeStringLiteral(const QString& text) const
{
    return morrowQuotedLiteral(text, QLatin1String("'"), u'\'', u'\'');
}
