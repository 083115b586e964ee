#include "Designer/MSSQLAlterTableDropForeignKeyAction.h"

#include "Designer/MSSQLDesignerTexts.h"
#include <MorrowCore/Client/MorrowDBC.h>

#include <QStringList>

#include <memory>

QStringList MSSQLAlterTableDropForeignKeyAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    return {MSSQLDesignerTexts::queryForDropConstraint(foreignKeyModel()->keyName, tablePath(), dbc)};
}
