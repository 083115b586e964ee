#pragma once

#include <QBCore/QBCoreConstants.h>
#include "QBCoreExport.h"

#include <QNetworkInformation>
#include <QObject>

class QBNotificationCenter;

// Posted when the local network (the Wi-Fi notifier of the platform) and the
// internet connection become reachable or unreachable; the information map
// holds QBNetworkReachableKey (bool).
inline const QString QBLocalNetworkReachabilityChangedNotification =
    QBApplicationIdentifier + QStringLiteral(".network.localReachabilityChanged");
inline const QString QBInternetReachabilityChangedNotification =
    QBApplicationIdentifier + QStringLiteral(".network.internetReachabilityChanged");
inline const QString QBNetworkReachableKey = QStringLiteral("reachable");

// Turns the platform's network information into reachability notifications.
// Lives on the main thread; observers only ever see the notifications, so
// tests drive them by posting.
class QBCORE_EXPORT QBNetworkReachability : public QObject {
    Q_OBJECT
public:
    explicit QBNetworkReachability(QBNotificationCenter& center, QObject* parent = nullptr);

    // The instance that posts on the default centre.
    static QBNetworkReachability& shared();

    // Loads a reachability backend and starts posting; true when one runs.
    // Without a backend it logs and posts nothing. Main thread only.
    bool start();
    bool isStarted() const { return m_started; }

    // Posts a notification for each notifier whose state differs from the last one seen.
    void updateReachability(QNetworkInformation::Reachability reachability);

private:
    QBNotificationCenter& m_center;
    bool m_started = false;
    bool m_localReachable = false;
    bool m_internetReachable = false;
};
