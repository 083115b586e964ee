#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>

#include <QHash>

#include <mutex>

using QBAutocompleteCacheMap = QHash<QString, QBAutocompleteEntryCachePtr>;

// The completion caches of one connection, by database name; every access
// holds the record's lock.
class MORROWCORE_EXPORT QBAutocompleteDatabaseCacheEntry {
public:
    explicit QBAutocompleteDatabaseCacheEntry(const std::optional<QBAutocompleteCacheMap>& cacheEntries = std::nullopt);

    QBAutocompleteCacheMap allCaches() const;
    // A null cache removes the database.
    void addCacheEntry(const QBAutocompleteEntryCachePtr& cache, const QString& database);

private:
    mutable std::mutex m_mutex;
    QBAutocompleteCacheMap m_cacheEntries;
};
