/*
 * Adds two statement producers to the column action base: the override that generateAlterQuery()
 * calls for a collected action, and a separate non-virtual one for a new column.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>

#include <QStringList>
#include <MorrowPostgresCore/Designer/MorrowPostgresAlterTableColumnAction.h>

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableAlterColumnAction : public MorrowPostgresAlterTableColumnAction {
public:
    using MorrowPostgresAlterTableColumnAction::MorrowPostgresAlterTableColumnAction;
    QStringList queriesForAction() const override;
    QStringList queriesForNewColumn() const;
};
