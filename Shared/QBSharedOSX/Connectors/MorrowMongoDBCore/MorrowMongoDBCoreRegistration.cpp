/*
 * Registers the MongoDB connection details as a kind of MorrowDBC, then the class of the saved
 * connections.
 */
#include "MorrowMongoDBCoreRegistration.h"

#include "Connection/MongoDBDatabaseConnectionDetails.h"
#include "Connection/MongoDBRecentConnection.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>

void registerMorrowMongoDBCore()
{
    MorrowClassExtensions::registerSubclass<MongoDBDatabaseConnectionDetails, MorrowDBC>();
    MongoDBRecentConnection::registerRecentConnectionClass();
}
