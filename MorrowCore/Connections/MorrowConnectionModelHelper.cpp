/*
 * Builds the row models by passing the connections one by one through
 * SQLRecentConnection::connectionToConnectionModel; an empty list gives an empty list.
 */
#include "MorrowConnectionModelHelper.h"

QList<MorrowConnectionModelPtr> MorrowConnectionModelHelper::recentConnectionsToConnectionModel(
    const SQLRecentConnectionList& connections)
{
    QList<MorrowConnectionModelPtr> models;
    models.reserve(connections.size());
    for (const SQLRecentConnectionPointer& connection : connections)
        models.append(SQLRecentConnection::connectionToConnectionModel(connection));
    return models;
}
