/*
 * Keeps one waiting action in a shared state, with a timer that runs it after the delay. A new
 * request cancels the timer and overwrites the action. Timer, flush and cancel all meet at that
 * one slot: whoever empties it first decides, and a late timer finds nothing and returns.
 */
#include "Debouncer.h"

#include <QtGlobal>

#include <cmath>
#include <limits>

Debouncer::Debouncer(double delay)
    : m_delay(delay)
    , m_queue(QBDispatch::createSerialQueue(QStringLiteral("Debouncer")))
{
    // For example, 2e10 seconds would be 2e19 nanoseconds, above the limit of about 1.8e19.
    if (!std::isfinite(delay) || delay < 0 || delay * 1e9 >= double(std::numeric_limits<quint64>::max()))
        qFatal("Debouncer: the delay %f is not a finite, non-negative number of seconds that fits in nanoseconds", delay);
}

void Debouncer::State::runPending()
{
    std::function<void()> action;
    {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return !running; });
        action.swap(pending);
        if (!action)
            return;
        running = true;
    }
    // Called without the mutex, so the action may itself call debounce; it must not call flush or
    // cancel, which wait for running to clear.
    action();
    std::lock_guard lock(mutex);
    running = false;
    idle.notify_all();
}

void Debouncer::State::dropPending()
{
    std::unique_lock lock(mutex);
    pending = nullptr;
    idle.wait(lock, [this] { return !running; });
}

void Debouncer::debounce(std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    if (m_task)
        m_task->cancel();
    {
        std::lock_guard stateLock(m_state->mutex);
        m_state->pending = std::move(action);
    }
    // The state, not the debouncer: a waiting action outlives it.
    m_task = QBDispatch::after(m_delay, m_queue, [state = m_state] { state->runPending(); });
}

void Debouncer::flush()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_task)
            m_task->cancel();
        m_task.reset();
    }
    m_state->runPending();
}

void Debouncer::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_task)
            m_task->cancel();
        m_task.reset();
    }
    m_state->dropPending();
}
