/*
 * Converts the session settings to and from the nested dictionary of a saved connection, and turns
 * a time zone into the signed hour and minute text of a MySQL session. The two dictionary methods
 * must agree on their literal key names, while offsetTextForZone looks up the offset and leaves
 * the formatting to offsetText.
 */
#include "Connection/MySQLSessionPreferences.h"

#include <QDateTime>
#include <QTimeZone>

QVariantMap MySQLSessionPreferences::dictionaryForSessionPreferences(const MySQLSessionPreferences& preferences)
{
    return {
        {QStringLiteral("timezone"), preferences.timezone.isNull() ? QStringLiteral("") : preferences.timezone},
        {QStringLiteral("connectionTimeout"), preferences.connectionTimeout},
        {QStringLiteral("readTimeout"), preferences.readTimeout},
        {QStringLiteral("writeTimeout"), preferences.writeTimeout},
        {QStringLiteral("compress"), preferences.compressEnabled},
    };
}

MySQLSessionPreferences MySQLSessionPreferences::sessionPreferencesFromDictionary(const QVariantMap& dictionary)
{
    MySQLSessionPreferences preferences;
    if (dictionary.contains(QStringLiteral("timezone")))
        preferences.timezone = dictionary.value(QStringLiteral("timezone")).toString();
    // Missing or unreadable numbers convert to 0 and a missing flag to false, which match the
    // struct's defaults, so these need no contains check.
    preferences.connectionTimeout = dictionary.value(QStringLiteral("connectionTimeout")).toULongLong();
    preferences.readTimeout = dictionary.value(QStringLiteral("readTimeout")).toULongLong();
    preferences.writeTimeout = dictionary.value(QStringLiteral("writeTimeout")).toULongLong();
    preferences.compressEnabled = dictionary.value(QStringLiteral("compress")).toBool();
    return preferences;
}

QString MySQLSessionPreferences::offsetText(qint64 seconds)
{
    // Truncated toward zero, so -1800 is "-00:30".
    const qint64 hours = seconds / 3600;
    // Example: 19800 gives 5 hours and 330 % 60 = 30, so "+05:30". For -12600 both parts are
    // negative, -3 and -30, and are negated below to give "-03:30".
    const qint64 minutes = (seconds / 60) % 60;
    if (seconds < 0)
        return QString::asprintf("-%02lld:%02lld", -hours, -minutes);
    return QString::asprintf("+%02lld:%02lld", hours, minutes);
}

QString MySQLSessionPreferences::offsetTextForZone(const QString& zoneName)
{
    // The offset is taken at the present moment, so a zone with daylight saving gives different
    // texts in summer and winter.
    const QTimeZone zone(zoneName.toUtf8());
    return offsetText(zone.isValid() ? zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) : 0);
}
