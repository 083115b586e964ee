/*
 * Adds up the time during which at least one wait is open, so waits that overlap are counted once
 * and not per wait.
 */
#include "ConnectionWindow/MorrowUserWaitClock.h"

void MorrowUserWaitClock::begin()
{
    std::lock_guard lock(m_mutex);
    if (m_open++ == 0)
        m_since = std::chrono::steady_clock::now();
}

void MorrowUserWaitClock::end()
{
    std::lock_guard lock(m_mutex);
    // An end without a matching begin is ignored, which keeps the count from going negative.
    if (m_open == 0)
        return;
    if (--m_open == 0)
        m_waited += std::chrono::steady_clock::now() - m_since;
}

bool MorrowUserWaitClock::isWaiting() const
{
    std::lock_guard lock(m_mutex);
    return m_open > 0;
}

std::chrono::milliseconds MorrowUserWaitClock::waited() const
{
    std::lock_guard lock(m_mutex);
    auto total = m_waited;
    if (m_open > 0)
        total += std::chrono::steady_clock::now() - m_since;
    return std::chrono::duration_cast<std::chrono::milliseconds>(total);
}
