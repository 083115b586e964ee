/*
 * Ties one pending trigger change to its table for the designer's action list. The trigger pointer
 * must not be null, because isNewEntry reads through it.
 */
#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLTriggerModel.h>

#include <QStringList>

#include <memory>

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableTriggerAction : public MSSQLAlterTableAction {
public:
    MSSQLAlterTableTriggerAction(QStringList tablePath, std::shared_ptr<MSSQLTriggerModel> trigger)
        : m_tablePath(std::move(tablePath)), m_trigger(std::move(trigger))
    {
    }
    const std::shared_ptr<MSSQLTriggerModel>& triggerModel() const { return m_trigger; }
    /* The model's own pointer is its identity: addAction compares it to find an earlier action on
       the same trigger. */
    std::shared_ptr<void> representedObject() const override { return m_trigger; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_trigger->isNewTrigger; }

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MSSQLTriggerModel> m_trigger;
};
