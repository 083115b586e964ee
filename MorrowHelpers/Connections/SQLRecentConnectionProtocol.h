#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Connections/MorrowSSHTunnelModelProtocol.h>

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class MorrowDBC;

// A saved connection as the shared models see it. Texts may be nothing except
// connectionId and serverHost.
class MORROWHELPERS_EXPORT SQLRecentConnectionProtocol {
public:
    virtual ~SQLRecentConnectionProtocol();
    virtual QString connectionId() const = 0;
    // The name the user gave the connection.
    virtual std::optional<QString> alias() const = 0;
    virtual QString serverHost() const = 0;
    virtual std::optional<QString> username() const = 0;
    virtual std::optional<QString> password() const = 0;
    virtual void setPassword(const std::optional<QString>& password) = 0;
    virtual bool rememberPassword() const = 0;
    virtual void setRememberPassword(bool rememberPassword) = 0;
    // Whether connecting may have to ask for a password.
    virtual bool mightNeedAPassword() const = 0;
    // The port the user entered; 0 when none.
    virtual quint64 serverPort() const = 0;
    virtual bool readOnly() const = 0;
    virtual bool isSSLConfigured() const = 0;
    virtual MorrowSSHTunnelModelPtr sshTunnelDetails() const = 0;
    virtual bool isFileBasedConnection() const = 0;
    // The database file of a file-based connection.
    virtual std::optional<QUrl> localFileURL() const = 0;
    virtual bool hasStringForCopy() const = 0;
    // A text the user can copy for this connection, such as a connection string.
    virtual std::optional<QString> stringForCopy() const = 0;
    // New connection details of the engine.
    virtual std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const = 0;
};

using SQLRecentConnectionPtr = std::shared_ptr<SQLRecentConnectionProtocol>;
