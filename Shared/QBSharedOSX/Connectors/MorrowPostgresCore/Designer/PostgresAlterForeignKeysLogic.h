/*
 * Declares the loading of foreign keys, for one table or a whole connection, and the writing of a
 * key's constraint clause. An instance serves one table path on one connection, while the static
 * methods take all they need as arguments.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresForeignKeyModel.h>

#include <QHash>
#include <QList>
#include <QStringList>

class DatabaseResultSet;
class QBError;

class MORROWPOSTGRESCORE_EXPORT PostgresAlterForeignKeysLogic {
public:
    PostgresAlterForeignKeysLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);
    // Runs the query again on each call and keeps no result. The list has no fixed order.
    QList<std::shared_ptr<PostgresForeignKeyModel>> loadForeignKeys(QBError* error) const;

    static QString creationQueryForForeignKey(const PostgresForeignKeyModel& key, const QStringList& tablePath,
                                              const std::shared_ptr<MorrowDBC>& dbc);
    // When it fails, error is set and the list holds whatever keys were gathered until then.
    static QList<std::shared_ptr<PostgresForeignKeyModel>> loadAllForeignKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                               QBError* error);
    // Empties the map and fills it from the rows, by constraint name.
    static void populateResults(QHash<QString, std::shared_ptr<PostgresForeignKeyModel>>& results,
                                DatabaseResultSet& rows, const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
