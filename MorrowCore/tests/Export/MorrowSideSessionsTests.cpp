#include "Export/MorrowSideSessions.h"

#include "Client/MorrowDatabaseClient.h"
#include "LogCapture.h"
#include "Scripted/ScriptedClient.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

namespace {

std::shared_ptr<ScriptedDBC> sideSessionsServer()
{
    return ScriptedDBC::make(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

} // namespace

// Where the server gives fewer sessions than asked (a connection limit, a
// setting it refuses), the run has those it gave, each set up and connected;
// the ones refused or closed again are logged and leave nothing open.
TEST(MorrowSideSessions, FewerSessionsThanAskedAreTheOnesTheServerGave)
{
    struct Case {
        const char* name;
        int asked;
        int refusedConnects;
        QStringList setup;
        int expected;
    };
    const Case cases[] = {
        {"all given", 3, 0, {QStringLiteral("SET a = 1")}, 3},
        {"two connects refused", 4, 2, {QStringLiteral("SET a = 1")}, 2},
        {"every connect refused", 2, 2, {}, 0},
        {"a setup the server refuses", 3, 0, {QStringLiteral("SET a = 1"), QStringLiteral("FAIL unknown setting")}, 0},
        {"none asked", 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dbc = sideSessionsServer();
        dbc->server()->failingConnects = c.refusedConnects;
        LogCapture log;
        {
            MorrowSideSessions sessions(dbc, c.asked, c.setup, QStringLiteral("SideSessionsTest"));
            ASSERT_EQ(sessions.count(), c.expected);
            for (int index = 0; index < sessions.count(); ++index)
                EXPECT_TRUE(sessions.at(index)->isConnected());
            // Each session that connected ran the setup; the refused ones said why.
            if (!c.setup.isEmpty()) {
                const std::lock_guard held(dbc->server()->mutex);
                EXPECT_EQ(dbc->server()->statementLog.count(QStringLiteral("SET a = 1")), c.asked - c.refusedConnects);
            }
            EXPECT_EQ(log.hasMessageContaining(QStringLiteral("SideSessionsTest - A session beside the run's was refused")),
                      c.expected < c.asked);
            // A session that connected and then failed its setup is closed at once.
            EXPECT_EQ(dbc->server()->disconnects.load(), dbc->server()->connects.load() - c.expected);
        }
        EXPECT_EQ(dbc->server()->disconnects.load(), dbc->server()->connects.load());
    }
}

TEST(MorrowSideSessions, KeepClosesTheSessionsPastTheCount)
{
    const auto dbc = sideSessionsServer();
    MorrowSideSessions sessions(dbc, 3, {}, QStringLiteral("SideSessionsTest"));
    ASSERT_EQ(sessions.count(), 3);
    const std::shared_ptr<MorrowDatabaseClient> first = sessions.at(0);
    sessions.keep(1);
    EXPECT_EQ(sessions.count(), 1);
    EXPECT_EQ(sessions.at(0), first);
    EXPECT_EQ(dbc->server()->disconnects.load(), 2);
    sessions.close();
    EXPECT_EQ(sessions.count(), 0);
    EXPECT_EQ(dbc->server()->disconnects.load(), 3);
}

// One worker a session given, each with its own index; endWorkers tells
// them to stop through the owner and joins them before the sessions close.
TEST(MorrowSideSessions, WorkersRunOneASessionGivenAndEndBeforeTheSessionsClose)
{
    const auto dbc = sideSessionsServer();
    dbc->server()->failingConnects = 1;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::set<int> started;
    std::atomic<int> stillConnectedAtEnd{0};
    {
        MorrowSideSessions sessions(dbc, 3, {}, QStringLiteral("SideSessionsTest"));
        ASSERT_EQ(sessions.count(), 2);
        sessions.startWorkers([&](int index) {
            std::unique_lock held(mutex);
            started.insert(index);
            changed.notify_all();
            changed.wait(held, [&] { return stopping; });
            if (sessions.at(index)->isConnected())
                ++stillConnectedAtEnd;
        });
        EXPECT_EQ(sessions.workerCount(), 2);
        {
            std::unique_lock held(mutex);
            changed.wait(held, [&] { return started.size() == 2; });
        }
        bool stopAsked = false;
        sessions.endWorkers([&] {
            const std::lock_guard held(mutex);
            stopping = stopAsked = true;
            changed.notify_all();
            // None runs a statement: nothing is cancelled.
            return false;
        });
        EXPECT_TRUE(stopAsked);
        EXPECT_EQ(sessions.workerCount(), 0);
        EXPECT_EQ(started, (std::set<int>{0, 1}));
        EXPECT_EQ(stillConnectedAtEnd.load(), 2);
    }
    // The refused one was closed as it was refused, the two given after their workers.
    EXPECT_EQ(dbc->server()->connects.load(), 3);
    EXPECT_EQ(dbc->server()->disconnects.load(), 3);
}
