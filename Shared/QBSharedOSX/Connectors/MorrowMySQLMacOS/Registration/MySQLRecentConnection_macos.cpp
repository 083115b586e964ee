#include "Registration/MySQLRecentConnection_macos.h"

MorrowRecentConnectionClass MySQLRecentConnection_macos::recentConnectionClassReference()
{
    MorrowRecentConnectionClass reference = MySQLRecentConnection::recentConnectionClassReference();
    reference.className = className;
    reference.superclassName = MySQLRecentConnection::className;
    reference.listKey = QString();
    return reference;
}
