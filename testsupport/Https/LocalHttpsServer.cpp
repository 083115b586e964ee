/*
 * Answers HTTPS requests on the loopback address from a responder callback, with a certificate
 * made by the openssl command for the occasion. The constructor starts listening only after the
 * key and certificate files could be read, so a failed set-up leaves a server that does not
 * listen. Connections are driven by socket signals and not by threads, so the server's thread must
 * run an event loop, and the responder runs there.
 */
#include "Https/LocalHttpsServer.h"

#include "MorrowChildProcess.h"

#include <QFile>
#include <QSslSocket>

#include <memory>

namespace MorrowTest {

LocalHttpsServer::LocalHttpsServer(const QString& dir, Responder responder) : m_responder(std::move(responder))
{
    const QString key = dir + QStringLiteral("/key.pem");
    const QString cert = dir + QStringLiteral("/cert.pem");
    const auto made = ChildProcess().run(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
    if (!made.ok)
        return;
    QFile keyFile(key);
    QFile certFile(cert);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
        return;
    m_key = QSslKey(keyFile.readAll(), QSsl::Rsa);
    m_certificate = QSslCertificate(certFile.readAll());
    listen(QHostAddress::LocalHost);
}

QSslConfiguration LocalHttpsServer::trustingConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The certificate is self-signed and so acts as its own authority. This replaces the default
    // list rather than adding to it.
    configuration.setCaCertificates({m_certificate});
    return configuration;
}

QString LocalHttpsServer::origin() const
{
    return QStringLiteral("https://localhost:%1").arg(serverPort());
}

void LocalHttpsServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // The lambda keeps the buffer alive between signals, as one request may arrive in several
    // pieces.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // Whole requests only: the header, then as many bytes as it announces.
        for (;;) {
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            qsizetype length = 0;
            for (const QByteArray& line : buffer->left(end).split('\n')) {
                // The prefix is 15 characters long, hence the cut below. Without this header the
                // length stays 0.
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // With end at 80 and a length of 20, the request is complete at 104 bytes.
            if (buffer->size() < end + 4 + length)
                return;
            const QByteArray path = buffer->left(buffer->indexOf("\r\n")).split(' ').value(1);
            const QByteArray body = buffer->mid(end + 4, length);
            // Only this request is removed. Bytes of a following one stay in the buffer, and the
            // loop reads them without waiting for another signal.
            buffer->remove(0, end + 4 + length);
            const std::optional<QByteArray> response = m_responder ? m_responder(path, body) : std::nullopt;
            // No response means nothing is sent, and the connection stays open for the next
            // request.
            if (!response)
                continue;
            socket->write(*response);
            if (response->contains("\r\nConnection: close\r\n")) {
                // Pending bytes are still written before the socket closes. Requests left in the
                // buffer go unanswered.
                socket->disconnectFromHost();
                return;
            }
        }
    });
    // Started after the handler is connected, so no decrypted data can arrive unnoticed.
    socket->startServerEncryption();
}

} // namespace MorrowTest
