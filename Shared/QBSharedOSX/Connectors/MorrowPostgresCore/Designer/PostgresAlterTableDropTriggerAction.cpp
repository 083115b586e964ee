/*
 * Drops a trigger through the shared PostgresAlterTriggersLogic::queryForDropTrigger(), which
 * needs the table as well, since PostgreSQL trigger names are unique only within a table.
 */
#include "Designer/PostgresAlterTableDropTriggerAction.h"

#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList PostgresAlterTableDropTriggerAction::queriesForAction() const
{
    return {PostgresAlterTriggersLogic::queryForDropTrigger(triggerModel()->triggerName, tablePath(), dbc())};
}
