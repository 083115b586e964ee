#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/MorrowDatabaseEntry.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class MorrowDBC;
class MorrowDatabaseClientDelegate;
class MorrowQueryExecutionSettings;
class QBError;

// What the pool and the interface ask of every connector's client.
class MORROWCORE_EXPORT MorrowClient {
public:
    virtual ~MorrowClient();
    // The query tab owning the client as its dedicated one; null for pooled clients.
    virtual QString clientUUID() const = 0;
    virtual bool connect(QBError* error = nullptr) = 0;
    // The delegate answers the tunnel's and the server's questions while connecting.
    virtual bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) = 0;
    // Called by the pool before every block; an error stops the run.
    virtual void prepareForQueryExecution(const MorrowQueryExecutionSettings& settings, QBError* error) = 0;
    // Called before an idle client goes back to the pool and after every block
    // on a tab's client, with the caller's details.
    virtual void prepareForPool(const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery) = 0;
    virtual bool isConnected() = 0;
    // Closes the connection (a network connector may wait for the server);
    // harmless on a client that is not connected. The client's destructor
    // releases everything as well, so dropping a client never leaks it.
    virtual void disconnect() = 0;
    virtual std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) = 0;
};
