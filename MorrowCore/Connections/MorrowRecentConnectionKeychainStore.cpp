/*
 * Builds the merged connection list by reading three stored lists per connector class (cloud,
 * local and kept without a keyring), merging them by identifier and date, dropping removed
 * connections and sorting the rest. The result sits in a process-wide cache behind a mutex, and
 * the reload flag of the persistence object decides whether that cache may answer. Lookup, removal
 * and duplication work on top of this: they change the stored lists and then set the flag, so the
 * next read gathers everything again. Text of a stored local list takes its own path, where JSON
 * is parsed and anything else is sorted into a keyed archive or unreadable text.
 */
#include "MorrowRecentConnectionKeychainStore.h"

#include "Connections/MorrowConnectionGroup.h"
#include "Connections/MorrowConnectionGroupHelper.h"
#include "Connections/MorrowConnectionPersistance.h"
#include "Connections/MorrowConnectionStores.h"
#include "Connections/MorrowSiriIntentHelper.h"
#include <MorrowHelpers/Connections/SQLRemovedConnectionHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <algorithm>
#include <mutex>

namespace {

constexpr qint64 kUnsupportedFormatCode = 1;

// The list is optional so that "never gathered or dropped" differs from "gathered and empty"; an
// empty list is a valid cached answer. Hold the mutex for each access to it.
struct Cache {
    std::mutex mutex;
    std::optional<SQLRecentConnectionList> connections;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

// A missing or invalid date counts as 0, the epoch. Such an entry therefore loses to an entry
// dated after 1970, and two undated entries tie, which the strict comparisons in the merges
// resolve in favour of the one already in the list.
qint64 dateOf(const SQLRecentConnectionPointer& connection)
{
    const QDateTime date = connection->connectionDate();
    return date.isValid() ? date.toMSecsSinceEpoch() : 0;
}

// Null and empty identifiers count as the same one here, so entries without an identifier match
// each other during a merge. They are filtered out later, when the full list is gathered.
bool sameIdentifier(const QString& a, const QString& b)
{
    if (a.isEmpty() && b.isEmpty())
        return true;
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// A keyed archive is a property list, binary or XML.
bool looksLikeKeyedArchive(const QByteArray& data)
{
    return data.startsWith("bplist") || data.startsWith("<?xml");
}

} // namespace

// The mutex is held only while the cache is read or written, not while the keychain lists are
// gathered. The caller gets its own list, but the connection objects in it are shared with the
// cache.
SQLRecentConnectionList MorrowRecentConnectionKeychainStore::AllAvailableRecentConnections()
{
    MorrowConnectionPersistance& persistance = MorrowConnectionPersistance::sharedInstance();
    const bool intentRunning = MorrowSiriIntentHelper::sharedInstance().isRunningSiriIntent();
    // While a Siri intent runs the cache is bypassed and the lists are read anew, though the
    // result is still stored in the cache for later callers.
    if (!intentRunning && !persistance.needsReload()) {
        std::lock_guard lock(cache().mutex);
        if (cache().connections)
            return *cache().connections;
    }
    SQLRecentConnectionList connections;
    for (const MorrowRecentConnectionClass& recentConnectionClass : MorrowConnectionPersistance::connectionClasses()) {
        for (const SQLRecentConnectionPointer& connection : loadConnectionsForClass(recentConnectionClass)) {
            if (!connection->connectionId().isEmpty())
                connections.append(connection);
        }
    }
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    // The removed identifiers are matched with exact case, unlike the merges. The check for a null
    // store comes first because the stores may come without one.
    if (!connections.isEmpty() && stores.removedConnections) {
        const QSet<QString> removed = stores.removedConnections->removedConnectionIds();
        if (!removed.isEmpty()) {
            connections.removeIf(
                [&removed](const SQLRecentConnectionPointer& connection) { return removed.contains(connection->connectionId()); });
        }
    }
    // Newest first. The sort is stable, so entries with equal dates, including undated ones, stay
    // in the order of the connector classes.
    std::stable_sort(connections.begin(), connections.end(),
                     [](const SQLRecentConnectionPointer& a, const SQLRecentConnectionPointer& b) { return dateOf(a) > dateOf(b); });
    {
        std::lock_guard lock(cache().mutex);
        cache().connections = connections;
    }
    // The flag is cleared before the notification goes out and after the cache is filled. An
    // observer that reads the list in its handler then gets the cached one; with the flag still
    // set it would gather and post again.
    persistance.setConnectionsNeedsReload(false);
    if (!intentRunning)
        QBNotificationCenter::defaultCenter().post(MorrowConnectionPersistance::connectionHasChangedNotificationName());
    return connections;
}

// The merges run in order, so the newest save wins over all three sources. With cloud dated 100,
// local 200 and kept 150, the local entry replaces the cloud one and the kept entry is then
// ignored; with kept at 300 it would win and take the secrets of the local entry.
SQLRecentConnectionList MorrowRecentConnectionKeychainStore::loadConnectionsForClass(
    const MorrowRecentConnectionClass& recentConnectionClass, QBError* error)
{
    const SQLRecentConnectionList cloud = SQLRecentConnection::loadRecentConnectionsFromCloudKeychain(recentConnectionClass, error);
    const SQLRecentConnectionList local = SQLRecentConnection::loadRecentConnectionsFromLocalKeychain(recentConnectionClass, error);
    const SQLRecentConnectionList kept = SQLRecentConnection::loadRecentConnectionsKeptWithoutKeyring(recentConnectionClass, error);
    return mergeKeptWithoutKeyring(mergeConnections(cloud, local), kept);
}

SQLRecentConnectionList MorrowRecentConnectionKeychainStore::mergeKeptWithoutKeyring(const SQLRecentConnectionList& keyring,
                                                                                     const SQLRecentConnectionList& kept)
{
    SQLRecentConnectionList merged = keyring;
    for (const SQLRecentConnectionPointer& entry : kept) {
        // The search covers the whole merged list, including kept entries appended earlier in this
        // loop. Two kept entries with one identifier therefore end up as a single entry, the newer
        // of them.
        const auto same = std::find_if(merged.begin(), merged.end(), [&entry](const SQLRecentConnectionPointer& existing) {
            return sameIdentifier(existing->connectionId(), entry->connectionId());
        });
        if (same == merged.end()) {
            merged.append(entry);
        } else if (dateOf(entry) > dateOf(*same)) {
            // The secrets are taken from the older entry before it is replaced. They go into a
            // copy, because setting them on the kept entry itself would put them into an object
            // the caller's list shares.
            QVariantMap secureDetails;
            (*same)->dictionaryRepresention(&secureDetails);
            const SQLRecentConnectionPointer newer = entry->copy();
            newer->setSecureDetails(secureDetails);
            *same = newer;
        }
    }
    return merged;
}

SQLRecentConnectionList MorrowRecentConnectionKeychainStore::mergeConnections(const SQLRecentConnectionList& cloud,
                                                                              const SQLRecentConnectionList& local)
{
    // Local entries are compared with the cloud entries only. Those without a match wait in a
    // separate list, which keeps their order and puts them behind the cloud entries. On equal
    // dates the cloud entry stays.
    SQLRecentConnectionList merged = cloud;
    const qsizetype cloudCount = merged.size();
    SQLRecentConnectionList setAside;
    for (const SQLRecentConnectionPointer& entry : local) {
        bool matched = false;
        for (qsizetype i = 0; i < cloudCount; ++i) {
            if (!sameIdentifier(merged[i]->connectionId(), entry->connectionId()))
                continue;
            if (dateOf(entry) > dateOf(merged[i]))
                merged[i] = entry;
            matched = true;
            break;
        }
        if (!matched)
            setAside.append(entry);
    }
    merged.append(setAside);
    return merged;
}

SQLRecentConnectionList MorrowRecentConnectionKeychainStore::loadRecentConnectionsFromLocalKeychain(
    const QString& listKey, const MorrowRecentConnectionClass& recentConnectionClass, QBError* error)
{
    // Only a failed keychain read reaches the caller's error. Text that was read but cannot be
    // parsed gives an empty list, with the reason going to the log.
    QBError failure;
    const QString text = MorrowConnectionStores::current().localString(listKey, &failure);
    if (!failure.isNull()) {
        QBSetError(error, failure);
        return {};
    }
    return localLocalConnection(text, recentConnectionClass).value_or(SQLRecentConnectionList());
}

std::optional<SQLRecentConnectionList> MorrowRecentConnectionKeychainStore::localLocalConnection(
    const QString& text, const MorrowRecentConnectionClass& recentConnectionClass, QBError* error)
{
    if (text.isEmpty())
        return std::nullopt;
    std::optional<SQLRecentConnectionList> connections = unarchiveConnectionsString(text, recentConnectionClass, error);
    if (!connections)
        return std::nullopt;
    // An entry without an identifier could not be looked up or removed later, so it is dropped
    // here.
    connections->removeIf([](const SQLRecentConnectionPointer& connection) { return connection->connectionId().isEmpty(); });
    return connections;
}

std::optional<SQLRecentConnectionList> MorrowRecentConnectionKeychainStore::unarchiveConnectionsString(
    const QString& text, const MorrowRecentConnectionClass& recentConnectionClass, QBError* error)
{
    // JSON is tried first, and its error is held back until it is known whether the text is an
    // archive, which deserves a clearer message than a parse failure.
    QBError jsonError;
    std::optional<SQLRecentConnectionList> connections =
        SQLRecentConnection::connectionsFromJSON(text, recentConnectionClass, &jsonError);
    if (connections || jsonError.isNull())
        return connections;
    // Decoding is strict, so ordinary unreadable text is not mistaken for an archive; surrounding
    // white space would already fail it and is trimmed first. Text starting with "YnBsaXN0", for
    // example, decodes to "bplist" and is reported as an archive.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && looksLikeKeyedArchive(decoded.decoded)) {
        const QString message = QStringLiteral(
            "Unsupported stored format: the saved %1 connections were written as a keyed archive by an earlier "
            "version and cannot be read on this platform.")
                                    .arg(recentConnectionClass.className);
        QBLog(message);
        QBSetError(error, QBError::withDescription(MorrowRecentConnectionKeychainStoreErrorDomain, kUnsupportedFormatCode, message));
        return std::nullopt;
    }
    QBLog(QStringLiteral("MorrowRecentConnectionKeychainStore:unarchiveConnectionsString - "
                                                            "the stored %1 list is unreadable: %2")
                                                 .arg(recentConnectionClass.className, jsonError.localizedDescription()));
    QBSetError(error, jsonError);
    return std::nullopt;
}

QStringList MorrowRecentConnectionKeychainStore::unarchiveClasses(const MorrowRecentConnectionClass& recentConnectionClass)
{
    return {QStringLiteral("NSArray"),       QStringLiteral("NSMutableArray"), QStringLiteral("NSDictionary"),
            QStringLiteral("NSMutableDictionary"), QStringLiteral("NSDate"),   QStringLiteral("MorrowSSHTunnelModel"),
            recentConnectionClass.className};
}

// An empty identifier returns at once, without gathering the lists.
SQLRecentConnectionPointer MorrowRecentConnectionKeychainStore::recentConnectionForId(const QString& connectionId)
{
    if (connectionId.isEmpty())
        return nullptr;
    for (const SQLRecentConnectionPointer& connection : AllAvailableRecentConnections()) {
        if (connection->connectionId() == connectionId)
            return connection;
    }
    return nullptr;
}

SQLRecentConnectionPointer MorrowRecentConnectionKeychainStore::duplicateConnection(const SQLRecentConnectionPointer& connection,
                                                                                    QBError* error)
{
    MorrowConnectionGroupHelper& groupHelper = MorrowConnectionGroupHelper::sharedInstance();
    MorrowConnectionGroupList groups = groupHelper.groups();
    SQLRecentConnectionPointer duplicate = connection->copy();
    duplicate->setConnectionId(SQLRecentConnection::createConnectionId());
    duplicate->setAlias(QStringLiteral("Copy of %1").arg(connection->hostDisplay()));
    // The copy is saved before any group is touched, so a failed save leaves the groups without an
    // entry for a connection that does not exist.
    if (!SQLRecentConnection::updateRecentConnection(duplicate, error))
        return nullptr;
    for (const MorrowConnectionGroupPointer& group : groups) {
        const QList<MorrowConnectionGroupEntry> entries = group->groupEntries();
        const bool holdsSource = std::any_of(entries.begin(), entries.end(), [&](const MorrowConnectionGroupEntry& entry) {
            return entry.connectionId() == connection->connectionId();
        });
        if (!holdsSource)
            continue;
        MorrowConnectionGroupEntry entry;
        entry.setConnectionId(duplicate->connectionId());
        // The count is taken before the new entry is added, so in a group of three the duplicate
        // gets sort order 3. Only the first group holding the source receives it.
        entry.setSortOrder(static_cast<quint64>(entries.size()));
        group->addGroupEntry(entry);
        groupHelper.updateGroups(groups);
        break;
    }
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
    return duplicate;
}

bool MorrowRecentConnectionKeychainStore::removeConnectionById(const QString& connectionId, QBError* error)
{
    const SQLRecentConnectionPointer connection = recentConnectionForId(connectionId);
    if (!connection) {
        QBLog(
            QStringLiteral("%1: Warning - failed to find connection and is unable to remove.")
                .arg(QStringLiteral("MorrowRecentConnectionKeychainStore:removeConnectionById:")));
        return false;
    }
    const MorrowRecentConnectionClass recentConnectionClass = connection->recentConnectionClass();
    bool removed = true;
    if (!recentConnectionClass.listKey.isEmpty())
        removed = SQLRecentConnection::removeConnectionById(recentConnectionClass, connectionId, error);
    // Set even when the removal failed, so the next read shows what is really stored.
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
    return removed;
}

void MorrowRecentConnectionKeychainStore::removeAllRecentConnections()
{
    QBLog(QStringLiteral("%1 - Removing all recent connections from keychain.")
                                                 .arg(QStringLiteral("MorrowRecentConnectionKeychainStore:removeAllRecentConnections")));
    // The loop walks a returned list, not the cache itself, which the lookups inside
    // removeConnectionById replace as each removal asks for a reload.
    for (const SQLRecentConnectionPointer& connection : AllAvailableRecentConnections())
        removeConnectionById(connection->connectionId());
    dropCache();
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
}

void MorrowRecentConnectionKeychainStore::dropCache()
{
    std::lock_guard lock(cache().mutex);
    cache().connections.reset();
}
