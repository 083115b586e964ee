/*
 * Turns analytics events and session records into compact JSON and reads them back. Reading
 * follows one path: parse the bytes into an object, fetch the required members, then build the
 * record, with an empty optional and a filled-in error as the result of the first failure.
 * Required members are strict, while the descriptive session details are lenient and simply stay
 * unset when absent or of another type. A session start can also be assembled from the running
 * system, using Qt and a few Linux sources.
 */
#include "AnalyticsRecords.h"

#include <QBCore/Platform/QBError.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>
#include <QTimeZone>

namespace {

const QString kDomain = QStringLiteral("AnalyticsRecords");

// Code 1 stands for a bad member and names it in the text; parseObject uses code 2 when there is
// no object to look into.
QBError readError(const QString& member)
{
    return QBError::withDescription(kDomain, 1, QStringLiteral("The member \"%1\" is missing or has the wrong type.").arg(member));
}

// An absent name gives an undefined value, so missing, null and non-string members all fail the
// same way. An empty string is accepted. On failure the output is left as it was.
bool requiredString(const QJsonObject& object, const QString& name, QString& out, QBError* error)
{
    const QJsonValue value = object.value(name);
    if (!value.isString()) {
        QBSetError(error, readError(name));
        return false;
    }
    out = value.toString();
    return true;
}

// Text that is present but not an ISO date gets the same error as a missing member. In that case
// the output has already been overwritten with an invalid date, so callers must go by the return
// value.
bool requiredDate(const QJsonObject& object, const QString& name, QDateTime& out, QBError* error)
{
    QString text;
    if (!requiredString(object, name, text, error))
        return false;
    out = QDateTime::fromString(text, Qt::ISODate);
    if (!out.isValid()) {
        QBSetError(error, readError(name));
        return false;
    }
    return true;
}

// Reports no error: a member of the wrong type, such as a number, is treated just like one that is
// absent.
std::optional<QString> optionalString(const QJsonObject& object, const QString& name)
{
    const QJsonValue value = object.value(name);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// An unset value leaves the name out instead of writing a JSON null.
void putOptional(QJsonObject& object, const QString& name, const std::optional<QString>& value)
{
    if (value)
        object.insert(name, *value);
}

std::optional<QJsonObject> parseObject(const QByteArray& json, QBError* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Malformed or empty input gives a null document, so this one test covers syntax errors as
    // well as valid JSON whose top level is an array.
    if (!document.isObject()) {
        QBSetError(error, QBError::withDescription(kDomain, 2, QStringLiteral("The record is not a JSON object.")));
        return std::nullopt;
    }
    return document.object();
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QString analyticsDateText(const QDateTime& date)
{
    // The Z in the pattern is a fixed letter, so the conversion to UTC has to come first.
    // 12:30:45.678 at +02:00 becomes 10:30:45Z; the milliseconds are lost, so a date read back may
    // differ from the one written.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

AnalyticsEvent::AnalyticsEvent(QString appId, QString userId, QString sessionId, QString eventName, QDateTime timestamp,
                               std::optional<AnalyticsParameters> eventParameters)
    : m_appId(std::move(appId)),
      m_userId(std::move(userId)),
      m_sessionId(std::move(sessionId)),
      m_eventName(std::move(eventName)),
      m_timestamp(std::move(timestamp)),
      m_eventParameters(std::move(eventParameters))
{
}

QJsonObject AnalyticsEvent::toJsonObject() const
{
    QJsonObject object{{QStringLiteral("appId"), m_appId},
                       {QStringLiteral("userId"), m_userId},
                       {QStringLiteral("sessionId"), m_sessionId},
                       {QStringLiteral("eventName"), m_eventName},
                       {QStringLiteral("timestamp"), analyticsDateText(m_timestamp)}};
    // An unset map is left out altogether, while a set but empty one is written as {}. Reading
    // keeps that distinction.
    if (m_eventParameters) {
        QJsonObject parameters;
        for (auto it = m_eventParameters->cbegin(); it != m_eventParameters->cend(); ++it)
            parameters.insert(it.key(), it.value());
        object.insert(QStringLiteral("eventParameters"), parameters);
    }
    return object;
}

std::optional<AnalyticsEvent> AnalyticsEvent::fromJsonObject(const QJsonObject& object, QBError* error)
{
    QString appId, userId, sessionId, eventName;
    QDateTime timestamp;
    // Evaluation stops at the first member that fails, so the error names that one and the later
    // ones are not examined.
    if (!requiredString(object, QStringLiteral("appId"), appId, error) || !requiredString(object, QStringLiteral("userId"), userId, error)
        || !requiredString(object, QStringLiteral("sessionId"), sessionId, error)
        || !requiredString(object, QStringLiteral("eventName"), eventName, error)
        || !requiredDate(object, QStringLiteral("timestamp"), timestamp, error))
        return std::nullopt;
    std::optional<AnalyticsParameters> parameters;
    const QJsonValue value = object.value(QStringLiteral("eventParameters"));
    if (value.isObject()) {
        // Done before the loop so that an empty object still yields a set, empty map.
        parameters.emplace();
        const QJsonObject map = value.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // A single value that is not a string rejects the whole event. The error names
            // eventParameters, not the key inside it.
            if (!it.value().isString()) {
                QBSetError(error, readError(QStringLiteral("eventParameters")));
                return std::nullopt;
            }
            parameters->insert(it.key(), it.value().toString());
        }
    } else if (!value.isNull() && !value.isUndefined()) {
        // Reached by a value such as 5 or an array. Null and absent both mean that the event has
        // no parameters and are accepted.
        QBSetError(error, readError(QStringLiteral("eventParameters")));
        return std::nullopt;
    }
    return AnalyticsEvent(appId, userId, sessionId, eventName, timestamp, parameters);
}

AnalyticsRequest::AnalyticsRequest(QList<AnalyticsEventPtr> events) : m_events(std::move(events)) {}

// Each pointer is dereferenced unchecked, so the list must not contain null. The order of events
// is kept, and an empty list gives {"events":[]}.
QByteArray AnalyticsRequest::toJson() const
{
    QJsonArray events;
    for (const AnalyticsEventPtr& event : m_events)
        events.append(event->toJsonObject());
    return compact(QJsonObject{{QStringLiteral("events"), events}});
}

// All or nothing: one bad event discards the whole request, including the events already read.
std::optional<AnalyticsRequest> AnalyticsRequest::fromJson(const QByteArray& json, QBError* error)
{
    const std::optional<QJsonObject> object = parseObject(json, error);
    if (!object)
        return std::nullopt;
    const QJsonValue events = object->value(QStringLiteral("events"));
    if (!events.isArray()) {
        QBSetError(error, readError(QStringLiteral("events")));
        return std::nullopt;
    }
    QList<AnalyticsEventPtr> list;
    for (const QJsonValue& value : events.toArray()) {
        std::optional<AnalyticsEvent> event = value.isObject() ? AnalyticsEvent::fromJsonObject(value.toObject(), error) : std::nullopt;
        if (!event) {
            // An element that is not an object never reached the event reader, so its error is set
            // here. Otherwise the reader has already named the exact member, and that message must
            // not be overwritten.
            if (!value.isObject())
                QBSetError(error, readError(QStringLiteral("events")));
            return std::nullopt;
        }
        list.append(std::make_shared<const AnalyticsEvent>(std::move(*event)));
    }
    return AnalyticsRequest(list);
}

AnalyticsSessionStart::AnalyticsSessionStart(QString appId, QString userId, QString sessionId, QDateTime startTime, Details details)
    : m_appId(std::move(appId)),
      m_userId(std::move(userId)),
      m_sessionId(std::move(sessionId)),
      m_startTime(std::move(startTime)),
      m_details(std::move(details))
{
}

namespace {
// Pairs a JSON name with a pointer to the matching field of Details, so writing and reading can
// loop over the same table.
struct Member {
    const char* name;
    std::optional<QString> AnalyticsSessionStart::Details::*field;
};
// Both toJson and fromJson run through this table, so a row added here takes effect in both
// directions, and a field of Details without a row is neither written nor read.
const Member kMembers[] = {
    {"userAgent", &AnalyticsSessionStart::Details::userAgent},
    {"appVersion", &AnalyticsSessionStart::Details::appVersion},
    {"deviceType", &AnalyticsSessionStart::Details::deviceType},
    {"deviceModel", &AnalyticsSessionStart::Details::deviceModel},
    {"deviceVersion", &AnalyticsSessionStart::Details::deviceVersion},
    {"cpuArchitecture", &AnalyticsSessionStart::Details::cpuArchitecture},
    {"countryCode", &AnalyticsSessionStart::Details::countryCode},
    {"operatingSystem", &AnalyticsSessionStart::Details::operatingSystem},
    {"screenResolution", &AnalyticsSessionStart::Details::screenResolution},
    {"language", &AnalyticsSessionStart::Details::language},
    {"timezone", &AnalyticsSessionStart::Details::timezone},
};
} // namespace

QByteArray AnalyticsSessionStart::toJson() const
{
    QJsonObject object{{QStringLiteral("appId"), m_appId},
                       {QStringLiteral("userId"), m_userId},
                       {QStringLiteral("sessionId"), m_sessionId},
                       {QStringLiteral("startTime"), analyticsDateText(m_startTime)}};
    // The member access binds tighter than .*, so this picks the field that the row points to
    // within m_details.
    for (const Member& member : kMembers)
        putOptional(object, QString::fromLatin1(member.name), m_details.*member.field);
    return compact(object);
}

std::optional<AnalyticsSessionStart> AnalyticsSessionStart::fromJson(const QByteArray& json, QBError* error)
{
    const std::optional<QJsonObject> object = parseObject(json, error);
    if (!object)
        return std::nullopt;
    QString appId, userId, sessionId;
    QDateTime startTime;
    if (!requiredString(*object, QStringLiteral("appId"), appId, error) || !requiredString(*object, QStringLiteral("userId"), userId, error)
        || !requiredString(*object, QStringLiteral("sessionId"), sessionId, error)
        || !requiredDate(*object, QStringLiteral("startTime"), startTime, error))
        return std::nullopt;
    Details details;
    // Cannot fail: unusable details stay unset, and only the four required members above can
    // reject the record.
    for (const Member& member : kMembers)
        details.*member.field = optionalString(*object, QString::fromLatin1(member.name));
    return AnalyticsSessionStart(appId, userId, sessionId, startTime, details);
}

QString AnalyticsSessionStart::systemVersionText()
{
    // The kernel's numbers, patch always written: 6.1.0.
    const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('-')).value(0).split(QLatin1Char('.'));
    QStringList numbers;
    // Always yields three numbers. A part that is absent or not purely numeric becomes 0, so 6.8
    // gives 6.8.0, and a fourth part is ignored.
    for (int i = 0; i < 3; ++i)
        numbers << QString::number(parts.value(i).toInt());
    return numbers.join(QLatin1Char('.'));
}

namespace {
// Returns a null string when the file cannot be opened; trimming removes the line break that
// readLine keeps.
QString firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

QString cpuBrand()
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            if (line.startsWith(QLatin1String("model name")))
                return line.section(QLatin1Char(':'), 1).trimmed();
        }
    }
    return QSysInfo::currentCpuArchitecture();
}
} // namespace

AnalyticsSessionStart AnalyticsSessionStart::current(const QString& appId, const QString& userId, const QString& sessionId)
{
    const QString system = systemVersionText();
    Details details;
    details.userAgent = QStringLiteral("Linux/") + system;
    const QString shortVersion = QCoreApplication::applicationVersion();
    // The application object may not exist yet, and reading a property through a null pointer
    // would crash.
    const QString build = qApp ? qApp->property("CFBundleVersion").toString() : QString();
    // Version 2.4 with build 310 gives "2.4 (310)". If just one of them is known it stands alone,
    // and if neither is, the detail stays unset and is left out of the JSON.
    if (!shortVersion.isEmpty() && !build.isEmpty())
        details.appVersion = shortVersion + QStringLiteral(" (") + build + QLatin1Char(')');
    else if (!shortVersion.isEmpty() || !build.isEmpty())
        details.appVersion = shortVersion.isEmpty() ? build : shortVersion;
    details.deviceType = QStringLiteral("PC");
    // Assigning a string sets the optional even if the string is empty, so an unreadable model
    // name is written as "" and not omitted.
    details.deviceModel = firstLine(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    details.deviceVersion = QStringLiteral("Linux ") + system;
    details.cpuArchitecture = cpuBrand();
    const QLocale locale;
    // The locale name has the form language_TERRITORY, so de_DE gives DE.
    if (locale.territory() != QLocale::AnyTerritory)
        details.countryCode = locale.name().section(QLatin1Char('_'), 1, 1);
    // A name without an underscore leaves an empty section; clearing it keeps an empty country
    // code out of the record.
    if (details.countryCode && details.countryCode->isEmpty())
        details.countryCode.reset();
    details.operatingSystem = QStringLiteral("Linux ") + system;
    // Screens exist only under a QGuiApplication. In a console program, or before any application
    // object is created, the cast gives null and the resolution is reported as Unknown.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    // Geometry is in device-independent pixels, so it is multiplied by the ratio: 1280 by 800 at
    // ratio 2 gives 2560x1600. Fractions are cut off, so 1367 at 1.25 is 1708.
    if (!screen)
        details.screenResolution = QStringLiteral("Unknown");
    else
        details.screenResolution = QStringLiteral("%1x%2")
                                       .arg(qint64(screen->geometry().width() * screen->devicePixelRatio()))
                                       .arg(qint64(screen->geometry().height() * screen->devicePixelRatio()));
    const QStringList languages = locale.uiLanguages();
    details.language = languages.isEmpty() ? QStringLiteral("en") : languages.first();
    details.timezone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // The start time is taken last, after the details have been gathered.
    return AnalyticsSessionStart(appId, userId, sessionId, QDateTime::currentDateTimeUtc(), details);
}

AnalyticsSessionEnd::AnalyticsSessionEnd(QString sessionId) : m_sessionId(std::move(sessionId)) {}

QByteArray AnalyticsSessionEnd::toJson() const
{
    return compact(QJsonObject{{QStringLiteral("sessionId"), m_sessionId}});
}

std::optional<AnalyticsSessionEnd> AnalyticsSessionEnd::fromJson(const QByteArray& json, QBError* error)
{
    const std::optional<QJsonObject> object = parseObject(json, error);
    QString sessionId;
    // The order of the two tests matters: the object may be dereferenced only once it is known to
    // be set. Either failing step has already filled in the error.
    if (!object || !requiredString(*object, QStringLiteral("sessionId"), sessionId, error))
        return std::nullopt;
    return AnalyticsSessionEnd(sessionId);
}
