#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>

#include <QStringList>

#include <memory>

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
