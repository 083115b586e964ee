/*
 * Accepts connections on one thread and serves each on a thread of its own. The constructor starts
 * the accepting thread and waits until the port is known; every accepted descriptor then goes to
 * serve(), which reads the request, records it and calls the handler with a Writer. m_stopping
 * ends the waiting loops, and m_lock guards both the recorded requests and the list of workers.
 * Handlers run on connection threads, possibly several at once, so state they share needs its own
 * locking.
 */
#include "Http/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpServer>

#include <future>
#include <memory>

namespace {

// Hands each accepted connection to a callback instead of queueing it.
class LoopbackHttpListener : public QTcpServer {
public:
    explicit LoopbackHttpListener(std::function<void(qintptr)> accept) : m_accept(std::move(accept)) {}

protected:
    // The bare descriptor is passed on so that the socket object can be created on the thread that
    // will use it.
    void incomingConnection(qintptr descriptor) override { m_accept(descriptor); }

private:
    std::function<void(qintptr)> m_accept;
};

} // namespace

bool LoopbackHttpServer::Writer::writeHead(int status, const QByteArray& contentType, qint64 length,
                                           const QList<QByteArray>& extraHeaders)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + statusText(status) +
                      "\r\nContent-Type: " + contentType + "\r\nConnection: close\r\n";
    // With a negative length the header is left out, and the client takes the closing of the
    // connection as the end of the body.
    if (length >= 0)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const QByteArray& header : extraHeaders)
        head += header + "\r\n";
    // This line end makes the blank line that closes the head. Extra headers must therefore come
    // without line ends of their own.
    return write(head + "\r\n");
}

bool LoopbackHttpServer::Writer::write(const QByteArray& bytes)
{
    if (m_stopping.load() || m_socket.state() != QAbstractSocket::ConnectedState)
        return false;
    // This only queues the bytes. No event loop runs on this thread, so the loop below has to push
    // them out, in waits of 100 ms that let it notice a stop.
    m_socket.write(bytes);
    // Written out before more is queued, so a paused answer arrives in its pieces.
    while (m_socket.bytesToWrite() > 0 && m_socket.state() == QAbstractSocket::ConnectedState && !m_stopping.load())
        m_socket.waitForBytesWritten(100);
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

QByteArray LoopbackHttpServer::statusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    default: return "Internal Server Error";
    }
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, std::optional<QSslConfiguration> tls)
    : m_handler(std::move(handler))
    , m_tls(std::move(tls))
{
    // The thread borrows this promise from the constructor's stack. That works because the
    // constructor blocks until the value is set, and the thread does not use the promise
    // afterwards.
    std::promise<quint16> listening;
    auto port = listening.get_future();
    m_acceptor = std::thread([this, &listening] {
        // Created inside the thread because a Qt socket object belongs to the thread that makes
        // it. The callback therefore runs on this thread too, from waitForNewConnection().
        LoopbackHttpListener listener([this](qintptr descriptor) {
            std::lock_guard guard(m_lock);
            // A finished connection's thread goes now: a long run of requests keeps few.
            for (auto it = m_workers.begin(); it != m_workers.end();) {
                // The flag is set after serve() has returned, so this join does not hold up
                // accepting for long.
                if (it->done->load()) {
                    it->thread.join();
                    it = m_workers.erase(it);
                } else {
                    ++it;
                }
            }
            // The flag is shared by the worker's thread and its list entry, and lives on the heap
            // because entries move when the vector grows or erases.
            auto done = std::make_shared<std::atomic<bool>>(false);
            m_workers.push_back({std::thread([this, descriptor, done] {
                                     serve(descriptor);
                                     done->store(true);
                                 }),
                                 done});
        });
        // Port 0 lets the system pick a free one. If listening fails, 0 is reported and the loop
        // below is skipped.
        const bool ok = listener.listen(QHostAddress::LocalHost, 0);
        listening.set_value(ok ? listener.serverPort() : 0);
        while (ok && !m_stopping.load())
            listener.waitForNewConnection(50);
    });
    m_port = port.get();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    m_stopping.store(true);
    // Once the accepting thread has ended, no new worker can be added, so the list taken below is
    // complete.
    m_acceptor.join();
    std::vector<Worker> workers;
    {
        std::lock_guard guard(m_lock);
        // The threads are joined outside the lock, since serve() takes the same lock to record its
        // request and would otherwise wait on the destructor forever.
        workers.swap(m_workers);
    }
    for (Worker& worker : workers)
        worker.thread.join();
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard guard(m_lock);
    // A list of its own: a shared one would be detached on the caller's
    // thread while a connection's thread appends to it.
    return QList<Request>(m_requests.cbegin(), m_requests.cend());
}

void LoopbackHttpServer::clearRequests()
{
    std::lock_guard guard(m_lock);
    m_requests.clear();
}

void LoopbackHttpServer::serve(qintptr descriptor)
{
    std::unique_ptr<QTcpSocket> socket;
    if (m_tls) {
        auto secure = std::make_unique<QSslSocket>();
        if (!secure->setSocketDescriptor(descriptor))
            return;
        secure->setSslConfiguration(*m_tls);
        secure->startServerEncryption();
        // A client that refuses the certificate ends here.
        if (!secure->waitForEncrypted(10000))
            return;
        socket = std::move(secure);
    } else {
        socket = std::make_unique<QTcpSocket>();
        if (!socket->setSocketDescriptor(descriptor))
            return;
    }
    Request request;
    qsizetype headerEnd = -1;
    while (headerEnd < 0 && !m_stopping.load()) {
        // A timeout alone is no failure: the loop goes on while the client is connected, and
        // checks for a stop about every 100 ms.
        if (!socket->waitForReadyRead(100) && socket->state() != QAbstractSocket::ConnectedState)
            return;
        request.raw += socket->readAll();
        headerEnd = request.raw.indexOf("\r\n\r\n");
    }
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = request.raw.left(headerEnd).split('\n');
    // Splitting at the line feed leaves a carriage return at the end of each line, which trimmed()
    // removes. A missing part of the request line becomes an empty value.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a name before the colon are skipped, and a repeated header keeps its last
        // value.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Without the header this is 0, so the request counts as complete after its blank line.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    // The 4 is the blank line's "\r\n\r\n": with 120 bytes received and headerEnd at 96, 20 body
    // bytes are there.
    while (request.raw.size() - headerEnd - 4 < length && !m_stopping.load()) {
        if (!socket->waitForReadyRead(100) && socket->state() != QAbstractSocket::ConnectedState)
            break;
        request.raw += socket->readAll();
    }
    request.body = request.raw.mid(headerEnd + 4);
    {
        // Recorded before the handler runs, so a handler that pauses already shows up in
        // requests(). The lock is released first, because a handler may wait for another request.
        std::lock_guard guard(m_lock);
        m_requests.append(request);
    }
    Writer writer(*socket, m_stopping);
    m_handler(request, writer);
    socket->flush();
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->waitForDisconnected(1000);
}
