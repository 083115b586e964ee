#include "Concurrency/QBPowerManagementHelper.h"
#include "Platform/QBPowerAssertion.h"

#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {
struct RecordingAssertion : QBPowerAssertion {
    int created = 0;
    QList<quint32> released;
    QString name;
    qint32 create(const QString& assertionName, quint32* identifier) override
    {
        ++created;
        name = assertionName;
        *identifier = 40 + created;
        return 0;
    }
    void release(quint32 identifier) override { released << identifier; }
};

struct RefusingAssertion : QBPowerAssertion {
    int releases = 0;
    qint32 create(const QString&, quint32*) override { return -1; }
    void release(quint32) override { ++releases; }
};
} // namespace

TEST(QBPowerManagementHelper, NestedRequestsShareOneAssertion)
{
    auto assertion = std::make_shared<RecordingAssertion>();
    QBPowerManagementHelper helper(assertion);
    for (int i = 0; i < 3; ++i)
        helper.increase();
    EXPECT_EQ(assertion->created, 1);
    EXPECT_EQ(assertion->name, QStringLiteral("com.morrow.bench.queryexecution"));
    helper.decrease();
    helper.decrease();
    EXPECT_TRUE(assertion->released.isEmpty());
    helper.decrease();
    EXPECT_EQ(assertion->released, QList<quint32>{41});
    // An unbalanced decrease changes nothing.
    helper.decrease();
    EXPECT_EQ(helper.counter(), 0u);
    EXPECT_EQ(assertion->released.size(), 1);
}

TEST(QBPowerManagementHelper, FailedAssertionIsNeverReleased)
{
    auto assertion = std::make_shared<RefusingAssertion>();
    QBPowerManagementHelper helper(assertion);
    helper.increase();
    helper.decrease();
    EXPECT_EQ(assertion->releases, 0);
}

// A worker's steps run on the main thread, in order, and the worker never
// waits for them: a main thread waiting for the worker (as the quit waits
// for the runs going) is not held up by it.
TEST(QBPowerManagementHelper, WorkerCallsRunOnTheMainThreadWithoutWaitingForIt)
{
    auto assertion = std::make_shared<RecordingAssertion>();
    QBPowerManagementHelper helper(assertion);
    std::promise<void> stepsTaken;
    std::thread worker([&] {
        helper.increase();
        helper.decrease();
        stepsTaken.set_value();
    });
    // The main thread waits without turning its event loop; then turns it.
    EXPECT_EQ(stepsTaken.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return assertion->released.size() == 1; }));
    worker.join();
    EXPECT_EQ(assertion->created, 1);
    EXPECT_EQ(helper.counter(), 0u);
}

TEST(QBPowerManagementHelper, SystemAssertionWithoutBusIsANoOp)
{
    // On a machine without logind this must fail softly, never throw or hang.
    auto system = QBPowerAssertion::createSystemAssertion();
    quint32 id = 0;
    const qint32 status = system->create(QStringLiteral("test"), &id);
    if (status == 0)
        system->release(id);
    SUCCEED();
}
