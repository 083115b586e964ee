/*
 * Checks the holder of one run's result sets: its list, its row total, its cancel flag and its
 * connecting and query timers. The timers carry most of the rules, as creating the first set ends
 * the connecting phase while adding a ready-made set does not. Elapsed times are tested with
 * timers started in the past and stopped at once, so long durations need no waiting. Short sleeps
 * appear only where a test must tell a stopped timer from a running one.
 */
#include "ResultSet/QBDatabaseResultSetHelper.h"
#include "ResultSet/QBNoSQLDatabaseResultSet.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr quint64 kNanosecondsPerSecond = 1'000'000'000ull;

// Makes a timer that reads about the given time, by moving its start back and stopping it now. For
// 0.25 seconds the start lies 250,000,000 ticks back, one tick being a nanosecond. The moment
// between start and stop is added, so callers compare with a tolerance.
MachTimer stoppedAfter(double seconds)
{
    MachTimer timer(MachTimer::currentTicks() - quint64(seconds * double(kNanosecondsPerSecond)));
    timer.stop();
    return timer;
}

QBDatabaseResultSetPtr finishedSet(double seconds)
{
    auto set = std::make_shared<QBDatabaseResultSet>();
    // Replaces the set's own timer with a stopped one before finishing, and finishing must leave
    // that time alone.
    set->queryTimer() = stoppedAfter(seconds);
    set->setFinished(true);
    return set;
}

} // namespace

TEST(QBDatabaseResultSetHelper, NewHolderIsEmpty)
{
    QBDatabaseResultSetHelper holder;
    EXPECT_TRUE(holder.resultSets().isEmpty());
    EXPECT_EQ(holder.totalResultCount(), 0u);
    EXPECT_FALSE(holder.hasResults());
    EXPECT_EQ(holder.elapsedSeconds(), 0);
    EXPECT_EQ(holder.connectingTimerElapsedSeconds(), 0);
    EXPECT_EQ(holder.totalElapsedSeconds(), 0);
    EXPECT_FALSE(holder.cancelledPtr()->load());
    // The query timer does not exist until it is started, so callers have to expect null;
    // elapsedSeconds() answers 0 in that case.
    EXPECT_EQ(holder.queryTimer(), nullptr);
    EXPECT_EQ(holder.description(), QStringLiteral("QBDatabaseResultSetHelper resultSets 0"));
}

TEST(QBDatabaseResultSetHelper, FirstSetEndsTheConnectingPhase)
{
    QBDatabaseResultSetHelper holder;
    holder.startInitializeConnectingTimer();
    holder.createAndAddResultSet();
    const double connecting = holder.connectingTimerElapsedSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Exact equality is intended: a stopped timer gives the same reading after the pause, a
    // running one would be about 20 ms further on.
    EXPECT_EQ(holder.connectingTimerElapsedSeconds(), connecting);

    // Only the first set of the run stops the timer.
    holder.startInitializeConnectingTimer();
    holder.createAndAddResultSet();
    const double running = holder.connectingTimerElapsedSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(holder.connectingTimerElapsedSeconds(), running);
    EXPECT_FALSE(holder.connectionTimer()->stopped());
}

TEST(QBDatabaseResultSetHelper, HasResultsNeedsASetWithColumns)
{
    QBDatabaseResultSetHelper holder;
    holder.startInitializeConnectingTimer();
    // A set without columns does not count as a result, even though it is in the list.
    holder.addResultSet(std::make_shared<QBNoSQLDatabaseResultSet>());
    EXPECT_FALSE(holder.hasResults());
    // Adding a set made elsewhere stops no timer.
    EXPECT_FALSE(holder.connectionTimer()->stopped());
    auto withColumn = std::make_shared<QBDatabaseResultSet>();
    withColumn->setColumnNames({"a"});
    holder.addResultSet(withColumn);
    EXPECT_TRUE(holder.hasResults());
}

TEST(QBDatabaseResultSetHelper, ResetAfterCancelKeepsTheFlagAndEmptiesTheList)
{
    QBDatabaseResultSetHelper holder;
    holder.createAndAddResultSet();
    holder.incrementTotalResultCountBy(40);
    // Increments add up, 40 + 2 = 42, and do not replace the total.
    holder.incrementTotalResultCountBy(2);
    EXPECT_EQ(holder.totalResultCount(), 42u);
    holder.cancel();
    // Clears the list and the total only. Were the flag cleared as well, a client that had not yet
    // polled it would miss the cancel.
    holder.resetForQuery();
    EXPECT_TRUE(holder.cancelledPtr()->load());
    EXPECT_TRUE(holder.resultSets().isEmpty());
    EXPECT_EQ(holder.totalResultCount(), 0u);
}

TEST(QBDatabaseResultSetHelper, TotalElapsedAddsConnectingTimeAndEachSet)
{
    QBDatabaseResultSetHelper holder;
    holder.startInitializeConnectingTimer();
    *holder.connectionTimer() = stoppedAfter(1.5);
    holder.startQueryTimer();
    *holder.queryTimer() = stoppedAfter(100);
    // With 1.5 seconds of connecting, the sum is 1.5 + 0.25 + 0.5 = 2.25. The query timer is set
    // to 100 so that counting it by mistake could not go unnoticed.
    holder.setResultSets({finishedSet(0.25), finishedSet(0.5)});
    // The query timer is not part of the sum.
    EXPECT_NEAR(holder.totalElapsedSeconds(), 2.25, 1e-3);
    EXPECT_NEAR(holder.elapsedSeconds(), 100, 1e-3);
    // The run's time is its own timer's, where it has one.
    EXPECT_NEAR(holder.runElapsedSeconds(), 100, 1e-3);
    // Never starts a query timer, so the run's time has to come from its only set, 0.25 seconds.
    QBDatabaseResultSetHelper untimed;
    untimed.setResultSets({finishedSet(0.25)});
    EXPECT_NEAR(untimed.runElapsedSeconds(), 0.25, 1e-3);
}

// A run from a file hands its statements over in pieces, each starting
// with a stop of the connecting timer: the first one ends connecting.
TEST(QBDatabaseResultSetHelper, ConnectingEndsAtTheFirstStopOnly)
{
    QBDatabaseResultSetHelper holder;
    holder.startInitializeConnectingTimer();
    holder.stopInitializeConnectingTimer();
    const double connecting = holder.connectingTimerElapsedSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Must have no effect on a stopped timer. If it moved the end, the pause above would be
    // counted as connecting time.
    holder.stopInitializeConnectingTimer();
    EXPECT_EQ(holder.connectingTimerElapsedSeconds(), connecting);
}

TEST(QBDatabaseResultSetHelper, CreatedSetsShareTheModifiersAndListInOrder)
{
    QBDatabaseResultSetHelper holder;
    auto modifiers = std::make_shared<QBSpecifiedQueryModifiers>(QList<QBSortDescriptor>{{QStringLiteral("id"), false}},
                                                                 QList<double>{80}, 12, QBRange{10, 0});
    // Set before any set is created, as the holder hands its modifiers over at creation. The
    // comparisons below are between shared pointers, so the sets must refer to this very object.
    holder.setUserSpecifiedQueryModifiers(modifiers);
    const auto first = holder.createAndAddResultSet();
    const auto second = holder.createAndAddResultSet();
    const auto third = holder.createAndAddResultSet();
    EXPECT_EQ(first->userSpecifiedQueryModifiers(), modifiers);
    EXPECT_EQ(third->userSpecifiedQueryModifiers(), modifiers);
    EXPECT_EQ(holder.resultSets(), (QList<QBDatabaseResultSetPtr>{first, second, third}));
    EXPECT_EQ(holder.description(), QStringLiteral("QBDatabaseResultSetHelper resultSets 3"));
}
