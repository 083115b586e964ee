/*
 * Derives the convenience accessors of a result cursor from a few primitives that a connector
 * supplies. By-name calls resolve the name to an index and go through the virtual by-index form,
 * which reads the cell with objectForColumnIndex, so overriding a by-index form changes its
 * by-name twin too. The primitives have bodies here instead of being pure virtual, so a missing
 * override shows up when it is called, not when the connector is compiled. boxedNext and nextRow
 * turn next's bool and error into three outcomes.
 */
#include "DatabaseResultSet.h"

#include "Import/SQLBulkInsertBase.h"
#include <QBCore/Extensions/StringBoolValue.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

#include <QLocale>

namespace {

// An empty cell has two forms: an invalid QVariant for no value at all, and the QBNull marker for
// a database NULL. Accessors that treat them alike ask here.
bool isMissingOrNull(const QVariant& value)
{
    return !value.isValid() || isQBNull(value);
}

} // namespace

DatabaseResultSet::DatabaseResultSet() = default;
DatabaseResultSet::~DatabaseResultSet() = default;

bool DatabaseResultSet::currentRowCells(DatabaseRowCell*)
{
    return false;
}

bool DatabaseResultSet::next(QBError*)
{
    QB_MUST_BE_OVERRIDDEN("next:");
}

QStringList DatabaseResultSet::columnNames()
{
    QB_MUST_BE_OVERRIDDEN("columnNames");
}

QVariantList DatabaseResultSet::columnTypes()
{
    QB_MUST_BE_OVERRIDDEN("columnTypes");
}

qint64 DatabaseResultSet::numberOfAffectedRows()
{
    QB_MUST_BE_OVERRIDDEN("numberOfAffectedRows");
}

QVariant DatabaseResultSet::objectForColumnIndex(quint64)
{
    QB_MUST_BE_OVERRIDDEN("objectForColumnIndex:");
}

quint64 DatabaseResultSet::columnCount()
{
    return quint64(columnNames().size());
}

std::optional<quint64> DatabaseResultSet::indexOfColumn(const QString& columnName)
{
    // The comparison is case-sensitive: "ID" does not find a column called "id".
    const qsizetype index = columnNames().indexOf(columnName);
    return index < 0 ? std::nullopt : std::optional<quint64>(quint64(index));
}

QVariantMap DatabaseResultSet::currentRecord()
{
    const QStringList names = columnNames();
    QVariantMap record;
    for (qsizetype column = 0; column < names.size(); ++column)
        record.insert(names.at(column), objectForColumnIndex(quint64(column)));
    return record;
}

std::optional<QString> DatabaseResultSet::stringForColumn(const QString& columnName)
{
    const std::optional<quint64> index = indexOfColumn(columnName);
    return index ? stringForColumnIndex(*index) : std::nullopt;
}

std::optional<QString> DatabaseResultSet::stringForColumnIndex(quint64 index)
{
    const QVariant value = objectForColumnIndex(index);
    if (isMissingOrNull(value))
        return std::nullopt;
    return value.toString();
}

std::optional<QString> DatabaseResultSet::trimmedStringForColumnIndex(quint64 index)
{
    const QVariant value = objectForColumnIndex(index);
    if (isMissingOrNull(value))
        return std::nullopt;
    // Values of other types keep their white space when printed: a QByteArray holding " a" stays "
    // a", while a QString becomes "a".
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed();
    return value.toString();
}

QVariant DatabaseResultSet::boolForColumn(const QString& columnName)
{
    const std::optional<quint64> index = indexOfColumn(columnName);
    return index ? boolForColumnIndex(*index) : QVariant();
}

QVariant DatabaseResultSet::boolForColumnIndex(quint64 index)
{
    const QVariant value = objectForColumnIndex(index);
    // Tested apart from NULL, so that a missing value stays invalid, as for an unknown column
    // name, while NULL reads as false.
    if (!value.isValid())
        return {};
    if (isQBNull(value))
        return false;
    // Any difference from zero is true, so -3 gives true and 0 gives false. When the comparison
    // yields no result, value_or(0) makes it count as equal to zero, hence false.
    if (QBVariant::isNumber(value))
        return QBVariant::compareNumbers(value, qint64(0)).value_or(0) != 0;
    if (value.metaType().id() == QMetaType::QString)
        return QBString::boolValue(value.toString());
    return false;
}

QVariant DatabaseResultSet::numberForColumn(const QString& columnName)
{
    const std::optional<quint64> index = indexOfColumn(columnName);
    return index ? numberForColumnIndex(*index) : QVariant();
}

QVariant DatabaseResultSet::numberForColumnIndex(quint64 index)
{
    const QVariant value = objectForColumnIndex(index);
    if (isMissingOrNull(value))
        return {};
    if (value.metaType().id() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    const QLocale locale;
    bool ok = false;
    // The integer parse comes first because a double would lose digits: "9007199254740993" stays
    // exact here but would round to 9007199254740992. Text beyond the 64-bit range, such as
    // "9223372036854775808", fails here and falls through to the floating-point parse.
    const qlonglong integer = locale.toLongLong(text, &ok);
    if (ok)
        return integer;
    const double number = locale.toDouble(text, &ok);
    return ok ? QVariant(number) : QVariant();
}

QVariant DatabaseResultSet::objectForColumn(const QString& columnName)
{
    const std::optional<quint64> index = indexOfColumn(columnName);
    return index ? objectForColumnIndex(*index) : QVariant();
}

std::optional<bool> DatabaseResultSet::boxedNext(QBError* error)
{
    // A local error makes the outcome independent of the caller: it works when error is null, and
    // an error left over in the caller's variable is not mistaken for a failure of this move.
    QBError failure;
    if (next(&failure))
        return true;
    if (failure.isNull())
        return false;
    QBSetError(error, failure);
    return std::nullopt;
}

std::optional<bool> DatabaseResultSet::nextRow(QBError* error)
{
    // A cursor may answer false with no error where another would have set one;
    // only a set error tells a failure from the end.
    QBError failure;
    const std::optional<bool> moved = boxedNext(&failure);
    // This asks whether the optional is empty, not whether it holds false. The end of the rows is
    // an optional holding false, so it is returned with the caller's error untouched.
    if (!moved)
        QBSetError(error, failure.isNull() ? SQLBulkInsertBase::genericError() : failure);
    return moved;
}
