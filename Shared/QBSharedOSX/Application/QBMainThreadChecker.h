#pragma once

#include "QBSharedExport.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QTimer;

// Notices a main thread that stopped responding: the main thread stamps a
// heartbeat every five seconds, a background loop compares it with the clock
// every five seconds, logs hangs past 30 s and ends the process after
// minutes of freeze. Sleep of the machine never counts as a hang.
class QBSHARED_EXPORT QBMainThreadChecker {
public:
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    QBMainThreadChecker();
    ~QBMainThreadChecker();
    QBMainThreadChecker(const QBMainThreadChecker&) = delete;
    QBMainThreadChecker& operator=(const QBMainThreadChecker&) = delete;

    static QBMainThreadChecker& sharedInstance();

    // For tests; set before start().
    void setClock(Clock clock);
    // Runs on the checking thread before the process ends for a freeze: the
    // application flushes its log and writes its recovery files here.
    void setFreezeHandler(std::function<void()> handler);
    // How the process ends (abort by default).
    void setExitHandler(std::function<void()> handler);
    // How the loop and the pre-exit pause wait (a real sleep by default).
    void setPause(std::function<void(double seconds)> pause);

    // Main thread only.
    void start();
    void stop();
    bool isRunning() const { return m_running.load(); }

    void updateHangAlarm();
    void mainThreadTicked();
    // One check; true when it ended the process.
    bool checkThreadTicked();

    static double memoryUsed();

    bool isSleeping() const;
    void setIsSleeping(bool sleeping);
    void receiveSleepNote();
    void receiveWakeNote();

    unsigned logCounter() const;

private:
    double now() const;
    void loop();
    void pause(double seconds);

    mutable std::mutex m_mutex;
    double m_lastUpdate = 0;
    double m_lastLog = 0;
    double m_appStartDate = 0;
    unsigned m_logCounter = 0;
    bool m_isSleeping = false;

    std::atomic<bool> m_running{false};
    Clock m_clock;
    std::function<void()> m_freezeHandler;
    std::function<void()> m_exitHandler;
    std::function<void(double)> m_pause;
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    QTimer* m_heartbeat = nullptr;
    quint64 m_sleepObserver = 0;
    quint64 m_wakeObserver = 0;
};
