/*
 * Routes messages, events, errors and login records to one installed delegate, with the system log
 * as the fallback for plain messages. Each forwarding method holds a DelegateCall on its stack,
 * which counts the call as in flight and fetches the delegate pointer; setDelegate swaps the
 * pointer and then waits on that count. Structured reports are dropped while there is no delegate
 * or logging is disabled, whereas plain messages and clearLogFiles ignore the enabled flag. In a
 * unit-test host, plain messages skip the delegate altogether.
 */
#include "QBLogHelper.h"

#include "Logging/QBLogHelperDelegate.h"
#include "Platform/QBError.h"
#include "Platform/QBSystemLog.h"

namespace {

// Function-local, so it is initialised on first use, even when that use comes from another file's
// static initialiser.
std::atomic<int>& unitTestProbe()
{
    // -1: not yet computed.
    static std::atomic<int> probe{-1};
    return probe;
}

// Names of fields that hold or open a secret.
bool isSecretFieldName(const QString& name)
{
    // Matched as substrings without regard to case, so the filter errs towards dropping:
    // "sshKeyPath" goes because of "key", and so would "monkey".
    static const QStringList secretParts = {QStringLiteral("pass"),  QStringLiteral("pwd"),
                                           QStringLiteral("secret"), QStringLiteral("token"),
                                           QStringLiteral("key"),   QStringLiteral("credential"),
                                           QStringLiteral("cookie")};
    for (const QString& part : secretParts) {
        if (name.contains(part, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isPlainValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

bool runningInProfiler()
{
    return qEnvironmentVariable("XPC_SERVICE_NAME").contains(QStringLiteral("com.apple.dt.Instruments"));
}

} // namespace

QVariant QBLogHelper::nonSecretLoginDetails(const QVariant& details)
{
    if (details.typeId() != QMetaType::QVariantMap)
        return {};
    QVariantMap kept;
    const QVariantMap fields = details.toMap();
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        // Nested maps and lists are not plain, so they are dropped whole rather than searched.
        // From host, port, password and an options map, only host and port remain.
        if (!isSecretFieldName(it.key()) && isPlainValue(it.value()))
            kept.insert(it.key(), it.value());
    }
    return kept;
}

bool QBAreWeBeingUnitTested()
{
    int value = unitTestProbe().load();
    if (value < 0) {
        const int computed = qEnvironmentVariable("MORROW_UNIT_TEST_HOST") == u"1" ? 1 : 0;
        // Replaces only the -1 read above, so a value set by QBSetBeingUnitTested in between wins;
        // the reload picks up whichever value stands.
        unitTestProbe().compare_exchange_strong(value, computed);
        value = unitTestProbe().load();
    }
    return value == 1;
}

void QBSetBeingUnitTested(bool value)
{
    unitTestProbe().store(value ? 1 : 0);
}

QBLogHelper::QBLogHelper()
    : m_isRunningInInstruments(runningInProfiler())
{
}

QBLogHelper& QBLogHelper::sharedInstance()
{
    // Never deleted, so code that logs during static destruction still finds a live logger.
    static QBLogHelper* instance = [] {
        auto* logger = new QBLogHelper;
        logger->setEnabled(true);
        return logger;
    }();
    return *instance;
}

// Holds a delegate call's place in its generation for as long as it runs;
// no lock is held while the delegate is called.
class QBLogHelper::DelegateCall {
public:
    explicit DelegateCall(QBLogHelper& logger)
        : m_logger(logger)
    {
        // The count goes up first and the generation is checked again afterwards. Suppose this
        // thread reads generation 0, then setDelegate flips to 1 and finds count 0 at zero: the
        // second look sees 1, so the call gives its place back and retries in generation 1.
        for (;;) {
            m_generation = m_logger.m_delegateGeneration.load();
            m_logger.m_delegateCallsInFlight[m_generation].fetch_add(1);
            if (m_logger.m_delegateGeneration.load() == m_generation)
                break;
            // setDelegate flipped meanwhile and may already be past its wait.
            leave();
        }
        // Read only once the place is held; a pointer taken earlier could belong to a delegate
        // that setDelegate has already stopped waiting for.
        m_target = m_logger.m_delegate.load();
    }
    ~DelegateCall() { leave(); }
    DelegateCall(const DelegateCall&) = delete;
    DelegateCall& operator=(const DelegateCall&) = delete;

    QBLogHelperDelegate* target() const { return m_target; }

private:
    void leave()
    {
        std::atomic<int>& count = m_logger.m_delegateCallsInFlight[m_generation];
        // fetch_sub returns the count before the decrement, so 1 means the last call has left and
        // a waiting setDelegate may go on.
        if (count.fetch_sub(1) == 1)
            count.notify_all();
    }

    QBLogHelper& m_logger;
    int m_generation = 0;
    QBLogHelperDelegate* m_target = nullptr;
};

void QBLogHelper::setDelegate(QBLogHelperDelegate* delegate)
{
    // One swap at a time: with only two generations, a second flip during the wait would send new
    // calls into the generation being drained.
    std::lock_guard lock(m_setDelegateMutex);
    // Stored before the flip, so a call counted in the new generation cannot pick up the old
    // pointer, which nobody would wait for.
    m_delegate.store(delegate);
    const int old = m_delegateGeneration.load();
    m_delegateGeneration.store(1 - old);
    std::atomic<int>& count = m_delegateCallsInFlight[old];
    for (int running = count.load(); running != 0; running = count.load())
        count.wait(running);
}

void QBLogHelper::logMessage(const QString& message)
{
    logMessageType(QBLogMessageTypeDefault, message);
}

void QBLogHelper::logMessageType(quint64 type, const QString& message)
{
    if (QBAreWeBeingUnitTested()) {
        QBSystemLog::write(message);
        return;
    }
    const DelegateCall call(*this);
    if (QBLogHelperDelegate* target = call.target()) {
        // Only a null string is replaced; an empty one passes as it is. If the delegate declines,
        // the system log gets the original message, not this text.
        const QString text = message.isNull() ? QStringLiteral("Warning: Tried to log nil. ") : message;
        if (target->logMessageType(*this, type, text))
            return;
    }
    QBSystemLog::write(message);
}

void QBLogHelper::logEvent(const QString& event, const std::optional<QVariantMap>& details)
{
    // A variable declared in the if lives until the body ends, so the delegate stays counted as in
    // use throughout the call.
    if (const DelegateCall call(*this); call.target() && enabled())
        call.target()->logEvent(*this, event, details);
}

void QBLogHelper::logError(const QBError& error, const std::optional<QVariantMap>& details)
{
    if (const DelegateCall call(*this); call.target() && enabled())
        call.target()->logError(*this, error, details);
}

void QBLogHelper::logLogin(const QString& kind, bool success, const QVariant& details)
{
    if (const DelegateCall call(*this); call.target() && enabled())
        call.target()->logLogin(*this, kind, success, nonSecretLoginDetails(details));
}

void QBLogHelper::setCrashDetails(const QVariant& value, const QString& key)
{
    if (const DelegateCall call(*this); call.target() && enabled())
        call.target()->setCrashDetails(*this, value, key);
}

void QBLogHelper::logErrorMessage(const QString& message, const QString& domain,
                                  const std::optional<QVariantMap>& details, double timeTaken, double threshold)
{
    // Both values are in seconds. With a threshold of 0.2, a time of 0.1 stops here and 0.2 itself
    // is reported.
    if (threshold > timeTaken)
        return;
    const DelegateCall call(*this);
    QBLogHelperDelegate* target = call.target();
    if (!enabled() || !target || m_isRunningInInstruments)
        return;
    const QBError error = QBError::withDescription(domain, 0, message);
    std::optional<QVariantMap> copied = details;
    // The time travels only inside a details map the caller supplied, where it overwrites an
    // existing timeTaken entry: 0.25 becomes "250.00ms" and 2.5 becomes "2.50s".
    if (copied) {
        copied->insert(QStringLiteral("timeTaken"),
                       timeTaken < 1.0 ? QString::asprintf("%0.2fms", timeTaken * 1000.0)
                                       : QString::asprintf("%0.2fs", timeTaken));
    }
    target->logError(*this, error, copied);
}

void QBLogHelper::registerLogFilePath(const QString& path)
{
    std::lock_guard lock(m_pathMutex);
    m_registeredLogFilePath = path;
}

QString QBLogHelper::logFilePath() const
{
    std::lock_guard lock(m_pathMutex);
    // No fallback logger exists in this system: an empty path means none.
    return m_registeredLogFilePath.isEmpty() ? QString() : m_registeredLogFilePath;
}

void QBLogHelper::clearLogFiles()
{
    if (const DelegateCall call(*this); call.target())
        call.target()->clearLogFiles(*this);
}
