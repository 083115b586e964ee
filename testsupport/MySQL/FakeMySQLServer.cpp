/*
 * Plays the server side of the MySQL login on a thread of its own, one client at a time, and
 * records what each client sent. The constructor starts serve(), which hands each accepted socket
 * to handle(); that sends the greeting, reads the reply, acts out the login m_login names and then
 * answers commands with OK. No password is checked. The test reads the records from its own
 * thread, so m_connections is touched under m_mutex only, and m_stopping ends the loops.
 */
#include "FakeMySQLServer.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <optional>

namespace {

// Capabilities: 4.1 protocol, secure connection, plug-in authentication
// with length-encoded data, connection attributes, multi-results, expired
// passwords; never TLS.
constexpr quint32 serverCapabilities = 0x00000001 | 0x00000004 | 0x00000008 | 0x00000200 | 0x00002000 | 0x00008000
                                       | 0x00020000 | 0x00040000 | 0x00080000 | 0x00100000 | 0x00200000 | 0x00400000;
constexpr quint32 clientSSL = 0x00000800;

// Low byte first, as the protocol has its numbers: 1045 is 0x0415 and becomes 15 04.
QByteArray uint16(quint32 value)
{
    return QByteArray(1, char(value & 0xff)) + char((value >> 8) & 0xff);
}

QByteArray uint32(quint32 value)
{
    return uint16(value & 0xffff) + uint16(value >> 16);
}

// Three bytes of length and one of sequence go before the payload: 7 bytes with sequence 2 start
// with 07 00 00 02.
QByteArray packet(const QByteArray& payload, quint8 sequence)
{
    return uint16(quint32(payload.size()) & 0xffff) + char((payload.size() >> 16) & 0xff) + char(sequence) + payload;
}

QByteArray okPayload()
{
    // The length is given because a plain C string would end at the first zero byte.
    return QByteArray("\x00\x00\x00\x02\x00\x00\x00", 7);
}

QByteArray errorPayload(quint16 code, const QByteArray& state, const QByteArray& message)
{
    return QByteArray(1, char(0xff)) + uint16(code) + '#' + state + message;
}

// Twenty fixed bytes, so a client's answer for a given password can be foreseen. The greeting
// sends them as 8 and 12.
const QByteArray scramble("0123456789abcdefghij");

QByteArray handshake()
{
    QByteArray payload(1, char(10));
    payload += QByteArray("8.0.36-fake") + '\0';
    payload += uint32(7);
    payload += scramble.left(8) + '\0';
    payload += uint16(serverCapabilities & 0xffff);
    payload += char(45);
    payload += uint16(0x0002);
    payload += uint16(serverCapabilities >> 16);
    // The 20 bytes of the scramble and its closing zero.
    payload += char(21);
    payload += QByteArray(10, '\0');
    payload += scramble.mid(8) + '\0';
    payload += QByteArray("mysql_native_password") + '\0';
    return payload;
}

// A 2048-bit RSA public key the sha256_password exchange encrypts with.
const QByteArray rsaPublicKey =
    "-----BEGIN PUBLIC KEY-----\n"
    "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAj4eQHtJV6fCB0AkmCf5Z\n"
    "EKi3//bE8wcbIdGYoIfrUAB9cYZNnNdZozcEFTzv2w2rlkkHjiTklulqYouS/OHR\n"
    "6/2liE5hvnYYsk7glhPNUEse0gFl5TlRIMO8nTv+xnb/h+84Ys2aj/qRm7Ifrlwy\n"
    "woOXWj4S+1ehHxZ+q+7XnZ/UROH8fXfblNcIzdgNcjPluCdml750+1hOs0fyyfH6\n"
    "6BGoMBS7fR+T3ifVdwjKO6Apay17RKJRYgG0JMbo7O4ILEv2HAiu/qTnySJojGzG\n"
    "Q+/HLTQ9qrwMCU1/3tEqTOxa7RR96Ngp4qwpAFveL5iTZhy3TzkcUDrtnabbBuMW\n"
    "LQIDAQAB\n"
    "-----END PUBLIC KEY-----\n";

} // namespace

FakeMySQLServer::FakeMySQLServer(Login login, const QHostAddress& address)
    : m_login(login)
    , m_address(address)
{
    std::promise<quint16> listening;
    auto port = listening.get_future();
    m_thread = std::thread([this, &listening] { serve(listening); });
    // Waits until the thread has tried to listen, so the port is known when the constructor
    // returns; 0 means listening failed.
    m_port = port.get();
}

FakeMySQLServer::~FakeMySQLServer()
{
    m_stopping.store(true);
    // The thread sees m_stopping when its current short wait runs out.
    m_thread.join();
}

QList<FakeMySQLServer::Connection> FakeMySQLServer::connections()
{
    std::lock_guard lock(m_mutex);
    return m_connections;
}

QByteArray FakeMySQLServer::allReceived()
{
    QByteArray all;
    for (const Connection& connection : connections())
        all += connection.received;
    return all;
}

void FakeMySQLServer::serve(std::promise<quint16>& listening)
{
    // Made on this thread, as Qt's sockets belong to the thread that creates them. It runs no
    // event loop, hence the waitFor calls.
    QTcpServer server;
    if (!server.listen(m_address, 0)) {
        listening.set_value(0);
        return;
    }
    listening.set_value(server.serverPort());
    while (!m_stopping.load()) {
        if (!server.waitForNewConnection(50))
            continue;
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            handle(*socket);
            socket->close();
            delete socket;
        }
    }
}

void FakeMySQLServer::handle(QTcpSocket& socket)
{
    qsizetype index = 0;
    {
        std::lock_guard lock(m_mutex);
        m_connections.append(Connection());
        // Kept as an index because a later append may move the list's elements.
        index = m_connections.size() - 1;
    }
    const auto note = [&](const std::function<void(Connection&)>& change) {
        std::lock_guard lock(m_mutex);
        change(m_connections[index]);
    };
    QByteArray buffer;
    // The next packet from the client; empty when it went away.
    const auto readPacket = [&](quint8* sequence) -> std::optional<QByteArray> {
        for (;;) {
            if (buffer.size() >= 4) {
                const qsizetype length = quint8(buffer[0]) | (quint8(buffer[1]) << 8) | (quint8(buffer[2]) << 16);
                // A packet may come in pieces or together with the next: 07 00 00 02 needs 11
                // bytes in the buffer, and what follows them stays for the next call.
                if (buffer.size() >= 4 + length) {
                    *sequence = quint8(buffer[3]);
                    const QByteArray payload = buffer.mid(4, length);
                    buffer.remove(0, 4 + length);
                    return payload;
                }
            }
            if (m_stopping.load() || socket.state() != QAbstractSocket::ConnectedState)
                return std::nullopt;
            // A time-out alone is no end; the loop then checks m_stopping again.
            if (!socket.waitForReadyRead(100) && socket.state() != QAbstractSocket::ConnectedState)
                return std::nullopt;
            const QByteArray bytes = socket.readAll();
            // Noted before it is split, so received holds the packet headers and unfinished
            // packets too.
            note([&](Connection& connection) { connection.received += bytes; });
            buffer += bytes;
        }
    };
    const auto send = [&](const QByteArray& payload, quint8 sequence) {
        socket.write(packet(payload, sequence));
        socket.waitForBytesWritten(1000);
    };

    send(handshake(), 0);
    quint8 sequence = 0;
    auto response = readPacket(&sequence);
    if (!response)
        return;
    if (response->size() >= 4) {
        // The last byte is widened to quint32 first, as shifting its top bit in an int would reach
        // the sign.
        const quint32 capabilities = quint8(response->at(0)) | (quint8(response->at(1)) << 8)
                                     | (quint8(response->at(2)) << 16) | (quint32(quint8(response->at(3))) << 24);
        // An SSL request is only the 32-byte header; the client would
        // start TLS next, which this server cannot do.
        if ((capabilities & clientSSL) && response->size() == 32) {
            note([](Connection& connection) { connection.askedForTLS = true; });
            return;
        }
    }
    note([](Connection& connection) { connection.sentHandshakeResponse = true; });

    quint8 next = quint8(sequence + 1);
    switch (m_login) {
    case Login::Deny:
        send(errorPayload(1045, "28000", "Access denied for user 'fake'@'localhost' (using password: YES)"), next);
        return;
    // The socket is closed by serve(), so the client loses the connection right after its login
    // reply.
    case Login::Drop:
        return;
    case Login::SwitchToCachingSHA2:
    case Login::SwitchToSHA256:
    case Login::SwitchToClearText: {
        const QByteArray plugin = m_login == Login::SwitchToCachingSHA2 ? QByteArray("caching_sha2_password")
                                  : m_login == Login::SwitchToSHA256    ? QByteArray("sha256_password")
                                                                        : QByteArray("mysql_clear_password");
        send(QByteArray(1, char(0xfe)) + plugin + '\0' + scramble + '\0', next);
        auto answer = readPacket(&sequence);
        if (!answer)
            return;
        note([&](Connection& connection) { connection.switchAnswer = *answer; });
        // Numbers go on across the exchange: greeting 0, reply 1, switch 2, answer 3. The caching
        // variant then sends 4 and the final OK 5; with the public key asked for, the key is 4,
        // the encrypted password 5 and OK 6.
        next = quint8(sequence + 1);
        if (m_login == Login::SwitchToCachingSHA2) {
            // Fast authentication succeeded.
            send(QByteArray("\x01\x03", 2), next++);
        } else if (m_login == Login::SwitchToSHA256 && *answer == QByteArray(1, '\x01')) {
            // The client asks for the public key and answers encrypted with it.
            send(QByteArray(1, '\x01') + rsaPublicKey, next);
            // The encrypted password is read to keep the order of packets, but not decrypted.
            if (!readPacket(&sequence))
                return;
            next = quint8(sequence + 1);
        }
        break;
    }
    case Login::Accept:
        break;
    }
    send(okPayload(), next);

    // Commands: every one is answered with OK; COM_QUIT ends.
    for (;;) {
        auto command = readPacket(&sequence);
        if (!command || command->isEmpty() || command->at(0) == 0x01)
            return;
        // Clients start each command at sequence 0, so its OK carries 1.
        send(okPayload(), quint8(sequence + 1));
    }
}
