#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <memory>

// An SSH key of the kit: loaded from a PuTTY private-key file, an OpenSSH or
// PEM private key, an RFC 4716 public key or an OpenSSH public-key line. A
// failed load leaves the earlier key in place and says why in lastErrorText
// and lastErrorXml.
class QBCORE_EXPORT CkoSshKey {
public:
    CkoSshKey();
    ~CkoSshKey();
    CkoSshKey(const CkoSshKey&) = delete;
    CkoSshKey& operator=(const CkoSshKey&) = delete;

    // Where each load writes its steps; empty: no log.
    void setDebugLogFilePath(const QString& path);
    QString debugLogFilePath() const;
    // The pass phrase of encrypted private keys.
    void setPassword(const QString& password);

    bool fromPuttyPrivateKey(const QString& text);
    bool fromOpenSshPrivateKey(const QString& text);
    bool fromRfc4716PublicKey(const QString& text);
    bool fromOpenSshPublicKey(const QString& text);

    // The SSH name of the loaded key's type ("ssh-ed25519", "ssh-rsa", …), empty when none is loaded.
    QString keyType() const;
    bool isPrivateKey() const;
    bool isDsaKey() const;
    bool isRsaKey() const;

    bool lastMethodSuccess() const;
    QString lastErrorText() const;
    QString lastErrorXml() const;

    static bool looksLikePuttyPrivateKey(const QString& text);

private:
    friend class CkoSshTunnel;
    struct Impl;
    std::unique_ptr<Impl> d;
};
