#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class SQLiteDatabaseConnectionDetails;

// "SELECT ... FROM table;" for a table or view, with "*" or its column names
// and an optional LIMIT.
class MORROWSQLITE_EXPORT SQLiteScriptSelectQueryLoader : public MorrowQueryLoader {
public:
    // A limit of 0 means none.
    SQLiteScriptSelectQueryLoader(const QStringList& tablePath, const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                  bool includeColumnNames, quint64 limit);
    ~SQLiteScriptSelectQueryLoader() override;

    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    // Reads the column names (retried once on a fresh client) only when they
    // are to be listed; nothing and the error when that read fails.
    static std::optional<QString> scriptForTablePath(const QStringList& tablePath,
                                                     const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                                     bool includeColumnNames, quint64 limit, QBError* error = nullptr);

    const QStringList& tablePath() const { return m_tablePath; }
    bool includeColumnNames() const { return m_includeColumnNames; }
    quint64 limit() const { return m_limit; }

private:
    const QStringList m_tablePath;
    const bool m_includeColumnNames;
    const quint64 m_limit;
};
