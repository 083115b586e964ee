#pragma once

#include "MorrowMySQLCoreExport.h"
#include "MySQLColumnModel.h"
#include "MySQLForeignKeyModel.h"
#include "MySQLIndexModel.h"
#include "MySQLTriggerModel.h"

#include <QStringList>
#include <MorrowMySQLCore/Designer/MorrowMySQLAlterTableColumnAction.h>

class MORROWMYSQLCORE_EXPORT MySQLAlterTableAlterColumnAction : public MorrowMySQLAlterTableColumnAction {
public:
    using MorrowMySQLAlterTableColumnAction::MorrowMySQLAlterTableColumnAction;
    // ADD COLUMN for a new column; for a loaded one nothing when the edit
    // changes nothing, RENAME COLUMN for a rename alone (where the server has
    // it), else one CHANGE COLUMN or MODIFY with the column's whole definition.
    QStringList queriesForAction() const override;
    QStringList queriesForNewColumn() const;
};
