/*
 * Keeps primary-key columns in a map keyed by connection digest and table path. Lookups and stores
 * build the key first and hold the semaphore only around the map access. A lookup does not remove
 * a stale entry; it stays until a new store overwrites it.
 */
#include "MorrowPrimaryKeyCache.h"

#include <QBCore/Concurrency/QBSemaphore.h>
#include "Keys/MorrowKeyCacheSupport.h"
#include "Keys/MorrowPrimaryKeyModel.h"
#include <QBCore/QBCoreConstants.h>

MorrowPrimaryKeyCache& MorrowPrimaryKeyCache::sharedInstance()
{
    static MorrowPrimaryKeyCache cache;
    return cache;
}

MorrowPrimaryKeyCache::MorrowPrimaryKeyCache()
    : m_connectionLookupSemaphore(
        std::make_unique<QBSemaphore>(QBApplicationIdentifier + QStringLiteral(".MorrowPrimaryKeyCache"), 1))
{
}

MorrowPrimaryKeyCache::~MorrowPrimaryKeyCache() = default;

std::shared_ptr<const MorrowPrimaryKeyModel> MorrowPrimaryKeyCache::primaryKeysForDBC(
    const std::shared_ptr<MorrowDBC>& dbc, const QStringList& tablePath)
{
    using namespace MorrowKeyCacheSupport;
    if (!dbc)
        return nullptr;
    const QString key = tableKey(connectionDigest(*dbc), tablePath);
    const double time = now();
    SemaphoreLocker locker(*m_connectionLookupSemaphore);
    const auto found = m_connectionLookup.constFind(key);
    // An entry stored at 1000 expires at 4600 and is still returned at exactly 4600.
    if (found == m_connectionLookup.constEnd() || time > found->cacheExpireTimestamp)
        return nullptr;
    // The caller shares ownership, so the model survives a later replacement in the map.
    return found->cacheEntry;
}

void MorrowPrimaryKeyCache::setPrimaryKeys(const QStringList& primaryKeys, const std::shared_ptr<MorrowDBC>& dbc,
                                           const QStringList& tablePath)
{
    using namespace MorrowKeyCacheSupport;
    if (!dbc)
        return;
    const QString key = tableKey(connectionDigest(*dbc), tablePath);
    // An empty column list is stored too, so a lookup can tell "no primary key" (a model without
    // columns) from "not cached" (null).
    const MorrowPrimaryKeyCacheEntry entry{std::make_shared<const MorrowPrimaryKeyModel>(primaryKeys),
                                           now() + entryLifetimeSeconds};
    SemaphoreLocker locker(*m_connectionLookupSemaphore);
    m_connectionLookup.insert(key, entry);
}
