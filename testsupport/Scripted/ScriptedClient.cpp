/*
 * Makes connection details and clients that act out a server in memory. Clients and copies of the
 * details share one ScriptedServer: its counters record what reached them, and its hooks, failure
 * counts and messages decide how connects, preparations and cancels turn out. A client keeps only
 * its own connected flag, cancel flag, running block count and tunnel.
 */
#include "ScriptedClient.h"

#include "ScriptedCatalogue.h"
#include "ScriptedGridHelpers.h"

#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>

#include <QThread>

#include <thread>

ScriptedDBC::ScriptedDBC(std::shared_ptr<ScriptedServer> server) : m_server(std::move(server)) {}

std::shared_ptr<ScriptedDBC> ScriptedDBC::make(const QString& connectionId, std::shared_ptr<ScriptedServer> server)
{
    auto dbc = std::make_shared<ScriptedDBC>(std::move(server));
    dbc->setConnectionId(connectionId);
    dbc->setHost(QStringLiteral("dbhost"));
    dbc->setUsername(QStringLiteral("alice"));
    dbc->setDatabase(QStringLiteral("sales"));
    return dbc;
}

std::shared_ptr<MorrowDatabaseClient> ScriptedDBC::createNewClient()
{
    // shared_from_this needs details owned by a shared_ptr, as make returns them.
    return std::make_shared<ScriptedClient>(std::static_pointer_cast<ScriptedDBC>(shared_from_this()));
}

std::shared_ptr<MorrowDBC> ScriptedDBC::copyWithZone() const
{
    // The copy talks to the same server, so both add to the same counters. A public field added to
    // ScriptedDBC needs its own line here.
    auto copy = std::make_shared<ScriptedDBC>(m_server);
    copyBaseFieldsTo(*copy);
    copy->sharedAcrossDatabases = sharedAcrossDatabases;
    copy->scriptedDefaultPort = scriptedDefaultPort;
    return copy;
}

QString ScriptedDBC::poolIdentifier() const
{
    if (!sharedAcrossDatabases)
        return description();
    // For make("c1", ...) this gives "Scripted c1 alice@dbhost", whatever the current database.
    return QStringLiteral("Scripted ") + connectionId() + QLatin1Char(' ') + username() + QLatin1Char('@') + host();
}

std::shared_ptr<MorrowResultSetViewControllerHelper> ScriptedDBC::createResultSetViewControllerHelper()
{
    return std::make_shared<ScriptedResultSetViewControllerHelper>(shared_from_this());
}

std::shared_ptr<QBEditRowHelper> ScriptedDBC::createEditRowHelper()
{
    auto helper = std::make_shared<ScriptedEditRowHelper>();
    helper->setDbc(copyWithZone());
    return helper;
}

MorrowDatabaseClientClass ScriptedDBC::databaseClientClass() const
{
    auto clientClass = MorrowDatabaseClientClass::base();
    clientClass.className = QStringLiteral("ScriptedClient");
    return clientClass;
}

ScriptedClient::ScriptedClient(const std::shared_ptr<ScriptedDBC>& dbc)
    : MorrowDatabaseClient(dbc), m_server(dbc->server())
{
}

ScriptedClient::~ScriptedClient() = default;

bool ScriptedClient::connect(QBError* error)
{
    return connect(error, nullptr);
}

bool ScriptedClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate)
{
    // Counted before anything can fail, so refused attempts are included.
    ++m_server->connects;
    if (m_server->duringConnect)
        m_server->duringConnect();
    // The overload without a delegate passes null, so nothing is asked there.
    if (m_server->askDuringConnect && sshDelegate)
        m_server->askDuringConnect(*this, *sshDelegate);
    // A tunnel failure returns before the refusals are looked at, and so uses none of them up.
    if (dbc()->sshTunnelModel()) {
        QBError tunnelError;
        m_tunnel = initializeSSH(sshDelegate, true, &tunnelError);
        if (!m_tunnel || !tunnelError.isNull()) {
            QBSetError(error, tunnelError);
            return false;
        }
    }
    // One refusal taken at a time: connects at once refuse exactly as many.
    int refusals = m_server->failingConnects.load();
    // A failed exchange reloads refusals, so the loop ends once this call has taken one or none
    // are left. After taking one, refusals still holds the count from before, above zero, and the
    // connect is refused. With failingConnects at 2, three connects at once give two refusals and
    // one success.
    while (refusals > 0 && !m_server->failingConnects.compare_exchange_weak(refusals, refusals - 1)) {
    }
    if (refusals > 0) {
        QBSetError(error, scriptedError(m_server->connectFailure));
        return false;
    }
    m_connected.store(true);
    return true;
}

QString ScriptedClient::lostConnectionMessage()
{
    return QStringLiteral("server closed the connection unexpectedly");
}

void ScriptedClient::disconnect()
{
    ++m_server->disconnects;
    // Checked before the hook runs, since the block may end while the hook waits. The client still
    // reports itself connected during the hook.
    if (m_blocksRunning.load() > 0)
        ++m_server->disconnectsDuringBlocks;
    if (m_server->duringDisconnect)
        m_server->duringDisconnect();
    m_connected.store(false);
}

std::optional<QList<MorrowDatabaseEntry>> ScriptedClient::listDatabases(QBError*)
{
    if (m_server->catalogue) {
        QList<MorrowDatabaseEntry> databases;
        for (const QString& name : m_server->catalogue->databases())
            databases.append({true, false, name});
        return databases;
    }
    return QList<MorrowDatabaseEntry>{{true, false, QStringLiteral("sales")}};
}

void ScriptedClient::prepareForQueryExecution(const MorrowQueryExecutionSettings& settings, QBError* error)
{
    {
        // Clients on several threads append to this plain list. Settings are recorded even when
        // the preparation then fails.
        std::lock_guard lock(m_server->mutex);
        m_server->preparedSettings << settings;
    }
    if (m_server->failingPreparations.load() > 0) {
        --m_server->failingPreparations;
        QBSetError(error, scriptedError(QStringLiteral("Session could not be prepared")));
    }
}

void ScriptedClient::prepareForPool(const std::shared_ptr<MorrowDBC>&, bool)
{
    ++m_server->prepareForPoolCalls;
    if (m_server->duringPrepareForPool)
        m_server->duringPrepareForPool();
    // Stored into the shared flag, not a new one, because the cursors hold the same object. It
    // comes after the hook, so a cancel set during the hook is cleared too.
    m_cancelled->store(false);
}

bool ScriptedClient::performQueryBlock(const MorrowPoolBlock& block, QBError* error)
{
    // A count, not a flag, so blocks that overlap or nest on this client are still seen as running
    // until the last one ends.
    ++m_blocksRunning;
    const bool answer = MorrowDatabaseClient::performQueryBlock(block, error);
    --m_blocksRunning;
    return answer;
}

bool ScriptedClient::cancelCurrentQuery(QBError* error)
{
    // Set whatever the server then answers. The error and the result are separate settings, so a
    // cancel can report an error and still return true.
    m_cancelled->store(true);
    if (!m_server->cancelFailure.isEmpty())
        QBSetError(error, scriptedError(m_server->cancelFailure));
    return m_server->cancelSucceeds.load();
}

QBError scriptedError(const QString& description)
{
    // These errors share one domain and code, so tests tell them apart by description.
    return QBError::withDescription(QStringLiteral("com.morrow.bench.scripted"), 7, description);
}

void runOnWorker(const std::function<void()>& work)
{
    // Joined as ThreadSanitizer sees it: QThread::wait ends inside Qt, where it cannot look.
    std::thread thread(work);
    // The work is finished on return, so it may refer to the caller's local variables.
    thread.join();
}

void ScriptedServer::addTable(ScriptedTable table)
{
    // Once a catalogue exists, listDatabases reports its databases in place of the fixed sales.
    if (!catalogue)
        catalogue = std::make_shared<ScriptedCatalogue>();
    catalogue->addTable(std::move(table));
}
