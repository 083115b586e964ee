#include "Escaping/MySQLEscaper.h"

#include <QByteArray>

MySQLEscaper::MySQLEscaper(const QStringList& keywords)
    : SQLEscaper(keywords)
{
    setPreEscape(QStringLiteral("`"));
    setPostEscape(QStringLiteral("`"));
}

MySQLEscaper::~MySQLEscaper() = default;

QString MySQLEscaper::escapeObject(const QString& name) const
{
    if (name.isEmpty() || name.startsWith(u'`'))
        return name;
    const QChar first = name.front();
    const bool startsPlain = first == u'_' || (first.unicode() < 128 && first.isLetter());
    if (!startsPlain || isInteger(name) || hasSpecialCharacters(name) || isKeyword(name))
        return quoteName(name);
    return name;
}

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
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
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
