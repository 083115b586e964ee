#include "Designer/MSSQLAlterTableDropTriggerAction.h"

#include "Designer/MSSQLDesignerTexts.h"
#include <MorrowCore/Client/MorrowDBC.h>

#include <QStringList>

#include <memory>

QStringList MSSQLAlterTableDropTriggerAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    return {MSSQLDesignerTexts::queryForDropTrigger(triggerModel()->triggerName, tablePath(), dbc)};
}
