#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class SFSession;

// Our own client of Snowflake's session protocol (login, query requests with
// JSON rows, result chunks, abort, heartbeat, session delete) over libcurl,
// shaped as the connection and statement handles the connector calls: error
// records, attributes set before connecting, 1-based columns, value codes and
// a fetch that answers -1 with error code 0 at the end. TLS peer and host
// verification are always on.

// Attributes of a connection, set before connecting (values are UTF-8 texts).
enum class SFAttribute : int {
    Account = 0,
    User = 2,
    Password = 3,
    Database = 4,
    Warehouse = 6,
    Role = 7,
    Port = 9,
    Passcode = 11,
    PasscodeInPassword = 12,
    Authenticator = 15,
    Autocommit = 21,
    // "host:port" every request to the account host connects to instead
    // (an SSH tunnel's local end); Host header and certificate stay the account's.
    ConnectTo = 100,
};

// One error record: a code (0 none) and a message (empty: none).
struct SFErrorRecord {
    int code = 0;
    QByteArray message;
    QByteArray sqlState;
};

// A connection handle (snowflake_init … snowflake_term).
class MORROWSNOWFLAKECORE_EXPORT SFConnect {
public:
    SFConnect();
    // Ends the session on the server when one is open.
    ~SFConnect();
    SFConnect(const SFConnect&) = delete;
    SFConnect& operator=(const SFConnect&) = delete;

    void setAttribute(SFAttribute attribute, const QByteArray& value);
    std::optional<QByteArray> attribute(SFAttribute attribute) const;
    // Logs in; 0, else the error record is filled.
    int connect();
    SFErrorRecord error() const;
    // Kept current from every answer of the service.
    QString currentDatabase() const;
    QString currentSchema() const;
    QString timezone() const;
    qint64 sessionId() const;
    // Logged in, and the service has not ended the session.
    bool isOpen() const;
    // Keeps the session alive; 0 or a failure code.
    int heartbeat();

    std::shared_ptr<SFSession> session() const { return m_session; }

private:
    std::shared_ptr<SFSession> m_session;
    mutable std::mutex m_errorLock;
    SFErrorRecord m_error;
};
