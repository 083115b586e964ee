/*
 * Binds the generic SQL client to the ClickHouse bridge by giving it the two things it asks of a
 * subclass: the table of bridge functions and the JSON configuration for connect. Connecting,
 * querying and reading are then done by the generic client. A CA file path shared by the whole
 * process, guarded by a mutex, goes into the configuration when the details name no CA file.
 */
#include "Client/ClickHouseClient.h"

#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "bridge/ClickHouseBridge.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

namespace {

std::mutex& testCALock()
{
    static std::mutex lock;
    return lock;
}

// Hands out a reference to the shared path, so a caller must hold testCALock for as long as it
// uses it.
QString& testCAFile()
{
    static QString path;
    return path;
}

} // namespace

ClickHouseClient::ClickHouseClient(std::shared_ptr<MorrowDBC> dbc)
    : GenericSQLClient(std::move(dbc))
{
}

ClickHouseClient::~ClickHouseClient() = default;

MorrowDatabaseClientClass ClickHouseClient::clientClass()
{
    auto base = MorrowDatabaseClientClass::base();
    base.className = QStringLiteral("ClickHouseClient");
    return base;
}

GenericSQLDriverFunctions ClickHouseClient::clickHouseDriverFunctions()
{
    GenericSQLDriverFunctions functions;
    functions.connect = qbnx_clickhouse_connect;
    functions.disconnect = qbnx_clickhouse_disconnect;
    functions.cancel = qbnx_clickhouse_cancel;
    functions.run_query = qbnx_clickhouse_run_query;
    functions.execute = qbnx_clickhouse_execute;
    functions.next = qbnx_clickhouse_next;
    functions.column_count = qbnx_clickhouse_column_count;
    functions.column_name = qbnx_clickhouse_column_name;
    functions.column_type = qbnx_clickhouse_column_type;
    functions.column_value = qbnx_clickhouse_column_value;
    functions.close_result_set = qbnx_clickhouse_close_result_set;
    functions.last_error = qbnx_clickhouse_last_error;
    functions.free_cstring = qbnx_clickhouse_free_cstring;
    functions.list_databases = qbnx_clickhouse_list_databases;
    functions.list_tables = qbnx_clickhouse_list_tables;
    functions.list_columns = qbnx_clickhouse_list_columns;
    functions.server_version = qbnx_clickhouse_server_version;
    // isComplete does not ask for result_error and next_row, but filling them changes how rows are
    // read: with next_row the result set takes lent values in place of column_value.
    functions.result_error = qbnx_clickhouse_result_error;
    functions.next_row = qbnx_clickhouse_next_row;
    return functions;
}

QByteArray ClickHouseClient::connectionJSON(const ClickHouseDatabaseConnectionDetails& details)
{
    const quint64 port = details.port();
    // Port 8443 gives TLS whatever the details say; 9000 leaves it to usesTLS. A port of 0 is
    // tested before 9000 replaces it, so usesTLS decides there too.
    const bool tls = port == 443 || port == 8443 || port == 9440 || details.usesTLS();
    QJsonObject config{
        {QStringLiteral("host"), details.host().isNull() ? QStringLiteral("") : details.host()},
        {QStringLiteral("port"), qint64(port ? port : 9000)},
        {QStringLiteral("username"), details.username().isNull() ? QStringLiteral("") : details.username()},
        {QStringLiteral("password"), details.password().isNull() ? QStringLiteral("") : details.password()},
        {QStringLiteral("database"), details.database().isEmpty() ? QStringLiteral("default") : details.database()},
        {QStringLiteral("useSSL"), tls ? 1 : 0},
    };
    // Held while the shared path is read, as a setter may run on another thread. The details' own
    // CA file wins over the shared one.
    std::lock_guard guard(testCALock());
    const QString caFile = details.trustedCAFile().isEmpty() ? testCAFile() : details.trustedCAFile();
    if (!caFile.isEmpty())
        config.insert(QStringLiteral("caFile"), caFile);
    return QJsonDocument(config).toJson(QJsonDocument::Compact);
}

void ClickHouseClient::setTrustedCAFileForTests(const QString& path)
{
    // Reaches configurations built from now on; an empty path takes the fallback away again.
    std::lock_guard guard(testCALock());
    testCAFile() = path;
}

GenericSQLDriverFunctions ClickHouseClient::driverFunctions() const
{
    return clickHouseDriverFunctions();
}

QByteArray ClickHouseClient::buildConnectionJSON() const
{
    // Details of another type, or none, fail the cast and give an empty configuration.
    const auto details = std::dynamic_pointer_cast<ClickHouseDatabaseConnectionDetails>(dbc());
    return details ? connectionJSON(*details) : QByteArrayLiteral("{}");
}
