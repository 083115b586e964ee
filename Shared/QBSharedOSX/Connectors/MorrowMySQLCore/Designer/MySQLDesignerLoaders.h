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
#include <optional>

class DatabaseResultSet;
class MorrowDatabaseClient;
class QBError;

// What the table designer loads of a table: [database, table], or [table] in
// the connection's current database. Each load runs through the connection
// pool and blocks the calling thread, so callers run it off the main thread.
// Every load returns what it read, also when it reports an error.
class MORROWMYSQLCORE_EXPORT MySQLAlterColumnsLogic {
public:
    MySQLAlterColumnsLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

    const QStringList& tablePath() const { return m_tablePath; }
    QList<std::shared_ptr<MySQLColumnModel>> loadColumns(QBError* error) const;
    // Only the named columns (exact match); all of them without a list.
    QList<std::shared_ptr<MySQLColumnModel>> loadColumns(const std::optional<QStringList>& names, QBError* error) const;
    std::shared_ptr<MySQLColumnModel> loadColumn(const QString& name, QBError* error) const;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};

class MORROWMYSQLCORE_EXPORT MySQLAlterIndexLogic {
public:
    MySQLAlterIndexLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);
    // Rows of one key (names equal ignoring case) make one model.
    QList<std::shared_ptr<MySQLIndexModel>> loadIndexes(QBError* error) const;
    static QList<std::shared_ptr<MySQLIndexModel>> indexesFromRows(DatabaseResultSet& rows, QBError* error);

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};

// The error domain and code of a table whose engine has no foreign keys.
inline constexpr qint64 MySQLForeignKeysUnsupportedCode = 10000;
MORROWMYSQLCORE_EXPORT QString mySQLForeignKeysErrorDomain();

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
