/*
 * Adds the creation and change statements to PostgresAlterTableTriggerAction, which holds the
 * trigger and decides whether two actions concern the same one.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>

#include <QStringList>
#include <MorrowPostgresCore/Designer/PostgresAlterTableTriggerAction.h>

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableAlterTriggerAction : public PostgresAlterTableTriggerAction {
public:
    using PostgresAlterTableTriggerAction::PostgresAlterTableTriggerAction;
    QStringList queriesForAction() const override;
};
