#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableIndexAction.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableDropIndexAction : public MSSQLAlterTableIndexAction {
public:
    using MSSQLAlterTableIndexAction::MSSQLAlterTableIndexAction;
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
    bool isDeleteAction() const override { return true; }
};
