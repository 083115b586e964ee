#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Client/MorrowChangedRowsClient.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowFillRule.h>
#include <MorrowCore/Client/MorrowResultSetFiller.h>
#include <MorrowCore/Client/MorrowSQLClient.h>

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

struct tds_dblib_dbprocess;
class MSSQLDatabaseConnectionDetails;
class QBChilkatSSHTunnelHelper;

// The SQL Server client over FreeTDS db-lib. A login tries the TDS versions
// from 7.4 down only while the driver fails to talk to the server: once the
// server has refused the login no other version is tried, and a domain user
// gets one NTLMv2 attempt more, so a wrong password costs at most two failed
// logins. TLS and certificate checks come from the generated FreeTDS
// configuration. Scripts run batch by batch; rows stream into the grid.
//
// One thread uses the handle at a time; cancelCurrentQuery, from another,
// only raises a flag: the reading thread sends the attention itself (between
// rows, or from FreeTDS's interrupt check while it waits), which stops the
// statement and keeps the session and its transaction.
class MORROWMSSQLCORE_EXPORT MSSQLClient : public MorrowDatabaseClient,
                                           public MorrowSQLClient,
                                           public MorrowChangedRowsClient {
public:
    explicit MSSQLClient(std::shared_ptr<MorrowDBC> dbc);
    ~MSSQLClient() override;

    static MorrowDatabaseClientClass clientClass();
    // Logs the error, except refused logins.
    static void reportError(const QBError& error, const QVariantMap& details);
    // dbinit, the message handlers and the FreeTDS configuration; once,
    // before other threads run.
    static void initializeLibrary();
    // Opens FreeTDS's dump log (made 0600 first) beside the application's logs.
    // The driver's dump log of this process in the given logs folder.
    static QString freeTDSLogPath(const QString& logsDirectory);
    static bool enableFreeTDSLogging(const QString& path);
    static void disableFreeTDSLogging();
    // The first hand-over as soon as the first row is read, then a hundred at a time.
    static MorrowFillRule fillRule();
    static std::optional<QStringList> defaultSchemasForConnectionId(const QString& connectionId);
    // The user default holding when a failed default-schema query was last
    // reported (seconds since 1970, as text).
    static QString defaultSchemaFailedKey();
    // The information key of a refused login's message numbers.
    static QString errorCodesKey();
    // A statement's text as sent: a last line reading GO (any case) removed.
    static QString textToSend(const QString& statement);

    std::shared_ptr<MSSQLDatabaseConnectionDetails> mssqlDbc() const;
    int spid() const { return m_spid; }

    bool connect(QBError* error = nullptr) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override;
    bool isConnected() override;
    void disconnect() override;
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override;
    void prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery) override;

    bool hasBeenCancelled() override;
    bool cancelCurrentQuery(QBError* error = nullptr) override;
    bool beginTransaction(QBError* error = nullptr) override;
    bool commitTransaction(QBError* error = nullptr) override;
    bool rollbackTransaction(QBError* error = nullptr) override;
    // Every row read into memory: the first result with columns, else the first.
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, QBError* error = nullptr) override;
    using MorrowDatabaseClient::executeQuery;
    // False with the error when the text failed.
    bool executeNonQuery(const QString& sql, QBError* error = nullptr) override;
    using MorrowDatabaseClient::executeNonQuery;
    using MorrowDatabaseClient::executeQueryDetails;
    bool executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                             std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap& parameters,
                             const MorrowRunCallbacks& callbacks, QBError* error = nullptr) override;
    // The row whose identity column holds @@IDENTITY; none for a table without one.
    std::optional<QVariantMap> getLastInsertedRowForTable(const QStringList& tablePath,
                                                          QBError* error = nullptr) override;
    // The INSERT … SELECT between the tables, inside SET IDENTITY_INSERT ON and
    // OFF only when the target has an identity column; lines end with CR LF.
    QString queryForCopyDataFromTablePath(const QStringList& sourcePath, const QStringList& targetPath,
                                          const QStringList& columnNames) override;
    // The table's identity column; empty when it has none, nothing when the
    // catalogue could not be read.
    std::optional<QString> identityColumnForTable(const QStringList& tablePath, QBError* error = nullptr);
    // A literal's line breaks as expressions between its pieces.
    static QString replaceNewlineWithSQL(const QString& text);

private:
    struct LoginOutcome;
    LoginOutcome login(qint64 tdsVersion, bool ntlm, bool useIP, QBError* error);
    bool setUpSession(QBError* error);
    QStringList loadDefaultSchemas();
    // The statement's result sets, read whole; none when it failed.
    std::shared_ptr<QBDatabaseResultSetHelper> runOneStatement(const QString& sql, QBError* error);
    MorrowResultSetFiller::StatementResult runStatement(QBQueryDetails& statement, const MorrowResultSetFiller& filler,
                                                        QBError* error);

    // Held by the thread using the handle; disconnect waits for it.
    std::recursive_mutex m_handleLock;
    tds_dblib_dbprocess* m_dbproc = nullptr;
    std::atomic<bool> m_isCancelled{false};
    int m_spid = 0;
    std::shared_ptr<QBChilkatSSHTunnelHelper> m_sshTunnel;
};
