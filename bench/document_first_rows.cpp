// Opens a large SQLite file as a document in its window, offscreen, and
// shows its one table on the Data tab, as a user would: the time until the
// window answers input, until the outline lists the table, for the choice of
// the table in the outline, and from the Data tab's choice until it paints
// its first rows and until it holds them all, beside the raw
// sqlite3_step loop over the same file in the same run (the first 100 rows
// and all of them). Also the longest stall of the main thread from opening
// to the last row, and the resident memory the Data tab adds against the
// bytes of row data it holds. The files (10 thousand, 1 and 10 million rows
// of ten columns) are made once in a cache folder and kept for later runs.
//
// BM_LaunchBesideDBBrowser times the launch as a user sees it, on an X
// display of its own (Xvfb with openbox) with a home kept across runs: this
// program to its first painted rows, as BM_LaunchFirstRows, beside DB Browser
// for SQLite (sqlitebrowser -t t FILE, which opens the table's rows) to its
// window showing the file, pair by pair; ratio_vs_dbbrowser is DB Browser's
// time over ours (above 1.0 is faster). Its window is taken as shown once it
// is viewable with the file in its title, which is no later than its rows:
// the ratio never flatters us. window_ms and window_ratio_vs_dbbrowser take
// the same measure on both sides: a viewable window with the file's name.
//
// BM_LaunchFirstRows times the same from process start: the program started
// as a process with the file on its command line (this benchmark started
// again with --launch FILE runs the program's own entry), whose user picks
// the table in the outline as soon as it is listed and then the Data tab:
// process_to_outline_ms and process_to_first_rows_ms, and choice_kept, 1 when
// the table the user picked is still the outline's choice once the opening
// has ended.
#include <MorrowSQLiteMacOS/Document/SQLiteDocument.h>
#include <MorrowSQLiteMacOS/DocumentWindow/SQLiteDocumentWindowController.h>
#include <MorrowSQLiteMacOS/Outline/SQLiteDatabaseTreeViewController.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteDataViewController.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteSchemaTabPanes.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteTabViewController.h>

#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>

#include <Application/MorrowApplication.h>
#include <Logging/MorrowLogHelperDelegateCrashReporter.h>

#include <QBCore/Logging/QBLogHelper.h>

#include "BenchSupport.h"
#include "FetchTable.h"
#include "FirstPaintWatcher.h"
#include "XDisplayRun.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The cached file of that many rows, made when missing.
QString cachedFile(qint64 rows)
{
    QString folder = qEnvironmentVariable("MORROW_BENCH_CACHE");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                 + QStringLiteral("/com.morrow.bench/bench-files");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/document_rows_%1.sqlite").arg(rows);
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "making %s (once)\n", qPrintable(path));
        const QString partial = path + QStringLiteral(".part");
        QFile::remove(partial);
        FetchTable::make(partial, rows);
        QFile::rename(partial, path);
    }
    return path;
}

struct RawTimes {
    double first100 = 0;
    double all = 0;
    qint64 rows = 0;
    // Integers and reals 8 bytes each, texts their UTF-8 bytes.
    qint64 dataBytes = 0;
};

RawTimes rawLoop(const QString& path)
{
    RawTimes times;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    const auto start = Clock::now();
    sqlite3_prepare_v2(db, "SELECT * FROM t", -1, &statement, nullptr);
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Every value read, as a grid's fill reads it.
        for (int column = 0; column < columns; ++column) {
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(statement, column));
                times.dataBytes += 8;
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(statement, column));
                times.dataBytes += 8;
                break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                times.dataBytes += sqlite3_column_bytes(statement, column);
                break;
            default:
                break;
            }
        }
        if (++times.rows == 100)
            times.first100 = BenchSupport::secondsSince(start);
    }
    times.all = BenchSupport::secondsSince(start);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return times;
}

bool pumpUntil(const std::function<bool()>& done, double seconds = 600)
{
    const auto start = Clock::now();
    while (!done()) {
        if (BenchSupport::secondsSince(start) > seconds)
            return false;
        // Sleeps until the next event, as the application's own loop does,
        // rather than spinning a core the worker may need; the stall meter's
        // timer wakes it at least every 5 ms.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The longest gap between ticks of a 5 ms timer: how long the main thread
// (and so the window) did not answer.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const auto now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double>(now - m_last).count());
            m_last = now;
        });
        m_last = Clock::now();
        m_timer.start();
    }
    double longest = 0;

private:
    QTimer m_timer;
    Clock::time_point m_last;
};

long long residentKilobytes()
{
    return BenchSupport::statusKilobytes("VmRSS") - BenchSupport::lazyFreeKilobytes();
}

void BM_DocumentFirstRows(benchmark::State& state)
{
    const qint64 rows = state.range(0);
    const QString path = cachedFile(rows);
    for (auto _ : state) {
        // The file as the disk cache holds it after a first read: both the
        // raw loop and the document read it warm.
        const RawTimes raw = rawLoop(path);

        StallMeter stalls;
        const auto openStart = Clock::now();
        QPointer<SQLiteDocumentWindowController> window =
            SQLiteDocumentWindowController::openDocumentWithURL(QUrl::fromLocalFile(path));
        if (!window) {
            state.SkipWithError("no window");
            return;
        }
        window->resize(1280, 800);
        window->show();
        // Input is answered once the event loop turns with the window shown.
        bool answered = false;
        QTimer::singleShot(0, window, [&answered] { answered = true; });
        pumpUntil([&] { return answered; });
        const double inputSeconds = BenchSupport::secondsSince(openStart);

        SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
        if (!pumpUntil([&] {
                return tree->tablesListItem()->childTreeEntries() && !tree->tablesListItem()->childTreeEntries()->isEmpty();
            })) {
            state.SkipWithError("the outline never listed the table");
            return;
        }
        const double outlineSeconds = BenchSupport::secondsSince(openStart);

        // The user picks the table in the outline (the Schema tab shows it),
        // then the Data tab: two clicks, the first answered before the second.
        const auto choiceStart = Clock::now();
        tree->selectTableNamed(QStringLiteral("t"));
        bool chosen = false;
        QTimer::singleShot(0, window, [&chosen] { chosen = true; });
        pumpUntil([&] { return chosen; });
        const double choiceSeconds = BenchSupport::secondsSince(choiceStart);

        // No malloc_trim here: the program never hands its free heap back,
        // and pages handed back just before the timed step are faulted in
        // again inside it (on the main thread, each with a TLB flush on
        // every core the process runs on). A run starts in a fresh process or
        // after the previous run's trim instead; the rows' blocks are
        // mappings of their own, so the memory counted below is what the
        // Data tab adds.
        const long long before = residentKilobytes();
        SQLiteDataViewController* data = window->tabViewController()->dataViewController();
        data->loadViewIfNeeded();
        QBResultSetViewController* grid = data->resultSetViewController();
        const auto dataStart = Clock::now();
        FirstPaintWatcher watcher(grid, dataStart);
        grid->resultsTableView()->viewport()->installEventFilter(&watcher);
        bool loaded = false;
        double allRowsSeconds = -1;
        QObject::connect(data, &SQLiteDataViewController::rowsLoaded, &watcher, [&] {
            loaded = data->pendingLoads() == 0 && grid->totalRecordsCount() == quint64(rows);
            // Stamped as the last rows reach the grid, not when the pump
            // loop next looks (after whatever paint is under way).
            if (loaded && allRowsSeconds < 0)
                allRowsSeconds = BenchSupport::secondsSince(dataStart);
        });
        window->onData(QVariant());
        if (!pumpUntil([&] { return watcher.seconds >= 0; })) {
            state.SkipWithError("the Data tab never painted rows");
            return;
        }
        const double firstRowsSeconds = watcher.seconds;
        if (!pumpUntil([&] { return loaded; })) {
            state.SkipWithError("the Data tab did not get every row");
            return;
        }
        const double longestStall = stalls.longest;
        QCoreApplication::processEvents();
        const long long after = residentKilobytes();

        state.counters["open_to_input_ms"] = inputSeconds * 1e3;
        state.counters["open_to_outline_ms"] = outlineSeconds * 1e3;
        state.counters["outline_choice_ms"] = choiceSeconds * 1e3;
        state.counters["data_tab_first_rows_ms"] = firstRowsSeconds * 1e3;
        state.counters["data_tab_all_rows_ms"] = allRowsSeconds * 1e3;
        state.counters["raw_first_100_ms"] = raw.first100 * 1e3;
        state.counters["raw_all_rows_ms"] = raw.all * 1e3;
        state.counters["all_rows_over_raw"] = allRowsSeconds / raw.all;
        state.counters["longest_stall_ms"] = longestStall * 1e3;
        state.counters["row_data_MB"] = double(raw.dataBytes) / 1e6;
        state.counters["data_tab_MB"] = double(after - before) * 1024.0 / 1e6;
        state.counters["data_tab_over_row_data"] = double(after - before) * 1024.0 / double(raw.dataBytes);

        window->close();
        pumpUntil([&] { return !window; }, 30);
        SQLiteDocument::waitForBackgroundWork(30000);
        QCoreApplication::processEvents();
        malloc_trim(0);
    }
}

// The user of a launched program: once its document window's outline lists
// the table, picks it, then the Data tab; writes "outline" and "first-rows"
// as they happen and, once both the rows are shown and the opening has
// ended, "chosen" with the outline's choice, each on a line of its own.
class LaunchedUser : public QObject {
public:
    LaunchedUser()
    {
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start();
    }

private:
    static void say(const QString& line)
    {
        std::fprintf(stdout, "%s\n", qPrintable(line));
        std::fflush(stdout);
    }

    void look()
    {
        if (!m_window) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* window = qobject_cast<SQLiteDocumentWindowController*>(widget)) {
                    m_window = window;
                    connect(window->document(), &SQLiteDocument::databaseOpened, this, [this] {
                        m_opened = true;
                        sayChoice();
                    });
                }
            }
            return;
        }
        SQLiteDatabaseTreeViewController* tree = m_window->databaseTreeViewController();
        switch (m_step) {
        case 0:
            if (tree->tablesListItem() && tree->tablesListItem()->childTreeEntries()
                && !tree->tablesListItem()->childTreeEntries()->isEmpty()) {
                say(QStringLiteral("outline"));
                tree->selectTableNamed(QStringLiteral("t"));
                ++m_step;
            }
            break;
        case 1: {
            // The second click, once the first was answered.
            SQLiteDataViewController* data = m_window->tabViewController()->dataViewController();
            data->loadViewIfNeeded();
            QBResultSetViewController* grid = data->resultSetViewController();
            m_watcher = std::make_unique<FirstPaintWatcher>(grid, Clock::now());
            grid->resultsTableView()->viewport()->installEventFilter(m_watcher.get());
            m_window->onData(QVariant());
            ++m_step;
            break;
        }
        case 2:
            if (m_watcher->seconds >= 0) {
                // With the main thread's own time so far: what the launch
                // asked of it, whatever else the machine was doing.
                timespec cpu = {};
                ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
                say(QStringLiteral("first-rows %1").arg(double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6, 0, 'f', 2));
                ++m_step;
                m_timer.stop();
                sayChoice();
            }
            break;
        default:
            break;
        }
    }

    void sayChoice()
    {
        if (!m_opened || m_step < 3 || !m_window)
            return;
        const auto chosen = m_window->databaseTreeViewController()->currentlySelectedItem();
        say(QStringLiteral("chosen ") + (chosen ? SQLiteDatabaseTreeViewController::itemIdentifier(chosen) : QStringLiteral("-")));
    }

    QTimer m_timer;
    QPointer<SQLiteDocumentWindowController> m_window;
    bool m_opened = false;
    std::unique_ptr<FirstPaintWatcher> m_watcher;
    int m_step = 0;
};

bool launchedChild = false;

void startLaunchedUser()
{
    if (launchedChild)
        (new LaunchedUser())->setParent(QCoreApplication::instance());
}
Q_COREAPP_STARTUP_FUNCTION(startLaunchedUser)

struct LaunchTimes {
    double outline = -1;
    double firstRows = -1;
    // Milliseconds the launched program's main thread ran until then.
    double mainThreadCpuMs = -1;
    // On an X display: when a window showing the file's name was viewable.
    double window = -1;
    bool choiceKept = false;
};

// This program started again as the application with the file, in a home
// of its own (kept across runs, as a user's is).
// The environment of a program launched in a home of its own, on the display
// given (none: offscreen).
QProcessEnvironment launchEnvironment(const QString& home, const QString& display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
        environment.insert(QString::fromLatin1(name), home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty()) {
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    return environment;
}

std::optional<LaunchTimes> launch(const QString& home, const QString& path, XDisplayRun* x = nullptr)
{
    const QProcessEnvironment environment = launchEnvironment(home, x ? x->display() : QString());
    const QByteArray title = QFileInfo(path).fileName().toUtf8();
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    LaunchTimes times;
    bool opened = false;
    const auto start = Clock::now();
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--launch"), path});
    while (!(opened && times.firstRows >= 0) && BenchSupport::secondsSince(start) < 120) {
        // On a display, its windows are looked at every millisecond meanwhile.
        if (!process.canReadLine() && !process.waitForReadyRead(x && times.window < 0 ? 1 : 1000))
            if (process.state() == QProcess::NotRunning)
                break;
        if (x && times.window < 0 && x->showsWindowTitled(title))
            times.window = BenchSupport::secondsSince(start);
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line == u"outline")
                times.outline = BenchSupport::secondsSince(start);
            else if (line.startsWith(QStringLiteral("first-rows "))) {
                times.firstRows = BenchSupport::secondsSince(start);
                times.mainThreadCpuMs = line.mid(11).toDouble();
            }
            else if (line.startsWith(QStringLiteral("chosen "))) {
                opened = true;
                times.choiceKept = line == u"chosen Table-t";
            }
        }
    }
    // Quit as on a signal from the desktop.
    process.terminate();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    if (!opened || times.firstRows < 0 || times.outline < 0)
        return std::nullopt;
    return times;
}

// DB Browser for SQLite started with the file and its table, to its window
// showing the file; -1 when it never did.
double launchDBBrowser(XDisplayRun& x, const QString& home, const QString& path)
{
    QProcess process;
    process.setProcessEnvironment(launchEnvironment(home, x.display()));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    const QByteArray title = QFileInfo(path).fileName().toUtf8();
    const auto start = Clock::now();
    process.start(QStringLiteral("sqlitebrowser"), {QStringLiteral("-t"), QStringLiteral("t"), path});
    double seconds = -1;
    while (BenchSupport::secondsSince(start) < 60 && process.state() != QProcess::NotRunning) {
        if (x.showsWindowTitled(title)) {
            seconds = BenchSupport::secondsSince(start);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    process.terminate();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    return seconds;
}

void BM_LaunchBesideDBBrowser(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlitebrowser")).isEmpty()) {
        state.SkipWithError("sqlitebrowser is not installed (scripts/bench-packages.txt)");
        return;
    }
    static XDisplayRun x;
    if (!x.isReady()) {
        state.SkipWithError("no X display: Xvfb with openbox did not start (scripts/bench-packages.txt)");
        return;
    }
    const QString path = cachedFile(state.range(0));
    static const QTemporaryDir ourHome;
    static const QTemporaryDir theirHome;
    // The first start of each makes its home's settings; runs time later ones.
    static bool warmed = false;
    if (!std::exchange(warmed, true)) {
        launch(ourHome.path(), path, &x);
        launchDBBrowser(x, theirHome.path(), path);
    }
    for (auto _ : state) {
        const std::optional<LaunchTimes> ours = launch(ourHome.path(), path, &x);
        const double theirs = launchDBBrowser(x, theirHome.path(), path);
        if (!ours || theirs < 0) {
            state.SkipWithError(ours ? "DB Browser for SQLite did not show the file" : "the launched program did not show the rows");
            return;
        }
        state.counters["process_to_first_rows_ms"] = ours->firstRows * 1e3;
        state.counters["main_thread_cpu_ms"] = ours->mainThreadCpuMs;
        state.counters["dbbrowser_ms"] = theirs * 1e3;
        state.counters["ratio_vs_dbbrowser"] = theirs / ours->firstRows;
        // The same measure on both sides: a viewable window with the file's name.
        state.counters["window_ms"] = ours->window * 1e3;
        state.counters["window_ratio_vs_dbbrowser"] = ours->window > 0 ? theirs / ours->window : 0;
    }
}

void BM_LaunchFirstRows(benchmark::State& state)
{
    const QString path = cachedFile(state.range(0));
    static const QTemporaryDir home;
    static bool warmed = false;
    // The first start of all makes the home's settings; runs time later ones.
    if (!std::exchange(warmed, true))
        launch(home.path(), path);
    for (auto _ : state) {
        const std::optional<LaunchTimes> times = launch(home.path(), path);
        if (!times) {
            state.SkipWithError("the launched program did not show the rows");
            return;
        }
        state.counters["process_to_outline_ms"] = times->outline * 1e3;
        state.counters["process_to_first_rows_ms"] = times->firstRows * 1e3;
        state.counters["main_thread_cpu_ms"] = times->mainThreadCpuMs;
        state.counters["choice_kept"] = times->choiceKept ? 1 : 0;
    }
}

} // namespace

// One run of 10,000 rows lasts a few milliseconds, less than this machine's
// own spread between runs of the same raw loop: its figures are the medians
// of many runs, each with its raw loop beside it. The large files are read
// fewer times; a run of them lasts seconds.
BENCHMARK(BM_DocumentFirstRows)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_DocumentFirstRows)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);

BENCHMARK(BM_LaunchFirstRows)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

BENCHMARK(BM_LaunchBesideDBBrowser)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

int main(int argc, char** argv)
{
    // Measured offscreen, as the tests render.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--launch") == 0) {
        launchedChild = true;
        std::vector<char*> arguments{argv[0], argv[2], nullptr};
        return runMorrowBench(2, arguments.data());
    }
    QApplication application(argc, argv);
    // The Schema and DDL tabs the program shows, and its log (a file written
    // on a thread of its own), in a folder of the run.
    registerSQLiteSchemaTabPanes();
    const QTemporaryDir logs;
    MorrowLogHelperDelegateCrashReporter log(logs.filePath(QStringLiteral("Logs")), logs.filePath(QStringLiteral("Reports")));
    QBLogHelper::sharedInstance().setDelegate(&log);
    const int status = BenchSupport::runBenchmarks(argc, argv);
    QBLogHelper::sharedInstance().setDelegate(nullptr);
    return status;
}
