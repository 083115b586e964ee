#pragma once

#include "QBCoreExport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct QBNotification {
    QString name;
    // The sender or subject; observers may filter on it.
    QVariant object;
    QVariantMap userInfo;
};

// Posts named notifications to observers. Delivery is synchronous, on the
// posting thread, as the platform's notification centre does, except for
// observers that name a receiving object (below).
class QBCORE_EXPORT QBNotificationCenter {
public:
    using ObserverId = quint64;
    using Handler = std::function<void(const QBNotification&)>;

    QBNotificationCenter() = default;
    QBNotificationCenter(const QBNotificationCenter&) = delete;
    QBNotificationCenter& operator=(const QBNotificationCenter&) = delete;

    static QBNotificationCenter& defaultCenter();

    // An empty name observes every notification; an invalid object observes every sender.
    ObserverId addObserver(const QString& name, const QVariant& object, Handler handler);
    ObserverId addObserver(const QString& name, Handler handler) { return addObserver(name, QVariant(), std::move(handler)); }
    // For a receiver living on the main thread (a window, a model): every
    // notification of the name is queued to the main thread and handled
    // there while the receiver exists; the posting thread never waits for the
    // handler. Once the receiver is gone nothing more is delivered and the
    // observer is dropped. Call while the receiver exists.
    ObserverId addObserver(const QString& name, QObject* context, Handler handler);
    // After it returns, the handler is not called again.
    void removeObserver(ObserverId id);

    void post(const QString& name, const QVariant& object = QVariant(), const QVariantMap& userInfo = {});
    void post(const QBNotification& notification);

private:
    struct Observer {
        ObserverId id;
        QString name;
        QVariant object;
        Handler handler;
        // Set for observers delivering to a receiver on the main thread.
        bool queued = false;
        QPointer<QObject> context;
        std::recursive_mutex callMutex;
        bool removed = false; // guarded by callMutex
    };

    static void deliver(const std::shared_ptr<Observer>& observer, const QBNotification& notification);

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Observer>> m_observers;
    ObserverId m_nextId = 1;
};

// Removes its observer when it goes out of scope.
class QBCORE_EXPORT QBNotificationObservation {
public:
    QBNotificationObservation() = default;
    QBNotificationObservation(QBNotificationCenter& center, QBNotificationCenter::ObserverId id);
    QBNotificationObservation(QBNotificationObservation&& other) noexcept;
    QBNotificationObservation& operator=(QBNotificationObservation&& other) noexcept;
    ~QBNotificationObservation();
    void reset();

private:
    QBNotificationCenter* m_center = nullptr;
    QBNotificationCenter::ObserverId m_id = 0;
};
