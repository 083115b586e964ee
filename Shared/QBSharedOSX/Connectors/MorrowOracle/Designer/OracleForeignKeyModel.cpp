/*
 * Copies and compares Oracle foreign keys. The copy starts from the base class's copy and adds the
 * fields declared here, while the comparison looks at paths, column pairs and those fields except
 * the modified key.
 */
#include "Designer/OracleForeignKeyModel.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>
#include <QBCore/Platform/QBError.h>

#include <memory>

OracleForeignKeyModel::~OracleForeignKeyModel() = default;

std::shared_ptr<MorrowForeignKeyModel> OracleForeignKeyModel::makeInstance() const
{
    return std::make_shared<OracleForeignKeyModel>();
}

std::shared_ptr<MorrowForeignKeyModel> OracleForeignKeyModel::copyWithZone() const
{
    // The cast is unchecked, so it relies on the base copy being an object of the type
    // makeInstance creates.
    auto copy = std::static_pointer_cast<OracleForeignKeyModel>(MorrowForeignKeyModel::copyWithZone());
    copy->keyName = keyName;
    copy->onUpdate = onUpdate;
    copy->onDelete = onDelete;
    copy->isNewKey = isNewKey;
    // The modified key is copied in depth, so changing it in the copy leaves the original alone. A
    // chain of modified keys must not lead back to itself.
    if (modifiedKey)
        copy->modifiedKey = std::static_pointer_cast<OracleForeignKeyModel>(modifiedKey->copyWithZone());
    return copy;
}

bool OracleForeignKeyModel::operator==(const OracleForeignKeyModel& other) const
{
    const auto& mine = columnMapping();
    const auto& theirs = other.columnMapping();
    // Sizes are compared first because std::equal reads as many entries from the second list as
    // the first one has.
    const bool samePairs = mine.size() == theirs.size() &&
                           std::equal(mine.cbegin(), mine.cend(), theirs.cbegin(), [](const auto& a, const auto& b) {
                               return a && b ? *a == *b : !a && !b;
                           });
    return keyName == other.keyName && QBIsStringArrayEqual(parentTablePath(), other.parentTablePath()) &&
           QBIsStringArrayEqual(targetTablePath(), other.targetTablePath()) && samePairs &&
           onUpdate == other.onUpdate && onDelete == other.onDelete && isNewKey == other.isNewKey;
}
