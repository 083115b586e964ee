/*
 * Loads the indexes of one table as models: loadIndexes queries the server and hands the rows to
 * the static indexesFromRows, which needs neither the table path nor the connection.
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

class DatabaseResultSet;
class QBError;

class MORROWMYSQLCORE_EXPORT MySQLAlterIndexLogic {
public:
    MySQLAlterIndexLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);
    // Rows of one key (names equal ignoring case) make one model.
    QList<std::shared_ptr<MySQLIndexModel>> loadIndexes(QBError* error) const;
    // Reads rows from the current position onwards; keys keep the order of their first rows.
    static QList<std::shared_ptr<MySQLIndexModel>> indexesFromRows(DatabaseResultSet& rows, QBError* error);

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
