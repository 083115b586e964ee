#include "Extensions/VariantIsNumber.h"

#include "Platform/QBDecimal.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace QBVariant {

namespace {

// A number as decimal text in the buffer, for exact comparison; false for NaN.
bool decimalText(const QVariant& value, NumberKind kind, char (&buffer)[64], qsizetype& length,
                 QByteArray& holder)
{
    char* const end = buffer + sizeof buffer;
    std::to_chars_result result{};
    switch (kind) {
    case NumberKind::Boolean:
        result = std::to_chars(buffer, end, value.toBool() ? 1 : 0);
        break;
    case NumberKind::Signed:
        result = std::to_chars(buffer, end, value.toLongLong());
        break;
    case NumberKind::Unsigned:
        result = std::to_chars(buffer, end, value.toULongLong());
        break;
    case NumberKind::Floating: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return false;
        if (std::isinf(number)) {
            // Beyond every decimal a server sends.
            holder = QByteArray(number < 0 ? "-1e999999999" : "1e999999999");
            length = holder.size();
            return true;
        }
        result = std::to_chars(buffer, end, number);
        break;
    }
    case NumberKind::Decimal:
        holder = value.value<QBDecimal>().text();
        length = holder.size();
        return true;
    case NumberKind::None:
        return false;
    }
    holder.clear();
    length = result.ptr - buffer;
    return true;
}

} // namespace

NumberKind numberKind(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return NumberKind::Boolean;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return NumberKind::Signed;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return NumberKind::Unsigned;
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberKind::Floating;
    default:
        return value.metaType() == QMetaType::fromType<QBDecimal>() ? NumberKind::Decimal : NumberKind::None;
    }
}

bool isNumber(const QVariant& value)
{
    return numberKind(value) != NumberKind::None;
}

std::optional<QString> numberText(const QVariant& value)
{
    switch (numberKind(value)) {
    case NumberKind::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case NumberKind::Signed:
        return QString::number(value.toLongLong());
    case NumberKind::Unsigned:
        return QString::number(value.toULongLong());
    case NumberKind::Floating: {
        if (!std::isfinite(value.toDouble()))
            return std::nullopt;
        if (value.metaType().id() == QMetaType::Double) {
            // Qt writes -0.0 as "0", which reads back as the other zero.
            if (value.toDouble() == 0 && std::signbit(value.toDouble()))
                return QStringLiteral("-0");
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        }
        // A float in its own shortest form, not that of the double it widens to.
        char buffer[32];
        const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value.toFloat());
        return QString::fromLatin1(buffer, result.ptr - buffer);
    }
    case NumberKind::Decimal:
        return value.value<QBDecimal>().toString();
    case NumberKind::None:
        break;
    }
    return std::nullopt;
}

std::optional<int> compareNumbers(const QVariant& a, const QVariant& b)
{
    const NumberKind aKind = numberKind(a);
    const NumberKind bKind = numberKind(b);
    if (aKind == NumberKind::None || bKind == NumberKind::None)
        return std::nullopt;
    char aBuffer[64];
    char bBuffer[64];
    qsizetype aLength = 0;
    qsizetype bLength = 0;
    QByteArray aHolder;
    QByteArray bHolder;
    if (!decimalText(a, aKind, aBuffer, aLength, aHolder) || !decimalText(b, bKind, bBuffer, bLength, bHolder))
        return std::nullopt;
    const char* aText = aHolder.isEmpty() ? aBuffer : aHolder.constData();
    const char* bText = bHolder.isEmpty() ? bBuffer : bHolder.constData();
    return QBDecimal::compareTexts(aText, aLength, bText, bLength);
}

QString toDisplayString(const QVariant& value)
{
    return numberText(value).value_or(value.toString());
}

std::optional<QVariant> numberFromText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const std::optional<QBDecimal> decimal = QBDecimal::fromString(trimmed);
    if (!decimal)
        return std::nullopt;
    bool isInteger = false;
    const qint64 integer = trimmed.toLongLong(&isInteger);
    if (isInteger)
        return QVariant(integer);
    return QVariant::fromValue(*decimal);
}

} // namespace QBVariant
