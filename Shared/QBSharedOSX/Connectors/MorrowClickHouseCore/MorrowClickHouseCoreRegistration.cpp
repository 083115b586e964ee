#include "MorrowClickHouseCoreRegistration.h"

#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "Connection/ClickHouseRecentConnection.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBC.h>

void registerMorrowClickHouseCore()
{
    MorrowClassExtensions::registerSubclass<ClickHouseDatabaseConnectionDetails, MorrowDBC>();
    ClickHouseRecentConnection::registerRecentConnectionClass();
}
