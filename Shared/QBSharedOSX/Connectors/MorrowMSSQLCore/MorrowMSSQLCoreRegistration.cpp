#include "MorrowMSSQLCoreRegistration.h"

#include "Connection/MSSQLDatabaseConnectionDetails.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBC.h>

void registerMorrowMSSQLCore()
{
    // So the details find what the interface library adds to MorrowDBC.
    MorrowClassExtensions::registerSubclass<MSSQLDatabaseConnectionDetails, MorrowDBC>();
}
