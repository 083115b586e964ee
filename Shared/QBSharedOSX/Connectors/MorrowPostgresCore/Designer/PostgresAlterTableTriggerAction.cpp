/*
 * Holds the table and trigger that the trigger actions work on, and recognises another action on
 * the same trigger, whichever of them creates or drops it.
 */
#include "Designer/PostgresAlterTableTriggerAction.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

PostgresAlterTableTriggerAction::PostgresAlterTableTriggerAction(const QStringList& tablePath,
                                                                 std::shared_ptr<PostgresTriggerModel> trigger,
                                                                 std::shared_ptr<MorrowDBC> dbc)
    : MorrowPostgresAlterTableAction(std::move(dbc))
    , m_tablePath(tablePath)
    , m_trigger(std::move(trigger))
{
}

bool PostgresAlterTableTriggerAction::hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const
{
    // Casting to the base and not to the concrete class is what lets a drop action find the
    // pending alter action. For a foreign key or index action the result is null, and the value
    // comparison is not reached.
    const auto* trigger = dynamic_cast<const PostgresAlterTableTriggerAction*>(&other);
    return trigger && *trigger->m_trigger == *m_trigger;
}
