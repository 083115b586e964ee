#pragma once

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include "MorrowCoreExport.h"

// The client of the placeholder connection: it reaches no server and lists
// one database so that pickers have something to show.
class MORROWCORE_EXPORT MorrowDummyClient : public MorrowDatabaseClient {
public:
    explicit MorrowDummyClient(std::shared_ptr<MorrowDBC> dbc);

    static MorrowDatabaseClientClass clientClass();

    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override;
};
