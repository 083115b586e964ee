#include "QBAutocompleteDatabaseHelper.h"

QBAutocompleteDatabaseHelper& QBAutocompleteDatabaseHelper::sharedInstance()
{
    static QBAutocompleteDatabaseHelper instance;
    return instance;
}

void QBAutocompleteDatabaseHelper::addCacheEntry(const QBAutocompleteEntryCachePtr& cache, const QString& connectionId,
                                                 const QString& database)
{
    if (database.isEmpty() || connectionId.isEmpty())
        return;
    std::shared_ptr<QBAutocompleteDatabaseCacheEntry> record;
    {
        std::lock_guard lock(m_mutex);
        auto& slot = m_cacheLookup[connectionId];
        if (!slot)
            slot = std::make_shared<QBAutocompleteDatabaseCacheEntry>();
        record = slot;
    }
    // The record's own lock is never taken under the registry's.
    record->addCacheEntry(cache, database);
}

std::optional<QBAutocompleteCacheMap> QBAutocompleteDatabaseHelper::cachesForConnectionId(const QString& connectionId) const
{
    std::shared_ptr<QBAutocompleteDatabaseCacheEntry> record;
    {
        std::lock_guard lock(m_mutex);
        record = m_cacheLookup.value(connectionId);
    }
    if (!record)
        return std::nullopt;
    return record->allCaches();
}
