/*
 * Quotes and unquotes names and text by Oracle's rules: double quotes around names, single quotes
 * around text, and upper case for names written without quotes.
 */
#include "Escaping/OracleEscaper.h"

#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowHelpers/Connections/MorrowSpecializedEscapingProtocol.h>

#include <QRegularExpression>

OracleEscaper::OracleEscaper(const QStringList& keywords)
    : SQLEscaper(keywords)
{
    setPreEscape(QStringLiteral("\""));
    setPostEscape(QStringLiteral("\""));
}

OracleEscaper::~OracleEscaper() = default;

bool OracleEscaper::isBareName(const QString& name) const
{
    // Lower case is left out on purpose: Oracle would read a bare orders as ORDERS, so only names
    // that folding does not change can stay bare.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
    return plain.match(name).hasMatch() && !isKeyword(name);
}

QString OracleEscaper::unescapeObject(const QString& name) const
{
    // Component by component: a quoted one loses its quotes and keeps its
    // case, an unquoted one is read as Oracle reads it, in upper case.
    QString result;
    QString part;
    bool quoted = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (inQuotes) {
            // A doubled quote is tested before a closing one and both characters are consumed, so
            // "a""b" gives a"b.
            if (c == u'"' && i + 1 < name.size() && name.at(i + 1) == u'"') {
                part += c;
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                part += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
            quoted = true;
        } else if (c == u'.') {
            // Only dots outside quotes get here, so hr."My.Table" becomes HR.My.Table. The flag is
            // reset for the next component.
            result += (quoted ? part : part.toUpper()) + u'.';
            part.clear();
            quoted = false;
        } else {
            part += c;
        }
    }
    return result + (quoted ? part : part.toUpper());
}

QString OracleEscaper::escapeStringLiteral(const QString& text) const
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

std::optional<QString> OracleEscaper::escapeColumnValueSpecial(const QVariant& value) const
{
    // Only strings are handled here; any other type gives no value, and a null string becomes ''.
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return escapeStringLiteral(value.toString());
}
