// A 1,000,000-row, 10-column SQLite table to CSV: through the result-set
// export job (the grid's road: CSVExporter into a temporary file, then put
// in place), beside the sqlite3 shell's "sqlite3 -csv" of the same table.
// Each of ours reports ratio_vs_sqlite3, the shell's seconds over ours (above
// 1.0 is faster than the shell):
//   BM_ExportJob          the rows as the grid holds them (fetched once);
//   BM_FetchAndExportJob  the table read through the connection pool, then the job;
//   BM_StreamedExportJob  the job's CSV of the query, rows written while the
//                         pool's client fetches them.
// The job's one-second minimum (there for its progress sheet) is off here.
#include <QBSharedOSX/Export/QBResultSetExportHelper.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBSystemLog.h>
#include <QBCore/Timing/MachTimer.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <future>

namespace {

constexpr qint64 kRows = 1'000'000;

// Shared by every benchmark here and built once. The constructor's order matters: the table must
// be committed and its connection closed before the pool and the shell read it, and databasePath
// must be set before timeShell uses it.
struct Fixture {
    // Declared first, so it is destroyed last: the folder, with the database and the CSV files in
    // it, is removed only after the members that refer to it are gone.
    QTemporaryDir dir;
    QString databasePath;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc;
    QStringList headers;
    QVariantList rows;
    // The shell's best of three runs, in seconds; 0 when it is missing.
    double shellSeconds = 0;

    Fixture()
    {
        QBSystemLog::setSink([](const QString&) {});
        registerMorrowSQLiteCore();
        databasePath = dir.filePath(QStringLiteral("rows.sqlite"));
        sqlite3* db = nullptr;
        sqlite3_open(databasePath.toUtf8().constData(), &db);
        // The trailing BEGIN leaves a transaction open until the COMMIT after the loop. Without it
        // each INSERT would commit by itself, which would make the set-up far slower.
        sqlite3_exec(db,
                     "CREATE TABLE t (c0 INTEGER, c1 INTEGER, c2 INTEGER, c3 REAL, c4 REAL, c5 TEXT, c6 TEXT, "
                     "c7 TEXT, c8 TEXT, c9 TEXT); BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
        for (qint64 row = 0; row < kRows; ++row) {
            char name[48];
            char note[64];
            char code[16];
            std::snprintf(name, sizeof name, "customer name %lld", static_cast<long long>(row));
            // Gives the CSV writers some fields that need quoting. Row 100 gets a comma, row 101
            // gets double quotes and row 102 is plain. The first two cases never overlap, and they
            // cover 20,000 and 10,000 of the rows.
            if (row % 50 == 0)
                std::snprintf(note, sizeof note, "note, with comma %lld", static_cast<long long>(row));
            else if (row % 100 == 1)
                std::snprintf(note, sizeof note, "say \"hi\" %lld", static_cast<long long>(row));
            else
                std::snprintf(note, sizeof note, "plain note %lld", static_cast<long long>(row));
            // The remainder is at most 99990, so the code is always C and five digits: row 99990
            // gives C99990 and row 99991 starts again at C00000.
            std::snprintf(code, sizeof code, "C%05lld", static_cast<long long>(row % 99991));
            // Bind positions count from 1 while the column names count from 0, so position 1 fills
            // c0 and position 10 fills c9.
            sqlite3_bind_int64(insert, 1, row);
            sqlite3_bind_int64(insert, 2, row * 7);
            sqlite3_bind_int64(insert, 3, row % 1000);
            sqlite3_bind_double(insert, 4, double(row) * 0.5);
            sqlite3_bind_double(insert, 5, double(row % 10000) / 4.0);
            // SQLITE_TRANSIENT makes SQLite take its own copy, because these buffers live only for
            // one pass of the loop. The date below is a literal that outlives the statement, so
            // SQLITE_STATIC spares that copy.
            sqlite3_bind_text(insert, 6, name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 7, note, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 8, code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 9, "2024-01-02 03:04:05", -1, SQLITE_STATIC);
            // c9 is NULL in every row, so each export also has to write a column of missing
            // values.
            sqlite3_bind_null(insert, 10);
            sqlite3_step(insert);
            // A stepped statement must be reset before new values can be bound to it for the next
            // row.
            sqlite3_reset(insert);
        }
        // Must come before sqlite3_close, which refuses to close a connection that still has an
        // unfinalized statement.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(databasePath), QUrl::fromLocalFile(databasePath));
        dbc->setConnectionId(QStringLiteral("bench-export-csv"));
        rows = fetch(&headers);
        shellSeconds = timeShell();
    }

    // The table's rows through the connection pool, as a result set holds them.
    QVariantList fetch(QStringList* columns) const
    {
        auto holder = std::make_shared<QBDatabaseResultSetHelper>();
        const QString query = QStringLiteral("SELECT * FROM t");
        // The range spans the whole query text, from 0 for 15 characters.
        const auto statement = QBQueryDetails::detailsWithQuery(query, 0, QBRange{0, qint64(query.size())});
        QBError error;
        // The block captures locals by reference and the holder is read straight after this call,
        // so the code relies on the block having finished when executeQuery returns.
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeQueryDetails({statement}, holder, {}, blockError);
            },
            QStringLiteral("bench:export_csv"), dbc, &error);
        // With no result set the list comes back empty and *columns is left as the caller passed
        // it.
        QVariantList out;
        if (holder->resultSets().isEmpty())
            return out;
        const auto set = holder->resultSets().first();
        *columns = set->columnNames();
        const auto all = set->rows();
        // The export job takes a QVariantList, so each row is wrapped in one QVariant. Reserving
        // first avoids regrowing the list on the way to a million entries.
        out.reserve(all.size());
        for (const QBDatabaseResultSetRowPtr& row : all)
            out.append(QVariant::fromValue(row));
        return out;
    }

    // Returns 0 when the shell is missing or any of the runs fails, even if an earlier run
    // succeeded. reportRatio takes 0 to mean that there is no ratio to report.
    double timeShell() const
    {
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shell.isEmpty())
            return 0;
        double best = 0;
        for (int run = 0; run < 3; ++run) {
            const MachTimer timer = MachTimer::startTimer();
            QProcess process;
            // The shell writes straight to the file, so its output never passes through this
            // process and adds no pipe reading to the time. Each run truncates the file of the one
            // before.
            process.setStandardOutputFile(dir.filePath(QStringLiteral("sqlite3.csv")));
            process.start(shell, {QStringLiteral("-csv"), QStringLiteral("-header"), databasePath, QStringLiteral("SELECT * FROM t")});
            // The -1 removes the default limit of 30 seconds, which a slow machine could exceed.
            if (!process.waitForFinished(-1) || process.exitCode() != 0)
                return 0;
            const double seconds = timer.elapsedSeconds();
            // The first run seeds the value, since a minimum taken against the initial 0 would
            // stay 0. Runs of 1.2, 0.9 and 1.0 seconds give 1.2, 0.9 and 0.9.
            best = run == 0 ? seconds : std::min(best, seconds);
        }
        return best;
    }
};

// The static is built on the first call, which the benchmarks make before their loops, so filling
// the table and timing the shell stay out of the measurements.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// One run of the export job; false when it failed.
bool runJob(const QVariantList& rows, const QStringList& headers, const QString& target)
{
    // The callbacks hold this local by reference, and the wait at the end keeps it alive until one
    // of them runs. Exactly one may run, once, because a second set_value throws. The waiting
    // thread runs no event loop, so a callback posted to it would never arrive.
    std::promise<bool> done;
    auto job = std::make_shared<QBResultSetExportHelper>(
        target, std::make_shared<CSVExporter>(), headers, rows, [&done](const QString&) { done.set_value(true); },
        [&done](const std::optional<QBError>&) { done.set_value(false); });
    job->setMinimumDuration(0);
    job->beginExport(nullptr);
    return done.get_future().get();
}

// Takes the total over all iterations, so it must be called after the loop. With 6 seconds over 3
// iterations and a shell time of 3 seconds, an iteration takes 2 seconds and the ratio is 1.5.
void reportRatio(benchmark::State& state, double seconds)
{
    const Fixture& data = fixture();
    const double perIteration = seconds / double(state.iterations());
    // This flag multiplies the value by the iteration count before dividing by time, so the rows
    // of a single iteration are passed.
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["sqlite3_s"] = data.shellSeconds;
    if (data.shellSeconds > 0 && perIteration > 0)
        state.counters["ratio_vs_sqlite3"] = data.shellSeconds / perIteration;
}

void BM_ExportJob(benchmark::State& state)
{
    Fixture& data = fixture();
    const QString target = data.dir.filePath(QStringLiteral("job.csv"));
    double seconds = 0;
    for (auto _ : state) {
        const MachTimer timer = MachTimer::startTimer();
        if (!runJob(data.rows, data.headers, target))
            state.SkipWithError("the export job failed");
        seconds += timer.elapsedSeconds();
    }
    reportRatio(state, seconds);
    state.counters["file_bytes"] = double(QFile(target).size());
}

void BM_FetchAndExportJob(benchmark::State& state)
{
    Fixture& data = fixture();
    const QString target = data.dir.filePath(QStringLiteral("fetch-job.csv"));
    double seconds = 0;
    for (auto _ : state) {
        const MachTimer timer = MachTimer::startTimer();
        QStringList headers;
        // The seconds are added before this list is destroyed at the end of the pass, so freeing
        // it counts in the benchmark's own time but not in the ratio.
        const QVariantList rows = data.fetch(&headers);
        if (!runJob(rows, headers, target))
            state.SkipWithError("the export job failed");
        seconds += timer.elapsedSeconds();
    }
    reportRatio(state, seconds);
}

void BM_StreamedExportJob(benchmark::State& state)
{
    Fixture& data = fixture();
    const QString target = data.dir.filePath(QStringLiteral("streamed-job.csv"));
    double seconds = 0;
    for (auto _ : state) {
        const MachTimer timer = MachTimer::startTimer();
        // Declared before the job, so it outlives this function's hold on the job, whose callbacks
        // refer to it. A promise can be set only once, so every pass needs a new one.
        std::promise<bool> done;
        auto job = std::make_shared<QBResultSetExportHelper>(
            target, std::make_shared<CSVExporter>(), data.dbc, QStringLiteral("SELECT * FROM t"), kRows,
            [&done](const QString&) { done.set_value(true); }, [&done](const std::optional<QBError>&) { done.set_value(false); });
        job->setMinimumDuration(0);
        job->beginExport(nullptr);
        if (!done.get_future().get())
            state.SkipWithError("the export job failed");
        seconds += timer.elapsedSeconds();
    }
    reportRatio(state, seconds);
    state.counters["file_bytes"] = double(QFile(target).size());
}

// Runs the same command as timeShell, but under the benchmark's own clock. The ratios use the
// fixture's figure, not this one.
void BM_Sqlite3Shell(benchmark::State& state)
{
    Fixture& data = fixture();
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    const QString target = data.dir.filePath(QStringLiteral("sqlite3.csv"));
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(target);
        process.start(shell, {QStringLiteral("-csv"), QStringLiteral("-header"), data.databasePath,
                              QStringLiteral("SELECT * FROM t")});
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            state.SkipWithError("the sqlite3 shell failed");
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_bytes"] = double(QFile(target).size());
}

} // namespace

// Real time is needed because the benchmark's thread mostly waits for the job, and its CPU time
// would leave that work out. The same holds for the shell, which is a separate process.
BENCHMARK(BM_ExportJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FetchAndExportJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StreamedExportJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Sqlite3Shell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    // The pool and the logger expect an application object.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so whatever is left is a mistyped or
    // unsupported argument and ends the program before the costly fixture is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
