#pragma once

#include "ScriptedCatalogue.h"

#include <MorrowCore/Client/MorrowChangedRowsClient.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowFillRule.h>
#include <MorrowCore/Pool/MorrowQueryExecutionSettings.h>
#include <QBCore/Platform/QBError.h>

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QBChilkatSSHTunnelHelper;

// A stand-in connector for the tests of everything above the connectors: the
// pool, the filler, the query tab's and the tree's use of a client. Its
// "server" answers a small script language, one statement at a time:
//
//   ROWS n [SLOW ms] [FAIL AFTER k message]
//       n rows of (id integer 1..n, name text "row i", amount decimal "i.50"),
//       waiting ms before each row; with FAIL AFTER, reading fails after k
//       rows with the message. A cancel ends the rows with an error.
//   FAIL message      the statement fails with the message; one that says
//                     "near word" marks the word where it stands in the
//                     statement, as a server's error does in the editor
//   LOSE              the connection drops: "server closed the connection
//                     unexpectedly", and the client is no longer connected
//   OK n              a statement without rows that changes n rows
//   SELECT * FROM t, UPDATE t ..., DELETE FROM t ...
//                     on a table of the server's catalogue: its rows, or the
//                     rows changed (see ScriptedCatalogue.h)
//   anything else     OK 0 (BEGIN, COMMIT and ROLLBACK of transactions too)
//
// Comments ("--" lines and "/* */") in front of a statement are skipped, as
// a server skips them.
//
// Rows reach the result holder through MorrowResultSetFiller by the server's
// fill rule (by default an empty first hand-over, then 100 rows at a time).

// What a scripted connection's clients report and how they misbehave on demand.
struct ScriptedServer {
    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
    std::atomic<int> prepareForPoolCalls{0};
    // Statements the clients ran.
    std::atomic<int> statementsRun{0};
    // The next connects that fail, with this description.
    std::atomic<int> failingConnects{0};
    QString connectFailure = QStringLiteral("Access denied for user");
    // A preparation error for the next runs.
    std::atomic<int> failingPreparations{0};
    // What cancelCurrentQuery answers, and the error it sets (when not empty).
    std::atomic<bool> cancelSucceeds{true};
    QString cancelFailure;
    MorrowFillRule fillRule{0, 100, false};

    // Run inside disconnect and prepareForPool, as a slow server would keep
    // them waiting; set before the clients are used.
    std::function<void()> duringDisconnect;
    // Run inside connect, as a port that takes the connection and never
    // answers would keep it waiting.
    std::function<void()> duringConnect;
    // Run inside connect with the connect's delegate, as a login that asks
    // the user something would.
    std::function<void(MorrowDatabaseClient&, MorrowDatabaseClientDelegate&)> askDuringConnect;
    std::function<void()> duringPrepareForPool;
    // Disconnects that reached a client while a block ran on it.
    std::atomic<int> disconnectsDuringBlocks{0};

    std::mutex mutex;
    QList<MorrowQueryExecutionSettings> preparedSettings;

    // When set, its databases are the ones listed, and its statements (the
    // catalogue queries, SELECT * FROM, UPDATE and DELETE of its tables) are
    // answered from it before the script language.
    std::shared_ptr<ScriptedCatalogue> catalogue;
    // Every statement the clients ran, in order (under the mutex).
    QStringList statementLog;

    // Adds the table to the catalogue, making one when there is none; before
    // the clients are used.
    void addTable(ScriptedTable table);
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
    // No completion: once any completion helper exists in the test program,
    // it follows object notifications, whichever test posts them.
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override { return nullptr; }
    // The grid's helpers over the server's tables (ScriptedGridHelpers.h).
    std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper() override;
    std::shared_ptr<QBEditRowHelper> createEditRowHelper() override;

    // Its own dialect, standard SQL (ScriptedDialect.cpp).
    std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const override;
    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override;
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override;
    QStringList sqlKeywords() const override;
    QStringList sqlFunctions() const override;
    QStringList functionsAndKeywords() const override;
    bool isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const override;
    // The catalogue queries (ScriptedCatalogue.cpp).
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override;

private:
    std::shared_ptr<ScriptedServer> m_server;
};

class ScriptedClient : public MorrowDatabaseClient, public MorrowChangedRowsClient {
public:
    explicit ScriptedClient(const std::shared_ptr<ScriptedDBC>& dbc);
    ~ScriptedClient() override;

    // The message a dropped connection reports.
    static QString lostConnectionMessage();

    bool connect(QBError* error = nullptr) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override;
    bool isConnected() override { return m_connected.load(); }
    void disconnect() override;
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override;
    void prepareForQueryExecution(const MorrowQueryExecutionSettings& settings, QBError* error) override;
    // Clears the cancel flag, as every connector does when the pool takes a client back.
    void prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery) override;
    // Sets the cancel flag, then answers as the server is told to.
    bool cancelCurrentQuery(QBError* error = nullptr) override;
    bool hasBeenCancelled() override { return m_cancelled->load(); }

    using MorrowDatabaseClient::executeNonQuery;
    using MorrowDatabaseClient::executeQuery;
    using MorrowDatabaseClient::executeQueryDetails;
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, QBError* error = nullptr) override;
    bool executeNonQuery(const QString& sql, QBError* error = nullptr) override;
    // Counts the blocks running on this client, so a test sees a disconnect
    // that reaches it behind a running block's back.
    bool performQueryBlock(const MorrowPoolBlock& block, QBError* error = nullptr) override;
    bool executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                             std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap& parameters,
                             const MorrowRunCallbacks& callbacks, QBError* error = nullptr) override;

    bool beginTransaction(QBError* error = nullptr) override;
    bool commitTransaction(QBError* error = nullptr) override;
    bool rollbackTransaction(QBError* error = nullptr) override;

    // Drops the connection as a server restart would.
    void loseConnection() { m_connected.store(false); }
    const std::shared_ptr<QBChilkatSSHTunnelHelper>& tunnel() const { return m_tunnel; }

private:
    // The statement's cursor, or null with the error (a statement without rows
    // answers an empty cursor).
    std::shared_ptr<DatabaseResultSet> run(const QString& sql, QBError* error);

    std::shared_ptr<ScriptedServer> m_server;
    std::atomic<bool> m_connected{false};
    // Shared with the cursors, which stop their rows on a cancel.
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::atomic<int> m_blocksRunning{0};
    std::shared_ptr<QBChilkatSSHTunnelHelper> m_tunnel;
};

// An error carrying the description.
QBError scriptedError(const QString& description);
// Runs the work on a thread of its own and waits, as the query tabs' workers do.
void runOnWorker(const std::function<void()>& work);
