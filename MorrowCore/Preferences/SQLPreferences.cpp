/*
 * Creates the shared instance on the first call; C++ makes that initialization thread-safe.
 */
#include "SQLPreferences.h"

SQLPreferences& SQLPreferences::sharedInstance()
{
    static SQLPreferences instance;
    return instance;
}
