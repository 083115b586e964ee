#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresColumnModel.h>

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <MorrowPostgresCore/Designer/MorrowPostgresAlterTableAction.h>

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

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
    QList<std::shared_ptr<MorrowPostgresAlterTableAction>> m_actions;
    QList<std::shared_ptr<PostgresColumnModel>> m_reorderedColumns;
};
