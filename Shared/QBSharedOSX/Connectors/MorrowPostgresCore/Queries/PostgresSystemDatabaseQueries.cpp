/*
 * Hands the connection and the fixed resource path to the base class, keeping the shared pointer
 * for dbc().
 */
#include "Queries/PostgresSystemDatabaseQueries.h"

PostgresSystemDatabaseQueries::PostgresSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc)
    : QBSystemDatabaseQueryHelper(dbc, resource)
    , m_dbc(dbc)
{
}

PostgresSystemDatabaseQueries::~PostgresSystemDatabaseQueries() = default;
