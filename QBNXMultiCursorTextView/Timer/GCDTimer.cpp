/*
 * Runs an action once through QTimer::singleShot, with the state split between the timer object
 * and a shared Source. start() gives the callback its own reference to the Source, so a firing
 * that arrives after the timer is gone still finds valid memory. cancel() and the firing set the
 * same cancelled flag, which makes either one final: a later start() returns at once.
 */
#include "Timer/GCDTimer.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <limits>

// Shared with the pending firing, which may outlive the timer object.
struct GCDTimer::Source {
    GCDTimer* owner = nullptr;
    QPointer<QObject> queue;
    QPointer<QObject> target;
    bool hasTarget = false;
    Action action;
    bool cancelled = false;
    bool started = false;
};

namespace {

quint64 nanoseconds(double seconds)
{
    // The negated test also catches NaN, so zero, negative and not-a-number inputs become 0, while
    // 0.5 becomes 500,000,000.
    if (!(seconds > 0))
        return 0;
    const double value = seconds * 1e9;
    // Converting a double beyond the range of quint64 is undefined, so the value saturates a
    // little below 2^64.
    if (value >= 1.8e19)
        return std::numeric_limits<quint64>::max();
    return static_cast<quint64>(value);
}

} // namespace

GCDTimer::GCDTimer(double timeIntervalSinceNow, double tolerance, QObject* queue, QObject* target, Action action)
    : m_source(std::make_shared<Source>())
    , m_interval(nanoseconds(timeIntervalSinceNow))
    , m_leeway(nanoseconds(tolerance))
{
    m_source->owner = this;
    m_source->queue = queue;
    m_source->target = target;
    m_source->hasTarget = target != nullptr;
    m_source->action = std::move(action);
}

GCDTimer::~GCDTimer()
{
    cancel();
    // The pending callback may still hold the Source; clearing the owner leaves it no dangling
    // pointer.
    m_source->owner = nullptr;
}

void GCDTimer::start()
{
    Q_ASSERT(m_source);
    if (!m_source || m_source->cancelled || m_source->started || !m_source->queue)
        return;
    m_source->started = true;
    m_scheduled = true;
    // Round up: a timer never fires before its interval.
    const auto delay = std::chrono::milliseconds((m_interval + 999'999) / 1'000'000);
    // A tolerance of 5% or more lets the system batch wake-ups.
    const Qt::TimerType type = m_leeway * 20 >= m_interval && m_leeway > 0 ? Qt::CoarseTimer : Qt::PreciseTimer;
    std::shared_ptr<Source> source = m_source;
    QTimer::singleShot(delay, type, source->queue.data(), [source] {
        if (source->cancelled)
            return;
        source->cancelled = true;
        // Moved to a local so that a cancel() from inside the action, which empties
        // source->action, does not destroy the function while it runs.
        Action action = std::move(source->action);
        source->action = nullptr;
        GCDTimer* timer = source->owner;
        if (timer)
            timer->m_scheduled = false;
        // The action may destroy the timer: nothing of it is touched afterwards.
        if (timer && action && source->hasTarget && source->target)
            action(*timer);
    });
}

void GCDTimer::cancel()
{
    m_source->cancelled = true;
    m_source->action = nullptr;
    m_scheduled = false;
}

bool GCDTimer::isValid() const
{
    return m_source && !m_source->cancelled;
}

bool GCDTimer::isScheduledToFire() const
{
    return isValid() && m_scheduled;
}
