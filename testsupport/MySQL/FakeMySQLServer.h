#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <future>
#include <thread>

// A MySQL server at the protocol level, for the client behaviour a real
// MariaDB server cannot show: an authentication switch to another plug-in
// (caching_sha2_password, sha256_password, mysql_clear_password), no TLS
// on offer, scripted refusals (1045) and dropped connections (2013). It
// speaks the 4.1 protocol without TLS, answers every command with OK, and
// records every byte each connection sent, so tests can check that a
// password never crossed the wire. Serves on its own thread.
class FakeMySQLServer {
public:
    enum class Login {
        // OK after the handshake response.
        Accept,
        // "Access denied" (1045) every time.
        Deny,
        // An authentication switch to the plug-in, then OK whatever comes.
        SwitchToCachingSHA2,
        SwitchToSHA256,
        SwitchToClearText,
        // The connection closes after the handshake response.
        Drop,
    };

    struct Connection {
        // Everything the client sent, in order.
        QByteArray received;
        bool sentHandshakeResponse = false;
        // The client asked for TLS, which this server does not offer.
        bool askedForTLS = false;
        // The client's answer to an authentication switch.
        QByteArray switchAnswer;
    };

    // Listens on the address at a free port.
    explicit FakeMySQLServer(Login login, const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.2")));
    ~FakeMySQLServer();
    FakeMySQLServer(const FakeMySQLServer&) = delete;
    FakeMySQLServer& operator=(const FakeMySQLServer&) = delete;

    bool isListening() const { return m_port != 0; }
    QString host() const { return m_address.toString(); }
    quint16 port() const { return m_port; }
    QList<Connection> connections();
    // Every byte of every connection.
    QByteArray allReceived();

private:
    void serve(std::promise<quint16>& listening);
    void handle(class QTcpSocket& socket);

    const Login m_login;
    const QHostAddress m_address;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    QList<Connection> m_connections;
    std::thread m_thread;
};
