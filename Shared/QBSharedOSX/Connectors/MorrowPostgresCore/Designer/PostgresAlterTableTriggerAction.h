/*
 * Common part of the trigger actions: it keeps the target and its new or existing state, and
 * leaves the SQL to subclasses.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresTriggerModel.h>

#include <QStringList>

#include <memory>
#include <MorrowPostgresCore/Designer/MorrowPostgresAlterTableAction.h>

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableTriggerAction : public MorrowPostgresAlterTableAction {
public:
    PostgresAlterTableTriggerAction(const QStringList& tablePath, std::shared_ptr<PostgresTriggerModel> trigger,
                                    std::shared_ptr<MorrowDBC> dbc);
    /* Subclasses reach the edited version through this model's modifiedTrigger(), so an action
       needs no copy of its own. */
    const std::shared_ptr<PostgresTriggerModel>& triggerModel() const { return m_trigger; }
    const QStringList& tablePath() const override { return m_tablePath; }
    /* True makes addAction() discard a drop, as the server has no such trigger. */
    bool isNewEntry() const override { return m_trigger->isNewTrigger; }
    bool hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<PostgresTriggerModel> m_trigger;
};
