/*
 * Checks a cache that turns host names into addresses, asking DNS first and then NetBIOS for names
 * without a dot. Most tests replace both lookups with tables that record each question, so they
 * can tell a cache hit from a new lookup. Others use a resolver that hangs, to measure how the
 * time limit is divided between the two steps. The remaining ones post network and wake
 * notifications and run the event loop, because clearing the cache is delayed until events have
 * been quiet for a while.
 */
#include "Network/QBHostCache.h"
#include "Network/QBNetBiosHelper.h"
#include "Platform/QBNetworkReachability.h"
#include "Platform/QBNotificationCenter.h"
#include "Platform/QBSleepWakeMonitor.h"

#include "MorrowTestSupport.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Resolvers that answer from a table and count what they were asked.
struct FakeResolvers {
    // Guards the tables and the lists of questions. A lookup can return while its resolver still
    // hangs, so resolvers do not run on the caller's thread.
    std::mutex mutex;
    QHash<QString, QString> dns;
    QHash<QString, QString> netbios;
    QStringList dnsAsked;
    QStringList netbiosAsked;

    QBHostCache::Resolvers make()
    {
        QBHostCache::Resolvers resolvers;
        // Both lambdas point back to this object, so it must outlive any cache using them, and
        // entries added to the tables after make() are still found.
        resolvers.resolveName = [this](const QString& host) -> std::optional<QString> {
            std::lock_guard lock(mutex);
            dnsAsked << host;
            if (dns.contains(host))
                return dns.value(host);
            return std::nullopt;
        };
        resolvers.lookupNetbios = [this](const QString& name, const QDeadlineTimer&) -> std::optional<QString> {
            std::lock_guard lock(mutex);
            netbiosAsked << name;
            if (netbios.contains(name))
                return netbios.value(name);
            return std::nullopt;
        };
        return resolvers;
    }
    // Returns a copy made under the lock, so the caller can inspect it without holding the mutex.
    QStringList asked()
    {
        std::lock_guard lock(mutex);
        return dnsAsked;
    }
    QStringList netbiosCalls()
    {
        std::lock_guard lock(mutex);
        return netbiosAsked;
    }
};

// A resolver that hangs until released, as one waiting on an unreachable name server.
struct HangingResolver {
    // Shared with each resolver made, because an abandoned call may still be polling the flag
    // after this object is gone.
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);

    std::function<std::optional<QString>(const QString&)> make() const
    {
        return [released = released](const QString&) -> std::optional<QString> {
            while (!released->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return QStringLiteral("127.0.0.99");
        };
    }
    // Lets resolvers that are still waiting finish instead of looping until the process ends.
    ~HangingResolver() { released->store(true); }
};

class QBHostCacheTest : public ::testing::Test {
protected:
    QBNotificationCenter center;
    FakeResolvers fake;
};

} // namespace

// The brackets around an IPv6 literal are removed and other literals come back as they are.
// Neither table is asked.
TEST_F(QBHostCacheTest, AddressLiteralsComeBackWithoutLookupAndAreNeverStored)
{
    QBHostCache cache(center, fake.make());
    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("[fe80::1]")), QStringLiteral("fe80::1"));
    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("10.0.0.1")), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("::1")), QStringLiteral("::1"));
    EXPECT_TRUE(fake.asked().isEmpty());
    EXPECT_TRUE(fake.netbiosCalls().isEmpty());
    EXPECT_TRUE(cache.cacheEntries().isEmpty());
}

TEST_F(QBHostCacheTest, ResolvedNamesAreCachedByExactTextAndFailuresAreNot)
{
    fake.dns.insert(QStringLiteral("db.example.test"), QStringLiteral("127.0.0.2"));
    // The same name in other letter case gets a different address, so sharing one entry between
    // the two spellings would be noticed.
    fake.dns.insert(QStringLiteral("DB.EXAMPLE.TEST"), QStringLiteral("127.0.0.3"));
    QBHostCache cache(center, fake.make());

    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("db.example.test")), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("db.example.test")), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("DB.EXAMPLE.TEST")), QStringLiteral("127.0.0.3"));
    // Three lookups but two questions: the repeated one was answered from the cache.
    EXPECT_EQ(fake.asked(), (QStringList{"db.example.test", "DB.EXAMPLE.TEST"}));
    EXPECT_EQ(cache.cacheEntries().size(), 2);

    // A name that resolves to nothing comes back unchanged and is asked again next time.
    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("gone.example.test")), QStringLiteral("gone.example.test"));
    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("gone.example.test")), QStringLiteral("gone.example.test"));
    EXPECT_EQ(fake.asked().count(QStringLiteral("gone.example.test")), 2);
    EXPECT_EQ(cache.cacheEntries().size(), 2);

    // Without caching, a miss is not resolved.
    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("other.example.test"), false),
              QStringLiteral("other.example.test"));
    EXPECT_FALSE(fake.asked().contains(QStringLiteral("other.example.test")));
}

TEST_F(QBHostCacheTest, NetbiosAnswersOnlyNamesWithoutADotThatDnsMissed)
{
    fake.netbios.insert(QStringLiteral("FILESERVER"), QStringLiteral("127.0.0.4"));
    // This entry would answer if it were asked, so the miss below can only come from the rule
    // about dots.
    fake.netbios.insert(QStringLiteral("files.example.test"), QStringLiteral("127.0.0.5"));
    fake.dns.insert(QStringLiteral("0000"), QStringLiteral("0.0.0.0"));
    fake.netbios.insert(QStringLiteral("0000"), QStringLiteral("127.0.0.6"));
    QBHostCache cache(center, fake.make());

    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("FILESERVER")), QStringLiteral("127.0.0.4"));
    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("files.example.test")), QStringLiteral("files.example.test"));
    // "0.0.0.0" from DNS counts as no answer.
    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("0000")), QStringLiteral("127.0.0.6"));
    // Texts no NetBIOS name could be never reach the fallback.
    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("-R")), QStringLiteral("-R"));
    // Of the four names looked up, the dotted one and "-R" never got as far as NetBIOS.
    EXPECT_EQ(fake.netbiosCalls(), (QStringList{"FILESERVER", "0000"}));

    // The rule about dots also holds when the NetBIOS lookup is called directly, and a null host
    // name is given up without a question.
    EXPECT_EQ(cache.lookupByNetbios(QStringLiteral("files.example.test")), std::nullopt);
    EXPECT_EQ(cache.lookupIPForHost(QString()), std::nullopt);
    EXPECT_EQ(fake.netbiosCalls().size(), 2);
}

TEST_F(QBHostCacheTest, SystemResolverAnswersLocalhost)
{
    QBHostCache cache(center, QBHostCache::Resolvers::system());
    const std::optional<QString> address = cache.lookupIPForHost(QStringLiteral("localhost"));
    ASSERT_TRUE(address);
    // Either loopback address is accepted, since the system decides whether IPv4 or IPv6 comes
    // first.
    EXPECT_TRUE(*address == u"127.0.0.1" || *address == u"::1") << address->toStdString();
}

TEST_F(QBHostCacheTest, HangingDnsLeavesTimeForTheNetbiosFallback)
{
    // Declared before the cache and therefore destroyed after it. The cache goes away while the
    // resolver still hangs, so a destructor that waited for it would never return.
    HangingResolver hanging;
    QBHostCache::Resolvers resolvers = fake.make();
    resolvers.resolveName = hanging.make();
    fake.netbios.insert(QStringLiteral("FILESERVER"), QStringLiteral("127.0.0.7"));
    QBHostCache cache(center, resolvers);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(cache.cachedIPAddressForHost(QStringLiteral("FILESERVER")), QStringLiteral("127.0.0.7"));
    // DNS may use the limit minus the share reserved for NetBIOS, so an earlier answer would mean
    // DNS was cut short. The 100 ms allow for timer inaccuracy.
    EXPECT_GE(clock.elapsed(), QBHostCache::kLookupLimitMs - QBHostCache::kNetbiosShareMs - 100);
    EXPECT_LT(clock.elapsed(), QBHostCache::kLookupLimitMs);
}

TEST_F(QBHostCacheTest, WholeLookupKeepsTheFiveSecondLimitEvenWithASlowNetbiosTool)
{
    QTemporaryDir dir;
    const QString tool = dir.filePath(QStringLiteral("nmblookup"));
    {
        // The inner scope closes the file, so the script is completely written before it is run.
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // With exec the sleep takes over the shell's process, so ending that process ends the
        // sleep too. Thirty seconds is far longer than the test allows for the lookup.
        script.write("#!/bin/sh\nexec sleep 30\n");
    }
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    HangingResolver hanging;
    QBHostCache::Resolvers resolvers;
    resolvers.resolveName = hanging.make();
    // The deadline is passed on so the tool gets only the time that DNS has left over.
    resolvers.lookupNetbios = [tool](const QString& name, const QDeadlineTimer& deadline) {
        return QBNetBiosHelper::IPAddressFromNetbios(name, 0, deadline, tool);
    };
    QBHostCache cache(center, resolvers);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(cache.lookupIPForHost(QStringLiteral("SLOWNAME")), std::nullopt);
    // The extra 500 ms leave room for stopping the tool once the deadline has passed.
    EXPECT_LT(clock.elapsed(), QBHostCache::kLookupLimitMs + 500);

    // A name with a dot waits the whole limit for DNS and has no fallback.
    clock.restart();
    EXPECT_EQ(cache.lookupIPForHost(QStringLiteral("slow.example.test")), std::nullopt);
    // No share is held back for NetBIOS here, so DNS must get almost the whole limit.
    EXPECT_GE(clock.elapsed(), QBHostCache::kLookupLimitMs - 100);
    EXPECT_LT(clock.elapsed(), QBHostCache::kLookupLimitMs + 500);
}

TEST_F(QBHostCacheTest, BurstOfReachabilityAndWakeEventsClearsOnceAfterTheQuietTime)
{
    fake.dns.insert(QStringLiteral("db.example.test"), QStringLiteral("127.0.0.2"));
    QBHostCache cache(center, fake.make());
    cache.cachedIPAddressForHost(QStringLiteral("db.example.test"));
    ASSERT_EQ(cache.cacheEntries().size(), 1);

    const QVariantMap reachable{{QBNetworkReachableKey, true}};
    const QVariantMap unreachable{{QBNetworkReachableKey, false}};
    // Events 50 ms apart, each inside the quiet time of the one before, for
    // longer than the quiet time: only the last one may start the clock.
    const QList<std::pair<QString, QVariantMap>> burst{{QBLocalNetworkReachabilityChangedNotification, reachable},
                                                       {QBSystemDidWakeNotification, {}},
                                                       {QBInternetReachabilityChangedNotification, reachable},
                                                       {QBSystemDidWakeNotification, {}},
                                                       {QBLocalNetworkReachabilityChangedNotification, reachable}};
    // Five events with 50 ms after each take about 250 ms in all. Wake events carry no
    // reachability value and still restart the wait.
    for (const auto& [name, userInfo] : burst) {
        center.post(name, QVariant(), userInfo);
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(cache.cacheEntries().size(), 1) << "cleared before the burst was over";

    ASSERT_TRUE(MorrowTest::waitUntil([&] { return cache.cacheEntries().isEmpty(); }));
    // Refilled at once: a second clear from the same burst would empty it again.
    cache.cachedIPAddressForHost(QStringLiteral("db.example.test"));
    // Long enough for a second delayed clear to show up, had the burst queued more than one.
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    EXPECT_EQ(cache.cacheEntries().size(), 1);

    // Networks becoming unreachable clear nothing.
    center.post(QBLocalNetworkReachabilityChangedNotification, QVariant(), unreachable);
    center.post(QBInternetReachabilityChangedNotification, QVariant(), unreachable);
    MorrowTest::pumpEvents(std::chrono::milliseconds(400));
    EXPECT_EQ(cache.cacheEntries().size(), 1);

    // Called directly, this clears at once, without the quiet time that notifications go through.
    cache.onReachabilityChanged();
    EXPECT_TRUE(cache.cacheEntries().isEmpty());
}

TEST_F(QBHostCacheTest, EventsFromOtherThreadsClearOnTheMainThreadAndAGoneCacheIgnoresThem)
{
    fake.dns.insert(QStringLiteral("db.example.test"), QStringLiteral("127.0.0.2"));
    {
        QBHostCache cache(center, fake.make());
        cache.cachedIPAddressForHost(QStringLiteral("db.example.test"));
        // The thread is joined first, so the post is over before the wait starts; the clear itself
        // still needs the main thread's event loop.
        std::thread([this] { center.post(QBSystemDidWakeNotification); }).join();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return cache.cacheEntries().isEmpty(); }));

        cache.cachedIPAddressForHost(QStringLiteral("db.example.test"));
        // Starts a delayed clear just before the cache leaves its scope, so the clear is still
        // pending when the cache is destroyed.
        cache.receiveWakeNote(QBNotification{QBSystemDidWakeNotification, {}, {}});
    }
    // The pending clear of the destroyed cache finds nothing to touch.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    // Posting again checks that the destroyed cache no longer receives notifications from the
    // center, which outlives it.
    center.post(QBSystemDidWakeNotification);
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
}

TEST(QBHostCacheSharedTest, OneInstanceThatStartsThePlatformMonitors)
{
    QBHostCache& shared = QBHostCache::sharedInstance();
    EXPECT_EQ(&shared, &QBHostCache::sharedInstance());
    // An address literal needs no lookup, so the shared instance can be used here without a
    // network.
    EXPECT_EQ(shared.cachedIPAddressForHost(QStringLiteral("[::1]")), QStringLiteral("::1"));
    // The monitors start on the main thread; without a system bus they log and stay idle.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    // Both outcomes are checked because a machine running the tests may have no system bus.
    if (QDBusConnection::systemBus().isConnected())
        EXPECT_TRUE(QBSleepWakeMonitor::shared().isStarted());
    else
        EXPECT_FALSE(QBSleepWakeMonitor::shared().isStarted());
}
