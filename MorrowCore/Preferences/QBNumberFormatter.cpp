/*
 * Turns numbers into plain digits with a point first, and only then puts in the chosen separators.
 * Doubles are rounded and trimmed on the way, integers and decimals keep their digits, and the
 * paths for finite values meet in format, which expects an optional minus sign and at most one
 * point.
 */
#include "QBNumberFormatter.h"

#include <QBCore/Platform/QBDecimal.h>

#include <QLocale>

#include <cmath>

QString QBNumberFormatter::stringFromNumber(double value) const
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    QString digits;
    if (m_usesSignificantDigits) {
        // Starts from the shortest digits that read back as the same double, without an exponent.
        // Leading zeros are not significant: 0.00123 becomes "000123" and counts as 3 digits.
        digits = QString::number(value, 'f', QLocale::FloatingPointShortest);
        // More significant digits than allowed: round to the limit.
        const QString significant = QString(digits).remove(u'-').remove(u'.');
        qsizetype firstNonZero = 0;
        while (firstNonZero < significant.size() && significant[firstNonZero] == u'0')
            ++firstNonZero;
        if (significant.size() - firstNonZero > m_maximumSignificantDigits) {
            // The exponent tells how many digits stand before the point. With a limit of 6,
            // 1234.5678 has exponent 3 and keeps 6 - 1 - 3 = 2 decimals: 1234.57. The lower bound
            // of 0 keeps the integral digits whole, so 1234567.8 becomes 1234568.
            const int exponent = value == 0.0 ? 0 : int(std::floor(std::log10(std::fabs(value))));
            const int decimals = std::max(0, m_maximumSignificantDigits - 1 - exponent);
            digits = QString::number(value, 'f', decimals);
        }
    } else {
        digits = QString::number(value, 'f', m_maximumFractionDigits);
        if (digits.contains(u'.')) {
            while (digits.endsWith(u'0'))
                digits.chop(1);
            if (digits.endsWith(u'.'))
                digits.chop(1);
        }
    }
    // Rounding to significant digits can leave new zeros: 9.999999 at 6 digits becomes "10.00000",
    // then "10". The test for a point protects the zeros of a whole number such as 100.
    if (digits.contains(u'.')) {
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    // Comes after the trimming, which is what turns a tiny negative value into this text: -0.0001
    // at three decimals goes from "-0.000" to "-0".
    if (digits == u"-0")
        digits = QStringLiteral("0");
    return format(digits);
}

QString QBNumberFormatter::stringFromNumber(qint64 value) const
{
    return format(QString::number(value));
}

QString QBNumberFormatter::stringFromReal(double value) const
{
    QString text = stringFromNumber(value);
    // Infinity and NaN take no fractional zero. A value rounded to a whole number does: 2.0001 at
    // three decimals becomes "2" and then "2.0".
    if (std::isfinite(value) && !text.contains(m_decimalSeparator))
        text += m_decimalSeparator + QLatin1Char('0');
    return text;
}

const QBNumberFormatter& QBNumberFormatter::plain()
{
    // Built once, on the first call, and shared as a constant. A double with a fraction has at
    // most 17 digits in its shortest form, so the limit of 100 leaves it unrounded.
    static const QBNumberFormatter formatter = [] {
        QBNumberFormatter made;
        made.setUsesSignificantDigits(true);
        made.setMaximumSignificantDigits(100);
        made.setMaximumFractionDigits(100);
        return made;
    }();
    return formatter;
}

QString QBNumberFormatter::stringFromDecimal(const QBDecimal& value) const
{
    QString digits = value.toString();
    // Grouping would break up an exponent: "1e+30" in groups of three would become "1e,+30".
    if (digits.contains(u'e', Qt::CaseInsensitive))
        return digits.replace(u'.', m_decimalSeparator);
    return format(digits);
}

QString QBNumberFormatter::format(QString digits) const
{
    QString sign;
    // The sign is set aside so that it is not counted as a digit; otherwise "-123456" would be
    // grouped as "-,123,456".
    if (digits.startsWith(u'-')) {
        sign = QStringLiteral("-");
        digits.remove(0, 1);
    }
    const qsizetype point = digits.indexOf(u'.');
    QString integral = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // A grouping size of 0 must not reach the loop, whose index would never move. Working from the
    // right keeps the remaining positions valid: "1234567" gets separators at 4 and then 1, giving
    // "1,234,567".
    if (m_usesGroupingSeparator && m_groupingSize > 0 && !m_groupingSeparator.isEmpty()) {
        for (qsizetype i = integral.size() - m_groupingSize; i > 0; i -= m_groupingSize)
            integral.insert(i, m_groupingSeparator);
    }
    if (fraction.isEmpty())
        return sign + integral;
    return sign + integral + m_decimalSeparator + fraction;
}
