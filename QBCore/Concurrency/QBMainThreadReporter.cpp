/*
 * An atomic flag marks a report as queued and an atomic time marks the last accepted one; report
 * checks both, then hands the work to the main thread.
 */
#include "QBMainThreadReporter.h"

#include "Concurrency/QBMainThreadDispatch.h"
#include "Platform/QBDispatch.h"

QBMainThreadReporter::QBMainThreadReporter(std::chrono::milliseconds interval)
    : m_intervalNanoseconds(quint64(std::chrono::nanoseconds(interval).count()))
{
}

bool QBMainThreadReporter::report(bool canWait, std::function<void()> work)
{
    const quint64 now = QBDispatch::monotonicNanoseconds();
    // With an interval of 100 ms, a report that can wait and comes 40 ms after the last is refused
    // here, before the flag is touched.
    if (canWait && now - m_lastReport.load() < m_intervalNanoseconds)
        return false;
    // Tests and sets in one step, so of two threads arriving together only one queues.
    if (m_queued.exchange(true))
        return false;
    m_lastReport.store(now);
    fc_executeOnMainThread([self = shared_from_this(), work = std::move(work)] {
        // Cleared first: what the worker reports while this runs is queued anew.
        self->m_queued.store(false);
        work();
    });
    return true;
}
