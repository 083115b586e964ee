#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

namespace SnowflakeLibrary {
// The account host is the account followed by this suffix: a dot and the
// service's domain (user-defaults key "SnowflakeAccountHostSuffix", else
// ".snowflakecomputing.com").
MORROWSNOWFLAKECORE_EXPORT QString accountHostSuffix();
// Whether the account text is already a host of its own: an IP address,
// "localhost", or a name ending in a top-level domain ("db.example.com").
// An account identifier ("xy12345", "xy12345.us-east-2.aws", "org-acct")
// is not; it takes the suffix.
MORROWSNOWFLAKECORE_EXPORT bool isHostName(const QString& account);
// The host to connect to for an account text: the text itself when it is a
// host, else the account followed by the suffix.
MORROWSNOWFLAKECORE_EXPORT QString hostForAccount(const QString& account);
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
