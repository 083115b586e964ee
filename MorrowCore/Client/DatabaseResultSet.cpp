#include "DatabaseResultSet.h"

#include "Client/MorrowOverride.h"
#include "Import/SQLBulkInsertBase.h"
#include <QBCore/Platform/QBError.h>

#define MORROW_ABSTRACT(operation) MorrowRaiseMustBeOverridden(typeid(*this), operation)

DatabaseResultSet::DatabaseResultSet() = default;
DatabaseResultSet::~DatabaseResultSet() = default;

bool DatabaseResultSet::next(QBError*)
{
    MORROW_ABSTRACT("next:");
}

QStringList DatabaseResultSet::columnNames()
{
    MORROW_ABSTRACT("columnNames");
}

QVariantList DatabaseResultSet::columnTypes()
{
    MORROW_ABSTRACT("columnTypes");
}

qint64 DatabaseResultSet::numberOfAffectedRows()
{
    MORROW_ABSTRACT("numberOfAffectedRows");
}

quint64 DatabaseResultSet::columnCount()
{
    MORROW_ABSTRACT("columnCount");
}

std::optional<QString> DatabaseResultSet::stringForColumn(const QString&)
{
    MORROW_ABSTRACT("stringForColumn:");
}

std::optional<QString> DatabaseResultSet::stringForColumnIndex(quint64)
{
    MORROW_ABSTRACT("stringForColumnIndex:");
}

std::optional<QString> DatabaseResultSet::trimmedStringForColumnIndex(quint64)
{
    MORROW_ABSTRACT("trimmedStringForColumnIndex:");
}

QVariant DatabaseResultSet::boolForColumn(const QString&)
{
    MORROW_ABSTRACT("boolForColumn:");
}

QVariant DatabaseResultSet::boolForColumnIndex(quint64)
{
    MORROW_ABSTRACT("boolForColumnIndex:");
}

QVariant DatabaseResultSet::numberForColumn(const QString&)
{
    MORROW_ABSTRACT("numberForColumn:");
}

QVariant DatabaseResultSet::numberForColumnIndex(quint64)
{
    MORROW_ABSTRACT("numberForColumnIndex:");
}

QVariant DatabaseResultSet::objectForColumn(const QString&)
{
    MORROW_ABSTRACT("objectForColumn:");
}

QVariant DatabaseResultSet::objectForColumnIndex(quint64)
{
    MORROW_ABSTRACT("objectForColumnIndex:");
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
