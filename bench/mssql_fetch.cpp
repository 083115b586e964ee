// Reads 1,000,000 rows of 10 mixed columns from the in-process TDS test
// server twice per iteration, in the same process: once through the
// connection pool and the SQL Server client into result sets (what a query
// tab does), once with a bare db-lib dbnextrow loop that touches every value.
// Reports both rates, their ratio, and memory: the peak resident growth
// during the pool fetch against the payload, the bytes of the values as
// db-lib hands them over. The server's thread encodes the rows for both roads.
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowMSSQLCore/Client/MSSQLClient.h>
#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>
#include <QBCore/Platform/QBError.h>
#include <Tds/TdsTestServer.h>

#include "FetchComparison.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sybdb.h>

#include <cstdio>

namespace {

constexpr qint64 kRows = 1'000'000;
const char* const kSelect = "SELECT * FROM morrow_fetch";

QList<TdsColumn> fetchColumns()
{
    return {{QStringLiteral("id"), TdsType::BigInt},        {QStringLiteral("a"), TdsType::Int},
            {QStringLiteral("b"), TdsType::Int},            {QStringLiteral("c"), TdsType::BigInt},
            {QStringLiteral("amount"), TdsType::Decimal, 12, 2}, {QStringLiteral("ratio"), TdsType::Float},
            {QStringLiteral("stamp"), TdsType::DateTime},   {QStringLiteral("name"), TdsType::NVarChar},
            {QStringLiteral("code"), TdsType::VarChar},     {QStringLiteral("note"), TdsType::NVarChar}};
}

// The rows' texts are made once, so the server spends its time encoding.
struct FetchTexts {
    QStringList names;
    QStringList codes;
    QStringList notes;
    FetchTexts()
    {
        for (int i = 0; i < 1000; ++i) {
            names.append(QStringLiteral("name-%1").arg(i));
            codes.append(QString::number(i % 97, 16).toUpper());
            notes.append(QStringLiteral("note %1").arg(i));
        }
    }
};

void startServer(TdsTestServer& server)
{
    static const FetchTexts texts;
    server.addLogin(QStringLiteral("bench"), QStringLiteral("Bench#1"));
    server.script(QString::fromLatin1(kSelect), TdsReply().generated(fetchColumns(), kRows, [](qint64 row) {
        const int i = int(row % 1000);
        return QVariantList{row, int(row * 7), i, -row, row * 25, double(row) / 3.0,
                            QVariantList{44000 + int(row / 86400), int(row % 86400) * 300}, texts.names.at(i),
                            texts.codes.at(i), texts.notes.at(i)};
    }));
    server.start();
}

// The baseline: every value's bytes touched, nothing kept. Answers the payload bytes.
qint64 rawFetch(const TdsTestServer& server, qint64* rows)
{
    LOGINREC* login = dblogin();
    DBSETLUSER(login, "bench");
    DBSETLPWD(login, "Bench#1");
    DBSETLCHARSET(login, "UTF-8");
    dbsetlversion(login, DBVERSION_74);
    const QByteArray address = QStringLiteral("127.0.0.1:%1").arg(server.port()).toLatin1();
    DBPROCESS* dbproc = tdsdbopen(login, address.constData(), 0);
    dbloginfree(login);
    *rows = 0;
    if (!dbproc)
        return 0;
    qint64 payload = 0;
    if (dbcmd(dbproc, kSelect) == SUCCEED && dbsqlexec(dbproc) == SUCCEED) {
        while (dbresults(dbproc) == SUCCEED) {
            const int columns = dbnumcols(dbproc);
            while (dbnextrow(dbproc) != NO_MORE_ROWS) {
                for (int column = 1; column <= columns; ++column) {
                    benchmark::DoNotOptimize(dbdata(dbproc, column));
                    payload += dbdatlen(dbproc, column);
                }
                ++*rows;
            }
        }
    }
    dbclose(dbproc);
    return payload;
}

void BM_MSSQLFetch(benchmark::State& state)
{
    TdsTestServer server;
    startServer(server);
    if (server.port() == 0) {
        state.SkipWithError("the TDS test server did not start");
        return;
    }
    auto dbc = std::make_shared<MSSQLDatabaseConnectionDetails>();
    dbc->setHost(server.address());
    dbc->setPort(server.port());
    dbc->setUsername(QStringLiteral("bench"));
    dbc->setPassword(QStringLiteral("Bench#1"));
    dbc->setEncryptionLevel(MSSQLEncryptionPlain);
    dbc->setConnectionId(QStringLiteral("mssql_fetch"));
    // Warm both roads once: the pool's connection, the server's thread.
    qint64 rawRows = 0;
    const qint64 payloadBytes = rawFetch(server, &rawRows);
    const auto fetch = [&] {
        return BenchSupport::poolFetch(dbc, QString::fromLatin1(kSelect), QStringLiteral("mssql_fetch:poolFetch"));
    };
    fetch().reset();

    BenchSupport::compareFetchWithRaw(
        state, kRows, payloadBytes, fetch,
        [&] {
            rawFetch(server, &rawRows);
            return rawRows == kRows;
        });
}

} // namespace

BENCHMARK(BM_MSSQLFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    MSSQLClient::initializeLibrary();
    return BenchSupport::runBenchmarks(argc, argv);
}
