#pragma once

#include "Http/LoopbackHttpServer.h"

#include <QJsonArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

// A loopback HTTPS stand-in for Snowflake's session protocol: login,
// query requests answered with JSON rows (inline, then in result chunks on
// the host the client asked, gzipped or plain), "still running" answers followed through their result
// address, abort, heartbeat, token renewal and session delete. Its
// certificate is made at start for the test account's host by a throw-away
// CA; clients reach it through a resolve entry mapping that host to
// 127.0.0.1. Every request is recorded whole.
//
// Statements are answered by the test's script, else by the defaults:
// "SELECT CURRENT_SESSION()", "SHOW DATABASES", "USE DATABASE|SCHEMA x",
// "... GENERATOR(ROWCOUNT => n)" (n rows: N, NAME), "... GENERATOR(TIMELIMIT
// => n)" (rows in chunks that keep coming), "CALL SYSTEM$WAIT(n)" (runs until
// aborted), "select system$cancel_query('id')", the session's last query
// from "query_history()", "SELECT ... FROM no_such_table" (object error) and
// "select FROM ..." (syntax error at line 1 position 7), and
// "SELECT SYSTEM$ABORT_SESSION()", which ends the session without an answer.
class FakeSnowflakeServer {
public:
    struct Column {
        QString name;
        QString type = QStringLiteral("text");
        int scale = 0;
        int precision = 38;
        // The "byteLength" the column's description gives; -1 gives none.
        qint64 byteLength = -1;
    };
    struct Answer {
        QList<Column> columns;
        // Rows given whole (texts or nulls) ...
        QList<QJsonArray> rows;
        // ... or made on demand: generatedRows rows, the JSON text of rows
        // [first, first + count) without outer brackets.
        qint64 generatedRows = 0;
        std::function<QByteArray(qint64 first, qint64 count)> generate;
        // Rows in the query answer itself (-1: every given row, none generated);
        // the rest in chunks of chunkRows.
        qint64 inlineRows = -1;
        qint64 chunkRows = 1000;
        bool gzipChunks = true;
        // The size each chunk's metadata declares inflated (uncompressedSize);
        // -1 declares none.
        qint64 declaredChunkSize = -1;
        // Chunks need this header (from "chunkHeaders") or get 403.
        bool chunkHeaders = false;
        int chunkPauseMs = 0;
        // Chunks made once for every query given the same cache (a benchmark
        // asks for the same large result again and again).
        std::shared_ptr<std::map<qint64, QByteArray>> sharedChunks;
        qint64 statementTypeId = 0x1000;
        // A failure: the service's code, message and SQL state.
        QString errorCode;
        QString errorMessage;
        QString sqlState;
        // Answered "still running" until aborted.
        bool runsUntilAborted = false;
        // The session ends and the connection closes without an answer.
        bool dropsConnection = false;
        // The session's database or schema after the statement (empty: unchanged).
        QString useDatabase;
        QString useSchema;
    };
    using Script = std::function<std::optional<Answer>(const QString& sqlText)>;

    FakeSnowflakeServer();
    ~FakeSnowflakeServer();
    FakeSnowflakeServer(const FakeSnowflakeServer&) = delete;
    FakeSnowflakeServer& operator=(const FakeSnowflakeServer&) = delete;

    // False when the certificates could not be made or it cannot listen.
    bool ready() const;
    quint16 port() const;
    static QString account() { return QStringLiteral("testaccount"); }
    // A second account, "local", whose host is "localhost" when the suffix
    // setting is "host": the one name an SSH server here resolves, for
    // tunnelled logins. The certificate names it too.
    static QString tunnelAccount() { return QStringLiteral("local"); }
    // The account host (account and the default suffix).
    static QString host();
    // PEM of the throw-away CA that signed the server's certificate.
    QString caFile() const;
    // The libcurl resolve entry mapping the account host to 127.0.0.1.
    QByteArray resolveEntry() const;
    static QString user() { return QStringLiteral("TESTER"); }
    static QString password() { return QStringLiteral("s3cret pass%word"); }

    void setScript(Script script);
    // The session's time-zone parameter ("America/Los_Angeles").
    void setTimezone(const QString& zone);
    // The next query request is answered "session expired" once.
    void expireTokenOnce();
    // Forgets every session, as a restarted service would.
    void endSessions();

    QList<LoopbackHttpServer::Request> requests() const;
    // Requests whose path starts with the prefix.
    QList<LoopbackHttpServer::Request> requests(const QByteArray& pathPrefix) const;
    void clearRequests();
    // SQL texts of the query requests, in order.
    QStringList statements() const;
    // Query ids the service answered, in order.
    QStringList queryIds() const;

    // Rows as JSON text for Answer::generate: N (1-based) and NAME ("row N").
    static QByteArray counterRows(qint64 first, qint64 count);

    struct State;

private:
    void handle(const LoopbackHttpServer::Request& request, LoopbackHttpServer::Writer& writer);

    std::shared_ptr<State> d;
    std::unique_ptr<LoopbackHttpServer> m_server;
};
