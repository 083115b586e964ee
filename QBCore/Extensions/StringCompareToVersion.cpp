/*
 * Orders dotted version strings numerically and derives the older, newer and equal tests from one
 * three-way result. Each part is reduced to its leading integer, so "1.10" is newer than "1.9" and
 * "3b2" counts as 3. The wrappers test for exactly -1, 0 or 1, so compareToVersion must return no
 * other values.
 */
#include "StringCompareToVersion.h"

#include <QStringList>

#include <limits>

namespace QBString {

namespace {

// The part's leading integer (white space and a sign allowed before it), 0 without one.
qint64 leadingInteger(const QString& part)
{
    qsizetype i = 0;
    while (i < part.size() && part.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < part.size() && (part.at(i) == u'-' || part.at(i) == u'+'))
        negative = part.at(i++) == u'-';
    qint64 value = 0;
    for (; i < part.size() && part.at(i) >= u'0' && part.at(i) <= u'9'; ++i) {
        const int digit = part.at(i).unicode() - u'0';
        // Tested before multiplying, so the next line cannot overflow: after 922337203685477580 a
        // 7 still fits, while an 8 saturates to the largest value, or to the smallest after a
        // minus.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace

int compareToVersion(const QString& text, const QString& other)
{
    if (text == other)
        return 0;
    const QStringList parts = text.split(u'.');
    const QStringList otherParts = other.split(u'.');
    for (qsizetype i = 0; i < qMax(parts.size(), otherParts.size()); ++i) {
        const qint64 value = i < parts.size() ? leadingInteger(parts.at(i)) : 0;
        const qint64 otherValue = i < otherParts.size() ? leadingInteger(otherParts.at(i)) : 0;
        // The first differing part decides, so "2.0" is newer than "1.99" whatever follows.
        if (value != otherValue)
            return value < otherValue ? -1 : 1;
    }
    return 0;
}

bool isOlderThanVersion(const QString& text, const QString& other) { return compareToVersion(text, other) == -1; }
bool isNewerThanVersion(const QString& text, const QString& other) { return compareToVersion(text, other) == 1; }
bool isEqualToVersion(const QString& text, const QString& other) { return compareToVersion(text, other) == 0; }
bool isEqualOrOlderThanVersion(const QString& text, const QString& other) { return compareToVersion(text, other) != 1; }
bool isEqualOrNewerThanVersion(const QString& text, const QString& other) { return compareToVersion(text, other) != -1; }

} // namespace QBString
