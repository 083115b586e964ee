// Reads a 1,000,000-row, 10-column SQLite table with SELECT * twice per
// iteration, in the same process: once through the connection pool and the
// SQLite client into result sets (what a query tab does), once with a bare
// sqlite3_step loop that reads every column into locals. Reports both rates,
// their ratio, and memory: the peak resident growth during the pool fetch
// against what the finished rows keep (retained) and against the payload,
// the bytes the rows hold (8 bytes per number, the UTF-8 length of a text, as
// SQLite stores them). Both fetches read the same rows and every column.
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>

#include "BenchSupport.h"
#include "FetchTable.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <malloc.h>

namespace {

using FetchTable::kRows;
constexpr int kColumns = 10;


// The baseline: every column into locals, nothing kept.
qint64 rawFetch(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM t", -1, &select, nullptr);
    qint64 rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int column = 0; column < kColumns; ++column) {
            switch (sqlite3_column_type(select, column)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 value = sqlite3_column_int64(select, column);
                benchmark::DoNotOptimize(value);
                break;
            }
            case SQLITE_FLOAT: {
                const double value = sqlite3_column_double(select, column);
                benchmark::DoNotOptimize(value);
                break;
            }
            default: {
                const unsigned char* text = sqlite3_column_text(select, column);
                const int length = sqlite3_column_bytes(select, column);
                benchmark::DoNotOptimize(text);
                benchmark::DoNotOptimize(length);
                break;
            }
            }
        }
        ++rows;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

std::shared_ptr<QBDatabaseResultSetHelper> poolFetch(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc)
{
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    const auto statement = QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT * FROM t"), 0, QBRange{0, 15});
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeQueryDetails({statement}, holder, {}, blockError);
        },
        QStringLiteral("sqlite_fetch:poolFetch"), dbc, &error);
    if (!error.isNull())
        std::fprintf(stderr, "fetch failed: %s\n", qPrintable(error.localizedDescription()));
    return holder;
}

void BM_SQLiteFetch(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fetch.db"));
    const qint64 payloadBytes = FetchTable::make(path);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));

    double poolSeconds = 0;
    double rawSeconds = 0;
    double peakBytes = 0;
    double retainedBytes = 0;
    bool peakMeasured = true;
    qint64 iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        peakMeasured = BenchSupport::resetPeakResidentMemory() && peakMeasured;
        // Memory kept lazily freed for reuse counts as taken when a fetch reuses it.
        const qint64 baselineKilobytes =
            BenchSupport::statusKilobytes("VmRSS") - BenchSupport::lazyFreeKilobytes();
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        auto holder = poolFetch(dbc);
        poolSeconds += BenchSupport::secondsSince(start);

        state.PauseTiming();
        const qint64 peakKilobytes = BenchSupport::statusKilobytes(peakMeasured ? "VmHWM" : "VmRSS");
        const qint64 retainedKilobytes = BenchSupport::statusKilobytes("VmRSS");
        if (holder->totalResultCount() != quint64(kRows))
            state.SkipWithError("the pool fetch did not read every row");
        holder.reset();
        malloc_trim(0);
        state.ResumeTiming();

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(rawFetch(path));
        rawSeconds += BenchSupport::secondsSince(start);

        peakBytes += double(peakKilobytes - baselineKilobytes) * 1024.0;
        retainedBytes += double(retainedKilobytes - baselineKilobytes) * 1024.0;
        ++iterations;
    }
    const double n = double(iterations);
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["pool_rows_per_s"] = double(kRows) * n / poolSeconds;
    state.counters["raw_rows_per_s"] = double(kRows) * n / rawSeconds;
    state.counters["pool_over_raw"] = rawSeconds / poolSeconds;
    state.counters["peak_MB"] = peakBytes / n / 1e6;
    state.counters["retained_MB"] = retainedBytes / n / 1e6;
    state.counters["payload_MB"] = double(payloadBytes) / 1e6;
    state.counters["peak_over_retained"] = peakBytes / retainedBytes;
    state.counters["peak_over_payload"] = peakBytes / n / double(payloadBytes);
    state.counters["peak_bytes_per_row"] = peakBytes / n / double(kRows);
    state.counters["payload_bytes_per_row"] = double(payloadBytes) / double(kRows);
    if (!peakMeasured)
        state.SetLabel("peak from VmRSS (clear_refs refused)");
}

// The same with the allocator keeping freed memory (no trimming, no
// mmap for big blocks) after one untimed fetch: what is left is the cost of
// the client itself, without the kernel faulting in fresh pages. Runs last,
// since the allocator settings stay for the process.
void BM_SQLiteFetchWarm(benchmark::State& state)
{
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fetch.db"));
    FetchTable::make(path);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));
    poolFetch(dbc).reset();

    double poolSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto holder = poolFetch(dbc);
        poolSeconds += BenchSupport::secondsSince(start);
        state.PauseTiming();
        if (holder->totalResultCount() != quint64(kRows))
            state.SkipWithError("the pool fetch did not read every row");
        holder.reset();
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(rawFetch(path));
        rawSeconds += BenchSupport::secondsSince(start);
    }
    const double n = double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["pool_rows_per_s"] = double(kRows) * n / poolSeconds;
    state.counters["raw_rows_per_s"] = double(kRows) * n / rawSeconds;
    state.counters["pool_over_raw"] = rawSeconds / poolSeconds;
}

} // namespace

BENCHMARK(BM_SQLiteFetch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SQLiteFetchWarm)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // The client posts change notifications through the application's main queue.
    QCoreApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
