#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowSnowflakeCore/Designer/MorrowSnowflakeAlterTableAction.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeColumnModel.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeIndexModel.h>

#include <QList>
#include <QStringList>

#include <memory>

class MorrowDBC;
class QBError;
class SnowflakeForeignKeyModel;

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
