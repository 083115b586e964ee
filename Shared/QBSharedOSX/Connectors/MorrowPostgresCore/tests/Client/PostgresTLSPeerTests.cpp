// Against a scripted peer that refuses TLS and then asks for the password
// in clear: what a connection sends it in each TLS mode.
#include "Client/PostgresDatabaseClient.h"
#include "Connection/PostgresDatabaseConnectionDetails.h"

#include <QBCore/Platform/QBError.h>

#include <QByteArray>
#include <QtEndian>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Answers "N" to a TLS (or GSS) request, then asks for a clear-text
// password and records every byte each connection sent.
class PostgresRefusingPeer {
public:
    // Sets up the listener on loopback. Port 0 in the zeroed address lets the kernel pick a free
    // port, and getsockname reads the choice back into the same address. If bind, listen or
    // getsockname fails, m_port stays 0, which the test asserts against before it connects.
    PostgresRefusingPeer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(m_listener, 4) == 0
            && getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        // Started last, because serve() reads m_listener from the new thread at once.
        m_thread = std::thread([this] { serve(); });
    }
    // The order matters: the flag ends the loop in serve(), the join waits for it, and only then
    // is the listener closed, so the thread never polls a closed descriptor. An idle thread
    // notices the flag within about 50 ms.
    ~PostgresRefusingPeer()
    {
        m_stopping = true;
        m_thread.join();
        close(m_listener);
    }
    quint16 port() const { return m_port; }
    // Returns a copy taken under the lock, since the serving thread may be appending at that
    // moment.
    QByteArray received()
    {
        std::lock_guard guard(m_lock);
        return m_received;
    }

private:
    // Loops because TCP may deliver a message in several parts. The bytes join m_received once all
    // of them are in. A closed connection, an error or five seconds of silence gives false, so a
    // client that goes quiet cannot hold up the join in the destructor for good.
    bool readExactly(int peer, char* into, size_t length)
    {
        size_t done = 0;
        while (done < length) {
            pollfd wait{peer, POLLIN, 0};
            if (poll(&wait, 1, 5000) <= 0)
                return false;
            const ssize_t got = read(peer, into + done, length - done);
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        std::lock_guard guard(m_lock);
        m_received.append(into, qsizetype(length));
        return true;
    }
    // A startup-phase message: its length, then the rest.
    bool readStartup(int peer, QByteArray* message)
    {
        char head[4];
        if (!readExactly(peer, head, 4))
            return false;
        const quint32 length = qFromBigEndian<quint32>(head);
        // The length counts its own four bytes: a request of length 8 leaves 4 bytes to read.
        // Anything below 4 would wrap around in the unsigned subtraction below, and the upper
        // bound limits what is allocated.
        if (length < 4 || length > 65536)
            return false;
        message->resize(qsizetype(length - 4));
        return readExactly(peer, message->data(), length - 4);
    }
    void talk(int peer)
    {
        QByteArray message;
        // A client may ask for more than one kind of encryption on the same connection, so
        // requests are refused until another code arrives. That message is the real startup, which
        // carries the user's name, and readStartup has recorded it by then.
        for (;;) {
            if (!readStartup(peer, &message) || message.size() < 4)
                return;
            const quint32 code = qFromBigEndian<quint32>(message.constData());
            // SSLRequest or GSSENCRequest: refused.
            if (code != 80877103 && code != 80877104)
                break;
            if (write(peer, "N", 1) != 1)
                return;
        }
        // AuthenticationCleartextPassword, then the password message comes.
        const char ask[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
        if (write(peer, ask, sizeof ask) != ssize_t(sizeof ask))
            return;
        // After the startup phase a message has a type byte ahead of its length. It is read on its
        // own, and readStartup can then take the rest, which puts the password into m_received.
        char type = 0;
        if (!readExactly(peer, &type, 1))
            return;
        readStartup(peer, &message);
    }
    void serve()
    {
        while (!m_stopping) {
            pollfd wait{m_listener, POLLIN, 0};
            // A short poll in place of a blocking accept lets the loop see m_stopping. Connections
            // are served one after another; others wait in the listen queue.
            if (poll(&wait, 1, 50) <= 0)
                continue;
            const int peer = accept(m_listener, nullptr, nullptr);
            if (peer < 0)
                continue;
            talk(peer);
            close(peer);
        }
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    // Guards m_received, which the serving thread writes and the test reads.
    std::mutex m_lock;
    QByteArray m_received;
    std::thread m_thread;
};

} // namespace

TEST(PostgresTLSPeer, APeerThatRefusesTLSGetsNoPasswordUnlessTheUserChoseToTryWithout)
{
    const QByteArray password = "Peer-Must-Not-See-This-7";
    struct Case {
        const char* name;
        // Empty: a connection whose TLS settings were never opened.
        const char* mode;
        bool passwordSent;
    };
    const Case cases[] = {
        {"never opened the sheet", "", false},
        {"verify-full", "verify-full", false},
        {"require", "require", false},
        {"prefer", "prefer", true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A new peer for each case, so that received() holds only what this mode sent.
        PostgresRefusingPeer peer;
        ASSERT_NE(peer.port(), 0);
        auto details = std::make_shared<PostgresDatabaseConnectionDetails>();
        details->setHost(QStringLiteral("127.0.0.1"));
        details->setPort(peer.port());
        details->setUsername(QStringLiteral("someone"));
        details->setPassword(QString::fromLatin1(password));
        // With an empty mode setSslDetails is not called at all, which tests the defaults: they
        // must refuse to go on without TLS, as "require" does.
        if (*item.mode) {
            PostgresSSLDetails tls;
            tls.sslMode = QString::fromLatin1(item.mode);
            details->setSslDetails(tls);
        }
        QBError error;
        // Even "prefer" fails to connect, as the peer hangs up after the password without
        // accepting it. By then the password has been recorded, so the check below does not race
        // with the serving thread.
        EXPECT_FALSE(details->createNewClient()->connect(&error));
        EXPECT_EQ(peer.received().contains(password), item.passwordSent);
        if (!item.passwordSent) {
            // Nothing but the request for TLS: not even the user's name.
            EXPECT_FALSE(peer.received().contains("someone"));
            EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("does not offer TLS")))
                << error.localizedDescription().toStdString();
            EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("\"disable\"")));
        }
    }
}
