#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableIndexAction.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableAlterIndexAction : public MSSQLAlterTableIndexAction {
public:
    using MSSQLAlterTableIndexAction::MSSQLAlterTableIndexAction;
    // Nothing when unchanged; sp_rename for a rename that keeps the columns
    // and kind; else DROP INDEX and CREATE INDEX in one text.
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
};
