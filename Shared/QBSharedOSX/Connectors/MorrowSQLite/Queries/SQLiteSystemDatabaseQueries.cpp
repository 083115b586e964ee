/*
 * Points the base class's query lookup at the SQLite resource and keeps the result of
 * copyWithZone() for callers; a null connection stays null.
 */
#include "Queries/SQLiteSystemDatabaseQueries.h"

#include <MorrowCore/Client/MorrowDBC.h>

SQLiteSystemDatabaseQueries::SQLiteSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc)
    : QBSystemDatabaseQueryHelper(dbc, resource)
    , m_dbc(dbc ? dbc->copyWithZone() : nullptr)
{
}

SQLiteSystemDatabaseQueries::~SQLiteSystemDatabaseQueries() = default;
