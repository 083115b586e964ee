#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>

#include <QString>

#include <memory>

class MorrowDBC;

// The SQLite connector's catalogue queries by title, from the library's
// resource ":/MorrowSQLite/SQLiteBackingQueries.json". Callers run the texts
// themselves; "DatabaseTree_ColumnsInTable" takes the table name as the
// literal {TABLE_NAME} (fill it with MorrowQueryTemplate).
class MORROWSQLITE_EXPORT SQLiteSystemDatabaseQueries : public QBSystemDatabaseQueryHelper {
public:
    static inline const QString resource = QStringLiteral(":/MorrowSQLite/SQLiteBackingQueries.json");

    explicit SQLiteSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc);
    ~SQLiteSystemDatabaseQueries() override;

    // Stored for callers; the lookups do not use it.
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};
