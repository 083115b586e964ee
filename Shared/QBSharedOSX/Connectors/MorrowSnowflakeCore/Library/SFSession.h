#pragma once

#include <MorrowSnowflakeCore/Library/SFConnect.h>

#include <QByteArray>
#include <QJsonObject>
#include <QMap>

#include <atomic>
#include <memory>
#include <mutex>

// The answer to one HTTP request; failure is a library code when the request
// did not complete (transport, TLS, interrupted).
struct SFHttpReply {
    long status = 0;
    QByteArray body;
    int failure = 0;
    QByteArray failureText;
};

// One login session with the service: its settings, tokens and the session
// values the service reports. Requests run on the caller's thread; any
// thread may send an abort or a heartbeat while another waits for rows.
class SFSession {
public:
    QMap<int, QByteArray> attributes;

    // The account host: the account and the suffix setting, fixed at first use.
    QByteArray host() const;
    int port() const;

    int login(SFErrorRecord* error);
    // A query request that asks for JSON rows, followed while the service
    // answers "still running"; the answer's "data" on success.
    int query(const QByteArray& sqlText, const QByteArray& requestId, const std::atomic<bool>* interrupted,
              QJsonObject* data, SFErrorRecord* error);
    // Asks the service to end the query of that request.
    void abort(const QByteArray& sqlText, const QByteArray& requestId);
    int heartbeat(SFErrorRecord* error);
    // Ends the session on the service; nothing without one.
    void close();

    // A result chunk: downloaded, and ungzipped when it came gzipped, within
    // limit bytes (SFRowset::chunkLimit of the size its result declared, or
    // the result's own bound where it declared none).
    SFHttpReply download(const QByteArray& url, const QMap<QByteArray, QByteArray>& headers,
                         const std::atomic<bool>* interrupted, qsizetype limit);

    // Takes the session values of an answer's data.
    void noteSessionValues(const QJsonObject& data);
    QString database() const;
    QString schema() const;
    QString timezone() const;
    qint64 sessionId() const;
    bool isOpen() const;

private:
    // A request to the account host; path with its query string.
    // timeoutMs 0: no time limit once connected.
    SFHttpReply request(const char* method, const QByteArray& pathAndQuery, const QByteArray& body,
                        bool authorized, const std::atomic<bool>* interrupted, const QByteArray& accept,
                        long timeoutMs = 0);
    QByteArray url(const QByteArray& pathAndQuery) const;
    // libcurl's connect-to entry sending the account host's requests through
    // a tunnel's local end; empty without one.
    QByteArray connectToEntry() const;
    // The service ended the session: told as a lost connection (the pool
    // replaces the client), and no request goes out on it any more.
    void sessionEnded(SFErrorRecord* error);
    // Renews the session token after the service said it expired.
    bool renew(SFErrorRecord* error);
    // An answer's code and message as an error record.
    static int answerError(const SFHttpReply& reply, const QJsonObject& answer, SFErrorRecord* error);

    mutable std::mutex m_lock;
    mutable QByteArray m_host;
    QByteArray m_token;
    QByteArray m_masterToken;
    qint64 m_sessionId = 0;
    QString m_database;
    QString m_schema;
    QString m_timezone;
    std::atomic<qint64> m_sequence{0};
};

// The error record of a failed request.
int sfHttpError(const SFHttpReply& reply, SFErrorRecord* error);
