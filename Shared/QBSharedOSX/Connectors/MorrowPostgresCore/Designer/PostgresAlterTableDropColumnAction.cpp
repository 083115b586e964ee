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
    return {QStringLiteral("ALTER TABLE %1 DROP COLUMN %2 CASCADE;")
                .arg(escaper->escapeObjectPath(tablePath()), escaper->escapeObject(columnModel()->columnName()))};
}
