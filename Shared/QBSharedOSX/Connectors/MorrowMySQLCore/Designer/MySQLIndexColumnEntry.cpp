/*
 * Gives the display text of an index column by handing the connection's escaper to the base class,
 * which formats it.
 */
#include "Designer/MySQLIndexColumnEntry.h"

#include "Connection/MySQLSSLDetails.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

QString MySQLIndexColumnEntry::displayString(const std::shared_ptr<MorrowDBC>& dbc) const
{
    return MorrowDesignerIndexColumnEntry::displayString(*dbc->escaper());
}
