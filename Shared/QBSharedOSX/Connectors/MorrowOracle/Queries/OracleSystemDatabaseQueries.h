#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>

#include <QString>

#include <memory>

class MorrowDBC;

// The Oracle connector's catalogue queries by title, from the library's
// resource "OracleBackingQueries". Placeholders are filled with
// MorrowQueryTemplate ({SCHEMA_CLAUSE} as a clause from OracleSchemaHelper).
class MORROWORACLE_EXPORT OracleSystemDatabaseQueries : public QBSystemDatabaseQueryHelper {
public:
    static inline const QString resource = QStringLiteral(":/MorrowOracle/OracleBackingQueries.json");

    explicit OracleSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc);
    ~OracleSystemDatabaseQueries() override;

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};
