#pragma once

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include "MorrowCoreExport.h"

// The client of the placeholder connection: it reaches no server and lists
// one database so that pickers have something to show. It never connects:
// connect answers false with an error saying so.
class MORROWCORE_EXPORT MorrowDummyClient : public MorrowDatabaseClient {
public:
    explicit MorrowDummyClient(std::shared_ptr<MorrowDBC> dbc);

    static MorrowDatabaseClientClass clientClass();

    bool connect(QBError* error = nullptr) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override;
    bool isConnected() override { return false; }
    void disconnect() override {}
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override;
};
