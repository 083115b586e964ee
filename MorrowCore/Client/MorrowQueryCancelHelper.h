#pragma once

#include "MorrowCoreExport.h"

#include <functional>
#include <memory>

class MorrowDatabaseClient;
class QBError;

// Cancels a client's running statement from outside the thread running it.
class MORROWCORE_EXPORT MorrowQueryCancelHelper {
public:
    using FinishedBlock = std::function<void(const QBError& error)>;

    // Returns at once. The block runs exactly once on a background thread,
    // with no error when the client's cancel succeeded, else with its error
    // (a generic one when it gave none).
    static void beginCancellingClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                      FinishedBlock onFinishedCancelling);

    const std::shared_ptr<MorrowDatabaseClient>& databaseClient() const { return m_databaseClient; }
    const FinishedBlock& onFinishedCancelling() const { return m_onFinishedCancelling; }

private:
    MorrowQueryCancelHelper(std::shared_ptr<MorrowDatabaseClient> client, FinishedBlock block);

    std::shared_ptr<MorrowDatabaseClient> m_databaseClient;
    FinishedBlock m_onFinishedCancelling;
};
