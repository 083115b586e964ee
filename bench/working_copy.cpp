// The SQLite document's working copy: made from the user's file when it
// opens, and written back over it after every recorded change, both through
// SQLite's online backup. Every change pays for the whole file, so this is
// what decides how large a file stays pleasant to edit.
#include <MorrowSQLiteMacOS/Document/SQLiteBackup.h>
#include <MorrowSQLiteMacOS/Document/SQLiteUserFileGuard.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <sys/stat.h>

namespace {

// N rows of about 100 bytes each.
QString makeDatabase(const QTemporaryDir& folder, qint64 rows)
{
    const QString path = folder.filePath(QStringLiteral("user.sqlite"));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, note TEXT, price REAL);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO items (name, note, price) VALUES (?, ?, ?)", -1, &insert, nullptr);
    for (qint64 i = 0; i < rows; ++i) {
        const QByteArray name = "item " + QByteArray::number(i);
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, "a note of some length that a real table would carry along with it", -1,
                          SQLITE_STATIC);
        sqlite3_bind_double(insert, 3, double(i) * 0.5);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

void openWorkingCopy(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString user = makeDatabase(folder, state.range(0));
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    for (auto _ : state) {
        const bool made = SQLiteBackup::copyDatabase(user, copy);
        benchmark::DoNotOptimize(made);
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(openWorkingCopy)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void writeBack(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString user = makeDatabase(folder, state.range(0));
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    SQLiteBackup::copyDatabase(user, copy);
    for (auto _ : state) {
        const bool written = SQLiteBackup::writeDatabase(copy, user);
        benchmark::DoNotOptimize(written);
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(writeBack)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The check before each write-back that nobody else wrote the user's file
// since the copy was taken (its data_version and identity): paid on every
// change, so it must not grow with the file. Goal: under 1 ms at a million rows.
void unchangedSinceTaken(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString user = makeDatabase(folder, state.range(0));
    SQLiteUserFileGuard guard(user);
    guard.takeCopy(folder.filePath(QStringLiteral("copy.sqlite")));
    for (auto _ : state) {
        const bool unchanged = guard.unchangedSinceTaken();
        benchmark::DoNotOptimize(unchanged);
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(unchangedSinceTaken)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The first edit of a document: its working copy is taken from the user's
// file, the edit made there and written back, while another program
// commits a row to the file 0 (quiet), 2 or 10 times a second. Goal: every
// edit written (failed 0) and each within a second, beside the quiet case.
void firstEditBesideAWriter(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString user = makeDatabase(folder, 300000);
    const int perSecond = int(state.range(0));
    std::atomic<bool> stop{false};
    std::atomic<qint64> commits{0};
    std::thread writer;
    if (perSecond > 0) {
        writer = std::thread([&] {
            sqlite3* db = nullptr;
            sqlite3_open(user.toUtf8().constData(), &db);
            sqlite3_busy_timeout(db, 5000);
            while (!stop.load()) {
                if (sqlite3_exec(db, "INSERT INTO items (name) VALUES ('theirs')", nullptr, nullptr, nullptr) == SQLITE_OK)
                    ++commits;
                std::this_thread::sleep_for(std::chrono::milliseconds(1000 / perSecond));
            }
            sqlite3_close(db);
        });
    }
    qint64 failed = 0;
    int edit = 0;
    for (auto _ : state) {
        const QString copy = folder.filePath(QStringLiteral("copy%1.sqlite").arg(edit));
        SQLiteUserFileGuard guard(user);
        bool written = guard.takeCopy(copy);
        if (written) {
            sqlite3* db = nullptr;
            sqlite3_open(copy.toUtf8().constData(), &db);
            const QByteArray sql = "UPDATE items SET note = 'mine " + QByteArray::number(edit) + "' WHERE id = 1";
            written = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(db);
        }
        written = written && guard.writeBack(copy, false) == SQLiteUserFileGuard::WriteResult::Written;
        failed += written ? 0 : 1;
        ++edit;
    }
    stop = true;
    if (writer.joinable())
        writer.join();
    state.counters["failed"] = double(failed);
    state.counters["commits"] = double(commits.load());
    state.counters["writerHz"] = double(perSecond);
}
BENCHMARK(firstEditBesideAWriter)->Arg(0)->Arg(2)->Arg(10)->Iterations(8)->Unit(benchmark::kMillisecond);

// A 1,000-row UPDATE reaching a 300,000-row file, beside the peer: the
// sqlite3 shell running the statement on the file itself (a process of its
// own, as a user runs it), and the write-back of the same change made in a
// working copy (the diff against the copy's base and the merge into the
// file). Goal: the write-back within 1.5 times the shell's run.
constexpr qint64 thousandRowFile = 300000;
const char* const thousandRowUpdate = "UPDATE items SET price = price + 1 WHERE id <= 1000";

void thousandRowUpdateBySqlite3(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString user = makeDatabase(folder, thousandRowFile);
    for (auto _ : state) {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {user, QString::fromLatin1(thousandRowUpdate)});
        const bool ran = shell.waitForFinished(60000) && shell.exitCode() == 0;
        if (!ran)
            state.SkipWithError("sqlite3 did not run the UPDATE");
    }
    state.counters["rows"] = 1000;
}
BENCHMARK(thousandRowUpdateBySqlite3)->Iterations(5)->Unit(benchmark::kMillisecond);

void thousandRowUpdateWriteBack(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString user = makeDatabase(folder, thousandRowFile);
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    SQLiteUserFileGuard guard(user);
    if (!guard.takeCopy(copy)) {
        state.SkipWithError("no working copy");
        return;
    }
    qint64 failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = nullptr;
        sqlite3_open(copy.toUtf8().constData(), &db);
        sqlite3_exec(db, thousandRowUpdate, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        state.ResumeTiming();
        failed += guard.writeBack(copy, false) == SQLiteUserFileGuard::WriteResult::Written ? 0 : 1;
    }
    state.counters["rows"] = 1000;
    state.counters["failed"] = double(failed);
}
BENCHMARK(thousandRowUpdateWriteBack)->Iterations(5)->Unit(benchmark::kMillisecond);

// The space a working copy takes beside the file (the copy and its base,
// in blocks the file system gave them), over the file's own size.
void workingCopyOnDisk(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString user = makeDatabase(folder, state.range(0));
    const auto allocated = [](const QString& path) {
        struct stat info = {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? double(info.st_blocks) * 512.0 : 0.0;
    };
    double ratio = 0;
    int copies = 0;
    for (auto _ : state) {
        const QString copy = folder.filePath(QStringLiteral("copy%1.sqlite").arg(copies++));
        SQLiteUserFileGuard guard(user);
        guard.takeCopy(copy);
        state.PauseTiming();
        ratio = (allocated(copy) + allocated(SQLiteChangeMerge::basePath(copy))) / allocated(user);
        state.ResumeTiming();
    }
    state.counters["disk_over_file"] = ratio;
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(workingCopyOnDisk)->Arg(300000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
