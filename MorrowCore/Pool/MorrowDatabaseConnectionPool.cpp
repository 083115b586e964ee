#include "MorrowDatabaseConnectionPool.h"

#include "Client/MorrowDBC.h"
#include "Client/MorrowQueryCancelHelper.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBSleepWakeMonitor.h>
#include "Pool/MorrowConnectionEntry.h"
#include "Pool/MorrowPoolPin.h"
#include "Pool/MorrowQueryExecutionSettings.h"
#include <QBCore/QBCoreConstants.h>
#include <QBCore/SSH/QBSSHTunnelPool.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using ClientPointer = std::shared_ptr<MorrowDatabaseClient>;
using EntryPointer = std::shared_ptr<MorrowConnectionEntry>;

// The thread running a tab's work, and how deeply (a block may call the pool
// again for its own tab on its own thread).
struct TabUse {
    std::thread::id owner;
    int depth = 0;
};

// Process-wide, made on first use. The idle lists are touched only on the
// lock queue; the tab mutex guards the tab registry and the record of which
// clients are in use; the settings registry has its own. The tab mutex may be
// taken inside the lock queue, never the other way round. No client is
// connected, disconnected or prepared under either: a network connector's
// disconnect waits for its server, and other callers must not wait for that.
struct PoolState {
    QBDispatch::QueuePtr lockQueue = QBDispatch::createSerialQueue(
        QBApplicationIdentifier + QStringLiteral(".databaseconnectionpool.lock"),
        QBDispatch::QualityOfService::UserInitiated);
    QHash<QString, QList<EntryPointer>> idleLists;

    std::mutex tabMutex;
    std::condition_variable tabReleased;
    QHash<QString, ClientPointer> tabClients;
    // A tab's client is used by one thread at a time: the tab's own runs, its
    // temporary-table loader and anything else naming the tab take turns.
    QHash<QString, TabUse> tabsInUse;
    // Pooled clients handed out, by the pool key they were taken for.
    QHash<const MorrowDatabaseClient*, QString> pooledInUse;
    // Clients in use that a release asked to drop: their run disconnects them
    // when it gives them back, instead of the release doing it behind its back.
    QSet<const MorrowDatabaseClient*> retireOnReturn;

    std::mutex settingsMutex;
    QHash<QString, std::shared_ptr<MorrowQueryExecutionSettings>> settings;

    std::atomic<quint64> generation{0};
    std::atomic<bool> warnedAboutMainThread{false};
    std::atomic<bool> stopOnMainThreadRuns{false};

    // The runs going now, waited for when the application quits.
    std::mutex runsMutex;
    std::condition_variable runsEnded;
    int runsInFlight = 0;
    bool draining = false;
    // The clients whose block runs now, one entry a block (blocks nest),
    // cancelled when the application quits.
    std::vector<std::pair<const MorrowDatabaseClient*, std::weak_ptr<MorrowDatabaseClient>>> clientsRunning;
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

PoolState& poolState()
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

// The caller holds the tab mutex.
void releaseTabLocked(const QString& clientUUID)
{
    auto& s = poolState();
    const auto it = s.tabsInUse.find(clientUUID);
    if (it == s.tabsInUse.end() || --it->depth > 0)
        return;
    s.tabsInUse.erase(it);
    s.tabReleased.notify_all();
}

// A run's turn on its tab: made, it waits until no other thread uses the tab
// and marks it used by this one; it ends with releaseLocked or, on any other
// way out, when it goes out of scope.
class TabLease {
public:
    explicit TabLease(const QString& clientUUID) : m_clientUUID(clientUUID)
    {
        if (m_clientUUID.isEmpty())
            return;
        auto& s = poolState();
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock lock(s.tabMutex);
        s.tabReleased.wait(lock, [&] {
            const auto it = s.tabsInUse.constFind(m_clientUUID);
            return it == s.tabsInUse.constEnd() || it->owner == self;
        });
        TabUse& use = s.tabsInUse[m_clientUUID];
        use.owner = self;
        ++use.depth;
        m_client = s.tabClients.value(m_clientUUID);
        m_held = true;
    }
    ~TabLease()
    {
        if (!m_held)
            return;
        std::lock_guard lock(poolState().tabMutex);
        releaseLocked();
    }
    TabLease(const TabLease&) = delete;
    TabLease& operator=(const TabLease&) = delete;

    // The client registered for the tab when the turn began.
    const ClientPointer& registeredClient() const { return m_client; }
    // The caller holds the tab mutex.
    void releaseLocked()
    {
        if (!m_held)
            return;
        m_held = false;
        releaseTabLocked(m_clientUUID);
    }

private:
    QString m_clientUUID;
    ClientPointer m_client;
    bool m_held = false;
};

// The caller holds the tab mutex.
void unregisterTabClientLocked(const ClientPointer& client)
{
    auto& s = poolState();
    const QString uuid = client->clientUUID();
    if (uuid.isEmpty())
        return;
    const auto it = s.tabClients.constFind(uuid);
    if (it != s.tabClients.constEnd() && *it == client)
        s.tabClients.remove(uuid);
}

void unregisterTabClient(const ClientPointer& client)
{
    std::lock_guard lock(poolState().tabMutex);
    unregisterTabClientLocked(client);
}

// Forgets that a client is in use; true when a release asked to drop it.
// The caller holds the tab mutex.
bool finishUseLocked(const MorrowDatabaseClient* client)
{
    auto& s = poolState();
    s.pooledInUse.remove(client);
    return s.retireOnReturn.remove(client);
}

bool finishUse(const MorrowDatabaseClient* client)
{
    std::lock_guard lock(poolState().tabMutex);
    return finishUseLocked(client);
}

// The longest-idle client of the key made in the current generation, marked
// in use. The lock queue is held only to take an entry out; the connection
// test and the disconnect of a dead client run on the caller's thread.
ClientPointer takeIdleClient(const QString& key)
{
    auto& s = poolState();
    for (;;) {
        ClientPointer candidate;
        s.lockQueue->sync([&] {
            auto it = s.idleLists.find(key);
            if (it == s.idleLists.end()) {
                s.idleLists.insert(key, {});
                return;
            }
            const quint64 generation = s.generation.load();
            for (auto entry = it->begin(); entry != it->end(); ++entry) {
                if ((*entry)->client()->clientUUID().isNull() && quint64((*entry)->poolId()) == generation) {
                    candidate = (*entry)->client();
                    it->erase(entry);
                    break;
                }
            }
            if (candidate) {
                std::lock_guard lock(s.tabMutex);
                s.pooledInUse.insert(candidate.get(), key);
            }
        });
        if (!candidate)
            return nullptr;
        if (candidate->isConnected())
            return candidate;
        finishUse(candidate.get());
        candidate->disconnect();
    }
}

// Disconnects the clients at most five at a time, so one slow server does
// not hold the others up, and waits for all of them. Never called on the
// lock queue or under a pool lock.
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

// Gives back a tab's client after its run: prepared and kept when it is
// still the tab's client and no release dropped it meanwhile, else
// unregistered and disconnected. Ends the run's turn on the tab, if any.
void giveBackTabClient(const ClientPointer& client, const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery,
                       TabLease* lease)
{
    auto& s = poolState();
    const QString uuid = client->clientUUID();
    const bool connected = client->isConnected();
    if (connected)
        client->prepareForPool(dbc, isUserQuery);
    // Read here, on the thread whose turn it still is: whoever closes the
    // tab asks without touching the client.
    client->setTransactionAfterLastBlock(connected ? client->sessionTransaction() : MorrowSessionTransaction::None);
    bool drop = false;
    {
        // One step with ending the use: a release that comes later finds the
        // tab free and takes the client itself.
        std::lock_guard lock(s.tabMutex);
        const bool retired = finishUseLocked(client.get());
        const bool registered = s.tabClients.value(uuid) == client;
        const bool oldGeneration = client->poolId() != s.generation.load();
        drop = !connected || retired || oldGeneration || !registered;
        if (drop)
            unregisterTabClientLocked(client);
        if (lease)
            lease->releaseLocked();
    }
    if (drop && connected)
        client->disconnect();
}

// Gives back a pooled client: prepared outside the lock queue, then filed
// unless a release dropped it or the generation moved on meanwhile.
void giveBackPooledClient(const ClientPointer& client, const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery)
{
    auto& s = poolState();
    const QString key = dbc ? MorrowDatabaseConnectionPool::poolKey(*dbc) : QString();
    if (key.isEmpty()) {
        logMissingKey();
        finishUse(client.get());
        client->disconnect();
        return;
    }
    if (client->poolId() != s.generation.load()) {
        finishUse(client.get());
        client->disconnect();
        return;
    }
    const bool connected = client->isConnected();
    if (connected)
        client->prepareForPool(dbc, isUserQuery);
    bool filed = false;
    s.lockQueue->sync([&] {
        bool retired = false;
        {
            std::lock_guard lock(s.tabMutex);
            retired = finishUseLocked(client.get());
        }
        if (!connected || retired || client->poolId() != s.generation.load())
            return;
        s.idleLists[key].append(
            std::make_shared<MorrowConnectionEntry>(client, QDateTime::currentDateTimeUtc(), qint64(client->poolId())));
        filed = true;
    });
    // A client that is not connected is just dropped.
    if (!filed && connected)
        client->disconnect();
}

// Counts a run for as long as it goes; refused (false) once draining began.
class PoolRunCount {
public:
    explicit PoolRunCount(bool whileDraining)
    {
        auto& s = poolState();
        std::lock_guard lock(s.runsMutex);
        if (s.draining && !whileDraining)
            return;
        ++s.runsInFlight;
        m_counted = true;
    }
    ~PoolRunCount()
    {
        if (!m_counted)
            return;
        auto& s = poolState();
        std::lock_guard lock(s.runsMutex);
        if (--s.runsInFlight == 0)
            s.runsEnded.notify_all();
    }
    PoolRunCount(const PoolRunCount&) = delete;
    PoolRunCount& operator=(const PoolRunCount&) = delete;
    bool counted() const { return m_counted; }

private:
    bool m_counted = false;
};

// Files a client as running its block for as long as the block goes.
class PoolRunningClient {
public:
    explicit PoolRunningClient(const std::shared_ptr<MorrowDatabaseClient>& client)
        : m_client(client.get())
    {
        auto& s = poolState();
        std::lock_guard lock(s.runsMutex);
        s.clientsRunning.emplace_back(m_client, client);
    }
    ~PoolRunningClient()
    {
        auto& s = poolState();
        std::lock_guard lock(s.runsMutex);
        const auto filed = std::find_if(s.clientsRunning.begin(), s.clientsRunning.end(),
                                        [this](const auto& entry) { return entry.first == m_client; });
        if (filed != s.clientsRunning.end())
            s.clientsRunning.erase(filed);
    }
    PoolRunningClient(const PoolRunningClient&) = delete;
    PoolRunningClient& operator=(const PoolRunningClient&) = delete;

private:
    const MorrowDatabaseClient* m_client;
};

// One run of the main road; also says whether the block started a statement.
struct RunOutcome {
    bool answer = false;
    bool statementStarted = false;
};

QString noTabSessionDomain()
{
    return QBApplicationIdentifier + QStringLiteral(".databaseconnectionpool.noTabSession");
}

RunOutcome runMainRoad(const MorrowPoolBlock& block, const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                       const MorrowPoolRunOptions& options)
{
    const bool allowPooled = options.allowPooled;
    const bool isUserQuery = options.isUserQuery;
    const QString& clientUUID = options.clientUUID;
    RunOutcome outcome;
    if (!dbc)
        return outcome;
    auto& s = poolState();
    const QString key = MorrowDatabaseConnectionPool::poolKey(*dbc);
    if (QBDispatch::isMainThread()) {
        if (s.stopOnMainThreadRuns.load())
            qFatal("A connection-pool run was started on the main thread; the interface would wait for a connection.");
        if (!s.warnedAboutMainThread.exchange(true))
            QBLogHelper::sharedInstance().logError(
                QBError(QBApplicationIdentifier + QStringLiteral(".executeQuery.isOnMainThread"), 0), std::nullopt);
    }
    const PoolRunCount count(options.whileDraining);
    if (!count.counted()) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".databaseconnectionpool.draining"),
                                                   0, QStringLiteral("The application is quitting.")));
        return outcome;
    }

    // The pool decides by the run's own error slot, whatever the caller passed.
    QBError runError;
    ClientPointer client;
    const bool isTab = !clientUUID.isEmpty();
    const bool pooled = !isTab && allowPooled && !key.isEmpty();
    TabLease lease(clientUUID);
    if (isTab) {
        client = lease.registeredClient();
        if (client && !client->isConnected()) {
            // Replaced below; dropping it releases what it still holds.
            unregisterTabClient(client);
            client = nullptr;
        }
        if (!client && options.requireTabSession) {
            QBSetError(error, QBError::withDescription(noTabSessionDomain(), 0,
                                                       QStringLiteral("The connection of the tab to the server is gone.")));
            return outcome;
        }
    } else if (pooled) {
        client = takeIdleClient(key);
    }

    if (!client) {
        client = MorrowDatabaseConnectionPool::connectionWithDetails(dbc, &runError, options.sshDelegate);
        if (!client) {
            if (runError.isNull())
                runError = QBError::withDescription(QBApplicationIdentifier, 0,
                                                    QStringLiteral("The connection could not create a client."));
            QBSetError(error, runError);
            return outcome;
        }
        std::lock_guard lock(s.tabMutex);
        if (isTab) {
            // Registered even when its connect failed: the next run finds it
            // disconnected and replaces it.
            client->setClientUUID(clientUUID);
            s.tabClients.insert(clientUUID, client);
        } else if (pooled) {
            s.pooledInUse.insert(client.get(), key);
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
            // A tab's client stays registered for the tab's next run; a
            // pooled client in an unknown state is not left connected.
            if (!isTab) {
                finishUse(client.get());
                client->disconnect();
            }
            return outcome;
        }

        const quint64 statementsBefore = client->startedStatementCount();
        QBError blockError;
        {
            const PoolRunningClient running(client);
            client->performQueryBlock(block, &blockError);
        }
        outcome.statementStarted = client->startedStatementCount() != statementsBefore;
        if (!blockError.isNull())
            runError = blockError;
    }

    const bool lostConnection = !runError.isNull() && MorrowDatabaseClient::shouldReconnectFromError(runError);
    if (!lostConnection && allowPooled) {
        if (isTab)
            giveBackTabClient(client, dbc, isUserQuery, &lease);
        else
            giveBackPooledClient(client, dbc, isUserQuery);
    } else {
        // A lost connection retires the client; without pooling a tab's
        // client stays registered, disconnected, and is replaced next time.
        client->setTransactionAfterLastBlock(MorrowSessionTransaction::None);
        {
            std::lock_guard lock(s.tabMutex);
            finishUseLocked(client.get());
            if (lostConnection)
                unregisterTabClientLocked(client);
            lease.releaseLocked();
        }
        client->disconnect();
    }

    outcome.answer = runError.isNull();
    if (!outcome.answer)
        QBSetError(error, runError);
    return outcome;
}

} // namespace

QString MorrowDatabaseConnectionPool::poolKey(const MorrowDBC& dbc)
{
    const QString identifier = dbc.poolIdentifier();
    if (identifier.isEmpty())
        return {};
    return md5(identifier);
}

void MorrowDatabaseConnectionPool::beginDraining()
{
    auto& s = poolState();
    std::lock_guard lock(s.runsMutex);
    s.draining = true;
}

bool MorrowDatabaseConnectionPool::isDraining()
{
    auto& s = poolState();
    std::lock_guard lock(s.runsMutex);
    return s.draining;
}

bool MorrowDatabaseConnectionPool::waitForRunsToEnd(int milliseconds)
{
    auto& s = poolState();
    std::unique_lock lock(s.runsMutex);
    return s.runsEnded.wait_for(lock, std::chrono::milliseconds(milliseconds), [&s] { return s.runsInFlight == 0; });
}

void MorrowDatabaseConnectionPool::endDraining()
{
    auto& s = poolState();
    std::lock_guard lock(s.runsMutex);
    s.draining = false;
}

void MorrowDatabaseConnectionPool::cancelRunsInFlight()
{
    auto& s = poolState();
    std::vector<std::shared_ptr<MorrowDatabaseClient>> running;
    {
        std::lock_guard lock(s.runsMutex);
        for (const auto& entry : s.clientsRunning) {
            if (auto client = entry.second.lock();
                client && std::find(running.begin(), running.end(), client) == running.end())
                running.push_back(std::move(client));
        }
    }
    for (const auto& client : running) {
        MorrowQueryCancelHelper::beginCancellingClient(client, [](const QBError& error) {
            if (!error.isNull())
                QBLog(QStringLiteral("A run going at quit could not be cancelled: %1").arg(error.localizedDescription()));
        });
    }
}

int MorrowDatabaseConnectionPool::runsInFlight()
{
    auto& s = poolState();
    std::lock_guard lock(s.runsMutex);
    return s.runsInFlight;
}

void MorrowDatabaseConnectionPool::setStopOnMainThreadRuns(bool stop)
{
    poolState().stopOnMainThreadRuns.store(stop);
}

quint64 MorrowDatabaseConnectionPool::poolGeneration()
{
    return poolState().generation.load();
}

qsizetype MorrowDatabaseConnectionPool::idleConnectionCount(const MorrowDBC& dbc)
{
    const QString key = poolKey(dbc);
    qsizetype count = 0;
    poolState().lockQueue->sync([&] { count = poolState().idleLists.value(key).size(); });
    return count;
}

bool MorrowDatabaseConnectionPool::executeQuery(const MorrowPoolBlock& block, const QString& queryIdentifier,
                                                const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                                                const MorrowPoolRunOptions& options)
{
    if (!dbc) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".noConnectionDetails"), 0,
                                                   QStringLiteral("No connection details specified.")));
        return false;
    }
    // A session this thread holds for the details takes the run (see MorrowPoolPin).
    if (options.clientUUID.isEmpty() && MorrowPoolPin::anyPinned()) {
        if (const MorrowPoolPin::Runner runner = MorrowPoolPin::runnerFor(poolKey(*dbc))) {
            // Counted as every run is, and refused alike while the application quits.
            const PoolRunCount count(options.whileDraining);
            if (!count.counted()) {
                QBSetError(error, QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".databaseconnectionpool.draining"),
                                                           0, QStringLiteral("The application is quitting.")));
                return false;
            }
            QBError runError;
            runner(block, &runError);
            QBSetError(error, runError);
            return runError.isNull();
        }
    }
    const RunOutcome first = runMainRoad(block, dbc, error, options);
    // Only a lost connection before any statement reached the server makes a
    // rerun safe: after that, the block's statements could run twice.
    if (options.retryOnError && error && !error->isNull() && MorrowDatabaseClient::shouldReconnectFromError(*error)
        && !first.statementStarted) {
        // A fresh client, made, used once and disconnected.
        *error = QBError();
        MorrowPoolRunOptions again = options;
        again.allowPooled = false;
        again.retryOnError = false;
        return executeQuery(block, queryIdentifier, dbc, error, again);
    }
    return first.answer;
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
    client->setPoolId(poolState().generation.load());
    if (client->connect(error, sshDelegate) && !dbc->connectionId().isEmpty())
        QBNotificationCenter::defaultCenter().post(clientConnectedNotificationName(), dbc->connectionId());
    return client;
}

QString MorrowDatabaseConnectionPool::clientConnectedNotificationName()
{
    return QStringLiteral("MorrowDatabaseConnectionPoolClientConnected");
}

std::shared_ptr<MorrowDatabaseClient> MorrowDatabaseConnectionPool::takeIdleConnection(const std::shared_ptr<MorrowDBC>& dbc)
{
    const QString key = dbc ? poolKey(*dbc) : QString();
    if (key.isEmpty())
        return nullptr;
    ClientPointer client = takeIdleClient(key);
    // The pool forgets it: the caller keeps it.
    if (client)
        finishUse(client.get());
    return client;
}

void MorrowDatabaseConnectionPool::releaseConnection(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                     const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery)
{
    if (!client)
        return;
    if (!client->clientUUID().isEmpty())
        giveBackTabClient(client, dbc, isUserQuery, nullptr);
    else
        giveBackPooledClient(client, dbc, isUserQuery);
}

void MorrowDatabaseConnectionPool::addConnectionToPool(const std::shared_ptr<MorrowDatabaseClient>& client)
{
    if (client)
        releaseConnection(client, client->dbc(), false);
}

void MorrowDatabaseConnectionPool::releaseAllConnections()
{
    auto& s = poolState();
    // Clients in use are refused when given back, as their generation is old.
    s.generation.fetch_add(1);
    QList<ClientPointer> clients;
    s.lockQueue->sync([&] {
        for (const QList<EntryPointer>& list : std::as_const(s.idleLists)) {
            for (const EntryPointer& entry : list)
                clients << entry->client();
        }
        s.idleLists.clear();
        // A tab's idle client is taken here; one in use is disconnected by
        // its own run when that ends.
        std::lock_guard lock(s.tabMutex);
        for (auto it = s.tabClients.begin(); it != s.tabClients.end();) {
            if (s.tabsInUse.contains(it.key())) {
                ++it;
                continue;
            }
            clients << it.value();
            it = s.tabClients.erase(it);
        }
    });
    disconnectAll(clients);
}

void MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    const QString key = dbc ? poolKey(*dbc) : QString();
    if (key.isEmpty()) {
        logMissingKey();
        return;
    }
    auto& s = poolState();
    const QString descriptionDigest = md5(dbc->description());
    QList<ClientPointer> clients;
    s.lockQueue->sync([&] {
        const auto list = s.idleLists.find(key);
        if (list != s.idleLists.end()) {
            for (const EntryPointer& entry : std::as_const(*list))
                clients << entry->client();
            s.idleLists.erase(list);
        }
        std::lock_guard lock(s.tabMutex);
        for (auto it = s.tabClients.begin(); it != s.tabClients.end();) {
            const auto details = it.value()->dbc();
            if (!details || md5(details->description()) != descriptionDigest) {
                ++it;
                continue;
            }
            if (s.tabsInUse.contains(it.key())) {
                s.retireOnReturn.insert(it.value().get());
                ++it;
                continue;
            }
            clients << it.value();
            it = s.tabClients.erase(it);
        }
        for (auto it = s.pooledInUse.cbegin(); it != s.pooledInUse.cend(); ++it) {
            if (it.value() == key)
                s.retireOnReturn.insert(it.key());
        }
    });
    disconnectAll(clients);
}

void MorrowDatabaseConnectionPool::releaseConnectionByUUID(const QString& clientUUID)
{
    if (clientUUID.isEmpty())
        return;
    auto& s = poolState();
    QList<ClientPointer> taken;
    s.lockQueue->sync([&] {
        {
            std::lock_guard lock(s.tabMutex);
            // A client in use is no longer the tab's once unregistered: its
            // run disconnects it when it gives it back.
            const ClientPointer registered = s.tabClients.take(clientUUID);
            if (registered && !s.tabsInUse.contains(clientUUID))
                taken << registered;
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

MorrowSessionTransaction MorrowDatabaseConnectionPool::tabTransaction(const QString& clientUUID)
{
    if (clientUUID.isEmpty())
        return MorrowSessionTransaction::None;
    auto& s = poolState();
    std::lock_guard lock(s.tabMutex);
    const ClientPointer client = s.tabClients.value(clientUUID);
    return client ? client->transactionAfterLastBlock() : MorrowSessionTransaction::None;
}

MorrowPoolRunOptions MorrowDatabaseConnectionPool::onTabSession(const std::shared_ptr<MorrowDBC>& dbc, MorrowPoolRunOptions options)
{
    const QString uuid = dbc ? dbc->clientUUID() : QString();
    if (uuid.isEmpty())
        return options;
    auto& s = poolState();
    std::lock_guard lock(s.tabMutex);
    const ClientPointer client = s.tabClients.value(uuid);
    if (!client || client->transactionAfterLastBlock() == MorrowSessionTransaction::None)
        return options;
    options.clientUUID = uuid;
    options.requireTabSession = true;
    return options;
}

bool MorrowDatabaseConnectionPool::isNoTabSessionError(const QBError& error)
{
    return error.domain() == noTabSessionDomain();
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
