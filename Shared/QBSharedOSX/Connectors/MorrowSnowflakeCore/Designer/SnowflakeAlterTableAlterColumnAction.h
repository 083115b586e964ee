#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowSnowflakeCore/Designer/MorrowSnowflakeAlterTableColumnAction.h>

#include <QStringList>

// A new column's ADD COLUMN; an edit's RENAME COLUMN, SET DATA TYPE,
// SET/DROP NOT NULL and SET/DROP DEFAULT, each only when that part changed.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableAlterColumnAction : public MorrowSnowflakeAlterTableColumnAction {
public:
    using MorrowSnowflakeAlterTableColumnAction::MorrowSnowflakeAlterTableColumnAction;
    QStringList queriesForAction(bool tableContainsData) const override;
};
