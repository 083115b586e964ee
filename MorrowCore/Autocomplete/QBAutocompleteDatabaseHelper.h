#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteDatabaseCacheEntry.h>

#include <memory>
#include <mutex>

// The process-wide registry of every connection's completion caches, by
// connection id, so that one database's completion can reach the others'.
// Records are never removed.
class MORROWCORE_EXPORT QBAutocompleteDatabaseHelper {
public:
    static QBAutocompleteDatabaseHelper& sharedInstance();

    // Nothing without a database name or a connection id; a null cache
    // removes the database from the connection's record.
    void addCacheEntry(const QBAutocompleteEntryCachePtr& cache, const QString& connectionId, const QString& database);
    // Absent when the connection has no record.
    std::optional<QBAutocompleteCacheMap> cachesForConnectionId(const QString& connectionId) const;

private:
    QBAutocompleteDatabaseHelper() = default;

    mutable std::mutex m_mutex;
    QHash<QString, std::shared_ptr<QBAutocompleteDatabaseCacheEntry>> m_cacheLookup;
};
