#include "Designer/MSSQLAlterTableDropIndexAction.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QStringList>

#include <memory>

QStringList MSSQLAlterTableDropIndexAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    return {QStringLiteral("DROP INDEX %1 ON %2;")
                .arg(escaper->escapeObject(indexModel()->indexName), escaper->escapeObjectPath(tablePath()))};
}
