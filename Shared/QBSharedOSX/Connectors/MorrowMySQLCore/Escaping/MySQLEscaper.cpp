#include "Escaping/MySQLEscaper.h"

#include <MorrowHelpers/Connections/MorrowQuotedLiteral.h>

#include <QByteArray>

#include <algorithm>
#include <array>

MySQLEscaper::MySQLEscaper(const QStringList& keywords, Literals literals)
    : SQLEscaper(keywords)
    , m_literals(literals)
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
    if (m_literals == Literals::NoBackslashEscapes)
        return morrowQuotedLiteral(text, QLatin1String("'"), u'\'', u'\'');
    if (m_literals == Literals::EitherMode) {
        const bool modeDependent = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c == u'\\' || c == u'\r' || c == u'\0';
        });
        if (!modeDependent)
            return morrowQuotedLiteral(text, QLatin1String("'"), u'\'', u'\'');
        // The connection's character set is utf8mb4: the text as it is, in
        // hex digits only, which neither mode nor the mariadb client reads
        // any other way.
        return QStringLiteral("_utf8mb4 X'%1'").arg(QString::fromLatin1(text.toUtf8().toHex()));
    }
    // The mariadb client reads a script by lines and drops the carriage
    // return of every CR LF, also inside a literal, and refuses a NUL:
    // written as escapes, the text loads back whole.
    QString literal;
    literal.reserve(text.size() + 2);
    literal += u'\'';
    const QChar* characters = text.constData();
    const qsizetype length = text.size();
    qsizetype start = 0;
    for (qsizetype index = 0; index < length; ++index) {
        const char16_t c = characters[index].unicode();
        if (c != u'\'' && c != u'\\' && c != u'\r' && c != u'\0')
            continue;
        literal.append(characters + start, index - start);
        literal += c == u'\'' ? QLatin1String("''")
            : c == u'\\'   ? QLatin1String("\\\\")
            : c == u'\r'    ? QLatin1String("\\r")
                            : QLatin1String("\\0");
        start = index + 1;
    }
    literal.append(characters + start, length - start);
    literal += u'\'';
    return literal;
}

void MySQLEscaper::appendBackslashLiteral(std::string& script, const char* utf8, qsizetype length)
{
    // UTF-8 continuation and lead bytes are never one of the four, so a
    // byte-wise pass escapes what the UTF-16 pass does.
    static constexpr auto escaped = [] {
        std::array<bool, 256> table{};
        table[0] = table['\r'] = table['\''] = table['\\'] = true;
        return table;
    }();
    script += '\'';
    const char* start = utf8;
    const char* const end = utf8 + length;
    for (const char* at = utf8; at < end; ++at) {
        const char c = *at;
        if (!escaped[static_cast<unsigned char>(c)])
            continue;
        script.append(start, size_t(at - start));
        script.append(c == '\'' ? "''" : c == '\\' ? "\\\\" : c == '\r' ? "\\r" : "\\0", 2);
        start = at + 1;
    }
    script.append(start, size_t(end - start));
    script += '\'';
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
