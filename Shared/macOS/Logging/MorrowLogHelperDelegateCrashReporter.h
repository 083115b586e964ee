#pragma once

#include <QBCore/Logging/QBLogHelperDelegate.h>

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>

class MorrowFileLogger;

// The shared logger's delegate: messages go to the central log (the rolling
// file and the system log), events to usage analytics (the watchdog's tick
// at most once an hour, only allow-listed details), errors to the local
// crash and error reports.
class MorrowLogHelperDelegateCrashReporter : public QBLogHelperDelegate {
public:
    // Takes an event that passed the throttle and the allow-list.
    using AnalyticsTracker = std::function<void(const QString& event, const QVariantMap& parameters)>;
    using Clock = std::function<QDateTime()>;

    // Made once: starts the crash reporter, makes the file logger and
    // registers its file with the shared logger.
    static MorrowLogHelperDelegateCrashReporter& sharedInstance();
    // A delegate over the given folders (tests); the shared one uses the defaults.
    MorrowLogHelperDelegateCrashReporter(const QString& logsDirectory, const QString& reportsDirectory);
    ~MorrowLogHelperDelegateCrashReporter() override;

    void intitialize();
    MorrowFileLogger& fileLogger() const { return *m_fileLogger; }
    // Deletes the archived log files; the current one stays.
    void cleanupLogFiles();

    // Every key a text, every value a text: numbers by their decimal form,
    // NULL as "null", anything else by its description; non-text keys left out.
    static QVariantMap safeDictionary(const std::optional<QVariantMap>& dictionary);
    // What usage analytics may see of an event's details: the allow-listed
    // keys with plain text or number values, never a description.
    static QVariantMap analyticsParameters(const std::optional<QVariantMap>& dictionary);

    // None until the user turned analytics on and the client exists.
    void setAnalyticsTracker(AnalyticsTracker tracker);
    void setClock(Clock clock);

    bool logMessageType(QBLogHelper& logger, quint64 type, const QString& message) override;
    bool clearLogFiles(QBLogHelper& logger) override;
    bool logEvent(QBLogHelper& logger, const QString& event, const std::optional<QVariantMap>& details) override;
    bool logError(QBLogHelper& logger, const QBError& error, const std::optional<QVariantMap>& details) override;
    bool setCrashDetails(QBLogHelper& logger, const QVariant& value, const QString& key) override;
    bool logLogin(QBLogHelper& logger, const QString& kind, bool success, const QVariant& details) override;

private:
    QString m_reportsDirectory;
    std::unique_ptr<MorrowFileLogger> m_fileLogger;
    std::mutex m_mutex;
    AnalyticsTracker m_tracker;
    Clock m_clock;
    QDateTime m_lastForwardedEvent;
};
