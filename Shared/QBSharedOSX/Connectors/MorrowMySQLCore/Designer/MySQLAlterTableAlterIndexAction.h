/*
 * Declares the action that creates a new index or changes a loaded one.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include "MySQLColumnModel.h"
#include "MySQLForeignKeyModel.h"
#include "MySQLIndexModel.h"
#include "MySQLTriggerModel.h"

#include <QStringList>
#include <MorrowMySQLCore/Designer/MySQLAlterTableIndexAction.h>

class MORROWMYSQLCORE_EXPORT MySQLAlterTableAlterIndexAction : public MySQLAlterTableIndexAction {
public:
    using MySQLAlterTableIndexAction::MySQLAlterTableIndexAction;
    /* Empty for a loaded index without an edited copy or with an equal one. */
    QStringList queriesForAction() const override;
};
