/*
 * Finds the server's version and remembers it at two levels: on the connection details, and in a
 * shared table keyed by host and port. versionForDBC and versionForClient differ only in how they
 * reach a client; both pass a reader to versionFor, which runs it when neither level has an
 * answer. Two locks are used: m_mutex guards the table, and each entry's own lock covers the
 * query.
 */
#include "Version/SnowflakeVersionHelper.h"

#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Queries/SnowflakeScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Extensions/StringMD5.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace {

const QString versionQueryTitle = QStringLiteral("DatabaseTree_ServerVersion");

} // namespace

SnowflakeVersionHelper& SnowflakeVersionHelper::sharedInstance()
{
    static SnowflakeVersionHelper helper;
    return helper;
}

// User and database are not part of the key, so connections to the same host and port share one
// version.
QString SnowflakeVersionHelper::identifierForDBC(const MorrowDBC& dbc)
{
    return QBString::MD5String(QStringLiteral("%1:%2").arg(dbc.host()).arg(dbc.port()));
}

// Queries on every call, without cache or lock. It stops at the first row whose first column is
// not empty; if there is none, the last row's value is returned, or nothing when no row came.
std::optional<QString> SnowflakeVersionHelper::unsafeVersionForClient(MorrowDatabaseClient& client, QBError* error)
{
    QBLog(QStringLiteral("SnowflakeVersionHelper unsafeVersionForClient entered"));
    const std::shared_ptr<MorrowDBC> dbc = client.dbc();
    const std::optional<QString> query =
        dbc ? SnowflakeScript::namedQuery(dbc, versionQueryTitle, {}, error) : std::nullopt;
    const auto rows = query ? SnowflakeScript::run(client, *query, error) : nullptr;
    QBLog(QStringLiteral("SnowflakeVersionHelper unsafeVersionForClient query finished"));
    std::optional<QString> version;
    while (rows && rows->next(error)) {
        version = rows->stringForColumnIndex(0);
        QBLog(QStringLiteral("SnowflakeVersionHelper found a row. Object 1 is: %1").arg(version.value_or(QString())));
        if (version && !version->isEmpty())
            break;
    }
    QBLog(QStringLiteral("SnowflakeVersionHelper resultSet loop finished."));
    return version;
}

QString SnowflakeVersionHelper::versionFor(const std::shared_ptr<SnowflakeDatabaseConnectionDetails>& dbc,
                                           const Reader& read)
{
    if (!dbc)
        return {};
    const QString cached = dbc->cachedDatabaseVersion();
    if (!cached.isEmpty())
        return cached;
    const QString key = identifierForDBC(*dbc);
    QBLog(QStringLiteral("SnowflakeVersionHelper finding version for %1").arg(key));
    // m_mutex is held just long enough to find or create the entry, so a slow query for one server
    // doesn't block look-ups of others. The shared pointer keeps the entry alive if clear()
    // empties the table meanwhile.
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(m_mutex);
        auto& slot = m_lookup[key];
        if (!slot)
            slot = std::make_shared<Entry>();
        entry = slot;
    }
    // A second look-up of the same account waits here for the first's answer.
    std::lock_guard reading(entry->reading);
    // An empty string counts as an answer here, since only an unset version leads to a query.
    if (entry->version) {
        QBLog(QStringLiteral("SnowflakeVersionHelper version was cached for %1").arg(key));
        dbc->setCachedDatabaseVersion(*entry->version);
        return *entry->version;
    }
    QBLog(QStringLiteral("SnowflakeVersionHelper %1 not cached. Going to query it.").arg(key));
    QBError error;
    std::optional<QString> version = read ? read(&error) : std::nullopt;
    if (!error.isNull()) {
        QString query = versionQueryTitle;
        // The report carries the query's text when the loader has it, otherwise its title.
        if (const auto queries = dbc->queryLoader())
            query = queries->queryByTitle(versionQueryTitle).value_or(query);
        dbc->reportSQLError(QBError(QStringLiteral("snowflake.versionForDBC"), error.code(), error.userInfo()),
                            {{QStringLiteral("Query"), query}});
    }
    if (!version || version->isEmpty()) {
        QBLog(QStringLiteral("ERROR: Failed to find the version. Using blank."));
        version = QString(QLatin1String(""));
        dbc->reportSQLError(QBError(QStringLiteral("snowflake.versionForDBC.nilResult"), error.code(), error.userInfo()),
                            {});
    }
    // A failed look-up is stored as blank too, so later calls for this key return blank without
    // querying again until clear() is called.
    entry->version = version;
    dbc->setCachedDatabaseVersion(*version);
    QBLog(QStringLiteral("SnowflakeVersionHelper version was found for %1 (%2)").arg(key, *version));
    return *version;
}

QString SnowflakeVersionHelper::versionForDBC(const std::shared_ptr<SnowflakeDatabaseConnectionDetails>& dbc)
{
    return versionFor(dbc, [dbc](QBError* error) {
        std::optional<QString> version;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                version = unsafeVersionForClient(*client, blockError);
            },
            QStringLiteral("SnowflakeVersionHelper:versionForDBC..."), dbc, error);
        return version;
    });
}

// Runs on the caller's own client instead of asking the pool for one. If the client's connection
// is not of the Snowflake type the cast gives null, and versionFor returns an empty string without
// querying.
QString SnowflakeVersionHelper::versionForClient(MorrowDatabaseClient& client)
{
    const auto dbc = std::dynamic_pointer_cast<SnowflakeDatabaseConnectionDetails>(client.dbc());
    return versionFor(dbc, [&client](QBError* error) { return unsafeVersionForClient(client, error); });
}

// Forgets only the shared table. Connection details that already hold a version keep returning it,
// and a query still running stores its answer in an entry the table no longer has.
void SnowflakeVersionHelper::clear()
{
    std::lock_guard lock(m_mutex);
    m_lookup.clear();
}
