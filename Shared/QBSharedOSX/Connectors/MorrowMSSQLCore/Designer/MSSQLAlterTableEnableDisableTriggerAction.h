#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableTriggerAction.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableEnableDisableTriggerAction : public MSSQLAlterTableTriggerAction {
public:
    using MSSQLAlterTableTriggerAction::MSSQLAlterTableTriggerAction;
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
};
