/*
 * Declares the action that removes a foreign key from the table.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include "MySQLColumnModel.h"
#include "MySQLForeignKeyModel.h"
#include "MySQLIndexModel.h"
#include "MySQLTriggerModel.h"

#include <QStringList>
#include <MorrowMySQLCore/Designer/MySQLAlterTableForeignKeyAction.h>

class MORROWMYSQLCORE_EXPORT MySQLAlterTableDropForeignKeyAction : public MySQLAlterTableForeignKeyAction {
public:
    using MySQLAlterTableForeignKeyAction::MySQLAlterTableForeignKeyAction;
    /* Builds its text from the model's key name at each call, without looking at an edited copy. */
    QStringList queriesForAction() const override;
    bool isDeleteAction() const override { return true; }
};
