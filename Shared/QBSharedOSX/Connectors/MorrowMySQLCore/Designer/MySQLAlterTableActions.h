#pragma once

#include "MorrowMySQLCoreExport.h"
#include "MySQLColumnModel.h"
#include "MySQLForeignKeyModel.h"
#include "MySQLIndexModel.h"
#include "MySQLTriggerModel.h"

#include <QStringList>

#include <memory>

class MorrowDBC;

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

class MORROWMYSQLCORE_EXPORT MorrowMySQLAlterTableColumnAction : public MorrowMySQLAlterTableAction {
public:
    MorrowMySQLAlterTableColumnAction(const QStringList& tablePath, std::shared_ptr<MySQLColumnModel> column,
                                      std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<MySQLColumnModel>& columnModel() const { return m_column; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    std::shared_ptr<void> representedObject() const override { return m_column; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_column->isNewColumn(); }
    bool representsSameObject(const MorrowMySQLAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MySQLColumnModel> m_column;
    const std::shared_ptr<MorrowDBC> m_dbc;
};

class MORROWMYSQLCORE_EXPORT MySQLAlterTableAlterColumnAction : public MorrowMySQLAlterTableColumnAction {
public:
    using MorrowMySQLAlterTableColumnAction::MorrowMySQLAlterTableColumnAction;
    // ADD COLUMN for a new column; for a loaded one nothing when the edit
    // changes nothing, RENAME COLUMN for a rename alone (where the server has
    // it), else one CHANGE COLUMN or MODIFY with the column's whole definition.
    QStringList queriesForAction() const override;
    QStringList queriesForNewColumn() const;
};

class MORROWMYSQLCORE_EXPORT MySQLAlterTableDropColumnAction : public MorrowMySQLAlterTableColumnAction {
public:
    using MorrowMySQLAlterTableColumnAction::MorrowMySQLAlterTableColumnAction;
    QStringList queriesForAction() const override;
    bool isDeleteAction() const override { return true; }
};

class MORROWMYSQLCORE_EXPORT MySQLAlterTableIndexAction : public MorrowMySQLAlterTableAction {
public:
    MySQLAlterTableIndexAction(const QStringList& tablePath, std::shared_ptr<MySQLIndexModel> index,
                               std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<MySQLIndexModel>& indexModel() const { return m_index; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    std::shared_ptr<void> representedObject() const override { return m_index; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_index->isNewIndex; }
    bool representsSameObject(const MorrowMySQLAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MySQLIndexModel> m_index;
    const std::shared_ptr<MorrowDBC> m_dbc;
};

class MORROWMYSQLCORE_EXPORT MySQLAlterTableAlterIndexAction : public MySQLAlterTableIndexAction {
public:
    using MySQLAlterTableIndexAction::MySQLAlterTableIndexAction;
    QStringList queriesForAction() const override;
};

class MORROWMYSQLCORE_EXPORT MySQLAlterTableDropIndexAction : public MySQLAlterTableIndexAction {
public:
    using MySQLAlterTableIndexAction::MySQLAlterTableIndexAction;
    QStringList queriesForAction() const override;
    bool isDeleteAction() const override { return true; }
};

class MORROWMYSQLCORE_EXPORT MySQLAlterTableForeignKeyAction : public MorrowMySQLAlterTableAction {
public:
    MySQLAlterTableForeignKeyAction(const QStringList& tablePath, std::shared_ptr<MySQLForeignKeyModel> key,
                                    std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<MySQLForeignKeyModel>& foreignKeyModel() const { return m_key; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    std::shared_ptr<void> representedObject() const override { return m_key; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_key->isNewKey; }
    bool representsSameObject(const MorrowMySQLAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MySQLForeignKeyModel> m_key;
    const std::shared_ptr<MorrowDBC> m_dbc;
};

class MORROWMYSQLCORE_EXPORT MySQLAlterTableAlterForeignKeyAction : public MySQLAlterTableForeignKeyAction {
public:
    using MySQLAlterTableForeignKeyAction::MySQLAlterTableForeignKeyAction;
    QStringList queriesForAction() const override;
};

class MORROWMYSQLCORE_EXPORT MySQLAlterTableDropForeignKeyAction : public MySQLAlterTableForeignKeyAction {
public:
    using MySQLAlterTableForeignKeyAction::MySQLAlterTableForeignKeyAction;
    QStringList queriesForAction() const override;
    bool isDeleteAction() const override { return true; }
};

class MORROWMYSQLCORE_EXPORT MySQLAlterTableTriggerAction : public MorrowMySQLAlterTableAction {
public:
    MySQLAlterTableTriggerAction(const QStringList& tablePath, std::shared_ptr<MySQLTriggerModel> trigger,
                                 std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<MySQLTriggerModel>& triggerModel() const { return m_trigger; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    std::shared_ptr<void> representedObject() const override { return m_trigger; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_trigger->isNewTrigger; }
    bool representsSameObject(const MorrowMySQLAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MySQLTriggerModel> m_trigger;
    const std::shared_ptr<MorrowDBC> m_dbc;
};

class MORROWMYSQLCORE_EXPORT MySQLAlterTableAlterTriggerAction : public MySQLAlterTableTriggerAction {
public:
    using MySQLAlterTableTriggerAction::MySQLAlterTableTriggerAction;
    // DROP TRIGGER of the loaded trigger unless it is new, then CREATE TRIGGER.
    QStringList queriesForAction() const override;
    // The loaded trigger as it was, for a CREATE the server refused after
    // the DROP went through.
    QStringList restoreQueries() const override;
};

class MORROWMYSQLCORE_EXPORT MySQLAlterTableDropTriggerAction : public MySQLAlterTableTriggerAction {
public:
    using MySQLAlterTableTriggerAction::MySQLAlterTableTriggerAction;
    QStringList queriesForAction() const override;
    bool isDeleteAction() const override { return true; }
};
