/*
 * Stores what a trigger action works on and decides whether two actions concern the same trigger.
 */
#include "Designer/MySQLAlterTableTriggerAction.h"

#include "Designer/MySQLDesignerLoaders.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

// Triggers.

MySQLAlterTableTriggerAction::MySQLAlterTableTriggerAction(const QStringList& tablePath,
                                                           std::shared_ptr<MySQLTriggerModel> trigger,
                                                           std::shared_ptr<MorrowDBC> dbc)
    : m_tablePath(tablePath)
    , m_trigger(std::move(trigger))
    , m_dbc(std::move(dbc))
{
}

// Any trigger action matches, whatever its subclass, so a drop can find the edit it replaces.
// Triggers are the same only if both actions share one model object; two models with equal
// contents differ.
bool MySQLAlterTableTriggerAction::representsSameObject(const MorrowMySQLAlterTableAction& other) const
{
    const auto* trigger = dynamic_cast<const MySQLAlterTableTriggerAction*>(&other);
    return trigger && trigger->m_trigger == m_trigger;
}
