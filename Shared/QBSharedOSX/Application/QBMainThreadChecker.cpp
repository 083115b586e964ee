#include "QBMainThreadChecker.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBSleepWakeMonitor.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr double kCheckInterval = 5.0;
constexpr double kHangLimit = 30.0;
constexpr double kLogInterval = 15.0;
constexpr unsigned kLogsBeforeExit = 12;
constexpr double kFreezeLimit = 180.0;

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

QBMainThreadChecker::QBMainThreadChecker()
{
    m_appStartDate = now();
}

QBMainThreadChecker::~QBMainThreadChecker()
{
    stop();
    if (m_thread.joinable())
        m_thread.join();
    if (m_sleepObserver)
        QBNotificationCenter::defaultCenter().removeObserver(m_sleepObserver);
    if (m_wakeObserver)
        QBNotificationCenter::defaultCenter().removeObserver(m_wakeObserver);
    delete m_heartbeat;
}

QBMainThreadChecker& QBMainThreadChecker::sharedInstance()
{
    // Never destroyed: the loop may still be running at exit.
    static auto* checker = new QBMainThreadChecker;
    return *checker;
}

void QBMainThreadChecker::setClock(Clock clock)
{
    m_clock = std::move(clock);
    std::lock_guard lock(m_mutex);
    m_appStartDate = now();
}

void QBMainThreadChecker::setFreezeHandler(std::function<void()> handler)
{
    m_freezeHandler = std::move(handler);
}

void QBMainThreadChecker::setExitHandler(std::function<void()> handler)
{
    m_exitHandler = std::move(handler);
}

void QBMainThreadChecker::setPause(std::function<void(double)> pause)
{
    m_pause = std::move(pause);
}

double QBMainThreadChecker::now() const
{
    return m_clock ? m_clock() : steadySeconds();
}

void QBMainThreadChecker::pause(double seconds)
{
    if (m_pause) {
        m_pause(seconds);
        return;
    }
    // stop() cuts the wait short so the loop ends promptly.
    std::unique_lock lock(m_waitMutex);
    m_wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !m_running.load(); });
}

void QBMainThreadChecker::start()
{
    Q_ASSERT_X(QBDispatch::isMainThread(), "QBMainThreadChecker::start", "Must be run on the main thread");
    if (m_running.load())
        return;
    auto& center = QBNotificationCenter::defaultCenter();
    if (!m_sleepObserver)
        m_sleepObserver = center.addObserver(QBSystemWillSleepNotification, [this](const QBNotification&) { receiveSleepNote(); });
    if (!m_wakeObserver)
        m_wakeObserver = center.addObserver(QBSystemDidWakeNotification, [this](const QBNotification&) { receiveWakeNote(); });
    updateHangAlarm();
    if (!m_heartbeat) {
        m_heartbeat = new QTimer;
        m_heartbeat->setInterval(int(kCheckInterval * 1000));
        QObject::connect(m_heartbeat, &QTimer::timeout, m_heartbeat, [this] { updateHangAlarm(); });
        m_heartbeat->start();
    }
    if (m_thread.joinable())
        m_thread.join();
    m_running.store(true);
    m_thread = std::thread([this] { loop(); });
}

void QBMainThreadChecker::stop()
{
    {
        std::lock_guard lock(m_waitMutex);
        m_running.store(false);
    }
    m_wake.notify_all();
}

void QBMainThreadChecker::loop()
{
    while (m_running.load()) {
        pause(kCheckInterval);
        if (!m_running.load())
            break;
        if (checkThreadTicked())
            break;
    }
}

void QBMainThreadChecker::updateHangAlarm()
{
    Q_ASSERT_X(QBDispatch::isMainThread(), "QBMainThreadChecker::updateHangAlarm", "Must be called in main thread.");
    mainThreadTicked();
}

void QBMainThreadChecker::mainThreadTicked()
{
    {
        std::lock_guard lock(m_mutex);
        m_lastUpdate = now();
        m_lastLog = m_lastUpdate;
        m_logCounter = 0;
    }
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("MainThreadTick"), std::nullopt);
}

bool QBMainThreadChecker::checkThreadTicked()
{
    if (isSleeping()) {
        QBLog(QStringLiteral("mainThreadWatchdog is sleeping. Doing nothing."));
        return false;
    }
    double sinceUpdate = 0;
    unsigned counter = 0;
    bool hang = false;
    {
        // One lock for reading and updating, so a heartbeat landing in
        // between cannot pair a stale date with a fresh counter.
        std::lock_guard lock(m_mutex);
        const double current = now();
        sinceUpdate = current - m_lastUpdate;
        const double sinceLog = current - m_lastLog;
        auto& logger = QBLogHelper::sharedInstance();
        logger.setCrashDetails(memoryUsed() / 1024.0 / 1024.0, QStringLiteral("memoryUsed/MB"));
        logger.setCrashDetails(double(qint64((current - m_appStartDate) / 60.0)), QStringLiteral("appUptime/s"));
        if (sinceUpdate > kHangLimit && sinceLog > kLogInterval) {
            hang = true;
            counter = ++m_logCounter;
            m_lastLog = current;
        }
    }
    if (!hang)
        return false;
    QBLog(QStringLiteral("Main thread has not been responsive for %1 seconds.").arg(sinceUpdate, 0, 'f', 2));
    if (counter > kLogsBeforeExit && sinceUpdate > kFreezeLimit) {
        QBLog(QStringLiteral("Main thread is frozen. Going to exit."));
        if (m_freezeHandler)
            m_freezeHandler();
        pause(1.0);
        m_running.store(false);
        if (m_exitHandler)
            m_exitHandler();
        else
            std::abort();
        return true;
    }
    return false;
}

double QBMainThreadChecker::memoryUsed()
{
    // statm's second field is resident pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    bool ok = false;
    const qint64 pages = fields.at(1).toLongLong(&ok);
    return ok ? double(pages) * double(sysconf(_SC_PAGESIZE)) : 0;
}

bool QBMainThreadChecker::isSleeping() const
{
    std::lock_guard lock(m_mutex);
    return m_isSleeping;
}

void QBMainThreadChecker::setIsSleeping(bool sleeping)
{
    std::lock_guard lock(m_mutex);
    m_isSleeping = sleeping;
}

void QBMainThreadChecker::receiveSleepNote()
{
    setIsSleeping(true);
    QBLog(QStringLiteral("QBMainThreadChecker mac is going to sleep."));
}

void QBMainThreadChecker::receiveWakeNote()
{
    QBLog(QStringLiteral("QBMainThreadChecker mac is waking from sleep."));
    mainThreadTicked();
    setIsSleeping(false);
}

unsigned QBMainThreadChecker::logCounter() const
{
    std::lock_guard lock(m_mutex);
    return m_logCounter;
}
