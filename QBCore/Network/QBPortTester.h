#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <atomic>

class QBError;
class QBHostCache;

// Answers whether a TCP port on a host accepts a connection within a time
// limit. Blocks the calling thread; another thread may cancel it.
class QBCORE_EXPORT QBPortTester {
public:
    // Resolves through the shared host cache.
    QBPortTester(const QString& host, qint64 port);
    QBPortTester(const QString& host, qint64 port, QBHostCache& hostCache);

    // With a time limit of 10 seconds.
    bool testConnection(QString* address, QBError* error = nullptr);
    // True when the port accepted a connection in time; nothing is sent over it.
    // The resolved address goes to *address (when given) once the host resolved.
    bool testConnection(QString* address, quint64 secondsTimeout, QBError* error = nullptr);

    const QString& host() const { return m_host; }
    qint64 port() const { return m_port; }
    // Read once per quarter second while a test runs.
    bool cancelled() const { return m_cancelled.load(); }
    void setCancelled(bool cancelled) { m_cancelled.store(cancelled); }

private:
    const QString m_host;
    const qint64 m_port;
    std::atomic<bool> m_cancelled{false};
    QBHostCache& m_hostCache;
};
