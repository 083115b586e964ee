/*
 * Common base for actions on a single column: it answers for the path, the new-entry test and the
 * identity test, and leaves queriesForAction to its subclasses.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresColumnModel.h>

#include <QStringList>

#include <memory>
#include <MorrowPostgresCore/Designer/MorrowPostgresAlterTableAction.h>

class MORROWPOSTGRESCORE_EXPORT MorrowPostgresAlterTableColumnAction : public MorrowPostgresAlterTableAction {
public:
    MorrowPostgresAlterTableColumnAction(const QStringList& tablePath, std::shared_ptr<PostgresColumnModel> column,
                                         std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<PostgresColumnModel>& columnModel() const { return m_column; }
    const QStringList& tablePath() const override { return m_tablePath; }
    /* Asks the model on each call, so the column given to the constructor must not be null. */
    bool isNewEntry() const override { return m_column->isNewColumn(); }
    bool hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    /* Shared with the other holders of the model, so their edits are seen here. The pointer itself
       is const, which keeps hasSameRepresentedObject stable. */
    const std::shared_ptr<PostgresColumnModel> m_column;
};
