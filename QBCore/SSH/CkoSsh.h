#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <memory>

// A short SSH connection of the kit that learns what a server offers before
// logging in: its identification, its login banner and its login methods.
class QBCORE_EXPORT CkoSsh {
public:
    CkoSsh();
    ~CkoSsh();
    CkoSsh(const CkoSsh&) = delete;
    CkoSsh& operator=(const CkoSsh&) = delete;

    void setConnectTimeoutMs(int milliseconds);
    // Connects, exchanges keys and asks for the login methods (a "none" login).
    bool connect(const QString& host, int port);
    // The banner the server sent before login; null when it sent none.
    QString userAuthBanner() const;
    // The server's identification line ("SSH-2.0-…"); null when not connected.
    QString serverIdentifier() const;
    // The server's login methods, comma-separated; null on failure.
    QString getAuthMethods();
    void disconnect();

    bool lastMethodSuccess() const;
    QString lastErrorText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
