/*
 * Derives the desktop's class reference from the base's, replacing its names and clearing its list
 * key.
 */
#include "SQLiteRecentConnection_macOS.h"

MorrowRecentConnectionClass SQLiteRecentConnection_macOS::recentConnectionClassReference()
{
    MorrowRecentConnectionClass reference = SQLiteRecentConnection::recentConnectionClassReference();
    reference.className = className;
    reference.superclassName = SQLiteRecentConnection::className;
    reference.listKey = QString();
    return reference;
}
