/*
 * Copies and compares foreign keys for the designer. The base class handles the paths and column
 * pairs, and this class adds the name, the rules, the new flag and the edited copy on top.
 */
#include "Designer/SnowflakeForeignKeyModel.h"

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>

SnowflakeForeignKeyModel::~SnowflakeForeignKeyModel() = default;

std::shared_ptr<MorrowForeignKeyModel> SnowflakeForeignKeyModel::makeInstance() const
{
    return std::make_shared<SnowflakeForeignKeyModel>();
}

std::shared_ptr<MorrowForeignKeyModel> SnowflakeForeignKeyModel::copyWithZone() const
{
    // The cast is unchecked, so the base must hand back an object of this class, the type
    // makeInstance() creates. A field added to this class has to be copied here by hand as well.
    auto copy = std::static_pointer_cast<SnowflakeForeignKeyModel>(MorrowForeignKeyModel::copyWithZone());
    copy->keyName = keyName;
    copy->onUpdate = onUpdate;
    copy->onDelete = onDelete;
    copy->isNewKey = isNewKey;
    if (modifiedKey)
        copy->modifiedKey = std::static_pointer_cast<SnowflakeForeignKeyModel>(modifiedKey->copyWithZone());
    return copy;
}

bool SnowflakeForeignKeyModel::operator==(const SnowflakeForeignKeyModel& other) const
{
    const auto& mine = columnMapping();
    const auto& theirs = other.columnMapping();
    if (mine.size() != theirs.size())
        return false;
    for (qsizetype index = 0; index < mine.size(); ++index) {
        // Pairs are compared by value and in order. Where either side is null the pointers are
        // compared instead, so two nulls match and a single one does not.
        const bool same = mine.at(index) && theirs.at(index) ? *mine.at(index) == *theirs.at(index)
                                                             : mine.at(index) == theirs.at(index);
        if (!same)
            return false;
    }
    // An absent name or rule counts as the empty text.
    return keyName.isEmpty() == other.keyName.isEmpty() && (keyName.isEmpty() || keyName == other.keyName)
        && parentTablePath() == other.parentTablePath() && targetTablePath() == other.targetTablePath()
        && onUpdate.isEmpty() == other.onUpdate.isEmpty() && (onUpdate.isEmpty() || onUpdate == other.onUpdate)
        && onDelete.isEmpty() == other.onDelete.isEmpty() && (onDelete.isEmpty() || onDelete == other.onDelete)
        && isNewKey == other.isNewKey;
}
