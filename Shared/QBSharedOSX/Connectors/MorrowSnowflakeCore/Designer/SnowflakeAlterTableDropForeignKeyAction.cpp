/*
 * Drops a removed foreign key with the base class's statement.
 */
#include "Designer/SnowflakeAlterTableDropForeignKeyAction.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeForeignKeyModel.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

QStringList SnowflakeAlterTableDropForeignKeyAction::queriesForAction(bool) const
{
    // An unsaved key has no constraint to drop.
    if (foreignKeyModel()->isNewKey)
        return {};
    return {dropStatement()};
}
