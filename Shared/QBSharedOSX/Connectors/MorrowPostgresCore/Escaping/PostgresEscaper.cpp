#include "Escaping/PostgresEscaper.h"

#include <MorrowHelpers/Connections/MorrowQuotedLiteral.h>

#include <QByteArray>

PostgresEscaper::PostgresEscaper(const QStringList& keywords, bool backslashLiterals)
    : SQLEscaper(keywords)
    , m_backslashLiterals(backslashLiterals)
{
    setPreEscape(QStringLiteral("\""));
    setPostEscape(QStringLiteral("\""));
}

PostgresEscaper::~PostgresEscaper() = default;

bool PostgresEscaper::isBareName(const QString& name) const
{
    if (name.isEmpty())
        return false;
    const QChar first = name.front();
    if (!(first == u'_' || first.isLetter()))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '$';
        // PostgreSQL folds only ASCII letters; other letters stand as written.
        const bool foreignLetter = u > 0x7F && c.isLetter();
        if (!plain && !foreignLetter)
            return false;
    }
    return !isKeyword(name);
}

std::optional<QString> PostgresEscaper::escapeColumnValueSpecial(const QVariant& value) const
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        // Only the null marker is NULL; the text "NULL" is data.
        return escapeStringLiteral(value.toString());
    case QMetaType::QByteArray:
        return QStringLiteral("decode('%1','hex')").arg(QString::fromLatin1(value.toByteArray().toHex().toUpper()));
    default:
        return std::nullopt;
    }
}

QString PostgresEscaper::escapeStringLiteral(const QString& text) const
{
    if (!m_backslashLiterals)
        return SQLEscaper::escapeStringLiteral(text);
    return morrowQuotedLiteral(text, QLatin1String("E'"), u'\'', u'\\');
}
