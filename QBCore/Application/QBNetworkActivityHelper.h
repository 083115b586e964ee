#pragma once

#include "QBCoreExport.h"

// Callers mark the start and end of network work; this desktop shows no
// activity indicator, so nothing happens.
class QBCORE_EXPORT QBNetworkActivityHelper {
public:
    static void setNetworkActivityIndicatorVisible(bool visible);
};
