/*
 * Declares the loader for the indexes of one table and the static step that groups rows into
 * models, which needs no instance and works on any result with the same columns.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresIndexModel.h>

#include <QList>
#include <QStringList>

class DatabaseResultSet;
class QBError;

class MORROWPOSTGRESCORE_EXPORT PostgresAlterIndexLogic {
public:
    PostgresAlterIndexLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);
    // Queries anew on each call and keeps no result. On failure error is set, and the list may be
    // empty or partial.
    QList<std::shared_ptr<PostgresIndexModel>> loadIndexes(QBError* error) const;
    // One row per index column; rows of one index (names equal ignoring case)
    // make one model.
    static QList<std::shared_ptr<PostgresIndexModel>> indexesFromRows(DatabaseResultSet& rows,
                                                                      const std::shared_ptr<MorrowDBC>& dbc,
                                                                      QBError* error);

private:
    // Both members are const, so an instance stays bound to one table on one connection.
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
