#include "MorrowOracleRegistration.h"

#include "connection/OracleDatabaseConnectionDetails.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBC.h>

void registerMorrowOracle()
{
    MorrowClassExtensions::registerSubclass<OracleDatabaseConnectionDetails, MorrowDBC>();
}
