/*
 * Holds a designer column's copying and the link between its extra text and its auto-increment
 * flag.
 */
#include "SQLTableColumn.h"

#include <algorithm>

SQLTableColumn::~SQLTableColumn() = default;

void SQLTableColumn::setExtra(const QString& value)
{
    m_extra = value;
    m_isAutoIncrement = value.contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
}

std::shared_ptr<SQLTableColumn> SQLTableColumn::makeInstance() const
{
    return std::make_shared<SQLTableColumn>();
}

std::shared_ptr<SQLTableColumn> SQLTableColumn::copyWithZone() const
{
    auto copy = makeInstance();
    copy->setColumnName(columnName());
    copy->setColumnDefault(columnDefault());
    copy->setColumnType(columnType());
    copy->setColumnSize(columnSize());
    copy->setExtra(extra());
    copy->setIsPrimaryKey(isPrimaryKey());
    copy->setIsNullable(isNullable());
    // Must follow setExtra: with the extra text "auto_increment" and a flag cleared by hand, the
    // copy would otherwise end up true.
    copy->setIsAutoIncrement(isAutoIncrement());
    return copy;
}
