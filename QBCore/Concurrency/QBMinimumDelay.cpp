/*
 * Notes the wall-clock time at construction, and waitIfNeeded later sleeps away what is left of
 * the minimum; construct it before the work and call that afterwards.
 */
#include "QBMinimumDelay.h"

#include "Logging/QBLogHelper.h"

#include <QDateTime>

#include <chrono>
#include <thread>

namespace {
double wallClockSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}
} // namespace

QBMinimumDelay::QBMinimumDelay(double minimumDelay)
    : m_beginTimestamp(wallClockSeconds())
    , m_minimumDelay(minimumDelay)
{
}

void QBMinimumDelay::waitIfNeeded() const
{
    const double elapsed = wallClockSeconds() - m_beginTimestamp;
    if (elapsed >= m_minimumDelay)
        return;
    const double remaining = m_minimumDelay - elapsed;
    // With a minimum of 2 s and 0.5 s elapsed, 1.5 s are slept. A remainder over 10 s is skipped
    // altogether, not cut down to 10 s.
    if (remaining > 10.0) {
        QBLog(QStringLiteral("QBMinimumDelay delay required is longer than 10s. Not waiting."));
        return;
    }
    QBLog(QString::asprintf("QBMinimumDelay need to wait %0.2f seconds (elapsed was %0.2f).", remaining, elapsed));
    std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
    QBLog(QString::asprintf("QBMinimumDelay after delay, elapsed is: %0.2f seconds.",
                            wallClockSeconds() - m_beginTimestamp));
}
