/*
 * Declares the trigger action that drops; model, path and connection come from its base class.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include "MySQLColumnModel.h"
#include "MySQLForeignKeyModel.h"
#include "MySQLIndexModel.h"
#include "MySQLTriggerModel.h"

#include <QStringList>
#include <MorrowMySQLCore/Designer/MySQLAlterTableTriggerAction.h>

class MORROWMYSQLCORE_EXPORT MySQLAlterTableDropTriggerAction : public MySQLAlterTableTriggerAction {
public:
    using MySQLAlterTableTriggerAction::MySQLAlterTableTriggerAction;
    QStringList queriesForAction() const override;
    /* Makes addAction remove the action already recorded for this trigger. */
    bool isDeleteAction() const override { return true; }
};
