// Reads a 1,000,000-row, 10-column PostgreSQL table with SELECT * twice per
// iteration, in the same process, through psqlODBC: once through the
// connection pool, the Oracle client, its driver bridge and the filler into
// result sets (what a query tab on an Oracle connection does; the ODBC
// driver is the only part that differs), once with a bare SQLFetch loop that
// reads every column with SQLGetData into a buffer. Reports both rates,
// their ratio, and the peak resident growth during the pool fetch against
// the payload (8 bytes per integer, the text length of the other columns).
// Needs the PostgreSQL test server and the ODBC registration (MORROW_TEST_PG,
// ODBCSYSINI; scripts/bench starts and writes both).
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowOracle/bridge/OracleDriverProfile.h>
#include <MorrowOracle/Connection/OracleDatabaseConnectionDetails.h>

#include "FetchComparison.h"

#include <QCoreApplication>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>

namespace {

constexpr qint64 kRows = 1'000'000;
const QString kTable = QStringLiteral("oracle_bridge_fetch_") + QUuid::createUuid().toString(QUuid::Id128);

QString address()
{
    return qEnvironmentVariable("MORROW_TEST_PG");
}

std::shared_ptr<OracleDatabaseConnectionDetails> details()
{
    auto dbc = std::make_shared<OracleDatabaseConnectionDetails>();
    dbc->setConnectionId(QStringLiteral("oracle_bridge_fetch"));
    dbc->setHost(address());
    dbc->setUsername(qEnvironmentVariable("MORROW_TEST_PG_USER"));
    dbc->setSID(QStringLiteral("postgres"));
    return dbc;
}

// The same driver and the same cursor settings as the bridge's profile.
struct RawOdbc {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;

    bool open()
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        const QByteArray text = QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=postgres;UID=%3;"
                                               "UseDeclareFetch=1;Fetch=1000;")
                                    .arg(address().section(u':', 0, 0), address().section(u':', 1),
                                         qEnvironmentVariable("MORROW_TEST_PG_USER"))
                                    .toUtf8();
        return SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.constData())),
                                              SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    }
    ~RawOdbc()
    {
        if (dbc) {
            SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        }
        if (env)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    bool run(const QString& sql, qint64* firstValue = nullptr)
    {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement);
        const QByteArray text = sql.toUtf8();
        const SQLRETURN status =
            SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.constData())), SQL_NTS);
        const bool ok = SQL_SUCCEEDED(status) || status == SQL_NO_DATA;
        if (ok && firstValue && SQL_SUCCEEDED(SQLFetch(statement))) {
            SQLBIGINT value = 0;
            SQLGetData(statement, 1, SQL_C_SBIGINT, &value, 0, nullptr);
            *firstValue = qint64(value);
        }
        if (!ok) {
            SQLCHAR state[6] = {};
            SQLCHAR message[1024] = {};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &native, message, sizeof message, &length);
            std::fprintf(stderr, "%s\n", reinterpret_cast<char*>(message));
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return ok;
    }
    // The baseline: each row fetched, every column read into one buffer,
    // nothing kept.
    qint64 fetchAll()
    {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement);
        const QByteArray text = QStringLiteral("SELECT * FROM %1").arg(kTable).toUtf8();
        SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.constData())), SQL_NTS);
        SQLSMALLINT columns = 0;
        SQLNumResultCols(statement, &columns);
        char buffer[256];
        qint64 rows = 0;
        while (SQL_SUCCEEDED(SQLFetch(statement))) {
            for (SQLUSMALLINT column = 1; column <= columns; ++column) {
                SQLLEN indicator = 0;
                SQLGetData(statement, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
                benchmark::DoNotOptimize(buffer);
                benchmark::DoNotOptimize(indicator);
            }
            ++rows;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return rows;
    }
};

void BM_OracleBridgeFetch(benchmark::State& state)
{
    if (address().isEmpty() || !qEnvironmentVariableIsSet("ODBCSYSINI")) {
        state.SkipWithError("MORROW_TEST_PG or ODBCSYSINI is not set; scripts/bench starts the server and registers psqlODBC");
        return;
    }
    OracleDriverProfile profile;
    profile.kind = OracleDriverProfile::Kind::PostgreSQL;
    profile.driverName = "PostgreSQL Unicode";
    OracleDriverProfile::setCurrent(profile);

    RawOdbc raw;
    if (!raw.open()) {
        state.SkipWithError("psqlODBC did not connect");
        return;
    }
    // Four integers, three exact numerics and three short texts per row.
    if (!raw.run(QStringLiteral("CREATE UNLOGGED TABLE %1 AS SELECT i::int8 AS id, (i * 7)::int8 AS a, (i % 1000)::int8 AS b,"
                                " (-i)::int8 AS c, (i * 0.5)::numeric(20,1) AS x, round(i / 3.0, 6)::numeric(20,6) AS y,"
                                " (1000000 + i)::numeric(20,0) AS z, ('name-' || i)::varchar(32) AS name,"
                                " to_hex(i % 97)::varchar(8) AS code, ('note ' || (i % 1000))::varchar(32) AS note"
                                " FROM generate_series(0, %2) AS i")
                     .arg(kTable)
                     .arg(kRows - 1))) {
        state.SkipWithError("the table was not made");
        return;
    }
    qint64 payloadBytes = 0;
    raw.run(QStringLiteral("SELECT sum(32 + octet_length(x::text) + octet_length(y::text) + octet_length(z::text)"
                           " + octet_length(name) + octet_length(code) + octet_length(note))::int8 FROM %1")
                .arg(kTable),
            &payloadBytes);

    const auto dbc = details();
    const auto fetch = [&] {
        return BenchSupport::poolFetch(dbc, QStringLiteral("SELECT * FROM %1").arg(kTable),
                                       QStringLiteral("oracle_bridge_fetch:poolFetch"));
    };
    // Connected once, outside the timing, as a query tab's client is.
    fetch().reset();
    BenchSupport::compareFetchWithRaw(state, kRows, payloadBytes, fetch, [&] { return raw.fetchAll() == kRows; });
    raw.run(QStringLiteral("DROP TABLE %1").arg(kTable));
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
}

} // namespace

BENCHMARK(BM_OracleBridgeFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
