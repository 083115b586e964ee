#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>

#include <functional>
#include <optional>

namespace MorrowTest {

// An HTTPS server of a test's own on loopback, with a certificate the openssl
// command makes for it; clients trust it through trustingConfiguration() only.
class LocalHttpsServer : public QTcpServer {
public:
    // Answers one request (path and body) with a whole HTTP response; none
    // leaves it unanswered. A response with "Connection: close" ends the connection.
    using Responder = std::function<std::optional<QByteArray>(const QByteArray& path, const QByteArray& body)>;

    LocalHttpsServer(const QString& dir, Responder responder);

    bool ready() const { return isListening() && !m_certificate.isNull(); }
    // A client configuration that trusts this server only.
    QSslConfiguration trustingConfiguration() const;
    QString origin() const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Responder m_responder;
    QSslKey m_key;
    QSslCertificate m_certificate;
};

} // namespace MorrowTest
