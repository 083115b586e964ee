/*
 * Keeps one lazily loaded value per connection id behind two levels of locking. The map's lock is
 * held just long enough to find or create an entry, and the entry's own lock then guards its
 * value, including while a load block runs. Entries are shared pointers, so one stays usable after
 * the map's lock is gone.
 */
#include "MorrowDBCCache.h"

MorrowDBCCache::MorrowDBCCache() = default;

MorrowDBCCache::~MorrowDBCCache() = default;

std::shared_ptr<MorrowDBCCache::Entry> MorrowDBCCache::entryForConnectionId(const QString& connectionId)
{
    std::lock_guard lock(m_lock);
    // For a new id the subscript inserts a null pointer, filled just below. The reference points
    // into the hash, so it may be used only under m_lock; callers get a copy of the pointer.
    std::shared_ptr<Entry>& entry = m_cachedLookup[connectionId];
    if (!entry)
        entry = std::make_shared<Entry>();
    return entry;
}

bool MorrowDBCCache::hasCachedValueForConnectionId(const QString& connectionId) const
{
    std::lock_guard lock(m_lock);
    return m_cachedLookup.contains(connectionId);
}

void MorrowDBCCache::setValue(const QVariant& value, const QString& connectionId)
{
    const std::shared_ptr<Entry> entry = entryForConnectionId(connectionId);
    std::lock_guard lock(entry->lock);
    entry->cachedEntry = value;
}

QVariant MorrowDBCCache::objectForConnectionId(const QString& connectionId,
                                               const std::function<QVariant()>& loadBlock)
{
    if (connectionId.isNull())
        return loadBlock ? loadBlock() : QVariant();
    // The cache's lock is released before the entry's is taken, so a slow
    // load holds up only callers of the same connection.
    const std::shared_ptr<Entry> entry = entryForConnectionId(connectionId);
    std::lock_guard lock(entry->lock);
    // A caller that waited here during another's load finds the value and skips its own block. An
    // invalid result leaves the entry empty, so the next call loads again.
    if (entry->cachedEntry.isValid())
        return entry->cachedEntry;
    entry->cachedEntry = loadBlock ? loadBlock() : QVariant();
    return entry->cachedEntry;
}

QVariant MorrowDBCCache::objectForConnectionId(const QString& connectionId, const QVariant& nilValue)
{
    const std::shared_ptr<Entry> entry = entryForConnectionId(connectionId);
    std::lock_guard lock(entry->lock);
    return entry->cachedEntry.isValid() ? entry->cachedEntry : nilValue;
}
