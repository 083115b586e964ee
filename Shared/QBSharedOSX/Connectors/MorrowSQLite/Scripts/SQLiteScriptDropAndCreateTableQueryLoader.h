#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class SQLiteDatabaseConnectionDetails;

// "DROP TABLE name;", one empty line, then the table's create script.
class MORROWSQLITE_EXPORT SQLiteScriptDropAndCreateTableQueryLoader : public MorrowQueryLoader {
public:
    SQLiteScriptDropAndCreateTableQueryLoader(const QStringList& tablePath,
                                              const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc);
    ~SQLiteScriptDropAndCreateTableQueryLoader() override;

    // Nothing when either part reported an error.
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    const QStringList& tablePath() const { return m_tablePath; }

private:
    const QStringList m_tablePath;
};
