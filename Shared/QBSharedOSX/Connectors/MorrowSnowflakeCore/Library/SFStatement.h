#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowSnowflakeCore/Library/SFConnect.h>
#include <MorrowSnowflakeCore/Library/SnowflakeLibrary.h>

#include <QByteArray>
#include <QList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class SFResult;
class SFSession;

struct SFColumnDesc {
    QByteArray name;
    SFDBType type = SFDBType::Text;
    SFCType cType = SFCType::String;
    int scale = 0;
    int precision = 0;
    // The most bytes a value of the column holds, as the result describes it
    // ("byteLength"); -1 when it does not.
    qint64 byteLength = -1;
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
