#pragma once

#include "MorrowMongoDBCoreExport.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowFillRule.h>
#include <MorrowCore/Client/MorrowNoSQLClient.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class MongoDBCursor;
class MongoDBDatabaseConnectionDetails;
class MongoDBResultSet;
class QBChilkatSSHTunnelHelper;
struct _mongoc_client_t;

// The MongoDB client: one single-threaded driver client, directly or through
// the details' SSH tunnel. Statements of a query tab are commands in
// extended JSON, run in the connection's database ("admin" without one);
// replies with a cursor stream their documents, others are one row. The
// document tab's filters are finds. Both fill MongoDBResultSet by the rule
// {1, 100}. A cancel is seen after each hand-over (the holder's flag and the
// client's own), which ends the server's cursor; a batch in progress is
// waited for.
class MORROWMONGODBCORE_EXPORT NewMongoDBClient : public MorrowDatabaseClient, public MorrowNoSQLClient {
public:
    explicit NewMongoDBClient(std::shared_ptr<MongoDBDatabaseConnectionDetails> dbc);
    ~NewMongoDBClient() override;

    static MorrowDatabaseClientClass clientClass();
    static MorrowFillRule fillRule() { return {1, 100}; }
    // The connection string shown to people, password masked.
    static QString connectionStringForDBC(const MongoDBDatabaseConnectionDetails& details);
    // Errors are reported to the application log.
    static void reportError(const QBError& error, const QVariantMap& details);

    QString clientUUID() const override { return MorrowDatabaseClient::clientUUID(); }
    // Creates the driver client and pings the server at once.
    bool connect(QBError* error = nullptr) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override;
    bool isConnected() override;
    void disconnect() override;
    void prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery) override;
    bool cancelCurrentQuery(QBError* error = nullptr) override;
    bool hasBeenCancelled() override;

    // "MongoDB 7.0.0", from buildInfo when connecting; empty before.
    QString serverVersion() const;
    // The databases the user may see (nameOnly, authorizedDatabases).
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override;
    // The collection names of the connection's database.
    std::optional<QStringList> listCollections(QBError* error = nullptr) override;
    // The columns of a collection (its path's last part): "_id" first and
    // primary, then the fields of its first 100 documents. Each a map of
    // "name" and "isPrimary".
    std::optional<QVariantList> listColumnsWithTypesInCollection(const QStringList& collectionPath,
                                                                 QBError* error = nullptr);
    std::optional<QStringList> listColumnsInCollection(const QStringList& collectionPath, QBError* error = nullptr) override;

    // A command in extended JSON: its documents as a cursor.
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, QBError* error = nullptr) override;
    using MorrowDatabaseClient::executeQueryDetails;
    bool executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                             std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap& parameters,
                             const MorrowRunCallbacks& callbacks, QBError* error = nullptr) override;
    // A find of the filter's collection (the path's last part; the part before
    // it, when given, names the database): filter, sort and projection read as
    // extended JSON (empty, "{}" and "[]" mean none), skip, limit (0: none).
    bool executeFilter(const QBNoSQLFilter& filter, std::shared_ptr<QBDatabaseResultSetHelper>& resultSet,
                       const QVariantMap& parameters, const std::function<void()>& block,
                       const std::function<void()>& newResultsBlock, const std::function<void()>& newMessagesBlock,
                       QBError* error = nullptr) override;

private:
    struct Driver;
    std::shared_ptr<MongoDBDatabaseConnectionDetails> mongoDbc() const;
    // The driver's client; null with the error when not connected.
    _mongoc_client_t* driverClient(QBError* error) const;
    // The database commands run in: the connection's, else "admin".
    QString commandDatabase() const;
    // Runs a command; its documents (a cursor reply) or its reply as a cursor.
    std::shared_ptr<MongoDBCursor> runCommand(const QString& text, QBError* error);

    mutable std::mutex m_lock;
    std::unique_ptr<Driver> m_driver;
    std::shared_ptr<QBChilkatSSHTunnelHelper> m_sshTunnel;
    QString m_serverVersion;
    std::atomic<bool> m_cancelled{false};
};
