#include "QBAutocompleteDatabaseCacheEntry.h"

QBAutocompleteDatabaseCacheEntry::QBAutocompleteDatabaseCacheEntry(const std::optional<QBAutocompleteCacheMap>& cacheEntries)
    : m_cacheEntries(cacheEntries.value_or(QBAutocompleteCacheMap()))
{
}

QBAutocompleteCacheMap QBAutocompleteDatabaseCacheEntry::allCaches() const
{
    std::lock_guard lock(m_mutex);
    return m_cacheEntries;
}

void QBAutocompleteDatabaseCacheEntry::addCacheEntry(const QBAutocompleteEntryCachePtr& cache, const QString& database)
{
    std::lock_guard lock(m_mutex);
    if (cache)
        m_cacheEntries.insert(database, cache);
    else
        m_cacheEntries.remove(database);
}
