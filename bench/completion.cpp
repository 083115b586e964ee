// One completion request as the editor makes it while the user types at the
// end of a long script, against the cache of a large database: 50 schemas of
// 200 tables of 20 columns. Reports the time per request (median of the
// repetitions); the CPU column counts every thread of the process, the
// column workers included.
#include "BenchSupport.h"
#include "CompletionConnection.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>

#include <QApplication>
#include <QDateTime>

#include <malloc.h>

#include <limits>

namespace {

constexpr int SchemaCount = 50;
constexpr int TablesPerSchema = 200;
constexpr int ColumnsPerTable = 20;
constexpr int ScriptLines = 5000;

std::shared_ptr<CompletionBench::BenchDBC> makeConnection()
{
    return CompletionBench::makeConnection(SchemaCount, TablesPerSchema, ColumnsPerTable,
                                           [](int, int table) { return QStringLiteral("table%1").arg(table); });
}

// A script of 5,000 lines that ends with the statement being typed.
QString makeScript(const QString& lastLine)
{
    QString text;
    for (int line = 0; line < ScriptLines - 1; ++line) {
        const int schema = line % SchemaCount;
        const int table = line % TablesPerSchema;
        text += QStringLiteral("SELECT t.column1, t.column2 FROM schema%1.table%2 t WHERE t.column3 > %3;\n")
                    .arg(schema)
                    .arg(table)
                    .arg(line);
    }
    return text + lastLine;
}

void runRequests(benchmark::State& state, const QString& lastLine)
{
    const auto dbc = makeConnection();
    const QString script = makeScript(lastLine);
    qint64 results = 0;
    for (auto _ : state) {
        auto logic = std::make_shared<QBTextViewCompletionDelegateHelperLogic>(dbc, true);
        logic->doGetCompletionsForString(script, QBRange{script.size(), 0}, true,
                                         [&results](const std::optional<QBAutocompleteEntryList>& entries,
                                                    const QString&, QBRange) {
                                             results = entries ? entries->size() : -1;
                                         });
        benchmark::DoNotOptimize(results);
    }
    state.counters["results"] = double(results);
}

// Every column of every table is matched against the typed word.
void CompletionInWhereClause(benchmark::State& state)
{
    runRequests(state, QStringLiteral("SELECT t.column1 FROM schema7.table42 t WHERE t.column2 = 1 AND col"));
}

// Every table of the database is offered.
void CompletionAfterFrom(benchmark::State& state)
{
    runRequests(state, QStringLiteral("SELECT * FROM "));
}

// The children of one table after its qualified name and a period.
void CompletionAfterTablePeriod(benchmark::State& state)
{
    runRequests(state, QStringLiteral("SELECT schema7.table42."));
}

BENCHMARK(CompletionInWhereClause)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(CompletionAfterFrom)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(CompletionAfterTablePeriod)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(15)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // A request builds a candidate for every matching column (hundreds of
    // thousands here) and drops most of them again: keep freed memory in the
    // process, as a long-running application's heap is, so that the kernel's
    // first touch of fresh pages is not what is measured.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    // The highlighter caches that a cache swap refreshes read the theme's fonts.
    QApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
