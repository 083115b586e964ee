#pragma once

#include "QBCoreExport.h"

#include <QDateTime>

class QCalendar;

// Calendar arithmetic happens in the local time zone; results are UTC.
namespace QBDate {

QBCORE_EXPORT QDateTime yesterday();
QBCORE_EXPORT QDateTime tomorrow();
// Seconds since 1970 of yesterday().
QBCORE_EXPORT double yesterdayTimestamp();
// Whole days (or months) from date to other, plus 1: both end days count.
QBCORE_EXPORT qint64 daysBetween(const QDateTime& date, const QDateTime& other);
QBCORE_EXPORT qint64 monthsBetween(const QDateTime& date, const QDateTime& other);
// The start of the date's day in that calendar.
QBCORE_EXPORT QDateTime dateWithoutTimeUsingCalendar(const QDateTime& date, const QCalendar& calendar);
// The date's day at that time.
QBCORE_EXPORT QDateTime dateWithHour(const QDateTime& date, int hour, int minute, int second);

} // namespace QBDate
