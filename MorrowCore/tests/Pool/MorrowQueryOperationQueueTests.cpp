/*
 * Runs 24 short jobs on the shared operation queue and checks from atomic counters that all
 * finished, that they overlapped without passing the queue's limit, and that no worker stack was
 * smaller than the promised size.
 */
#include "Pool/MorrowQueryOperationQueue.h"

#include <QThread>

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>

TEST(MorrowQueryOperationQueueConcurrency, AtMostTenRunEachOnALargeStack)
{
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    std::atomic<int> finished{0};
    std::atomic<int> smallStacks{0};
    for (int i = 0; i < 24; ++i) {
        MorrowQueryOperationQueue::addOperation([&] {
            pthread_attr_t attributes;
            size_t stackSize = 0;
            if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
                pthread_attr_getstacksize(&attributes, &stackSize);
                pthread_attr_destroy(&attributes);
            }
            if (stackSize < MorrowQueryOperationQueue::kWorkerStackSize)
                ++smallStacks;
            const int now = ++running;
            int seen = peak.load();
            // Raises peak without losing a higher value from another job: a failed exchange
            // reloads seen, and the loop ends once peak is at least now.
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            QThread::msleep(20);
            --running;
            ++finished;
        });
    }
    // The jobs capture this function's locals by reference, so none may still run when it returns.
    MorrowQueryOperationQueue::waitUntilAllOperationsAreFinished();
    EXPECT_EQ(finished.load(), 24);
    EXPECT_LE(peak.load(), MorrowQueryOperationQueue::kMaxConcurrentOperations);
    EXPECT_GT(peak.load(), 1);
    EXPECT_EQ(smallStacks.load(), 0);
}
