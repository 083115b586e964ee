/*
 * Keeps the built-in sample connection in one process-wide list guarded by a mutex.
 * searchForSampleDatabases fills the list once and queues a notification, after which listeners
 * can read it through sampleDatabases. sampleHelperClass wraps both functions in a descriptor, so
 * the registry can use them without knowing the ClickHouse types.
 */
#include "Samples/ClickHouseSampleHelper.h"

#include "Connection/ClickHouseRecentConnection.h"

#include <MorrowCore/Connections/MorrowSampleConnectionHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <mutex>
#include <optional>

namespace {

// The optional tells "not searched yet" (no value) from "searched"; the mutex guards it.
struct ClickHouseSampleState {
    std::mutex mutex;
    std::optional<QList<std::shared_ptr<ClickHouseRecentConnection>>> samples;
};

ClickHouseSampleState& clickHouseSampleState()
{
    // Built at first use, so it does not depend on the initialisation order of other static
    // objects.
    static ClickHouseSampleState state;
    return state;
}

} // namespace

QString ClickHouseSampleHelper::sampleHost()
{
    return QStringLiteral(MORROW_CLICKHOUSE_SAMPLE_HOST);
}

void ClickHouseSampleHelper::searchForSampleDatabases()
{
    ClickHouseSampleState& state = clickHouseSampleState();
    {
        std::lock_guard lock(state.mutex);
        // Leaves the whole function, not just the locked block, so a repeated search posts no
        // notification.
        if (state.samples)
            return;
        auto sample = std::make_shared<ClickHouseRecentConnection>();
        sample->setConnectionId(sampleConnectionId);
        sample->setAlias(QStringLiteral("ClickHouse Playground"));
        sample->setServerHost(sampleHost());
        sample->setServerPort(9440);
        sample->setUsername(QStringLiteral("explorer"));
        sample->setPassword(QString(QLatin1String("")));
        sample->setRememberPassword(true);
        state.samples = QList<std::shared_ptr<ClickHouseRecentConnection>>{sample};
    }
    // Queued even on the main thread: the caller registers every type first.
    QBDispatch::mainQueue()->async(
        [] { QBNotificationCenter::defaultCenter().post(MorrowSampleConnectionHelper::samplesChangedNotificationName()); });
}

QList<std::shared_ptr<ClickHouseRecentConnection>> ClickHouseSampleHelper::sampleDatabases()
{
    ClickHouseSampleState& state = clickHouseSampleState();
    std::lock_guard lock(state.mutex);
    // The list is copied under the lock, but its entries are shared: a change to a returned
    // connection is seen by everyone holding it.
    return state.samples.value_or(QList<std::shared_ptr<ClickHouseRecentConnection>>());
}

MorrowSampleHelperClass ClickHouseSampleHelper::sampleHelperClass()
{
    MorrowSampleHelperClass helper{className, &ClickHouseSampleHelper::searchForSampleDatabases};
    helper.superclassName = QStringLiteral("MorrowSampleConnectionHelper");
    // A list of ClickHouseRecentConnection pointers does not convert to a list of protocol
    // pointers, so the entries are converted one by one. The list is read when the function is
    // called, so it is empty before the first search.
    helper.sampleDatabases = [] {
        QList<std::shared_ptr<SQLRecentConnectionProtocol>> samples;
        for (const auto& sample : sampleDatabases())
            samples.append(sample);
        return samples;
    };
    return helper;
}

void ClickHouseSampleHelper::reset()
{
    ClickHouseSampleState& state = clickHouseSampleState();
    std::lock_guard lock(state.mutex);
    // Removing the value, not just emptying the list, lets the next search build the sample and
    // notify again.
    state.samples.reset();
}
