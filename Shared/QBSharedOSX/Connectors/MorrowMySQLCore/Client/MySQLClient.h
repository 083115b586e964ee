#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Client/MorrowChangedRowsClient.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowFillRule.h>
#include <MorrowCore/Client/MorrowSQLClient.h>
#include <MorrowCore/Client/MorrowStringModeClient.h>
#include <QBCore/Platform/QBError.h>

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

struct st_mysql;
class MorrowDatabaseClientDelegate;
class MySQLDatabaseConnectionDetails;
class QBChilkatSSHTunnelHelper;
class QBQueryDetails;
class SQLMetadataTokenizerOptions;

// The MySQL and MariaDB client over MariaDB Connector/C. Connecting tries
// TLS first (verified: the user's CA, else the system store, and the host
// name; TLS 1.2 and 1.3 only) and falls back to plain TCP only where the
// connection stays on this machine or runs through the SSH tunnel; clear-text
// passwords are refused outside TLS, the tunnel and this machine. After the
// server accepts, the session is set up (expired password, database,
// version, time zone). Statements stream their rows unbuffered.
class MORROWMYSQLCORE_EXPORT MySQLClient : public MorrowDatabaseClient,
                                           public MorrowSQLClient,
                                           public MorrowChangedRowsClient,
                                           public MorrowStringModeClient {
public:
    explicit MySQLClient(std::shared_ptr<MorrowDBC> dbc);
    ~MySQLClient() override;

    static MorrowDatabaseClientClass clientClass();
    static void reportError(const QBError& error, const QVariantMap& details);
    // The library's one-time set-up; any thread, once per process.
    static void initializeLibrary();
    // The handle's error: its message ending in "." and " (Error #n)";
    // "Lost connection to the server." without a handle; none when clean.
    static QBError lastError(st_mysql* mysql);
    // Whether table comments can be read on the connection's server (0 not
    // known, 1 yes, 2 no), as the first client of the process found out.
    static qint64 commentsEnabledForConnectionId(const QString& connectionId);
    // The plug-in name of a method code; "Default" for the others.
    static QString displayNameForMethod(qint64 method);
    // Hosts a connection to which stays on this machine.
    static bool isLocalHost(const QString& host);
    // The first DEFINER clause (with the blank before it) removed.
    static QString removeDefinerFromStatement(const QString& statement);
    // The statement with its DEFINER clause in the versioned comment the
    // dump tool writes ("/*!50017 DEFINER=`u`@`h`*/" for a version of
    // 50017): the definer stays where the loading account may name
    // another, and the clause is passed over by a server that has none.
    static QString definerAsVersionedComment(const QString& statement, int version);
    // A definer as information_schema gives it ("user@host"), as a clause
    // of the same form; empty for none.
    static QString definerClause(const QString& definer, int version);
    // Rows reach the grid 99 first, then 100 at a time.
    static MorrowFillRule fillRule();

    std::shared_ptr<MySQLDatabaseConnectionDetails> mysqlDbc() const;

    bool connect(QBError* error = nullptr) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override;
    bool isConnected() override;
    void disconnect() override;
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override;
    void prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery) override;

    QBError lastError() override;
    bool cancelCurrentQuery(QBError* error = nullptr) override;
    bool hasBeenCancelled() override;
    bool beginTransaction(QBError* error = nullptr) override;
    MorrowSessionTransaction sessionTransaction() override;
    bool commitTransaction(QBError* error = nullptr) override;
    bool rollbackTransaction(QBError* error = nullptr) override;
    bool rollbackToSavepoint(const QString& name, QBError* error = nullptr) override;
    // False after a ROLLBACK the server answered with warning 1196: a
    // table without transactions kept its changes.
    bool rollbackUndidEverything() const override { return m_rollbackComplete.load(); }
    // The cursor over the statement's first result, read unbuffered: read it
    // to its end (or drop it) before the next statement.
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, QBError* error = nullptr) override;
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, const QVariantMap& parameters,
                                                    QBError* error = nullptr) override;
    // Runs the statement and reads all it answers; false with the error when it failed.
    bool executeNonQuery(const QString& sql, QBError* error = nullptr) override;
    bool executeNonQuery(const QString& sql, const QVariantMap& parameters, QBError* error = nullptr) override;
    using MorrowDatabaseClient::executeQueryDetails;
    bool executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                             std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap& parameters,
                             const MorrowRunCallbacks& callbacks, QBError* error = nullptr) override;
    std::optional<QVariantMap> getLastInsertedRowForTable(const QStringList& tablePath,
                                                          QBError* error = nullptr) override;

    // DELIMITER lines taken out of the statements, each statement's own
    // delimiter cut from its end and its range moved past leading blanks.
    static void applyDelimiters(const MorrowQueryDetailsList& statements,
                                const std::shared_ptr<SQLMetadataTokenizerOptions>& options);
    // The error with the ranges of the statement its text names.
    QBError processErrorDetails(const QBError& error, const QString& query, qint64 offset) const;
    // The server's id of the session; -1 without a connection.
    qint64 threadId();
    // The handle while connected (the cursor's).
    st_mysql* handle() const { return m_mysql; }
    // Cursors reading from the handle; a disconnect meanwhile leaves the
    // handle to the destructor.
    void cursorOpened() { m_openCursors.fetch_add(1); }
    void cursorClosed() { m_openCursors.fetch_sub(1); }
    // Whether this session's sql_mode has NO_BACKSLASH_ESCAPES now, as the
    // server's last answer on it said: the session's own, never another's.
    bool sessionHasNoBackslashEscapes();
    bool sessionReadsBackslashEscapes() override { return !sessionHasNoBackslashEscapes(); }

private:
    // A ROLLBACK or ROLLBACK TO SAVEPOINT, noting whether it undid everything.
    bool rollbackWith(const QString& statement, QBError* error);
    struct Attempt;
    bool connectAttempt(Attempt& attempt, QBError* error);
    bool openHandle(Attempt& attempt, const QString& host, QBError* error);
    // connect's steps; connect notes whether they opened a session.
    bool openSession(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate);
    bool handlePostConnect(const std::shared_ptr<MorrowDatabaseClientDelegate>& delegate, qint64 sslEnforceMode,
                           QBError* error);
    bool checkForExpiredPassword(const std::shared_ptr<MorrowDatabaseClientDelegate>& delegate, QBError* error);
    void updateVersion();
    void updateCommentsEnabled();
    void setSessionTimeZone();
    void closeHandle();

    std::mutex m_mutex;
    st_mysql* m_mysql = nullptr;
    std::shared_ptr<QBChilkatSSHTunnelHelper> m_sshTunnel;
    std::shared_ptr<MorrowDatabaseClientDelegate> m_delegate;
    std::atomic<bool> m_isCancelled{false};
    std::atomic<bool> m_isExecutingQuery{false};
    bool m_hasDisconnected = false;
    // The last connect logged in: a handle whose login failed was never a
    // session, and a run on it would only read "server has gone away".
    bool m_sessionOpen = false;
    std::atomic<quint64> m_lastInsertRowId{0};
    std::atomic<bool> m_rollbackComplete{true};
    std::atomic<int> m_openCursors{0};
};
