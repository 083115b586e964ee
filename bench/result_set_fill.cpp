// Fills a result set the way a connector does (1,000,000 rows of 10 cells
// added in batches of 100) and reads every cell back the way the grid does.
// Reports rows per second and the memory the rows cost: bytes per cell is the
// growth of peak resident memory over the number of cells, and the overhead
// the same growth over the payload bytes (8 per number, the UTF-8 length of
// a text, none for NULL). Allocations per row counts the process's malloc,
// calloc and realloc calls during the fill.
//
// The decimal case fills 1,000,000 rows of an integer and two exact decimals
// (one short, one long) from their texts through a row batch, as a connector
// reading a DECIMAL column does.
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>

#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

#include "BenchSupport.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <malloc.h>

// Every allocation call of the process goes through these while the
// benchmark runs; they count the calls made during a fill.
#if !defined(__SANITIZE_ADDRESS__)
namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<long long> allocationCalls{0};

void countAllocation()
{
    if (countingAllocations.load(std::memory_order_relaxed))
        allocationCalls.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);

void* malloc(size_t size)
{
    countAllocation();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    countAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* memory, size_t size)
{
    countAllocation();
    return __libc_realloc(memory, size);
}
}
#endif

namespace {

// Allocation calls made while the work runs (0 where they cannot be counted).
template <typename Work>
long long allocationsDuring(Work&& work)
{
#if !defined(__SANITIZE_ADDRESS__)
    const long long before = allocationCalls.load();
    countingAllocations.store(true);
    work();
    countingAllocations.store(false);
    return allocationCalls.load() - before;
#else
    work();
    return 0;
#endif
}

constexpr qint64 kRows = 1'000'000;
constexpr qint64 kColumns = 10;
constexpr qint64 kBatchSize = 100;

// Columns: three integers, three doubles, two short texts, two NULLs.
QBDatabaseResultSetRowPtr makeRow(qint64 row, qint64& payloadBytes)
{
    auto cells = QBDatabaseResultSetRow::arrayWithCapacity(kColumns);
    cells->addObject(row);
    cells->addObject(row * 7);
    cells->addObject(qint64(row % 1000));
    cells->addObject(double(row) * 0.5);
    cells->addObject(double(row) / 3.0);
    cells->addObject(1e6 + double(row));
    // Texts arrive as bytes from the server: one conversion each, as a connector does it.
    char name[32];
    const int nameLength = std::snprintf(name, sizeof name, "name-%lld", static_cast<long long>(row));
    char code[8];
    const int codeLength = std::snprintf(code, sizeof code, "%llx", static_cast<long long>(row % 97));
    payloadBytes += 6 * 8 + nameLength + codeLength;
    cells->addObject(QString::fromUtf8(name, nameLength));
    cells->addObject(QString::fromUtf8(code, codeLength));
    cells->addObject(QBNull());
    cells->addObject(QBNull());
    return cells;
}

void fill(QBDatabaseResultSet& set, qint64& payloadBytes)
{
    QList<QBDatabaseResultSetRowPtr> batch;
    batch.reserve(kBatchSize);
    for (qint64 row = 0; row < kRows; ++row) {
        batch.append(makeRow(row, payloadBytes));
        if (batch.size() == kBatchSize) {
            set.addRows(batch);
            batch.clear();
        }
    }
    set.addRows(batch);
    set.setFinished(true);
}

// Decimal texts as a server sends them: a short one that fits a cell's slot
// and a long one that goes behind the row's slots.
void fillDecimals(QBDatabaseResultSet& set, qint64& payloadBytes)
{
    QBDatabaseResultSetRowBatch batch;
    for (qint64 row = 0; row < kRows; ++row) {
        char price[32];
        const int priceLength = std::snprintf(price, sizeof price, "%lld.%02lld", static_cast<long long>(row % 100000),
                                              static_cast<long long>(row % 100));
        char total[48];
        const int totalLength = std::snprintf(total, sizeof total, "-%lld.%06lld", static_cast<long long>(row * 7919),
                                              static_cast<long long>(row % 1000000));
        batch.addInteger(row);
        batch.addDecimal(price, priceLength);
        batch.addDecimal(total, totalLength);
        batch.finishRow();
        payloadBytes += 8 + priceLength + totalLength;
        if (batch.rowCount() == kBatchSize)
            set.addRows(batch.takeRows());
    }
    set.addRows(batch.takeRows());
    set.setFinished(true);
}

qint64 readBack(const QBDatabaseResultSet& set, qint64 columns = kColumns)
{
    qint64 checksum = 0;
    const quint64 rows = set.numberOfRows();
    for (quint64 index = 0; index < rows; ++index) {
        const QBDatabaseResultSetRowPtr row = set.dataRowForIndex(index);
        for (qint64 column = 0; column < columns; ++column) {
            const QVariant cell = row->objectAtIndex(column);
            checksum += cell.typeId();
            benchmark::DoNotOptimize(cell.constData());
        }
    }
    return checksum;
}

// One fill of a fresh set per iteration, then the grid's read of every cell.
template <typename FillFunction>
void measureFill(benchmark::State& state, qint64 columns, FillFunction fillSet)
{
    double fillSeconds = 0;
    double readSeconds = 0;
    double bytesPerCell = 0;
    double payloadPerCell = 0;
    double allocations = 0;
    bool peakMeasured = true;
    qint64 iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        peakMeasured = BenchSupport::resetPeakResidentMemory() && peakMeasured;
        const qint64 baselineKilobytes = BenchSupport::statusKilobytes("VmRSS");
        auto set = std::make_unique<QBDatabaseResultSet>();
        state.ResumeTiming();

        qint64 payloadBytes = 0;
        auto start = std::chrono::steady_clock::now();
        allocations += double(allocationsDuring([&] { fillSet(*set, payloadBytes); }));
        fillSeconds += BenchSupport::secondsSince(start);

        state.PauseTiming();
        const qint64 peakKilobytes = BenchSupport::statusKilobytes(peakMeasured ? "VmHWM" : "VmRSS");
        state.ResumeTiming();

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(readBack(*set, columns));
        readSeconds += BenchSupport::secondsSince(start);

        state.PauseTiming();
        set.reset();
        state.ResumeTiming();

        const double cells = double(kRows * columns);
        bytesPerCell += double(peakKilobytes - baselineKilobytes) * 1024.0 / cells;
        payloadPerCell += double(payloadBytes) / cells;
        ++iterations;
    }
    const double n = double(iterations);
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["fill_rows_per_s"] = double(kRows) * n / fillSeconds;
    state.counters["read_rows_per_s"] = double(kRows) * n / readSeconds;
    state.counters["bytes_per_cell"] = bytesPerCell / n;
    state.counters["payload_bytes_per_cell"] = payloadPerCell / n;
    state.counters["memory_over_payload"] = bytesPerCell / payloadPerCell;
    state.counters["allocations_per_row"] = allocations / n / double(kRows);
    if (!peakMeasured)
        state.SetLabel("peak from VmRSS (clear_refs refused)");
}

void BM_ResultSetFill(benchmark::State& state)
{
    measureFill(state, kColumns, fill);
}

void BM_ResultSetFillDecimal(benchmark::State& state)
{
    measureFill(state, 3, fillDecimals);
}

} // namespace

BENCHMARK(BM_ResultSetFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResultSetFillDecimal)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
