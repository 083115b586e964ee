/*
 * Fills {NAME} placeholders in a SQL template in one pass from left to right. Quoted text and
 * comments are recognized first and copied whole, so that braces in them are not filled in. A
 * placeholder's value is escaped according to its kind and appended to the result. The first
 * placeholder that is quoted or has no value ends the pass with an error, and the partial result
 * is dropped.
 */
#include "MorrowQueryTemplate.h"

#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

namespace {

// Names use ASCII capitals, digits and underscores, so "{name}" is ordinary text and stays in the
// query as written.
bool isNameStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

// The length of the placeholder "{NAME}" starting at position, or 0.
qsizetype placeholderLength(const QString& text, qsizetype position)
{
    // For "{ID}" at position 4, end stops at the brace at 7 and the length is 7 + 1 - 4 = 4, both
    // braces included. "{}", "{1}" and an unclosed "{ID" give 0.
    qsizetype end = position + 1;
    if (end >= text.size() || !isNameStart(text.at(end)))
        return 0;
    while (end < text.size() && isNamePart(text.at(end)))
        ++end;
    return end < text.size() && text.at(end) == u'}' ? end + 1 - position : 0;
}

// Where the quoted text opened at position ends (after its closing quote);
// a doubled quote stays inside. Unclosed: the end of the text.
qsizetype quotedEnd(const QString& text, qsizetype position)
{
    const QChar quote = text.at(position);
    qsizetype i = position + 1;
    while (i < text.size()) {
        if (text.at(i) == quote) {
            // For 'it''s' opened at 0, the pair at 3 and 4 is stepped over together, and the quote
            // at 6 closes the text, giving 7.
            if (i + 1 < text.size() && text.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return text.size();
}

qsizetype commentEnd(const QString& text, qsizetype position)
{
    // The caller has already seen both opening characters, so position + 1 is within the text. A
    // line comment ends before its newline, which is then copied as ordinary text.
    if (text.at(position + 1) == u'-') {
        const qsizetype lineEnd = text.indexOf(u'\n', position);
        return lineEnd < 0 ? text.size() : lineEnd;
    }
    const qsizetype close = text.indexOf(QStringLiteral("*/"), position + 2);
    return close < 0 ? text.size() : close + 2;
}

// The first placeholder in a quoted stretch, or an empty text.
QString placeholderIn(const QString& text, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (text.at(i) == u'{') {
            if (const qsizetype length = placeholderLength(text, i); length > 0 && i + length <= to)
                return text.mid(i, length);
        }
    }
    return {};
}

QBError templateError(const QString& description)
{
    return QBError::withDescription(QBApplicationIdentifier, 0, description);
}

} // namespace

MorrowQueryTemplateValue::MorrowQueryTemplateValue(Kind kind, QStringList parts)
    : m_kind(kind)
    , m_parts(std::move(parts))
{
}

MorrowQueryTemplateValue MorrowQueryTemplateValue::identifier(const QString& name)
{
    return MorrowQueryTemplateValue(Kind::Identifier, {name});
}

MorrowQueryTemplateValue MorrowQueryTemplateValue::objectPath(const QStringList& path)
{
    return MorrowQueryTemplateValue(Kind::ObjectPath, path);
}

MorrowQueryTemplateValue MorrowQueryTemplateValue::literal(const QString& text)
{
    return MorrowQueryTemplateValue(Kind::Literal, {text});
}

MorrowQueryTemplateValue MorrowQueryTemplateValue::clause(const QString& sql)
{
    return MorrowQueryTemplateValue(Kind::Clause, {sql});
}

QString MorrowQueryTemplateValue::escaped(const MorrowEscapingProtocol& escaper) const
{
    switch (m_kind) {
    case Kind::Identifier:
        return escaper.escapeObject(m_parts.value(0));
    case Kind::ObjectPath:
        return escaper.escapeObjectPath(m_parts);
    case Kind::Literal:
        return escaper.escapeStringLiteral(m_parts.value(0));
    // A clause goes in unchanged, so its caller must pass finished SQL with names and literals
    // already escaped.
    case Kind::Clause:
        break;
    }
    return m_parts.value(0);
}

std::optional<QString> MorrowQueryTemplate::fill(const QString& text,
                                                 const QHash<QString, MorrowQueryTemplateValue>& values,
                                                 const MorrowEscapingProtocol& escaper, QBError* error)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // A null character stands in for the next one at the end of the text, so a final '-' or
        // '/' opens no comment.
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        qsizetype end = i + 1;
        if (c == u'\'' || c == u'"' || c == u'`') {
            // Covers string literals as well as quoted names. The escaper's result would land
            // inside the template's own quotes, so such a placeholder is refused rather than
            // filled.
            end = quotedEnd(text, i);
            if (const QString inside = placeholderIn(text, i + 1, end); !inside.isEmpty()) {
                QBSetError(error, templateError(QStringLiteral("The placeholder %1 stands inside quotes in the query "
                                                               "template; its value is quoted as it is filled in.")
                                                    .arg(inside)));
                return std::nullopt;
            }
        } else if ((c == u'-' && next == u'-') || (c == u'/' && next == u'*')) {
            // Skipping the comment as a whole also keeps an apostrophe in it, as in "-- don't",
            // from opening a quoted text.
            end = commentEnd(text, i);
        } else if (c == u'{') {
            if (const qsizetype length = placeholderLength(text, i); length > 0) {
                // Drops the two braces: "{ID}" has length 4, and the 2 characters after the first
                // brace are the name.
                const QString name = text.mid(i + 1, length - 2);
                const auto value = values.constFind(name);
                if (value == values.constEnd()) {
                    QBSetError(error,
                               templateError(QStringLiteral("The query template names the placeholder {%1}, "
                                                            "which was given no value.")
                                                 .arg(name)));
                    return std::nullopt;
                }
                // The value goes straight to the result and the scan moves on in the template, so
                // braces within a value are never taken for placeholders.
                result += value->escaped(escaper);
                i += length;
                continue;
            }
        }
        // Copies either a whole quoted text or comment, or the single character at i, including a
        // brace that opens no placeholder.
        result += QStringView(text).mid(i, end - i);
        i = end;
    }
    return result;
}
