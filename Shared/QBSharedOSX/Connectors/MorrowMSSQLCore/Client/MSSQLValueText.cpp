/*
 * Turns SQL Server's raw money and date-time counts into text with integer arithmetic. moneyChars
 * and dateTimeChars write into the caller's buffer, add no end zero and answer the length;
 * moneyText and dateTimeText wrap them. The other date texts join a QDate from dateFromDays with
 * the clock and fraction helpers, while dateTimeChars works out the calendar date itself. Nothing
 * is shared between calls.
 */
#include "Client/MSSQLValueText.h"

namespace {

// One tick is 100 nanoseconds.
constexpr quint64 kTicksPerSecond = 10000000;

QString clockText(quint64 seconds)
{
    // Hours wrap at 24, so 86400 seconds read 00:00:00; a carry into the date is the caller's
    // work.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString fractionText(quint64 hundredNanoseconds, int precision)
{
    if (precision <= 0)
        return QStringLiteral("000");
    // Padded to seven digits before the cut, so leading zeros survive: 500000 ticks are "0500000",
    // and precision 3 gives "050". Digits beyond the precision are cut, not rounded.
    return QStringLiteral("%1").arg(hundredNanoseconds % kTicksPerSecond, 7, 10, QLatin1Char('0')).left(qMin(precision, 7));
}

} // namespace

QByteArray MSSQLValueText::moneyText(qint64 tenThousandths)
{
    // The longest text, "-922337203685477.5808", has 21 characters and fits.
    char text[kMoneyLength];
    return QByteArray(text, moneyChars(tenThousandths, text));
}

int MSSQLValueText::moneyChars(qint64 tenThousandths, char* out)
{
    const bool negative = tenThousandths < 0;
    // Through unsigned, so the smallest count has a magnitude too.
    const quint64 magnitude = negative ? 0 - quint64(tenThousandths) : quint64(tenThousandths);
    char digits[24];
    int count = 0;
    quint64 whole = magnitude / 10000;
    // Runs at least once, so a value below one still gets its zero: the count 5000 gives "0.5".
    do {
        digits[count++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    int length = 0;
    if (negative && magnitude != 0)
        out[length++] = '-';
    while (count > 0)
        out[length++] = digits[--count];
    // The fraction's four digits, trailing zeros dropped.
    int fraction = int(magnitude % 10000);
    // Counts the digits still to be written, which keeps the fraction's leading zeros. For 100500
    // the fraction 500 shrinks to 5 with two places left, and the text is "10.05". A zero fraction
    // ends with no places and so no point.
    int places = 4;
    while (places > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    if (places > 0) {
        out[length++] = '.';
        for (int place = places - 1; place >= 0; --place) {
            out[length + place] = char('0' + fraction % 10);
            fraction /= 10;
        }
        length += places;
    }
    return length;
}

QDate MSSQLValueText::dateFromDays(qint64 days)
{
    return QDate(1900, 1, 1).addDays(days);
}

QString MSSQLValueText::timeText(quint64 hundredNanoseconds, int precision)
{
    return clockText(hundredNanoseconds / kTicksPerSecond) + u'.' + fractionText(hundredNanoseconds, precision);
}

QString MSSQLValueText::dateTime2Text(qint64 days, quint64 hundredNanoseconds, int precision)
{
    return dateFromDays(days).toString(QStringLiteral("yyyy-MM-dd ")) + timeText(hundredNanoseconds, precision);
}

QString MSSQLValueText::dateTimeOffsetText(qint64 days, quint64 hundredNanoseconds, int precision, int offsetMinutes)
{
    constexpr qint64 ticksPerDay = qint64(kTicksPerSecond) * 86400;
    // The stored time is UTC, so the offset is added and may leave the day: 23:30 with +60 minutes
    // becomes 00:30 of the next day, 00:30 with -60 becomes 23:30 of the day before.
    qint64 ticks = qint64(hundredNanoseconds) + qint64(offsetMinutes) * 60 * qint64(kTicksPerSecond);
    qint64 localDays = days;
    // Negative ticks are lifted first, because / and % round towards zero and would give a
    // negative clock time.
    while (ticks < 0) {
        ticks += ticksPerDay;
        --localDays;
    }
    localDays += ticks / ticksPerDay;
    ticks %= ticksPerDay;
    // The sign is written apart: -90 becomes "-01:30", where dividing the signed number would put
    // a minus into both parts.
    const int size = qAbs(offsetMinutes);
    return dateTime2Text(localDays, quint64(ticks), precision)
        + QStringLiteral(" %1%2:%3")
              .arg(QChar(offsetMinutes < 0 ? u'-' : u'+'))
              .arg(size / 60, 2, 10, QLatin1Char('0'))
              .arg(size % 60, 2, 10, QLatin1Char('0'));
}

QString MSSQLValueText::smallDateTimeText(qint64 days, int minutes)
{
    return dateFromDays(days).toString(QStringLiteral("yyyy-MM-dd ")) + clockText(quint64(minutes) * 60);
}

QString MSSQLValueText::dateTimeText(qint64 days, qint64 threeHundredths)
{
    char text[kDateTimeLength];
    return QString::fromLatin1(text, dateTimeChars(days, threeHundredths, text));
}

int MSSQLValueText::dateTimeChars(qint64 days, qint64 threeHundredths, char* out)
{
    // The civil date of a day count (proleptic Gregorian, as datetime's
    // 1753-9999 range needs), from days since 1970-01-01.
    const qint64 z = days - 25567 + 719468;
    // z counts days from 1 March of year 0, and 146097 days make a 400-year era. The shift for a
    // negative z makes the division round down. Day 0 gives z 693901, era 4 and day 109513 of that
    // era.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // The year starts in March here, so the leap day comes last and month lengths follow one
    // formula. Months 10 and 11 are January and February of the next civil year, hence the added 1
    // below. Day 0 has year 299 of its era, day 306 and month 10, which gives 1900-01-01.
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const qint64 day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const qint64 month = mp < 10 ? mp + 3 : mp - 9;
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // SQL Server rounds its 1/300 s ticks to whole milliseconds (.000, .003, .007).
    const qint64 milliseconds = (threeHundredths * 10 + 1) / 3;
    // Ticks 1, 2 and 3 have become 3, 7 and 10 milliseconds.
    const qint64 seconds = milliseconds / 1000;
    const qint64 fields[] = {year, month, day, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60, milliseconds % 1000};
    // The widths add up to 17 and the separators to 6, exactly kDateTimeLength. A changed field
    // has to change that constant too.
    const int widths[] = {4, 2, 2, 2, 2, 2, 3};
    const char separators[] = {'-', '-', ' ', ':', ':', '.', '\0'};
    int at = 0;
    for (int field = 0; field < 7; ++field) {
        qint64 value = fields[field];
        // Filled from the last digit back, which pads with zeros on the left.
        for (int digit = widths[field] - 1; digit >= 0; --digit) {
            out[at + digit] = char('0' + value % 10);
            value /= 10;
        }
        at += widths[field];
        if (separators[field])
            out[at++] = separators[field];
    }
    return at;
}
