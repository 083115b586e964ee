/*
 * Keeps a list of observers and hands each posted notification to those whose filters match. post
 * picks its targets under the list mutex, lets go of it, then calls deliver directly or through
 * the main queue. deliver takes the observer's own mutex and checks once more that the observer is
 * still wanted. Shared pointers keep an observer alive while a delivery is pending, even after its
 * removal.
 */
#include "QBNotificationCenter.h"

#include "Platform/QBDispatch.h"


QBNotificationCenter& QBNotificationCenter::defaultCenter()
{
    // Never destroyed: observations held by work still pending on other
    // threads at exit (a debounced request, say) remove themselves later.
    static auto* center = new QBNotificationCenter;
    return *center;
}

QBNotificationCenter::ObserverId QBNotificationCenter::addObserver(const QString& name, const QVariant& object,
                                                                   Handler handler)
{
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->object = object;
    observer->handler = std::move(handler);
    std::lock_guard lock(m_mutex);
    observer->id = m_nextId++;
    m_observers.push_back(observer);
    return observer->id;
}

QBNotificationCenter::ObserverId QBNotificationCenter::addObserver(const QString& name, QObject* context,
                                                                   Handler handler)
{
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->handler = std::move(handler);
    observer->queued = true;
    observer->context = context;
    std::lock_guard lock(m_mutex);
    // A number is used up even for a null context; it then matches no observer, and removeObserver
    // ignores it.
    observer->id = m_nextId++;
    // Without a receiver there is nothing to deliver to.
    if (context)
        m_observers.push_back(observer);
    return observer->id;
}

void QBNotificationCenter::removeObserver(ObserverId id)
{
    // Carries the observer out of the locked block. Waiting for callMutex with m_mutex held could
    // deadlock with a running handler that posts or adds an observer.
    std::shared_ptr<Observer> removed;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
            if ((*it)->id == id) {
                removed = *it;
                m_observers.erase(it);
                break;
            }
        }
    }
    if (!removed)
        return;
    // Waits for a delivery in progress on another thread; a handler may remove
    // itself (the lock is recursive).
    std::lock_guard callLock(removed->callMutex);
    // Deliveries already picked or queued still hold the observer; this flag makes deliver skip
    // them.
    removed->removed = true;
}

void QBNotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    post(QBNotification{name, object, userInfo});
}

void QBNotificationCenter::post(const QBNotification& notification)
{
    // Handlers run from this copy without m_mutex, which is not recursive, so they may themselves
    // post, add or remove observers.
    std::vector<std::shared_ptr<Observer>> targets;
    // Keeps dropped observers alive until the lock is released, so that destroying what a handler
    // captured cannot call back into the centre under m_mutex.
    std::vector<std::shared_ptr<Observer>> gone;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_observers.begin(); it != m_observers.end();) {
            const auto& observer = *it;
            // Only a null guard is certain off the main thread; a receiver
            // that goes after this check is caught at delivery.
            if (observer->queued && observer->context.isNull()) {
                // The reference points into the vector, so the pointer is copied out before erase.
                gone.push_back(observer);
                it = m_observers.erase(it);
                continue;
            }
            ++it;
            if (!observer->name.isEmpty() && observer->name != notification.name)
                continue;
            if (observer->object.isValid() && observer->object != notification.object)
                continue;
            targets.push_back(observer);
        }
    }
    for (const auto& observer : targets) {
        if (observer->queued) {
            // Captures copies, because the caller's notification may be gone when the main queue
            // gets to it.
            QBDispatch::mainQueue()->async([observer, notification] { deliver(observer, notification); });
            continue;
        }
        deliver(observer, notification);
    }
}

void QBNotificationCenter::deliver(const std::shared_ptr<Observer>& observer, const QBNotification& notification)
{
    std::lock_guard callLock(observer->callMutex);
    if (observer->removed || (observer->queued && !observer->context))
        return;
    observer->handler(notification);
}

QBNotificationObservation::QBNotificationObservation(QBNotificationCenter& center, QBNotificationCenter::ObserverId id)
    : m_center(&center)
    , m_id(id)
{
}

// The source is left without a centre, so its destructor removes nothing and the registration
// keeps one owner.
QBNotificationObservation::QBNotificationObservation(QBNotificationObservation&& other) noexcept
    : m_center(std::exchange(other.m_center, nullptr))
    , m_id(std::exchange(other.m_id, 0))
{
}

QBNotificationObservation& QBNotificationObservation::operator=(QBNotificationObservation&& other) noexcept
{
    if (this != &other) {
        // Ends the current registration first; overwriting its id would leave that observer
        // registered with nobody to remove it.
        reset();
        m_center = std::exchange(other.m_center, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

QBNotificationObservation::~QBNotificationObservation()
{
    reset();
}

// The centre is held by plain pointer and must outlive the observation. Calling this twice is
// harmless.
void QBNotificationObservation::reset()
{
    if (m_center)
        m_center->removeObserver(m_id);
    m_center = nullptr;
    m_id = 0;
}
