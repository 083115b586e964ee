#include "QBLogHelper.h"

#include "Logging/QBLogHelperDelegate.h"
#include "Platform/QBError.h"
#include "Platform/QBSystemLog.h"

namespace {

std::atomic<int>& unitTestProbe()
{
    // -1: not yet computed.
    static std::atomic<int> probe{-1};
    return probe;
}

// Names of fields that hold or open a secret.
bool isSecretFieldName(const QString& name)
{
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
    static QBLogHelper* instance = [] {
        auto* logger = new QBLogHelper;
        logger->setEnabled(true);
        return logger;
    }();
    return *instance;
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
    if (QBLogHelperDelegate* target = delegate()) {
        const QString text = message.isNull() ? QStringLiteral("Warning: Tried to log nil. ") : message;
        if (target->logMessageType(*this, type, text))
            return;
    }
    QBSystemLog::write(message);
}

void QBLogHelper::logEvent(const QString& event, const std::optional<QVariantMap>& details)
{
    if (QBLogHelperDelegate* target = delegate(); target && enabled())
        target->logEvent(*this, event, details);
}

void QBLogHelper::logError(const QBError& error, const std::optional<QVariantMap>& details)
{
    if (QBLogHelperDelegate* target = delegate(); target && enabled())
        target->logError(*this, error, details);
}

void QBLogHelper::logLogin(const QString& kind, bool success, const QVariant& details)
{
    if (QBLogHelperDelegate* target = delegate(); target && enabled())
        target->logLogin(*this, kind, success, nonSecretLoginDetails(details));
}

void QBLogHelper::setCrashDetails(const QVariant& value, const QString& key)
{
    if (QBLogHelperDelegate* target = delegate(); target && enabled())
        target->setCrashDetails(*this, value, key);
}

void QBLogHelper::logErrorMessage(const QString& message, const QString& domain,
                                  const std::optional<QVariantMap>& details, double timeTaken, double threshold)
{
    if (threshold > timeTaken)
        return;
    QBLogHelperDelegate* target = delegate();
    if (!enabled() || !target || m_isRunningInInstruments)
        return;
    const QBError error = QBError::withDescription(domain, 0, message);
    std::optional<QVariantMap> copied = details;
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
    if (QBLogHelperDelegate* target = delegate())
        target->clearLogFiles(*this);
}
