#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <memory>

// A short SSH connection of the kit that learns what a server offers before
// logging in: its identification, its host key, its login banner and its
// login methods. Connecting exchanges keys only; nothing about the user is
// sent until the login methods are asked for, so a caller can judge the host
// key first.
class QBCORE_EXPORT CkoSsh {
public:
    CkoSsh();
    ~CkoSsh();
    CkoSsh(const CkoSsh&) = delete;
    CkoSsh& operator=(const CkoSsh&) = delete;

    void setConnectTimeoutMs(int milliseconds);
    // Connects and exchanges keys.
    bool connect(const QString& host, int port);
    // The server's host key as the tunnel writes it ("ssh-ed25519 SHA256:…").
    QString hostKeyFingerprint() const;
    // The hex form known hosts were first stored in (CkoSession).
    QString legacyHostKeyFingerprint() const;
    // The banner the server sent before login, known once the login methods
    // were asked for; null when it sent none.
    QString userAuthBanner() const;
    // The server's identification line ("SSH-2.0-…"); null when not connected.
    QString serverIdentifier() const;
    // The server's login methods, comma-separated (asked with a "none" login
    // on the first call); null on failure.
    QString getAuthMethods();
    void disconnect();

    bool lastMethodSuccess() const;
    QString lastErrorText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
