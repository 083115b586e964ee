// Shows a 1,000,000-row, 10-column SQLite table run as SELECT * in a result
// grid, offscreen. There is no query tab yet, so the SELECT runs through the
// connection pool on a worker thread into a result set that the grid shows
// from its first hand-over on, as a query tab would hand it over. Measures:
// the time until the grid first paints rows, the time until all rows are in
// the grid (against the pool-only fetch of the same table in the same
// process), a scroll to the last row with its paint, and the resident memory
// the grid adds to a finished set against what the set itself keeps.
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include "BenchSupport.h"
#include "FetchTable.h"
#include "FirstPaintWatcher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <thread>

namespace {

using FetchTable::kRows;

void poolFetch(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
               const std::shared_ptr<QBDatabaseResultSetHelper>& holder, const std::function<void()>& onRows)
{
    auto target = holder;
    const auto statement = QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT * FROM t"), 0, QBRange{0, 15});
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeQueryDetails({statement}, target, {nullptr, onRows, nullptr}, blockError);
        },
        QStringLiteral("grid_rows:poolFetch"), dbc, &error);
    if (!error.isNull())
        std::fprintf(stderr, "fetch failed: %s\n", qPrintable(error.localizedDescription()));
}

std::unique_ptr<QBResultSetViewController> makeGrid(const std::shared_ptr<QBDatabaseResultSet>& set)
{
    auto grid = std::make_unique<QBResultSetViewController>();
    grid->setResultSet(set);
    grid->resize(1280, 800);
    grid->show();
    return grid;
}

// A set of many rows dropped on the main thread frees them on a worker:
// each timed fetch starts once the rows of the one before are gone, so that
// it does not share the kernel's page tables with their unmapping.
void settle()
{
    QBDispatch::waitForWorkers(10000);
    malloc_trim(0);
}

qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// Sleeps until the next event, as the application's own loop does, rather
// than spinning a core the fetching worker may need; what the condition
// waits for arrives as an event (the worker posts one as it ends).
void pumpUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double scrollToEnd(QBResultSetViewController& grid)
{
    const auto start = std::chrono::steady_clock::now();
    QBResultsTableView* table = grid.resultsTableView();
    table->scrollToBottom();
    table->viewport()->repaint();
    table->verticalHeader()->viewport()->repaint();
    return BenchSupport::secondsSince(start);
}

void BM_GridRows(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.db"));
    FetchTable::make(path);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));

    // An application shows windows before its first query: the style and the
    // fonts are loaded once, outside the timings.
    {
        auto empty = std::make_shared<QBDatabaseResultSet>();
        empty->setColumnNames({QStringLiteral("warm")});
        empty->setFinished(true);
        auto warm = makeGrid(empty);
        warm->onUpdateResults();
        QCoreApplication::processEvents();
        warm->grab();
    }

    double poolSeconds = 0;
    double firstPaintSeconds = 0;
    double allRowsSeconds = 0;
    double scrollSeconds = 0;
    double workerSeconds = 0;
    double finishSeconds = 0;
    double setBytes = 0;
    double gridBytes = 0;
    qint64 iterations = 0;
    for (auto _ : state) {
        // The pool alone, as bench/sqlite_fetch measures it.
        settle();
        auto start = std::chrono::steady_clock::now();
        {
            auto holder = std::make_shared<QBDatabaseResultSetHelper>();
            poolFetch(dbc, holder, {});
            poolSeconds += BenchSupport::secondsSince(start);
        }
        settle();

        // The same SELECT shown by a grid while it runs.
        auto holder = std::make_shared<QBDatabaseResultSetHelper>();
        std::atomic<QBResultSetViewController*> shown{nullptr};
        std::atomic<bool> fetched{false};
        std::unique_ptr<QBResultSetViewController> grid;
        std::unique_ptr<FirstPaintWatcher> watcher;
        start = std::chrono::steady_clock::now();
        std::thread worker([&] {
            bool announced = false;
            poolFetch(dbc, holder, [&] {
                if (!announced) {
                    // The owner makes a grid for the new set on the main thread.
                    announced = true;
                    fc_executeOnMainThread([&] {
                        grid = makeGrid(holder->resultSets().first());
                        watcher = std::make_unique<FirstPaintWatcher>(grid.get(), start);
                        grid->resultsTableView()->viewport()->installEventFilter(watcher.get());
                        shown = grid.get();
                        grid->resultSetDidReceiveRows();
                    });
                } else if (auto* view = shown.load()) {
                    view->resultSetDidReceiveRows();
                }
            });
            workerSeconds += BenchSupport::secondsSince(start);
            fetched = true;
            fc_executeOnMainThread([] {});
        });
        pumpUntil([&] { return fetched.load() && shown.load(); });
        worker.join();
        const auto finishStart = std::chrono::steady_clock::now();
        grid->resultSetDidFinish();
        pumpUntil([&] { return grid->resultSetUpdatedAndFinished() && grid->tableModel()->rowCount() == kRows; });
        allRowsSeconds += BenchSupport::secondsSince(start);
        finishSeconds += BenchSupport::secondsSince(finishStart);
        pumpUntil([&] { return watcher->seconds >= 0; });
        firstPaintSeconds += watcher->seconds;
        scrollSeconds += scrollToEnd(*grid);
        if (grid->tableModel()->rowCount() != kRows)
            state.SkipWithError("the grid did not show every row");
        grid.reset();
        watcher.reset();
        holder.reset();
        settle();

        // Memory: a finished set first, then a grid over it, loaded and scrolled to the end.
        // The set's rows live in mapped blocks: resident memory less what was
        // freed lazily. The grid allocates from the heap: heap bytes in use,
        // so freed memory the allocator keeps for reuse does not count.
        const qint64 before = BenchSupport::statusKilobytes("VmRSS") - BenchSupport::lazyFreeKilobytes();
        auto kept = std::make_shared<QBDatabaseResultSetHelper>();
        poolFetch(dbc, kept, {});
        const qint64 withSet = BenchSupport::statusKilobytes("VmRSS") - BenchSupport::lazyFreeKilobytes();
        const qint64 heapWithSet = heapBytes();
        auto memoryGrid = makeGrid(kept->resultSets().first());
        memoryGrid->onUpdateResults();
        QCoreApplication::processEvents();
        scrollToEnd(*memoryGrid);
        QCoreApplication::processEvents();
        const qint64 withGrid = heapBytes();
        setBytes += double(withSet - before) * 1024.0;
        gridBytes += double(withGrid - heapWithSet);
        memoryGrid.reset();
        kept.reset();
        settle();
        ++iterations;
    }
    const double n = double(iterations);
    state.counters["pool_fetch_ms"] = poolSeconds / n * 1e3;
    state.counters["first_paint_ms"] = firstPaintSeconds / n * 1e3;
    state.counters["all_rows_ms"] = allRowsSeconds / n * 1e3;
    state.counters["all_rows_over_pool"] = allRowsSeconds / poolSeconds;
    state.counters["fetch_under_grid_ms"] = workerSeconds / n * 1e3;
    state.counters["finish_reload_ms"] = finishSeconds / n * 1e3;
    state.counters["scroll_to_end_ms"] = scrollSeconds / n * 1e3;
    state.counters["set_MB"] = setBytes / n / 1e6;
    state.counters["grid_MB"] = gridBytes / n / 1e6;
    state.counters["grid_over_set"] = gridBytes / setBytes;
}

} // namespace

BENCHMARK(BM_GridRows)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Measured offscreen, as the tests render.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
