#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The texts the grid shows for SQL Server's money and date-time values,
// computed from the wire's counts alone: no calendar of the local zone, so a
// stored value reads the same on every machine and in every daylight-saving gap.
class MORROWMSSQLCORE_EXPORT MSSQLValueText {
public:
    // An exact decimal text of a count of ten-thousandths: 123456 is
    // "12.3456", -50000 is "-5" (trailing zeros dropped).
    static QByteArray moneyText(qint64 tenThousandths);
    // The same text into a buffer of at least kMoneyLength characters; answers its length.
    static constexpr int kMoneyLength = 24;
    static int moneyChars(qint64 tenThousandths, char* out);
    // Days counted from 1900-01-01.
    static QDate dateFromDays(qint64 days);
    // "HH:mm:ss." and the first precision digits of the seven-digit fraction
    // ("000" for precision 0).
    static QString timeText(quint64 hundredNanoseconds, int precision);
    // "yyyy-MM-dd HH:mm:ss." and the fraction as timeText.
    static QString dateTime2Text(qint64 days, quint64 hundredNanoseconds, int precision);
    // The wall-clock time of the value's own offset, then " +hh:mm" or " -hh:mm".
    static QString dateTimeOffsetText(qint64 days, quint64 hundredNanoseconds, int precision, int offsetMinutes);
    // smalldatetime: "yyyy-MM-dd HH:mm:ss".
    static QString smallDateTimeText(qint64 days, int minutes);
    // datetime: days and three-hundredths of a second, "yyyy-MM-dd HH:mm:ss.zzz".
    static QString dateTimeText(qint64 days, qint64 threeHundredths);
    // The same text into a buffer of at least kDateTimeLength characters,
    // without an allocation; answers its length.
    static constexpr int kDateTimeLength = 23;
    static int dateTimeChars(qint64 days, qint64 threeHundredths, char* out);
};
