#include "SQLiteConnectionRegistrationObject.h"

#include <MorrowSQLite/Connection/SQLiteRecentConnection.h>

SQLiteConnectionRegistrationObject::SQLiteConnectionRegistrationObject()
    : MorrowConnectionRegistrationObject(SQLiteRecentConnection::recentConnectionClassReference(),
                                         connectionWindowControllerClassReference(), QStringLiteral("SQLite"))
{
}

MorrowConnectionWindowControllerClass SQLiteConnectionRegistrationObject::connectionWindowControllerClassReference()
{
    return MorrowConnectionWindowControllerClass{QStringLiteral("SQLiteConnectionWindowController"), {}};
}
