/*
 * Builds this variant's registry reference from the shared MySQL connection's own reference.
 */
#include "Registration/MySQLRecentConnection_macos.h"

MorrowRecentConnectionClass MySQLRecentConnection_macos::recentConnectionClassReference()
{
    return variantReference(MySQLRecentConnection::recentConnectionClassReference(), className);
}
