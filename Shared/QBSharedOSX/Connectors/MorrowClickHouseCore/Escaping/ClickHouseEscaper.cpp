/*
 * Turns names into bare or backtick identifiers, and texts and bytes into literals, using the same
 * backslash rule for both kinds of quotes.
 */
#include "Escaping/ClickHouseEscaper.h"

ClickHouseEscaper::ClickHouseEscaper(const QStringList& keywords)
    : SQLEscaper(keywords)
{
}

ClickHouseEscaper::~ClickHouseEscaper() = default;

bool ClickHouseEscaper::isBacktickIdentifier(const QString& name)
{
    if (name.size() < 2 || name.front() != u'`')
        return false;
    // The first unescaped backtick must be the last character: `a\`b` passes, while `a`b` fails at
    // its second backtick.
    for (qsizetype i = 1; i < name.size(); ++i) {
        if (name[i] == u'\\') {
            ++i;
            continue;
        }
        if (name[i] == u'`')
            return i == name.size() - 1;
    }
    return false;
}

QString ClickHouseEscaper::escapeObject(const QString& name) const
{
    if (name.isEmpty() || isBareName(name))
        return name;
    QString inner = name;
    // Backslashes go first: doubled after the backticks, the one just put before a backtick would
    // be doubled too, and that backtick would end the name.
    inner.replace(u'\\', QStringLiteral("\\\\"));
    inner.replace(u'`', QStringLiteral("\\`"));
    return u'`' + inner + u'`';
}

bool ClickHouseEscaper::isQuotedName(const QString& text) const
{
    return isBacktickIdentifier(text);
}

QString ClickHouseEscaper::escapeStringLiteral(const QString& text) const
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

std::optional<QString> ClickHouseEscaper::escapeColumnValueSpecial(const QVariant& value) const
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return escapeStringLiteral(value.toString());
    case QMetaType::QByteArray:
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex().toUpper());
    // Other types have no special ClickHouse form here.
    default:
        return std::nullopt;
    }
}
