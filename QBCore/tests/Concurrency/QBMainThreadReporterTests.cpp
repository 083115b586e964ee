#include "Concurrency/QBMainThreadReporter.h"

#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// A worker's reports: one queued at a time; one that can wait goes at most
// once per interval, one that cannot as soon as none is queued.
TEST(QBMainThreadReporter, QueuesOneReportAtATimeAndHoldsBackThoseThatCanWait)
{
    const auto reporter = std::make_shared<QBMainThreadReporter>(std::chrono::hours(1));
    std::atomic<int> ran{0};
    std::vector<bool> queued;
    std::thread first([&] {
        queued.push_back(reporter->report(false, [&] { ++ran; }));
        queued.push_back(reporter->report(false, [&] { ++ran; }));
    });
    first.join();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return ran.load() == 1; }));
    std::thread second([&] {
        queued.push_back(reporter->report(true, [&] { ++ran; }));
        queued.push_back(reporter->report(false, [&] { ++ran; }));
    });
    second.join();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return ran.load() == 2; }));
    EXPECT_EQ(queued, (std::vector<bool>{true, false, false, true}));
}
