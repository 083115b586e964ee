/*
 * Hands out the process's one MorrowSiriIntentHelper, whose running flag callers share, and passes
 * list reads to MorrowConnectionPersistance.
 */
#include "MorrowSiriIntentHelper.h"

#include "Connections/MorrowConnectionPersistance.h"

MorrowSiriIntentHelper& MorrowSiriIntentHelper::sharedInstance()
{
    static MorrowSiriIntentHelper instance;
    return instance;
}

SQLRecentConnectionList MorrowSiriIntentHelper::recentConnections()
{
    return MorrowConnectionPersistance::sharedInstance().recentConnections();
}
