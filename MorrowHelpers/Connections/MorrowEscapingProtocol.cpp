#include "MorrowEscapingProtocol.h"

MorrowEscapingProtocol::~MorrowEscapingProtocol() = default;

QString MorrowEscapingProtocol::escapeTypedObject(const QString& text) const
{
    return escapeObject(text);
}

QString MorrowEscapingProtocol::escapeStringLiteral(const QString& text) const
{
    QString inner = text;
    inner.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}
