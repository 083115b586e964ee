#pragma once

#include "Http/LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

// A loopback stand-in for ClickHouse's HTTP interface, for what the real
// test server cannot show: types newer than it, scripted refusals, an
// exception after rows under status 200 and bodies that arrive slowly. Each
// request is answered by the test's script on a thread of its own, the
// body in the script's pieces (with a pause between them), and recorded
// whole, so a test can check where a password travelled.
class FakeClickHouseServer {
public:
    using Request = LoopbackHttpServer::Request;
    struct Reply {
        int status = 200;
        QList<QByteArray> pieces;
        int pauseMs = 0;
    };
    using Script = std::function<Reply(const Request& request)>;

    explicit FakeClickHouseServer(Script script);
    ~FakeClickHouseServer();
    FakeClickHouseServer(const FakeClickHouseServer&) = delete;
    FakeClickHouseServer& operator=(const FakeClickHouseServer&) = delete;

    // The port on 127.0.0.1; 0 when it could not listen.
    quint16 port() const { return m_server->port(); }
    QList<Request> requests() const { return m_server->requests(); }

    // A TabSeparatedWithNamesAndTypes body: the names line, the types line
    // and the rows (each field already escaped), every line ending in "\n".
    static QByteArray tsvBody(const QList<QByteArray>& names, const QList<QByteArray>& types,
                              const QList<QList<QByteArray>>& rows);

private:
    std::unique_ptr<LoopbackHttpServer> m_server;
};
