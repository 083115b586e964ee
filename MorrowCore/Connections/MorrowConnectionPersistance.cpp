/*
 * Routes reads, saves and removals of saved connections to the keychain store, the folder store
 * and the helpers for groups, samples and query history, and does the follow-up work a change
 * needs. Stored dictionaries become connections through a type table that is rebuilt when the
 * class registry's generation changes. Saving over an existing connection drops its pooled clients
 * and then posts a notification, and a password-changed notification feeds back into that same
 * save path. Change stamps are debounced and go to both the cloud key-value store and user
 * defaults, where the validation compares them. The stores are fetched anew for each operation,
 * and those that may be absent are checked before use.
 */
#include "MorrowConnectionPersistance.h"

#include "Client/MorrowDBC.h"
#include "Client/MorrowDBCPasswordChangedNotificationObject.h"
#include "Client/QBConnectionLogHelper.h"
#include "Connections/MorrowConnectionGroup.h"
#include "Connections/MorrowConnectionGroupHelper.h"
#include "Connections/MorrowConnectionStores.h"
#include "Connections/MorrowLoadedClasses.h"
#include "Connections/MorrowRecentConnectionFilesystemStore.h"
#include "Connections/MorrowRecentConnectionKeychainStore.h"
#include "Connections/MorrowSampleConnectionHelper.h"
#include "History/MorrowQueryHistoryHelper.h"
#include <MorrowHelpers/Connections/SQLRemovedConnectionHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBCloudKeyValueStore.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include "Pool/MorrowDatabaseConnectionPool.h"
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>
#include <MorrowHelpers/Utilities/Debouncer.h>

#include <QCoreApplication>
#include <QDateTime>

namespace {

const QString kLastConnectionSaved = QStringLiteral("lastConnectionSaved");
const QString kPersistanceClassName = QStringLiteral("MorrowConnectionPersistance");

QString label(const char* operation)
{
    return kPersistanceClassName + u':' + QString::fromLatin1(operation);
}

// Any underscore marks a name as a variant, as does "macOS" or "iOS" in any letter case.
// SQLiteRecentConnection_iOS is the one exception and has to be tested first, because its
// underscore would otherwise filter it out.
bool isPlatformVariant(const QString& name)
{
    if (name == QStringLiteral("SQLiteRecentConnection_iOS"))
        return false;
    return name.contains(u'_') || name.contains(QStringLiteral("macOS"), Qt::CaseInsensitive)
        || name.contains(QStringLiteral("iOS"), Qt::CaseInsensitive);
}

// The class list and the type table, computed again only when connector
// libraries registered something since.
struct ClassTable {
    // Guards the three fields below. Callers of classTable() must take it again, since the
    // reference comes back with the lock released.
    std::mutex mutex;
    // The registry generation the lists were built from. While the registry also answers 0 nothing
    // is built and both lists stay empty.
    quint64 generation = 0;
    QList<MorrowRecentConnectionClass> classes;
    QHash<QString, MorrowRecentConnectionClass> byType;
};

// Rebuilds under the lock when the generation differs, so concurrent callers never see half-filled
// lists. The generation is read before the classes, so a registration that arrives during the
// rebuild raises the number again and leads to another rebuild on the next call.
ClassTable& classTable()
{
    static ClassTable table;
    std::lock_guard lock(table.mutex);
    const quint64 generation = MorrowLoadedClasses::generation();
    if (table.generation != generation) {
        table.generation = generation;
        table.classes.clear();
        table.byType.clear();
        for (const MorrowRecentConnectionClass& candidate : MorrowLoadedClasses::recentConnectionClasses()) {
            if (!MorrowLoadedClasses::recentConnectionClassDerivesFrom(candidate, QStringLiteral("SQLRecentConnection")))
                continue;
            if (isPlatformVariant(candidate.className))
                continue;
            // A class without an availability function counts as available; only an explicit false
            // drops it.
            if (candidate.availableOnThisPlatform && !candidate.availableOnThisPlatform())
                continue;
            table.classes.append(candidate);
        }
        // A class that names no type stays in the class list but cannot be found by type. When two
        // classes name the same type, the later one replaces the earlier one in the hash.
        for (const MorrowRecentConnectionClass& recentConnectionClass : table.classes) {
            const std::optional<QString> type =
                recentConnectionClass.connectionType ? recentConnectionClass.connectionType() : std::nullopt;
            if (type)
                table.byType.insert(*type, recentConnectionClass);
        }
    }
    return table;
}

// The stamp is a decimal count of seconds since the epoch. Text that is empty or not a number
// converts to 0 and is shown as the start of 1970 in local time.
QString stampText(const QString& stamp)
{
    return QDateTime::fromSecsSinceEpoch(stamp.toLongLong()).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

MorrowConnectionPersistance& MorrowConnectionPersistance::sharedInstance()
{
    static MorrowConnectionPersistance instance;
    return instance;
}

// The post routine takes a plain function pointer, so its lambda captures nothing and reaches the
// object through sharedInstance(). The observer lambda holds a bare this; the observation is the
// last member declared and is therefore destroyed first, before the debouncer.
MorrowConnectionPersistance::MorrowConnectionPersistance()
    : m_stampDebouncer(std::make_unique<Debouncer>(2.5))
{
    // A stamp still waiting when the application ends is written then, not
    // from a worker while the process exits.
    qAddPostRoutine([] { sharedInstance().m_stampDebouncer->flush(); });
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    m_passwordObservation = QBNotificationObservation(
        center, center.addObserver(MorrowDBC::passwordChangedNotificationName(),
                                   [this](const QBNotification& notification) { dbcPasswordChanged(notification); }));
}

MorrowConnectionPersistance::~MorrowConnectionPersistance()
{
    // The stores it would write may already be gone; the application's
    // shutdown has written a waiting stamp.
    m_stampDebouncer->cancel();
}

// Returns a copy taken under the lock, so the caller can iterate while another thread rebuilds the
// table.
QList<MorrowRecentConnectionClass> MorrowConnectionPersistance::connectionClasses()
{
    ClassTable& table = classTable();
    std::lock_guard lock(table.mutex);
    return table.classes;
}

QString MorrowConnectionPersistance::connectionHasChangedNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".connectionHasChanged");
}

SQLRecentConnectionList MorrowConnectionPersistance::recentConnections()
{
    const SQLRecentConnectionList connections = MorrowRecentConnectionKeychainStore::AllAvailableRecentConnections();
    QBConnectionLogHelper::logMessage(
        QStringLiteral("%1 - has %2 connections.").arg(label("recentConnections"), QString::number(connections.size())));
    return connections;
}

SQLRecentConnectionPointer MorrowConnectionPersistance::recentConnectionForId(const QString& connectionId)
{
    return MorrowRecentConnectionKeychainStore::recentConnectionForId(connectionId);
}

// Saved connections are searched before samples, so a saved one wins if both carry the same
// identifier. Null has two causes, an unknown identifier or a connection that yields no details,
// and the log text tells them apart.
std::shared_ptr<MorrowDBC> MorrowConnectionPersistance::dbcForConnectionId(const QString& connectionId)
{
    bool isSample = false;
    SQLRecentConnectionPointer connection = recentConnectionForId(connectionId);
    if (!connection) {
        connection = MorrowSampleConnectionHelper::sampleConnectionForId(connectionId);
        isSample = connection != nullptr;
    }
    if (!connection) {
        QBLog(QStringLiteral("dbcForConnectionId: failed - no recent connection with id %1.").arg(connectionId));
        return nullptr;
    }
    std::shared_ptr<MorrowDBC> dbc = connection->createDatabaseConnectionDetails();
    if (!dbc) {
        QBLog(QStringLiteral("dbcForConnectionId: failed - no dbc with id %1.").arg(connectionId));
        return nullptr;
    }
    if (isSample)
        dbc->setIsSampleDBC(true);
    return dbc;
}

SQLRecentConnectionPointer MorrowConnectionPersistance::recentConnectionFromDictionary(const QVariantMap& dictionary,
                                                                                       QBError* error)
{
    const QString type = dictionary.value(SQLRecentConnectionKey::type).toString();
    // Shared exit for the failures below: it logs the reason, puts the same text in the error and
    // returns null, so one unusable entry can be skipped by the caller without an exception.
    const auto skip = [&](const QString& reason) -> SQLRecentConnectionPointer {
        const QString message = QStringLiteral("Skipping connection of type: %1. %2").arg(type, reason);
        QBLog(message);
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, message));
        return nullptr;
    };
    // Copied out of the table so that the lock is released before the class's factory runs; a
    // factory that asks for the class table itself would otherwise block on the same mutex.
    std::optional<MorrowRecentConnectionClass> recentConnectionClass;
    {
        ClassTable& table = classTable();
        std::lock_guard lock(table.mutex);
        if (table.byType.contains(type))
            recentConnectionClass = table.byType.value(type);
    }
    if (!recentConnectionClass)
        return skip(QStringLiteral("no class found."));
    if (!recentConnectionClass->connectionFromDictionary)
        return skip(QStringLiteral("class does not have proper selector."));
    // The cast gives null both when the factory returned null and when it returned an object that
    // is not an SQLRecentConnection, so one check covers both cases.
    const auto connection =
        std::dynamic_pointer_cast<SQLRecentConnection>(recentConnectionClass->connectionFromDictionary(dictionary));
    if (!connection)
        return skip(QStringLiteral("recentConnection is nil."));
    return connection;
}

QString MorrowConnectionPersistance::secretsNotKeptTitle()
{
    return QStringLiteral("The password cannot be kept.");
}

QString MorrowConnectionPersistance::secretsNotKeptText()
{
    return QStringLiteral("No keyring answers on this desktop, so the connection was saved without its passwords. "
                          "You will be asked for them when you connect. Start a keyring (such as GNOME Keyring) "
                          "and save again to keep them.");
}

bool MorrowConnectionPersistance::saveConnection(const SQLRecentConnectionPointer& connection,
                                                 const std::shared_ptr<MorrowConnectionGroup>&, QBError* error,
                                                 bool* secretsNotKept)
{
    // Must be asked before the update: afterwards the identifier would be found for a new
    // connection too, and every first save would be treated as a modification.
    const bool exists = recentConnectionForId(connection->connectionId()) != nullptr;
    if (!SQLRecentConnection::updateRecentConnection(connection, error, secretsNotKept))
        return false;
    // A failed save has returned by now, so it leaves the pooled clients alone. The pool is
    // emptied before the notification goes out, so observers that reconnect in response do not
    // pick up a client opened with the old settings.
    if (exists) {
        QBConnectionLogHelper::logMessage(
            QStringLiteral("%1 - connection %2 has been modified. Going to close all existing connections.\n")
                .arg(label("saveConnection:inGroup:error:"), connection->connectionId()));
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(connection->createDatabaseConnectionDetails());
        QBNotificationCenter::defaultCenter().post(connectionHasChangedNotificationName(), connection->connectionId());
    }
    return true;
}

// The return value reflects the keychain removal alone. The removed identifier, the query history
// and the reload flag are handled whatever the keychain answered.
bool MorrowConnectionPersistance::removeConnection(const SQLRecentConnectionPointer& connection, QBError* error)
{
    const QString connectionId = connection->connectionId();
    const bool removed = MorrowRecentConnectionKeychainStore::removeConnectionById(connectionId, error);
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    if (stores.removedConnections)
        stores.removedConnections->addRemovedConnectionId(connectionId);
    // A switched-off store holds nothing to remove; asking it anyway would
    // answer "not found" beside the successful removal.
    auto& folderStore = MorrowRecentConnectionFilesystemStore::sharedInstance();
    QBError folderError;
    if (folderStore.isEnabled() && !folderStore.removeConnectionById(connectionId, &folderError)) {
        QBLog(
            QStringLiteral("Failed to remove connection %1 from the file system.").arg(connectionId));
        // The error is written here only if the keychain removal succeeded; otherwise it would
        // overwrite the keychain's own error. A caller can therefore get true together with a
        // filled error, which means that only the folder store failed.
        if (removed)
            QBSetError(error, QBError::withDescription(MorrowConnectionPersistanceErrorDomain, -1,
                                                       QStringLiteral("Failed to remove connection from the file system.")));
    }
    // The statements run on a removed connection go with it.
    MorrowQueryHistoryHelper::sharedInstance().removeHistoryForConnection(connectionId);
    setConnectionsNeedsReload(true);
    return removed;
}

// The identifiers are collected before the stores are emptied, because the removal records and the
// history clean-up need them and they could not be read back afterwards. With no connections
// nothing is recorded, but both stores are still cleared.
void MorrowConnectionPersistance::removeAllConnections()
{
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    QStringList identifiers;
    for (const SQLRecentConnectionPointer& connection : recentConnections())
        identifiers.append(connection->connectionId());
    if (stores.removedConnections && !identifiers.isEmpty())
        stores.removedConnections->addRemovedConnections(identifiers);
    MorrowRecentConnectionKeychainStore::removeAllRecentConnections();
    MorrowRecentConnectionFilesystemStore::sharedInstance().removeAllConnections();
    for (const QString& identifier : identifiers)
        MorrowQueryHistoryHelper::sharedInstance().removeHistoryForConnection(identifier);
}

void MorrowConnectionPersistance::removeAllConnectionGroups()
{
    MorrowConnectionGroupHelper::sharedInstance().removeAllGroups();
}

SQLRecentConnectionPointer MorrowConnectionPersistance::duplicateConnection(const SQLRecentConnectionPointer& connection,
                                                                            QBError* error)
{
    return MorrowRecentConnectionKeychainStore::duplicateConnection(connection, error);
}

// The flag is stored before the optional read, so code that consults it during the read sees the
// new value. The list that read returns is dropped.
void MorrowConnectionPersistance::setConnectionsNeedsReload(bool needsReload, bool reloadNow)
{
    m_needsReload.store(needsReload);
    if (reloadNow)
        recentConnections();
}

// Each request restarts the wait: requests at 0, 1 and 2 seconds lead to a single write at about
// 4.5 seconds. The bare this is covered by the destructor, which cancels a waiting call.
void MorrowConnectionPersistance::markConnectionsChange()
{
    m_stampDebouncer->debounce([this] { doMarkConnectionsChange(); });
}

void MorrowConnectionPersistance::doMarkConnectionsChange()
{
    // Computed once so that both stores receive the same text; reading the clock twice could cross
    // a second and make the local stamp differ from the cloud's.
    const QString stamp = QString::number(QDateTime::currentSecsSinceEpoch());
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    if (stores.keyValueStore) {
        stores.keyValueStore->setString(stamp, kLastConnectionSaved);
        stores.keyValueStore->synchronize();
    }
    if (stores.userDefaults) {
        stores.userDefaults->setObject(stamp, kLastConnectionSaved);
        stores.userDefaults->synchronize();
    }
}

// Both stores are synchronized before reading so that the comparison uses current values. Its only
// output is log text; callers get no result.
void MorrowConnectionPersistance::validateConnectionDates()
{
    const MachTimer timer = MachTimer::startTimer();
    const MorrowConnectionStores stores = MorrowConnectionStores::current();
    if (stores.keyValueStore)
        stores.keyValueStore->synchronize();
    if (stores.userDefaults)
        stores.userDefaults->synchronize();
    const QString cloudStamp = stores.keyValueStore ? stores.keyValueStore->stringForKey(kLastConnectionSaved) : QString();
    const QString localStamp = stores.userDefaults ? stores.userDefaults->stringForKey(kLastConnectionSaved) : QString();
    const QString operation = label("validateConnectionDates");
    // The stamps are compared as numbers, since as text "99" would sort after "100". A missing
    // local stamp counts as 0 and so lies below any positive cloud stamp, while a missing cloud
    // stamp leaves nothing to compare with. Local 100 against cloud 160 warns; equal stamps do
    // not.
    if (!cloudStamp.isEmpty() && localStamp.toLongLong() < cloudStamp.toLongLong()) {
        QBConnectionLogHelper::logMessage(
            QStringLiteral("%1 - warning - the local connection date is lower than the cloud date. (%2 < %3)")
                .arg(operation, stampText(localStamp), stampText(cloudStamp)));
    }
    QBConnectionLogHelper::logMessage(QStringLiteral("%1 valid.").arg(operation));
    const double seconds = timer.elapsedSeconds();
    if (seconds > 1.0)
        QBLog(QStringLiteral("%1 took %2 seconds.").arg(operation, QString::number(seconds, 'f', 2)));
}

// Only saved connections are looked up, so a password changed on a sample is ignored. A connection
// that does not remember its password is left untouched, which keeps the new password out of the
// stores.
void MorrowConnectionPersistance::dbcPasswordChanged(const QBNotification& notification)
{
    const auto object = notification.object.value<MorrowDBCPasswordChangedNotificationObjectPointer>();
    if (!object)
        return;
    const SQLRecentConnectionPointer connection = recentConnectionForId(object->connectionId());
    if (!connection || !connection->rememberPassword())
        return;
    connection->setPassword(object->updatedPassword());
    const std::shared_ptr<MorrowConnectionGroup> group =
        MorrowConnectionGroupHelper::sharedInstance().groupForConnectionId(connection->connectionId());
    // Since the connection already exists, this save also releases its pooled clients and posts
    // the change notification. There is no caller to hand a failure to, so it ends in the log.
    QBError error;
    if (!saveConnection(connection, group, &error))
        QBLog(
            QStringLiteral("%1 - failed to save the changed password: %2").arg(label("dbcPasswordChanged:"), error.localizedDescription()));
}
