#include "Query/QBNoSQLRun.h"
#include "Query/QBNoSQLRunState.h"

#include "MongoDBTestSupport.h"
#include "MorrowTestSupport.h"
#include "MorrowLogCapture.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

// The run needs no tab: what it is handed at its start is enough, and it
// reports through the callbacks alone.
TEST(QBNoSQLRun, RunsAndReportsWithoutATab)
{
    MORROW_REQUIRE_SERVER(MongoTest::kServerVariable);
    const QString database = MongoTest::uniqueDatabase(QStringLiteral("run"));
    ASSERT_TRUE(MongoTest::seedMany(database, QStringLiteral("people"), 30,
                                    [](int n) { return QStringLiteral(R"({"n": %1})").arg(n); }));
    QBNoSQLRun::Request request;
    request.state = std::make_shared<QBNoSQLRunState>();
    request.tabDbc = MongoTest::details(database);
    request.filter.setCollectionPath({QStringLiteral("people")});
    request.filter.setFilter(QStringLiteral(R"({"n": {"$gte": 5}})"));
    request.filter.setSort(QStringLiteral(R"({"n": -1})"));
    request.filter.setLimit(20);
    request.holder = std::make_shared<QBDatabaseResultSetHelper>();
    std::vector<quint64> counts;
    request.reports.rowsCounted = [&](quint64 rows, double) { counts.push_back(rows); };

    const MorrowTest::LogCapture log;
    std::optional<QBNoSQLRun::Outcome> outcome;
    QBNoSQLRun::start(request, [&](const QBNoSQLRun::Outcome& finished) { outcome = finished; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return outcome.has_value(); }, std::chrono::seconds(30)));

    EXPECT_TRUE(outcome->error.isNull()) << outcome->error.localizedDescription().toStdString();
    // The run connected with a copy: the tab's own details stay the tab's.
    ASSERT_TRUE(outcome->dbc);
    EXPECT_NE(outcome->dbc, request.tabDbc);
    const auto sets = request.holder->resultSets();
    ASSERT_EQ(sets.size(), 1);
    ASSERT_EQ(sets.first()->numberOfRows(), 20u);
    const int n = int(sets.first()->columnNames().indexOf(QStringLiteral("n")));
    ASSERT_GE(n, 0);
    EXPECT_EQ(sets.first()->rows().first()->objectAtIndex(n).toInt(), 29);
    EXPECT_EQ(sets.first()->rows().last()->objectAtIndex(n).toInt(), 10);
    // The count after the end reports every document.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !counts.empty() && counts.back() == 20u; }));
    // The run hands its client over in the state too, for a cancel.
    EXPECT_TRUE(request.state->currentClient());
    // The run's log lines keep the names the document tab gave them.
    EXPECT_EQ(log.count(QStringLiteral("QueryViewController is going to begin executing user query.")), 1);
    EXPECT_EQ(log.count(QStringLiteral("-- <Enter QBNoSQLTabViewController:doExecute:withFilter:dbcptr::2>")), 1)
        << log.messages().join(u'\n').toStdString();
}
