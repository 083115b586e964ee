/*
 * Runs the tunnel against a real SSH server, after first checking the failures that need none. The
 * calls have a fixed order: connect, authenticate, set the destination, then beginAccepting, which
 * fails with an error text when a step is missing. Raw sockets play the local clients, to see when
 * the tunnel closes them and when it refuses new ones.
 */
#include "MorrowTestSupport.h"
#include "SSH/CkoSshTunnel.h"
#include "SSHTestSupport.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace SSHTest;

namespace {

// Returns a connected descriptor that the caller must close, or -1 when the connection is refused.
int connectToLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the peer closed the connection within the time.
bool closedByPeer(int fd, int milliseconds)
{
    // Poll reports a close as readable, so recv tells the cases apart: 0 or an error means closed,
    // while 1 means data was waiting, and that byte is consumed. A timeout counts as still open.
    pollfd entry {fd, POLLIN, 0};
    if (::poll(&entry, 1, milliseconds) <= 0)
        return false;
    char byte;
    return ::recv(fd, &byte, 1, 0) <= 0;
}

} // namespace

TEST(CkoSshTunnel, ListenerNeedsALoginAndStaticForwarding)
{
    CkoSshTunnel tunnel;
    EXPECT_FALSE(tunnel.beginAccepting(0));
    EXPECT_TRUE(tunnel.lastErrorText().contains(QStringLiteral("Not connected.")));
    EXPECT_TRUE(tunnel.lastErrorXml().contains(QStringLiteral("<error>Not connected.</error>")));
    EXPECT_TRUE(tunnel.startKeyboardAuth(QStringLiteral("someone")).isNull());
    EXPECT_FALSE(tunnel.isSshConnected());
    // Relies on nothing listening on port 1 of this machine.
    EXPECT_FALSE(tunnel.connect(QStringLiteral("127.0.0.1"), 1));
    EXPECT_FALSE(tunnel.lastMethodSuccess());

    // The checks above need no server; the rest does.
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = *SSHTest::server();
    ASSERT_TRUE(tunnel.connect(server.host, server.port)) << tunnel.lastErrorText().toStdString();
    EXPECT_EQ(tunnel.hostKeyFingerprint(), server.fingerprint);
    EXPECT_EQ(tunnel.legacyHostKeyFingerprint(), server.legacyFingerprint);
    tunnel.setDestHostname(QStringLiteral("127.0.0.1"));
    tunnel.setDestPort(9);
    // Connected but not yet authenticated, so the error differs from the first one. The
    // destination is already set and cannot be the cause.
    EXPECT_FALSE(tunnel.beginAccepting(0));
    EXPECT_TRUE(tunnel.lastErrorText().contains(QStringLiteral("Not logged in.")));
    ASSERT_TRUE(tunnel.authenticatePw(server.user, server.password));
    tunnel.setDynamicPortForwarding(true);
    // The login is now in place, so only the dynamic mode can stop the listener.
    EXPECT_FALSE(tunnel.beginAccepting(0));
    EXPECT_TRUE(tunnel.lastErrorText().contains(QStringLiteral("Dynamic port forwarding is not supported.")));
}

TEST(CkoSshTunnel, ClientsCanBeDroppedTimedOutAndRefused)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Server server = *SSHTest::server();
    EchoServer echo;
    CkoSshTunnel tunnel;
    tunnel.setIdleTimeoutMs(400);
    ASSERT_TRUE(tunnel.connect(server.host, server.port));
    ASSERT_TRUE(tunnel.authenticatePw(server.user, server.password));
    tunnel.setDestHostname(QStringLiteral("127.0.0.1"));
    tunnel.setDestPort(echo.port());
    // Port 0 leaves the choice of a free port to the system; listenPort then tells which one it
    // is.
    ASSERT_TRUE(tunnel.beginAccepting(0));
    ASSERT_GT(tunnel.listenPort(), 0);
    EXPECT_TRUE(tunnel.isAccepting());

    // An idle client is closed after the idle time.
    const int idle = connectToLoopback(tunnel.listenPort());
    ASSERT_GE(idle, 0);
    // The idle limit is 400 ms; the 10 seconds only leave room for a slow machine.
    EXPECT_TRUE(closedByPeer(idle, 10000));
    ::close(idle);

    // Dropping all clients closes a busy one; the tunnel itself stays.
    tunnel.setIdleTimeoutMs(0);
    const int busy = connectToLoopback(tunnel.listenPort());
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::send(busy, "x", 1, 0), 1);
    // An echoed byte and a silent but open connection both give false here, so either one shows
    // the client is still connected.
    EXPECT_FALSE(closedByPeer(busy, 300));
    EXPECT_TRUE(tunnel.disconnectAllClients(true));
    EXPECT_TRUE(closedByPeer(busy, 5000));
    ::close(busy);
    EXPECT_TRUE(tunnel.isSshConnected());
    // A new client passing data shows that dropping the others left the listener and the SSH
    // session working.
    EXPECT_EQ(roundTrip(quint16(tunnel.listenPort()), "still forwarding"), QByteArray("still forwarding"));

    // After stopping, nobody is accepted while SSH stays up.
    const int port = tunnel.listenPort();
    // The port was saved beforehand, so the attempt below goes to the very port that used to
    // accept.
    EXPECT_TRUE(tunnel.stopAccepting(true));
    EXPECT_FALSE(tunnel.isAccepting());
    EXPECT_TRUE(tunnel.isSshConnected());
    EXPECT_LT(connectToLoopback(port), 0);

    // Unlike stopAccepting, this also ends the SSH session.
    EXPECT_TRUE(tunnel.closeTunnel(true));
    EXPECT_FALSE(tunnel.isSshConnected());
}
