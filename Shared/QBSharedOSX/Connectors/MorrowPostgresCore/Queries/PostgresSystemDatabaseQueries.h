#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>

#include <QString>

#include <memory>

class MorrowDBC;

// The PostgreSQL connector's catalogue queries by title, from the library's
// resource. The titles know no server versions: callers pick the title for
// the server (a Redshift form, a form for old servers). Placeholders are
// filled with MorrowQueryTemplate.
class MORROWPOSTGRESCORE_EXPORT PostgresSystemDatabaseQueries : public QBSystemDatabaseQueryHelper {
public:
    static inline const QString resource = QStringLiteral(":/MorrowPostgresCore/PostgreSQLBackingQueries.json");

    explicit PostgresSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc);
    ~PostgresSystemDatabaseQueries() override;

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};
