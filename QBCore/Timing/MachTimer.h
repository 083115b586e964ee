#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <atomic>

// A monotonic stopwatch; ticks are nanoseconds of the monotonic clock, so
// wall-clock changes never move it. It runs from creation on.
class QBCORE_EXPORT MachTimer {
public:
    MachTimer();
    // A timer that started at the given tick count.
    explicit MachTimer(quint64 timeZeroTicks);
    MachTimer(const MachTimer& other);
    MachTimer& operator=(const MachTimer& other);

    static MachTimer startTimer();
    static quint64 currentTicks();

    void start();
    // Freezes elapsedSeconds; elapsed() keeps running.
    void stop();
    // Ticks since the last start.
    quint64 elapsed() const;
    double elapsedSeconds() const;
    bool stopped() const { return m_stopped.load(); }

    // Logs "<label> (slow) took <seconds>." when the time is over the limit.
    void logSlow(const QString& label, double limitSeconds) const;

    QString prettyElapsedString() const { return prettyElapsedString(true); }
    // "1 hour, 2 minutes, 5.500 seconds".
    QString prettyElapsedString(bool withFraction) const;

private:
    // Plain fields read across threads; atomics keep the reads well defined.
    std::atomic<quint64> m_timeZero;
    std::atomic<bool> m_stopped{false};
    std::atomic<double> m_stoppedElapsed{0};
};
