#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Shut until opened once; wait() returns when it is open. A mutex and a
// condition variable rather than std::future, whose wait sleeps inside
// libstdc++, where ThreadSanitizer sees no order between the opener's work
// and what the waiter does next.
class QBGate {
public:
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_condition.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [this] { return m_open; });
    }
    // Whether it opened within the bound.
    bool waitFor(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_mutex);
        return m_condition.wait_for(lock, bound, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_open = false;
};
