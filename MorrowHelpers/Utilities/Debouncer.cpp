#include "Debouncer.h"

#include <QtGlobal>

#include <cmath>
#include <limits>

Debouncer::Debouncer(double delay)
    : m_delay(delay)
    , m_queue(QBDispatch::createSerialQueue(QStringLiteral("Debouncer")))
{
    if (!std::isfinite(delay) || delay < 0 || delay * 1e9 >= double(std::numeric_limits<quint64>::max()))
        qFatal("Debouncer: the delay %f is not a finite, non-negative number of seconds that fits in nanoseconds", delay);
}

void Debouncer::debounce(std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    if (m_task)
        m_task->cancel();
    m_task = QBDispatch::after(m_delay, m_queue, std::move(action));
}
