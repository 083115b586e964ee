#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslConfiguration>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1 for stand-ins of HTTP-speaking services:
// each connection is served on a thread of its own (so an answer may pause,
// stream or wait for another request), each request is recorded whole, and
// the handler writes the answer. Optionally HTTPS with the given server
// configuration. One request per connection: answers end with
// "Connection: close".
class LoopbackHttpServer {
public:
    struct Request {
        QByteArray method;
        // The request target: path and query string.
        QByteArray target;
        // Header names in lower case.
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
        // Everything the client sent (after TLS).
        QByteArray raw;
    };
    // Where a handler writes its answer.
    class Writer {
    public:
        explicit Writer(QTcpSocket& socket, const std::atomic<bool>& stopping)
            : m_socket(socket), m_stopping(stopping) {}
        // The status line and headers (Content-Length when length >= 0).
        bool writeHead(int status, const QByteArray& contentType, qint64 length = -1,
                       const QList<QByteArray>& extraHeaders = {});
        // False once the client is gone or the server stops.
        bool write(const QByteArray& bytes);
        bool stopping() const { return m_stopping.load(); }

    private:
        QTcpSocket& m_socket;
        const std::atomic<bool>& m_stopping;
    };
    using Handler = std::function<void(const Request& request, Writer& writer)>;

    explicit LoopbackHttpServer(Handler handler, std::optional<QSslConfiguration> tls = std::nullopt);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // The port on 127.0.0.1; 0 when it could not listen.
    quint16 port() const { return m_port; }
    QList<Request> requests() const;
    void clearRequests();
    static QByteArray statusText(int status);

private:
    void serve(qintptr descriptor);

    Handler m_handler;
    std::optional<QSslConfiguration> m_tls;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    mutable std::mutex m_lock;
    QList<Request> m_requests;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // Threads of connections; finished ones are joined as new ones come.
    std::vector<Worker> m_workers;
};
