/*
 * Tests a TCP port by starting a non-blocking connect and polling the socket in short slices until
 * it settles, the time is used up or the test is cancelled. The host is first turned into an
 * address by the host cache, and that address decides between IPv4 and IPv6. Failures go through
 * `failPortTest`, which fills in the error and yields the false to return. The cancel flag is the
 * state shared with other threads; a test reads it but does not reset it, so it stays set for the
 * next test too.
 */
#include "QBPortTester.h"

#include "Extensions/StringIPHelper.h"
#include "Network/QBHostCache.h"
#include "Platform/QBError.h"
#include "QBCoreConstants.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {

// Also bounds how long a cancel can go unnoticed while the connection is pending.
constexpr double kSliceSeconds = 0.25;

// Closes the socket on every way out.
class SocketGuard {
public:
    // Takes the result of `socket()` unchecked: a negative value is held but not closed, so the
    // caller can test `get()` afterwards.
    explicit SocketGuard(int fd)
        : m_fd(fd)
    {
    }
    ~SocketGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice, and by then the number might belong to another
    // open file.
    SocketGuard(const SocketGuard&) = delete;
    SocketGuard& operator=(const SocketGuard&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool failPortTest(QBError* error, const QString& description)
{
    // These errors carry no domain of their own; ours stands in, as an empty one would read as no error.
    QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, description));
    return false;
}

QString translated(const char* text)
{
    return QCoreApplication::translate("QBPortTester", text);
}

} // namespace

QBPortTester::QBPortTester(const QString& host, qint64 port)
    : QBPortTester(host, port, QBHostCache::sharedInstance())
{
}

QBPortTester::QBPortTester(const QString& host, qint64 port, QBHostCache& hostCache)
    : m_host(host)
    , m_port(port)
    , m_hostCache(hostCache)
{
}

bool QBPortTester::testConnection(QString* address, QBError* error)
{
    return testConnection(address, 10, error);
}

// The time limit covers the wait for the connection, not the name resolution before it. With a
// limit of 0 the loop below does not run and the result is a timeout.
bool QBPortTester::testConnection(QString* address, quint64 secondsTimeout, QBError* error)
{
    if (cancelled())
        return failPortTest(error, QStringLiteral("Cancelled."));
    // Truncating to 16 bits would test some other port.
    if (m_port < 1 || m_port > 65535)
        return failPortTest(error, QStringLiteral("Invalid port %1: ports run from 1 to 65535.").arg(m_port));

    // For an unknown host the cache returns the host text itself, so checking for an address is
    // what detects a failed resolution.
    const QString resolved = m_hostCache.cachedIPAddressForHost(m_host);
    if (!QBString::isValidIPAddress(resolved))
        return failPortTest(error, QStringLiteral("Failed to resolve host '%1'").arg(m_host));
    // Set before connecting, so the caller has the address even when the port turns out to be
    // closed.
    if (address)
        *address = resolved;

    // A colon occurs in IPv6 address texts but not in IPv4 ones.
    const bool ipv6 = resolved.contains(u':');
    const SocketGuard socket(::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return failPortTest(error, translated("Failed to create socket."));

    // Large enough and suitably aligned for either address family. Zeroing it leaves the IPv6 flow
    // information and scope at 0.
    sockaddr_storage storage{};
    socklen_t length = 0;
    const QByteArray text = resolved.toLatin1();
    const auto port = htons(quint16(m_port));
    bool parsed = false;
    if (ipv6) {
        auto* address6 = reinterpret_cast<sockaddr_in6*>(&storage);
        address6->sin6_family = AF_INET6;
        address6->sin6_port = port;
        parsed = inet_pton(AF_INET6, text.constData(), &address6->sin6_addr) == 1;
        length = sizeof(sockaddr_in6);
    } else {
        auto* address4 = reinterpret_cast<sockaddr_in*>(&storage);
        address4->sin_family = AF_INET;
        address4->sin_port = port;
        parsed = inet_pton(AF_INET, text.constData(), &address4->sin_addr) == 1;
        length = sizeof(sockaddr_in);
    }
    if (!parsed)
        return failPortTest(error, QStringLiteral("Failed to resolve host '%1'").arg(m_host));

    // Without O_NONBLOCK, `connect` itself could block for as long as the system allows, beyond
    // the reach of the time limit and the cancel flag.
    const int flags = fcntl(socket.get(), F_GETFL, 0);
    if (flags < 0 || fcntl(socket.get(), F_SETFL, flags | O_NONBLOCK) < 0)
        return failPortTest(error, translated("Failed to configure socket."));
    // An immediate failure shows up as the socket's pending error below.
    (void)::connect(socket.get(), reinterpret_cast<const sockaddr*>(&storage), length);

    const QString timeout = QStringLiteral("Timeout connecting to port %1.").arg(m_port);
    // Time is counted in slices, not read from a clock: 10 seconds make 40 rounds of 250 ms. An
    // interrupted poll uses up its round as well.
    for (double remaining = double(secondsTimeout); remaining > 0; remaining -= kSliceSeconds) {
        if (cancelled())
            return failPortTest(error, QStringLiteral("Cancelled."));
        pollfd descriptor{socket.get(), POLLOUT, 0};
        const int waitMs = int(std::min(kSliceSeconds, remaining) * 1000);
        const int ready = ::poll(&descriptor, 1, waitMs);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        if (ready < 0)
            return failPortTest(error, timeout);
        // Poll reports the socket ready when the attempt has ended, whether well or badly.
        // SO_ERROR tells which: 0 means connected, otherwise it is the error number, such as
        // ECONNREFUSED.
        int pending = 0;
        socklen_t pendingLength = sizeof(pending);
        if (getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &pending, &pendingLength) < 0)
            pending = errno;
        if (pending == 0)
            return true;
        const QString reason = QString::fromStdString(std::system_category().message(pending));
        // Brings its own leading space and full stop, so the message stays well formed when there
        // is no reason text.
        const QString detail = reason.isEmpty() ? QString() : QStringLiteral(" %1.").arg(reason);
        return failPortTest(error, translated("Failed to connect to '%1' on port %2.%3").arg(m_host, QString::number(m_port), detail));
    }
    return failPortTest(error, timeout);
}
