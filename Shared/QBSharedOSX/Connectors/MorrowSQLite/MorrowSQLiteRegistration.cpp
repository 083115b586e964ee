#include "MorrowSQLiteRegistration.h"

#include "Connection/SQLiteRecentConnection.h"

void registerMorrowSQLiteCore()
{
    // A second registration replaces the first in its place.
    SQLiteRecentConnection::registerRecentConnectionClass();
}
