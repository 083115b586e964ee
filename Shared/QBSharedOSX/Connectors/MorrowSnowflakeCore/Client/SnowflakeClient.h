#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <MorrowCore/Client/MorrowChangedRowsClient.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowFillRule.h>
#include <MorrowCore/Client/MorrowSQLClient.h>
#include <QBCore/Platform/QBError.h>

#include <QList>
#include <QRegularExpression>

#include <utility>

#include <atomic>
#include <memory>
#include <mutex>

class QBChilkatSSHTunnelHelper;
class SFConnect;
class SFStatement;
class SnowflakeDatabaseConnectionDetails;
class SnowflakeDatabaseResultSet;
struct SFErrorRecord;
enum class SFAttribute : int;

// The Snowflake connector's client: one session of the library. It logs in
// with the details' account, user, password, database, warehouse and role
// (TLS verified), through the details' SSH tunnel when they have one (the
// account host's name and certificate still checked), learns its session id
// and selects the details' schema. A query tab's runs fill the result holder
// through MorrowResultSetFiller, rows handed over from the first row and then
// every hundred; the first failed statement ends the run. A cancel asks the
// service on another pooled client to cancel the query and, when that does
// not stop it, aborts the statement here.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeClient : public MorrowDatabaseClient,
                                                   public MorrowSQLClient,
                                                   public MorrowChangedRowsClient {
public:
    explicit SnowflakeClient(std::shared_ptr<MorrowDBC> dbc);
    ~SnowflakeClient() override;

    static MorrowDatabaseClientClass clientClass();
    static MorrowFillRule fillRule() { return {0, 100}; }
    // The library's set-up, once per process (logging as the preference
    // "ApplicationPreference-LogSnowflake" was at the first use).
    static void initializeLibrary();
    // An error in the ".snowflake" domain from a library error record.
    static QBError errorFromSnowflakeError(const SFErrorRecord& record);
    static QBError makeError(const QString& description, int code = 0);
    // The library attributes a connect sets, in order: account (the host
    // without the account-host suffix), user, password, port (443 for 0),
    // database and warehouse in double quotes and the role as it is (each
    // only when not empty), autocommit, and the extra login parameters.
    static QList<std::pair<SFAttribute, QByteArray>> connectionAttributes(const SnowflakeDatabaseConnectionDetails& details);
    static const QRegularExpression& snowflakeSyntaxErrorRegex();
    static const QRegularExpression& snowflakeSyntaxObjectErrorRegex();

    bool connect(QBError* error = nullptr) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate,
                 const std::shared_ptr<SnowflakeDatabaseConnectionDetails>& details);
    void disconnect() override;
    bool isConnected() override;
    QBError lastError() override;
    void prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery) override;
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override;
    void performKeepAliveTask() override;

    bool cancelCurrentQuery(QBError* error = nullptr) override;
    bool hasBeenCancelled() override { return m_isCancelled.load(); }
    // Cancels the last query through the service on another pooled client.
    bool killQuery(QBError* error);
    bool beginTransaction(QBError* error = nullptr) override;
    bool commitTransaction(QBError* error = nullptr) override;
    bool rollbackTransaction(QBError* error = nullptr) override;
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, QBError* error = nullptr) override;
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, const QVariantMap& parameters,
                                                    QBError* error = nullptr) override;
    bool executeNonQuery(const QString& sql, QBError* error = nullptr) override;
    bool executeNonQuery(const QString& sql, const QVariantMap& parameters, QBError* error = nullptr) override;
    using MorrowDatabaseClient::executeQueryDetails;
    bool executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                             std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap& parameters,
                             const MorrowRunCallbacks& callbacks, QBError* error = nullptr) override;
    std::optional<QVariantMap> getLastInsertedRowForTable(const QStringList&, QBError* = nullptr) override
    {
        return std::nullopt;
    }
    // The error with the editor ranges the service's text names: a missing
    // object, or the word at a syntax error's line and position.
    QBError processErrorDetails(const QBError& error, const QString& query, qint64 offset);

    QString currentSessionId() const;
    QString currentQuerySessionId() const;
    // The library handle; null before the first connect and after a disconnect.
    std::shared_ptr<SFConnect> snowflakeClient() const;

private:
    std::shared_ptr<SnowflakeDatabaseConnectionDetails> snowflakeDetails() const;

    mutable std::recursive_mutex m_lock;
    std::shared_ptr<SFConnect> m_snowflakeClient;
    std::shared_ptr<QBChilkatSSHTunnelHelper> m_sshTunnel;
    std::weak_ptr<SnowflakeDatabaseResultSet> m_currentResultSet;
    // The statement whose query request is on its way, so a cancel reaches it too.
    std::shared_ptr<SFStatement> m_runningStatement;
    QString m_currentSessionId;
    QString m_currentQuerySessionId;
    std::atomic<bool> m_isCancelled{false};
};
