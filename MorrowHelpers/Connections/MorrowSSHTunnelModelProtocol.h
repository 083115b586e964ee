#pragma once

#include "MorrowHelpersExport.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// The SSH tunnel settings of a saved connection, read-only. Texts may be nothing.
class MORROWHELPERS_EXPORT MorrowSSHTunnelModelProtocol {
public:
    virtual ~MorrowSSHTunnelModelProtocol();
    virtual std::optional<QString> sshHost() const = 0;
    // 0 stands for the standard port 22.
    virtual qint64 sshPort() const = 0;
    virtual std::optional<QString> sshUsername() const = 0;
    virtual std::optional<QString> sshPassword() const = 0;
    virtual bool rememberPassword() const = 0;
    virtual std::optional<QString> sshPrivateKeyPath() const = 0;
    // The key's contents when they are stored with the connection.
    virtual QByteArray sshPrivateKeyData() const = 0;
    // Whether the key's contents travel with the saved connection through the
    // user's cloud keychain; when false they are dropped.
    virtual bool storeKeyIn_iCloud() const = 0;
    virtual std::optional<QString> sshPrivateKeyPassword() const = 0;
    // Further tunnel options, handed as they are to the SSH tunnel.
    virtual std::optional<QString> sshUncommonOptions() const = 0;
};

using MorrowSSHTunnelModelPtr = std::shared_ptr<MorrowSSHTunnelModelProtocol>;
