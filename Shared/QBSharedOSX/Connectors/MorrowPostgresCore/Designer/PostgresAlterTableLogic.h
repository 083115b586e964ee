#pragma once

#include "MorrowPostgresCoreExport.h"
#include "Designer/PostgresDesignerModels.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// One change made in the table designer, about one model: for an edit the
// loaded model (its modified version holds the edit), for a new entry the
// new model itself. Statements are read from the models when asked, so later
// edits of the same model need no new action.
class MORROWPOSTGRESCORE_EXPORT MorrowPostgresAlterTableAction {
public:
    explicit MorrowPostgresAlterTableAction(std::shared_ptr<MorrowDBC> dbc);
    virtual ~MorrowPostgresAlterTableAction();

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    virtual QStringList queriesForAction() const;
    virtual bool isDeleteAction() const { return false; }
    virtual const QStringList& tablePath() const;
    virtual bool isNewEntry() const;
    // Whether the other action concerns the same model (columns by identity,
    // the other models by content).
    virtual bool hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const;

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};

class MORROWPOSTGRESCORE_EXPORT MorrowPostgresAlterTableColumnAction : public MorrowPostgresAlterTableAction {
public:
    MorrowPostgresAlterTableColumnAction(const QStringList& tablePath, std::shared_ptr<PostgresColumnModel> column,
                                         std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<PostgresColumnModel>& columnModel() const { return m_column; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_column->isNewColumn(); }
    bool hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<PostgresColumnModel> m_column;
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableAlterColumnAction : public MorrowPostgresAlterTableColumnAction {
public:
    using MorrowPostgresAlterTableColumnAction::MorrowPostgresAlterTableColumnAction;
    QStringList queriesForAction() const override;
    QStringList queriesForNewColumn() const;
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableDropColumnAction : public MorrowPostgresAlterTableColumnAction {
public:
    using MorrowPostgresAlterTableColumnAction::MorrowPostgresAlterTableColumnAction;
    QStringList queriesForAction() const override;
    bool isDeleteAction() const override { return true; }
};

// PostgreSQL cannot move a column: the order change has no statement.
class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableReorderColumnAction : public MorrowPostgresAlterTableColumnAction {
public:
    using MorrowPostgresAlterTableColumnAction::MorrowPostgresAlterTableColumnAction;
    QStringList queriesForAction() const override { return {}; }
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableForeignKeyAction : public MorrowPostgresAlterTableAction {
public:
    PostgresAlterTableForeignKeyAction(const QStringList& tablePath, std::shared_ptr<PostgresForeignKeyModel> key,
                                       std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<PostgresForeignKeyModel>& foreignKeyModel() const { return m_key; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_key->isNewKey; }
    bool hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<PostgresForeignKeyModel> m_key;
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableAlterForeignKeyAction : public PostgresAlterTableForeignKeyAction {
public:
    using PostgresAlterTableForeignKeyAction::PostgresAlterTableForeignKeyAction;
    QStringList queriesForAction() const override;
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableDropForeignKeyAction : public PostgresAlterTableForeignKeyAction {
public:
    using PostgresAlterTableForeignKeyAction::PostgresAlterTableForeignKeyAction;
    QStringList queriesForAction() const override;
    bool isDeleteAction() const override { return true; }
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableIndexAction : public MorrowPostgresAlterTableAction {
public:
    PostgresAlterTableIndexAction(const QStringList& tablePath, std::shared_ptr<PostgresIndexModel> index,
                                  std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<PostgresIndexModel>& indexModel() const { return m_index; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_index->isNewIndex; }
    bool hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<PostgresIndexModel> m_index;
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableAlterIndexAction : public PostgresAlterTableIndexAction {
public:
    using PostgresAlterTableIndexAction::PostgresAlterTableIndexAction;
    QStringList queriesForAction() const override;
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableDropIndexAction : public PostgresAlterTableIndexAction {
public:
    using PostgresAlterTableIndexAction::PostgresAlterTableIndexAction;
    QStringList queriesForAction() const override;
    bool isDeleteAction() const override { return true; }
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableTriggerAction : public MorrowPostgresAlterTableAction {
public:
    PostgresAlterTableTriggerAction(const QStringList& tablePath, std::shared_ptr<PostgresTriggerModel> trigger,
                                    std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<PostgresTriggerModel>& triggerModel() const { return m_trigger; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_trigger->isNewTrigger; }
    bool hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<PostgresTriggerModel> m_trigger;
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableAlterTriggerAction : public PostgresAlterTableTriggerAction {
public:
    using PostgresAlterTableTriggerAction::PostgresAlterTableTriggerAction;
    QStringList queriesForAction() const override;
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableDropTriggerAction : public PostgresAlterTableTriggerAction {
public:
    using PostgresAlterTableTriggerAction::PostgresAlterTableTriggerAction;
    QStringList queriesForAction() const override;
    bool isDeleteAction() const override { return true; }
};

// Collects the designer's actions and makes the whole ALTER script: the
// actions' statements in order, the primary-key change, the table comment.
class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableLogic {
public:
    explicit PostgresAlterTableLogic(std::shared_ptr<MorrowDBC> dbc);

    void setReorderdColumns(const QList<std::shared_ptr<PostgresColumnModel>>& columns) { m_reorderedColumns = columns; }
    void addAction(const std::shared_ptr<MorrowPostgresAlterTableAction>& action);
    const QList<std::shared_ptr<MorrowPostgresAlterTableAction>>& alterTableActions() const { return m_actions; }
    // Empty when nothing changes.
    QString generateAlterQuery(const QStringList& tablePath, const QList<std::shared_ptr<PostgresColumnModel>>& columns,
                               const std::optional<QString>& updatedTableComment) const;

    static bool columnTypeAllowsSize(const QString& type);

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
    QList<std::shared_ptr<MorrowPostgresAlterTableAction>> m_actions;
    QList<std::shared_ptr<PostgresColumnModel>> m_reorderedColumns;
};
