#pragma once

#include "QBSharedExport.h"

#include <chrono>
#include <mutex>

// The time a connect spent waiting on the user (an SSH password, a host key,
// a code), which a limit on the server's answer leaves out. Waits may
// overlap; the clock runs while any is open. Safe from any thread.
class QBSHARED_EXPORT MorrowUserWaitClock {
public:
    void begin();
    void end();
    bool isWaiting() const;
    // The time waited so far, a wait under way included.
    std::chrono::milliseconds waited() const;

private:
    mutable std::mutex m_mutex;
    int m_open = 0;
    std::chrono::steady_clock::time_point m_since;
    std::chrono::steady_clock::duration m_waited{};
};
