#include "MorrowPostgresCoreRegistration.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBC.h>

void registerMorrowPostgresCore()
{
    MorrowClassExtensions::registerSubclass<PostgresDatabaseConnectionDetails, MorrowDBC>();
}
