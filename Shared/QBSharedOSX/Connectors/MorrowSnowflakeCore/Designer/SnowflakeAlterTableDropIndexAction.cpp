/*
 * Drops a removed index with the statement its model makes.
 */
#include "Designer/SnowflakeAlterTableDropIndexAction.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

QStringList SnowflakeAlterTableDropIndexAction::queriesForAction(bool) const
{
    // An unsaved index was never created, so nothing is dropped.
    if (indexModel()->isNewIndex)
        return {};
    return {indexModel()->dropQueryForTable(tablePath(), dbc())};
}
