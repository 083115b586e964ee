/*
 * Runs SQLiteDataRead against a temporary SQLite file and checks what it reports, in which order
 * and on which thread. A recorder turns the read's callbacks into a list of strings and keeps the
 * outcome; the test starts a read on a serial queue, pumps the main event loop until the outcome
 * arrives, then compares. Three reads share one connection and one queue: a full one, one
 * cancelled before it starts, and one of columns alone. Each has its own recorder, which must
 * outlive its read because the callbacks hold a pointer to it.
 */
#include "Tabs/SQLiteDataRead.h"

#include "MorrowTestSupport.h"
#include "SQLiteUITestSupport.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

namespace {

// What a read told, in the order told, and on which thread.
struct DataReadRecord {
    QStringList told;
    QStringList names;
    // Counts every row callback, but only the first goes into told, so the order check does not
    // depend on how many batches the rows arrive in.
    int rowReports = 0;
    // Only ever OR-ed, so a single callback on another thread leaves it true for good.
    bool offMainThread = false;
    // Empty until the finish callback runs, which is what the waits poll for.
    std::optional<SQLiteDataRead::Outcome> outcome;

    SQLiteDataRead::Reports reports()
    {
        const auto onMain = [this] { offMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread(); };
        return {[this, onMain](const QStringList& columns, const QString& table) {
                    onMain();
                    names = columns;
                    told.append(QStringLiteral("columns of ") + table);
                },
                [this, onMain] {
                    onMain();
                    if (rowReports++ == 0)
                        told.append(QStringLiteral("rows"));
                }};
    }
    std::function<void(const SQLiteDataRead::Outcome&)> finished()
    {
        return [this](const SQLiteDataRead::Outcome& result) {
            offMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            told.append(QStringLiteral("finished"));
            outcome = result;
        };
    }
};

} // namespace

// The Data tab's read runs without the tab: the column names of one table
// and the rows of a statement in one block, reported on the main thread,
// the columns first, then rows as they come, then one outcome.
TEST(SQLiteDataRead, ReadsTheColumnsAndRowsOfATableWithoutAWidget)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("read.sqlite"));
    {
        SQLiteDatabase db(path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
        // The recursion starts at 1 and adds i + 1 while i < 2500, so the last value is 2500 and t
        // gets exactly 2500 rows.
        for (const char* sql : {"CREATE TABLE t (id INTEGER PRIMARY KEY, v)", "CREATE TABLE empty (a, b)",
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
                                "INSERT INTO t (v) SELECT 'row ' || i FROM n"})
            ASSERT_TRUE(db.executeUpdate(QString::fromUtf8(sql)));
    }
    const QUrl url = QUrl::fromLocalFile(path);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(url, url, QStringLiteral("data-read"));
    const auto queue = QBDispatch::createSerialQueue(QStringLiteral("SQLiteDataReadTest"));

    DataReadRecord full;
    SQLiteDataRead::Request request;
    request.dbc = dbc;
    request.queue = queue;
    // The column table has no rows and differs from the one read below, so the names a and b can
    // come neither from a fetched row nor from t.
    request.columnStatement = QStringLiteral("SELECT * FROM empty LIMIT 1");
    request.columnTable = QStringLiteral("empty");
    request.statement = QStringLiteral("SELECT id, v FROM t");
    request.holder = std::make_shared<QBDatabaseResultSetHelper>();
    request.reports = full.reports();
    SQLiteDataRead::start(request, full.finished());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return full.outcome.has_value(); }, 60s));
    // Pumps on after the outcome, so that a late row report or a second finish would still show up
    // in told.
    MorrowTest::pumpEvents(200ms);
    EXPECT_EQ(full.told, (QStringList{QStringLiteral("columns of empty"), QStringLiteral("rows"), QStringLiteral("finished")}));
    EXPECT_EQ(full.names, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(full.offMainThread);
    // The outcome hands back the very holder the caller supplied, filled in place.
    ASSERT_EQ(full.outcome->holder, request.holder);
    EXPECT_TRUE(full.outcome->error.isNull());
    const auto sets = full.outcome->holder->resultSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets.first()->numberOfRows(), 2500u);

    // Rows no longer wanted before the read began: nothing is read, and the outcome still comes.
    DataReadRecord cancelled;
    request.columnStatement.clear();
    request.holder = std::make_shared<QBDatabaseResultSetHelper>();
    // Cancelled before start(), so the result does not hang on a race with the queue.
    request.holder->cancel();
    request.reports = cancelled.reports();
    SQLiteDataRead::start(request, cancelled.finished());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return cancelled.outcome.has_value(); }, 60s));
    EXPECT_EQ(cancelled.told, QStringList{QStringLiteral("finished")});
    EXPECT_TRUE(cancelled.outcome->holder->resultSets().isEmpty());

    // A column read alone, of a table that is gone: no names, and no rows to hand back.
    DataReadRecord columns;
    // A fresh request, so that no statement or holder carries over from the earlier reads.
    SQLiteDataRead::Request alone;
    alone.dbc = dbc;
    alone.queue = queue;
    alone.columnStatement = QStringLiteral("SELECT * FROM gone LIMIT 1");
    alone.columnTable = QStringLiteral("gone");
    alone.reports = columns.reports();
    SQLiteDataRead::start(alone, columns.finished());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return columns.outcome.has_value(); }, 60s));
    MorrowTest::pumpEvents(100ms);
    // The column report comes even though the statement fails; names alone could not prove that,
    // as it starts out empty.
    EXPECT_EQ(columns.told, (QStringList{QStringLiteral("columns of gone"), QStringLiteral("finished")}));
    EXPECT_TRUE(columns.names.isEmpty());
    EXPECT_EQ(columns.outcome->holder, nullptr);
}
