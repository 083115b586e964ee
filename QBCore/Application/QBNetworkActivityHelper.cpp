/*
 * Ignores the flag, so calls need no pairing.
 */
#include "QBNetworkActivityHelper.h"

void QBNetworkActivityHelper::setNetworkActivityIndicatorVisible(bool)
{
}
