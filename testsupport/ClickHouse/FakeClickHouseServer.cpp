#include "FakeClickHouseServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <future>

namespace {

// Hands each accepted connection to a callback instead of queueing it.
class FakeClickHouseListener : public QTcpServer {
public:
    explicit FakeClickHouseListener(std::function<void(qintptr)> accept) : m_accept(std::move(accept)) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_accept(descriptor); }

private:
    std::function<void(qintptr)> m_accept;
};

QByteArray statusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    default: return "Internal Server Error";
    }
}

} // namespace

FakeClickHouseServer::FakeClickHouseServer(Script script) : m_script(std::move(script))
{
    std::promise<quint16> listening;
    auto port = listening.get_future();
    m_acceptor = std::thread([this, &listening] {
        FakeClickHouseListener listener([this](qintptr descriptor) {
            std::lock_guard guard(m_lock);
            m_workers.push_back(std::thread([this, descriptor] { serve(descriptor); }));
        });
        const bool ok = listener.listen(QHostAddress::LocalHost, 0);
        listening.set_value(ok ? listener.serverPort() : 0);
        while (ok && !m_stopping.load())
            listener.waitForNewConnection(50);
    });
    m_port = port.get();
}

FakeClickHouseServer::~FakeClickHouseServer()
{
    m_stopping.store(true);
    m_acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard guard(m_lock);
        workers.swap(m_workers);
    }
    for (std::thread& worker : workers)
        worker.join();
}

QList<FakeClickHouseServer::Request> FakeClickHouseServer::requests() const
{
    std::lock_guard guard(m_lock);
    return m_requests;
}

void FakeClickHouseServer::serve(qintptr descriptor)
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(descriptor))
        return;
    Request request;
    qsizetype headerEnd = -1;
    while (headerEnd < 0 && !m_stopping.load()) {
        if (!socket.waitForReadyRead(100) && socket.state() != QAbstractSocket::ConnectedState)
            return;
        request.raw += socket.readAll();
        headerEnd = request.raw.indexOf("\r\n\r\n");
    }
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = request.raw.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    while (request.raw.size() - headerEnd - 4 < length && !m_stopping.load()) {
        if (!socket.waitForReadyRead(100) && socket.state() != QAbstractSocket::ConnectedState)
            break;
        request.raw += socket.readAll();
    }
    request.body = request.raw.mid(headerEnd + 4);
    {
        std::lock_guard guard(m_lock);
        m_requests.append(request);
    }
    const Reply reply = m_script(request);
    socket.write("HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + statusText(reply.status) +
                 "\r\nContent-Type: text/tab-separated-values; charset=UTF-8\r\nConnection: close\r\n\r\n");
    for (qsizetype i = 0; i < reply.pieces.size(); ++i) {
        if (i > 0 && reply.pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMs));
        socket.write(reply.pieces[i]);
        socket.flush();
        socket.waitForBytesWritten(1000);
        if (socket.state() != QAbstractSocket::ConnectedState || m_stopping.load())
            break;
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}

QByteArray FakeClickHouseServer::tsvBody(const QList<QByteArray>& names, const QList<QByteArray>& types,
                                         const QList<QList<QByteArray>>& rows)
{
    QByteArray body = names.join('\t') + '\n' + types.join('\t') + '\n';
    for (const QList<QByteArray>& row : rows)
        body += row.join('\t') + '\n';
    return body;
}
