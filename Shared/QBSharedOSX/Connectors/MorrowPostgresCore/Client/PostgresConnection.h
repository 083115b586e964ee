#pragma once

#include "MorrowPostgresCoreExport.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>

class QBError;
struct pg_conn;
struct pg_cancel;

// One open libpq connection, shared by its client and the cursor reading
// from it: the client's disconnect only marks it closed (and asks the server
// to stop a running statement), and the handle is freed when the last holder
// lets go, never while a reader is inside libpq with it. It also keeps the
// server's notices and command tags until a result takes them.
class MORROWPOSTGRESCORE_EXPORT PostgresConnection {
public:
    // The domain of the connector's errors (libpq's and the client's own messages).
    static const QString errorDomain;
    static QBError error(const QString& description, const QVariantMap& info = {});

    // Takes the handle; makes the cancel handle once, while it is idle.
    explicit PostgresConnection(pg_conn* handle);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    pg_conn* handle() const { return m_handle; }

    // Asks the server to stop the statement running on this connection; any
    // thread. The session and its transaction stay.
    bool requestCancel(QBError* error = nullptr);
    // The cancel requests sent so far: each costs the server a process of
    // its own, so a reader sends one only while rows are still coming.
    quint64 cancelRequestCount() const { return m_cancelRequests.load(); }

    void markClosed() { m_closed.store(true); }
    bool isClosed() const { return m_closed.load(); }

    // A notice or command tag, trimmed, with "\r\n" appended; empty ones are dropped.
    void addNotice(const QString& text);
    // The notices not yet taken, oldest first; the list starts over.
    QStringList takeNotices();

private:
    pg_conn* const m_handle;
    pg_cancel* m_cancel = nullptr;
    std::atomic<bool> m_closed{false};
    std::atomic<quint64> m_cancelRequests{0};
    std::mutex m_noticesLock;
    QStringList m_notices;
};

using PostgresConnectionPointer = std::shared_ptr<PostgresConnection>;
