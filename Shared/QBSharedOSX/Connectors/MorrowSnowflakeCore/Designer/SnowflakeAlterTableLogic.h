#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include "Designer/SnowflakeDesignerModels.h"

#include <QList>
#include <QStringList>

#include <memory>

class MorrowDBC;
class QBError;
class SnowflakeForeignKeyModel;

// One change made in the Snowflake table designer, about one loaded model
// (its modified model holds the edit) or one new model. Statements are read
// from the models when asked, so later edits of the same row need no new
// action. Every statement is Snowflake's own SQL.
class MORROWSNOWFLAKECORE_EXPORT MorrowSnowflakeAlterTableAction {
public:
    MorrowSnowflakeAlterTableAction(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc);
    virtual ~MorrowSnowflakeAlterTableAction();

    virtual QStringList queriesForAction(bool tableContainsData) const = 0;
    virtual bool isDeleteAction() const { return false; }
    virtual bool isNewEntry() const = 0;
    // Columns by identity, indexes and keys by content.
    virtual bool hasSameRepresentedObject(const MorrowSnowflakeAlterTableAction& other) const = 0;
    const QStringList& tablePath() const { return m_tablePath; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};

class MORROWSNOWFLAKECORE_EXPORT MorrowSnowflakeAlterTableColumnAction : public MorrowSnowflakeAlterTableAction {
public:
    MorrowSnowflakeAlterTableColumnAction(const QStringList& tablePath, std::shared_ptr<SnowflakeColumnModel> column,
                                          std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<SnowflakeColumnModel>& columnModel() const { return m_column; }
    bool isNewEntry() const override { return m_column->isNewColumn; }
    bool hasSameRepresentedObject(const MorrowSnowflakeAlterTableAction& other) const override;

private:
    const std::shared_ptr<SnowflakeColumnModel> m_column;
};

// A new column's ADD COLUMN; an edit's RENAME COLUMN, SET DATA TYPE,
// SET/DROP NOT NULL and SET/DROP DEFAULT, each only when that part changed.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableAlterColumnAction : public MorrowSnowflakeAlterTableColumnAction {
public:
    using MorrowSnowflakeAlterTableColumnAction::MorrowSnowflakeAlterTableColumnAction;
    QStringList queriesForAction(bool tableContainsData) const override;
};

class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableDropColumnAction : public MorrowSnowflakeAlterTableColumnAction {
public:
    using MorrowSnowflakeAlterTableColumnAction::MorrowSnowflakeAlterTableColumnAction;
    QStringList queriesForAction(bool tableContainsData) const override;
    bool isDeleteAction() const override { return true; }
};

class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableIndexAction : public MorrowSnowflakeAlterTableAction {
public:
    SnowflakeAlterTableIndexAction(const QStringList& tablePath, std::shared_ptr<SnowflakeIndexModel> index,
                                   std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<SnowflakeIndexModel>& indexModel() const { return m_index; }
    bool isNewEntry() const override { return m_index->isNewIndex; }
    bool hasSameRepresentedObject(const MorrowSnowflakeAlterTableAction& other) const override;

private:
    const std::shared_ptr<SnowflakeIndexModel> m_index;
};

// A new index is made; a changed one (a renamed one too) dropped and made again.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableAlterIndexAction : public SnowflakeAlterTableIndexAction {
public:
    using SnowflakeAlterTableIndexAction::SnowflakeAlterTableIndexAction;
    QStringList queriesForAction(bool tableContainsData) const override;
};

class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableDropIndexAction : public SnowflakeAlterTableIndexAction {
public:
    using SnowflakeAlterTableIndexAction::SnowflakeAlterTableIndexAction;
    QStringList queriesForAction(bool tableContainsData) const override;
    bool isDeleteAction() const override { return true; }
};

class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableForeignKeyAction : public MorrowSnowflakeAlterTableAction {
public:
    SnowflakeAlterTableForeignKeyAction(const QStringList& tablePath, std::shared_ptr<SnowflakeForeignKeyModel> key,
                                        std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<SnowflakeForeignKeyModel>& foreignKeyModel() const { return m_key; }
    bool isNewEntry() const override;
    bool hasSameRepresentedObject(const MorrowSnowflakeAlterTableAction& other) const override;
    // "ALTER TABLE path DROP CONSTRAINT name".
    QString dropStatement() const;

private:
    const std::shared_ptr<SnowflakeForeignKeyModel> m_key;
};

class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableAlterForeignKeyAction : public SnowflakeAlterTableForeignKeyAction {
public:
    using SnowflakeAlterTableForeignKeyAction::SnowflakeAlterTableForeignKeyAction;
    QStringList queriesForAction(bool tableContainsData) const override;
};

class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableDropForeignKeyAction : public SnowflakeAlterTableForeignKeyAction {
public:
    using SnowflakeAlterTableForeignKeyAction::SnowflakeAlterTableForeignKeyAction;
    QStringList queriesForAction(bool tableContainsData) const override;
    bool isDeleteAction() const override { return true; }
};

// Collects the designer's actions and makes the ALTER script and the
// CREATE TABLE of a new table; loads a table's columns as designer models.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableLogic {
public:
    explicit SnowflakeAlterTableLogic(std::shared_ptr<MorrowDBC> dbc);

    // A delete replaces the entry's earlier action; a second action about an
    // entry is dropped; a never-saved entry deleted again leaves nothing.
    void addAction(const std::shared_ptr<MorrowSnowflakeAlterTableAction>& action);
    const QList<std::shared_ptr<MorrowSnowflakeAlterTableAction>>& alterTableActions() const { return m_actions; }
    // The actions' statements, then the primary-key change (DROP PRIMARY KEY
    // first, ADD PRIMARY KEY(…) last), joined by blank lines; "" for none.
    QString generateAlterQuery(const QStringList& tablePath, const QList<std::shared_ptr<SnowflakeColumnModel>>& columns,
                               bool tableContainsData) const;
    // CREATE TABLE (one key column inline, several as ADD PRIMARY KEY), then
    // the foreign keys and the indexes.
    QStringList creationQueryForTable(const QStringList& tablePath, const QList<std::shared_ptr<SnowflakeColumnModel>>& columns,
                                      const QList<std::shared_ptr<SnowflakeForeignKeyModel>>& foreignKeys,
                                      const QList<std::shared_ptr<SnowflakeIndexModel>>& indexes) const;
    // The columns from "ColumnsForTable"; what was read when it fails.
    static QList<std::shared_ptr<SnowflakeColumnModel>> loadColumns(const QStringList& tablePath,
                                                                     const std::shared_ptr<MorrowDBC>& dbc,
                                                                     QBError* error = nullptr);
    // The indexes from "List_IndexesForTable" (SHOW INDEXES: name, is_unique
    // and the column list "[A, B]"); what was read when it fails.
    static QList<std::shared_ptr<SnowflakeIndexModel>> loadIndexes(const QStringList& tablePath,
                                                                   const std::shared_ptr<MorrowDBC>& dbc,
                                                                   QBError* error = nullptr);
    // Whether the table holds a row ("General_IsTablePathPopulated"); false
    // when the question fails (logged).
    static bool tableContainsData(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                  const QString& queryIdentifier);

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
    QList<std::shared_ptr<MorrowSnowflakeAlterTableAction>> m_actions;
};
