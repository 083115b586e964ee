#pragma once

#include "MorrowHelpersExport.h"

#include <QString>

#include <functional>
#include <memory>

// Coalesces requests per key into one call on the main thread: each request
// (from any thread) restarts its key's wait, and the interval after the last
// request of a burst the last request's action runs, once (trailing edge).
// Keys wait independently. Used for notices that a burst of changes would
// otherwise repeat, such as a connector's "this database changed".
//
// Actions still waiting when the debouncer is destroyed are dropped.
class MORROWHELPERS_EXPORT MorrowKeyedDebouncer {
public:
    // Seconds; finite and not negative.
    explicit MorrowKeyedDebouncer(double interval);
    ~MorrowKeyedDebouncer();
    MorrowKeyedDebouncer(const MorrowKeyedDebouncer&) = delete;
    MorrowKeyedDebouncer& operator=(const MorrowKeyedDebouncer&) = delete;

    double interval() const;
    // Applies to requests made afterwards.
    void setInterval(double interval);

    // Any thread.
    void debounce(const QString& key, std::function<void()> action);
    // Runs at once the waiting actions of the keys the filter accepts (every
    // key without one), in no particular order. Requests still on their way
    // to the main thread are not waiting yet. Main thread.
    void flush(const std::function<bool(const QString& key)>& accepts = {});
    // Drops the waiting actions the filter accepts (every key without one).
    // Main thread.
    void cancel(const std::function<bool(const QString& key)>& accepts = {});
    // Keys waiting now. Main thread.
    qsizetype pendingCount() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
