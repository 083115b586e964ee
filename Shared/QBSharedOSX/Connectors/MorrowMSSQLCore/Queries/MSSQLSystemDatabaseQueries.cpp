/*
 * Hands the base helper the resource path and keeps what copyWithZone returns, or null without
 * details.
 */
#include "Queries/MSSQLSystemDatabaseQueries.h"

#include <MorrowCore/Client/MorrowDBC.h>

MSSQLSystemDatabaseQueries::MSSQLSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc)
    : QBSystemDatabaseQueryHelper(dbc, resource)
    , m_dbc(dbc ? dbc->copyWithZone() : nullptr)
{
}

MSSQLSystemDatabaseQueries::~MSSQLSystemDatabaseQueries() = default;
