/*
 * Makes the DROP COLUMN statement for a column removed in the designer.
 */
#include "Designer/SnowflakeAlterTableDropColumnAction.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

QStringList SnowflakeAlterTableDropColumnAction::queriesForAction(bool) const
{
    // The table never had an unsaved column.
    if (columnModel()->isNewColumn)
        return {};
    const auto escaper = dbc()->escaper();
    // This is the loaded name, not one from a pending rename.
    return {QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                .arg(escaper->escapeObjectPath(tablePath()), escaper->escapeObject(columnModel()->columnName))};
}
