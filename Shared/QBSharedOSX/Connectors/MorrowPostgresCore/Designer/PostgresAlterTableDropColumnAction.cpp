#include "Designer/PostgresAlterTableDropColumnAction.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList PostgresAlterTableDropColumnAction::queriesForAction() const
{
    if (columnModel()->isNewColumn())
        return {};
    const auto escaper = dbc()->escaper();
    // Without CASCADE: with it the server would drop, unasked, every view
    // that reads the column and every other table's key to it. Refused,
    // the server names them and nothing of the save is kept.
    return {QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;")
                .arg(escaper->escapeObjectPath(tablePath()), escaper->escapeObject(columnModel()->columnName()))};
}
