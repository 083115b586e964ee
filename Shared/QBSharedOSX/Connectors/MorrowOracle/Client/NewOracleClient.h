#pragma once

#include "MorrowOracleExport.h"

#include <MorrowCore/Client/MorrowChangedRowsClient.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowFillRule.h>
#include <MorrowCore/Client/MorrowSQLClient.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBRange.h>

#include <atomic>
#include <memory>
#include <mutex>

class OracleDatabaseConnectionDetails;
class OracleSQLPlusPreprocessor;
class QBChilkatSSHTunnelHelper;

// The password part of a data-source URL replaced by "******"; a text that
// is not such a URL gives "******" whole, so nothing unmasked is ever logged.
MORROWORACLE_EXPORT QString sanitizeOracleDSN(const QString& url);

// The Oracle client over the driver bridge: one bridge connection (one
// session) per client. Scripts run statement by statement after the
// SQL*Plus preprocessor; rows reach the grid through MorrowResultSetFiller a
// hundred at a time, the server's DBMS_OUTPUT lines and the completion
// message follow as messages, and the first failing statement ends the run
// with its error place marked. A cancel interrupts the running statement in
// the bridge; the statement gets no success message.
class MORROWORACLE_EXPORT NewOracleClient : public MorrowDatabaseClient,
                                            public MorrowSQLClient,
                                            public MorrowChangedRowsClient {
public:
    explicit NewOracleClient(std::shared_ptr<MorrowDBC> dbc);
    ~NewOracleClient() override;

    static MorrowDatabaseClientClass clientClass();
    static MorrowFillRule fillRule() { return {100, 100}; }
    // The error of this client: "<app>.sqlclient", code -1.
    static QBError makeError(const QString& message);

    // The text the bridge gets: trimmed, a trailing ";" dropped unless the
    // text ends a PL/SQL block (…END;), where it is kept or added.
    static QString prepareQueryForExecute(const QString& text);
    // Whether the text (comments in front allowed) is a block or a CREATE of a
    // function, procedure, package, trigger or type.
    static bool isPLSQLUnit(const QString& text);
    // False for statements run as statements (UPDATE, CREATE, BEGIN, …).
    bool isQueryResultProducing(const QString& text) const;
    // The error with the editor range it names (a position, or the column
    // of ORA-00904 when it stands once in the statement).
    QBError processErrorDetails(const QBError& error, const QString& statement, qint64 offset) const;
    qint64 leadingSQLTokenOffsetInString(const QString& text) const;
    // The host text split as the user may type it ("dbhost:1526",
    // "[fe80::1]:1600"); the port stays as given when the text has none.
    static void resolveHostAndPort(QString* host, quint64* port);

    bool connect(QBError* error = nullptr) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override;
    bool isConnected() override;
    void disconnect() override;
    // The schemas; none (and no error) when the catalogue cannot be read.
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override;
    void prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery) override;

    bool cancelCurrentQuery(QBError* error = nullptr) override;
    bool hasBeenCancelled() override;
    QBError lastError() override { return {}; }
    bool beginTransaction(QBError* error = nullptr) override;
    bool commitTransaction(QBError* error = nullptr) override;
    bool rollbackTransaction(QBError* error = nullptr) override;
    // Oracle has no RELEASE SAVEPOINT: a savepoint lapses with its transaction.
    bool releaseSavepoint(const QString&, QBError* = nullptr) override { return true; }
    bool isInTransaction() const;
    MorrowSessionTransaction sessionTransaction() override;

    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, QBError* error = nullptr) override;
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, const QVariantMap& parameters,
                                                    QBError* error = nullptr) override;
    bool executeNonQuery(const QString& sql, QBError* error = nullptr) override;
    bool executeNonQuery(const QString& sql, const QVariantMap& parameters, QBError* error = nullptr) override;
    using MorrowDatabaseClient::executeQueryDetails;
    bool executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                             std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap& parameters,
                             const MorrowRunCallbacks& callbacks, QBError* error = nullptr) override;
    std::optional<QVariantMap> getLastInsertedRowForTable(const QStringList& tablePath,
                                                          QBError* error = nullptr) override;

    std::optional<QString> loadServerVersion(QBError* error = nullptr);
    QStringList loadDefaultSchemas();
    // The user's tables and a table's columns.
    QStringList listCollections();
    QStringList listColumnsInCollection(const QStringList& path);
    // The server's DBMS_OUTPUT lines joined by CR LF and ending with one;
    // empty when there are none.
    QString fetchDBMSOutput();

private:
    std::shared_ptr<OracleDatabaseConnectionDetails> oracleDetails() const;
    QString takeBridgeError(const QString& fallback) const;
    QStringList firstColumnTexts(const QString& sql, QBError* error);

    std::atomic<uintptr_t> m_conn{0};
    std::atomic<uintptr_t> m_dbmsOutputContext{0};
    // The ROWID of the row the last statement inserted (RETURNING ROWID);
    // read and written by the thread that runs the statements.
    QString m_lastInsertedRowId;
    std::unique_ptr<OracleSQLPlusPreprocessor> m_preprocessor;
    std::shared_ptr<QBChilkatSSHTunnelHelper> m_sshTunnel;
    mutable std::mutex m_cancelLock;
    bool m_queryCancelled = false;
};
