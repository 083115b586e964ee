/*
 * Offers text helpers: strict decoding of Base64 and percent escapes, durations in words, white
 * space counts and bounds-checked character access. Both decoders work on bytes first and share
 * one strict UTF-8 step, so malformed bytes give no value instead of replacement characters. For
 * well-formed text, unescapeForFileName restores what escapeForFileName wrote.
 */
#include "StringVeltrane.h"

#include "Extensions/StringFastEnumeration.h"
#include "Logging/QBLogHelper.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cmath>

namespace QBString {

namespace {

std::optional<QString> fromStrictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when its result becomes a QString, so this must come before hasError is
    // asked. The stateless flag makes a sequence cut off at the end count as an error rather than
    // wait for more bytes.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isCountedWhitespace(char16_t character)
{
    return character == u'\t' || character == u'\n' || character == u'\r' || character == u' ';
}

qint64 countWhitespace(const QString& text, bool fromEnd)
{
    // The walk ends at the first other character, so a text of only white space gives its full
    // length from either end.
    qint64 count = 0;
    enumerateCharactersWithBlock(
        text,
        [&count](char16_t, char16_t current, char16_t, qint64, bool& stop) {
            if (isCountedWhitespace(current))
                ++count;
            else
                stop = true;
        },
        fromEnd, QBMakeRange(0, text.size()));
    return count;
}

QString plural(quint64 value)
{
    return value == 1 ? QString(QLatin1String("")) : QStringLiteral("s");
}

int hexValue(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

} // namespace

std::optional<QString> decodeBase64String(const QString& base64)
{
    // Characters outside Latin-1 become '?', which is not in the Base64 alphabet, so they stop the
    // decoding like other stray characters.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return fromStrictUtf8(*decoded);
}

QString stringFromSeconds(double seconds, bool includeMillaseconds)
{
    // The sign is dropped, so -5 reads the same as 5.
    const double total = std::fabs(seconds);
    // Exactly 60 stays "60 seconds". 90061 splits into 1 day with 3661 left, 1 hour with 61 left,
    // then 1 minute and 1 second. Fractions are cut off here, and includeMillaseconds has no
    // effect in this branch.
    if (total > 60) {
        const double days = std::floor(total / 86400);
        double rest = total - days * 86400;
        const double hours = std::floor(rest / 3600);
        rest -= hours * 3600;
        const double minutes = std::floor(rest / 60);
        const auto wholeSeconds = static_cast<quint64>(rest - minutes * 60);
        const auto d = static_cast<quint64>(days);
        const auto h = static_cast<quint64>(hours);
        const auto m = static_cast<quint64>(minutes);
        if (d != 0)
            return QStringLiteral("%1 days, %2 hours, %3 minutes, %4 seconds").arg(d).arg(h).arg(m).arg(wholeSeconds);
        if (h != 0)
            return QStringLiteral("%1 hour%2, %3 minute%4, %5 second%6")
                .arg(h).arg(plural(h)).arg(m).arg(plural(m)).arg(wholeSeconds).arg(plural(wholeSeconds));
        return QStringLiteral("%1 minutes, %2 seconds").arg(m).arg(wholeSeconds);
    }
    if (!includeMillaseconds)
        return QStringLiteral("%1 seconds").arg(static_cast<quint64>(total));
    // Whole part and decimals from one rounding, so 2.9999999 reads 3.000, not 2.000.
    const QString fixed = QString::asprintf("%.6f", total);
    const qsizetype point = fixed.indexOf(u'.');
    // Decimals past the third are cut, not rounded: 1.2345 becomes "1.234500" and reads 1.234.
    return QStringLiteral("%1.%2 seconds").arg(fixed.left(point), fixed.mid(point + 1, 3));
}

qint64 countWhitespaceAtBeginningOfString(const QString& text)
{
    return countWhitespace(text, false);
}

qint64 countWhitespaceAtEndOfString(const QString& text)
{
    return countWhitespace(text, true);
}

char16_t safeCharacterAtIndex(const QString& text, quint64 index, const QString& calledFrom)
{
    // A negative index that a caller converted to quint64 is huge and fails this test; the log
    // casts it back, so -1 is shown as -1.
    if (index < static_cast<quint64>(text.size()))
        return text.at(static_cast<qsizetype>(index)).unicode();
    QBLog(QStringLiteral("safeCharacterAtIndex outside of range (%1 length: %2). Called from %3")
                                                 .arg(static_cast<qint64>(index))
                                                 .arg(text.size())
                                                 .arg(calledFrom));
    return 0;
}

QString escapeForFileName(const QString& text)
{
    // "." and ".." name directories, so their periods are escaped; "..." is an ordinary name and
    // stays.
    if (text == u'.')
        return QStringLiteral("%2E");
    if (text == QLatin1String(".."))
        return QStringLiteral("%2E%2E");
    QString escaped;
    escaped.reserve(text.size());
    for (QChar character : text) {
        switch (character.unicode()) {
        // Escaping the percent sign itself keeps the result reversible: "a%2Fb" becomes "a%252Fb"
        // and does not decode to "a/b".
        case u'%': escaped += QStringLiteral("%25"); break;
        case u':': escaped += QStringLiteral("%3A"); break;
        case u'/': escaped += QStringLiteral("%2F"); break;
        default: escaped += character;
        }
    }
    return escaped;
}

std::optional<QString> unescapeForFileName(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Bytes are collected before the UTF-8 step because one character can span several escapes:
    // "%C3%A9" is "é".
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '%') {
            decoded += bytes.at(i);
            continue;
        }
        // An escape cut off by the end, as in "a%2", gets -1 for the missing digit, and the whole
        // text is refused.
        const int high = i + 1 < bytes.size() ? hexValue(bytes.at(i + 1)) : -1;
        const int low = i + 2 < bytes.size() ? hexValue(bytes.at(i + 2)) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return fromStrictUtf8(decoded);
}

} // namespace QBString
