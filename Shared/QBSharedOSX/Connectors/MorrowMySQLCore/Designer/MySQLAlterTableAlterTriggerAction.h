#pragma once

#include "MorrowMySQLCoreExport.h"
#include "MySQLColumnModel.h"
#include "MySQLForeignKeyModel.h"
#include "MySQLIndexModel.h"
#include "MySQLTriggerModel.h"

#include <QStringList>
#include <MorrowMySQLCore/Designer/MySQLAlterTableTriggerAction.h>

class MORROWMYSQLCORE_EXPORT MySQLAlterTableAlterTriggerAction : public MySQLAlterTableTriggerAction {
public:
    using MySQLAlterTableTriggerAction::MySQLAlterTableTriggerAction;
    // DROP TRIGGER of the loaded trigger unless it is new, then CREATE TRIGGER.
    QStringList queriesForAction() const override;
    // The loaded trigger as it was, for a CREATE the server refused after
    // the DROP went through.
    QStringList restoreQueries() const override;
};
