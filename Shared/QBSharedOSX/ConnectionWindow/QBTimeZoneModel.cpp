/*
 * Builds the list of time zones with their current GMT offsets, formatted for display and sorted.
 */
#include "ConnectionWindow/QBTimeZoneModel.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

QString QBTimeZoneModel::displayFor(const QString& zoneName, qint64 secondsFromGMT)
{
    // Division truncates toward zero: 19800 gives "+05:30", and -12600 gives -3 hours and 30
    // minutes, shown as "-3:30".
    const qint64 hours = secondsFromGMT / 3600;
    const qint64 minutes = qAbs((secondsFromGMT / 60) % 60);
    const QString sign = secondsFromGMT >= 3600 ? QStringLiteral("+") : QString();
    // A negative hour is two characters already: padding never meets its sign.
    return QStringLiteral("(GMT %1%2:%3) %4")
        .arg(sign, QString::number(hours).rightJustified(2, u'0'), QString::number(minutes).rightJustified(2, u'0'),
             zoneName);
}

QList<QBTimeZoneModel> QBTimeZoneModel::allZones()
{
    // One instant serves all zones, so their offsets, daylight saving included, are comparable.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QBTimeZoneModel> zones;
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
        const qint64 seconds = QTimeZone(id).offsetFromUtc(now);
        zones.append({displayFor(QString::fromUtf8(id), seconds), seconds});
    }
    std::sort(zones.begin(), zones.end(), [](const QBTimeZoneModel& a, const QBTimeZoneModel& b) {
        // Zones with equal offsets share the same prefix, so comparing the display text sorts them
        // by name.
        return a.secondsFromGMT != b.secondsFromGMT ? a.secondsFromGMT < b.secondsFromGMT : a.display < b.display;
    });
    return zones;
}
