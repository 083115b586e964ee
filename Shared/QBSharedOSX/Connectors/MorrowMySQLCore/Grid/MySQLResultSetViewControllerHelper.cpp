#include "Grid/MySQLResultSetViewControllerHelper.h"

qint64 MySQLResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64, const QVariant& value) const
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return MorrowGridDataTypeInteger;
    case QMetaType::Double:
    case QMetaType::Float:
        return MorrowGridDataTypeDecimal;
    case QMetaType::QDateTime:
        return MorrowGridDataTypeDateTime;
    case QMetaType::QDate:
        return MorrowGridDataTypeDate;
    case QMetaType::QTime:
        return MorrowGridDataTypeTime;
    case QMetaType::QString:
        return MorrowGridDataTypeText;
    default:
        return MorrowGridDataTypeOther;
    }
}
