#include "Designer/MSSQLAlterTableEnableDisableTriggerAction.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QStringList>

#include <memory>

QStringList MSSQLAlterTableEnableDisableTriggerAction::queriesForAction(bool,
                                                                        const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto edited = triggerModel()->modifiedTrigger();
    if (!edited)
        return {};
    const auto escaper = dbc->escaper();
    return {QStringLiteral("%1 TRIGGER %2 ON %3;")
                .arg(edited->enabled ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"),
                     escaper->escapeObject(edited->triggerName), escaper->escapeObjectPath(tablePath()))};
}
