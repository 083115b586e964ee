#include "QBCSVDataTypeDetector.h"

#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Timing/MachTimer.h>
#include <QBCore/Utilities/QBArrayDivide.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

enum class Numeric { Undecided, Yes, No };


bool hasFraction(const QVariant& number)
{
    switch (QBVariant::numberKind(number)) {
    case QBVariant::NumberKind::Floating: {
        const double value = number.toDouble();
        return std::isfinite(value) && value != std::trunc(value);
    }
    case QBVariant::NumberKind::Decimal:
        // 12.50 has one; 12.00 and 1.5e3 have none.
        return !number.value<QBDecimal>().isInteger();
    default:
        return false;
    }
}

// The magnitude of the integer part, saturated at the largest unsigned
// 64-bit number: -5 must size a column like 5, never like 2^64 - 5.
quint64 magnitude(double value)
{
    const double size = std::fabs(std::trunc(value));
    if (std::isnan(size))
        return 0;
    if (size >= 18446744073709551616.0)
        return std::numeric_limits<quint64>::max();
    return quint64(size);
}

quint64 magnitude(qint64 value)
{
    // -(value + 1) + 1 also holds for the smallest qint64.
    return value < 0 ? quint64(-(value + 1)) + 1 : quint64(value);
}

// A number written in the text: its magnitude, and whether it is an integer
// that fits 64 bits (else a real that a double holds as written).
struct WrittenNumber {
    quint64 magnitude = 0;
    bool isInteger = false;
};

// The digits of a decimal number without its sign, leading and trailing
// zeros, and the power of ten of its first digit; nothing for zero.
struct SignificantDigits {
    QString digits;
    qint64 exponent = 0;
    bool operator==(const SignificantDigits&) const = default;
};

std::optional<SignificantDigits> significantDigits(QStringView text, QStringView decimalPoint, QStringView group,
                                                   QStringView exponential)
{
    SignificantDigits result;
    qint64 digitsBeforePoint = -1;
    qint64 writtenExponent = 0;
    qsizetype index = 0;
    qsizetype leadingZeros = 0;
    bool anyDigit = false;
    for (; index < text.size(); ++index) {
        const QChar c = text.at(index);
        if (c.isDigit()) {
            anyDigit = true;
            if (result.digits.isEmpty() && c == u'0') {
                ++leadingZeros;
                continue;
            }
            result.digits.append(c);
        } else if (text.mid(index).startsWith(decimalPoint)) {
            digitsBeforePoint = qint64(result.digits.size() + leadingZeros);
            index += decimalPoint.size() - 1;
        } else if (!group.isEmpty() && text.mid(index).startsWith(group)) {
            index += group.size() - 1;
        } else if (text.mid(index).startsWith(exponential, Qt::CaseInsensitive) || c == u'e' || c == u'E') {
            bool ok = false;
            writtenExponent = text.mid(index + (c == u'e' || c == u'E' ? 1 : exponential.size())).toLongLong(&ok);
            if (!ok || writtenExponent > 100000 || writtenExponent < -100000)
                return std::nullopt;
            break;
        } else if (c != u'-' && c != u'+') {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    const qint64 allDigits = qint64(result.digits.size() + leadingZeros);
    if (digitsBeforePoint < 0)
        digitsBeforePoint = allDigits;
    if (result.digits.isEmpty())
        return result;
    // Zeros after the point and before the first digit count as leading zeros too.
    result.exponent = digitsBeforePoint - leadingZeros - 1 + writtenExponent;
    while (result.digits.endsWith(u'0'))
        result.digits.chop(1);
    return result;
}

// Whether the double reads back as the number the text writes: 0.1 and
// 1.50 do, 12345678901234567890 and 0.10000000000000000001 do not.
bool doubleKeepsText(const QLocale& locale, QStringView text, double value)
{
    const QString shortest = QString::number(value, 'e', QLocale::FloatingPointShortest);
    const std::optional<SignificantDigits> written =
        significantDigits(text, locale.decimalPoint(), locale.groupSeparator(), locale.exponential());
    const std::optional<SignificantDigits> held =
        significantDigits(shortest, u".", QStringView(), u"e");
    return written && held && *written == *held;
}

// 007 and -007 are codes, not the number 7.
bool hasLeadingZero(QStringView text)
{
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        text = text.mid(1);
    return text.size() >= 2 && text.at(0) == u'0' && text.at(1).isDigit();
}

// Longer than any number a column keeps as written (a double's 309 integer
// digits with their group separators, or 324 zeros after the point before
// its 17 digits), with room to spare. The locale's parsers cost about a
// microsecond a character: a text of megabytes is no number, and is not
// walked through them to find that out.
constexpr qsizetype kLongestNumberText = 4096;

// The number in the text when a numeric column keeps it as written, else nothing.
std::optional<WrittenNumber> parseNumber(const QLocale& locale, QStringView text)
{
    if (text.isEmpty() || text.size() > kLongestNumberText || text.front().isSpace() || text.back().isSpace()
        || hasLeadingZero(text))
        return std::nullopt;
    bool ok = false;
    const qint64 signedValue = locale.toLongLong(text, &ok);
    if (ok)
        return WrittenNumber{magnitude(signedValue), true};
    const double value = locale.toDouble(text, &ok);
    if (ok && std::isfinite(value) && doubleKeepsText(locale, text, value))
        return WrittenNumber{magnitude(value), false};
    return std::nullopt;
}

// The common plain numbers, decided without the locale's slow parsers: an
// optional minus, an integer part without a leading zero and, where the
// locale's decimal point is ".", a fraction. At most 18 digits always fit
// 64 bits, at most 15 significant ones a double always holds.
std::optional<WrittenNumber> plainNumber(QStringView text, bool pointIsDecimal)
{
    if (text.startsWith(u'-'))
        text = text.mid(1);
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype integerDigits = 0;
    quint64 value = 0;
    while (integerDigits < text.size() && isDigit(text.at(integerDigits))) {
        value = value * 10 + quint64(text.at(integerDigits).unicode() - u'0');
        if (++integerDigits > 18)
            return std::nullopt;
    }
    if (integerDigits == 0 || (integerDigits > 1 && text.front() == u'0'))
        return std::nullopt;
    if (integerDigits == text.size())
        return WrittenNumber{value, true};
    if (!pointIsDecimal || text.at(integerDigits) != u'.' || integerDigits + 1 == text.size())
        return std::nullopt;
    const QStringView fraction = text.mid(integerDigits + 1);
    if (!std::all_of(fraction.begin(), fraction.end(), isDigit))
        return std::nullopt;
    // 0.000123 has three significant digits.
    qsizetype significant = value == 0 ? 0 : integerDigits;
    qsizetype index = 0;
    if (value == 0) {
        while (index < fraction.size() && fraction.at(index) == u'0')
            ++index;
    }
    significant += fraction.size() - index;
    if (significant > 15)
        return std::nullopt;
    return WrittenNumber{value, false};
}

// A text's length in UTF-16 units, as QString counts it, from its UTF-8 bytes.
qsizetype utf16Length(QByteArrayView utf8)
{
    qsizetype length = 0;
    for (const char byte : utf8) {
        const auto unit = uchar(byte);
        // Continuation bytes add nothing; a four-byte sequence is a surrogate pair.
        length += (unit & 0xC0) != 0x80;
        length += unit >= 0xF0;
    }
    return length;
}

} // namespace

QBCSVDataTypeDetector::QBCSVDataTypeDetector(bool treatBlankStringAsNull, const QLocale& locale)
    : m_treatBlankStringAsNull(treatBlankStringAsNull)
    , m_locale(locale)
    , m_pointIsDecimal(locale.decimalPoint() == QLatin1String("."))
{
}

bool QBCSVDataTypeDetector::countsAsNull(const QString& text) const
{
    if (text.isEmpty())
        return m_treatBlankStringAsNull;
    return m_treatNullTextAsNull
           && ((text.size() == 4 && text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
               || (text.size() == 6 && text.compare(QLatin1String("<NULL>"), Qt::CaseInsensitive) == 0));
}

QBCSVDataTypeDetectorResult QBCSVDataTypeDetector::typeForColumnData(const QVariantList& values) const
{
    bool allowsNulls = false;
    bool isDecimal = false;
    Numeric numeric = Numeric::Undecided;
    quint64 maxLength = 0;
    quint64 maxNumericValue = 0;
    for (const QVariant& value : values) {
        if (QBVariant::isNumber(value)) {
            numeric = Numeric::Yes;
            if (!isDecimal && hasFraction(value))
                isDecimal = true;
            continue;
        }
        if (value.metaType().id() != QMetaType::QString) {
            allowsNulls = true;
            continue;
        }
        const QString text = value.toString();
        if (countsAsNull(text)) {
            allowsNulls = true;
            continue;
        }
        if (numeric != Numeric::No) {
            QStringView rest(text);
            if (rest.startsWith(u'$'))
                rest = rest.mid(1);
            // The locale's parsers ask the system for its symbols on every call.
            std::optional<WrittenNumber> parsed = plainNumber(rest, m_pointIsDecimal);
            if (!parsed)
                parsed = parseNumber(m_locale, rest);
            numeric = parsed ? Numeric::Yes : Numeric::No;
            // A real, or an integer past 64 bits, makes the column decimal.
            if (!isDecimal && (rest.contains(u'.') || (parsed && !parsed->isInteger)))
                isDecimal = true;
            if (parsed && parsed->magnitude > maxNumericValue)
                maxNumericValue = parsed->magnitude;
        }
        maxLength = std::max(maxLength, quint64(text.size()));
    }
    QBCSVDataTypeDetectorResult result;
    result.setAllowsNulls(allowsNulls);
    result.setMaxLength(maxLength);
    if (numeric == Numeric::Yes) {
        result.setDataType(QBCSVDataTypeDetectorResult::Numeric);
        result.setIsDecimal(isDecimal);
        result.setMaxNumericValue(maxNumericValue);
    }
    return result;
}

std::optional<QList<QBCSVDataTypeDetectorResult>>
QBCSVDataTypeDetector::typesForDataRows(const QList<QVariantList>& rows) const
{
    if (rows.isEmpty())
        return std::nullopt;
    const MachTimer timer = MachTimer::startTimer();
    QList<qsizetype> columnIndexes;
    for (qsizetype column = 0; column < rows.first().size(); ++column)
        columnIndexes.append(column);
    QList<QBCSVDataTypeDetectorResult> results(columnIndexes.size());
    std::mutex resultsLock;
    const qsizetype examinedRows = std::min(rows.size(), maximumExaminedRows);

    const QList<QList<qsizetype>> chunks = QBArrayDivide(columnIndexes, maximumConcurrentColumns);
    QBLog(
        QStringLiteral("QBCSVDataTypeDetector - typesForDataRows arrayDivide took %1 seconds.")
            .arg(timer.elapsedSeconds(), 0, 'f', 2));
    if (chunks.isEmpty()) {
        QBLog(
            QStringLiteral("QBCSVDataTypeDetector - typesForDataRows QBArrayDivide had no results. Doing nothing."));
        return results;
    }

    // The call blocks until every chunk is done, so the chunks may use this detector and the rows.
    const QBDispatch::GroupPtr group = QBDispatch::Group::create();
    const QBDispatch::QueuePtr queue = QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated);
    for (const QList<qsizetype>& chunk : chunks) {
        group->async(queue, [this, chunk, &rows, examinedRows, &results, &resultsLock] {
            for (const qsizetype column : chunk) {
                QVariantList values;
                values.reserve(examinedRows);
                for (qsizetype row = 0; row < examinedRows; ++row)
                    values.append(rows.at(row).value(column));
                const QBCSVDataTypeDetectorResult result = typeForColumnData(values);
                std::lock_guard lock(resultsLock);
                results[column] = result;
            }
        });
    }
    group->wait(QBDispatchTimeForever);
    QBLog(
        QStringLiteral("typesForDataRows (%1 rows) took %2").arg(rows.size()).arg(timer.elapsedSeconds(), 0, 'f', 2));
    std::lock_guard lock(resultsLock);
    return results;
}

void QBCSVDataTypeDetector::confirmWithAllRows(const QList<QVariantList>& rows,
                                               QList<QBCSVDataTypeDetectorResult>& results) const
{
    const MachTimer timer = MachTimer::startTimer();
    narrowWithRows(rows, maximumExaminedRows, results);
    QBLog(
        QStringLiteral("confirmWithAllRows (%1 rows) took %2").arg(rows.size()).arg(timer.elapsedSeconds(), 0, 'f', 2));
}

void QBCSVDataTypeDetector::narrowWithRows(const QList<QVariantList>& rows, qsizetype first,
                                           QList<QBCSVDataTypeDetectorResult>& results) const
{
    if (rows.size() <= first)
        return;
    // Each column is read by one worker and its result written by it alone.
    QBCSVDataTypeDetectorResult* const entries = results.data();
    const QBDispatch::GroupPtr group = QBDispatch::Group::create();
    const QBDispatch::QueuePtr queue = QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated);
    for (qsizetype column = 0; column < results.size(); ++column) {
        group->async(queue, [this, column, &rows, first, entries] {
            narrow(entries[column], columnSummary(rows, first, column));
        });
    }
    group->wait(QBDispatchTimeForever);
}

QBCSVDataTypeDetectorResult QBCSVDataTypeDetector::columnSummary(const QList<QVariantList>& rows, qsizetype first,
                                                                 qsizetype column) const
{
    // Numeric until a value says otherwise: rows of NULLs alone change nothing.
    QBCSVDataTypeDetectorResult summary = emptySummary();
    const bool pointIsDecimal = m_pointIsDecimal;
    for (qsizetype row = first; row < rows.size(); ++row) {
        // Read in place: a copy would count the texts' shared memory up and
        // down, from every column's thread at once.
        const QVariantList& values = rows.at(row);
        if (column >= values.size()) {
            summary.setAllowsNulls(true);
            continue;
        }
        const QVariant& value = values.at(column);
        if (QBVariant::isNumber(value))
            continue;
        if (value.metaType().id() != QMetaType::QString) {
            summary.setAllowsNulls(true);
            continue;
        }
        const QString* text = static_cast<const QString*>(value.constData());
        if (countsAsNull(*text)) {
            summary.setAllowsNulls(true);
            continue;
        }
        summary.setMaxLength(std::max(summary.maxLength(), quint64(text->size())));
        if (summary.dataType() == QBCSVDataTypeDetectorResult::Numeric)
            addNumber(summary, *text, pointIsDecimal);
    }
    return summary;
}

void QBCSVDataTypeDetector::addNumber(QBCSVDataTypeDetectorResult& summary, QStringView text, bool pointIsDecimal) const
{
    if (text.startsWith(u'$'))
        text = text.mid(1);
    std::optional<WrittenNumber> parsed = plainNumber(text, pointIsDecimal);
    if (!parsed)
        parsed = parseNumber(m_locale, text);
    if (!parsed) {
        summary.setDataType(QBCSVDataTypeDetectorResult::Text);
        summary.setIsDecimal(false);
        summary.setMaxNumericValue(0);
        return;
    }
    if (!parsed->isInteger || text.contains(u'.'))
        summary.setIsDecimal(true);
    summary.setMaxNumericValue(std::max(summary.maxNumericValue(), parsed->magnitude));
}

QBCSVDataTypeDetectorResult QBCSVDataTypeDetector::emptySummary()
{
    QBCSVDataTypeDetectorResult summary;
    summary.setDataType(QBCSVDataTypeDetectorResult::Numeric);
    return summary;
}

void QBCSVDataTypeDetector::addToSummary(QBCSVDataTypeDetectorResult& summary, QByteArrayView utf8) const
{
    const QLatin1StringView bytes(utf8.data(), utf8.size());
    // Only texts of four or six bytes can be NULL markers: the others skip the comparison.
    const bool isNull = utf8.isEmpty() ? m_treatBlankStringAsNull
                                       : m_treatNullTextAsNull
                                             && ((utf8.size() == 4 && bytes.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                                                 || (utf8.size() == 6 && bytes.compare(QLatin1String("<NULL>"), Qt::CaseInsensitive) == 0));
    if (isNull) {
        summary.setAllowsNulls(true);
        return;
    }
    summary.setMaxLength(std::max(summary.maxLength(), quint64(utf16Length(utf8))));
    if (summary.dataType() != QBCSVDataTypeDetectorResult::Numeric)
        return;
    // Most numbers are short: decoded on the stack, not in a new string.
    constexpr qsizetype shortText = 64;
    if (utf8.size() <= shortText) {
        char16_t units[shortText];
        bool ascii = true;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            ascii = ascii && uchar(utf8[i]) < 0x80;
            units[i] = char16_t(uchar(utf8[i]));
        }
        if (ascii) {
            addNumber(summary, QStringView(units, utf8.size()), m_pointIsDecimal);
            return;
        }
    }
    addNumber(summary, QString::fromUtf8(utf8), m_pointIsDecimal);
}

QList<QBCSVDataTypeDetectorResult> QBCSVDataTypeDetector::summaryOfRows(const QList<QVariantList>& rows,
                                                                        qsizetype columns) const
{
    QList<QBCSVDataTypeDetectorResult> summary;
    summary.reserve(columns);
    for (qsizetype column = 0; column < columns; ++column)
        summary.append(columnSummary(rows, 0, column));
    return summary;
}

void QBCSVDataTypeDetector::narrow(QBCSVDataTypeDetectorResult& result, const QBCSVDataTypeDetectorResult& summary)
{
    if (summary.allowsNulls())
        result.setAllowsNulls(true);
    result.setMaxLength(std::max(result.maxLength(), summary.maxLength()));
    if (result.dataType() != QBCSVDataTypeDetectorResult::Numeric)
        return;
    if (summary.dataType() != QBCSVDataTypeDetectorResult::Numeric) {
        result.setDataType(QBCSVDataTypeDetectorResult::Text);
        result.setIsDecimal(false);
        result.setMaxNumericValue(0);
        return;
    }
    if (summary.isDecimal())
        result.setIsDecimal(true);
    result.setMaxNumericValue(std::max(result.maxNumericValue(), summary.maxNumericValue()));
}

void QBCSVDataTypeDetector::narrow(QList<QBCSVDataTypeDetectorResult>& results,
                                   const QList<QBCSVDataTypeDetectorResult>& summary)
{
    for (qsizetype column = 0; column < results.size() && column < summary.size(); ++column)
        narrow(results[column], summary.at(column));
}

std::optional<QString> QBCSVDataTypeDetector::plainNumberOfGroupedText(const QString& text, const QLocale& locale)
{
    // Most texts are plain already: the locale is asked only about the others.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
    });
    if (plain)
        return std::nullopt;
    // A leading dollar sign, as the detection allows one, and nothing else.
    QString number = text.trimmed();
    if (number.startsWith(u'$'))
        number.remove(0, 1);
    // The locale's own reading checks where the group separators stand.
    bool ok = false;
    locale.toDouble(number, &ok);
    if (!ok)
        return std::nullopt;
    number.remove(locale.groupSeparator());
    if (locale.decimalPoint() != QLatin1String("."))
        number.replace(locale.decimalPoint(), QStringLiteral("."));
    if (!locale.negativeSign().isEmpty() && locale.negativeSign() != QLatin1String("-"))
        number.replace(locale.negativeSign(), QStringLiteral("-"));
    if (!QBDecimal::isValid(number))
        return std::nullopt;
    return number;
}
