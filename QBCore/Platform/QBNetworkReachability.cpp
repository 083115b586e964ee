/*
 * Folds Qt's reachability levels into two flags, local and internet, and posts a notification when
 * a flag flips. start loads the backend, records the current flags and only then connects the
 * signal; from there updateReachability compares each new level with the flags. No lock guards the
 * flags.
 */
#include "QBNetworkReachability.h"

#include "Logging/QBLogHelper.h"
#include "Platform/QBDispatch.h"
#include "Platform/QBNotificationCenter.h"

QBNetworkReachability::QBNetworkReachability(QBNotificationCenter& center, QObject* parent)
    : QObject(parent)
    , m_center(center)
{
}

QBNetworkReachability& QBNetworkReachability::shared()
{
    // Lives for the rest of the process, as its observers do.
    static QBNetworkReachability* instance = new QBNetworkReachability(QBNotificationCenter::defaultCenter());
    return *instance;
}

bool QBNetworkReachability::start()
{
    Q_ASSERT(QBDispatch::isMainThread());
    // A second call must not connect again, or updateReachability would run twice for each change.
    if (m_started)
        return true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        QBLog(
            QStringLiteral("No network information backend: reachability changes are not watched."));
        return false;
    }
    QNetworkInformation* information = QNetworkInformation::instance();
    // The state at start is the baseline: only later changes are posted.
    const QNetworkInformation::Reachability current = information->reachability();
    m_localReachable = current >= QNetworkInformation::Reachability::Local;
    m_internetReachable = current == QNetworkInformation::Reachability::Online;
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            &QBNetworkReachability::updateReachability);
    m_started = true;
    return true;
}

void QBNetworkReachability::updateReachability(QNetworkInformation::Reachability reachability)
{
    // The levels are ordered Unknown, Disconnected, Local, Site, Online. Site therefore counts as
    // local but not internet, and a drop from Online to Site posts only the internet change.
    const bool local = reachability >= QNetworkInformation::Reachability::Local;
    const bool internet = reachability == QNetworkInformation::Reachability::Online;
    if (local != m_localReachable) {
        // Stored before posting, since a handler may run inside post and must not find the old
        // state on a nested update.
        m_localReachable = local;
        m_center.post(QBLocalNetworkReachabilityChangedNotification, QVariant(), {{QBNetworkReachableKey, local}});
    }
    if (internet != m_internetReachable) {
        m_internetReachable = internet;
        m_center.post(QBInternetReachabilityChangedNotification, QVariant(), {{QBNetworkReachableKey, internet}});
    }
}

#include "moc_QBNetworkReachability.cpp"
