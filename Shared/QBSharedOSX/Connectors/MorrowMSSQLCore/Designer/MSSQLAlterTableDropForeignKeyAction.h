#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableForeignKeyAction.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableDropForeignKeyAction : public MSSQLAlterTableForeignKeyAction {
public:
    using MSSQLAlterTableForeignKeyAction::MSSQLAlterTableForeignKeyAction;
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
    bool isDeleteAction() const override { return true; }
};
