/*
 * Passes the connection and this connector's query resource to QBSystemDatabaseQueryHelper, adding
 * no further logic.
 */
#include "Queries/SnowflakeSystemDatabaseQueries.h"

SnowflakeSystemDatabaseQueries::SnowflakeSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc)
    : QBSystemDatabaseQueryHelper(dbc, resource)
{
}

SnowflakeSystemDatabaseQueries::~SnowflakeSystemDatabaseQueries() = default;
