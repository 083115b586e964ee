#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableColumnAction.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableDropColumnAction : public MSSQLAlterTableColumnAction {
public:
    using MSSQLAlterTableColumnAction::MSSQLAlterTableColumnAction;
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
    bool isDeleteAction() const override { return true; }
};
