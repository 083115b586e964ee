/*
 * Runs closures on three kinds of queue: the main queue posts to the Qt event loop, while
 * concurrent and serial queues share one thread pool. Queue::perform() marks the running queue in
 * a thread-local pointer, which currentQueue() and isCurrent() read back. A serial queue keeps its
 * order through a pending list and a flag that lets one thread at a time run its work. Delayed
 * work waits in a single timer thread, which only submits it to the target queue. Groups and
 * semaphores are counters under a mutex, and their deadlines use the same monotonic clock as the
 * timers.
 */
#include "QBDispatch.h"

#include <QBCore/Concurrency/QBHandedOver.h>

#include "Concurrency/QBGate.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <time.h>

namespace QBDispatch {

namespace {

// The queue whose work runs on this thread, or null outside perform(). It is a plain pointer and
// keeps no queue alive.
thread_local Queue* t_currentQueue = nullptr;

// Restores the earlier queue instead of clearing the pointer, because perform() nests: a sync()
// that runs inline inside another queue's work must leave that outer queue current afterwards.
class CurrentQueueScope {
public:
    explicit CurrentQueueScope(Queue* queue)
        : m_previous(t_currentQueue)
    {
        t_currentQueue = queue;
    }
    ~CurrentQueueScope() { t_currentQueue = m_previous; }

private:
    Queue* m_previous;
};

// Work on the global queues may block (waiting on semaphores, sockets), so
// the pool is far wider than the core count, as dispatch's is.
QThreadPool& workerPool()
{
    // Allocated once and never deleted, so no static destructor waits for its threads;
    // waitForWorkers() is the way to wait for them.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(64, QThread::idealThreadCount() * 4));
        p->setExpiryTimeout(30000);
        // Worker threads get a 2 MB stack like dispatch's threads.
        p->setStackSize(2 * 1024 * 1024);
        return p;
    }();
    return *pool;
}

int poolPriority(QualityOfService qos)
{
    // QThreadPool starts higher priorities first, so the enum must stay ordered from Background
    // (0) to UserInteractive (4). Priority affects only waiting work, not threads already running.
    return static_cast<int>(qos);
}


void startOnPool(QualityOfService qos, std::function<void()> work)
{
    workerPool().start(std::function<void()>(QBHandedOver::carry(std::move(work))), poolPriority(qos));
}

// Remembers that an application existed, which lets requireApplication() tell the end of the
// program from a call made too early.
std::atomic<bool>& applicationSeen()
{
    static std::atomic<bool> seen{false};
    return seen;
}

// The application object, or null once it has gone: work a worker hands to
// the main thread while the program ends has nowhere to run and is dropped.
// Posting before any application exists is a fault of the caller.
QCoreApplication* requireApplication()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application) {
        applicationSeen().store(true, std::memory_order_relaxed);
        return application;
    }
    if (!applicationSeen().load(std::memory_order_relaxed))
        qFatal("QBDispatch: the main queue needs a QCoreApplication");
    return nullptr;
}

// Opens the gate when the last copy of the work is gone: after it ran, or
// when Qt drops it unrun because the application goes away.
class GateOpener {
public:
    explicit GateOpener(std::shared_ptr<QBGate> gate)
        : m_gate(std::move(gate))
    {
    }
    // A copy would open the gate when it was destroyed, possibly before the work ran. Closures
    // therefore share one opener through a shared_ptr.
    GateOpener(const GateOpener&) = delete;
    GateOpener& operator=(const GateOpener&) = delete;
    ~GateOpener() { m_gate->open(); }

private:
    std::shared_ptr<QBGate> m_gate;
};

class MainQueue final : public Queue {
public:
    MainQueue()
        : Queue(QStringLiteral("com.apple.main-thread"))
    {
    }
    // Posts even when called on the main thread, so the work runs on a later turn of the event
    // loop and never inside the caller.
    void async(Work work) override
    {
        QCoreApplication* application = requireApplication();
        if (!application)
            return;
        QMetaObject::invokeMethod(application, QBHandedOver::carry([this, work = std::move(work)] { perform(work); }),
                                  Qt::QueuedConnection);
    }
    void sync(Work work) override
    {
        // Waiting here on the main thread would block the very event loop that has to run the
        // work.
        if (isMainThread()) {
            perform(work);
            return;
        }
        QCoreApplication* application = requireApplication();
        if (!application)
            return;
        // A gate rather than Qt's blocking connection, whose wait (and the
        // reads Qt makes of the caller's stack after the work) ThreadSanitizer
        // cannot see.
        auto gate = std::make_shared<QBGate>();
        // Capturing work by reference is sound because this function stays in wait() until the
        // opener goes, after the work ran or was dropped unrun.
        async([&work, opener = std::make_shared<GateOpener>(gate)] { work(); });
        gate->wait();
    }
    // Goes by thread and not by the marker, so it also holds in ordinary event handlers that no
    // queue started.
    bool isCurrent() const override { return isMainThread(); }
    bool isSerial() const override { return true; }
};

class ConcurrentQueue final : public Queue {
public:
    ConcurrentQueue(QString label, QualityOfService qos)
        : Queue(std::move(label))
        , m_qos(qos)
    {
    }
    void async(Work work) override
    {
        // The captured self keeps the queue alive until the work has run, even if the caller drops
        // its pointer at once. It needs the queue to be owned by a shared_ptr, as the create
        // functions ensure.
        startOnPool(m_qos, [self = shared_from_this(), work = std::move(work)] {
            static_cast<ConcurrentQueue*>(self.get())->perform(work);
        });
    }
    // Like dispatch, a synchronous submission to a concurrent queue runs on the caller's thread.
    void sync(Work work) override { perform(work); }
    bool isSerial() const override { return false; }

private:
    QualityOfService m_qos;
};

// At most one thread runs this queue's work at a time, and whoever set m_draining is that thread
// or has started it. The flag goes back to false only under m_mutex with m_pending empty, so no
// item is left without a runner.
class SerialQueue final : public Queue {
public:
    SerialQueue(QString label, QualityOfService qos)
        : Queue(std::move(label))
        , m_qos(qos)
    {
    }
    void async(Work work) override
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(work));
        // The current runner looks at m_pending again before it stops, so it will find this item.
        // Starting a second drain would let two items run at once.
        if (m_draining)
            return;
        m_draining = true;
        startOnPool(m_qos, [self = shared_from_this()] { static_cast<SerialQueue*>(self.get())->drain(); });
    }
    void sync(Work work) override
    {
        if (isCurrent())
            qFatal("QBDispatch: sync onto the current serial queue '%s' would deadlock", qPrintable(label()));
        {
            // An idle queue runs the work on the caller's thread, as dispatch
            // does: no hand-over to a worker and back for a short critical part.
            std::unique_lock lock(m_mutex);
            if (!m_draining) {
                // Claims the queue for this thread. Work submitted meanwhile sees the flag and
                // only joins m_pending. The mutex is released first, so that the work itself can
                // call async() on this queue.
                m_draining = true;
                lock.unlock();
                perform(work);
                lock.lock();
                // Items that arrived during the work have no runner yet. The flag stays true and
                // passes to a drain on the pool, so the caller doesn't have to run them.
                if (m_pending.empty())
                    m_draining = false;
                else
                    startOnPool(m_qos, [self = shared_from_this()] { static_cast<SerialQueue*>(self.get())->drain(); });
                return;
            }
        }
        auto gate = std::make_shared<QBGate>();
        // The queue is busy, so the work takes its turn behind the pending items. If the queue
        // went idle since the check, async() starts a drain itself. The reference to work stays
        // valid because the gate opens only after it ran.
        async([&work, gate] {
            work();
            gate->open();
        });
        gate->wait();
    }
    bool isSerial() const override { return true; }

private:
    void drain()
    {
        for (;;) {
            Work work;
            {
                std::lock_guard lock(m_mutex);
                // The emptiness check and the clearing of the flag share one lock. Otherwise an
                // async() between them could see the flag still set and leave its item stranded.
                if (m_pending.empty()) {
                    m_draining = false;
                    return;
                }
                work = std::move(m_pending.front());
                m_pending.pop_front();
            }
            // Runs without the mutex, so other threads and the work itself can go on submitting.
            perform(work);
        }
    }

    QualityOfService m_qos;
    std::mutex m_mutex;
    std::deque<Work> m_pending;
    bool m_draining = false;
};

} // namespace

// Fires delayed work from one thread of its own; the work itself runs on its queue.
class TimerService {
public:
    static TimerService& shared()
    {
        // Never destroyed: the thread may still be waiting at exit.
        static TimerService* service = new TimerService;
        return *service;
    }

    // Wakes the thread for each new entry, since it may be due before the one the thread is
    // sleeping for.
    void schedule(quint64 due, TimerPtr timer, QueuePtr queue, Work work)
    {
        std::lock_guard lock(m_mutex);
        m_entries.emplace(due, Entry{std::move(timer), std::move(queue), std::move(work)});
        m_condition.notify_one();
    }

private:
    struct Entry {
        TimerPtr timer;
        QueuePtr queue;
        Work work;
    };

    TimerService()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_entries.empty()) {
                m_condition.wait(lock);
                continue;
            }
            // The loop starts over after each wait, so an early wake-up or a newly added earlier
            // entry only leads to a fresh look at the front of the map.
            const quint64 now = monotonicNanoseconds();
            auto first = m_entries.begin();
            if (first->first > now) {
                m_condition.wait_for(lock, std::chrono::nanoseconds(first->first - now));
                continue;
            }
            // The entry is moved out and erased before unlocking, because schedule() may change
            // the map in the meantime. Submitting without the lock lets async() take its own locks
            // freely.
            Entry entry = std::move(first->second);
            m_entries.erase(first);
            lock.unlock();
            if (!entry.timer->isCancelled()) {
                TimerPtr timer = entry.timer;
                entry.queue->async([timer, work = std::move(entry.work)] {
                    // Checked a second time because the work may sit in its queue for a while, and
                    // cancel() still has to drop it there.
                    if (!timer->isCancelled())
                        work();
                });
            }
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_condition;
    // Sorted by due time, so the first entry is the next to fire. Several entries may share a due
    // time, and they keep the order in which they were added.
    std::multimap<quint64, Entry> m_entries;
};

quint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return quint64(now.tv_sec) * 1000000000ull + quint64(now.tv_nsec);
}

QBDispatchTime timeFromNow(double seconds)
{
    if (seconds <= 0)
        return monotonicNanoseconds();
    const double nanoseconds = seconds * 1e9;
    // Saturates instead of overflowing: a delay too long for the 64-bit clock becomes forever.
    // Half a second adds 500000000.
    if (nanoseconds >= double(QBDispatchTimeForever - monotonicNanoseconds()))
        return QBDispatchTimeForever;
    return monotonicNanoseconds() + quint64(nanoseconds);
}

bool isMainThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

Queue::Queue(QString label)
    : m_label(std::move(label))
{
}

Queue::~Queue() = default;

bool Queue::isCurrent() const
{
    return t_currentQueue == this;
}

void Queue::perform(const Work& work)
{
    CurrentQueueScope scope(this);
    work();
}

QueuePtr mainQueue()
{
    static QueuePtr queue = std::make_shared<MainQueue>();
    return queue;
}

bool waitForWorkers(int milliseconds)
{
    // QThreadPool reads a negative time as no limit, so it is raised to 0, which only checks.
    return workerPool().waitForDone(std::max(0, milliseconds));
}

QueuePtr globalQueue(QualityOfService qos)
{
    // The order must match QualityOfService, whose value is the index below.
    static const QueuePtr queues[] = {
        std::make_shared<ConcurrentQueue>(QStringLiteral("com.apple.root.background-qos"), QualityOfService::Background),
        std::make_shared<ConcurrentQueue>(QStringLiteral("com.apple.root.utility-qos"), QualityOfService::Utility),
        std::make_shared<ConcurrentQueue>(QStringLiteral("com.apple.root.default-qos"), QualityOfService::Default),
        std::make_shared<ConcurrentQueue>(QStringLiteral("com.apple.root.user-initiated-qos"),
                                          QualityOfService::UserInitiated),
        std::make_shared<ConcurrentQueue>(QStringLiteral("com.apple.root.user-interactive-qos"),
                                          QualityOfService::UserInteractive),
    };
    return queues[static_cast<int>(qos)];
}

QueuePtr createSerialQueue(const QString& label, QualityOfService qos)
{
    return std::make_shared<SerialQueue>(label, qos);
}

QueuePtr createConcurrentQueue(const QString& label, QualityOfService qos)
{
    return std::make_shared<ConcurrentQueue>(label, qos);
}

Queue* currentQueue()
{
    // The marker comes first: on the main thread it may name another queue whose sync() is running
    // inline there.
    if (t_currentQueue)
        return t_currentQueue;
    return isMainThread() ? mainQueue().get() : nullptr;
}

// MARK: - Semaphore

Semaphore::Semaphore(qint64 value)
    : m_value(value)
{
}

bool Semaphore::wait(QBDispatchTime timeout)
{
    std::unique_lock lock(m_mutex);
    if (timeout == QBDispatchTimeForever) {
        m_condition.wait(lock, [this] { return m_value > 0; });
    } else {
        for (;;) {
            // The value is tested before the deadline, so QBDispatchTimeNow works as a try: it
            // takes a free count or returns false without sleeping. The loop also covers wake-ups
            // where another waiter was faster.
            if (m_value > 0)
                break;
            const quint64 now = monotonicNanoseconds();
            if (timeout <= now)
                return false;
            m_condition.wait_for(lock, std::chrono::nanoseconds(timeout - now));
        }
    }
    --m_value;
    return true;
}

void Semaphore::signal()
{
    std::lock_guard lock(m_mutex);
    ++m_value;
    m_condition.notify_one();
}

// MARK: - Group

std::shared_ptr<Group> Group::create()
{
    return std::shared_ptr<Group>(new Group);
}

void Group::enter()
{
    std::lock_guard lock(m_mutex);
    ++m_count;
}

void Group::leave()
{
    std::vector<std::pair<QueuePtr, Work>> notifications;
    {
        std::lock_guard lock(m_mutex);
        if (m_count == 0)
            qFatal("QBDispatch::Group: unbalanced leave()");
        if (--m_count > 0)
            return;
        // Swapped out under the lock, so each notification is submitted once even if the group
        // fills and empties again.
        notifications.swap(m_notifications);
        m_condition.notify_all();
    }
    // Submitted after unlocking, since async() runs code of the queue, and the work may use this
    // group again.
    for (auto& [queue, work] : notifications)
        queue->async(std::move(work));
}

bool Group::wait(QBDispatchTime timeout)
{
    std::unique_lock lock(m_mutex);
    if (timeout == QBDispatchTimeForever) {
        m_condition.wait(lock, [this] { return m_count == 0; });
        return true;
    }
    for (;;) {
        if (m_count == 0)
            return true;
        const quint64 now = monotonicNanoseconds();
        if (timeout <= now)
            return false;
        m_condition.wait_for(lock, std::chrono::nanoseconds(timeout - now));
    }
}

void Group::notify(const QueuePtr& queue, Work work)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_count > 0) {
            m_notifications.emplace_back(queue, std::move(work));
            return;
        }
    }
    queue->async(std::move(work));
}

void Group::async(const QueuePtr& queue, Work work)
{
    // Entered before the submission, not inside the work; otherwise wait() could find the group
    // empty while the work was still queued.
    enter();
    queue->async([self = shared_from_this(), work = std::move(work)] {
        work();
        self->leave();
    });
}

// MARK: - Timer

void Timer::cancel()
{
    // Only sets a flag. The entry stays with the timer thread until it is due, and work that has
    // already started runs on.
    m_cancelled.store(true);
}

bool Timer::isCancelled() const
{
    return m_cancelled.load();
}

TimerPtr after(double seconds, const QueuePtr& queue, Work work)
{
    auto timer = std::make_shared<Timer>();
    TimerService::shared().schedule(timeFromNow(seconds), timer, queue, std::move(work));
    return timer;
}

} // namespace QBDispatch
