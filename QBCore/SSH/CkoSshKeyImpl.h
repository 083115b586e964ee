#pragma once

#include <QBCore/SSH/CkoKitLog.h>
#include <QBCore/SSH/CkoKitStatus.h>
#include <QBCore/SSH/CkoSshKey.h>

#include <libssh/libssh.h>

struct CkoSshKey::Impl {
    ~Impl()
    {
        if (key)
            ssh_key_free(key);
    }
    void replaceKey(ssh_key newKey)
    {
        if (key)
            ssh_key_free(key);
        key = newKey;
    }

    ssh_key key = nullptr;
    QString password;
    CkoKitLog log;
    CkoKitStatus status{QStringLiteral("CkoSshKey")};
};
