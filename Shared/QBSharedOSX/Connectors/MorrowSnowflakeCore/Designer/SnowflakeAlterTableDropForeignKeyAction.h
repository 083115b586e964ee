/*
 * Declares the foreign-key action that removes a key.
 */
#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableForeignKeyAction.h>

#include <QStringList>

class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableDropForeignKeyAction : public SnowflakeAlterTableForeignKeyAction {
public:
    using SnowflakeAlterTableForeignKeyAction::SnowflakeAlterTableForeignKeyAction;
    QStringList queriesForAction(bool tableContainsData) const override;
    /* With true here, addAction first erases an earlier action for the same key, then decides
       whether to keep this one. */
    bool isDeleteAction() const override { return true; }
};
