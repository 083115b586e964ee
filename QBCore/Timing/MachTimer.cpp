/*
 * Measures time as the distance between the monotonic clock now and a stored start tick. A stop
 * flag and a frozen tick count sit beside that start, and elapsedSeconds() picks between the
 * frozen and the live count. The slow log and the pretty string are both built on
 * elapsedSeconds(), so they respect a stop too.
 */
#include "MachTimer.h"

#include "Logging/QBLogHelper.h"
#include "Platform/QBDispatch.h"

#include <QStringList>

namespace {
// The monotonic clock counts nanoseconds: the timebase is 1/1.
constexpr quint64 kNumerator = 1;
constexpr quint64 kDenominator = 1;
} // namespace

MachTimer::MachTimer()
    : m_timeZero(currentTicks())
{
}

MachTimer::MachTimer(quint64 timeZeroTicks)
    : m_timeZero(timeZeroTicks)
{
}

// Atomics cannot be copied, so each value is loaded and stored by hand. The copy keeps the same
// start tick and from then on starts and stops on its own.
MachTimer::MachTimer(const MachTimer& other)
    : m_timeZero(other.m_timeZero.load())
    , m_stopped(other.m_stopped.load())
    , m_stoppedElapsed(other.m_stoppedElapsed.load())
{
}

MachTimer& MachTimer::operator=(const MachTimer& other)
{
    m_timeZero.store(other.m_timeZero.load());
    m_stopped.store(other.m_stopped.load());
    m_stoppedElapsed.store(other.m_stoppedElapsed.load());
    return *this;
}

MachTimer MachTimer::startTimer()
{
    MachTimer timer;
    timer.start();
    return timer;
}

quint64 MachTimer::currentTicks()
{
    return QBDispatch::monotonicNanoseconds();
}

void MachTimer::start()
{
    // The new start goes in before the flag is cleared, so a reader that sees the timer running
    // again also sees the new start.
    m_timeZero.store(currentTicks());
    m_stopped.store(false);
}

void MachTimer::stop()
{
    m_stopped.store(true);
    m_stoppedElapsed.store(double(elapsed()));
}

quint64 MachTimer::elapsed() const
{
    return currentTicks() - m_timeZero.load();
}

double MachTimer::elapsedSeconds() const
{
    const double ticks = m_stopped.load() ? m_stoppedElapsed.load() : double(elapsed());
    return ticks * double(kNumerator) / double(kDenominator) / 1000000000.0;
}

void MachTimer::logSlow(const QString& label, double limitSeconds) const
{
    // Only a time strictly over the limit is logged. A running timer is read again for the
    // message, so the logged number can be slightly above the tested one.
    if (elapsedSeconds() > limitSeconds)
        QBLog(QStringLiteral("%1 (slow) took %2.").arg(label, QString::asprintf("%f", elapsedSeconds())));
}

QString MachTimer::prettyElapsedString(bool withFraction) const
{
    const double seconds = elapsedSeconds();
    const quint64 whole = quint64(seconds);
    const quint64 hours = quint64(seconds / 3600.0);
    // For 3725.5 seconds, hours is 1, minutes is 62 % 60 = 2 and secs is 3725 % 60 = 5.
    const quint64 minutes = quint64(seconds / 60.0) % 60;
    const quint64 secs = whole % 60;

    QStringList parts;
    if (hours != 0)
        parts << QStringLiteral("%1 hour%2").arg(hours).arg(hours == 1 ? QString() : QStringLiteral("s"));
    if (minutes != 0)
        parts << QStringLiteral("%1 minute%2").arg(minutes).arg(minutes == 1 ? QString() : QStringLiteral("s"));
    if (withFraction) {
        // Puts back the fraction that whole cut off: 5 + 0.5 prints as "5.500 seconds".
        const double value = double(secs) + (seconds - double(whole));
        parts << QString::asprintf("%.3f second", value) + (value > 1.0 ? QStringLiteral("s") : QString());
    } else {
        // Added even when zero, so the text is never empty: 3600 seconds give "1 hour, 0 second".
        parts << QStringLiteral("%1 second%2").arg(secs).arg(secs < 2 ? QString() : QStringLiteral("s"));
    }
    return parts.join(QStringLiteral(", "));
}
