// Imports a JSON file (an array of objects) and an XML file (a root whose
// children carry the values as attributes) of the same rows into an SQLite
// table along the road the import windows take: the first reading (names,
// first rows, types over every record), then the second reading streamed
// through the row mapping into the bulk insert. Beside each, the reading
// that holds the file whole (and its NULL-processed copy, as the mapping
// window was handed it). Each reports
//   peak_MiB       how far resident memory rose above where it stood before
//                  (VmHWM after clear_refs), SQLite's page cache included;
//   file_MiB       the size of the file;
//   peak_over_file the two's ratio;
// the argument is the number of rows, so a bounded peak shows as the same
// peak_MiB for a file four times as large.
#include <QBSharedOSX/Import/QBCSVImportHelper.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Import/QBDatabaseImportHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportFieldsAndData.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <MorrowHelpers/Import/QBImportTableColumnModel.h>
#include <MorrowHelpers/Import/QBImportTableModel.h>
#include <MorrowHelpers/Import/SQLBulkInsertMode.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBSystemLog.h>

#include "BenchSupport.h"
#include "FetchTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>

namespace {

constexpr double kMebibyte = 1024.0 * 1024.0;
const char* const kCreate = "CREATE TABLE t (id integer, amount decimal, name varchar(32), code varchar(8), note text, "
                            "flag text)";

struct Files {
    QString json;
    QString xml;
};

struct Fixture {
    QTemporaryDir dir;
    std::map<qint64, Files> files;

    Fixture() { QBSystemLog::setSink([](const QString&) {}); }

    const Files& forRows(qint64 rows)
    {
        auto found = files.find(rows);
        if (found != files.end())
            return found->second;
        Files made{dir.filePath(QStringLiteral("rows%1.json").arg(rows)), dir.filePath(QStringLiteral("rows%1.xml").arg(rows))};
        std::FILE* json = std::fopen(made.json.toUtf8().constData(), "wb");
        std::FILE* xml = std::fopen(made.xml.toUtf8().constData(), "wb");
        std::fputs("[\n", json);
        std::fputs("<?xml version=\"1.0\"?>\n<rows>\n", xml);
        for (qint64 row = 0; row < rows; ++row) {
            const long long r = row;
            const char* note = row % 50 == 0 ? "say \\\"hi\\\"" : row % 10 == 0 ? "NULL" : "plain note";
            std::fprintf(json,
                         "%s{\"id\": %lld, \"amount\": %.2f, \"name\": \"customer name %lld\", \"code\": \"C%05lld\", "
                         "\"note\": \"%s\", \"flag\": {\"on\": %s}}",
                         row ? ",\n" : "", r, double(r % 10000) / 4.0, r, r % 99991, note, row % 2 ? "true" : "false");
            std::fprintf(xml,
                         "<row id=\"%lld\" amount=\"%.2f\" name=\"customer name %lld\" code=\"C%05lld\" note=\"%s\" "
                         "flag=\"%s\"/>\n",
                         r, double(r % 10000) / 4.0, r, r % 99991, row % 50 == 0 ? "say &quot;hi&quot;" : note,
                         row % 2 ? "on" : "off");
        }
        std::fputs("\n]\n", json);
        std::fputs("</rows>\n", xml);
        std::fclose(json);
        std::fclose(xml);
        return files.emplace(rows, made).first->second;
    }

    QString freshDatabase() const
    {
        const QString path = dir.filePath(QStringLiteral("run.sqlite"));
        QFile::remove(path);
        FetchTable::execute(path, kCreate);
        return path;
    }

};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Resident memory before a run, with the peak reset, so each road is measured from the same place.
long long memoryBaseline()
{
    QCoreApplication::processEvents();
    malloc_trim(0);
    const long long baseline = BenchSupport::statusKilobytes("VmRSS");
    BenchSupport::resetPeakResidentMemory();
    return baseline;
}

void reportMemory(benchmark::State& state, double peakBytes, const QString& path, qint64 rows)
{
    const double fileBytes = double(QFile(path).size());
    state.counters["peak_MiB"] = peakBytes / kMebibyte;
    state.counters["file_MiB"] = fileBytes / kMebibyte;
    state.counters["peak_over_file"] = peakBytes / fileBytes;
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

double peakSince(long long baselineKilobytes)
{
    return double(BenchSupport::statusKilobytes("VmHWM") - baselineKilobytes) * 1024.0;
}

using FirstPass = std::optional<QBImportSourceData> (*)(const QString&, const QBCSVImportHelper::ProgressBlock&, QBError*);

// The first reading, then the second streamed into the table.
bool importRun(FirstPass firstPass, const QString& path, const QString& databasePath, qint64 rows, QBError* error)
{
    std::optional<QBImportSourceData> data = firstPass(path, nullptr, error);
    if (!data)
        return false;
    const auto dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(databasePath), QUrl::fromLocalFile(databasePath));
    const std::shared_ptr<QBDatabaseImportHelper> helper = dbc->createDatabaseImportHelper();
    // The columns of kCreate, as an existing table's mapping keeps them.
    const QStringList types = {QStringLiteral("integer"),     QStringLiteral("decimal"), QStringLiteral("varchar(32)"),
                               QStringLiteral("varchar(8)"), QStringLiteral("text"),    QStringLiteral("text")};
    QList<QBImportColumnMappingPtr> mappings;
    QList<QBImportTableColumnModelPtr> columns;
    for (qsizetype i = 0; i < data->columnNames.size(); ++i) {
        const QString& name = data->columnNames.at(i);
        auto column = std::make_shared<QBImportTableColumnModel>();
        column->setName(name);
        column->setDataTypeDisplay(types.value(i));
        column->setAllowsNulls(true);
        columns.append(column);
        auto mapping = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(name));
        mapping->setMappedColumnName(name);
        mapping->setMappedColumnType(types.value(i));
        mapping->setAllowsNull(true);
        mappings.append(mapping);
    }
    auto table = helper->createImportTableModelWithPath({QStringLiteral("t")});
    table->setColumns(columns);
    table->setTablePath({QStringLiteral("t")});
    table->setIsCreationTable(false);
    auto source = std::make_shared<QBImportFieldsAndData>(data->columnNames, data->rows);
    source->setRowStream(std::exchange(data->rowStream, nullptr));
    data.reset();
    {
        const ImportHelperSettings settings(std::move(source), false, mappings, table, qint64(SQLBulkInsertMode::insert), 0,
                                            nullptr);
        const QBError failure = helper->doImport(dbc, settings, [](double, const QString&) {});
        if (!failure.isNull()) {
            QBSetError(error, failure);
            return false;
        }
    }
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
    return FetchTable::rowCount(databasePath) == rows;
}

void streamedRun(benchmark::State& state, bool isJSON)
{
    const qint64 rows = state.range(0);
    const Files& files = fixture().forRows(rows);
    const QString& path = isJSON ? files.json : files.xml;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString database = fixture().freshDatabase();
        const long long baseline = memoryBaseline();
        state.ResumeTiming();
        QBError error;
        if (!importRun(isJSON ? &QBCSVImportHelper::readJSONFirstPass : &QBCSVImportHelper::readXMLFirstPass, path, database,
                       rows, &error)) {
            state.SkipWithError(("the import failed: " + error.localizedDescription()).toUtf8().constData());
            return;
        }
        peak = std::max(peak, peakSince(baseline));
    }
    reportMemory(state, peak, path, rows);
}

// The reading that holds the file whole, and the processed copy of its rows.
void wholeReading(benchmark::State& state, bool isJSON)
{
    const qint64 rows = state.range(0);
    const Files& files = fixture().forRows(rows);
    const QString& path = isJSON ? files.json : files.xml;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long long baseline = memoryBaseline();
        state.ResumeTiming();
        QBError error;
        std::optional<QBImportSourceData> data =
            isJSON ? QBCSVImportHelper::readJSON(path, &error) : QBCSVImportHelper::readXML(path, nullptr, &error);
        if (!data || data->rows.size() != rows) {
            state.SkipWithError("the reading failed");
            return;
        }
        const QList<QVariantList> processed = QBDatabaseImportHelper::processNullsInCSV(
            data->rows, false, quint64(data->columnNames.size()), nullptr, nullptr);
        benchmark::DoNotOptimize(processed.size());
        peak = std::max(peak, peakSince(baseline));
    }
    reportMemory(state, peak, path, rows);
}

void BM_JSONImportStreamed(benchmark::State& state) { streamedRun(state, true); }
void BM_XMLImportStreamed(benchmark::State& state) { streamedRun(state, false); }
void BM_JSONReadWhole(benchmark::State& state) { wholeReading(state, true); }
void BM_XMLReadWhole(benchmark::State& state) { wholeReading(state, false); }

} // namespace

BENCHMARK(BM_JSONImportStreamed)->Arg(250'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XMLImportStreamed)->Arg(250'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_JSONReadWhole)->Arg(250'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XMLReadWhole)->Arg(250'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    // The connection pool and the row mapper post to the application's main queue.
    QCoreApplication application(argc, argv);
    registerMorrowSQLiteCore();
    return BenchSupport::runBenchmarks(argc, argv);
}
