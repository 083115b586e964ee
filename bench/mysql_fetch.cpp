// Reads a 1,000,000-row, 10-column table of the MariaDB test server
// (scripts/bench starts it) twice per iteration, in the same process: once
// through the connection pool and the MySQL client into result sets (what a
// query tab does), once with a bare mysql_use_result + mysql_fetch_row loop
// that touches every value. Reports both rates, their ratio, and memory: the
// peak resident growth during the pool fetch against the payload, the bytes
// of the values as the server sends them.
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <QBCore/Platform/QBError.h>

#include "FetchComparison.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <chrono>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr qint64 kRows = 1'000'000;
const char* const kSelect = "SELECT * FROM morrow_fetch";

struct Server {
    QByteArray host;
    unsigned int port = 0;
    QByteArray user;
    QByteArray password;
    QByteArray database;
};

Server server()
{
    const QString address = qEnvironmentVariable("MORROW_TEST_MYSQL");
    return {address.section(u':', 0, 0).toUtf8(), address.section(u':', 1).toUInt(),
            qEnvironmentVariable("MORROW_TEST_MYSQL_USER").toUtf8(),
            qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD").toUtf8(),
            qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE").toUtf8()};
}

MYSQL* open(const Server& target)
{
    MYSQL* mysql = mysql_init(nullptr);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(mysql, target.host.constData(), target.user.constData(), target.password.constData(),
                            target.database.constData(), target.port, nullptr, 0)) {
        std::fprintf(stderr, "connect failed: %s\n", mysql_error(mysql));
        mysql_close(mysql);
        return nullptr;
    }
    return mysql;
}

bool makeTable(const Server& target)
{
    MYSQL* mysql = open(target);
    if (!mysql)
        return false;
    const char* statements[] = {
        "DROP TABLE IF EXISTS morrow_fetch",
        "CREATE TABLE morrow_fetch (id BIGINT, a INT, b INT, c BIGINT, amount DECIMAL(12,2), ratio DOUBLE,"
        " stamp DATETIME, name VARCHAR(32), code VARCHAR(8), note VARCHAR(32))",
        "INSERT INTO morrow_fetch SELECT seq, seq * 7, seq % 1000, -seq, seq / 4, seq / 3,"
        " '2024-01-01' + INTERVAL seq SECOND, CONCAT('name-', seq), HEX(seq % 97), CONCAT('note ', seq % 1000)"
        " FROM seq_0_to_999999",
    };
    bool ok = true;
    for (const char* statement : statements) {
        if (mysql_query(mysql, statement) != 0) {
            std::fprintf(stderr, "%s: %s\n", statement, mysql_error(mysql));
            ok = false;
            break;
        }
    }
    mysql_close(mysql);
    return ok;
}

// The baseline: every value's bytes touched, nothing kept. Answers the payload bytes.
qint64 rawFetch(const Server& target, qint64* rows)
{
    MYSQL* mysql = open(target);
    if (!mysql)
        return 0;
    qint64 payload = 0;
    *rows = 0;
    if (mysql_query(mysql, kSelect) == 0) {
        MYSQL_RES* result = mysql_use_result(mysql);
        const unsigned int fields = mysql_num_fields(result);
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            const unsigned long* lengths = mysql_fetch_lengths(result);
            for (unsigned int field = 0; field < fields; ++field) {
                benchmark::DoNotOptimize(row[field]);
                payload += qint64(lengths[field]);
            }
            ++*rows;
        }
        mysql_free_result(result);
    }
    mysql_close(mysql);
    return payload;
}

void BM_MySQLFetch(benchmark::State& state)
{
    const Server target = server();
    if (target.host.isEmpty() || !makeTable(target)) {
        state.SkipWithError("no MariaDB test server (MORROW_TEST_MYSQL)");
        return;
    }
    auto dbc = std::make_shared<MySQLDatabaseConnectionDetails>();
    dbc->setHost(QString::fromUtf8(target.host));
    dbc->setPort(target.port);
    dbc->setUsername(QString::fromUtf8(target.user));
    dbc->setPassword(QString::fromUtf8(target.password));
    dbc->setDatabase(QString::fromUtf8(target.database));
    dbc->setConnectionId(QStringLiteral("mysql_fetch"));
    // Warm both roads once: the pool's connection, the server's buffer pool.
    qint64 rawRows = 0;
    const qint64 payloadBytes = rawFetch(target, &rawRows);
    const auto fetch = [&] {
        return BenchSupport::poolFetch(dbc, QString::fromLatin1(kSelect), QStringLiteral("mysql_fetch:poolFetch"));
    };
    fetch().reset();

    BenchSupport::compareFetchWithRaw(
        state, kRows, payloadBytes, fetch,
        [&] {
            rawFetch(target, &rawRows);
            return rawRows == kRows;
        });
}

} // namespace

BENCHMARK(BM_MySQLFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
