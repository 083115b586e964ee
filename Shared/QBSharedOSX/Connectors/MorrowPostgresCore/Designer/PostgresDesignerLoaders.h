#pragma once

#include "MorrowPostgresCoreExport.h"
#include "Designer/PostgresDesignerModels.h"

#include <QHash>
#include <QList>
#include <QStringList>

class DatabaseResultSet;
class QBError;

// What the table designer loads of a table [schema, table]; a one-element
// path is a table of the first schema on the search path. Every load returns
// what it built, also when it reports an error.
class MORROWPOSTGRESCORE_EXPORT PostgresAlterColumnsLogic {
public:
    PostgresAlterColumnsLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);
    QList<std::shared_ptr<PostgresColumnModel>> loadColumns(QBError* error) const;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterIndexLogic {
public:
    PostgresAlterIndexLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);
    QList<std::shared_ptr<PostgresIndexModel>> loadIndexes(QBError* error) const;
    // One row per index column; rows of one index (names equal ignoring case)
    // make one model.
    static QList<std::shared_ptr<PostgresIndexModel>> indexesFromRows(DatabaseResultSet& rows,
                                                                      const std::shared_ptr<MorrowDBC>& dbc,
                                                                      QBError* error);

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterForeignKeysLogic {
public:
    PostgresAlterForeignKeysLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);
    QList<std::shared_ptr<PostgresForeignKeyModel>> loadForeignKeys(QBError* error) const;

    static QString creationQueryForForeignKey(const PostgresForeignKeyModel& key, const QStringList& tablePath,
                                              const std::shared_ptr<MorrowDBC>& dbc);
    static QList<std::shared_ptr<PostgresForeignKeyModel>> loadAllForeignKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                               QBError* error);
    // Empties the map and fills it from the rows, by constraint name.
    static void populateResults(QHash<QString, std::shared_ptr<PostgresForeignKeyModel>>& results,
                                DatabaseResultSet& rows, const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTriggersLogic {
public:
    PostgresAlterTriggersLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);
    QList<std::shared_ptr<PostgresTriggerModel>> loadTriggers(QBError* error) const;
    // One row per event; rows of one trigger arrive together.
    static QList<std::shared_ptr<PostgresTriggerModel>> triggersFromRows(DatabaseResultSet& rows, QBError* error);
    static QString queryForDropTrigger(const QString& triggerName, const QStringList& tablePath,
                                       const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
