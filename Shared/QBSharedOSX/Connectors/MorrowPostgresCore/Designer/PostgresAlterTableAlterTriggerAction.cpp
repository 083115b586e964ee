/*
 * Builds a trigger's creation statements from its modified copy, or from the trigger itself when
 * there is none.
 */
#include "Designer/PostgresAlterTableAlterTriggerAction.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList PostgresAlterTableAlterTriggerAction::queriesForAction() const
{
    const auto& trigger = triggerModel();
    const auto modified = trigger->modifiedTrigger();
    // Pointer identity, not a value comparison: a trigger that is its own modified version is
    // created with no earlier trigger passed.
    if (!modified || modified == trigger)
        return (modified ? modified : trigger)->creationQuery(tablePath(), nullptr, dbc());
    return modified->creationQuery(tablePath(), trigger.get(), dbc());
}
