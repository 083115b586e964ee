#include "DatabaseResultSet.h"

#include <QBCore/Utilities/QBMustBeOverridden.h>
#include "Import/SQLBulkInsertBase.h"
#include <QBCore/Platform/QBError.h>


DatabaseResultSet::DatabaseResultSet() = default;
DatabaseResultSet::~DatabaseResultSet() = default;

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

quint64 DatabaseResultSet::columnCount()
{
    QB_MUST_BE_OVERRIDDEN("columnCount");
}

std::optional<QString> DatabaseResultSet::stringForColumn(const QString&)
{
    QB_MUST_BE_OVERRIDDEN("stringForColumn:");
}

std::optional<QString> DatabaseResultSet::stringForColumnIndex(quint64)
{
    QB_MUST_BE_OVERRIDDEN("stringForColumnIndex:");
}

std::optional<QString> DatabaseResultSet::trimmedStringForColumnIndex(quint64)
{
    QB_MUST_BE_OVERRIDDEN("trimmedStringForColumnIndex:");
}

QVariant DatabaseResultSet::boolForColumn(const QString&)
{
    QB_MUST_BE_OVERRIDDEN("boolForColumn:");
}

QVariant DatabaseResultSet::boolForColumnIndex(quint64)
{
    QB_MUST_BE_OVERRIDDEN("boolForColumnIndex:");
}

QVariant DatabaseResultSet::numberForColumn(const QString&)
{
    QB_MUST_BE_OVERRIDDEN("numberForColumn:");
}

QVariant DatabaseResultSet::numberForColumnIndex(quint64)
{
    QB_MUST_BE_OVERRIDDEN("numberForColumnIndex:");
}

QVariant DatabaseResultSet::objectForColumn(const QString&)
{
    QB_MUST_BE_OVERRIDDEN("objectForColumn:");
}

QVariant DatabaseResultSet::objectForColumnIndex(quint64)
{
    QB_MUST_BE_OVERRIDDEN("objectForColumnIndex:");
}

std::optional<bool> DatabaseResultSet::boxedNext(QBError* error)
{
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
    if (!moved)
        QBSetError(error, failure.isNull() ? SQLBulkInsertBase::genericError() : failure);
    return moved;
}
