#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableIndexAction.h>

#include <QStringList>

// A new index is made; a changed one (a renamed one too) dropped and made again.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableAlterIndexAction : public SnowflakeAlterTableIndexAction {
public:
    using SnowflakeAlterTableIndexAction::SnowflakeAlterTableIndexAction;
    QStringList queriesForAction(bool tableContainsData) const override;
};
