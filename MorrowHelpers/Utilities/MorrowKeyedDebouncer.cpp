/*
 * Holds one timer and one action per key in a state that belongs to the main thread. A request is
 * handed to that thread, where it replaces the key's action and restarts its timer; the timeout
 * and flush both end in deliver, which removes the entry and then runs it. Blocks on their way
 * share ownership of the state, so they may outlive the debouncer.
 */
#include "MorrowKeyedDebouncer.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cmath>

struct MorrowKeyedDebouncer::State {
    struct Pending {
        QPointer<QTimer> timer;
        std::function<void()> action;
    };

    // Atomic because the interval may be set on one thread while the main thread reads it; the
    // hash has no such protection.
    std::atomic<double> interval{0};
    // Touched on the main thread only.
    QHash<QString, Pending> pending;
    // Cleared by the destructor's block, so that a request arriving after it starts no timer.
    bool alive = true;

    void schedule(const std::shared_ptr<State>& self, const QString& key, std::function<void()> action)
    {
        if (!alive)
            return;
        Pending& entry = pending[key];
        entry.action = std::move(action);
        if (!entry.timer) {
            // Owned by the application, so a timer still pending at exit is freed.
            entry.timer = new QTimer(QCoreApplication::instance());
            entry.timer->setSingleShot(true);
            // A strong reference would keep the state alive for as long as the timer's connection
            // exists.
            const std::weak_ptr<State> weak = self;
            QObject::connect(entry.timer, &QTimer::timeout, entry.timer, [weak, key] {
                if (const auto state = weak.lock())
                    state->deliver(key);
            });
        }
        // Starting a running timer begins its wait anew. 0.25 seconds becomes 250 ms; 0.0004
        // rounds to 0 and fires once the event loop gets to it.
        entry.timer->start(int(std::lround(interval.load() * 1000)));
    }

    void deliver(const QString& key)
    {
        const auto found = pending.find(key);
        if (found == pending.end())
            return;
        // Moved out before the erase, which invalidates the iterator.
        Pending entry = std::move(*found);
        pending.erase(found);
        drop(entry.timer);
        // Last: the action may ask for the same key again.
        if (entry.action)
            entry.action();
    }

    static void drop(const QPointer<QTimer>& timer)
    {
        if (!timer)
            return;
        // Deleted later, not at once: deliver may be running inside this timer's own timeout
        // signal.
        timer->stop();
        timer->deleteLater();
    }

    // Returns a copy of the keys, so that flush and cancel can remove entries while walking it.
    QStringList keys(const std::function<bool(const QString& key)>& accepts) const
    {
        QStringList chosen;
        for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
            if (!accepts || accepts(it.key()))
                chosen.append(it.key());
        }
        return chosen;
    }
};

namespace {

double checkedInterval(double interval)
{
    if (!std::isfinite(interval) || interval < 0)
        qFatal("MorrowKeyedDebouncer: the interval %f is not a finite, non-negative number of seconds", interval);
    return interval;
}

} // namespace

MorrowKeyedDebouncer::MorrowKeyedDebouncer(double interval) : m_state(std::make_shared<State>())
{
    m_state->interval.store(checkedInterval(interval));
}

MorrowKeyedDebouncer::~MorrowKeyedDebouncer()
{
    // Timers and waiting actions are the main thread's.
    fc_executeOnMainThread([state = m_state] {
        state->alive = false;
        for (const State::Pending& entry : std::as_const(state->pending))
            State::drop(entry.timer);
        state->pending.clear();
    });
}

double MorrowKeyedDebouncer::interval() const
{
    return m_state->interval.load();
}

void MorrowKeyedDebouncer::setInterval(double interval)
{
    m_state->interval.store(checkedInterval(interval));
}

void MorrowKeyedDebouncer::debounce(const QString& key, std::function<void()> action)
{
    fc_executeOnMainThread([state = m_state, key, action = std::move(action)]() mutable {
        state->schedule(state, key, std::move(action));
    });
}

void MorrowKeyedDebouncer::flush(const std::function<bool(const QString& key)>& accepts)
{
    Q_ASSERT_X(QBDispatch::isMainThread(), "MorrowKeyedDebouncer::flush", "must be on the main thread.");
    // An action may change the entries still to come: if that of “a” cancels “b”, deliver finds no
    // “b” and does nothing.
    for (const QString& key : m_state->keys(accepts))
        m_state->deliver(key);
}

void MorrowKeyedDebouncer::cancel(const std::function<bool(const QString& key)>& accepts)
{
    Q_ASSERT_X(QBDispatch::isMainThread(), "MorrowKeyedDebouncer::cancel", "must be on the main thread.");
    for (const QString& key : m_state->keys(accepts)) {
        State::drop(m_state->pending.value(key).timer);
        m_state->pending.remove(key);
    }
}

qsizetype MorrowKeyedDebouncer::pendingCount() const
{
    Q_ASSERT_X(QBDispatch::isMainThread(), "MorrowKeyedDebouncer::pendingCount", "must be on the main thread.");
    return m_state->pending.size();
}
