// Reads a 1,000,000-row, 10-column PostgreSQL table with SELECT * twice per
// iteration, in the same process: once through the connection pool and the
// PostgreSQL client into result sets (what a query tab does), once with a
// bare libpq single-row-mode loop that reads every column into locals.
// Reports both rates, their ratio, and the peak resident growth during the
// pool fetch against the payload, the bytes the rows hold (8 bytes per
// integer, the text length of a numeric or a text). Needs the PostgreSQL test
// server (MORROW_TEST_PG, started by scripts/bench).
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <QBCore/Platform/QBError.h>

#include "FetchComparison.h"

#include <QCoreApplication>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr qint64 kRows = 1'000'000;
const QString kTable = QStringLiteral("postgres_fetch_") + QUuid::createUuid().toString(QUuid::Id128);

std::shared_ptr<PostgresDatabaseConnectionDetails> details()
{
    const QString address = qEnvironmentVariable("MORROW_TEST_PG");
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setConnectionId(QStringLiteral("postgres_fetch"));
    dbc->setHost(address.section(u':', 0, 0));
    dbc->setPort(address.section(u':', 1).toULongLong());
    dbc->setUsername(qEnvironmentVariable("MORROW_TEST_PG_USER"));
    dbc->setDatabase(QStringLiteral("postgres"));
    return dbc;
}

QByteArray conninfo()
{
    const QString address = qEnvironmentVariable("MORROW_TEST_PG");
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=postgres client_encoding=UTF8")
        .arg(address.section(u':', 0, 0), address.section(u':', 1), qEnvironmentVariable("MORROW_TEST_PG_USER"))
        .toUtf8();
}

// Four integers, three exact numerics and three short texts per row.
bool runOnServer(PGconn* connection, const QString& sql)
{
    PGresult* result = PQexec(connection, sql.toUtf8().constData());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", PQresultErrorMessage(result));
    PQclear(result);
    return ok;
}

qint64 makeTable(PGconn* connection)
{
    if (!runOnServer(connection,
                     QStringLiteral("CREATE UNLOGGED TABLE %1 AS SELECT i::int8 AS id, (i * 7)::int8 AS a, (i %% 1000)::int8 AS b,"
                                    " (-i)::int8 AS c, (i * 0.5)::numeric AS x, round(i / 3.0, 6) AS y,"
                                    " (1000000 + i)::numeric AS z, 'name-' || i AS name, to_hex(i %% 97) AS code,"
                                    " 'note ' || (i %% 1000) AS note FROM generate_series(0, %2) AS i")
                         .arg(kTable)
                         .arg(kRows - 1)
                         .replace(QStringLiteral("%%"), QStringLiteral("%"))))
        return 0;
    PGresult* result = PQexec(connection,
                              QStringLiteral("SELECT sum(32 + octet_length(x::text) + octet_length(y::text)"
                                             " + octet_length(z::text) + octet_length(name) + octet_length(code)"
                                             " + octet_length(note)) FROM %1")
                                  .arg(kTable)
                                  .toUtf8()
                                  .constData());
    const qint64 payload = PQresultStatus(result) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(result, 0, 0)).toLongLong() : 0;
    PQclear(result);
    return payload;
}

// The baseline: every column into locals, nothing kept.
qint64 rawFetch(PGconn* connection)
{
    PQsendQuery(connection, QStringLiteral("SELECT * FROM %1").arg(kTable).toUtf8().constData());
    PQsetSingleRowMode(connection);
    qint64 rows = 0;
    while (PGresult* result = PQgetResult(connection)) {
        if (PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
            const int fields = PQnfields(result);
            for (int field = 0; field < fields; ++field) {
                const bool null = PQgetisnull(result, 0, field);
                const char* value = PQgetvalue(result, 0, field);
                const int length = PQgetlength(result, 0, field);
                benchmark::DoNotOptimize(null);
                benchmark::DoNotOptimize(value);
                benchmark::DoNotOptimize(length);
            }
            ++rows;
        }
        PQclear(result);
    }
    return rows;
}

void BM_PostgresFetch(benchmark::State& state)
{
    if (qEnvironmentVariable("MORROW_TEST_PG").isEmpty()) {
        state.SkipWithError("MORROW_TEST_PG is not set; scripts/bench starts the PostgreSQL test server");
        return;
    }
    PGconn* raw = PQconnectdb(conninfo().constData());
    if (PQstatus(raw) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(raw));
        PQfinish(raw);
        return;
    }
    const qint64 payloadBytes = makeTable(raw);
    const auto dbc = details();
    // Connected once, outside the timing, as a query tab's client is.
    const auto fetch = [&] {
        return BenchSupport::poolFetch(dbc, QStringLiteral("SELECT * FROM %1").arg(kTable), QStringLiteral("postgres_fetch:poolFetch"));
    };
    fetch().reset();

    BenchSupport::compareFetchWithRaw(
        state, kRows, payloadBytes, fetch, [&] { return rawFetch(raw) == kRows; });
    runOnServer(raw, QStringLiteral("DROP TABLE %1").arg(kTable));
    PQfinish(raw);
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
}

} // namespace

BENCHMARK(BM_PostgresFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
