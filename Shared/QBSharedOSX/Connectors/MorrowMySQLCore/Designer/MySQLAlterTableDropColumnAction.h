/*
 * Declares the action that removes a column from the table.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include "MySQLColumnModel.h"
#include "MySQLForeignKeyModel.h"
#include "MySQLIndexModel.h"
#include "MySQLTriggerModel.h"

#include <QStringList>
#include <MorrowMySQLCore/Designer/MorrowMySQLAlterTableColumnAction.h>

class MORROWMYSQLCORE_EXPORT MySQLAlterTableDropColumnAction : public MorrowMySQLAlterTableColumnAction {
public:
    using MorrowMySQLAlterTableColumnAction::MorrowMySQLAlterTableColumnAction;
    /* Empty for a column that is still new, so a caller has to accept a delete action without
       statements. */
    QStringList queriesForAction() const override;
    bool isDeleteAction() const override { return true; }
};
