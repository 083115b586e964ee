#include "QBUpdateHelper.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/QBSharedNotifications.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>


QBUpdateHelper::QBUpdateHelper(QObject* parent)
    : QObject(parent),
      m_listURL(QStringLiteral("https://updates.morrowbench.app/versions.json")),
      m_updateHost(QStringLiteral("updates.morrowbench.app")),
      m_releaseNotesURL(QStringLiteral("https://updates.morrowbench.app/releasenotes.html")),
      m_bundleIdentifier(QBApplicationIdentifier)
{
    const QVariant build = qApp ? qApp->property("CFBundleVersion") : QVariant();
    m_localBuild = build.toString();
}

QBUpdateHelper::~QBUpdateHelper() = default;

QBUpdateHelper& QBUpdateHelper::sharedInstance()
{
    static auto* helper = new QBUpdateHelper;
    return *helper;
}

QString QBUpdateHelper::updateAvailableNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".updateAvailableNotification");
}

QString QBUpdateHelper::hiddenVersionKey()
{
    return QBApplicationIdentifier + QStringLiteral(".osx.hiddenUpdateVersion");
}

void QBUpdateHelper::sendUpdateAvailableNotification()
{
    QBNotificationCenter::defaultCenter().post(updateAvailableNotificationName());
}

QBUserDefaults& QBUpdateHelper::defaults() const
{
    return m_defaults ? *m_defaults : QBUserDefaults::standardUserDefaults();
}

void QBUpdateHelper::checkForUpdate(FinishedBlock finished)
{
    QBLog(QStringLiteral("%1 - Going to check for an update").arg(QStringLiteral("QBUpdateHelper:checkForUpdate")));
    if (m_listURL.scheme() != QLatin1String("https") || m_listURL.host().isEmpty()) {
        fail(QStringLiteral("QBUpdateHelper - The version list address is not an https address."), finished);
        return;
    }
    QNetworkRequest request(m_listURL);
    request.setSslConfiguration(m_ssl ? *m_ssl : QSslConfiguration::defaultConfiguration());
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkReply* reply = m_network->get(request);
    // The reply finishes on this object's (the main) thread, so the fields
    // are only ever set there.
    connect(reply, &QNetworkReply::finished, this, [this, reply, finished] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            QBLog(QStringLiteral("QBUpdateHelper - %1").arg(reply->errorString()));
            processUpdateData(std::nullopt, finished);
            return;
        }
        processUpdateData(reply->readAll(), finished);
    });
}

void QBUpdateHelper::fail(const QString& line, const FinishedBlock& finished)
{
    QBLog(line);
    m_lastFailure = line;
    if (finished)
        finished(std::nullopt, 0);
}

bool QBUpdateHelper::downloadAllowed(const QUrl& url) const
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !m_updateHost.isEmpty()
        && url.host().compare(m_updateHost, Qt::CaseInsensitive) == 0 && url.userInfo().isEmpty();
}

void QBUpdateHelper::processUpdateData(const std::optional<QByteArray>& data, const FinishedBlock& finished)
{
    if (!data) {
        fail(QStringLiteral("%1 - Failed to download update data.").arg(QStringLiteral("QBUpdateHelper:processUpdateData")), finished);
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (!document.isObject()) {
        fail(QStringLiteral("QBUpdateHelper - Update data is invalid format."), finished);
        return;
    }
    const QJsonValue entry = document.object().value(m_bundleIdentifier);
    if (!entry.isObject()) {
        fail(QStringLiteral("QBUpdateHelper - No version details found for bundle id %1.").arg(m_bundleIdentifier), finished);
        return;
    }
    const QJsonObject details = entry.toObject();
    if (!details.contains(QStringLiteral("build"))) {
        fail(QStringLiteral("QBUpdateHelper - Build key was not found in bundle id %1.").arg(m_bundleIdentifier), finished);
        return;
    }
    const QJsonValue build = details.value(QStringLiteral("build"));
    if (!build.isDouble() || build.toDouble() < 0) {
        fail(QStringLiteral("QBUpdateHelper - Build key was invalid class in bundle id %1.").arg(m_bundleIdentifier), finished);
        return;
    }
    const QJsonValue display = details.value(QStringLiteral("display"));
    if (!display.isString()) {
        fail(QStringLiteral("QBUpdateHelper - No display key was found in bundle id %1.").arg(m_bundleIdentifier), finished);
        return;
    }
    const QJsonValue download = details.value(QStringLiteral("downloadURL"));
    if (!download.isString()) {
        fail(QStringLiteral("QBUpdateHelper - No downloadURL key was found in bundle id %1.").arg(m_bundleIdentifier), finished);
        return;
    }
    // Only an https address on the update host is ever opened for the user.
    const QUrl downloadURL(download.toString(), QUrl::StrictMode);
    if (!downloadAllowed(downloadURL)) {
        fail(QStringLiteral("QBUpdateHelper - Download address is not an https address on %1 in bundle id %2.")
                 .arg(m_updateHost, m_bundleIdentifier),
             finished);
        return;
    }

    m_lastFailure.clear();
    const bool wasOffered = isUpdateAvailable();
    const auto remoteBuild = quint64(build.toDouble());
    bool numeric = false;
    const qint64 localBuild = m_localBuild.trimmed().toLongLong(&numeric);
    const QString displayText = display.toString();
    m_updateVersionDisplay = displayText;
    m_downloadURL = downloadURL;
    if ((numeric ? localBuild : 0) < qint64(remoteBuild)) {
        if (defaults().stringForKey(hiddenVersionKey()) == displayText) {
            m_updateVersionDisplay.clear();
            QBLog(QStringLiteral("QBUpdateHelper - User has choosen to hide this version."));
        } else {
            QBNotificationCenter::defaultCenter().post(QBSharedNotifications::databaseTreeNeedsUpdate());
            sendUpdateAvailableNotification();
        }
    } else {
        m_updateVersionDisplay.clear();
        QBLog(QStringLiteral("QBUpdateHelper - Current app version is the latest."));
    }
    // An offer that went away takes the tree's entry with it.
    if (wasOffered && !isUpdateAvailable())
        QBNotificationCenter::defaultCenter().post(QBSharedNotifications::databaseTreeNeedsUpdate());
    if (finished)
        finished(displayText, double(remoteBuild));
}

void QBUpdateHelper::displayChangeLog()
{
    QDesktopServices::openUrl(m_releaseNotesURL);
}

void QBUpdateHelper::launchDownload()
{
    if (downloadAllowed(m_downloadURL))
        QDesktopServices::openUrl(m_downloadURL);
}

void QBUpdateHelper::disableUpdatesForThisVersion()
{
    defaults().setObject(m_updateVersionDisplay, hiddenVersionKey());
    defaults().synchronize();
    m_updateVersionDisplay.clear();
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::databaseTreeNeedsUpdate());
}

#include "moc_QBUpdateHelper.cpp"
