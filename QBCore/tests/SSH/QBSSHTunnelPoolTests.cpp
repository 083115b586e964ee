/*
 * Checks the tunnel pool through its static calls, against a real SSH server where a live
 * connection is needed and with unconnected tunnels elsewhere. The path under test runs from a
 * local tunnel port through a relay and the SSH server to an echo server. Cutting the relay makes
 * a tunnel die on demand. Since the pool and the fingerprint delegate are process-wide, the
 * fixture sets the delegate before a test and empties the pool after it, and pooled requests with
 * a name use a fresh identifier. Counted initializer runs and collected log lines tell a reused
 * tunnel from a new one.
 */
#include "MorrowTestSupport.h"
#include "Platform/QBError.h"
#include "SSH/QBChilkatSSHTunnelHelper.h"
#include "SSH/QBSSHTunnelPool.h"
#include "SSHTestSupport.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace SSHTest;

namespace {

class TunnelPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_shared<FingerprintStore>();
        QBChilkatSSHTunnelHelper::setFingerprintDelegate(store);
    }
    void TearDown() override
    {
        QBSSHTunnelPool::disconnectAll();
        QBChilkatSSHTunnelHelper::setFingerprintDelegate(nullptr);
    }

    // An identifier no other test uses.
    static QString freshIdentifier() { return QUuid::createUuid().toString(); }

    // Builds the callback the pool runs on a tunnel it has just made. The server is captured by
    // value, but the fixture by pointer, so the callback must not outlive the test. A request
    // answered with a shared tunnel leaves initializerRuns as it was.
    QBSSHTunnelPool::Initializer connectingTo(const Server& server)
    {
        return [this, server](QBChilkatSSHTunnelHelper& tunnel, QBError*) {
            ++initializerRuns;
            fillForServer(tunnel, server, echo.port());
            tunnel.setSshPassword(server.password);
            return tunnel.connect();
        };
    }

    // Declared first and so destroyed last: the log sink and the temporary folder stay in place
    // while the echo server shuts down.
    LogAndTemporaryFolder log;
    std::shared_ptr<FingerprintStore> store;
    EchoServer echo;
    std::atomic<int> initializerRuns{0};
};

} // namespace

TEST_F(TunnelPoolTest, SharesALiveTunnelAndReplacesALostOne)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    // server() is empty when MORROW_TEST_SSH is unset, so the requirement above has to come before
    // this dereference.
    Server server = *SSHTest::server();
    store->setKeys({server.fingerprint});
    // The relay takes the real port before the next line overwrites it. Tunnels then connect to
    // the relay, and the store returns its keys for any host and port, so the changed port does
    // not affect trust.
    TcpRelay relay(server.host, server.port);
    server.port = relay.port();
    const QString identifier = freshIdentifier();

    const auto first = QBSSHTunnelPool::tunnelHelperForIdentifier(identifier, connectingTo(server));
    ASSERT_TRUE(first->isConnected()) << first->error().localizedDescription().toStdString();
    EXPECT_TRUE(first->isPooled());
    const auto second = QBSSHTunnelPool::tunnelHelperForIdentifier(identifier, connectingTo(server));
    EXPECT_EQ(second, first);
    EXPECT_EQ(initializerRuns, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("QBSSHTunnelPool - reusing an existing connection.")));

    // The server goes away: the next request gets a new, working tunnel.
    relay.cut();
    // The tunnel learns of the loss some time after the cut, so the next request waits until it
    // reports it. Asking earlier could still yield the old tunnel.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !first->isConnected(); }, std::chrono::seconds(10)));
    const auto third = QBSSHTunnelPool::tunnelHelperForIdentifier(identifier, connectingTo(server));
    EXPECT_NE(third, first);
    EXPECT_EQ(initializerRuns, 2);
    ASSERT_TRUE(third->isConnected());
    // The bytes come back only if they pass the tunnel to the echo server and return, which shows
    // more than isConnected() does.
    EXPECT_EQ(roundTrip(quint16(third->localPort()), "SELECT 1"), QByteArray("SELECT 1"));

    // A tunnel of another identifier is its own.
    const auto other = QBSSHTunnelPool::tunnelHelperForIdentifier(freshIdentifier(), connectingTo(server));
    EXPECT_NE(other, third);
    EXPECT_TRUE(other->isConnected());

    // Closing all leaves holders with closed tunnels; new requests connect anew.
    QBSSHTunnelPool::disconnectAll();
    EXPECT_FALSE(third->isConnected());
    EXPECT_FALSE(other->isConnected());
    EXPECT_FALSE(third->isAccepting());
    const auto fourth = QBSSHTunnelPool::tunnelHelperForIdentifier(identifier, connectingTo(server));
    EXPECT_NE(fourth, third);
    EXPECT_TRUE(fourth->isConnected());
    EXPECT_TRUE(log.contains(QStringLiteral("QBSSHTunnelPool::disconnectAll finished")));
}

TEST_F(TunnelPoolTest, EmptyIdentifierNeverShares)
{
    const auto first = QBSSHTunnelPool::tunnelHelperForIdentifier(QString(), nullptr);
    const auto second = QBSSHTunnelPool::tunnelHelperForIdentifier(QString(), nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isPooled());
    EXPECT_TRUE(second->isPooled());
}

TEST_F(TunnelPoolTest, UnconnectedTunnelIsReplacedAndFailuresAreReturned)
{
    const QString identifier = freshIdentifier();
    // Without an initializer nothing connects the tunnel, so this needs no SSH server.
    const auto unconnected = QBSSHTunnelPool::tunnelHelperForIdentifier(identifier, nullptr);
    EXPECT_FALSE(unconnected->isConnected());

    // A failed connect still hands the tunnel back, with its error.
    QBError passed;
    const auto failed = QBSSHTunnelPool::tunnelHelperForIdentifier(
        identifier,
        [](QBChilkatSSHTunnelHelper& tunnel, QBError* error) {
            // With no delegate, connect() fails with a fixed message, which makes the failure
            // repeatable without a server.
            QBChilkatSSHTunnelHelper::setFingerprintDelegate(nullptr);
            const bool connected = tunnel.connect();
            QBSetError(error, tunnel.error());
            return connected;
        },
        &passed);
    EXPECT_NE(failed, unconnected);
    EXPECT_FALSE(failed->isAccepting());
    EXPECT_EQ(passed.localizedDescription(), QStringLiteral("(SSH) fingerprintDelegate must be set before a connection can be created."));

    const auto replacement = QBSSHTunnelPool::tunnelHelperForIdentifier(identifier, nullptr);
    EXPECT_NE(replacement, failed);
}

TEST_F(TunnelPoolTest, UnpooledTunnelsAreNeverShared)
{
    int runs = 0;
    // Reports success without connecting. Two runs for two calls show that the second call did not
    // fall back on the first tunnel.
    const auto initializer = [&](QBChilkatSSHTunnelHelper&, QBError*) { return ++runs > 0; };
    const auto first = QBSSHTunnelPool::tunnelHelperWithoutPool(initializer);
    const auto second = QBSSHTunnelPool::tunnelHelperWithoutPool(initializer);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isPooled());
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Creating tunnelHelperWithoutPool")));
}
