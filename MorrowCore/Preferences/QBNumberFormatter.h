#pragma once

#include "MorrowCoreExport.h"

#include <QString>

class QBDecimal;

// Formats numbers in decimal style with a chosen decimal separator and an
// optional grouping separator, as the result grid shows them.
class MORROWCORE_EXPORT QBNumberFormatter {
public:
    QString decimalSeparator() const { return m_decimalSeparator; }
    void setDecimalSeparator(const QString& value) { m_decimalSeparator = value; }
    QString groupingSeparator() const { return m_groupingSeparator; }
    void setGroupingSeparator(const QString& value) { m_groupingSeparator = value; }
    int groupingSize() const { return m_groupingSize; }
    void setGroupingSize(int value) { m_groupingSize = value; }
    bool usesGroupingSeparator() const { return m_usesGroupingSeparator; }
    void setUsesGroupingSeparator(bool value) { m_usesGroupingSeparator = value; }
    bool usesSignificantDigits() const { return m_usesSignificantDigits; }
    void setUsesSignificantDigits(bool value) { m_usesSignificantDigits = value; }
    int maximumFractionDigits() const { return m_maximumFractionDigits; }
    void setMaximumFractionDigits(int value) { m_maximumFractionDigits = value; }
    int maximumSignificantDigits() const { return m_maximumSignificantDigits; }
    void setMaximumSignificantDigits(int value) { m_maximumSignificantDigits = value; }

    // The shortest text that reads back as the value, within the digit limits.
    QString stringFromNumber(double value) const;
    QString stringFromNumber(qint64 value) const;
    // A floating-point value as a database shows a REAL: as stringFromNumber,
    // but a whole value keeps one fractional zero (1000000.0, not 1000000 or 1e+06).
    QString stringFromReal(double value) const;
    // The grid's formatting when the user chose none: every significant digit,
    // no grouping, a point.
    static const QBNumberFormatter& plain();
    // Every digit of the decimal, with the separators; an exponent form only
    // takes the decimal separator.
    QString stringFromDecimal(const QBDecimal& value) const;

private:
    QString format(QString digits) const;

    QString m_decimalSeparator = QStringLiteral(".");
    QString m_groupingSeparator;
    int m_groupingSize = 3;
    bool m_usesGroupingSeparator = false;
    bool m_usesSignificantDigits = false;
    int m_maximumFractionDigits = 3;
    int m_maximumSignificantDigits = 6;
};
