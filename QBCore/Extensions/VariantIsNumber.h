#pragma once

#include "QBCoreExport.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

// The one family of number tests: every place that asks whether a value is a
// number, writes one as text or orders two of them goes through here, so a
// new kind of number (such as QBDecimal) is known everywhere at once.
namespace QBVariant {

enum class NumberKind {
    None,
    Boolean,
    // Integers of any width, characters included.
    Signed,
    Unsigned,
    Floating,
    // QBDecimal.
    Decimal,
};

QBCORE_EXPORT NumberKind numberKind(const QVariant& value);
// True for the values a number object would hold: booleans, integers of any
// width (characters included), floating point and exact decimals.
QBCORE_EXPORT bool isNumber(const QVariant& value);
// The plain text of a number as SQL, CSV and JSON write it: 1 or 0 for a
// boolean, the digits of an integer, the shortest text that reads back as the
// same floating-point number, a decimal's kept text. Nothing for a value that
// is no number, and for NaN and the infinities, which have no literal.
QBCORE_EXPORT std::optional<QString> numberText(const QVariant& value);
// Orders two numbers by value: -1, 0 or 1. Decimals and integers compare
// exactly; a floating-point number by the value its shortest text spells.
// Nothing when either is no number or NaN.
QBCORE_EXPORT std::optional<int> compareNumbers(const QVariant& a, const QVariant& b);
// The text a number shows as where no formatter applies (copies, find, the
// filter's text tests): numberText(), and Qt's words for NaN and the
// infinities. Any other value gives its toString().
QBCORE_EXPORT QString toDisplayString(const QVariant& value);
// The exact number typed text spells (leading and trailing blanks allowed):
// an integer when it is one that fits 64 bits, else a QBDecimal. Nothing for
// text that is no plain number literal.
QBCORE_EXPORT std::optional<QVariant> numberFromText(QStringView text);

} // namespace QBVariant
