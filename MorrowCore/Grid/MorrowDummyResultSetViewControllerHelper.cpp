/*
 * Picks a grid data type purely from a column's name, looked up in the result set the base class
 * holds weakly; the cell value plays no part.
 */
#include "MorrowDummyResultSetViewControllerHelper.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>

MorrowDummyResultSetViewControllerHelper::MorrowDummyResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc)
    : MorrowResultSetViewControllerHelper(std::move(dbc))
{
}

qint64 MorrowDummyResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant&) const
{
    const std::shared_ptr<QBDatabaseResultSet> set = resultSet();
    // A released result set, a negative index or one past the last column gives an empty name,
    // which ends as Other.
    const QString name = set && columnIndex >= 0 ? set->columnNames().value(columnIndex) : QString();
    if (name.compare(QStringLiteral("Has Children"), Qt::CaseInsensitive) == 0)
        return MorrowGridDataTypeBoolean;
    if (name.compare(QStringLiteral("Decimal"), Qt::CaseInsensitive) == 0)
        return MorrowGridDataTypeDecimal;
    return MorrowGridDataTypeOther;
}
