// A 1,000,000-row, 10-column ClickHouse table, in the same process:
//   BM_ClickHouseFetch   read with SELECT * twice per iteration, once through
//                        the connection pool and the ClickHouse client into
//                        result sets (what a query tab does), once with a
//                        bare libcurl POST of the same query to the same HTTP
//                        interface whose body is split into cells as it
//                        arrives. Reports both rates, their ratio, and the
//                        peak resident growth during the pool fetch against
//                        the payload, the bytes the rows hold (8 bytes per
//                        number, the text length of a decimal or a text);
//   BM_TableCSVFromTree  the table's CSV export as the tree's item runs it
//                        (the count, then the rows written as they come),
//                        beside the server's own "SELECT * FROM t FORMAT
//                        CSVWithNames" written to a file by libcurl, in the
//                        same iteration (ratio_vs_server, its seconds over
//                        ours; the goal is 0.9 or more).
// Needs the ClickHouse test server (MORROW_TEST_CLICKHOUSE, started by
// scripts/bench).
#include <MorrowClickHouseCore/Connection/ClickHouseDatabaseConnectionDetails.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowClickHouseCore/MorrowClickHouseCoreRegistration.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBSystemLog.h>

#include "FetchComparison.h"
#include "TableExportRun.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr qint64 kRows = 1'000'000;
const QString kTable = QStringLiteral("clickhouse_fetch_") + QUuid::createUuid().toString(QUuid::Id128);

std::shared_ptr<ClickHouseDatabaseConnectionDetails> details()
{
    const QString address = qEnvironmentVariable("MORROW_TEST_CLICKHOUSE");
    auto dbc = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    dbc->setConnectionId(QStringLiteral("clickhouse_fetch"));
    dbc->setHost(address.section(u':', 0, 0));
    dbc->setPort(address.section(u':', 1).toULongLong());
    dbc->setUsername(qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_USER"));
    dbc->setPassword(qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_PASSWORD"));
    dbc->setUseTLS(false);
    return dbc;
}

// The bare reader: splits the body into cells and lines, keeps nothing.
struct RawCounter {
    qint64 lines = 0;
    qint64 cells = 0;
};

size_t countCells(char* data, size_t size, size_t count, void* user)
{
    auto* counter = static_cast<RawCounter*>(user);
    const size_t length = size * count;
    for (size_t i = 0; i < length; ++i) {
        if (data[i] == '\t') {
            ++counter->cells;
        } else if (data[i] == '\n') {
            ++counter->cells;
            ++counter->lines;
        }
    }
    benchmark::DoNotOptimize(counter);
    return length;
}

// The same POST the client sends: statement in the body, credentials in
// headers, the same format; the two header lines are not rows.
qint64 rawFetch(const std::string& sql)
{
    const QString address = qEnvironmentVariable("MORROW_TEST_CLICKHOUSE");
    const std::string url = "http://" + address.toStdString() +
                            "/?database=default&default_format=TabSeparatedWithNamesAndTypes";
    RawCounter counter;
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("X-ClickHouse-User: " + qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_USER").toStdString()).c_str());
    headers = curl_slist_append(headers, ("X-ClickHouse-Key: " + qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_PASSWORD").toStdString()).c_str());
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, sql.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, countCells);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &counter);
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result == CURLE_OK ? counter.lines - 2 : -1;
}

// The server's own CSV of the query, its header line first, into the file.
bool rawExport(const std::string& sql, const QString& target)
{
    const QString address = qEnvironmentVariable("MORROW_TEST_CLICKHOUSE");
    const std::string url = "http://" + address.toStdString() + "/?database=default";
    FILE* out = std::fopen(target.toLocal8Bit().constData(), "wb");
    if (!out)
        return false;
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("X-ClickHouse-User: " + qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_USER").toStdString()).c_str());
    headers = curl_slist_append(headers, ("X-ClickHouse-Key: " + qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_PASSWORD").toStdString()).c_str());
    headers = curl_slist_append(headers, "Expect:");
    const std::string body = sql + " FORMAT CSVWithNames";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
    long status = 0;
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return std::fclose(out) == 0 && result == CURLE_OK && status == 200;
}

bool runOnServer(const std::shared_ptr<ClickHouseDatabaseConnectionDetails>& dbc, const QString& sql,
                 qint64* firstValue = nullptr)
{
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto cursor = client->executeQuery(sql, blockError);
            if (cursor && cursor->next(blockError) && firstValue)
                *firstValue = cursor->stringForColumnIndex(0).value_or(QString()).toLongLong();
        },
        QStringLiteral("clickhouse_fetch:setup"), dbc, &error);
    if (!error.isNull())
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
    return error.isNull();
}

// Four integers, two floats, a decimal and three short texts per row.
bool makeTable(const std::shared_ptr<ClickHouseDatabaseConnectionDetails>& dbc, const QString& table)
{
    return runOnServer(dbc, QStringLiteral("CREATE TABLE %1 ENGINE = Memory AS SELECT toInt64(number) AS id, "
                                           "toInt64(number * 7) AS a, toInt64(number % 1000) AS b, -toInt64(number) AS c, "
                                           "number * 0.5 AS x, round(number / 3, 6) AS y, "
                                           "toDecimal64(1000000 + number, 2) AS z, concat('name-', toString(number)) AS name, "
                                           "hex(number % 97) AS code, concat('note ', toString(number % 1000)) AS note "
                                           "FROM system.numbers LIMIT %2")
                                .arg(table)
                                .arg(kRows));
}

void BM_ClickHouseFetch(benchmark::State& state)
{
    if (qEnvironmentVariable("MORROW_TEST_CLICKHOUSE").isEmpty()) {
        state.SkipWithError("MORROW_TEST_CLICKHOUSE is not set; scripts/bench starts the ClickHouse test server");
        return;
    }
    const auto dbc = details();
    if (!makeTable(dbc, kTable)) {
        state.SkipWithError("the table could not be made");
        return;
    }
    qint64 payloadBytes = 0;
    runOnServer(dbc,
                QStringLiteral("SELECT sum(48 + length(toString(z)) + length(name) + length(code) + length(note)) FROM %1")
                    .arg(kTable),
                &payloadBytes);
    const QString sql = QStringLiteral("SELECT * FROM %1").arg(kTable);
    const auto fetch = [&] { return BenchSupport::poolFetch(dbc, sql, QStringLiteral("clickhouse_fetch:poolFetch")); };
    fetch().reset();

    BenchSupport::compareFetchWithRaw(state, kRows, payloadBytes, fetch,
                                      [&] { return rawFetch(sql.toStdString()) == kRows; });
    runOnServer(dbc, QStringLiteral("DROP TABLE %1").arg(kTable));
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
}

void BM_TableCSVFromTree(benchmark::State& state)
{
    if (qEnvironmentVariable("MORROW_TEST_CLICKHOUSE").isEmpty()) {
        state.SkipWithError("MORROW_TEST_CLICKHOUSE is not set; scripts/bench starts the ClickHouse test server");
        return;
    }
    const auto dbc = details();
    const QString table = kTable + QStringLiteral("_tree");
    QTemporaryDir dir;
    if (!dir.isValid() || !makeTable(dbc, table)) {
        state.SkipWithError("the table could not be made");
        return;
    }
    const QString ours = dir.filePath(QStringLiteral("tree.csv"));
    const QString theirs = dir.filePath(QStringLiteral("server.csv"));
    const std::string sql = QStringLiteral("SELECT * FROM default.%1").arg(table).toStdString();
    double seconds = 0;
    double serverSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(ours);
        QFile::remove(theirs);
        // The server's first, in the same iteration, so both see the same load.
        const auto serverStart = std::chrono::steady_clock::now();
        if (!rawExport(sql, theirs)) {
            state.SkipWithError("the server's CSV could not be read");
            break;
        }
        serverSeconds += BenchSupport::secondsSince(serverStart);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!BenchTableExport::csvFromTree({QStringLiteral("default"), table}, dbc, ours)) {
            state.SkipWithError("the export failed");
            break;
        }
        seconds += BenchSupport::secondsSince(start);
    }
    runOnServer(dbc, QStringLiteral("DROP TABLE %1").arg(table));
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
    const double n = double(state.iterations());
    state.counters["rows_per_s"] = double(kRows) * n / seconds;
    state.counters["ours_s"] = seconds / n;
    state.counters["server_s"] = serverSeconds / n;
    state.counters["ratio_vs_server"] = serverSeconds / seconds;
    state.counters["file_MB"] = double(QFile(ours).size()) / 1e6;
    state.counters["server_file_MB"] = double(QFile(theirs).size()) / 1e6;
}

} // namespace

BENCHMARK(BM_ClickHouseFetch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TableCSVFromTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    // The export job expects an application object of widgets.
    QApplication application(argc, argv);
    QBSystemLog::setSink([](const QString&) {});
    registerMorrowClickHouseCore();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return BenchSupport::runBenchmarks(argc, argv);
}
