#pragma once

#include "QBCoreExport.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <mutex>
#include <optional>

class QBError;
class QBLogHelperDelegate;

// Message types handed unchanged to the delegate.
inline constexpr quint64 QBLogMessageTypeHostLookup = 1;
inline constexpr quint64 QBLogMessageTypePortTester = 1000;
inline constexpr quint64 QBLogMessageTypeDefault = 9223372036854775807ull;

// Whether the process is a unit-test host: inside one, every message goes to
// the system log. Read once from MORROW_UNIT_TEST_HOST ("1"); test programs
// may switch it explicitly.
QBCORE_EXPORT bool QBAreWeBeingUnitTested();
QBCORE_EXPORT void QBSetBeingUnitTested(bool value);

// The one process-wide logger. It writes nothing itself beyond the system
// log: everything goes to the delegate the application installs.
class QBCORE_EXPORT QBLogHelper {
public:
    QBLogHelper();
    QBLogHelper(const QBLogHelper&) = delete;
    QBLogHelper& operator=(const QBLogHelper&) = delete;

    // Created once, then enabled.
    static QBLogHelper& sharedInstance();

    void logMessage(const QString& message);
    void logMessageType(quint64 type, const QString& message);

    void logEvent(const QString& event, const std::optional<QVariantMap>& details);
    void logError(const QBError& error, const std::optional<QVariantMap>& details);
    // The details reach the delegate through nonSecretLoginDetails.
    void logLogin(const QString& kind, bool success, const QVariant& details);
    // What a login record may carry: the plain values (texts, numbers,
    // booleans) of a details map whose field names do not speak of a secret
    // (password, key, token, …). Anything else, a whole connection object
    // included, is left out: a login record is never a place for credentials.
    static QVariant nonSecretLoginDetails(const QVariant& details);
    void setCrashDetails(const QVariant& value, const QString& key);

    // The slow-operation report: sent when the time taken reaches the threshold.
    void logErrorMessage(const QString& message, const QString& domain, const std::optional<QVariantMap>& details,
                         double timeTaken, double threshold);

    void registerLogFilePath(const QString& path);
    // The registered path, or a null string when none was registered.
    QString logFilePath() const;
    void clearLogFiles();

    QBLogHelperDelegate* delegate() const { return m_delegate.load(); }
    // Not owned. Returns once no call to the previous delegate is still
    // running on another thread, so the caller may then destroy it. Not to be
    // called from inside a delegate call.
    void setDelegate(QBLogHelperDelegate* delegate);
    bool enabled() const { return m_enabled.load(); }
    void setEnabled(bool enabled) { m_enabled.store(enabled); }
    bool extraSecure() const { return m_extraSecure.load(); }
    void setExtraSecure(bool extraSecure) { m_extraSecure.store(extraSecure); }
    bool isRunningInInstruments() const { return m_isRunningInInstruments; }

private:
    class DelegateCall;

    const bool m_isRunningInInstruments;
    mutable std::mutex m_pathMutex;
    QString m_registeredLogFilePath;
    std::atomic<bool> m_enabled{false};
    std::atomic<bool> m_extraSecure{false};
    std::atomic<QBLogHelperDelegate*> m_delegate{nullptr};
    // Calls in flight, counted in two generations: setDelegate flips the
    // generation and waits only for the calls of the old one, so steady
    // logging on other threads cannot keep it waiting.
    std::mutex m_setDelegateMutex;
    std::atomic<int> m_delegateGeneration{0};
    std::atomic<int> m_delegateCallsInFlight[2]{0, 0};
};

// A plain message to the process-wide logger: the one call every file uses,
// so no file keeps a logging wrapper of its own.
inline void QBLog(const QString& message)
{
    QBLogHelper::sharedInstance().logMessage(message);
}
