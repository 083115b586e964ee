#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/MorrowClient.h>
#include <MorrowCore/Client/MorrowRunCallbacks.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QChar>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class DatabaseResultSet;
class MorrowDatabaseClient;
class QBChilkatSSHTunnelDelegate;
class QBChilkatSSHTunnelHelper;
class QBDatabaseResultSetHelper;
class QBError;
class QBQueryDetails;

// The work the pool runs on a client; it reports failure through the error.
using MorrowPoolBlock = std::function<void(const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error)>;
using MorrowQueryDetailsList = QList<std::shared_ptr<QBQueryDetails>>;

// Where a session stands on transactions: none open (each statement commits
// on its own), one open, or one open that failed and can only be rolled back
// (PostgreSQL's aborted transaction, where a COMMIT rolls back).
enum class MorrowSessionTransaction { None, Open, Failed };

// A client class as a value: its class operations.
struct MORROWCORE_EXPORT MorrowDatabaseClientClass {
    QString className;
    std::function<void(const QBError& error, const QVariantMap& details)> reportError;
    std::function<QString(const QString& text)> replaceNewlineWithSQL;

    // The base's operations, named "MorrowDatabaseClient".
    static MorrowDatabaseClientClass base();
};

// The base of every connector's client: one object owns one connection and
// runs statements on it. The pool creates, connects, prepares, runs and
// releases clients; one thread uses a client at a time, except for
// cancelCurrentQuery, which comes from another thread while a statement runs.
//
// Every connector implements connect (both forms), isConnected, disconnect
// and listDatabases: they are pure virtual. The operations some connectors
// leave out stop the process with "<class>:<operation> must be overridden in
// a subclass/category" when a caller reaches them on such a client.
//
// The destructor releases everything the client holds (driver handles, the
// server connection, an unpooled SSH tunnel), whether or not disconnect was
// called: the pool may drop a client without disconnecting it. disconnect may
// wait for the server (network connectors), so the pool calls it, and
// prepareForPool, only outside its own locks, on a thread of its callers.
class MORROWCORE_EXPORT MorrowDatabaseClient : public MorrowClient,
                                               public std::enable_shared_from_this<MorrowDatabaseClient> {
public:
    ~MorrowDatabaseClient() override;
    MorrowDatabaseClient(const MorrowDatabaseClient&) = delete;
    MorrowDatabaseClient& operator=(const MorrowDatabaseClient&) = delete;

    // Class operations.
    // Logs both through the application log's error report.
    static void reportError(const QBError& error, const QVariantMap& details);
    static QString replaceNewlineWithSQL(const QString& text);
    // Whether the error says the connection to the server is gone.
    static bool shouldReconnectFromError(const QBError& error);
    // The name a session gives the server for its program (PostgreSQL's
    // application_name, MySQL's program_name, MongoDB's appname).
    static constexpr const char* sessionProgramName = "Morrow Bench";

    // Fields.
    QString clientUUID() const override;
    void setClientUUID(const QString& value);
    std::shared_ptr<MorrowDBC> dbc() const;
    void setDbc(const std::shared_ptr<MorrowDBC>& value);
    // The pool generation the client was made in.
    quint64 poolId() const { return m_poolId.load(); }
    void setPoolId(quint64 value) { m_poolId.store(value); }
    QStringList defaultSchemas() const;
    void setDefaultSchemas(const QStringList& value);

    // The client protocol (connect, isConnected, disconnect and listDatabases
    // are the connector's own; connect with a delegate opens the details' SSH
    // tunnel first, through initializeSSH). Both hooks do nothing here.
    void prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery) override;
    void prepareForQueryExecution(const MorrowQueryExecutionSettings& settings, QBError* error) override;

    // How many statements the client has handed to its server. A connector
    // calls noteStatementStarted once the driver has sent a statement (the
    // server may have run it), not for one that failed before it was sent,
    // such as on a connection found dead. The pool reruns a block after a
    // lost connection only when the count did not move during the block.
    quint64 startedStatementCount() const { return m_startedStatements.load(); }
    void noteStatementStarted() { m_startedStatements.fetch_add(1); }

    // Cancels the running statement; safe to call while another thread executes.
    virtual bool cancelCurrentQuery(QBError* error = nullptr);
    virtual bool hasBeenCancelled();
    virtual QBError lastError();
    virtual bool beginTransaction(QBError* error = nullptr);
    virtual bool commitTransaction(QBError* error = nullptr);
    virtual bool rollbackTransaction(QBError* error = nullptr);
    // A savepoint in the session's open transaction, for work that must be
    // undone on its own without ending the transaction the session holds
    // (the user's). The SQL-standard statements here; a connector whose
    // dialect differs overrides them. A rollback to the savepoint sets what
    // rollbackUndidEverything answers, as a rollback does.
    virtual bool setSavepoint(const QString& name, QBError* error = nullptr);
    virtual bool rollbackToSavepoint(const QString& name, QBError* error = nullptr);
    virtual bool releaseSavepoint(const QString& name, QBError* error = nullptr);
    // Whether the last rollback took back every change of its transaction:
    // false when a table that cannot roll back took some (MySQL's MyISAM and
    // Aria; every ClickHouse table). True in the base.
    virtual bool rollbackUndidEverything() const { return true; }
    // The session's transaction as its client library last heard from the
    // server (never a reading of the SQL that was run): a session lost or
    // closed with one open loses its changes. None in the base, and for a
    // client not connected.
    virtual MorrowSessionTransaction sessionTransaction() { return MorrowSessionTransaction::None; }
    bool sessionHasOpenTransaction() { return sessionTransaction() != MorrowSessionTransaction::None; }
    // The session's transaction when the client's last pool block ended, as
    // the pool read it then on the block's thread; any thread may ask.
    MorrowSessionTransaction transactionAfterLastBlock() const { return m_transactionAfterLastBlock.load(); }
    void setTransactionAfterLastBlock(MorrowSessionTransaction value) { m_transactionAfterLastBlock.store(value); }
    // The path of the table a bare name means on this session now, as its
    // search path or current database resolves it ({schema, name},
    // {database, name}): the session's own place may not be where the
    // connection's default points. Nothing where the name names no table
    // or the connector cannot say (the base). Runs nothing that could fail
    // the session's open transaction.
    virtual std::optional<QStringList> sessionTablePath(const QString& name, QBError* error = nullptr);
    // A forward-only cursor over the statement's result, or null and the error.
    virtual std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, QBError* error = nullptr);
    virtual std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, const QVariantMap& parameters,
                                                            QBError* error = nullptr);
    virtual bool executeNonQuery(const QString& sql, QBError* error = nullptr);
    virtual bool executeNonQuery(const QString& sql, const QVariantMap& parameters, QBError* error = nullptr);
    // Runs the statements in order into result sets of the holder, checking
    // the cancel flag before each; stops at the first error, which goes to
    // the out-parameter. Callers judge by the error, not by the answer. A
    // connector implements it with MorrowResultSetFiller::runStatements,
    // opening each statement's cursor.
    virtual bool executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                                     std::shared_ptr<QBDatabaseResultSetHelper>& resultSet,
                                     const QVariantMap& parameters, const MorrowRunCallbacks& callbacks,
                                     QBError* error = nullptr);
    // The same without parameters.
    bool executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                             std::shared_ptr<QBDatabaseResultSetHelper>& resultSet,
                             const MorrowRunCallbacks& callbacks = {}, QBError* error = nullptr);
    // Calls the block with this client; true unless the error out-parameter
    // was given and holds an error afterwards.
    virtual bool performQueryBlock(const MorrowPoolBlock& block, QBError* error = nullptr);
    // "INSERT INTO <target> (<columns>) SELECT <columns> FROM <source>", names
    // escaped by the details' escaper; "SELECT *" without a column list.
    virtual QString queryForCopyDataFromTablePath(const QStringList& sourcePath, const QStringList& targetPath,
                                                  const QStringList& columnNames);
    // Called once a table's script made its copy, before any row is copied:
    // what the script cannot say for a second table (a copy draws from no
    // sequence of its source's). True when nothing is to do.
    virtual bool finishDuplicatedTable(const QStringList& sourcePath, const QStringList& copyPath, QBError* error = nullptr);
    // The CSV a query's rows are copied as: CSVExporter's separator,
    // qualifier and NULL text, with no number formatter.
    struct CSVCopyFormat {
        QChar separator = QLatin1Char(',');
        QChar qualifier = QLatin1Char('"');
        QString nullText;
    };
    using CSVColumnsBlock = std::function<void(const QStringList& names)>;
    // Whole lines of the text, with how many rows were copied so far; false stops the copy.
    using CSVLinesBlock = std::function<bool(const char* text, qsizetype size, qint64 rows)>;
    // Copies the query's rows through the server's own bulk output, as the
    // CSV lines (without a header) CSVExporter writes of this client's rows
    // in that format, byte for byte: columns gets the names before any line,
    // lines the text in pieces. False with the error when the copy failed,
    // false without one when lines stopped it. Nothing, before anything was
    // run or handed on, when the client cannot copy this query so (the base
    // never can); the caller then reads the rows.
    virtual std::optional<bool> copyQueryAsCSV(const QString& query, const CSVCopyFormat& format,
                                               const CSVColumnsBlock& columns, const CSVLinesBlock& lines,
                                               QBError* error = nullptr);
    // Opens the SSH tunnel of the details, from the tunnel pool when allowed.
    // The set-up failed when the answer is null or the error holds an error
    // (the pool may answer a tunnel whose connect failed).
    std::shared_ptr<QBChilkatSSHTunnelHelper> initializeSSH(const std::shared_ptr<QBChilkatSSHTunnelDelegate>& delegate,
                                                            bool allowSSHPool, QBError* error = nullptr);
    virtual void endQueryBlock();
    virtual void performKeepAliveTask();

protected:
    // Connectors make their clients from the details they serve.
    MorrowDatabaseClient();
    explicit MorrowDatabaseClient(std::shared_ptr<MorrowDBC> dbc);

private:
    mutable std::mutex m_mutex;
    QString m_clientUUID;
    std::shared_ptr<MorrowDBC> m_dbc;
    std::atomic<quint64> m_poolId{0};
    std::atomic<quint64> m_startedStatements{0};
    std::atomic<MorrowSessionTransaction> m_transactionAfterLastBlock{MorrowSessionTransaction::None};
    QStringList m_defaultSchemas;
};

using MorrowDatabaseClientPointer = std::shared_ptr<MorrowDatabaseClient>;
