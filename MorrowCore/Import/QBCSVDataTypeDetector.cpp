#include "QBCSVDataTypeDetector.h"

#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Timing/MachTimer.h>
#include <QBCore/Utilities/QBArrayDivide.h>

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

// The magnitude of the number in the text, or nothing when it reads as none.
std::optional<quint64> parseNumber(const QLocale& locale, QStringView text)
{
    bool ok = false;
    const qint64 signedValue = locale.toLongLong(text, &ok);
    if (ok)
        return magnitude(signedValue);
    const quint64 unsignedInteger = locale.toULongLong(text, &ok);
    if (ok)
        return unsignedInteger;
    const double value = locale.toDouble(text, &ok);
    if (ok && std::isfinite(value))
        return magnitude(value);
    return std::nullopt;
}

} // namespace

QBCSVDataTypeDetector::QBCSVDataTypeDetector(bool treatBlankStringAsNull, const QLocale& locale)
    : m_treatBlankStringAsNull(treatBlankStringAsNull), m_locale(locale)
{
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
        if (text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("<NULL>"), Qt::CaseInsensitive) == 0
            || (m_treatBlankStringAsNull && text.isEmpty())) {
            allowsNulls = true;
            continue;
        }
        if (numeric != Numeric::No) {
            QStringView rest(text);
            if (rest.startsWith(u'$'))
                rest = rest.mid(1);
            const std::optional<quint64> parsed = parseNumber(m_locale, rest);
            numeric = parsed ? Numeric::Yes : Numeric::No;
            if (!isDecimal && rest.contains(u'.'))
                isDecimal = true;
            if (!isDecimal && rest.size() >= 2 && rest.startsWith(u'0'))
                numeric = Numeric::No;
            if (parsed && *parsed > maxNumericValue)
                maxNumericValue = *parsed;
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
    QBLogHelper::sharedInstance().logMessage(
        QStringLiteral("QBCSVDataTypeDetector - typesForDataRows arrayDivide took %1 seconds.")
            .arg(timer.elapsedSeconds(), 0, 'f', 2));
    if (chunks.isEmpty()) {
        QBLogHelper::sharedInstance().logMessage(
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
    QBLogHelper::sharedInstance().logMessage(
        QStringLiteral("typesForDataRows (%1 rows) took %2").arg(rows.size()).arg(timer.elapsedSeconds(), 0, 'f', 2));
    std::lock_guard lock(resultsLock);
    return results;
}
