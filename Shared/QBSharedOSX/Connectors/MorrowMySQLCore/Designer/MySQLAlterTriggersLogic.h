/*
 * Ties one table path to one connection for reading that table's triggers, and builds the drop
 * statement in a static method that needs no instance; both fields are const, so another table
 * needs another object.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include "MySQLColumnModel.h"
#include "MySQLForeignKeyModel.h"
#include "MySQLIndexModel.h"
#include "MySQLTriggerModel.h"

#include <QList>
#include <QStringList>

#include <memory>

class QBError;

class MORROWMYSQLCORE_EXPORT MySQLAlterTriggersLogic {
public:
    MySQLAlterTriggersLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);
    QList<std::shared_ptr<MySQLTriggerModel>> loadTriggers(QBError* error) const;

    // "DROP TRIGGER name;": trigger names are unique per database.
    static QString queryForDropTrigger(const QString& triggerName, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
