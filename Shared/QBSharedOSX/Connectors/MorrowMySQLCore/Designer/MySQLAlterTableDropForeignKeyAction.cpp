/*
 * Writes the single statement that drops a foreign key from its table.
 */
#include "Designer/MySQLAlterTableDropForeignKeyAction.h"

#include "Designer/MySQLDesignerLoaders.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList MySQLAlterTableDropForeignKeyAction::queriesForAction() const
{
    const auto escaper = dbc()->escaper();
    // The name comes from the loaded model, so a rename held in an edited copy has no effect here.
    return {QStringLiteral("ALTER TABLE %1 DROP FOREIGN KEY %2;")
                .arg(escaper->escapeObjectPath(tablePath()), escaper->escapeObject(foreignKeyModel()->keyName))};
}
