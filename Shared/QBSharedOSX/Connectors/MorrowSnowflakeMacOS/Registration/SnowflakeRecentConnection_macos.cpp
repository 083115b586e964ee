/*
 * Derives the connection reference from the base class's, passing this class's name along.
 */
#include "Registration/SnowflakeRecentConnection_macos.h"

MorrowRecentConnectionClass SnowflakeRecentConnection_macos::recentConnectionClassReference()
{
    return variantReference(SnowflakeRecentConnection::recentConnectionClassReference(), className);
}
