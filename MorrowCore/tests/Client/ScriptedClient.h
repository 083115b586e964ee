#pragma once

#include "Client/MorrowDBC.h"
#include "Client/MorrowDatabaseClient.h"
#include <QBCore/Platform/QBError.h>
#include "Pool/MorrowQueryExecutionSettings.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QBChilkatSSHTunnelHelper;

// What a scripted connection's clients report and how they misbehave on demand.
struct ScriptedServer {
    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
    std::atomic<int> prepareForPoolCalls{0};
    // The next connects that fail, with this description.
    std::atomic<int> failingConnects{0};
    QString connectFailure = QStringLiteral("Access denied for user");
    // A preparation error for the next runs.
    std::atomic<int> failingPreparations{0};
    // What cancelCurrentQuery answers, and the error it sets (when not empty).
    std::atomic<bool> cancelSucceeds{true};
    QString cancelFailure;

    // Run inside disconnect and prepareForPool, as a slow server would keep
    // them waiting; set before the clients are used.
    std::function<void()> duringDisconnect;
    std::function<void()> duringPrepareForPool;
    // Disconnects that reached a client while a block ran on it.
    std::atomic<int> disconnectsDuringBlocks{0};

    std::mutex mutex;
    QList<MorrowQueryExecutionSettings> preparedSettings;
};

// Connection details whose clients talk to a ScriptedServer. The pool
// identifier leaves the current database out when sharedAcrossDatabases is set.
class ScriptedDBC : public MorrowDBC {
public:
    explicit ScriptedDBC(std::shared_ptr<ScriptedServer> server = std::make_shared<ScriptedServer>());

    static std::shared_ptr<ScriptedDBC> make(const QString& connectionId,
                                             std::shared_ptr<ScriptedServer> server = std::make_shared<ScriptedServer>());

    const std::shared_ptr<ScriptedServer>& server() const { return m_server; }
    bool sharedAcrossDatabases = false;
    quint64 scriptedDefaultPort = 5432;

    std::shared_ptr<MorrowDatabaseClient> createNewClient() override;
    std::shared_ptr<MorrowDBC> copyWithZone() const override;
    QString poolIdentifier() const override;
    quint64 defaultPort() const override { return scriptedDefaultPort; }
    MorrowDatabaseClientClass databaseClientClass() const override;

private:
    std::shared_ptr<ScriptedServer> m_server;
};

class ScriptedClient : public MorrowDatabaseClient {
public:
    explicit ScriptedClient(const std::shared_ptr<ScriptedDBC>& dbc);
    ~ScriptedClient() override;

    bool connect(QBError* error = nullptr) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override;
    bool isConnected() override { return m_connected.load(); }
    void disconnect() override;
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override;
    void prepareForQueryExecution(const MorrowQueryExecutionSettings& settings, QBError* error) override;
    void prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery) override;
    bool cancelCurrentQuery(QBError* error = nullptr) override;
    bool performQueryBlock(const MorrowPoolBlock& block, QBError* error = nullptr) override;
    // A statement: fails with a lost-connection error, before reaching the
    // server, once the connection was lost; otherwise counts as started.
    bool executeNonQuery(const QString& sql, QBError* error = nullptr) override;

    // Drops the connection as a server restart would.
    void loseConnection() { m_connected.store(false); }
    const std::shared_ptr<QBChilkatSSHTunnelHelper>& tunnel() const { return m_tunnel; }

private:
    std::shared_ptr<ScriptedServer> m_server;
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_blocksRunning{0};
    std::shared_ptr<QBChilkatSSHTunnelHelper> m_tunnel;
};

// An error carrying the description.
QBError scriptedError(const QString& description);
// Runs the work on a thread of its own and waits, as the query tabs' workers do.
void runOnWorker(const std::function<void()>& work);
