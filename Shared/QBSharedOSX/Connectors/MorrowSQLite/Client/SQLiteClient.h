#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/Client/MorrowChangedRowsClient.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowFillRule.h>
#include <MorrowCore/Client/MorrowResultSetFiller.h>
#include <MorrowCore/Client/MorrowSQLClient.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class QBDatabaseResultSet;
class SQLiteDatabaseConnectionDetails;
class SQLiteDatabase;
class SQLiteQueryLock;

// The SQLite connector's client. It holds no open database between blocks:
// connecting only checks the file, and every block opens the database,
// configures it, runs, and closes it again, one block per connection id at
// a time across all clients and threads.
class MORROWSQLITE_EXPORT SQLiteClient : public MorrowDatabaseClient, public MorrowSQLClient, public MorrowChangedRowsClient {
public:
    static std::shared_ptr<SQLiteClient> make(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc);
    ~SQLiteClient() override;

    static MorrowDatabaseClientClass clientClass();
    // Hands both to the process logger's error report.
    static void reportError(const QBError& error, const QVariantMap& details);
    // The per-connection lock, made on first request and kept for the process.
    static std::shared_ptr<SQLiteQueryLock> querySemaphoreForConnectionId(const QString& connectionId);
    // The upper-case text of a UUID in 16 bytes (versions 1-5, 7, 8; RFC variant), else empty.
    static QString uuidStringFromData(const QByteArray& data);
    // The bytes as text when they are valid UTF-8; nothing for empty bytes or
    // any other encoding (a guess at one would rewrite the stored bytes).
    static std::optional<QString> UTF8StringIfValid(const QByteArray& data);

    // How a run hands its rows to the grid: the first row alone, then a hundred at a time.
    static MorrowFillRule fillRule();
    // "Statement completed successfully." and the set's row or affected-row count.
    static QString completionMessage(const QBDatabaseResultSet& set);

    // The details copy of this client.
    std::shared_ptr<SQLiteDatabaseConnectionDetails> sqliteDbc() const;

    // Connection.
    bool connect(QBError* error = nullptr) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override;
    bool isConnected() override;
    void disconnect() override;
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override;
    void prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery) override;
    void prepareForQueryExecution(const MorrowQueryExecutionSettings& settings, QBError* error) override;
    bool hasBeenCancelled() override;
    // Runs the block inside an opened database; true unless the database
    // could not be opened (the block's own failures go to the error only).
    bool performQueryBlock(const MorrowPoolBlock& block, QBError* error = nullptr) override;

    // Statements (inside a block).
    using MorrowDatabaseClient::executeQueryDetails;
    bool executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                             std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap& parameters,
                             const MorrowRunCallbacks& callbacks, QBError* error = nullptr) override;
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, QBError* error = nullptr) override;
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, const QVariantMap& parameters,
                                                    QBError* error = nullptr) override;
    bool executeNonQuery(const QString& sql, QBError* error = nullptr) override;
    bool executeNonQuery(const QString& sql, const QVariantMap& parameters, QBError* error = nullptr) override;
    bool executeUpdates(const QStringList& statements, QBError* error = nullptr);
    // The error with one range under "<application identifier>.queryErrorRanges"
    // where SQLite's message names one place of the statement.
    QBError processError(const QBError& error, const QBQueryDetails& queryDetails) const;
    bool startSavePointWithName(const QString& name, QBError* error = nullptr);
    bool releaseSavePointWithName(const QString& name, QBError* error = nullptr);
    bool rollbackToSavePointWithName(const QString& name, QBError* error = nullptr);
    bool beginTransaction(QBError* error = nullptr) override;
    bool commitTransaction(QBError* error = nullptr) override;
    bool rollbackTransaction(QBError* error = nullptr) override;
    MorrowSessionTransaction sessionTransaction() override;
    int checkpoint(int mode, const QString& name, int* logFrameCount, int* checkpointCount, QBError* error = nullptr);
    bool cancelCurrentQuery(QBError* error = nullptr) override;
    std::optional<QVariantMap> getLastInsertedRowForTable(const QStringList& tablePath, QBError* error = nullptr) override;

    qint64 lastInsertRowId() const { return m_lastInsertRowId.load(); }

private:
    explicit SQLiteClient(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc);
    MorrowResultSetFiller::StatementResult executeOneQueryDetails(const QBQueryDetails& queryDetails,
                                                                  const MorrowResultSetFiller& filler,
                                                                  const QVariantMap& parameters, QBError* error,
                                                                  bool* requiresChange);
    // Runs the block on the open database (set up first unless it is the
    // kept session of a query tab), then closes it unless it keeps a session.
    void runInOpenDatabase(SQLiteDatabase& database, bool readWrite, const MorrowPoolBlock& block, QBError* error,
                           bool setUp = true);
    // A query tab's own client keeps its database open from one run to the
    // next, so that its TEMP tables, attachments and settings last, as in a
    // session of SQLite's shell, until the tab lets its client go (or the
    // document every client of its file).
    bool keepsSession() const { return !clientUUID().isEmpty(); }
    std::shared_ptr<SQLiteDatabase> database() const;

    std::atomic<bool> m_isCancelled{false};
    std::atomic<bool> m_alreadyConnected{false};
    // Set while a block of this client runs (a nested block finds the database open).
    std::atomic<bool> m_inBlock{false};
    std::atomic<qint64> m_lastInsertRowId{0};
};
