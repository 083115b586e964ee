/*
 * Drives the sleep monitor by calling its handler directly, so the mapping from the sleep flag to
 * notifications can be checked without a system bus.
 */
#include "Platform/QBNotificationCenter.h"
#include "Platform/QBSleepWakeMonitor.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

TEST(QBSleepWakeMonitorTest, LogindSignalBecomesSleepAndWakeNotifications)
{
    QBNotificationCenter center;
    QStringList posted;
    center.addObserver(QString(), [&posted](const QBNotification& note) { posted << note.name; });
    QBSleepWakeMonitor monitor(center);

    // True announces the coming sleep and false the wake after it.
    monitor.prepareForSleep(true);
    monitor.prepareForSleep(false);
    EXPECT_EQ(posted, (QStringList{QBSystemWillSleepNotification, QBSystemDidWakeNotification}));
}

TEST(QBSleepWakeMonitorTest, WithoutSystemBusStartDoesNothing)
{
    // The failing start can be observed only where no bus is reachable, so other machines skip the
    // test.
    if (QDBusConnection::systemBus().isConnected())
        GTEST_SKIP() << "this machine has a system bus";
    QBNotificationCenter center;
    QBSleepWakeMonitor monitor(center);
    EXPECT_FALSE(monitor.start());
    EXPECT_FALSE(monitor.isStarted());
}
