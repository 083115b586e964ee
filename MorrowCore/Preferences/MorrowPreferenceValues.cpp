/*
 * Reads loosely typed JSON values and texts as booleans, numbers and strings, giving false, 0 or a
 * null string where nothing fits instead of reporting an error.
 */
#include "MorrowPreferenceValues.h"

#include <QBCore/Platform/QBUserDefaults.h>

#include <cmath>
#include <limits>

namespace MorrowPreferenceValues {

QString pref(const char* name)
{
    return QStringLiteral("ApplicationPreference-") + QLatin1String(name);
}

bool hasValue(const QBUserDefaults& defaults, const QString& key)
{
    return defaults.objectForKey(key).isValid();
}

bool toBool(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0.0;
    if (!value.isString())
        return false;
    const QString text = value.toString().trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Zeros are skipped so that the first telling character decides: "007" stops at 7 and is true,
    // "-0" runs out of text and is false.
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

qint64 integerValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-')) {
        negative = trimmed[i] == u'-';
        ++i;
    }
    qint64 result = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // number; the limit of 128 ends the text there.
    for (; i < trimmed.size() && trimmed[i].isDigit() && trimmed[i].unicode() < 128; ++i) {
        const int digit = trimmed[i].unicode() - u'0';
        // Tested before multiplying, as signed overflow is undefined. At 922337203685477580 a
        // further 7 still fits, while an 8 returns the largest value, or the smallest after a
        // minus sign.
        if (result > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        result = result * 10 + digit;
    }
    return negative ? -result : result;
}

qint64 toInteger(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return 0;
        // Just under 2^63 (about 9.223e18), so the cast below never sees a number outside qint64's
        // range, which would be undefined.
        if (number >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (number <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(number);
    }
    if (value.isString())
        return integerValue(value.toString());
    return 0;
}

double toDouble(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        // Text that is not wholly a number falls back on its leading integer: "12 pt" gives 12,
        // and "1.5x" gives 1.
        return ok ? number : double(integerValue(value.toString()));
    }
    return 0.0;
}

QString toText(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

} // namespace MorrowPreferenceValues
