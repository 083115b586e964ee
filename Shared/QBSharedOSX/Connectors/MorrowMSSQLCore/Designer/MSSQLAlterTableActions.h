#pragma once

#include "MorrowMSSQLCoreExport.h"
#include "Designer/MSSQLDesignerModels.h"

#include <QStringList>

#include <memory>

class MorrowDBC;

// One change made in the SQL Server table designer, about one model: the
// loaded model, whose edited copy holds the edit (a new index, key or
// trigger is its own edited copy). Statements are read from the models when
// asked, so later edits of the same model need no new action.
class MORROWMSSQLCORE_EXPORT MSSQLAlterTableAction {
public:
    explicit MSSQLAlterTableAction(std::shared_ptr<MorrowDBC> dbc = nullptr) : m_dbc(std::move(dbc)) {}
    virtual ~MSSQLAlterTableAction();

    // Each text is one step and may hold several statements on lines of
    // their own. tableHasRows: whether the table holds rows.
    virtual QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const;
    virtual bool isDeleteAction() const { return false; }
    virtual std::shared_ptr<void> representedObject() const;
    virtual const QStringList& tablePath() const;
    virtual bool isNewEntry() const;
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setDbc(const std::shared_ptr<MorrowDBC>& value) { m_dbc = value; }

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableIndexAction : public MSSQLAlterTableAction {
public:
    MSSQLAlterTableIndexAction(QStringList tablePath, std::shared_ptr<MSSQLIndexModel> index,
                               std::shared_ptr<MorrowDBC> dbc)
        : MSSQLAlterTableAction(std::move(dbc)), m_tablePath(std::move(tablePath)), m_index(std::move(index))
    {
    }
    const std::shared_ptr<MSSQLIndexModel>& indexModel() const { return m_index; }
    std::shared_ptr<void> representedObject() const override { return m_index; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_index->isNewIndex; }

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MSSQLIndexModel> m_index;
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableDropIndexAction : public MSSQLAlterTableIndexAction {
public:
    using MSSQLAlterTableIndexAction::MSSQLAlterTableIndexAction;
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
    bool isDeleteAction() const override { return true; }
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableAlterIndexAction : public MSSQLAlterTableIndexAction {
public:
    using MSSQLAlterTableIndexAction::MSSQLAlterTableIndexAction;
    // Nothing when unchanged; sp_rename for a rename that keeps the columns
    // and kind; else DROP INDEX and CREATE INDEX in one text.
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableForeignKeyAction : public MSSQLAlterTableAction {
public:
    MSSQLAlterTableForeignKeyAction(QStringList tablePath, std::shared_ptr<MSSQLForeignKeyModel> key)
        : m_tablePath(std::move(tablePath)), m_key(std::move(key))
    {
    }
    const std::shared_ptr<MSSQLForeignKeyModel>& foreignKeyModel() const { return m_key; }
    std::shared_ptr<void> representedObject() const override { return m_key; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_key->isNewKey; }

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MSSQLForeignKeyModel> m_key;
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableDropForeignKeyAction : public MSSQLAlterTableForeignKeyAction {
public:
    using MSSQLAlterTableForeignKeyAction::MSSQLAlterTableForeignKeyAction;
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
    bool isDeleteAction() const override { return true; }
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableAlterForeignKeyAction : public MSSQLAlterTableForeignKeyAction {
public:
    using MSSQLAlterTableForeignKeyAction::MSSQLAlterTableForeignKeyAction;
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableColumnAction : public MSSQLAlterTableAction {
public:
    MSSQLAlterTableColumnAction(QStringList tablePath, std::shared_ptr<MSSQLColumnModel> column,
                                std::shared_ptr<MorrowDBC> dbc)
        : MSSQLAlterTableAction(std::move(dbc)), m_tablePath(std::move(tablePath)), m_column(std::move(column))
    {
    }
    const std::shared_ptr<MSSQLColumnModel>& columnModel() const { return m_column; }
    std::shared_ptr<void> representedObject() const override { return m_column; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_column->isNewColumn; }

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MSSQLColumnModel> m_column;
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableAlterColumnAction : public MSSQLAlterTableColumnAction {
public:
    using MSSQLAlterTableColumnAction::MSSQLAlterTableColumnAction;
    // In order: rename, the NVARCHAR(MAX) detour (empty tables only), drop
    // of the old default, ALTER COLUMN, the new default; one text.
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
    QStringList queriesForNewColumn(const std::shared_ptr<MorrowDBC>& dbc) const;
    // Whether the edit touches the default and nothing else.
    bool hasOnlyDefaultChanged() const;
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableDropColumnAction : public MSSQLAlterTableColumnAction {
public:
    using MSSQLAlterTableColumnAction::MSSQLAlterTableColumnAction;
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
    bool isDeleteAction() const override { return true; }
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableTriggerAction : public MSSQLAlterTableAction {
public:
    MSSQLAlterTableTriggerAction(QStringList tablePath, std::shared_ptr<MSSQLTriggerModel> trigger)
        : m_tablePath(std::move(tablePath)), m_trigger(std::move(trigger))
    {
    }
    const std::shared_ptr<MSSQLTriggerModel>& triggerModel() const { return m_trigger; }
    std::shared_ptr<void> representedObject() const override { return m_trigger; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_trigger->isNewTrigger; }

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MSSQLTriggerModel> m_trigger;
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableDropTriggerAction : public MSSQLAlterTableTriggerAction {
public:
    using MSSQLAlterTableTriggerAction::MSSQLAlterTableTriggerAction;
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
    bool isDeleteAction() const override { return true; }
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableAlterTriggerAction : public MSSQLAlterTableTriggerAction {
public:
    using MSSQLAlterTableTriggerAction::MSSQLAlterTableTriggerAction;
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
};

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableEnableDisableTriggerAction : public MSSQLAlterTableTriggerAction {
public:
    using MSSQLAlterTableTriggerAction::MSSQLAlterTableTriggerAction;
    QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const override;
};
