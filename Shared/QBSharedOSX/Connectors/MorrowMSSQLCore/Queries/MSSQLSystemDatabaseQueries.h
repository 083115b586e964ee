#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>

#include <QString>

#include <memory>

class MorrowDBC;

// The SQL Server connector's catalogue queries and set-up statements by title,
// from the library's resource. Placeholders are filled with
// MorrowQueryTemplate.
class MORROWMSSQLCORE_EXPORT MSSQLSystemDatabaseQueries : public QBSystemDatabaseQueryHelper {
public:
    static inline const QString resource = QStringLiteral(":/MorrowMSSQLCore/MSSQLBackingQueries.json");

    explicit MSSQLSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc);
    ~MSSQLSystemDatabaseQueries() override;

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};
