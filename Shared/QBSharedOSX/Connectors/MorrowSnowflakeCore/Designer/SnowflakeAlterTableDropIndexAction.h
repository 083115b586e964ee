/*
 * Declares the index action that removes an index.
 */
#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableIndexAction.h>

#include <QStringList>

class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableDropIndexAction : public SnowflakeAlterTableIndexAction {
public:
    using SnowflakeAlterTableIndexAction::SnowflakeAlterTableIndexAction;
    QStringList queriesForAction(bool tableContainsData) const override;
    /* Without this, addAction would discard the removal of an index that already has an edit
       waiting. */
    bool isDeleteAction() const override { return true; }
};
