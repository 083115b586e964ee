#pragma once

#include "MorrowCoreExport.h"

#include <QString>

class MorrowDatabaseClient;
class QBError;

// The transaction of one piece of generated work on a client (a grid's
// changes): a transaction of its own, or, on a session that already holds
// one open (a query tab's, the user's), a savepoint inside it. BEGIN there
// would commit the user's transaction (MySQL) or be refused and the COMMIT
// after it end that transaction (PostgreSQL); behind the savepoint a
// failure takes back this work alone, and success leaves it for the user to
// commit or roll back with the rest.
class MORROWCORE_EXPORT MorrowWorkTransaction {
public:
    explicit MorrowWorkTransaction(MorrowDatabaseClient& client);
    MorrowWorkTransaction(const MorrowWorkTransaction&) = delete;
    MorrowWorkTransaction& operator=(const MorrowWorkTransaction&) = delete;

    bool begin(QBError* error = nullptr);
    bool commit(QBError* error = nullptr);
    // Takes back what ran since begin; errors of its own are not reported
    // (the caller reports the failure that made it roll back).
    void rollBack();

private:
    MorrowDatabaseClient& m_client;
    bool m_nested = false;
};
