/*
 * Adds the creation and change statements to PostgresAlterTableIndexAction, which supplies the
 * constructor, the table path and the matching of actions.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>

#include <QStringList>
#include <MorrowPostgresCore/Designer/PostgresAlterTableIndexAction.h>

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableAlterIndexAction : public PostgresAlterTableIndexAction {
public:
    using PostgresAlterTableIndexAction::PostgresAlterTableIndexAction;
    QStringList queriesForAction() const override;
};
