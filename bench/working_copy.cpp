// The SQLite document's working copy: made from the user's file at the
// first edit (the file's own bytes, as the kernel copies files, where they
// hold what a reader sees), and written back to it after every recorded
// change as changes of rows. What this costs beside the file's size decides
// how large a file stays pleasant to edit.
#include <MorrowSQLiteMacOS/Document/SQLiteBackup.h>
#include <MorrowSQLiteMacOS/Document/SQLiteChangeMerge.h>
#include <MorrowSQLiteMacOS/Document/SQLiteTempDatabaseHandler.h>
#include <MorrowSQLiteMacOS/Document/SQLiteUserFileGuard.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A 1,000-row UPDATE reaching a 300,000-row file, beside the peer, in one
// run: the sqlite3 shell running the statement on a file of its own (a
// process of its own, as a user runs it), and the write-back of the same
// change made in a working copy through this program's own connection, as
// the Query tab makes it (the changes found against the copy's base and
// merged into the file). Goal: over_sqlite3 (the write-back's mean over
// the shell's) at most 1.5.
constexpr qint64 thousandRowFile = 300000;
const char* const thousandRowUpdate = "UPDATE items SET price = price + 1 WHERE id <= 1000";

void thousandRowUpdateBesideSqlite3(benchmark::State& state)
{
    QTemporaryDir folder;
    QTemporaryDir shellFolder;
    const QString user = makeDatabase(folder, thousandRowFile);
    const QString shellFile = makeDatabase(shellFolder, thousandRowFile);
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    SQLiteUserFileGuard guard(user);
    if (!guard.takeCopy(copy)) {
        state.SkipWithError("no working copy");
        return;
    }
    SQLiteDatabase db(copy);
    if (!db.open(SQLiteDatabase::OpenReadWrite)) {
        state.SkipWithError("the working copy does not open");
        return;
    }
    qint64 failed = 0;
    double shellSeconds = 0;
    double writeBackSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto shellStart = std::chrono::steady_clock::now();
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {shellFile, QString::fromLatin1(thousandRowUpdate)});
        if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
            state.SkipWithError("sqlite3 did not run the UPDATE");
        shellSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - shellStart).count();
        if (!db.executeUpdate(QString::fromLatin1(thousandRowUpdate)))
            state.SkipWithError("the working copy took no UPDATE");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        failed += guard.writeBack(copy, false) == SQLiteUserFileGuard::WriteResult::Written ? 0 : 1;
        writeBackSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double runs = double(state.iterations());
    state.counters["sqlite3_ms"] = shellSeconds / runs * 1000;
    state.counters["write_back_ms"] = writeBackSeconds / runs * 1000;
    state.counters["over_sqlite3"] = shellSeconds > 0 ? writeBackSeconds / shellSeconds : 0;
    state.counters["rows"] = 1000;
    state.counters["failed"] = double(failed);
}
BENCHMARK(thousandRowUpdateBesideSqlite3)->Iterations(10)->Unit(benchmark::kMillisecond);

// The first copy of a 1,000,000-row file (about 100 MB), beside the kernel
// copying the same file (copy_file_range, as cp does) in one run: the
// working copy alone, and the copy with its base as the first edit makes
// them. Goal: copy_over_kernel near 1.
bool kernelCopy(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    struct stat info = {};
    bool copied = in >= 0 && out >= 0 && ::fstat(in, &info) == 0;
    for (off_t done = 0; copied && done < info.st_size;) {
        const ssize_t step = ::copy_file_range(in, nullptr, out, nullptr, size_t(info.st_size - done), 0);
        copied = step > 0;
        done += step > 0 ? step : 0;
    }
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ::close(out);
    return copied;
}

void firstCopyBesideKernelCopy(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString user = makeDatabase(folder, 1000000);
    double kernelSeconds = 0;
    double copySeconds = 0;
    double withBaseSeconds = 0;
    int copies = 0;
    for (auto _ : state) {
        const QString plain = folder.filePath(QStringLiteral("plain.sqlite"));
        const QString copy = folder.filePath(QStringLiteral("copy%1.sqlite").arg(copies));
        const QString taken = folder.filePath(QStringLiteral("taken%1.sqlite").arg(copies++));
        const auto time = [](const auto& work) {
            const auto start = std::chrono::steady_clock::now();
            const bool done = work();
            return done ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1.0;
        };
        const double kernel = time([&] { return kernelCopy(user, plain); });
        const double alone = time([&] { return SQLiteBackup::copyDatabase(user, copy); });
        SQLiteUserFileGuard guard(user);
        const double withBase = time([&] { return guard.takeCopy(taken); });
        if (kernel < 0 || alone < 0 || withBase < 0)
            state.SkipWithError("a copy failed");
        kernelSeconds += kernel;
        copySeconds += alone;
        withBaseSeconds += withBase;
        for (const QString& path : {plain, copy, taken, SQLiteChangeMerge::basePath(taken)})
            QFile::remove(path);
    }
    state.counters["kernel_ms"] = kernelSeconds / double(state.iterations()) * 1000;
    state.counters["copy_ms"] = copySeconds / double(state.iterations()) * 1000;
    state.counters["copy_over_kernel"] = kernelSeconds > 0 ? copySeconds / kernelSeconds : 0;
    state.counters["copy_and_base_over_kernel"] = kernelSeconds > 0 ? withBaseSeconds / kernelSeconds : 0;
}
BENCHMARK(firstCopyBesideKernelCopy)->Iterations(3)->Unit(benchmark::kMillisecond);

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
    const auto onDisk = [&](const QString& copy) {
        double bytes = allocated(copy);
        for (const QString& suffix : SQLiteChangeMerge::baseSuffixes() + QStringList{QStringLiteral("-journal")})
            bytes += allocated(copy + suffix);
        return bytes / allocated(user);
    };
    double taken = 0;
    double edited = 0;
    double written = 0;
    int copies = 0;
    for (auto _ : state) {
        const QString copy = folder.filePath(QStringLiteral("copy%1.sqlite").arg(copies++));
        SQLiteUserFileGuard guard(user);
        guard.takeCopy(copy);
        state.PauseTiming();
        taken = onDisk(copy);
        // The 1,000-row change of a Query tab, before and after its write-back.
        {
            SQLiteDatabase db(copy);
            db.open(SQLiteDatabase::OpenReadWrite);
            db.executeUpdate(QStringLiteral("UPDATE items SET note = 'changed' WHERE id % 300 = 0"));
        }
        edited = onDisk(copy);
        guard.writeBack(copy, false);
        written = onDisk(copy);
        SQLiteTempDatabaseHandler::removeTempDatabaseAtPath(copy);
        state.ResumeTiming();
    }
    state.counters["disk_over_file"] = taken;
    state.counters["edited_disk_over_file"] = edited;
    state.counters["written_disk_over_file"] = written;
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(workingCopyOnDisk)->Arg(300000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A 2 GiB file mostly of holes: pages an application freed, zeroed and gave
// back to the file system (SQLite's secure delete, then the holes dug), with
// a small table beside them.
QString makeSparseDatabase(const QTemporaryDir& folder, const QString& name, bool wal)
{
    const QString path = folder.filePath(name);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes (body) VALUES ('one'), ('two');"
                 "CREATE TABLE blobs (id INTEGER PRIMARY KEY, data BLOB);",
                 nullptr, nullptr, nullptr);
    for (int piece = 0; piece < 4; ++piece)
        sqlite3_exec(db, "INSERT INTO blobs (data) VALUES (zeroblob(512 * 1024 * 1024 - 65536))", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA secure_delete = ON; DELETE FROM blobs;", nullptr, nullptr, nullptr);
    if (wal)
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QProcess::execute(QStringLiteral("fallocate"), {QStringLiteral("--dig-holes"), path});
    return path;
}

double allocatedBytes(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? double(info.st_blocks) * 512.0 : 0.0;
}

// The first edit of a 2 GiB sparse file (its working copy taken, one row
// changed there and written back), beside the sqlite3 shell making the same
// edit in the file itself, in one run; with Arg(1) another connection holds
// rows in the file's write-ahead log, so the copy goes through SQLite's
// backup. Goal: over_sqlite3 within a few times the shell's (the copy reads
// the file's data, not its holes), copy_disk_over_file as the file's own.
void firstEditOfASparseFileBesideSqlite3(benchmark::State& state)
{
    const bool heldLog = state.range(0) != 0;
    QTemporaryDir folder;
    const QString user = makeSparseDatabase(folder, QStringLiteral("user.sqlite"), heldLog);
    const QString shellFile = makeSparseDatabase(folder, QStringLiteral("shell.sqlite"), heldLog);
    sqlite3* holder = nullptr;
    if (heldLog) {
        // Rows committed to the log and never checkpointed while it is open.
        sqlite3_open(user.toUtf8().constData(), &holder);
        sqlite3_exec(holder, "PRAGMA wal_autocheckpoint = 0; INSERT INTO notes (body) VALUES ('in the log')", nullptr,
                     nullptr, nullptr);
    }
    double shellSeconds = 0;
    double editSeconds = 0;
    double copyDisk = 0;
    qint64 failed = 0;
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray sql = "UPDATE notes SET body = 'edited " + QByteArray::number(edit) + "' WHERE id = 1";
        const auto shellStart = std::chrono::steady_clock::now();
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {shellFile, QString::fromLatin1(sql)});
        if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
            state.SkipWithError("sqlite3 did not make the edit");
        shellSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - shellStart).count();
        const QString copy = folder.filePath(QStringLiteral("copy%1.sqlite").arg(edit++));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bool written = false;
        {
            SQLiteUserFileGuard guard(user);
            written = guard.takeCopy(copy);
            if (written) {
                SQLiteDatabase db(copy);
                written = db.open(SQLiteDatabase::OpenReadWrite) && db.executeUpdate(QString::fromLatin1(sql));
                db.close();
            }
            written = written && guard.writeBack(copy, false) == SQLiteUserFileGuard::WriteResult::Written;
        }
        editSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        failed += written ? 0 : 1;
        copyDisk = allocatedBytes(copy) / std::max(1.0, allocatedBytes(user));
        SQLiteTempDatabaseHandler::removeTempDatabaseAtPath(copy);
        state.ResumeTiming();
    }
    if (holder)
        sqlite3_close(holder);
    const double runs = double(state.iterations());
    state.counters["sqlite3_ms"] = shellSeconds / runs * 1000;
    state.counters["first_edit_ms"] = editSeconds / runs * 1000;
    state.counters["over_sqlite3"] = shellSeconds > 0 ? editSeconds / shellSeconds : 0;
    state.counters["copy_disk_over_file"] = copyDisk;
    state.counters["file_GiB"] = double(QFileInfo(user).size()) / double(1 << 30);
    state.counters["failed"] = double(failed);
}
BENCHMARK(firstEditOfASparseFileBesideSqlite3)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
