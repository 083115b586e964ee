/*
 * The registration call takes nothing, returns nothing and has no effect.
 */
#include "MorrowCleanRegistration.h"

void registerMorrowClean()
{
}
