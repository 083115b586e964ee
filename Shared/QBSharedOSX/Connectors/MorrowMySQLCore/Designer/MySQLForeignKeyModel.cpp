/*
 * Copies and compares the foreign keys edited in the designer. Both copy methods end in
 * copyWithZone(), which lets the base class copy the shared part and then adds the MySQL fields,
 * while equality looks at paths, column pairs, actions and the new-key flag.
 */
#include "Designer/MySQLForeignKeyModel.h"

#include "Connection/MySQLSSLDetails.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

namespace {

// Paths match element by element in order. {"shop", "orders"} and {"orders"} differ by length,
// even where both would name the same table.
bool foreignKeySamePath(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!QBIsStringEqual(a.at(i), b.at(i)))
            return false;
    return true;
}

} // namespace

MySQLForeignKeyModel::~MySQLForeignKeyModel() = default;

std::shared_ptr<MorrowForeignKeyModel> MySQLForeignKeyModel::makeInstance() const
{
    return std::make_shared<MySQLForeignKeyModel>();
}

std::shared_ptr<MorrowForeignKeyModel> MySQLForeignKeyModel::copyWithZone() const
{
    // The base class copies the paths and column mapping; the cast depends on makeInstance()
    // returning this class.
    auto copy = std::static_pointer_cast<MySQLForeignKeyModel>(MorrowForeignKeyModel::copyWithZone());
    copy->keyName = keyName;
    copy->onUpdate = onUpdate;
    copy->onDelete = onDelete;
    copy->isNewKey = isNewKey;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

std::shared_ptr<MySQLForeignKeyModel> MySQLForeignKeyModel::copy() const
{
    return std::static_pointer_cast<MySQLForeignKeyModel>(copyWithZone());
}

// The new-key flag counts, so an added key never equals a loaded one with the same content.
bool MySQLForeignKeyModel::operator==(const MySQLForeignKeyModel& other) const
{
    // QString's == already takes an absent text for an empty one.
    return keyName == other.keyName && foreignKeySamePath(parentTablePath(), other.parentTablePath()) &&
           foreignKeySamePath(targetTablePath(), other.targetTablePath()) &&
           morrowSamePointees(columnMapping(), other.columnMapping()) && onUpdate == other.onUpdate &&
           onDelete == other.onDelete && isNewKey == other.isNewKey;
}
