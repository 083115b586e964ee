/*
 * Decides which names may stand unquoted and writes texts and bytes as Snowflake constants. The
 * double quotes set in the constructor are what the base class quotes names with.
 */
#include "Escaping/SnowflakeEscaper.h"

SnowflakeEscaper::SnowflakeEscaper(const QStringList& keywords)
    : SQLEscaper(keywords)
{
    setPreEscape(QStringLiteral("\""));
    setPostEscape(QStringLiteral("\""));
}

SnowflakeEscaper::~SnowflakeEscaper() = default;

bool SnowflakeEscaper::isBareIdentifier(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || c == u'_';
        const bool more = (c >= u'0' && c <= u'9') || c == u'$';
        // Digits and $ pass anywhere but first: A1$ is bare, 1A is not. Lower case fails at any
        // place, since Snowflake would store it in upper case.
        if (!letter && (i == 0 || !more))
            return false;
    }
    return true;
}

QString SnowflakeEscaper::escapeObject(const QString& name) const
{
    if (name.isEmpty() || isBareName(name))
        return name;
    return quoteName(name);
}

bool SnowflakeEscaper::isBareName(const QString& name) const
{
    return isBareIdentifier(name) && !isKeyword(name);
}

QString SnowflakeEscaper::escapeStringLiteral(const QString& text) const
{
    QString escaped = text;
    // Each replacement touches a different character, so neither doubles what the other added:
    // it's becomes 'it''s'.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

std::optional<QString> SnowflakeEscaper::escapeColumnValueSpecial(const QVariant& value) const
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return escapeStringLiteral(value.toString());
    case QMetaType::QByteArray:
        // Snowflake's hex constant; "0x…" would read as 0 and a name.
        return QStringLiteral("X'") + QString::fromLatin1(value.toByteArray().toHex().toUpper()) + u'\'';
    default:
        return std::nullopt;
    }
}
