#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowClickHouseCore/Client/GenericSQLDriverFunctions.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowFillRule.h>
#include <MorrowCore/Client/MorrowSQLClient.h>
#include <QBCore/Platform/QBError.h>

#include <atomic>
#include <mutex>

class GenericSQLResultSet;

// A client that knows no engine: it drives a driver bridge through the
// driver table and the configuration JSON its subclass gives. A query
// tab's runs fill the result holder through MorrowResultSetFiller, rows
// handed over a hundred at a time; a failed statement does not end the
// run, a cancel does. Transactions do nothing: every statement takes
// effect on its own.
class MORROWCLICKHOUSECORE_EXPORT GenericSQLClient : public MorrowDatabaseClient, public MorrowSQLClient {
public:
    ~GenericSQLClient() override;

    static MorrowFillRule fillRule();
    // The error of the generic client: ".genericsql", code -1.
    static QBError makeError(const QString& message);

    bool connect(QBError* error = nullptr) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override;
    bool isConnected() override;
    void disconnect() override;
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override;
    void prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery) override;
    QString serverVersion() const;

    bool cancelCurrentQuery(QBError* error = nullptr) override;
    bool hasBeenCancelled() override;
    QBError lastError() override { return {}; }
    bool beginTransaction(QBError* = nullptr) override { return true; }
    bool commitTransaction(QBError* = nullptr) override { return true; }
    bool rollbackTransaction(QBError* = nullptr) override { return true; }
    bool rollsBackStatements() const override { return false; }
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

    // The driver table, fixed from its first use.
    const GenericSQLDriverFunctions& driver();

    // The error with the place in the statement it names marked (a missing
    // table, an unknown name, the token a syntax error failed at); the
    // offset is the statement's start in the editor.
    QBError processErrorDetails(const QBError& error, const QString& statement, qint64 offset) const;

protected:
    explicit GenericSQLClient(std::shared_ptr<MorrowDBC> dbc);
    // The subclass's bridge; the base's table is empty.
    virtual GenericSQLDriverFunctions driverFunctions() const;
    // The configuration the bridge's connect reads; holds the password, so
    // it is never logged or stored.
    virtual QByteArray buildConnectionJSON() const;

private:
    QString takeLastError(const QString& fallback);

    std::mutex m_driverLock;
    GenericSQLDriverFunctions m_driver;
    bool m_driverLoaded = false;
    std::atomic<uintptr_t> m_conn{0};
    QString m_versionString;
    std::atomic<bool> m_isCancelled{false};
};
