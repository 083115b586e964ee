/*
 * Drops a foreign key by its constraint name.
 */
#include "Designer/PostgresAlterTableDropForeignKeyAction.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList PostgresAlterTableDropForeignKeyAction::queriesForAction() const
{
    const auto escaper = dbc()->escaper();
    // The name comes from the held model, not from its modified copy. IF EXISTS turns a key that
    // is already gone into a notice instead of an error.
    return {QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2;")
                .arg(escaper->escapeObjectPath(tablePath()), escaper->escapeObject(foreignKeyModel()->keyName))};
}
