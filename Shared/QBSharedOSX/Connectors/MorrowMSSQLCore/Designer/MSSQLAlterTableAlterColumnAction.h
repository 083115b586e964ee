#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableColumnAction.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableAlterColumnAction : public MSSQLAlterTableColumnAction {
public:
    using MSSQLAlterTableColumnAction::MSSQLAlterTableColumnAction;
    // In order: rename, the NVARCHAR(MAX) detour (empty tables only), drop
    // of the old default, ALTER COLUMN, the new default; one text.
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
    QStringList queriesForNewColumn(const std::shared_ptr<MorrowDBC>& dbc) const;
    // Whether the edit touches the default and nothing else.
    bool hasOnlyDefaultChanged() const;
};
