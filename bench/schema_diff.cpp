// The character diff behind the schema comparison, on two whole-database
// scripts of N tables (about 300 characters each) where every tenth table
// differs: a changed column type, an added column, or a table only on one
// side. The diff has no time limit, so its cost on large schemas is what
// decides whether the comparison stays responsive.
#include <MorrowSQLite/Diff/MorrowTextDiff.h>

#include <benchmark/benchmark.h>

namespace {

QString table(int i, bool changed)
{
    QString text = QStringLiteral("CREATE TABLE customer_%1 (\r\n  id INTEGER PRIMARY KEY AUTOINCREMENT,\r\n"
                                  "  name VARCHAR(120) NOT NULL,\r\n  email TEXT UNIQUE,\r\n")
                       .arg(i);
    text += changed ? QStringLiteral("  balance REAL DEFAULT 0,\r\n  note TEXT,\r\n")
                    : QStringLiteral("  balance INTEGER DEFAULT 0,\r\n");
    text += QStringLiteral("  created_at DATETIME DEFAULT CURRENT_TIMESTAMP\r\n);\r\n\r\n\r\n");
    return text;
}

void schemaDiff(benchmark::State& state)
{
    const int tables = int(state.range(0));
    QString left, right;
    for (int i = 0; i < tables; ++i) {
        const bool differs = i % 10 == 0;
        if (!(differs && i % 30 == 0))
            left += table(i, false);
        if (!(differs && i % 30 == 10))
            right += table(i, differs);
    }
    qint64 entries = 0;
    for (auto _ : state) {
        const auto diff = MorrowTextDiff::diff(left, right);
        entries = diff ? diff->size() : 0;
        benchmark::DoNotOptimize(entries);
    }
    state.counters["chars"] = double(left.size() + right.size());
    state.counters["entries"] = double(entries);
    state.SetBytesProcessed(state.iterations() * qint64(left.size() + right.size()) * qint64(sizeof(QChar)));
}
BENCHMARK(schemaDiff)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
