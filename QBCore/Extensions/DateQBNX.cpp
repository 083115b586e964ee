/*
 * Does day and month arithmetic on local dates and converts the resulting moments to UTC. The two
 * difference functions take the raw calendar difference, pull it one step towards zero when the
 * last unit is incomplete, then add 1.
 */
#include "DateQBNX.h"

#include <QCalendar>

namespace QBDate {

QDateTime yesterday()
{
    return QDateTime::currentDateTime().addDays(-1).toUTC();
}

QDateTime tomorrow()
{
    return QDateTime::currentDateTime().addDays(1).toUTC();
}

double yesterdayTimestamp()
{
    return double(yesterday().toMSecsSinceEpoch()) / 1000.0;
}

qint64 daysBetween(const QDateTime& date, const QDateTime& other)
{
    const QDateTime from = date.toLocalTime();
    const QDateTime to = other.toLocalTime();
    qint64 days = from.date().daysTo(to.date());
    // Monday 18:00 to Wednesday 09:00 is 2 calendar days but only 1 whole day, so the result is 2.
    if (days > 0 && to.time() < from.time())
        --days;
    else if (days < 0 && to.time() > from.time())
        ++days;
    // Added whatever the sign: the same moment gives 1, exactly one day back gives 0.
    return days + 1;
}

qint64 monthsBetween(const QDateTime& date, const QDateTime& other)
{
    const QDateTime from = date.toLocalTime();
    const QDateTime to = other.toLocalTime();
    qint64 months = qint64(to.date().year() - from.date().year()) * 12 + (to.date().month() - from.date().month());
    // A month counts once the same day and time is reached (clamped to the month's end).
    if (months > 0 && from.addMonths(int(months)) > to)
        --months;
    else if (months < 0 && from.addMonths(int(months)) < to)
        ++months;
    return months + 1;
}

QDateTime dateWithoutTimeUsingCalendar(const QDateTime& date, const QCalendar& calendar)
{
    const QCalendar::YearMonthDay parts = calendar.partsFromDate(date.toLocalTime().date());
    return calendar.dateFromParts(parts).startOfDay().toUTC();
}

QDateTime dateWithHour(const QDateTime& date, int hour, int minute, int second)
{
    return QDateTime(date.toLocalTime().date(), QTime(hour, minute, second)).toUTC();
}

} // namespace QBDate
