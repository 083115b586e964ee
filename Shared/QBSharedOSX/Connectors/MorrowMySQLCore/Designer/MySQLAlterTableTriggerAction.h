/*
 * Declares the common base of trigger actions: it holds the table path, the trigger model and the
 * connection, and leaves the SQL to subclasses.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include "MySQLColumnModel.h"
#include "MySQLForeignKeyModel.h"
#include "MySQLIndexModel.h"
#include "MySQLTriggerModel.h"

#include <QStringList>

#include <memory>
#include <MorrowMySQLCore/Designer/MorrowMySQLAlterTableAction.h>

class MorrowDBC;

/* The trigger must not be null, since isNewEntry dereferences it unchecked. */
class MORROWMYSQLCORE_EXPORT MySQLAlterTableTriggerAction : public MorrowMySQLAlterTableAction {
public:
    MySQLAlterTableTriggerAction(const QStringList& tablePath, std::shared_ptr<MySQLTriggerModel> trigger,
                                 std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<MySQLTriggerModel>& triggerModel() const { return m_trigger; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    /* Shares ownership of the model with its type erased. */
    std::shared_ptr<void> representedObject() const override { return m_trigger; }
    const QStringList& tablePath() const override { return m_tablePath; }
    /* Read from the model at each call, so a later change of the flag shows here. */
    bool isNewEntry() const override { return m_trigger->isNewTrigger; }
    bool representsSameObject(const MorrowMySQLAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MySQLTriggerModel> m_trigger;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
