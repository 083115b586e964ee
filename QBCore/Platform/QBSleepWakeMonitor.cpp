/*
 * Subscribes to a logind signal and turns its boolean into one of two notifications. start sets
 * m_started only once the subscription succeeds, so a failed start can be tried again while a
 * repeated one does not subscribe twice.
 */
#include "QBSleepWakeMonitor.h"

#include "Logging/QBLogHelper.h"
#include "Platform/QBDispatch.h"
#include "Platform/QBNotificationCenter.h"

#include <QDBusConnection>
#include <QDBusError>

QBSleepWakeMonitor::QBSleepWakeMonitor(QBNotificationCenter& center, QObject* parent)
    : QObject(parent)
    , m_center(center)
{
}

QBSleepWakeMonitor& QBSleepWakeMonitor::shared()
{
    // Lives for the rest of the process, as its observers do.
    static QBSleepWakeMonitor* instance = new QBSleepWakeMonitor(QBNotificationCenter::defaultCenter());
    return *instance;
}

bool QBSleepWakeMonitor::start()
{
    Q_ASSERT(QBDispatch::isMainThread());
    if (m_started)
        return true;
    // Only a handle to Qt's shared connection, so the subscription lasts after this variable is
    // gone.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        QBLog(QStringLiteral("No system bus: sleep and wake are not watched."));
        return false;
    }
    // The slot is matched by its text at run time: renaming it or changing its bool parameter
    // breaks the subscription without a compile error.
    const bool connected = bus.connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(prepareForSleep(bool)));
    if (!connected) {
        QBLog(
            QStringLiteral("Could not watch logind for sleep and wake: %1").arg(bus.lastError().message()));
        return false;
    }
    m_started = true;
    return true;
}

void QBSleepWakeMonitor::prepareForSleep(bool sleeping)
{
    m_center.post(sleeping ? QBSystemWillSleepNotification : QBSystemDidWakeNotification);
}

#include "moc_QBSleepWakeMonitor.cpp"
