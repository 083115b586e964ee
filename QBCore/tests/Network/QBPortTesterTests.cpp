/*
 * Tests TCP connection checks against real loopback sockets: one that accepts, one just closed,
 * and one whose accept queue is full so that a connect hangs. The fixture supplies a host cache
 * whose two resolvers find nothing, which keeps name lookups off the network and lets a test count
 * them. The tests then check the result, the exact error text and the time taken. The upper time
 * bounds are looser than the expected times, to allow for a busy machine.
 */
#include "Network/QBHostCache.h"
#include "Network/QBPortTester.h"
#include "Platform/QBError.h"
#include "Platform/QBNotificationCenter.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback listener. With a full accept queue, further connects stay pending.
class Listener {
public:
    // Binds to port 0, left so by the zeroed storage, which makes the kernel pick a free port;
    // tests running side by side then don't compete for a fixed one. If any of socket, bind or
    // listen fails, the descriptor ends up negative and the port stays 0, so check ok() where that
    // matters.
    explicit Listener(int family = AF_INET, int backlog = 16)
        : m_fd(::socket(family, SOCK_STREAM, 0))
    {
        if (m_fd < 0)
            return;
        // Large enough and suitably aligned for both address families, so one buffer serves bind
        // and getsockname.
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (family == AF_INET6) {
            auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
            address->sin6_family = AF_INET6;
            address->sin6_addr = in6addr_loopback;
            length = sizeof(sockaddr_in6);
        } else {
            auto* address = reinterpret_cast<sockaddr_in*>(&storage);
            address->sin_family = AF_INET;
            address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof(sockaddr_in);
        }
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(m_fd, backlog) != 0) {
            close();
            return;
        }
        // The port the kernel chose is known only after bind, so it is read back here.
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&storage), &length);
        m_port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                                          : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    }
    ~Listener()
    {
        for (int fd : m_fillers)
            ::close(fd);
        close();
    }
    bool ok() const { return m_fd >= 0; }
    quint16 port() const { return m_port; }
    // May be called twice, as closedLoopbackPort() does by closing before the destructor runs.
    // Setting -1 keeps the second call from closing a descriptor number that has since been given
    // to something else.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Connects until a connect stays pending; true when the queue is full.
    bool fillAcceptQueue()
    {
        for (int i = 0; i < 64; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(m_port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            // Kept open, since the waiting connections are what fill the queue. Stored before the
            // poll so that the pending one is closed by the destructor as well.
            m_fillers.push_back(fd);
            pollfd descriptor{fd, POLLOUT, 0};
            if (::poll(&descriptor, 1, 200) == 0)
                return true;
        }
        return false;
    }

private:
    int m_fd;
    quint16 m_port = 0;
    std::vector<int> m_fillers;
};

// The port was free a moment ago and nothing listens on it after the close, so a connect to it is
// refused instead of left waiting.
quint16 closedLoopbackPort()
{
    Listener listener;
    const quint16 port = listener.port();
    listener.close();
    return port;
}

class QBPortTesterTest : public ::testing::Test {
protected:
    QBPortTesterTest()
    {
        QBHostCache::Resolvers resolvers;
        // Counts its calls, so that a test can prove a host was or wasn't looked up.
        resolvers.resolveName = [this](const QString&) -> std::optional<QString> {
            ++lookups;
            return std::nullopt;
        };
        resolvers.lookupNetbios = [](const QString&, const QDeadlineTimer&) -> std::optional<QString> {
            return std::nullopt;
        };
        cache = std::make_unique<QBHostCache>(center, resolvers);
    }

    QBNotificationCenter center;
    // Atomic so that the count holds whichever thread calls the resolver.
    std::atomic<int> lookups{0};
    // Declared last and so destroyed first, while the center and the counter its resolver writes
    // to still exist.
    std::unique_ptr<QBHostCache> cache;
};

} // namespace

TEST_F(QBPortTesterTest, ListeningPortAcceptsAndHandsBackTheAddress)
{
    Listener listener;
    ASSERT_TRUE(listener.ok());
    QBPortTester tester(QStringLiteral("127.0.0.1"), listener.port(), *cache);
    QString address;
    QBError error;
    EXPECT_TRUE(tester.testConnection(&address, 5, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(address, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(error.isNull());
    // The overload without a time limit; a null address pointer means the caller doesn't want the
    // address.
    EXPECT_TRUE(tester.testConnection(nullptr, &error));
}

TEST_F(QBPortTesterTest, BracketedIPv6LiteralIsTestedOverIPv6)
{
    Listener listener(AF_INET6);
    if (!listener.ok())
        GTEST_SKIP() << "no IPv6 loopback here";
    QBPortTester tester(QStringLiteral("[::1]"), listener.port(), *cache);
    QString address;
    QBError error;
    EXPECT_TRUE(tester.testConnection(&address, 5, &error)) << error.localizedDescription().toStdString();
    // The brackets are gone from the address handed back.
    EXPECT_EQ(address, QStringLiteral("::1"));
}

TEST_F(QBPortTesterTest, ClosedPortIsRefusedPromptly)
{
    const quint16 port = closedLoopbackPort();
    QBPortTester tester(QStringLiteral("127.0.0.1"), port, *cache);
    QBError error;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(tester.testConnection(nullptr, 10, &error));
    // Far below the limit of 10 seconds: a refusal ends the test instead of using up the time.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("Failed to connect to '127.0.0.1' on port %1. Connection refused.").arg(port));
    EXPECT_EQ(error.code(), 0);
}

TEST_F(QBPortTesterTest, ZeroTimeLimitTimesOutAtOnce)
{
    // The port would accept, so the failure comes from the limit alone.
    Listener listener;
    QBPortTester tester(QStringLiteral("127.0.0.1"), listener.port(), *cache);
    QBError error;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(tester.testConnection(nullptr, 0, &error));
    EXPECT_LT(clock.elapsed(), 200);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Timeout connecting to port %1.").arg(listener.port()));
}

TEST_F(QBPortTesterTest, PendingConnectTimesOutAfterTheLimit)
{
    Listener listener(AF_INET, 0);
    ASSERT_TRUE(listener.fillAcceptQueue());
    QBPortTester tester(QStringLiteral("127.0.0.1"), listener.port(), *cache);
    QBError error;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(tester.testConnection(nullptr, 1, &error));
    // Slightly under the limit of 1 second, to allow for timer rounding.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Timeout connecting to port %1.").arg(listener.port()));
}

TEST_F(QBPortTesterTest, CancellingEndsATestWithinAQuarterSecond)
{
    Listener listener(AF_INET, 0);
    ASSERT_TRUE(listener.fillAcceptQueue());
    QBPortTester tester(QStringLiteral("127.0.0.1"), listener.port(), *cache);
    QBError error;
    // testConnection() blocks, so it needs its own thread to be cancelled from here. The future is
    // declared after the tester and the error, and its destructor waits for the thread, so neither
    // goes away while the thread uses it. The error may be read only after the wait.
    auto running = std::async(std::launch::async, [&] { return tester.testConnection(nullptr, 10, &error); });
    // Still running after 600 ms shows that the connect really hangs, so what ends it below is the
    // cancelling.
    EXPECT_EQ(running.wait_for(std::chrono::milliseconds(600)), std::future_status::timeout);

    QElapsedTimer clock;
    clock.start();
    tester.setCancelled(true);
    running.wait();
    // A quarter second for the test to notice the flag, plus 200 ms of slack.
    EXPECT_LT(clock.elapsed(), 250 + 200);
    EXPECT_FALSE(running.get());
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Cancelled."));
}

TEST_F(QBPortTesterTest, RefusalsBeforeAnySocket)
{
    // Cancelled before the test: not even the host is resolved.
    QBPortTester cancelled(QStringLiteral("db.example.test"), 5432, *cache);
    cancelled.setCancelled(true);
    QBError error;
    EXPECT_FALSE(cancelled.testConnection(nullptr, 10, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Cancelled."));
    EXPECT_EQ(lookups.load(), 0);

    // Ports outside 1 to 65535 are refused rather than cut to 16 bits.
    for (const qint64 port : {qint64(0), qint64(-1), qint64(65536), qint64(65536 + 22)}) {
        QBPortTester tester(QStringLiteral("127.0.0.1"), port, *cache);
        EXPECT_FALSE(tester.testConnection(nullptr, 1, &error));
        EXPECT_EQ(error.localizedDescription(),
                  QStringLiteral("Invalid port %1: ports run from 1 to 65535.").arg(port));
    }

    // An unresolvable host leaves the address untouched.
    QBPortTester unresolved(QStringLiteral("nowhere.example.test"), 5432, *cache);
    QString address = QStringLiteral("untouched");
    EXPECT_FALSE(unresolved.testConnection(&address, 1, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Failed to resolve host 'nowhere.example.test'"));
    EXPECT_EQ(address, QStringLiteral("untouched"));
    // Counted over the whole test: neither the cancelled run nor the address literals caused a
    // lookup, so the one is this host's.
    EXPECT_EQ(lookups.load(), 1);
}
