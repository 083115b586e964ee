#pragma once

#include "MorrowMySQLCoreExport.h"
#include "MySQLColumnModel.h"
#include "MySQLForeignKeyModel.h"
#include "MySQLIndexModel.h"
#include "MySQLTriggerModel.h"

#include <QStringList>

#include <memory>

// One change made in the MySQL table designer, about one model: the loaded
// model, whose edited copy holds the edit (a new index, key or trigger is its
// own edited copy). Statements are read from the models when asked, so later
// edits of the same model need no new action.
class MORROWMYSQLCORE_EXPORT MorrowMySQLAlterTableAction {
public:
    virtual ~MorrowMySQLAlterTableAction();

    virtual QStringList queriesForAction() const;
    virtual bool isDeleteAction() const { return false; }
    // The model the action is about; compared with representsSameObject.
    virtual std::shared_ptr<void> representedObject() const;
    virtual const QStringList& tablePath() const;
    virtual bool isNewEntry() const;
    // Columns and triggers are the same only as one object; indexes and
    // foreign keys compare by value.
    virtual bool representsSameObject(const MorrowMySQLAlterTableAction& other) const;
    // What puts the table back when a statement of this action fails after
    // an earlier one of it went through (MySQL commits each DDL statement on
    // its own); empty when there is nothing to put back.
    virtual QStringList restoreQueries() const { return {}; }
};
