#pragma once

#include "MorrowOracleExport.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// How a date text was written, and so how it is written back. The first
// three are what users type; the last two are the forms the driver bridge
// reads Oracle's timestamps in (nine fraction digits, and an offset).
enum class OracleDateFormat {
    date,
    timestamp,
    timestampWithMilliseconds,
    timestampWithNanoseconds,
    timestampWithZone,
};

// A date text read without any locale, calendar or time zone of the user:
// the clock reading as written, its fraction to the nanosecond and, when the
// text carried one, its offset from UTC.
struct MORROWORACLE_EXPORT OracleDateDataParseResult {
    QDate date;
    QTime time;
    qint32 nanoseconds = 0;
    std::optional<qint32> offsetSeconds;
    OracleDateFormat format = OracleDateFormat::date;

    // The clock reading (with its offset when there is one).
    QDateTime dateTime() const;
};

// Oracle literals for values of the result grid, judged by the column's
// type, and a tolerant reader of the date texts users type. Texts and
// literals are written digit by digit in the Gregorian calendar, so neither
// the user's locale nor time zone changes them. Plain value object; any thread.
class MORROWORACLE_EXPORT OracleDataFormatter {
public:
    // Tries the milliseconds form, then seconds, then the date alone; also
    // reads single-digit fields, a "T" between date and time, up to nine
    // fraction digits and an offset (+01:00, -0330, Z). Nothing for a text
    // that names no valid date.
    static std::optional<OracleDateDataParseResult> parse(const QString& text);
    // The same as a point in time.
    static std::optional<QDateTime> dateFromString(const QString& text);
    // The canonical text of a parse in its own format.
    static QString stringFrom(const OracleDateDataParseResult& parsed);
    // Oracle's format mask for the format.
    static QString formatMask(OracleDateFormat format);

    // The literal of a value for a column of the given type: NULL for no
    // value; TO_DATE, TO_TIMESTAMP or TO_TIMESTAMP_TZ for points in time and
    // date texts in date and timestamp columns (a DATE keeps its time, a
    // zoned column or a text with an offset its offset); plain decimals
    // bare in numeric columns; everything else a quoted text.
    static QString sqlLiteral(const QVariant& value, const QString& columnTypeName);

    static bool isTimestampType(const QString& columnTypeName);
    static bool isZonedType(const QString& columnTypeName);
    static bool isDateType(const QString& columnTypeName);
    static bool isNumericType(const QString& columnTypeName);
};
