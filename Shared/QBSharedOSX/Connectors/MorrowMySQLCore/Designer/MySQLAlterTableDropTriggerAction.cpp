/*
 * Gives the one statement that drops the trigger, leaving the SQL and the escaping of the name to
 * MySQLAlterTriggersLogic.
 */
#include "Designer/MySQLAlterTableDropTriggerAction.h"

#include "Designer/MySQLAlterTriggersLogic.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList MySQLAlterTableDropTriggerAction::queriesForAction() const
{
    return {MySQLAlterTriggersLogic::queryForDropTrigger(triggerModel()->triggerName, dbc())};
}
