// The SQLite document's table export of a 1,000,000-row table (FetchTable)
// to CSV, JSON and XML, streamed batch by batch from one cursor, beside the
// whole-table road (every row read into memory, then written). Each reports
//   peak_MiB    how far resident memory rose above where it stood before
//               (VmHWM after clear_refs), the sqlite page cache included;
//   batch_MiB   the memory one batch of rows takes (the heap's count, or
//               the resident growth where the allocator keeps none);
//   peak_over_batch  the two's ratio.
#include "BenchSupport.h"
#include "FetchTable.h"

#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Export/JSONExporter.h>
#include <MorrowCore/Export/XMLExporter.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Export/SQLiteDocumentExportHelper.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableManager.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBSystemLog.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <malloc.h>

#include <algorithm>

#include <memory>

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc;
    std::shared_ptr<SQLiteTable> table;

    Fixture()
    {
        QBSystemLog::setSink([](const QString&) {});
        registerMorrowSQLiteCore();
        const QString path = dir.filePath(QStringLiteral("rows.sqlite"));
        FetchTable::make(path);
        dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));
        const auto tables = SQLiteTableManager::tablesForDatabase(dbc);
        table = tables.isEmpty() ? nullptr : tables.first();
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Measures the heap the first batch takes, then hands every batch on.
template <typename Exporter>
class BatchWeigher : public Exporter {
public:
    bool exportBatches(const QBExporter::BatchSource& next, const QStringList& headers, qint64 rowCount, const QUrl& url,
                       const QBExporter::ProgressBlock& progress, QBError* error) override
    {
        return Exporter::exportBatches(
            [&](QList<QVariantList>* batch, QBError* readError) {
                const size_t heapBefore = mallinfo2().uordblks;
                const long long residentBefore = BenchSupport::statusKilobytes("VmRSS");
                const bool more = next(batch, readError);
                if (more && batchBytes == 0) {
                    // The heap's own count where malloc keeps one; else what became resident.
                    const double heap = double(mallinfo2().uordblks) - double(heapBefore);
                    const double resident = double(BenchSupport::statusKilobytes("VmRSS") - residentBefore) * 1024.0;
                    batchBytes = std::max(heap, resident);
                }
                return more;
            },
            headers, rowCount, url, progress, error);
    }
    double batchBytes = 0;
};

constexpr double kMebibyte = 1024.0 * 1024.0;

void reportMemory(benchmark::State& state, long long baselineKilobytes, double batchBytes)
{
    const double peak = double(BenchSupport::statusKilobytes("VmHWM") - baselineKilobytes) * 1024.0;
    state.counters["peak_MiB"] = peak / kMebibyte;
    state.counters["batch_MiB"] = batchBytes / kMebibyte;
    if (batchBytes > 0)
        state.counters["peak_over_batch"] = peak / batchBytes;
    state.counters["rows_per_s"] = benchmark::Counter(double(FetchTable::kRows), benchmark::Counter::kIsIterationInvariantRate);
}

// The fixture, the target file in its folder, and the resident memory before
// the export, with the peak reset, so each road is measured from the same place.
struct MemoryRun {
    explicit MemoryRun(const QString& fileName)
        : data(fixture()), target(QUrl::fromLocalFile(data.dir.filePath(fileName)))
    {
        malloc_trim(0);
        baseline = BenchSupport::statusKilobytes("VmRSS");
        BenchSupport::resetPeakResidentMemory();
    }

    Fixture& data;
    const QUrl target;
    long long baseline = 0;
};

template <typename Exporter>
void BM_StreamedExport(benchmark::State& state, const char* extension)
{
    const MemoryRun run(QStringLiteral("streamed.") + QLatin1String(extension));
    const Fixture& data = run.data;
    const QUrl& target = run.target;
    double batchBytes = 0;
    for (auto _ : state) {
        BatchWeigher<Exporter> exporter;
        QBError error;
        if (!SQLiteDocumentExportHelper::exportTable(data.dbc, data.table, exporter, target, &error))
            state.SkipWithError(error.localizedDescription().toStdString().c_str());
        batchBytes = exporter.batchBytes;
    }
    reportMemory(state, run.baseline, batchBytes);
}

void BM_StreamedCSV(benchmark::State& state)
{
    BM_StreamedExport<CSVExporter>(state, "csv");
}

void BM_StreamedJSON(benchmark::State& state)
{
    BM_StreamedExport<JSONExporter>(state, "json");
}

void BM_StreamedXML(benchmark::State& state)
{
    BM_StreamedExport<XMLExporter>(state, "xml");
}

// The road before streaming: the whole table in memory, then the file.
void BM_WholeTableCSV(benchmark::State& state)
{
    const MemoryRun run(QStringLiteral("whole.csv"));
    const Fixture& data = run.data;
    const QUrl& target = run.target;
    for (auto _ : state) {
        QList<QVariantList> rows;
        QStringList headers;
        QBError error;
        if (!SQLiteDocumentExportHelper::dataForTableExport(data.dbc, data.table, &rows, &headers, &error)) {
            state.SkipWithError(error.localizedDescription().toStdString().c_str());
            continue;
        }
        QVariantList whole;
        whole.reserve(rows.size());
        for (const QVariantList& row : std::as_const(rows))
            whole.append(QVariant(row));
        if (!CSVExporter().exportData(whole, headers, target, {}, &error))
            state.SkipWithError(error.localizedDescription().toStdString().c_str());
    }
    reportMemory(state, run.baseline, 0);
}

} // namespace

BENCHMARK(BM_StreamedCSV)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StreamedJSON)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StreamedXML)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WholeTableCSV)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // The pool and the logger expect an application object.
    QCoreApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
