#include "MorrowOracleRegistration.h"

#include "connection/OracleDatabaseConnectionDetails.h"
#include "tree/OracleDatabaseTreeSupport.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBC.h>

void registerMorrowOracle()
{
    MorrowClassExtensions::registerSubclass<OracleDatabaseConnectionDetails, MorrowDBC>();
    // The tree's root and context helper; the connection window's factories join them.
    OracleDatabaseTree::registerTree();
}
