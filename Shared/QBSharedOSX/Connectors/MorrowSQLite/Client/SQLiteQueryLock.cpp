/*
 * Counts the nested holds of one owning thread under a briefly held mutex; only the unlock that
 * brings the depth to 0 clears the owner and wakes a waiter.
 */
#include "Client/SQLiteQueryLock.h"

void SQLiteQueryLock::lock()
{
    const auto self = std::this_thread::get_id();
    std::unique_lock guard(m_mutex);
    if (m_depth > 0 && m_owner == self) {
        ++m_depth;
        return;
    }
    // Waiting gives up m_mutex, so the owner can still nest and unlock.
    m_released.wait(guard, [this] { return m_depth == 0; });
    m_owner = self;
    m_depth = 1;
}

void SQLiteQueryLock::unlock()
{
    std::lock_guard guard(m_mutex);
    if (m_depth == 0)
        return;
    if (--m_depth == 0) {
        m_owner = std::thread::id();
        m_released.notify_one();
    }
}

int SQLiteQueryLock::depthForCurrentThread() const
{
    std::lock_guard guard(m_mutex);
    return m_owner == std::this_thread::get_id() ? m_depth : 0;
}
