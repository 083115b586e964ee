/*
 * Declares the common base of index actions: it holds the table path, the index model and the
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

/* The index must not be null, since isNewEntry and representsSameObject dereference it unchecked. */
class MORROWMYSQLCORE_EXPORT MySQLAlterTableIndexAction : public MorrowMySQLAlterTableAction {
public:
    MySQLAlterTableIndexAction(const QStringList& tablePath, std::shared_ptr<MySQLIndexModel> index,
                               std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<MySQLIndexModel>& indexModel() const { return m_index; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    /* Shares ownership of the model with its type erased. */
    std::shared_ptr<void> representedObject() const override { return m_index; }
    const QStringList& tablePath() const override { return m_tablePath; }
    /* Read from the model at each call, so a later change of the flag shows here. */
    bool isNewEntry() const override { return m_index->isNewIndex; }
    bool representsSameObject(const MorrowMySQLAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MySQLIndexModel> m_index;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
