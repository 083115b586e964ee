#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Dispatch times are absolute monotonic nanoseconds; 0 means "now" and all bits set "forever".
using QBDispatchTime = quint64;
inline constexpr QBDispatchTime QBDispatchTimeNow = 0;
inline constexpr QBDispatchTime QBDispatchTimeForever = ~quint64(0);

// Dispatch queues, groups, semaphores and delayed work over QThreadPool and the
// Qt event loop of the application object (the main queue).
namespace QBDispatch {

using Work = std::function<void()>;

enum class QualityOfService { Background, Utility, Default, UserInitiated, UserInteractive };

QBCORE_EXPORT quint64 monotonicNanoseconds();
// The dispatch time the given number of seconds from now.
QBCORE_EXPORT QBDispatchTime timeFromNow(double seconds);
QBCORE_EXPORT bool isMainThread();

class QBCORE_EXPORT Queue : public std::enable_shared_from_this<Queue> {
public:
    virtual ~Queue();
    const QString& label() const { return m_label; }
    // Submits the work and returns at once.
    virtual void async(Work work) = 0;
    // Runs the work on the queue and waits for it.
    virtual void sync(Work work) = 0;
    // True when the calling code runs on this queue.
    virtual bool isCurrent() const;
    virtual bool isSerial() const = 0;

protected:
    explicit Queue(QString label);
    // Runs one item with this queue marked as the current one.
    void perform(const Work& work);

private:
    QString m_label;
};
using QueuePtr = std::shared_ptr<Queue>;

// The queue of the application object's thread (the GUI thread).
QBCORE_EXPORT QueuePtr mainQueue();
// Concurrent queues shared by the whole process, one per quality of service.
QBCORE_EXPORT QueuePtr globalQueue(QualityOfService qos = QualityOfService::Default);
QBCORE_EXPORT QueuePtr createSerialQueue(const QString& label, QualityOfService qos = QualityOfService::Default);
QBCORE_EXPORT QueuePtr createConcurrentQueue(const QString& label, QualityOfService qos = QualityOfService::Default);
// Waits up to the given time for the work of every queue to finish; false
// when some still runs. For the end of a process: static objects go after it.
QBCORE_EXPORT bool waitForWorkers(int milliseconds);
// The queue the calling code runs on, or null on a thread of its own.
QBCORE_EXPORT Queue* currentQueue();

// A counting semaphore. Waiters keep it alive, so dropping the last owner
// while a thread waits is safe.
class QBCORE_EXPORT Semaphore {
public:
    explicit Semaphore(qint64 value = 0);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    // True when it got the semaphore before the dispatch time.
    bool wait(QBDispatchTime timeout);
    void signal();

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    qint64 m_value;
};

// A count of outstanding work with waiters and notifications when it empties.
class QBCORE_EXPORT Group : public std::enable_shared_from_this<Group> {
public:
    static std::shared_ptr<Group> create();
    void enter();
    void leave();
    // True when the group became empty before the dispatch time.
    bool wait(QBDispatchTime timeout);
    // Runs the work on the queue once the group is empty (at once when it is already).
    void notify(const QueuePtr& queue, Work work);
    // Runs the work on the queue inside the group.
    void async(const QueuePtr& queue, Work work);

private:
    Group() = default;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    qint64 m_count = 0;
    std::vector<std::pair<QueuePtr, Work>> m_notifications;
};
using GroupPtr = std::shared_ptr<Group>;

// A handle on delayed work; cancelling before it fires drops the work.
class QBCORE_EXPORT Timer {
public:
    void cancel();
    bool isCancelled() const;

private:
    friend class TimerService;
    std::atomic<bool> m_cancelled{false};
};
using TimerPtr = std::shared_ptr<Timer>;

// Submits the work to the queue after the given number of seconds.
QBCORE_EXPORT TimerPtr after(double seconds, const QueuePtr& queue, Work work);

} // namespace QBDispatch
