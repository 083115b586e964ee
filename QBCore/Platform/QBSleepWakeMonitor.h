#pragma once

#include <QBCore/QBCoreConstants.h>
#include "QBCoreExport.h"

#include <QObject>

class QBNotificationCenter;

// Posted on the main thread before the system sleeps and after it wakes.
inline const QString QBSystemWillSleepNotification = QBApplicationIdentifier + QStringLiteral(".system.willSleep");
inline const QString QBSystemDidWakeNotification = QBApplicationIdentifier + QStringLiteral(".system.didWake");

// Watches logind's PrepareForSleep signal on the system bus and posts the
// sleep and wake notifications. Observers only see the notifications, so
// tests drive them by posting.
class QBCORE_EXPORT QBSleepWakeMonitor : public QObject {
    Q_OBJECT
public:
    explicit QBSleepWakeMonitor(QBNotificationCenter& center, QObject* parent = nullptr);

    // The instance that posts on the default centre.
    static QBSleepWakeMonitor& shared();

    // Subscribes to logind; true when subscribed. Without a system bus it
    // logs and does nothing. Main thread only.
    bool start();
    bool isStarted() const { return m_started; }

public Q_SLOTS:
    // logind's signal: true before sleeping, false after waking.
    void prepareForSleep(bool sleeping);

private:
    QBNotificationCenter& m_center;
    bool m_started = false;
};
