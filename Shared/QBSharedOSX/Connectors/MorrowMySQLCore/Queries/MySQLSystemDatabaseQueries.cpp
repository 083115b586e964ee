#include "Queries/MySQLSystemDatabaseQueries.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"

MySQLSystemDatabaseQueries::MySQLSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc)
    : QBSystemDatabaseQueryHelper(dbc, resource)
    , m_dbc(dbc ? dbc->copyWithZone() : nullptr)
{
}

MySQLSystemDatabaseQueries::~MySQLSystemDatabaseQueries() = default;

bool MySQLSystemDatabaseQueries::isMySQL4OrOlder() const
{
    const auto* details = dynamic_cast<const MySQLDatabaseConnectionDetails*>(m_dbc.get());
    return details && details->isMySQL4OrOlder();
}

bool MySQLSystemDatabaseQueries::hasQueryByTitle(const QString& title) const
{
    if (isMySQL4OrOlder() && queriesFromResource(mySQL4Resource)->contains(title))
        return true;
    return QBSystemDatabaseQueryHelper::hasQueryByTitle(title);
}

std::optional<QString> MySQLSystemDatabaseQueries::queryByTitle(const QString& title, QBError* error) const
{
    if (isMySQL4OrOlder()) {
        const QString old = queriesFromResource(mySQL4Resource)->value(title).trimmed();
        if (!old.isEmpty())
            return old;
    }
    return QBSystemDatabaseQueryHelper::queryByTitle(title, error);
}
