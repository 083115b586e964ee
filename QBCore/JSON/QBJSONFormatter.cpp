#include "QBJSONFormatter.h"

namespace {

bool isClosing(const std::optional<QChar>& character)
{
    return character && (*character == u'}' || *character == u']');
}

int hexDigit(QChar character)
{
    const char16_t c = character.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

QString QBJSONFormatter::beautify(const QString& text, const QString& indent, bool unescapeUnicodeSequence)
{
    return format(text, indent, QStringLiteral("\n"), QStringLiteral(" "), unescapeUnicodeSequence);
}

QString QBJSONFormatter::minify(const QString& text, bool unescapeUnicodeSequence)
{
    return format(text, QString(), QString(), QString(), unescapeUnicodeSequence);
}

QString QBJSONFormatter::format(const QString& text, const QString& indent, const QString& newLine,
                                const QString& separator, bool unescapeUnicodeSequence)
{
    ArrayIterator<QChar> iterator(charactersFromString(text));
    QString output;
    output.reserve(text.size() + text.size() / 2);
    // Kept from going below zero, so stray closers cannot underflow the indent.
    qint64 level = 0;
    auto newLineAndIndent = [&](qint64 count) {
        output += newLine;
        for (qint64 i = 0; i < count; ++i)
            output += indent;
    };

    while (iterator.hasNext()) {
        const QChar character = *iterator.next();
        switch (character.unicode()) {
        case u'{':
        case u'[':
            output += character;
            consumeWhitespaces(iterator);
            if (isClosing(iterator.peekNext(1))) {
                output += *iterator.next();
            } else {
                newLineAndIndent(level + 1);
                ++level;
            }
            break;
        case u'}':
        case u']':
            level = qMax<qint64>(level - 1, 0);
            newLineAndIndent(level);
            output += character;
            break;
        case u'"':
            output += consumeString(iterator, unescapeUnicodeSequence);
            break;
        case u',':
            consumeWhitespaces(iterator);
            output += character;
            if (!isClosing(iterator.peekNext(1)))
                newLineAndIndent(level);
            break;
        case u':':
            output += character;
            output += separator;
            break;
        default:
            if (!isWhitespace(character))
                output += character;
        }
    }
    return output;
}

QList<QChar> QBJSONFormatter::charactersFromString(const QString& text)
{
    return QList<QChar>(text.begin(), text.end());
}

void QBJSONFormatter::consumeWhitespaces(ArrayIterator<QChar>& iterator)
{
    while (iterator.hasNext()) {
        const std::optional<QChar> next = iterator.peekNext(1);
        if (!next || !isWhitespace(*next))
            break;
        iterator.next();
    }
}

QString QBJSONFormatter::consumeString(ArrayIterator<QChar>& iterator, bool unescapeUnicodeSequence)
{
    QString token(QLatin1Char('"'));
    bool escaped = false;
    while (iterator.hasNext()) {
        const QChar character = *iterator.next();
        if (character == u'\n' && !escaped)
            return token;
        token += character;
        if (escaped) {
            escaped = false;
        } else if (character == u'\\') {
            escaped = true;
        } else if (character == u'"') {
            return performUnescaping(token, unescapeUnicodeSequence);
        }
    }
    return performUnescaping(token, unescapeUnicodeSequence);
}

QString QBJSONFormatter::performUnescaping(const QString& token, bool unescapeUnicodeSequence)
{
    if (!unescapeUnicodeSequence)
        return token;
    // Escapes are only read from ASCII text; anything else stays as it is.
    for (QChar character : token) {
        if (character.unicode() > 127)
            return token;
    }
    QString result;
    result.reserve(token.size());
    for (qsizetype i = 0; i < token.size(); ++i) {
        const QChar character = token.at(i);
        if (character != u'\\' || i + 1 >= token.size()) {
            result += character;
            continue;
        }
        if (token.at(i + 1) == u'u' && i + 5 < token.size()) {
            int value = 0;
            bool valid = true;
            for (qsizetype k = i + 2; k < i + 6; ++k) {
                const int digit = hexDigit(token.at(k));
                valid = valid && digit >= 0;
                value = value * 16 + qMax(digit, 0);
            }
            if (valid && value >= 0x20 && value != u'"' && value != u'\\') {
                result += QChar(char16_t(value));
                i += 5;
                continue;
            }
        }
        // Any other escape is kept whole, so "\\u0041" stays an escaped backslash.
        result += character;
        result += token.at(i + 1);
        ++i;
    }
    return result;
}

bool QBJSONFormatter::isWhitespace(QChar character)
{
    return character.isSpace();
}
