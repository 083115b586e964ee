#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringView>

#include <optional>

// An exact decimal number, as a server sends a DECIMAL or NUMERIC value: it
// keeps its text, so 12.50 shows as 12.50 and a 40-digit value loses no
// digit, while it compares and sorts by value (12.50 equals 12.5, 9 sorts
// before 10, -2 before -1.5).
//
// Accepted texts are SQL number literals: an optional sign, digits with an
// optional period (5., .5 and 5.25 alike), and an optional exponent (e or E,
// an optional sign, at most nine digits after leading zeros). Anything else,
// white space, NaN and infinities included, is refused. The kept text drops
// only what changes no digit: a leading + or leading zeros of the integer
// part, a bare period, and it gains the 0 of a leading period; so it is also
// a JSON number. Inside a QVariant, == and < compare by value, and toString()
// and toDouble() convert.
class QBCORE_EXPORT QBDecimal {
public:
    // Zero.
    QBDecimal();

    // Nothing when the text is no decimal number.
    static std::optional<QBDecimal> fromString(QStringView text);
    static std::optional<QBDecimal> fromText(const char* text, qsizetype length);
    static bool isValid(QStringView text);
    static bool isValid(const char* text, qsizetype length);
    // Valid and already in the kept form, so the bytes can be stored as they are.
    static bool isPlain(const char* text, qsizetype length);
    // -1, 0 or 1 as a is below, equal to or above b; both must be valid.
    static int compareTexts(const char* a, qsizetype aLength, const char* b, qsizetype bLength);

    // The kept text (ASCII).
    QString toString() const { return QString::fromLatin1(m_text); }
    const QByteArray& text() const { return m_text; }
    // The nearest double; infinite beyond its range.
    double toDouble() const;
    bool isZero() const;
    bool isNegative() const;
    // No digit other than 0 after the point (12.00, 1.5e3).
    bool isInteger() const;

    // By value.
    static int compare(const QBDecimal& a, const QBDecimal& b);
    friend bool operator==(const QBDecimal& a, const QBDecimal& b) { return compare(a, b) == 0; }
    friend bool operator!=(const QBDecimal& a, const QBDecimal& b) { return compare(a, b) != 0; }
    friend bool operator<(const QBDecimal& a, const QBDecimal& b) { return compare(a, b) < 0; }
    friend bool operator<=(const QBDecimal& a, const QBDecimal& b) { return compare(a, b) <= 0; }
    friend bool operator>(const QBDecimal& a, const QBDecimal& b) { return compare(a, b) > 0; }
    friend bool operator>=(const QBDecimal& a, const QBDecimal& b) { return compare(a, b) >= 0; }

private:
    explicit QBDecimal(QByteArray text);

    QByteArray m_text;
};

Q_DECLARE_METATYPE(QBDecimal)
