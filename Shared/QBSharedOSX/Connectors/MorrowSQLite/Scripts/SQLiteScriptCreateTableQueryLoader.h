#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class SQLiteDatabaseConnectionDetails;

// The CREATE statement of a table or view as read from the database, then
// its indexes, then its triggers, each after an empty line.
class MORROWSQLITE_EXPORT SQLiteScriptCreateTableQueryLoader : public MorrowQueryLoader {
public:
    SQLiteScriptCreateTableQueryLoader(const QStringList& tablePath,
                                       const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc);
    ~SQLiteScriptCreateTableQueryLoader() override;

    // The text even when the error is set (then possibly empty): callers go
    // by the error.
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    // A table or view that does not exist gives the empty text and an error.
    static QString creationQueryForTablePath(const QStringList& tablePath,
                                             const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                             QBError* error = nullptr);

    const QStringList& tablePath() const { return m_tablePath; }

private:
    const QStringList m_tablePath;
};
