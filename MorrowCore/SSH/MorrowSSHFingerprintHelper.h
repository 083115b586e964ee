#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/SSH/QBChilkatSSHFingerprintDelegate.h>

#include <QString>
#include <QStringList>

// The host keys the user trusted ("known hosts"), kept in the user defaults
// under one dictionary keyed "host:port". Installed as the tunnels' process-wide
// fingerprint store when the library loads.
class MORROWCORE_EXPORT MorrowSSHFingerprintHelper : public QBChilkatSSHFingerprintDelegate {
public:
    // The user-defaults key of the known-hosts dictionary.
    static QString knownHostsKey();
    // "host:port", port 22 when 0.
    static QString hostKey(const QString& host, quint64 port);

    QStringList SSHTunnelKeysForHost(QBChilkatSSHTunnelHelper& tunnel, const QString& host, quint64 port) override;

    // The user trusts the fingerprint: added unless already there.
    static void SSHTunnelAddKey(const QString& fingerprint, const QString& host, quint64 port);
    // The user trusts a changed host key: it replaces the fingerprints kept before.
    static void SSHTunnelReplaceKeys(const QString& fingerprint, const QString& host, quint64 port);
    static void clearAllFingerprints();

    // Makes the one instance and hands it to the tunnels (done at load).
    static void install();
};
