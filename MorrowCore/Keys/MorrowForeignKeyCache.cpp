/*
 * Keeps foreign keys in memory for a limited time, one entry per connection and table. Entry keys
 * begin with the connection's digest, and the map is sorted, so a connection's entries lie next to
 * each other and can be read or erased as one run. Keys can be stored for a whole connection,
 * which replaces its entries, or for a single table. The shared map is read and changed only while
 * the semaphore is held; digests, groups and expiry times are worked out before that.
 */
#include "MorrowForeignKeyCache.h"

#include "Client/MorrowDBC.h"
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Keys/MorrowForeignKeyModel.h"
#include "Keys/MorrowKeyCacheSupport.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/QBCoreConstants.h>

// The instance is created on the first call, and the language guarantees that concurrent first
// calls create just one.
MorrowForeignKeyCache& MorrowForeignKeyCache::sharedInstance()
{
    static MorrowForeignKeyCache cache;
    return cache;
}

MorrowForeignKeyCache::MorrowForeignKeyCache()
    : m_connectionLookupSemaphore(
        std::make_unique<QBSemaphore>(QBApplicationIdentifier + QStringLiteral(".MorrowForeignKeyCache"), 1))
{
}

MorrowForeignKeyCache::~MorrowForeignKeyCache() = default;

// Joins the unexpired entries of all the connection's tables. A connection with nothing cached
// gives an empty list; no value is returned only when the details or their digest are missing.
std::optional<MorrowForeignKeyList> MorrowForeignKeyCache::foreignKeysForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    using namespace MorrowKeyCacheSupport;
    if (!dbc)
        return std::nullopt;
    const QString digest = connectionDigest(*dbc);
    // Every key starts with an empty text, so an empty digest would make the loop collect the
    // entries of other connections.
    if (digest.isEmpty())
        return std::nullopt;
    const double time = now();
    MorrowForeignKeyList keys;
    SemaphoreLocker locker(*m_connectionLookupSemaphore);
    for (auto it = m_connectionLookup.lowerBound(digest); it != m_connectionLookup.end() && it.key().startsWith(digest);
         ++it) {
        // Expired entries are skipped, not removed; they stay until a later store replaces or
        // erases them.
        if (it->cacheExpireTimestamp >= time)
            keys.append(it->cacheEntries);
    }
    return keys;
}

std::optional<QString> MorrowForeignKeyCache::tableKeyFor(const std::shared_ptr<MorrowDBC>& dbc,
                                                          const QStringList& tablePath)
{
    using namespace MorrowKeyCacheSupport;
    if (!dbc || tablePath.isEmpty())
        return std::nullopt;
    // Quoted and plain spellings of a path share one entry.
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc->escaper();
    // Without an escaper the path is used as given.
    const QStringList path = escaper ? escaper->unescapeTablePathsAsArray(tablePath) : tablePath;
    return tableKey(connectionDigest(*dbc), path);
}

// No value means that the table has to be looked up, because it was not stored or its entry has
// expired. An empty list is a valid cached answer: the table was stored with no keys.
std::optional<MorrowForeignKeyList> MorrowForeignKeyCache::foreignKeysForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                                             const QStringList& tablePath)
{
    using namespace MorrowKeyCacheSupport;
    const std::optional<QString> key = tableKeyFor(dbc, tablePath);
    if (!key)
        return std::nullopt;
    const double time = now();
    SemaphoreLocker locker(*m_connectionLookupSemaphore);
    const auto found = m_connectionLookup.constFind(*key);
    if (found == m_connectionLookup.constEnd() || time > found->cacheExpireTimestamp)
        return std::nullopt;
    return found->cacheEntries;
}

// Replaces everything cached for the connection, grouping the keys by parent table. A table
// without keys in the list gets no entry, so asking for that table afterwards returns no value,
// not an empty list.
void MorrowForeignKeyCache::setForeignKeys(const MorrowForeignKeyList& keys, const std::shared_ptr<MorrowDBC>& dbc)
{
    using namespace MorrowKeyCacheSupport;
    if (!dbc)
        return;
    const MorrowDBC& details = *dbc;
    QBLog(QStringLiteral("%1 - setting dbc %2 (%3) to have %4 keys.")
                                                 .arg(QStringLiteral("MorrowForeignKeyCache:setForeignKeys:forDBC:"),
                                                      details.connectionId(), QBClassName(typeid(details)),
                                                      QString::number(keys.size())));
    const QString digest = connectionDigest(*dbc);
    QMap<QString, MorrowForeignKeyList> groups;
    for (const auto& key : keys) {
        if (key)
            groups[tableKey(digest, key->parentTablePath())].append(key);
    }
    const double expiry = now() + entryLifetimeSeconds;

    SemaphoreLocker locker(*m_connectionLookupSemaphore);
    // The old run is erased before the new groups go in, under one lock, so tables that have lost
    // their keys leave nothing behind and readers see no half-filled state.
    auto it = m_connectionLookup.lowerBound(digest);
    while (it != m_connectionLookup.end() && it.key().startsWith(digest))
        it = m_connectionLookup.erase(it);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group)
        m_connectionLookup.insert(group.key(), MorrowForeignKeyCacheEntry{group.value(), expiry});
}

// Replaces this table's entry only, with a lifetime of its own. An empty list is stored too, which
// records that the table has no keys.
void MorrowForeignKeyCache::setForeignKeys(const MorrowForeignKeyList& keys, const std::shared_ptr<MorrowDBC>& dbc,
                                           const QStringList& tablePath)
{
    using namespace MorrowKeyCacheSupport;
    const std::optional<QString> key = tableKeyFor(dbc, tablePath);
    if (!key)
        return;
    const MorrowForeignKeyCacheEntry entry{keys, now() + entryLifetimeSeconds};
    SemaphoreLocker locker(*m_connectionLookupSemaphore);
    m_connectionLookup.insert(*key, entry);
}
