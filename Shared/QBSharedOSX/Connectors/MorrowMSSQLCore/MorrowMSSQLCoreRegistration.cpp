#include "MorrowMSSQLCoreRegistration.h"

#include "Client/MSSQLClient.h"
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "Connection/MSSQLRecentConnection.h"
#include "Samples/MSSQLSampleHelper.h"

#include <MorrowCore/Connections/MorrowLoadedClasses.h>

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBC.h>

void registerMorrowMSSQLCore()
{
    // FREETDSCONF is set here, before other threads read the environment.
    MSSQLClient::initializeLibrary();
    // So the details find what the interface library adds to MorrowDBC.
    MorrowClassExtensions::registerSubclass<MSSQLDatabaseConnectionDetails, MorrowDBC>();
    MSSQLRecentConnection::registerRecentConnectionClass();
    MorrowLoadedClasses::registerSampleHelperClass(MSSQLSampleHelper::sampleHelperClass());
}
