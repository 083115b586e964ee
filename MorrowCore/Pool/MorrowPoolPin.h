#pragma once

#include "MorrowCoreExport.h"

#include <QString>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowDatabaseClient;
class QBError;

// While a pin lives, the pool runs of the thread that made it for details of
// the pin's pool key (pooled runs, not a query tab's) go to the pin's runner
// instead of a client of the pool: work that holds one session of its own
// for a while (an export reading everything in one snapshot, on a server
// that allows a role one session) keeps every read on that session. The
// runner runs the block on its client, and may wrap each run (in a savepoint,
// so one failed read leaves the session usable). The pin may be dropped on
// any thread.
class MORROWCORE_EXPORT MorrowPoolPin {
public:
    using Runner = std::function<void(const std::function<void(const std::shared_ptr<MorrowDatabaseClient>&, QBError*)>& block,
                                      QBError* error)>;
    MorrowPoolPin(const std::shared_ptr<MorrowDBC>& dbc, Runner runner);
    ~MorrowPoolPin();
    MorrowPoolPin(const MorrowPoolPin&) = delete;
    MorrowPoolPin& operator=(const MorrowPoolPin&) = delete;

    // The runner of the calling thread's innermost pin of the pool key; null
    // when there is none.
    static Runner runnerFor(const QString& poolKey);
    // Whether any pin lives: the pool's every run asks, before it works out
    // the details' pool key, which costs more than this.
    static bool anyPinned();

private:
    quint64 m_id = 0;
};
