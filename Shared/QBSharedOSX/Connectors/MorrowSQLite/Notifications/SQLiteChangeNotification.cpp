#include "Notifications/SQLiteChangeNotification.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Notifications/SQLiteChangeNotificationObject.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/QBCoreConstants.h>

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <atomic>

namespace {

std::atomic<double> g_debounceInterval{0.25};

// Touched on the main thread only.
QHash<QString, QPointer<QTimer>>& pendingTimers()
{
    static QHash<QString, QPointer<QTimer>> timers;
    return timers;
}

QHash<QString, SQLiteChangeNotificationObjectPointer>& pendingObjects()
{
    static QHash<QString, SQLiteChangeNotificationObjectPointer> objects;
    return objects;
}

void deliverPending(const QString& key)
{
    const QPointer<QTimer> timer = pendingTimers().take(key);
    const SQLiteChangeNotificationObjectPointer object = pendingObjects().take(key);
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
    if (object)
        QBNotificationCenter::defaultCenter().post(SQLiteChangeNotification::notificationName(), QVariant::fromValue(object));
}

void schedule(const QString& key, const SQLiteChangeNotificationObjectPointer& object)
{
    auto& timers = pendingTimers();
    if (const QPointer<QTimer> previous = timers.take(key)) {
        previous->stop();
        previous->deleteLater();
    }
    // Owned by the application, so a timer still pending at exit is freed.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setInterval(int(g_debounceInterval.load() * 1000));
    QObject::connect(timer, &QTimer::timeout, timer, [key] { deliverPending(key); });
    timers.insert(key, timer);
    pendingObjects().insert(key, object);
    timer->start();
}

} // namespace

void SQLiteChangeNotification::flushPendingNotifications(const QString& connectionId)
{
    const QString prefix = connectionId + QStringLiteral("_");
    QStringList due;
    for (auto it = pendingObjects().cbegin(); it != pendingObjects().cend(); ++it) {
        if (connectionId.isNull() || it.key().startsWith(prefix))
            due.append(it.key());
    }
    for (const QString& key : std::as_const(due))
        deliverPending(key);
}

QString SQLiteChangeNotification::notificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".sqlite.changeNotification");
}

double SQLiteChangeNotification::debounceInterval()
{
    return g_debounceInterval.load();
}

void SQLiteChangeNotification::setDebounceInterval(double seconds)
{
    g_debounceInterval.store(seconds);
}

void SQLiteChangeNotification::postChangeNotificationForDBC(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                                            bool needsSchemaReload, const QString& source)
{
    postChangeNotificationForDBC(dbc,
                                 needsSchemaReload ? SQLiteChangeNotificationAction::ReloadSchema
                                                   : SQLiteChangeNotificationAction::DataChanged,
                                 true, source);
}

void SQLiteChangeNotification::postChangeNotificationForDBC(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                                            SQLiteChangeNotificationAction action, bool fileChanged,
                                                            const QString& source)
{
    const QString connectionId = dbc ? dbc->connectionId() : QString();
    const auto object = std::make_shared<const SQLiteChangeNotificationObject>(
        action, dbc, connectionId.isNull() ? QStringLiteral("") : connectionId, fileChanged, source);
    const QString key = object->connectionId() + QStringLiteral("_") + QString::number(qint64(action));
    fc_executeOnMainThread([key, object] { schedule(key, object); });
}
