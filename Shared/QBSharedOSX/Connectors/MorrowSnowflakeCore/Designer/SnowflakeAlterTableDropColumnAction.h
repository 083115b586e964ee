/*
 * Declares the column action that removes a column.
 */
#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowSnowflakeCore/Designer/MorrowSnowflakeAlterTableColumnAction.h>

#include <QStringList>

class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableDropColumnAction : public MorrowSnowflakeAlterTableColumnAction {
public:
    using MorrowSnowflakeAlterTableColumnAction::MorrowSnowflakeAlterTableColumnAction;
    QStringList queriesForAction(bool tableContainsData) const override;
    /* SnowflakeAlterTableLogic::addAction relies on this to let the removal replace an earlier
       action on the same column. */
    bool isDeleteAction() const override { return true; }
};
