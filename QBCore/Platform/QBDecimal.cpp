#include "Platform/QBDecimal.h"

#include <algorithm>

namespace {

// A decimal text taken apart in place: mantissa digits (with at most one
// period among them) and the exponent.
struct Parts {
    bool negative = false;
    const char* mantissa = nullptr;
    qsizetype mantissaLength = 0;
    // Position of the period in the mantissa, or -1.
    qsizetype period = -1;
    qint64 exponent = 0;

    qsizetype digitCount() const { return period >= 0 ? mantissaLength - 1 : mantissaLength; }
    // Counts the digits before the period: 2 for 12.50, 0 for .5.
    qsizetype integerDigits() const { return period >= 0 ? period : mantissaLength; }
    // Steps over the period, so callers see one run of digits: in 12.50, index 2 reads the 5
    // behind the period.
    char digitAt(qsizetype index) const { return mantissa[period >= 0 && index >= period ? index + 1 : index]; }

    // The number of leading zero digits; digitCount() for zero.
    qsizetype leadingZeros() const
    {
        qsizetype index = 0;
        while (index < digitCount() && digitAt(index) == '0')
            ++index;
        return index;
    }
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Exponents beyond nine digits would only ever come from a damaged value,
// and keep the arithmetic below far from overflowing.
constexpr int maximumExponentDigits = 9;

// Fills parts with pointers into text, without copying. It expects a freshly constructed Parts,
// since a missing sign, period or exponent leaves the default in place. After false, parts may be
// half filled.
bool parse(const char* text, qsizetype length, Parts& parts)
{
    if (!text || length <= 0)
        return false;
    qsizetype index = 0;
    if (text[0] == '+' || text[0] == '-') {
        parts.negative = text[0] == '-';
        ++index;
    }
    const qsizetype start = index;
    parts.mantissa = text + start;
    qsizetype digits = 0;
    while (index < length) {
        const char c = text[index];
        if (isDigit(c)) {
            ++digits;
        } else if (c == '.' && parts.period < 0) {
            // Only the first period is taken. A second one ends the loop and then fails the
            // exponent check, so 1.2.3 is refused.
            parts.period = index - start;
        } else {
            break;
        }
        ++index;
    }
    // At least one digit is required, which refuses a lone sign, a lone period and e5.
    if (digits == 0)
        return false;
    parts.mantissaLength = index - start;
    if (index == length)
        return true;
    if (text[index] != 'e' && text[index] != 'E')
        return false;
    ++index;
    bool negativeExponent = false;
    if (index < length && (text[index] == '+' || text[index] == '-')) {
        negativeExponent = text[index] == '-';
        ++index;
    }
    // An exponent letter needs digits behind it: 1e and 1e+ end here.
    if (index == length)
        return false;
    qint64 exponent = 0;
    int significant = 0;
    for (; index < length; ++index) {
        const char c = text[index];
        if (!isDigit(c))
            return false;
        // Leading zeros don't count towards the digit limit, so 1e0000000000005 is accepted as
        // exponent 5. The zero in 1e10 does count, as the exponent is already 1 by then.
        if (exponent == 0 && c == '0')
            continue;
        if (++significant > maximumExponentDigits)
            return false;
        exponent = exponent * 10 + (c - '0');
    }
    parts.exponent = negativeExponent ? -exponent : exponent;
    return true;
}

// The exponent plays no part: 0e5 and 0.00 are both zero.
bool isZero(const Parts& parts)
{
    return parts.leadingZeros() == parts.digitCount();
}

// Orders by sign first, then by the place of the first significant digit, then digit by digit. The
// exponent is never expanded into digits, so 1e999999999 costs no more than 1e1.
int compareParts(const Parts& a, const Parts& b)
{
    const qsizetype aZeros = a.leadingZeros();
    const qsizetype bZeros = b.leadingZeros();
    const bool aZero = aZeros == a.digitCount();
    const bool bZero = bZeros == b.digitCount();
    // -0 and 0 are one value.
    const int aSign = aZero ? 0 : (a.negative ? -1 : 1);
    const int bSign = bZero ? 0 : (b.negative ? -1 : 1);
    if (aSign != bSign)
        return aSign < bSign ? -1 : 1;
    if (aSign == 0)
        return 0;
    // Both are 0.d1d2… × 10^position with d1 not zero.
    const qint64 aPosition = qint64(a.integerDigits() - aZeros) + a.exponent;
    const qint64 bPosition = qint64(b.integerDigits() - bZeros) + b.exponent;
    int magnitude = 0;
    // For 9 and 10 the positions are 1 and 2, which settles it without reading a digit. 0.05 has
    // one integer digit and two leading zeros, giving -1, and 5e-2 gives 1 - 0 - 2 = -1, so those
    // two go on to the digits.
    if (aPosition != bPosition) {
        magnitude = aPosition < bPosition ? -1 : 1;
    } else {
        const qsizetype aLength = a.digitCount() - aZeros;
        const qsizetype bLength = b.digitCount() - bZeros;
        const qsizetype length = std::max(aLength, bLength);
        for (qsizetype index = 0; index < length && magnitude == 0; ++index) {
            // The shorter number is padded with zeros, which makes 12.5 equal to 12.50.
            const char aDigit = index < aLength ? a.digitAt(aZeros + index) : '0';
            const char bDigit = index < bLength ? b.digitAt(bZeros + index) : '0';
            if (aDigit != bDigit)
                magnitude = aDigit < bDigit ? -1 : 1;
        }
    }
    // Among negatives the larger magnitude is the smaller value: -2 against -1.5 has magnitude 1
    // and returns -1.
    return aSign > 0 ? magnitude : -magnitude;
}

// The kept form: no +, no redundant leading zeros, no bare period.
QByteArray plainForm(const char* text, qsizetype length, const Parts& parts)
{
    QByteArray plain;
    // The one extra byte is for the 0 put before a leading period, as .5 grows to 0.5.
    plain.reserve(length + 1);
    if (parts.negative)
        plain.append('-');
    const qsizetype integerDigits = parts.integerDigits();
    qsizetype first = 0;
    // Stops with one integer digit left, so 007 becomes 7 and 000 becomes 0.
    while (first + 1 < integerDigits && parts.mantissa[first] == '0')
        ++first;
    if (integerDigits == 0)
        plain.append('0');
    else
        plain.append(parts.mantissa + first, integerDigits - first);
    // The period is copied only along with digits behind it: 5. becomes 5, and 5.e3 becomes 5e3.
    if (parts.period >= 0 && parts.period + 1 < parts.mantissaLength)
        plain.append(parts.mantissa + parts.period, parts.mantissaLength - parts.period);
    const char* end = parts.mantissa + parts.mantissaLength;
    // Whatever follows the mantissa is the exponent, kept as written: +01.50E+05 becomes 1.50E+05.
    plain.append(end, text + length - end);
    return plain;
}

void registerConversions()
{
    // So QVariant::toString() and toDouble() work on decimals everywhere.
    static const bool registered = [] {
        QMetaType::registerConverter<QBDecimal, QString>(&QBDecimal::toString);
        QMetaType::registerConverter<QBDecimal, double>(&QBDecimal::toDouble);
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

QBDecimal::QBDecimal() : m_text(QByteArrayLiteral("0"))
{
    registerConversions();
}

// Takes the text unchecked, so the caller must pass the kept form, as fromText() does.
QBDecimal::QBDecimal(QByteArray text) : m_text(std::move(text))
{
    registerConversions();
}

std::optional<QBDecimal> QBDecimal::fromText(const char* text, qsizetype length)
{
    Parts parts;
    if (!parse(text, length, parts))
        return std::nullopt;
    return QBDecimal(plainForm(text, length, parts));
}

std::optional<QBDecimal> QBDecimal::fromString(QStringView text)
{
    // Only ASCII can be a decimal; anything wider is refused by the parse.
    char local[64];
    QByteArray wide;
    char* bytes = local;
    if (text.size() > qsizetype(sizeof local)) {
        wide.resize(text.size());
        bytes = wide.data();
    }
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text[index].unicode();
        // Wider characters are replaced, not cut to their low byte: U+0131 would otherwise turn
        // into the digit 1. 0x7F is no sign, digit, period or exponent letter, so parse() stops at
        // it.
        bytes[index] = unit < 0x80 ? char(unit) : '\x7F';
    }
    return fromText(bytes, text.size());
}

bool QBDecimal::isValid(const char* text, qsizetype length)
{
    Parts parts;
    return parse(text, length, parts);
}

bool QBDecimal::isValid(QStringView text)
{
    return fromString(text).has_value();
}

bool QBDecimal::isPlain(const char* text, qsizetype length)
{
    // Servers send digits with at most one period nearly always: checked in
    // one pass, the rest taken apart below.
    if (text && length > 0) {
        const qsizetype first = text[0] == '-' ? 1 : 0;
        qsizetype period = -1;
        qsizetype index = first;
        for (; index < length; ++index) {
            const char c = text[index];
            if (isDigit(c))
                continue;
            // An exponent, a plus sign, a second period or a stray character leaves the loop
            // early, and the full parse below decides.
            if (c != '.' || period >= 0)
                break;
            period = index;
        }
        if (index == length) {
            // By the digits before the period, 0.5 passes while .5 and 05 don't. A lone minus sign
            // has no digits and fails here too. The return below refuses 5. for its bare period.
            const qsizetype integerDigits = (period < 0 ? length : period) - first;
            if (integerDigits == 0 || (integerDigits > 1 && text[first] == '0'))
                return false;
            return period < 0 || period + 1 < length;
        }
    }
    Parts parts;
    // Reading text[0] relies on parse() having refused null and empty text first.
    if (!parse(text, length, parts) || text[0] == '+')
        return false;
    const qsizetype integerDigits = parts.integerDigits();
    if (integerDigits == 0 || (integerDigits > 1 && parts.mantissa[0] == '0'))
        return false;
    return parts.period < 0 || parts.period + 1 < parts.mantissaLength;
}

// Works on raw bytes without building a QBDecimal, and the texts needn't be in the kept form: +5.
// and 5 compare equal.
int QBDecimal::compareTexts(const char* a, qsizetype aLength, const char* b, qsizetype bLength)
{
    Parts aParts;
    Parts bParts;
    parse(a, aLength, aParts);
    parse(b, bLength, bParts);
    return compareParts(aParts, bParts);
}

int QBDecimal::compare(const QBDecimal& a, const QBDecimal& b)
{
    return compareTexts(a.m_text.constData(), a.m_text.size(), b.m_text.constData(), b.m_text.size());
}

double QBDecimal::toDouble() const
{
    return m_text.toDouble();
}

bool QBDecimal::isZero() const
{
    Parts parts;
    parse(m_text.constData(), m_text.size(), parts);
    // The :: picks the helper above; the plain name would find this member function.
    return ::isZero(parts);
}

bool QBDecimal::isInteger() const
{
    Parts parts;
    parse(m_text.constData(), m_text.size(), parts);
    const qsizetype zeros = parts.leadingZeros();
    if (zeros == parts.digitCount())
        return true;
    qsizetype last = parts.digitCount();
    // Drops trailing zeros. A digit other than zero exists, as zero returned above, so the loop
    // ends.
    while (parts.digitAt(last - 1) == '0')
        --last;
    // The significant digits are 0.d1…dn × 10^position.
    const qint64 position = qint64(parts.integerDigits() - zeros) + parts.exponent;
    // An integer has its last significant digit at or before the point. 12.00 gives 2 <= 2 and
    // 1.5e3 gives 2 <= 4, but 12.5 gives 3 <= 2 and is none.
    return qint64(last - zeros) <= position;
}

bool QBDecimal::isNegative() const
{
    // The kept text can be -0.00, which counts as zero and so isn't negative.
    return !isZero() && m_text.startsWith('-');
}
