/*
 * Checks the debounced change notifications that SQLite connections post to the default
 * notification center. The tests of delivery make connections with fresh ids, set up a Recorder
 * for those ids and only then post, because the recorder sees nothing sent before it observes. The
 * callback keeps matching arrivals with their time and thread, while the test pumps the event loop
 * until enough of them are there. The last test posts nothing and pins down fixed values instead.
 */
#include "Notifications/SQLiteChangeNotification.h"
#include "Notifications/SQLiteChangeNotificationObject.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <QBCore/Platform/QBNotificationCenter.h>

#include "MorrowTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QUuid>

#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

struct Received {
    SQLiteChangeNotificationObjectPointer object;
    // Read from the recorder's own clock, so it can be compared only with now() of the same
    // Recorder.
    qint64 atMs;
    bool onMainThread;
};

// Collects the notifications of the given connection ids.
class Recorder {
public:
    explicit Recorder(QStringList connectionIds)
        : m_ids(std::move(connectionIds))
        , m_observation(QBNotificationCenter::defaultCenter(),
                        QBNotificationCenter::defaultCenter().addObserver(
                            SQLiteChangeNotification::notificationName(), [this](const QBNotification& note) {
                                // value() gives a null pointer when the variant holds another
                                // type, so such a notification is dropped, as is one for an id
                                // that was not asked for.
                                const auto object = note.object.value<SQLiteChangeNotificationObjectPointer>();
                                if (!object || !m_ids.contains(object->connectionId()))
                                    return;
                                std::lock_guard lock(m_mutex);
                                m_received.append({object, m_clock.elapsed(),
                                                   QThread::currentThread() == QCoreApplication::instance()->thread()});
                            }))
    {
        m_clock.start();
    }
    // Hands out a copy made under the lock, so a test can go through it while the callback appends
    // more.
    QList<Received> received()
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    qint64 now() const { return m_clock.elapsed(); }

private:
    QStringList m_ids;
    std::mutex m_mutex;
    QList<Received> m_received;
    QElapsedTimer m_clock;
    // Declared last, so it is built after the ids, mutex, list and clock that the callback uses,
    // and destroyed before them.
    QBNotificationObservation m_observation;
};

// The fresh UUID gives each call its own connection id, which is what keeps the arrivals of
// different connections and tests apart.
std::shared_ptr<SQLiteDatabaseConnectionDetails> newDetails()
{
    return SQLiteDatabaseConnectionDetails::make(QUrl(), QUrl(), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

} // namespace

TEST(SQLiteChangeNotification, BurstIsDebouncedToTheLastRequest)
{
    const auto dbc = newDetails();
    Recorder recorder({dbc->connectionId()});
    // Ten posts about 10 ms apart make a burst of some 100 ms, shorter than the 250 ms interval,
    // so no pause in it should let an earlier request through.
    for (int index = 0; index < 10; ++index) {
        SQLiteChangeNotification::postChangeNotificationForDBC(dbc, SQLiteChangeNotificationAction::ReloadSchema, true,
                                                               QStringLiteral("request %1").arg(index));
        MorrowTest::pumpEvents(std::chrono::milliseconds(10));
    }
    // Taken after the last pump, so about 10 ms later than the last post. The delay measured from
    // here is therefore nearer 240 ms than 250, which the lower bound of 200 allows for.
    const qint64 lastRequest = recorder.now();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !recorder.received().isEmpty(); }, std::chrono::seconds(20)));
    // Waits for longer than one more interval, so that a wrongly sent second notification would be
    // counted below.
    MorrowTest::pumpEvents(std::chrono::milliseconds(400));
    const auto received = recorder.received();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().object->source(), QStringLiteral("request 9"));
    EXPECT_GE(received.first().atMs - lastRequest, 200);
    EXPECT_LE(received.first().atMs - lastRequest, 1500);
    EXPECT_TRUE(received.first().onMainThread);
}

TEST(SQLiteChangeNotification, ActionsAndConnectionsAreDebouncedApart)
{
    const auto first = newDetails();
    const auto second = newDetails();
    Recorder recorder({first->connectionId(), second->connectionId()});
    // This overload takes a bool in place of an action: true is expected to arrive as ReloadSchema
    // and false as DataChanged, both with fileChanged() set.
    SQLiteChangeNotification::postChangeNotificationForDBC(first, true, QStringLiteral("schema"));
    SQLiteChangeNotification::postChangeNotificationForDBC(first, false, QStringLiteral("data"));
    SQLiteChangeNotification::postChangeNotificationForDBC(second, true, QStringLiteral("other"));
    // Waiting for three or more, not exactly three, leaves a surplus arrival to the strict count
    // below.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return recorder.received().size() >= 3; }, std::chrono::seconds(20)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(400));
    const auto received = recorder.received();
    ASSERT_EQ(received.size(), 3);
    for (const auto& item : received) {
        EXPECT_TRUE(item.object->fileChanged());
        const auto expected = item.object->source() == QStringLiteral("data") ? SQLiteChangeNotificationAction::DataChanged
                                                                               : SQLiteChangeNotificationAction::ReloadSchema;
        EXPECT_EQ(item.object->action(), expected);
    }
}

TEST(SQLiteChangeNotification, RequestFromAnotherThreadArrivesOnTheMainThread)
{
    const auto dbc = newDetails();
    Recorder recorder({dbc->connectionId()});
    std::thread worker([&] {
        SQLiteChangeNotification::postChangeNotificationForDBC(dbc, SQLiteChangeNotificationAction::RedrawTree, false,
                                                               QStringLiteral("worker"));
    });
    // The worker has ended before the events are pumped, so the delivery cannot lean on an event
    // loop of that thread.
    worker.join();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !recorder.received().isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(recorder.received().first().onMainThread);
    EXPECT_FALSE(recorder.received().first().object->fileChanged());
}

TEST(SQLiteChangeNotification, ActionRawValues)
{
    // 3 is accepted while 4 and -1 give an empty optional, so an unknown raw value never turns
    // into an action.
    EXPECT_EQ(SQLiteChangeNotificationActionFromRawValue(3), SQLiteChangeNotificationAction::ReloadDatabase);
    EXPECT_FALSE(SQLiteChangeNotificationActionFromRawValue(4).has_value());
    EXPECT_FALSE(SQLiteChangeNotificationActionFromRawValue(-1).has_value());
    EXPECT_EQ(SQLiteChangeNotification::notificationName(), QStringLiteral("com.morrow.bench.sqlite.changeNotification"));
    // A quarter of a second. The waits and bounds of the burst test (200, 400 and 1500 ms) fit
    // this value and have to move with it.
    EXPECT_DOUBLE_EQ(SQLiteChangeNotification::debounceInterval(), 0.25);
}
