#include "MorrowDatabaseConnectionPool.h"

#include "Client/MorrowDBC.h"
#include "Client/QBNXExecuteQueryResult.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBSleepWakeMonitor.h>
#include "Pool/MorrowConnectionEntry.h"
#include "Pool/MorrowQueryExecutionSettings.h"
#include <QBCore/QBCoreConstants.h>
#include <QBCore/SSH/QBSSHTunnelPool.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using ClientPointer = std::shared_ptr<MorrowDatabaseClient>;
using EntryPointer = std::shared_ptr<MorrowConnectionEntry>;

// Process-wide, made on first use. The idle lists are touched only on the
// lock queue; the tab and settings registries have locks of their own, and
// nothing takes the lock queue while holding the tab lock.
struct PoolState {
    QBDispatch::QueuePtr lockQueue = QBDispatch::createSerialQueue(
        QBApplicationIdentifier + QStringLiteral(".databaseconnectionpool.lock"),
        QBDispatch::QualityOfService::UserInitiated);
    QHash<QString, QList<EntryPointer>> idleLists;

    std::mutex tabMutex;
    QHash<QString, ClientPointer> tabClients;

    std::mutex settingsMutex;
    QHash<QString, std::shared_ptr<MorrowQueryExecutionSettings>> settings;

    std::atomic<quint64> generation{0};
    std::atomic<bool> warnedAboutMainThread{false};
    QBNotificationObservation sleepObservation;

    PoolState()
    {
        auto& center = QBNotificationCenter::defaultCenter();
        sleepObservation = QBNotificationObservation(
            center, center.addObserver(QBSystemWillSleepNotification, [](const QBNotification& notification) {
                MorrowDatabaseConnectionPool::receiveSleepNote(notification);
            }));
    }
};

PoolState& state()
{
    static PoolState instance;
    return instance;
}

QString md5(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

void logMissingKey()
{
    QBLogHelper::sharedInstance().logError(
        QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".databaseconnectionpool."), 0,
                                 QStringLiteral("connectionDescription empty.")),
        std::nullopt);
}

// On the lock queue: the longest-idle connected client of the key and client
// identifier made in the current generation. Disconnected ones found on the
// way are dropped.
ClientPointer takeIdleClient(const QString& key, const QString& clientUUID)
{
    auto& s = state();
    auto it = s.idleLists.find(key);
    if (it == s.idleLists.end()) {
        s.idleLists.insert(key, {});
        return nullptr;
    }
    const quint64 generation = s.generation.load();
    QList<EntryPointer> candidates;
    for (const EntryPointer& entry : std::as_const(*it)) {
        const QString entryUUID = entry->client()->clientUUID();
        const bool sameClient = (entryUUID.isNull() && clientUUID.isNull()) || entryUUID == clientUUID;
        if (sameClient && quint64(entry->poolId()) == generation)
            candidates << entry;
    }
    for (const EntryPointer& entry : std::as_const(candidates)) {
        it->removeOne(entry);
        const ClientPointer client = entry->client();
        if (client->isConnected())
            return client;
        client->disconnect();
    }
    return nullptr;
}

void unregisterTabClient(const ClientPointer& client)
{
    const QString uuid = client->clientUUID();
    if (uuid.isEmpty())
        return;
    auto& s = state();
    std::lock_guard lock(s.tabMutex);
    const auto it = s.tabClients.constFind(uuid);
    if (it != s.tabClients.constEnd() && *it == client)
        s.tabClients.remove(uuid);
}

QList<ClientPointer> tabClientSnapshot()
{
    auto& s = state();
    std::lock_guard lock(s.tabMutex);
    return s.tabClients.values();
}

// Disconnects the clients at most five at a time, so one slow server does
// not hold the others up, and waits for all of them.
void disconnectAll(const QList<ClientPointer>& clients)
{
    if (clients.isEmpty())
        return;
    std::atomic<qsizetype> next{0};
    std::vector<std::thread> workers;
    const qsizetype width = std::min<qsizetype>(5, clients.size());
    for (qsizetype index = 0; index < width; ++index) {
        workers.emplace_back([&] {
            for (qsizetype item = next++; item < clients.size(); item = next++)
                clients[item]->disconnect();
        });
    }
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace

QString MorrowDatabaseConnectionPool::poolKey(const MorrowDBC& dbc)
{
    const QString identifier = dbc.poolIdentifier();
    if (identifier.isEmpty())
        return {};
    return md5(identifier);
}

quint64 MorrowDatabaseConnectionPool::poolGeneration()
{
    return state().generation.load();
}

qsizetype MorrowDatabaseConnectionPool::idleConnectionCount(const MorrowDBC& dbc)
{
    const QString key = poolKey(dbc);
    qsizetype count = 0;
    state().lockQueue->sync([&] { count = state().idleLists.value(key).size(); });
    return count;
}

bool MorrowDatabaseConnectionPool::executeQuery(const MorrowPoolBlock& block, const QString&,
                                                const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                                                bool allowPooled, bool isUserQuery, const QString& clientUUID,
                                                const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate)
{
    if (!dbc)
        return false;
    auto& s = state();
    const QString key = poolKey(*dbc);
    if (QBDispatch::isMainThread() && !s.warnedAboutMainThread.exchange(true)) {
        QBLogHelper::sharedInstance().logError(
            QBError(QBApplicationIdentifier + QStringLiteral(".executeQuery.isOnMainThread"), 0), std::nullopt);
    }

    // The pool decides by the run's own error slot, whatever the caller passed.
    QBError runError;
    ClientPointer client;
    if (!clientUUID.isEmpty()) {
        {
            std::lock_guard lock(s.tabMutex);
            client = s.tabClients.value(clientUUID);
        }
        if (client && !client->isConnected()) {
            unregisterTabClient(client);
            client = nullptr;
        }
    } else if (allowPooled && !key.isEmpty()) {
        s.lockQueue->sync([&] { client = takeIdleClient(key, QString()); });
    }

    if (!client) {
        client = connectionWithDetails(dbc, &runError, sshDelegate);
        if (!client) {
            if (runError.isNull())
                runError = QBError::withDescription(QBApplicationIdentifier, 0,
                                                    QStringLiteral("The connection could not create a client."));
            QBSetError(error, runError);
            return false;
        }
        if (!clientUUID.isEmpty()) {
            // Registered even when its connect failed: the next run finds it
            // disconnected and replaces it.
            std::lock_guard lock(s.tabMutex);
            client->setClientUUID(clientUUID);
            s.tabClients.insert(clientUUID, client);
        }
    }

    if (runError.isNull()) {
        MorrowQueryExecutionSettings settings;
        const QString ownUUID = client->clientUUID();
        if (!ownUUID.isEmpty()) {
            std::lock_guard lock(s.settingsMutex);
            auto& registered = s.settings[ownUUID];
            if (!registered)
                registered = std::make_shared<MorrowQueryExecutionSettings>();
            registered->setIsUserQuery(isUserQuery);
            settings = *registered;
            registered->setQueryBlockExecutionCount(registered->queryBlockExecutionCount() + 1);
        } else {
            settings.setIsUserQuery(isUserQuery);
        }
        QBError preparationError;
        client->prepareForQueryExecution(settings, &preparationError);
        if (!preparationError.isNull()) {
            QBSetError(error, preparationError);
            // A pooled client in an unknown state is not left connected; a
            // tab's client stays registered for the tab's next run.
            if (ownUUID.isEmpty())
                client->disconnect();
            return false;
        }

        QBError blockError;
        client->performQueryBlock(block, &blockError);
        if (!blockError.isNull())
            runError = blockError;
    }

    if (!runError.isNull() && MorrowDatabaseClient::shouldReconnectFromError(runError)) {
        unregisterTabClient(client);
        client->disconnect();
    } else if (allowPooled) {
        releaseConnection(client, dbc, isUserQuery);
    } else {
        client->disconnect();
    }

    if (runError.isNull())
        return true;
    QBSetError(error, runError);
    return false;
}

bool MorrowDatabaseConnectionPool::executeQuery(const MorrowPoolBlock& block, const QString& queryIdentifier,
                                                const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return executeQuery(block, queryIdentifier, dbc, error, true, false, QString(), nullptr);
}

bool MorrowDatabaseConnectionPool::executeQuery(const MorrowPoolBlock& block, const QString& queryIdentifier,
                                                const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                                                bool isUserQuery, const QString& clientUUID)
{
    return executeQuery(block, queryIdentifier, dbc, error, true, isUserQuery, clientUUID, nullptr);
}

bool MorrowDatabaseConnectionPool::executeQuery(const MorrowPoolBlock& block, const QString& queryIdentifier,
                                                const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                                                bool retryOnError)
{
    if (!dbc) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".noConnectionDetails"), 0,
                                                   QStringLiteral("No connection details specified.")));
        return false;
    }
    bool result = executeQuery(block, queryIdentifier, dbc, error);
    if (retryOnError && error && !error->isNull()) {
        // A fresh client, made, used once and disconnected.
        *error = QBError();
        result = executeQuery(block, queryIdentifier, dbc, error, false, false, QString(), nullptr);
    }
    return result;
}

void MorrowDatabaseConnectionPool::executeQuery(const MorrowPoolBlock& block, const QString& queryIdentifier,
                                                const std::shared_ptr<MorrowDBC>& dbc, bool allowPooled,
                                                bool isUserQuery, const QString& clientUUID,
                                                const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate,
                                                const Completion& completion)
{
    QBError error;
    const bool success =
        executeQuery(block, queryIdentifier, dbc, &error, allowPooled, isUserQuery, clientUUID, sshDelegate);
    if (completion)
        completion(QBNXExecuteQueryResult(success, error));
}

std::shared_ptr<MorrowDatabaseClient>
MorrowDatabaseConnectionPool::connectionWithDetails(const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                                                    const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate)
{
    if (!dbc)
        return nullptr;
    ClientPointer client = dbc->createNewClient();
    if (!client)
        return nullptr;
    client->setPoolId(state().generation.load());
    client->connect(error, sshDelegate);
    return client;
}

void MorrowDatabaseConnectionPool::releaseConnection(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                     const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery)
{
    if (!client)
        return;
    auto& s = state();
    if (!client->clientUUID().isEmpty()) {
        if (client->isConnected())
            client->prepareForPool(dbc, isUserQuery);
        else
            unregisterTabClient(client);
        return;
    }

    const QString key = dbc ? poolKey(*dbc) : QString();
    if (key.isEmpty()) {
        logMissingKey();
        client->disconnect();
        return;
    }
    if (client->poolId() != s.generation.load()) {
        client->disconnect();
        return;
    }
    s.lockQueue->sync([&] {
        if (!client->isConnected())
            return;
        client->prepareForPool(dbc, isUserQuery);
        // Filed under the client's own generation: one made before a
        // release-all that is running now is refused at its next lookup.
        s.idleLists[key].append(
            std::make_shared<MorrowConnectionEntry>(client, QDateTime::currentDateTimeUtc(), qint64(client->poolId())));
    });
}

void MorrowDatabaseConnectionPool::addConnectionToPool(const std::shared_ptr<MorrowDatabaseClient>& client)
{
    if (client)
        releaseConnection(client, client->dbc(), false);
}

void MorrowDatabaseConnectionPool::releaseAllConnections()
{
    auto& s = state();
    s.generation.fetch_add(1);
    s.lockQueue->sync([&] {
        QList<ClientPointer> clients;
        for (const QList<EntryPointer>& list : std::as_const(s.idleLists)) {
            for (const EntryPointer& entry : list)
                clients << entry->client();
        }
        clients << tabClientSnapshot();
        disconnectAll(clients);
        s.idleLists.clear();
    });
}

void MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    const QString key = dbc ? poolKey(*dbc) : QString();
    if (key.isEmpty()) {
        logMissingKey();
        return;
    }
    auto& s = state();
    const QString descriptionDigest = md5(dbc->description());
    s.lockQueue->sync([&] {
        QList<ClientPointer> clients;
        for (const ClientPointer& client : tabClientSnapshot()) {
            const auto details = client->dbc();
            if (details && md5(details->description()) == descriptionDigest)
                clients << client;
        }
        const auto it = s.idleLists.find(key);
        if (it != s.idleLists.end()) {
            for (const EntryPointer& entry : std::as_const(*it))
                clients << entry->client();
            s.idleLists.erase(it);
        }
        disconnectAll(clients);
    });
}

void MorrowDatabaseConnectionPool::releaseConnectionByUUID(const QString& clientUUID)
{
    if (clientUUID.isEmpty())
        return;
    auto& s = state();
    QList<ClientPointer> taken;
    s.lockQueue->sync([&] {
        {
            std::lock_guard lock(s.tabMutex);
            if (ClientPointer client = s.tabClients.take(clientUUID))
                taken << client;
        }
        for (auto it = s.idleLists.begin(); it != s.idleLists.end(); ++it) {
            for (const EntryPointer& entry : std::as_const(*it)) {
                if (entry->client()->clientUUID() == clientUUID) {
                    const EntryPointer found = entry;
                    taken << found->client();
                    it->removeOne(found);
                    return;
                }
            }
        }
    });
    for (const ClientPointer& client : std::as_const(taken))
        QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([client] { client->disconnect(); });
}

void MorrowDatabaseConnectionPool::receiveSleepNote(const QBNotification&)
{
    releaseAllConnectionsAndTunnels(5.0);
}

bool MorrowDatabaseConnectionPool::releaseAllConnectionsAndTunnels(double waitSeconds)
{
    auto done = std::make_shared<QBDispatch::Semaphore>(0);
    QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated)->async([done] {
        releaseAllConnections();
        QBSSHTunnelPool::disconnectAll();
        done->signal();
    });
    return done->wait(QBDispatch::timeFromNow(waitSeconds));
}
