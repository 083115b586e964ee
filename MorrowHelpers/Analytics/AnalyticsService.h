#pragma once

#include "MorrowHelpersExport.h"

#include "AnalyticsRecords.h"

#include <QBCore/Platform/QBError.h>

#include <QObject>
#include <QSslConfiguration>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <mutex>

class QNetworkAccessManager;
class QBUserDefaults;

// Waiting events, oldest first; safe from any thread.
class MORROWHELPERS_EXPORT EventQueueManager {
public:
    void addEvent(const AnalyticsEventPtr& event);
    void addEvents(const QList<AnalyticsEventPtr>& events);
    // By identity, not by equal content.
    void removeEvents(const QList<AnalyticsEventPtr>& events);
    QList<AnalyticsEventPtr> drainEvents();
    // The first maxBatchSize events, taken off the queue.
    QList<AnalyticsEventPtr> takeBatch();
    void emptyQueue();
    int eventCount() const;

    int maxBatchSize = 50;

private:
    mutable std::mutex m_mutex;
    QList<AnalyticsEventPtr> m_queue;
};

// Where and how the client sends; the defaults are the product's.
struct AnalyticsServiceOptions {
    QString baseURL = QStringLiteral("https://analytics.morrowbench.app");
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    QBUserDefaults* defaults = nullptr;
    double batchInterval = 5.0;
    int maxBatchSize = 50;
};

// Usage analytics: one session per run and the events of it, sent as JSON
// over HTTPS in batches. Nothing is recorded or sent unless the user turned
// analytics on, and events carry only allow-listed keys with code values.
class MORROWHELPERS_EXPORT AnalyticsService : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(bool success, const QBError& error)>;

    using Options = AnalyticsServiceOptions;

    static void configureWithAppId(const QString& appId, bool enabled, const std::optional<QString>& explicitUserId,
                                   bool enableDebugLogging, Options options = {});
    static AnalyticsService* shared();
    // Replaces (and deletes) the shared client; tests use it to start afresh.
    static void setShared(AnalyticsService* service);

    bool enabled() const { return m_enabled.load(); }
    // Off drops what is queued; on opens the session.
    void setEnabled(bool enabled);

    void trackEvent(const QString& name);
    void trackEvent(const QString& name, const std::optional<QString>& value, const Completion& completion);
    void trackEvent(const QString& name, const std::optional<AnalyticsParameters>& parameters, const Completion& completion);
    void trackEvents(const QList<AnalyticsEventPtr>& events, const Completion& completion);
    int getQueueSize() const { return m_queue.eventCount(); }
    void flushEventsWithCompletion(const Completion& completion);
    void processBatch();

    QString getUserId() const { return m_userId; }
    QString getSessionId() const { return m_sessionId; }
    bool hasSentSessionStart() const { return m_hasSentSessionStart; }
    static QString getCurrentUserId(QBUserDefaults* defaults = nullptr);
    QString resetUserId();

    void appWillResignActive();
    void appWillTerminate();

    // What an event may carry: allow-listed keys whose values are short codes.
    static const QStringList& allowedParameterKeys();
    static bool isCode(const QString& text);
    static std::optional<AnalyticsParameters> allowedParameters(const std::optional<AnalyticsParameters>& parameters);

    static QString userIdKey() { return QStringLiteral("AnalyticsService_UserId"); }

private:
    AnalyticsService(const QString& appId, bool enabled, const std::optional<QString>& explicitUserId, bool debug, Options options);

    void beginSession(const Completion& completion);
    void handleBatch(const QList<AnalyticsEventPtr>& batch);
    void post(const QString& path, const QByteArray& body, const Completion& completion);
    void postEvents(const QList<AnalyticsEventPtr>& events);
    void logHTTPCall(const QString& name, bool success, const QBError& error, const QVariantMap& details = {});
    static void console(const QString& line);

    QNetworkAccessManager* m_network = nullptr;
    Options m_options;
    QString m_appId;
    QString m_userId;
    QString m_sessionId;
    bool m_debug = false;
    std::atomic<bool> m_enabled{false};
    bool m_hasSentSessionStart = false;
    bool m_isSendingSessionStart = false;
    QList<AnalyticsEventPtr> m_pendingAfterSessionStart;
    EventQueueManager m_queue;
    QTimer m_batchTimer;
};
