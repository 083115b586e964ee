#pragma once

#include "QBSharedExport.h"

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QBUserDefaults;
class QNetworkAccessManager;


// Checks the published version list over HTTPS and remembers a newer build
// on offer. Lives on the main thread; the transfer itself is asynchronous.
class QBSHARED_EXPORT QBUpdateHelper : public QObject {
    Q_OBJECT

public:
    // The offered version's display text (none on any failure or when
    // nothing is newer) and its build number.
    using FinishedBlock = std::function<void(std::optional<QString> display, double build)>;

    explicit QBUpdateHelper(QObject* parent = nullptr);
    ~QBUpdateHelper() override;

    static QBUpdateHelper& sharedInstance();
    static QString updateAvailableNotificationName();
    static QString hiddenVersionKey();
    static void sendUpdateAvailableNotification();

    // The version list (https only) and the one host downloads may come from.
    void setUpdateListURL(const QUrl& url) { m_listURL = url; }
    QUrl updateListURL() const { return m_listURL; }
    void setUpdateHost(const QString& host) { m_updateHost = host; }
    QString updateHost() const { return m_updateHost; }
    void setReleaseNotesURL(const QUrl& url) { m_releaseNotesURL = url; }
    void setTransferTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int transferTimeout() const { return m_timeoutMs; }
    // The TLS settings of the fetch (verification stays on; tests add their CA).
    void setSslConfiguration(const QSslConfiguration& configuration) { m_ssl = configuration; }
    void setBundleIdentifier(const QString& identifier) { m_bundleIdentifier = identifier; }
    // The running build ("CFBundleVersion" read as a signed integer, 0 when not a number).
    void setLocalBuild(const QString& bundleVersion) { m_localBuild = bundleVersion; }
    void setUserDefaults(QBUserDefaults* defaults) { m_defaults = defaults; }

    void checkForUpdate(FinishedBlock finished = {});
    void processUpdateData(const std::optional<QByteArray>& data, const FinishedBlock& finished);

    bool isUpdateAvailable() const { return !m_updateVersionDisplay.isEmpty(); }
    QString updateVersionDisplay() const { return m_updateVersionDisplay; }
    QUrl downloadURL() const { return m_downloadURL; }
    // The log line of the last failed check, empty after a successful one.
    QString lastFailure() const { return m_lastFailure; }

    void displayChangeLog();
    void launchDownload();
    void disableUpdatesForThisVersion();

private:
    void fail(const QString& line, const FinishedBlock& finished);
    bool downloadAllowed(const QUrl& url) const;
    QBUserDefaults& defaults() const;

    QNetworkAccessManager* m_network = nullptr;
    QUrl m_listURL;
    QString m_updateHost;
    QUrl m_releaseNotesURL;
    int m_timeoutMs = 30000;
    // Made at the first check, as the network manager is: the system's TLS
    // configuration (when none is set) costs a start milliseconds.
    std::optional<QSslConfiguration> m_ssl;
    QString m_bundleIdentifier;
    QString m_localBuild;
    QBUserDefaults* m_defaults = nullptr;
    QString m_updateVersionDisplay;
    QUrl m_downloadURL;
    QString m_lastFailure;
};
