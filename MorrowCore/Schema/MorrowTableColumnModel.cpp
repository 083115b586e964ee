/*
 * Copies a column through the virtual makeInstance, so that an overriding subclass gets an object
 * of its own class, which the base setters then fill.
 */
#include "MorrowTableColumnModel.h"

MorrowTableColumnModel::~MorrowTableColumnModel() = default;

std::shared_ptr<MorrowTableColumnModel> MorrowTableColumnModel::makeInstance() const
{
    return std::make_shared<MorrowTableColumnModel>();
}

std::shared_ptr<MorrowTableColumnModel> MorrowTableColumnModel::copyWithZone() const
{
    auto copy = makeInstance();
    copy->setColumnName(columnName());
    copy->setColumnDefault(columnDefault());
    copy->setIsPrimaryKey(isPrimaryKey());
    copy->setIsNullable(isNullable());
    return copy;
}
