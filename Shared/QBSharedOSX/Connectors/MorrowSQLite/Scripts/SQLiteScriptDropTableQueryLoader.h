/*
 * Declares a loader that holds a path and a kind and turns them into a DROP statement, with a
 * static function that does the same for callers that have no loader object.
 */
#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class SQLiteDatabaseConnectionDetails;

// "DROP TABLE name;" or "DROP VIEW name;". Never reads the database.
class MORROWSQLITE_EXPORT SQLiteScriptDropTableQueryLoader : public MorrowQueryLoader {
public:
    SQLiteScriptDropTableQueryLoader(const QStringList& tablePath, bool isView,
                                     const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc);
    ~SQLiteScriptDropTableQueryLoader() override;

    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    // Never fails; the details are not used.
    static QString dropQueryForTablePath(const QStringList& tablePath, bool isView,
                                         const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                         QBError* error = nullptr);

    const QStringList& tablePath() const { return m_tablePath; }
    bool isView() const { return m_isView; }

private:
    const QStringList m_tablePath;
    // Picks the keyword, VIEW or TABLE. The caller has to know the kind, since it is not looked up
    // in the database.
    const bool m_isView;
};
