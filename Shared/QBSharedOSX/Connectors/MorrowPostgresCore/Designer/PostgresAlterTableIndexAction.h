/*
 * Common part of the index actions: it stores the target and answers the questions addAction()
 * asks, while subclasses write the SQL.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresIndexModel.h>

#include <QStringList>

#include <memory>
#include <MorrowPostgresCore/Designer/MorrowPostgresAlterTableAction.h>

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableIndexAction : public MorrowPostgresAlterTableAction {
public:
    PostgresAlterTableIndexAction(const QStringList& tablePath, std::shared_ptr<PostgresIndexModel> index,
                                  std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<PostgresIndexModel>& indexModel() const { return m_index; }
    const QStringList& tablePath() const override { return m_tablePath; }
    /* Read from the model at each call, so the answer follows the model's current flag. The index
       must not be null. */
    bool isNewEntry() const override { return m_index->isNewIndex; }
    bool hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    /* Shared with whoever else holds the model; queriesForAction() sees its state at the time of
       the call. */
    const std::shared_ptr<PostgresIndexModel> m_index;
};
