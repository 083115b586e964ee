// Exports a 1,000,000-row, 10-column result set to a CSV file and, beside it,
// has the sqlite3 shell (sqlite3 -csv) write the same rows from a file
// database to a file. Both report rows per second; the shell runs as a
// subprocess, so its time includes its start (a few milliseconds).
#include <MorrowCore/Export/CSVExporter.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBSystemLog.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr qint64 kRows = 1'000'000;

struct Fixture {
    QTemporaryDir dir;
    QVariantList rows;
    QStringList headers;
    QString databasePath;

    Fixture()
    {
        QBSystemLog::setSink([](const QString&) {});
        for (int column = 0; column < 10; ++column)
            headers.append(QStringLiteral("column_%1").arg(column));
        databasePath = dir.filePath(QStringLiteral("rows.sqlite"));
        sqlite3* db = nullptr;
        sqlite3_open(databasePath.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE t (c0 INTEGER, c1 INTEGER, c2 INTEGER, c3 REAL, c4 REAL, c5 TEXT, c6 TEXT, "
                     "c7 TEXT, c8 TEXT, c9 TEXT); BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
        QBDatabaseResultSet set;
        QList<QBDatabaseResultSetRowPtr> batch;
        rows.reserve(kRows);
        for (qint64 row = 0; row < kRows; ++row) {
            char name[48];
            char note[64];
            char code[16];
            std::snprintf(name, sizeof name, "customer name %lld", static_cast<long long>(row));
            if (row % 50 == 0)
                std::snprintf(note, sizeof note, "note, with comma %lld", static_cast<long long>(row));
            else if (row % 100 == 1)
                std::snprintf(note, sizeof note, "say \"hi\" %lld", static_cast<long long>(row));
            else
                std::snprintf(note, sizeof note, "plain note %lld", static_cast<long long>(row));
            std::snprintf(code, sizeof code, "C%05lld", static_cast<long long>(row % 99991));
            const qint64 integers[3] = {row, row * 7, row % 1000};
            const double reals[2] = {double(row) * 0.5, double(row % 10000) / 4.0};

            auto cells = QBDatabaseResultSetRow::arrayWithCapacity(10);
            for (int index = 0; index < 3; ++index) {
                cells->addObject(integers[index]);
                sqlite3_bind_int64(insert, index + 1, integers[index]);
            }
            for (int index = 0; index < 2; ++index) {
                cells->addObject(reals[index]);
                sqlite3_bind_double(insert, index + 4, reals[index]);
            }
            const char* texts[4] = {name, note, code, "2024-01-02 03:04:05"};
            for (int index = 0; index < 4; ++index) {
                cells->addObject(QString::fromUtf8(texts[index]));
                sqlite3_bind_text(insert, index + 6, texts[index], -1, SQLITE_TRANSIENT);
            }
            cells->addObject(QBNull());
            sqlite3_bind_null(insert, 10);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            batch.append(cells);
            if (batch.size() == 1000) {
                set.addRows(batch);
                batch.clear();
            }
        }
        set.addRows(batch);
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        for (const QBDatabaseResultSetRowPtr& row : set.rows())
            rows.append(QVariant::fromValue(row));
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_CSVExporter(benchmark::State& state)
{
    Fixture& data = fixture();
    const QUrl target = QUrl::fromLocalFile(data.dir.filePath(QStringLiteral("exporter.csv")));
    for (auto _ : state) {
        CSVExporter exporter;
        QBError error;
        if (!exporter.exportData(data.rows, data.headers, target, {}, &error))
            state.SkipWithError(error.localizedDescription().toUtf8().constData());
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_bytes"] = double(QFile(target.toLocalFile()).size());
}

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

BENCHMARK(BM_CSVExporter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Sqlite3Shell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
