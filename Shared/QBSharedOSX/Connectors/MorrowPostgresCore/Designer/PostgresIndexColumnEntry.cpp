/*
 * Compares and displays one column of an index, adding the null-name rule and the connection's
 * escaper to what the base class does.
 */
#include "Designer/PostgresIndexColumnEntry.h"

#include "Designer/PostgresAlterTableLogic.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

// Indexes.

bool PostgresIndexColumnEntry::operator==(const PostgresIndexColumnEntry& other) const
{
    // The test is for null, not empty: an entry with a null name does not even equal itself.
    return !name.isNull() && !other.name.isNull() && MorrowDesignerIndexColumnEntry::operator==(other);
}

QString PostgresIndexColumnEntry::displayString(const std::shared_ptr<MorrowDBC>& dbc) const
{
    // The connection and its escaper are dereferenced unchecked, so both must exist.
    return MorrowDesignerIndexColumnEntry::displayString(*dbc->escaper());
}
