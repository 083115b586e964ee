#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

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

// Value type codes of a column.
enum class SFCType : int {
    Int8 = 0,
    UInt8 = 1,
    Int64 = 2,
    UInt64 = 3,
    Float64 = 4,
    String = 5,
    Timestamp = 6,
    Boolean = 7,
    Binary = 8,
    Null = 9,
    // An exact decimal (NUMBER with a scale), read as its text.
    Decimal = 10,
    // What a result set reports for DATE and TIME columns, read as text:
    // the grid filters and edits them as dates and times, not as words.
    Date = 11,
    Time = 12,
};

// Database type codes of a column.
enum class SFDBType : int {
    Fixed = 0,
    Real = 1,
    Text = 2,
    Date = 3,
    TimestampLtz = 4,
    TimestampNtz = 5,
    TimestampTz = 6,
    Variant = 7,
    Object = 8,
    Array = 9,
    Binary = 10,
    Time = 11,
    Boolean = 12,
    Any = 13,
};

// Failure codes of the library itself (the service's own codes pass through).
namespace SFStatus {
inline constexpr int Success = 0;
inline constexpr int General = 240000;
inline constexpr int BadConnectionParameters = 240005;
inline constexpr int BadJson = 240009;
inline constexpr int BadResponse = 240010;
inline constexpr int Transport = 240011;
inline constexpr int Aborted = 240012;
inline constexpr int Unsupported = 240013;
} // namespace SFStatus

// One error record: a code (0 none) and a message (empty: none).
struct SFErrorRecord {
    int code = 0;
    QByteArray message;
    QByteArray sqlState;
};

struct SFColumnDesc {
    QByteArray name;
    SFDBType type = SFDBType::Text;
    SFCType cType = SFCType::String;
    int scale = 0;
    int precision = 0;
};

namespace SnowflakeLibrary {
// The account host is the account followed by this suffix: a dot and the
// service's domain (user-defaults key "SnowflakeAccountHostSuffix", else
// ".snowflakecomputing.com").
MORROWSNOWFLAKECORE_EXPORT QString accountHostSuffix();
// The library's version text.
MORROWSNOWFLAKECORE_EXPORT const char* version();
// Once per process; 0, else a failure code. Log level: 0 most verbose, 3 warnings.
MORROWSNOWFLAKECORE_EXPORT int globalInit(int logLevel);
// Attribute 3 (debug): more logging only; verification stays on.
MORROWSNOWFLAKECORE_EXPORT void setDebug(bool on);
MORROWSNOWFLAKECORE_EXPORT void logSetQuiet(bool quiet);
MORROWSNOWFLAKECORE_EXPORT void logSetLevel(int level);
// "SNOWFLAKE_LOG_PATH": the folder the library's log goes to (made 0700,
// its file 0600); unset: no log file.
MORROWSNOWFLAKECORE_EXPORT void setEnv(const QByteArray& name, const QByteArray& value);
MORROWSNOWFLAKECORE_EXPORT void unsetEnv(const QByteArray& name);
// Writes one line to the log at a level (0 trace .. 3 warning); secrets never
// reach it: callers pass no bodies or headers.
void log(int level, const QByteArray& line);

// Tests only: a PEM file of CAs trusted besides the system's, and libcurl
// resolve entries ("host:port:address") for the account hosts of a test.
MORROWSNOWFLAKECORE_EXPORT void setTrustedCAFileForTests(const QString& path);
MORROWSNOWFLAKECORE_EXPORT void setResolveForTests(const QList<QByteArray>& entries);
} // namespace SnowflakeLibrary

class SFSession;
class SFResult;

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

// A statement handle (snowflake_stmt … snowflake_stmt_term). Used by one
// thread; only interrupt comes from another.
class MORROWSNOWFLAKECORE_EXPORT SFStatement {
public:
    explicit SFStatement(SFConnect& connection);
    ~SFStatement();
    SFStatement(const SFStatement&) = delete;
    SFStatement& operator=(const SFStatement&) = delete;

    // Runs the text; 0 on success (columns, first rows and query id ready),
    // else the error record is filled.
    int query(const QByteArray& utf8);
    // The query id; empty before a query.
    QByteArray sfqid() const;
    int numFields() const;
    const QList<SFColumnDesc>& desc() const;
    qint64 numRows() const;
    // Rows changed by a DML statement; -1 for other statements.
    qint64 affectedRows() const;
    // 0 a row; -1 at the end (error code 0) or on a failure (error filled).
    int fetch();
    SFErrorRecord error() const;

    // Values of the current row, columns from 1. False when the column does not exist.
    bool columnIsNull(int column, bool* isNull) const;
    bool columnAsInt8(int column, qint8* value) const;
    bool columnAsUint8(int column, quint8* value) const;
    bool columnAsInt64(int column, qint64* value) const;
    bool columnAsUint64(int column, quint64* value) const;
    bool columnAsFloat64(int column, double* value) const;
    // The value as text (dates and times written out); none for NULL.
    std::optional<QByteArray> columnAsStr(int column) const;
    // The raw value text as the service sent it, owned by the statement; null
    // for NULL. Valid until the next fetch.
    const char* columnAsConstStr(int column, qsizetype* length = nullptr) const;

    // Ends a running request from any thread: a query still running on the
    // service is aborted there, a chunk download stops. The statement then
    // fails its query or fetch.
    void interrupt();

private:
    std::shared_ptr<SFSession> m_session;
    std::unique_ptr<SFResult> m_result;
    SFErrorRecord m_error;
    std::shared_ptr<std::atomic<bool>> m_interrupted;
    mutable std::mutex m_requestLock;
    QByteArray m_requestId;
    QByteArray m_sqlText;
    bool m_running = false;
};
