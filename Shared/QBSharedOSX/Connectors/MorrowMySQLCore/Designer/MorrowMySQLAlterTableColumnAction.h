/*
 * Common base for the designer's column changes, tying a table path, a column model and a
 * connection together. It answers the identity questions for its subclasses but leaves
 * queriesForAction to them.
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

class MORROWMYSQLCORE_EXPORT MorrowMySQLAlterTableColumnAction : public MorrowMySQLAlterTableAction {
public:
    MorrowMySQLAlterTableColumnAction(const QStringList& tablePath, std::shared_ptr<MySQLColumnModel> column,
                                      std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<MySQLColumnModel>& columnModel() const { return m_column; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    std::shared_ptr<void> representedObject() const override { return m_column; }
    const QStringList& tablePath() const override { return m_tablePath; }
    /* Reads through the model, so the column handed to the constructor must not be null. */
    bool isNewEntry() const override { return m_column->isNewColumn(); }
    bool representsSameObject(const MorrowMySQLAlterTableAction& other) const override;

private:
    /* Const members keep an action on one table, model and connection for life; the model's
       contents can still change. */
    const QStringList m_tablePath;
    const std::shared_ptr<MySQLColumnModel> m_column;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
