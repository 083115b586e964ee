/*
 * Passes the query resource to the base helper and keeps the connection for dbc().
 */
#include "Queries/OracleSystemDatabaseQueries.h"

OracleSystemDatabaseQueries::OracleSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc)
    : QBSystemDatabaseQueryHelper(dbc, resource)
    , m_dbc(dbc)
{
}

OracleSystemDatabaseQueries::~OracleSystemDatabaseQueries() = default;
