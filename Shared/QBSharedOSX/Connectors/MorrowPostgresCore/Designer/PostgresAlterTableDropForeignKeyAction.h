/*
 * The foreign key action that removes the key.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>

#include <QStringList>
#include <MorrowPostgresCore/Designer/PostgresAlterTableForeignKeyAction.h>

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableDropForeignKeyAction : public PostgresAlterTableForeignKeyAction {
public:
    using PostgresAlterTableForeignKeyAction::PostgresAlterTableForeignKeyAction;
    QStringList queriesForAction() const override;
    /* Makes addAction() first take out a collected action for the same key, and then discard this
       one too if the key is new. */
    bool isDeleteAction() const override { return true; }
};
