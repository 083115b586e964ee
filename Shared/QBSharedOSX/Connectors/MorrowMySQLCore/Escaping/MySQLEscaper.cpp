#include "Escaping/MySQLEscaper.h"

#include <MorrowHelpers/Connections/MorrowQuotedLiteral.h>

#include <QByteArray>

MySQLEscaper::MySQLEscaper(const QStringList& keywords, bool noBackslashEscapes)
    : SQLEscaper(keywords)
    , m_noBackslashEscapes(noBackslashEscapes)
{
    setPreEscape(QStringLiteral("`"));
    setPostEscape(QStringLiteral("`"));
}

MySQLEscaper::~MySQLEscaper() = default;

std::optional<QString> MySQLEscaper::escapeColumnValueSpecial(const QVariant& value) const
{
    const int type = value.metaType().id();
    if (type == QMetaType::QByteArray) {
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex());
    }
    if (type == QMetaType::QString)
        return escapeStringLiteral(value.toString());
    return std::nullopt;
}

QString MySQLEscaper::escapeStringLiteral(const QString& text) const
{
    QString literal = morrowQuotedLiteral(text, QLatin1String("'"), u'\'', m_noBackslashEscapes ? u'\'' : u'\\');
    // The mariadb client reads a script by lines and drops the carriage
    // return of every CR LF, also inside a literal: written as an escape,
    // the text loads back whole.
    if (!m_noBackslashEscapes && literal.contains(u'\r'))
        literal.replace(u'\r', QLatin1String("\\r"));
    return literal;
}

QStringList MySQLEscaper::removeDatabaseFromObjectPath(const QStringList& parts) const
{
    return parts.size() == 2 ? QStringList{parts.at(1)} : parts;
}

QStringList MySQLEscaper::removeDatabaseFromObjectPath(const QStringList& parts, QString* database) const
{
    if (parts.size() == 3) {
        if (database)
            *database = parts.first();
        return parts.mid(1);
    }
    if (database)
        *database = QString();
    return parts;
}
