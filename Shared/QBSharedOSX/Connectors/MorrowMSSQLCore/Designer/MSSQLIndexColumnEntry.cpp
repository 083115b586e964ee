/*
 * Writes an index column's name through the connection's escaper, ready for the column list that
 * MSSQLIndexModel puts into CREATE INDEX; dbc must not be null.
 */
#include "Designer/MSSQLIndexColumnEntry.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <memory>

QString MSSQLIndexColumnEntry::displayString(const std::shared_ptr<MorrowDBC>& dbc) const
{
    return dbc->escaper()->escapeObject(name);
}
