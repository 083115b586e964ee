/*
 * Reuses the core class's registry reference, changing only the name it carries.
 */
#include "Registration/MSSQLRecentConnection_macos.h"

MorrowRecentConnectionClass MSSQLRecentConnection_macos::recentConnectionClassReference()
{
    return variantReference(MSSQLRecentConnection::recentConnectionClassReference(), className);
}
