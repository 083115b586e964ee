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
    return morrowQuotedLiteral(text, QLatin1String("'"), u'\'', m_noBackslashEscapes ? u'\'' : u'\\');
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
