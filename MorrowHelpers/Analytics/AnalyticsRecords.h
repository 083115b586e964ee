/*
 * Holds the values that describe one analytics session: its start, the events inside it, the
 * request that carries a list of events, and its end. No type here has a setter, so a changed
 * event means building a new one, and AnalyticsEventPtr lets several lists hold the same const
 * event. The session id is what ties the start, event and end records together. The types convert
 * to JSON and back, and the reading side returns an optional that callers must check before use.
 */
#pragma once

#include "MorrowHelpersExport.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

// A forward declaration is enough because the error type appears below only as a pointer.
class QBError;

using AnalyticsParameters = QMap<QString, QString>;

// The records the analytics client sends, as compact JSON with ISO 8601
// dates in UTC and whole seconds. Absent optionals are left out, never null.
class MORROWHELPERS_EXPORT AnalyticsEvent {
public:
    AnalyticsEvent(QString appId, QString userId, QString sessionId, QString eventName, QDateTime timestamp,
                   std::optional<AnalyticsParameters> eventParameters);

    const QString& appId() const { return m_appId; }
    const QString& userId() const { return m_userId; }
    const QString& sessionId() const { return m_sessionId; }
    const QString& eventName() const { return m_eventName; }
    const QDateTime& timestamp() const { return m_timestamp; }
    const std::optional<AnalyticsParameters>& eventParameters() const { return m_eventParameters; }

    // Returns an object rather than bytes, unlike the other records, because the service sends
    // events only inside an AnalyticsRequest.
    QJsonObject toJsonObject() const;
    static std::optional<AnalyticsEvent> fromJsonObject(const QJsonObject& object, QBError* error = nullptr);

private:
    QString m_appId;
    QString m_userId;
    QString m_sessionId;
    QString m_eventName;
    QDateTime m_timestamp;
    // No value and an empty map are different states: AnalyticsService::allowedParameters keeps
    // the first as it is, and gives the second when it drops every key.
    std::optional<AnalyticsParameters> m_eventParameters;
};

using AnalyticsEventPtr = std::shared_ptr<const AnalyticsEvent>;

class MORROWHELPERS_EXPORT AnalyticsRequest {
public:
    explicit AnalyticsRequest(QList<AnalyticsEventPtr> events);
    const QList<AnalyticsEventPtr>& events() const { return m_events; }
    QByteArray toJson() const;
    static std::optional<AnalyticsRequest> fromJson(const QByteArray& json, QBError* error = nullptr);

private:
    // Holds shared pointers, so a request built from a batch does not copy the events themselves.
    QList<AnalyticsEventPtr> m_events;
};

class MORROWHELPERS_EXPORT AnalyticsSessionStart {
public:
    // Each field is optional on its own, so one missing detail does not affect the rest.
    struct Details {
        std::optional<QString> userAgent, appVersion, deviceType, deviceModel, deviceVersion, cpuArchitecture,
            countryCode, operatingSystem, screenResolution, language, timezone;
    };
    AnalyticsSessionStart(QString appId, QString userId, QString sessionId, QDateTime startTime, Details details);

    const QString& appId() const { return m_appId; }
    const QString& userId() const { return m_userId; }
    const QString& sessionId() const { return m_sessionId; }
    const QDateTime& startTime() const { return m_startTime; }
    const Details& details() const { return m_details; }

    QByteArray toJson() const;
    static std::optional<AnalyticsSessionStart> fromJson(const QByteArray& json, QBError* error = nullptr);

    // Filled from the running machine.
    static AnalyticsSessionStart current(const QString& appId, const QString& userId, const QString& sessionId);
    static QString systemVersionText();

private:
    QString m_appId;
    QString m_userId;
    QString m_sessionId;
    QDateTime m_startTime;
    Details m_details;
};

class MORROWHELPERS_EXPORT AnalyticsSessionEnd {
public:
    // Needs only the session id. The service passes the same one that it gave to the session start
    // and to the events it creates.
    explicit AnalyticsSessionEnd(QString sessionId);
    const QString& sessionId() const { return m_sessionId; }
    QByteArray toJson() const;
    static std::optional<AnalyticsSessionEnd> fromJson(const QByteArray& json, QBError* error = nullptr);

private:
    QString m_sessionId;
};

MORROWHELPERS_EXPORT QString analyticsDateText(const QDateTime& date);
