/*
 * Holds the state behind CkoSshKey in a header of its own, so that CkoSshTunnel, a friend of the
 * class, can pass the raw ssh_key to libssh.
 */
#pragma once

#include <QBCore/SSH/CkoKitLog.h>
#include <QBCore/SSH/CkoKitStatus.h>
#include <QBCore/SSH/CkoSshKey.h>
#include <QBCore/SSH/CkoLibSSH.h>

struct CkoSshKey::Impl {
    ~Impl()
    {
        if (key)
            CkoLibSSH::loaded()->ssh_key_free(key);
    }
    /* Takes ownership of newKey; the destructor or the next replacement frees it. */
    void replaceKey(ssh_key newKey)
    {
        if (key)
            CkoLibSSH::loaded()->ssh_key_free(key);
        key = newKey;
    }
    bool fail(const QString& method, const QString& failure)
    {
        log.write(QStringLiteral("%1 failed: %2").arg(method, failure));
        status.fail(method, failure);
        return false;
    }

    ssh_key key = nullptr;
    QString password;
    CkoKitLog log;
    CkoKitStatus status{QStringLiteral("CkoSshKey")};
};
