/*
 * Gives the general SQLEscaper its SQL Server forms: the bracket pair, the test for names that
 * need none, and the literals of texts, bytes and dates. literalWithLineBreaks() works on a
 * finished literal and so comes after escaping.
 */
#include "Escaping/MSSQLEscaper.h"

#include <QDateTime>
#include <QTimeZone>

MSSQLEscaper::MSSQLEscaper(const QStringList& keywords)
    : SQLEscaper(keywords)
{
    setPreEscape(QStringLiteral("["));
    setPostEscape(QStringLiteral("]"));
}

MSSQLEscaper::~MSSQLEscaper() = default;

bool MSSQLEscaper::isBareName(const QString& name) const
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    // The loop goes by UTF-16 unit, so a character outside the basic plane, stored as two
    // surrogates, fails the test and gets the name bracketed.
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'#')
            return false;
    }
    return !isKeyword(name);
}

std::optional<QString> MSSQLEscaper::escapeColumnValueSpecial(const QVariant& value) const
{
    switch (value.metaType().id()) {
    case QMetaType::QByteArray:
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex().toUpper());
    case QMetaType::QDateTime:
        // Noon at UTC+2 on 1 March 2024 becomes '2024-03-01T10:00:00.000'.
        return u'\'' + value.toDateTime().toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
            + u'\'';
    case QMetaType::QDate:
        return u'\'' + value.toDate().toString(QStringLiteral("yyyy-MM-ddT00:00:00.000")) + u'\'';
    default:
        // No value means that this type has no special form here and the caller must write it.
        return std::nullopt;
    }
}

QString MSSQLEscaper::escapeStringLiteral(const QString& text) const
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("N'") + escaped + u'\'';
}

QString MSSQLEscaper::literalWithLineBreaks(const QString& literal)
{
    const bool unicode = literal.startsWith(QStringLiteral("N'"));
    const QString reopen = unicode ? QStringLiteral("N'") : QStringLiteral("'");
    const QString cr = unicode ? QStringLiteral("NCHAR(13)") : QStringLiteral("CHAR(13)");
    const QString lf = unicode ? QStringLiteral("NCHAR(10)") : QStringLiteral("CHAR(10)");
    QString text = literal;
    // Pairs go first; otherwise a CRLF would be split with an empty piece between its halves. N'a,
    // CRLF, b' becomes N'a' + NCHAR(13) + NCHAR(10) + N'b'.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("' + %1 + %2 + %3").arg(cr, lf, reopen));
    text.replace(QStringLiteral("\r"), QStringLiteral("' + %1 + %2").arg(cr, reopen));
    text.replace(QStringLiteral("\n"), QStringLiteral("' + %1 + %2").arg(lf, reopen));
    return text;
}
