#pragma once

#include "BenchSupport.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace BenchSupport {

// What a query tab does with the statement: through the pool, a client of the
// details fills a result holder. A failure is printed; the holder is answered.
inline std::shared_ptr<QBDatabaseResultSetHelper> poolFetch(const std::shared_ptr<MorrowDBC>& dbc, const QString& sql,
                                                            const QString& queryIdentifier)
{
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    const auto statement = QBQueryDetails::detailsWithQuery(sql, 0, QBRange{0, qint64(sql.size())});
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeQueryDetails({statement}, holder, {}, blockError);
        },
        queryIdentifier, dbc, &error);
    if (!error.isNull())
        std::fprintf(stderr, "fetch failed: %s\n", qPrintable(error.localizedDescription()));
    return holder;
}

// Times a connector's fetch through the pool against the raw driver loop of
// the same query, one of each per iteration, and takes the pool fetch's peak
// memory above what the process held before it. poolFetch answers the result
// holder (its totalResultCount must be rows); rawFetch answers whether it read
// every row. Sets the rows-per-second, ratio and memory counters.
template <typename PoolFetch, typename RawFetch>
void compareFetchWithRaw(benchmark::State& state, long long rows, long long payloadBytes, PoolFetch poolFetch,
                         RawFetch rawFetch)
{
    double poolSeconds = 0;
    double rawSeconds = 0;
    double peakBytes = 0;
    bool peakMeasured = true;
    long long iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        peakMeasured = resetPeakResidentMemory() && peakMeasured;
        const long long baselineKilobytes = statusKilobytes("VmRSS") - lazyFreeKilobytes();
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        auto holder = poolFetch();
        poolSeconds += secondsSince(start);

        state.PauseTiming();
        const long long peakKilobytes = statusKilobytes(peakMeasured ? "VmHWM" : "VmRSS");
        if (holder->totalResultCount() != static_cast<unsigned long long>(rows))
            state.SkipWithError("the pool fetch did not read every row");
        holder.reset();
        // A set of many rows dropped here frees them on a worker: the raw
        // loop starts once they are gone, not beside their unmapping.
        QBDispatch::waitForWorkers(10000);
        malloc_trim(0);
        state.ResumeTiming();

        start = std::chrono::steady_clock::now();
        if (!rawFetch())
            state.SkipWithError("the raw fetch did not read every row");
        rawSeconds += secondsSince(start);

        peakBytes += double(peakKilobytes - baselineKilobytes) * 1024.0;
        ++iterations;
    }
    const double n = double(iterations);
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["pool_rows_per_s"] = double(rows) * n / poolSeconds;
    state.counters["raw_rows_per_s"] = double(rows) * n / rawSeconds;
    state.counters["pool_over_raw"] = rawSeconds / poolSeconds;
    state.counters["peak_MB"] = peakBytes / n / 1e6;
    state.counters["payload_MB"] = double(payloadBytes) / 1e6;
    state.counters["peak_over_payload"] = peakBytes / n / double(payloadBytes);
    if (!peakMeasured)
        state.SetLabel("peak from VmRSS (clear_refs refused)");
}

} // namespace BenchSupport
