/*
 * Gives connectors the default behaviour of a result grid: display text for cells, the choice of a
 * JSON converter for a column, and neutral answers to optional questions. stringValueForObject
 * sorts a value by number kind first and by meta type second, with a plain toString as the last
 * resort. jsonExportConverterOfColumn prefers the connector's converter and otherwise depends on
 * dataTypeForTableColumnIndex, which the connector has to supply. The connection is held by shared
 * ownership, whereas the result set and the delegate are held weakly and can be gone when asked
 * for.
 */
#include "MorrowResultSetViewControllerHelper.h"

#include "Client/MorrowDBC.h"
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <QBCore/Extensions/DataHexDump.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Grid/QBDataTypeDetector.h>
#include "Grid/QBEnumHelper.h"
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>
#include "Preferences/QBNumberFormatter.h"
#include "QueryLoaders/MorrowQueryLoader.h"
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include "Schema/QBDefaultValue.h"

#include <QDateTime>

#include <limits>


namespace {

// Binary values longer than this are cut for display.
constexpr qsizetype kTruncatedDataLength = 1024;

// A boolean column's cell as a truth value where it reads as one: drivers
// hand some over as "True"/"False" or 1/0, which JSON writes as true/false.
QVariant jsonExportTruth(const QVariant& value)
{
    // Text is trimmed and compared without regard to case, so " T " gives true. Other text, such
    // as "yes" or "1", comes back unchanged.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        for (const char* yes : {"true", "t"})
            if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
                return true;
        for (const char* no : {"false", "f"})
            if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
                return false;
        return value;
    }
    // Only the integers 0 and 1 become truth values; a 2 stays 2, so an unexpected value remains
    // visible in the export. Comparing the printed text serves signed and unsigned types alike.
    if (QBVariant::numberKind(value) == QBVariant::NumberKind::Signed || QBVariant::numberKind(value) == QBVariant::NumberKind::Unsigned) {
        const QString text = QBVariant::numberText(value).value_or(QString());
        if (text == QLatin1String("0") || text == QLatin1String("1"))
            return text == QLatin1String("1");
    }
    return value;
}

} // namespace

MorrowResultSetViewControllerHelper::MorrowResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc)
    : m_dbc(std::move(dbc))
{
}

MorrowResultSetViewControllerHelper::~MorrowResultSetViewControllerHelper() = default;

// Afterwards dbc(), resultSet() and delegate() return null, so callers must not rely on them. The
// number formatter is kept.
void MorrowResultSetViewControllerHelper::close()
{
    m_resultSet.reset();
    m_executedQuery.clear();
    m_dbc.reset();
    m_delegate.reset();
}

bool MorrowResultSetViewControllerHelper::supportsDefaultValues() const
{
    return true;
}

QString MorrowResultSetViewControllerHelper::readOnlyReason() const
{
    return QString();
}

QString MorrowResultSetViewControllerHelper::columnReadOnlyReason(qint64) const
{
    return QString();
}

QStringList MorrowResultSetViewControllerHelper::popupTitlesAtIndex(qint64) const
{
    return {};
}

QVariant MorrowResultSetViewControllerHelper::processSetObject(const QVariant& value, qint64) const
{
    return value;
}

std::optional<QString> MorrowResultSetViewControllerHelper::stringValueForRowArray(
    const std::shared_ptr<QBDatabaseResultSetRow>& row, qint64 column, bool allowTruncate) const
{
    // A null row is treated as an invalid value and so yields no text, just as NULL does.
    return stringValueForObject(row ? row->objectAtIndex(column) : QVariant(), column, false, allowTruncate);
}

std::optional<QString> MorrowResultSetViewControllerHelper::stringValueForObject(const QVariant& value, qint64,
                                                                                 bool, bool allowTruncate) const
{
    if (!value.isValid() || isQBNull(value))
        return std::nullopt;
    // Each numeric kind returns from within this switch; only values that are not numbers go on to
    // the type checks below.
    switch (QBVariant::numberKind(value)) {
    case QBVariant::NumberKind::None:
        break;
    case QBVariant::NumberKind::Decimal: {
        // Every digit the server sent, trailing zeros included.
        const QBDecimal decimal = value.value<QBDecimal>();
        return m_numericFormatter ? m_numericFormatter->stringFromDecimal(decimal) : decimal.toString();
    }
    case QBVariant::NumberKind::Boolean:
        // Booleans are shown as numbers: true is 1 and false is 0, or the formatter's rendering of
        // them.
        if (!m_numericFormatter)
            return QString::number(int(value.toBool()));
        return m_numericFormatter->stringFromNumber(value.toLongLong());
    case QBVariant::NumberKind::Floating:
        // As the database gives it: 1000000.0, never 1e+06.
        return (m_numericFormatter ? *m_numericFormatter : QBNumberFormatter::plain()).stringFromReal(value.toDouble());
    case QBVariant::NumberKind::Unsigned:
        // A value above 9223372036854775807 does not fit the signed conversion below, so the
        // formatter gets it as a double, which can lose its lowest digits.
        if (m_numericFormatter && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return m_numericFormatter->stringFromNumber(value.toDouble());
        // Smaller unsigned values fit the signed path. Without a formatter large ones take it too,
        // and keep their digits because toString is used there.
        [[fallthrough]];
    case QBVariant::NumberKind::Signed:
        if (!m_numericFormatter)
            return value.toString();
        return m_numericFormatter->stringFromNumber(value.toLongLong());
    }
    const int type = value.metaType().id();
    if (type == QMetaType::QString)
        return value.toString();
    // A list is shown by its length alone: three elements give Array[3].
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList)
        return QStringLiteral("Array[%1]").arg(value.toList().size());
    if (type == QMetaType::QByteArray) {
        const QByteArray data = value.toByteArray();
        // Bytes for which the detector has a display text use that text; hexadecimal is the
        // fallback when it returns an empty one.
        const QString display = QBDataTypeDetector::displayForData(data);
        if (!display.isEmpty())
            return display;
        // The limit counts bytes, not digits: a value of 2000 bytes shows its first 1024 as 2048
        // hex digits, followed by three dots. A value of exactly 1024 bytes is shown whole.
        if (allowTruncate && data.size() > kTruncatedDataLength)
            return QStringLiteral("0x%1...").arg(QBData::hexval(data.left(kTruncatedDataLength)).toUpper());
        return QStringLiteral("0x%1").arg(QBData::hexval(data).toUpper());
    }
    // The time is converted to the local time zone and shown to whole seconds; neither the
    // fraction nor the offset appears in the text.
    if (type == QMetaType::QDateTime)
        return value.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Checked ahead of the general fallback, so that a DEFAULT marker shows its own description.
    if (isQBDefaultValue(value))
        return QBDefaultValue::defaultValue()->description();
    return value.toString();
}

void MorrowResultSetViewControllerHelper::beginLoadingPrimaryKeys(const QStringList&)
{
    QB_MUST_BE_OVERRIDDEN("beginLoadingPrimaryKeys:");
}

qint64 MorrowResultSetViewControllerHelper::dataTypeForTableColumn(const QString&, const QVariant&) const
{
    // No return statement follows the macro, here and in the other methods like it that have a
    // result, so they depend on it not returning.
    QB_MUST_BE_OVERRIDDEN("dataTypeForTableColumn:object:");
}

qint64 MorrowResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64, const QVariant&) const
{
    QB_MUST_BE_OVERRIDDEN("dataTypeForTableColumnIndex:object:");
}

MorrowResultSetViewControllerHelper::JSONExportConverter MorrowResultSetViewControllerHelper::jsonExportConverter(qint64) const
{
    // An empty converter means the connector has no special form for the column;
    // jsonExportConverterOfColumn tests for that before it looks at the data type.
    return {};
}

MorrowResultSetViewControllerHelper::JSONExportConverter MorrowResultSetViewControllerHelper::floatingPointTextConverter()
{
    // The lambda captures nothing, so it can outlive the helper. Values that are not text, and
    // text that does not parse as a decimal, pass through unchanged.
    return [](quint64, const QVariant& value) {
        if (value.metaType().id() != QMetaType::QString)
            return value;
        const std::optional<QBDecimal> number = QBDecimal::fromString(value.toString());
        return number ? QVariant::fromValue(*number) : value;
    };
}

MorrowResultSetViewControllerHelper::JSONExportConverter MorrowResultSetViewControllerHelper::jsonExportConverterOfColumn(qint64 columnIndex) const
{
    // A connector's converter wins even for a boolean column, whose truth values it then has to
    // handle itself.
    if (JSONExportConverter converter = jsonExportConverter(columnIndex))
        return converter;
    // The type is asked for with an invalid value, so an override must be able to answer from the
    // column alone. The converter returned here holds no reference to the helper.
    if (dataTypeForTableColumnIndex(columnIndex, QVariant()) == MorrowGridDataTypeBoolean)
        return [](quint64, const QVariant& value) { return jsonExportTruth(value); };
    return {};
}

std::shared_ptr<MorrowQueryLoader> MorrowResultSetViewControllerHelper::createQueryLoaderForDeleteFromTablePath(
    const QStringList&, const QStringList&, const QList<QVariantList>&)
{
    QB_MUST_BE_OVERRIDDEN("createQueryLoaderForDeleteFromTablePath:usingColumns:data:");
}

QString MorrowResultSetViewControllerHelper::updateQueryForTablePath(const QStringList&, const QString&,
                                                                     const QString&) const
{
    QB_MUST_BE_OVERRIDDEN("updateQueryForTablePath:setClause:whereClause:");
}

std::shared_ptr<QBEnumHelper> MorrowResultSetViewControllerHelper::enumDetailsForColumn(const QString&) const
{
    QB_MUST_BE_OVERRIDDEN("enumDetailsForColumn:");
}

MorrowResultSetHelperTooltipSupport::~MorrowResultSetHelperTooltipSupport() = default;
