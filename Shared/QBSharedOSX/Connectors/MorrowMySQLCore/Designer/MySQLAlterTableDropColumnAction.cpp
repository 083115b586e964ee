/*
 * Writes the statement that drops a loaded column, under the name the server knows rather than an
 * edited one.
 */
#include "Designer/MySQLAlterTableDropColumnAction.h"

#include "Designer/MySQLDesignerLoaders.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList MySQLAlterTableDropColumnAction::queriesForAction() const
{
    // A new column is not in the table yet, so removing it needs no statement.
    if (columnModel()->isNewColumn())
        return {};
    const auto escaper = dbc()->escaper();
    return {QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;")
                .arg(escaper->escapeObjectPath(tablePath()), escaper->escapeObject(columnModel()->columnName()))};
}
