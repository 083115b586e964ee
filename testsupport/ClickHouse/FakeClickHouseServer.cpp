/*
 * Answers each HTTP request by calling the test's script and sending its reply: the status first,
 * then the pieces in order. The handler owns the script for as long as the server keeps the
 * handler.
 */
#include "FakeClickHouseServer.h"

#include <chrono>
#include <thread>

FakeClickHouseServer::FakeClickHouseServer(Script script)
{
    m_server = std::make_unique<LoopbackHttpServer>(
        [script = std::move(script)](const Request& request, LoopbackHttpServer::Writer& writer) {
            const Reply reply = script(request);
            if (!writer.writeHead(reply.status, "text/tab-separated-values; charset=UTF-8"))
                return;
            for (qsizetype i = 0; i < reply.pieces.size(); ++i) {
                // The pause falls between pieces only: three pieces with pauseMs 100 wait 200 ms
                // in all.
                if (i > 0 && reply.pauseMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMs));
                if (!writer.write(reply.pieces[i]))
                    break;
            }
        });
}

FakeClickHouseServer::~FakeClickHouseServer() = default;

QByteArray FakeClickHouseServer::tsvBody(const QList<QByteArray>& names, const QList<QByteArray>& types,
                                         const QList<QList<QByteArray>>& rows)
{
    // Without rows the body is still the two header lines.
    QByteArray body = names.join('\t') + '\n' + types.join('\t') + '\n';
    for (const QList<QByteArray>& row : rows)
        body += row.join('\t') + '\n';
    return body;
}
