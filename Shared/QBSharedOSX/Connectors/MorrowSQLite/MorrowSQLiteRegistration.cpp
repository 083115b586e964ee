#include "MorrowSQLiteRegistration.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Connection/SQLiteRecentConnection.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBC.h>

void registerMorrowSQLiteCore()
{
    // A second registration replaces the first in its place.
    SQLiteRecentConnection::registerRecentConnectionClass();
    // So the details find what the interface library adds to MorrowDBC.
    MorrowClassExtensions::registerSubclass<SQLiteDatabaseConnectionDetails, MorrowDBC>();
}
