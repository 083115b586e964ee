/*
 * Builds the single DROP INDEX statement for an index removal, with names escaped by the
 * connection's escaper.
 */
#include "Designer/MySQLAlterTableDropIndexAction.h"

#include "Designer/MySQLDesignerLoaders.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList MySQLAlterTableDropIndexAction::queriesForAction() const
{
    const auto escaper = dbc()->escaper();
    // One arg call fills both places, so a %2 inside the index name is not replaced.
    return {QStringLiteral("DROP INDEX %1 ON %2;")
                .arg(escaper->escapeObject(indexModel()->indexName), escaper->escapeObjectPath(tablePath()))};
}
