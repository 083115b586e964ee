/*
 * Registers three things in turn: the details class as a subclass of MorrowDBC, the class for
 * recent connections and the helper for sample servers; no state is kept here.
 */
#include "MorrowPostgresCoreRegistration.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Connection/PostgresRecentConnection.h"
#include "Samples/PostgresSampleHelper.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Connections/MorrowLoadedClasses.h>

void registerMorrowPostgresCore()
{
    MorrowClassExtensions::registerSubclass<PostgresDatabaseConnectionDetails, MorrowDBC>();
    PostgresRecentConnection::registerRecentConnectionClass();
    MorrowLoadedClasses::registerSampleHelperClass(PostgresSampleHelper::sampleHelperClass());
}
