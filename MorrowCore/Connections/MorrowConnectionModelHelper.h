#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Connections/SQLRecentConnection.h>

#include <QList>

// Turns saved connections into the connection window's row models.
class MORROWCORE_EXPORT MorrowConnectionModelHelper {
public:
    MorrowConnectionModelHelper() = delete;
    // One new model per connection, in the same order.
    static QList<MorrowConnectionModelPtr> recentConnectionsToConnectionModel(const SQLRecentConnectionList& connections);
};
