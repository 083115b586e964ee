/*
 * Receives what the shared logger hands on and sends each kind its own way. Messages go straight
 * to the central log; events pass an hourly throttle for ticks and an allow-list before they reach
 * the tracker; errors have their details turned into JSON text for the crash reporter.
 * Construction starts the crash reporter before it makes the file logger. One mutex guards the
 * tracker, the clock and the time of the last event let through.
 */
#include "MorrowLogHelperDelegateCrashReporter.h"

#include "Logging/MorrowCrashReporter.h"
#include "Logging/MorrowFileLogger.h"
#include <QBCore/Extensions/DictionaryJSON.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QFile>
#include <QSet>

namespace {

const QString kTickEvent = QStringLiteral("MainThreadTick");
constexpr qint64 kTickThrottleSeconds = 3600;
// Longer texts are not codes; they might carry names or SQL.
constexpr qsizetype kLongestAnalyticsValue = 64;

// Matched exactly, including case. A key added here lets its value leave through the tracker, so
// it must be one that cannot hold a name or a statement.
const QSet<QString>& analyticsKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("source"),    QStringLiteral("bundleId"), QStringLiteral("version"),
        QStringLiteral("build"),     QStringLiteral("type"),     QStringLiteral("connectionType"),
        QStringLiteral("count"),     QStringLiteral("success"),  QStringLiteral("code"),
    };
    return keys;
}

// Bool is not listed because both callers test for it first and write it as "1" or "0", where
// toString() would give "true" or "false".
bool isNumberType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The text formatting the value gives; its type's name when it has none.
QString description(const QVariant& value)
{
    // A QVariantMap has no text form and gives "QVariantMap"; an invalid value gives an empty
    // text.
    const QString text = value.toString();
    return text.isEmpty() && value.metaType().isValid() ? QString::fromLatin1(value.typeName()) : text;
}

} // namespace

MorrowLogHelperDelegateCrashReporter& MorrowLogHelperDelegateCrashReporter::sharedInstance()
{
    // Never destroyed: threads may log while the process ends.
    static auto* instance = new MorrowLogHelperDelegateCrashReporter(MorrowFileLogger::defaultLogsDirectory(),
                                                                      MorrowCrashReporter::defaultReportsDirectory());
    return *instance;
}

MorrowLogHelperDelegateCrashReporter::MorrowLogHelperDelegateCrashReporter(const QString& logsDirectory,
                                                                         const QString& reportsDirectory)
    : m_reportsDirectory(reportsDirectory)
{
    // Comes first so that a crash while the file logger is being set up is already reported.
    intitialize();
    m_fileLogger = std::make_unique<MorrowFileLogger>(logsDirectory);
    QBLogHelper::sharedInstance().registerLogFilePath(m_fileLogger->currentLogFilePath());
}

MorrowLogHelperDelegateCrashReporter::~MorrowLogHelperDelegateCrashReporter() = default;

void MorrowLogHelperDelegateCrashReporter::intitialize()
{
    // The crash reporter is shared by the whole process and heeds just its first start, so a later
    // delegate with another folder leaves the first one in use.
    MorrowCrashReporter::sharedInstance().start(m_reportsDirectory);
}

void MorrowLogHelperDelegateCrashReporter::cleanupLogFiles()
{
    // The folder is listed afresh on each call. A file that cannot be removed is logged and passed
    // over, and the next call tries it again.
    for (const MorrowFileLogger::LogFile& file : m_fileLogger->logFiles()) {
        if (!file.isArchived)
            continue;
        QFile archived(file.path);
        if (!archived.remove()) {
            QBLog(
                QStringLiteral("Failed to delete log file at path %1: %2").arg(file.path, archived.errorString()));
        }
    }
}

QVariantMap MorrowLogHelperDelegateCrashReporter::safeDictionary(const std::optional<QVariantMap>& dictionary)
{
    QVariantMap safe;
    if (!dictionary)
        return safe;
    // Nothing is filtered or shortened here, unlike in analyticsParameters(): the result goes into
    // the local error log, not to the tracker.
    for (auto it = dictionary->constBegin(); it != dictionary->constEnd(); ++it) {
        const QVariant& value = it.value();
        if (value.typeId() == QMetaType::QString)
            safe.insert(it.key(), value.toString());
        else if (isQBNull(value))
            safe.insert(it.key(), QStringLiteral("null"));
        else if (value.typeId() == QMetaType::Bool)
            safe.insert(it.key(), value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (isNumberType(value.typeId()))
            safe.insert(it.key(), value.toString());
        else
            safe.insert(it.key(), description(value));
    }
    return safe;
}

// Details of {"count": 3, "table": "users"} become {"count": "3"}: the second key is not on the
// list. Null values, lists and other types are skipped even under a listed key.
QVariantMap MorrowLogHelperDelegateCrashReporter::analyticsParameters(const std::optional<QVariantMap>& dictionary)
{
    QVariantMap parameters;
    if (!dictionary)
        return parameters;
    for (auto it = dictionary->constBegin(); it != dictionary->constEnd(); ++it) {
        if (!analyticsKeys().contains(it.key()))
            continue;
        const QVariant& value = it.value();
        const int type = value.typeId();
        QString text;
        if (type == QMetaType::QString)
            text = value.toString();
        else if (type == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        else if (isNumberType(type))
            text = value.toString();
        else
            continue; // a description could name anything
        // A text that is too long is left out whole, not cut, since its beginning could already
        // give something away: 64 characters pass, 65 do not.
        if (text.size() <= kLongestAnalyticsValue)
            parameters.insert(it.key(), text);
    }
    return parameters;
}

void MorrowLogHelperDelegateCrashReporter::setAnalyticsTracker(AnalyticsTracker tracker)
{
    std::lock_guard lock(m_mutex);
    m_tracker = std::move(tracker);
}

void MorrowLogHelperDelegateCrashReporter::setClock(Clock clock)
{
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

bool MorrowLogHelperDelegateCrashReporter::logMessageType(QBLogHelper&, quint64, const QString& message)
{
    MorrowLog::info(message);
    return true;
}

bool MorrowLogHelperDelegateCrashReporter::clearLogFiles(QBLogHelper&)
{
    return true;
}

bool MorrowLogHelperDelegateCrashReporter::logEvent(QBLogHelper&, const QString& event, const std::optional<QVariantMap>& details)
{
    // Copied under the lock but called after its release, so a slow tracker holds up no other
    // thread and may itself call setAnalyticsTracker().
    AnalyticsTracker tracker;
    {
        std::lock_guard lock(m_mutex);
        // The clock runs with the mutex held, so it must not call back into logEvent() or the
        // setters.
        const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
        const bool isTick = event.compare(kTickEvent, Qt::CaseInsensitive) == 0;
        // After an event at 10:00 a tick at 10:59 is dropped and one at 11:00 passes, as 3600
        // seconds is no longer below the limit. A dropped tick leaves the stored time alone;
        // otherwise frequent ticks would keep pushing the next one back.
        if (isTick && m_lastForwardedEvent.isValid() && m_lastForwardedEvent.secsTo(now) < kTickThrottleSeconds)
            return true;
        // Any event let through restarts the hour, not just a tick, and does so even while no
        // tracker is set.
        m_lastForwardedEvent = now;
        tracker = m_tracker;
    }
    if (tracker)
        tracker(event, analyticsParameters(details));
    return true;
}

bool MorrowLogHelperDelegateCrashReporter::logError(QBLogHelper&, const QBError& error, const std::optional<QVariantMap>& details)
{
    // If the details cannot be written as JSON, the error is still reported, with an empty
    // context.
    const QString context = QBDictionary::jsonString(safeDictionary(details)).value_or(QString());
    MorrowCrashReporter::sharedInstance().reportError(error, context);
    return true;
}

// The value and key are not kept: a crash report holds the version, build, reason, signal number
// and backtrace.
bool MorrowLogHelperDelegateCrashReporter::setCrashDetails(QBLogHelper&, const QVariant&, const QString&)
{
    return true;
}

bool MorrowLogHelperDelegateCrashReporter::logLogin(QBLogHelper&, const QString&, bool, const QVariant&)
{
    return true;
}
