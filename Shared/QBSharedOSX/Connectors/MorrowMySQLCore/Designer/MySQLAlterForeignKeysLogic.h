#pragma once

#include "MorrowMySQLCoreExport.h"
#include "MySQLColumnModel.h"
#include "MySQLForeignKeyModel.h"
#include "MySQLIndexModel.h"
#include "MySQLTriggerModel.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>

class DatabaseResultSet;
class MorrowDatabaseClient;
class QBError;

class MORROWMYSQLCORE_EXPORT MySQLAlterForeignKeysLogic {
public:
    MySQLAlterForeignKeysLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

    // Nothing, and the error of code 10000, for a table that is not InnoDB.
    QList<std::shared_ptr<MySQLForeignKeyModel>> loadForeignKeys(QBError* error) const;
    // Only InnoDB counts; a failed check answers no.
    bool doesTableSupportForeignKeys(QBError* error, MorrowDatabaseClient& client) const;

    // "ADD CONSTRAINT name\r\n\tFOREIGN KEY (...)\r\n\tREFERENCES table (...)",
    // the actions other than NO ACTION, ";". The table path is not written.
    static QString creationQueryForForeignKey(const MySQLForeignKeyModel& key, const QStringList& tablePath,
                                              const std::shared_ptr<MorrowDBC>& dbc);
    // Every foreign key of the current database, grouped by constraint name.
    static QList<std::shared_ptr<MySQLForeignKeyModel>> loadAllForeignKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                            QBError* error);
    // Adds the rows to the keys by constraint name.
    static void populateResults(QHash<QString, std::shared_ptr<MySQLForeignKeyModel>>& results, DatabaseResultSet& rows,
                                QBError* error);

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
