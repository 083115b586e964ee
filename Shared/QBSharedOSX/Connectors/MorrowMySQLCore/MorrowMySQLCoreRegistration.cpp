#include "MorrowMySQLCoreRegistration.h"

#include "Client/MySQLClient.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Connection/MySQLRecentConnection.h"
#include "Samples/MySQLSampleHelper.h"

#include <MorrowCore/Connections/MorrowLoadedClasses.h>

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBC.h>

void registerMorrowMySQLCore()
{
    MySQLClient::initializeLibrary();
    // So the details find what the interface library adds to MorrowDBC.
    MorrowClassExtensions::registerSubclass<MySQLDatabaseConnectionDetails, MorrowDBC>();
    MySQLRecentConnection::registerRecentConnectionClass();
    MorrowLoadedClasses::registerSampleHelperClass(MySQLSampleHelper::sampleHelperClass());
}
