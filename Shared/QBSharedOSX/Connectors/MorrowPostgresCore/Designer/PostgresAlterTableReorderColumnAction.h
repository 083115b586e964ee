#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>

#include <QStringList>
#include <MorrowPostgresCore/Designer/MorrowPostgresAlterTableColumnAction.h>

// PostgreSQL cannot move a column: the order change has no statement.
class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableReorderColumnAction : public MorrowPostgresAlterTableColumnAction {
public:
    using MorrowPostgresAlterTableColumnAction::MorrowPostgresAlterTableColumnAction;
    QStringList queriesForAction() const override { return {}; }
};
