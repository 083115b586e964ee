/*
 * Makes the connector's connection details known as a MorrowDBC subclass, then registers its
 * recent-connection class; both happen in one call.
 */
#include "MorrowSnowflakeCoreRegistration.h"

#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Connection/SnowflakeRecentConnection.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBC.h>

void registerMorrowSnowflakeCore()
{
    MorrowClassExtensions::registerSubclass<SnowflakeDatabaseConnectionDetails, MorrowDBC>();
    SnowflakeRecentConnection::registerRecentConnectionClass();
}
