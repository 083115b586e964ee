#pragma once

#include "MorrowHelpersExport.h"

#include <QBCore/Platform/QBDispatch.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Postpones an action until a quiet time has passed: each request cancels the
// one still waiting, so only the last of a quick series runs. Actions run on a
// serial queue of the debouncer's own. A cancel that comes after an action
// started does not stop it; a pending action still runs after the debouncer
// is gone.
class MORROWHELPERS_EXPORT Debouncer {
public:
    // The delay must be finite, not negative and fit in 64-bit nanoseconds;
    // another delay is a programming error that stops the process.
    explicit Debouncer(double delay);
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    double delay() const { return m_delay; }
    void debounce(std::function<void()> action);
    // Runs a waiting action now, on the calling thread, after any action
    // already running: after it nothing of this debouncer runs until the next
    // request. Needs no worker, so it also works while the process exits.
    void flush();
    // Drops a waiting action and returns once one already running is done.
    void cancel();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable idle;
        std::function<void()> pending;
        bool running = false;
        // Runs the waiting action, one at a time.
        void runPending();
        void dropPending();
    };

    const double m_delay;
    QBDispatch::QueuePtr m_queue;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::mutex m_mutex;
    QBDispatch::TimerPtr m_task;
};
