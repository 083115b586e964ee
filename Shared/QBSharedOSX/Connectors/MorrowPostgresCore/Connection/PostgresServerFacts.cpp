/*
 * Keeps facts about database servers in process-wide stores looked up by connection id. Each store
 * is a function-local static, built on first use and shared by every caller after that. The
 * MorrowDBCCache stores are handed out by reference for callers to read and fill, while the
 * default schemas sit behind a mutex and are reached through a getter and a setter.
 */
#include "Connection/PostgresServerFacts.h"

#include <MorrowCore/Cache/MorrowDBCCache.h>

#include <QHash>

#include <mutex>

MorrowDBCCache& PostgresServerFacts::versionCache()
{
    static MorrowDBCCache cache;
    return cache;
}

MorrowDBCCache& PostgresServerFacts::externalTablesCache()
{
    static MorrowDBCCache cache;
    return cache;
}

MorrowDBCCache& PostgresServerFacts::foreignTablesCache()
{
    static MorrowDBCCache cache;
    return cache;
}

MorrowDBCCache& PostgresServerFacts::materializedViewsCache()
{
    static MorrowDBCCache cache;
    return cache;
}

MorrowDBCCache& PostgresServerFacts::redshiftCache()
{
    static MorrowDBCCache cache;
    return cache;
}

namespace {

struct PostgresSchemaCache {
    // Guards schemas; both functions that touch the map hold it for their whole body.
    std::mutex lock;
    QHash<QString, QStringList> schemas;
};

PostgresSchemaCache& postgresSchemaCache()
{
    static PostgresSchemaCache cache;
    return cache;
}

} // namespace

// nullopt means that nothing was stored for this id, which differs from a stored empty list. The
// list is copied out while the lock is held, so a later insert cannot disturb the caller's copy.
std::optional<QStringList> PostgresServerFacts::defaultSchemas(const QString& connectionId)
{
    PostgresSchemaCache& cache = postgresSchemaCache();
    std::lock_guard lock(cache.lock);
    const auto found = cache.schemas.constFind(connectionId);
    if (found == cache.schemas.cend())
        return std::nullopt;
    return *found;
}

// A second call with the same id replaces the earlier list.
void PostgresServerFacts::setDefaultSchemas(const QString& connectionId, const QStringList& schemas)
{
    PostgresSchemaCache& cache = postgresSchemaCache();
    std::lock_guard lock(cache.lock);
    cache.schemas.insert(connectionId, schemas);
}

bool PostgresServerFacts::flag(MorrowDBCCache& cache, const QString& connectionId)
{
    return cache.objectForConnectionId(connectionId, QVariant(false)).toBool();
}
