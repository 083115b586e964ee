/*
 * Copies and compares foreign keys. The base class copies its own part and this class adds its
 * fields, so a field added to the class must be handled in both copyWithZone() and operator==.
 */
#include "Designer/MSSQLForeignKeyModel.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>

#include <memory>

MSSQLForeignKeyModel::~MSSQLForeignKeyModel() = default;

// Gives an object of this class where the base knows only its own type.
std::shared_ptr<MorrowForeignKeyModel> MSSQLForeignKeyModel::makeInstance() const
{
    return std::make_shared<MSSQLForeignKeyModel>();
}

std::shared_ptr<MorrowForeignKeyModel> MSSQLForeignKeyModel::copyWithZone() const
{
    // The cast is not checked at run time: the base copy must really be an MSSQLForeignKeyModel,
    // the type makeInstance() builds.
    auto copy = std::static_pointer_cast<MSSQLForeignKeyModel>(MorrowForeignKeyModel::copyWithZone());
    copy->isNewKey = isNewKey;
    copy->keyName = keyName;
    copy->onUpdate = onUpdate;
    copy->onDelete = onDelete;
    // The edited version is carried over too, although operator== ignores it.
    m_modified.copyInto(copy->m_modified);
    return copy;
}

std::shared_ptr<MSSQLForeignKeyModel> MSSQLForeignKeyModel::copy() const
{
    return std::static_pointer_cast<MSSQLForeignKeyModel>(copyWithZone());
}

bool MSSQLForeignKeyModel::operator==(const MSSQLForeignKeyModel& other) const
{
    // QString's == already takes an absent text for an empty one.
    return keyName == other.keyName && QBIsStringArrayEqual(parentTablePath(), other.parentTablePath()) &&
           QBIsStringArrayEqual(targetTablePath(), other.targetTablePath()) &&
           morrowSamePointees(columnMapping(), other.columnMapping()) && onUpdate == other.onUpdate &&
           onDelete == other.onDelete && isNewKey == other.isNewKey;
}
