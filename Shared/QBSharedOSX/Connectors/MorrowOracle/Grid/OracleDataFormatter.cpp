/*
 * Turns grid values into Oracle SQL literals and reads typed date texts back into their parts. The
 * path for a date text runs from parse, which records the fields and the form they were written
 * in, through stringFrom, which rewrites them with full padding, to formatMask, which names that
 * same form to Oracle. sqlLiteral ties these together and picks the literal by column type first
 * and value type second, with a quoted text as the last resort. No state is kept between calls,
 * but the text forms and the masks must change together.
 */
#include "Grid/OracleDataFormatter.h"

#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>
#include <QTimeZone>

namespace {

QString oracleQuoted(const QString& text)
{
    QString doubled = text;
    // An inner quote would end the literal early, so O'Brien becomes 'O''Brien'.
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

QString oracleDigits(int value, int width)
{
    // The width is a minimum: 7 at width 2 gives "07", while a longer number is not cut.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString oracleTwoDigits(int value)
{
    return oracleDigits(value, 2);
}

QString oracleDateText(QDate date)
{
    return QStringLiteral("%1-%2-%3").arg(oracleDigits(date.year(), 4), oracleTwoDigits(date.month()), oracleTwoDigits(date.day()));
}

QString oracleTimeText(QTime time)
{
    return QStringLiteral("%1:%2:%3").arg(oracleTwoDigits(time.hour()), oracleTwoDigits(time.minute()),
                                          oracleTwoDigits(time.second()));
}

QString oracleOffsetText(qint32 seconds)
{
    // The sign is written apart from the size, so a negative offset doesn't yield negative
    // minutes: -12600 seconds is 210 minutes and gives "-03:30". Seconds below a full minute are
    // dropped.
    const qint32 minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3").arg(QString(seconds < 0 ? u'-' : u'+'), oracleTwoDigits(minutes / 60),
                                         oracleTwoDigits(minutes % 60));
}

QString oracleCall(const QString& function, const QString& text, OracleDateFormat format)
{
    // The text goes between the quotes without doubling, so callers may pass only digits, signs
    // and separators built by the helpers above.
    return QStringLiteral("%1('%2','%3')").arg(function, text, OracleDataFormatter::formatMask(format));
}

} // namespace

QDateTime OracleDateDataParseResult::dateTime() const
{
    // QTime counts in milliseconds, so 123456789 nanoseconds add 123 ms and the rest is lost here;
    // stringFrom reads the nanoseconds field instead. A date alone has no valid time and becomes
    // midnight.
    const QTime clock = time.isValid() ? time.addMSecs(nanoseconds / 1000000) : QTime(0, 0);
    if (offsetSeconds)
        return QDateTime(date, clock, QTimeZone(*offsetSeconds));
    // Without an offset the reading is labelled UTC, which has no daylight saving gaps, so its
    // hours and minutes come back as written.
    return QDateTime(date, clock, Qt::UTC);
}

std::optional<OracleDateDataParseResult> OracleDataFormatter::parse(const QString& text)
{
    // Groups 1 to 3 are the date, 4 to 6 the clock, 7 the fraction and 8 the offset. Fraction and
    // offset are only accepted after a full clock with seconds, and the year needs exactly four
    // digits.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:(?:\s+|T)(\d{1,2}):(\d{1,2}):(\d{1,2})(?:\.(\d{1,9}))?)"
        R"((?:\s*(Z|[+-]\d{1,2}(?::?\d{2})?))?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    OracleDateDataParseResult result;
    result.date = QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!result.date.isValid())
        return std::nullopt;
    // The time stays invalid and the format stays date, which is how the other methods tell a date
    // alone from one at midnight.
    if (match.captured(4).isEmpty())
        return result;
    result.time = QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!result.time.isValid())
        return std::nullopt;
    const QString fraction = match.captured(7);
    // The fraction is padded on the right to nine digits, so ".5" becomes 500000000. The largest
    // value, 999999999, still fits an int.
    result.nanoseconds = fraction.isEmpty() ? 0 : QString(fraction + QString(9 - fraction.size(), u'0')).toInt();
    // The count of digits typed decides, not their value: ".120" is written back with three
    // digits, ".1200" with nine.
    result.format = fraction.isEmpty()       ? OracleDateFormat::timestamp
                    : fraction.size() <= 3 ? OracleDateFormat::timestampWithMilliseconds
                                           : OracleDateFormat::timestampWithNanoseconds;
    const QString offset = match.captured(8);
    if (!offset.isEmpty()) {
        qint32 seconds = 0;
        if (offset != QLatin1String("Z")) {
            const QString digits = offset.mid(1).remove(u':');
            // The last two digits are minutes only when there are more than two: "0330" is 3 and
            // 30, "130" is 1 and 30, "05" is 5 hours.
            const int hours = digits.left(digits.size() > 2 ? digits.size() - 2 : digits.size()).toInt();
            const int minutes = digits.size() > 2 ? digits.right(2).toInt() : 0;
            if (hours > 14 || minutes > 59)
                return std::nullopt;
            // For "-0330" this gives (3 * 60 + 30) * 60 * -1 = -12600.
            seconds = (hours * 60 + minutes) * 60 * (offset.startsWith(u'-') ? -1 : 1);
        }
        // "Z" stores 0, which differs from an empty offset: sqlLiteral then still picks
        // TO_TIMESTAMP_TZ.
        result.offsetSeconds = seconds;
        // An offset overrides the format chosen from the fraction, so such a text is written back
        // with nine fraction digits however many were typed.
        result.format = OracleDateFormat::timestampWithZone;
    }
    return result;
}

std::optional<QDateTime> OracleDataFormatter::dateFromString(const QString& text)
{
    const auto parsed = parse(text);
    return parsed ? std::optional<QDateTime>(parsed->dateTime()) : std::nullopt;
}

QString OracleDataFormatter::stringFrom(const OracleDateDataParseResult& parsed)
{
    // The format field alone decides how much is written. "2024-1-5T7:8:9.5" was parsed as
    // milliseconds and comes out as "2024-01-05 07:08:09.500".
    QString text = oracleDateText(parsed.date);
    if (parsed.format == OracleDateFormat::date)
        return text;
    text += u' ' + oracleTimeText(parsed.time);
    switch (parsed.format) {
    case OracleDateFormat::timestampWithMilliseconds:
        return text + QStringLiteral(".%1").arg(parsed.nanoseconds / 1000000, 3, 10, QLatin1Char('0'));
    case OracleDateFormat::timestampWithNanoseconds:
        return text + QStringLiteral(".%1").arg(parsed.nanoseconds, 9, 10, QLatin1Char('0'));
    case OracleDateFormat::timestampWithZone:
        return text + QStringLiteral(".%1 %2").arg(oracleDigits(parsed.nanoseconds, 9),
                                                   oracleOffsetText(parsed.offsetSeconds.value_or(0)));
    default:
        return text;
    }
}

QString OracleDataFormatter::formatMask(OracleDateFormat format)
{
    // Each mask describes exactly the text stringFrom writes for the same format.
    switch (format) {
    case OracleDateFormat::date:
        return QStringLiteral("YYYY-MM-DD");
    case OracleDateFormat::timestamp:
        return QStringLiteral("YYYY-MM-DD HH24:MI:SS");
    case OracleDateFormat::timestampWithMilliseconds:
        return QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF3");
    case OracleDateFormat::timestampWithNanoseconds:
        return QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF9");
    case OracleDateFormat::timestampWithZone:
        return QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM");
    }
    return {};
}

bool OracleDataFormatter::isTimestampType(const QString& columnTypeName)
{
    // A prefix is enough because the type name can carry a precision and a zone, as in
    // "TIMESTAMP(6) WITH TIME ZONE".
    return columnTypeName.trimmed().startsWith(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive);
}

bool OracleDataFormatter::isZonedType(const QString& columnTypeName)
{
    // "WITH LOCAL TIME ZONE" contains the words too, so those columns also get a literal with an
    // offset.
    return isTimestampType(columnTypeName) && columnTypeName.contains(QLatin1String("TIME ZONE"), Qt::CaseInsensitive);
}

bool OracleDataFormatter::isDateType(const QString& columnTypeName)
{
    return columnTypeName.trimmed().compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0;
}

bool OracleDataFormatter::isNumericType(const QString& columnTypeName)
{
    // INTERVAL holds INT and BINARY_FLOAT FLOAT: both take numbers bare too.
    static const char* const words[] = {"NUMBER", "INT", "FLOAT", "DOUBLE", "DECIMAL", "NUMERIC"};
    return std::any_of(std::begin(words), std::end(words), [&](const char* word) {
        return columnTypeName.contains(QLatin1String(word), Qt::CaseInsensitive);
    });
}

QString OracleDataFormatter::sqlLiteral(const QVariant& value, const QString& columnTypeName)
{
    // This comes before the type checks so that a missing value is NULL in a column of any type,
    // never a quoted text.
    if (!value.isValid() || isQBNull(value))
        return QStringLiteral("NULL");
    const bool timestamp = isTimestampType(columnTypeName);
    const bool date = isDateType(columnTypeName);
    const int type = value.typeId();
    if ((type == QMetaType::QDateTime || type == QMetaType::QDate) && (timestamp || date)) {
        if (type == QMetaType::QDate)
            return oracleCall(timestamp ? QStringLiteral("TO_TIMESTAMP") : QStringLiteral("TO_DATE"),
                              oracleDateText(value.toDate()), OracleDateFormat::date);
        // The value's own clock reading is used without conversion to UTC; only a zoned column
        // also records the offset it was read at.
        const QDateTime moment = value.toDateTime();
        const QString clock = oracleDateText(moment.date()) + u' ' + oracleTimeText(moment.time());
        if (date)
            return oracleCall(QStringLiteral("TO_DATE"), clock, OracleDateFormat::timestamp);
        const QString millis = clock + QStringLiteral(".%1").arg(moment.time().msec(), 3, 10, QLatin1Char('0'));
        if (!isZonedType(columnTypeName))
            return oracleCall(QStringLiteral("TO_TIMESTAMP"), millis, OracleDateFormat::timestampWithMilliseconds);
        // Three fraction digits with an offset is a form formatMask doesn't offer, so the mask is
        // spelled out here.
        return QStringLiteral("TO_TIMESTAMP_TZ('%1 %2','YYYY-MM-DD HH24:MI:SS.FF3 TZH:TZM')")
            .arg(millis, oracleOffsetText(moment.offsetFromUtc()));
    }
    if (isNumericType(columnTypeName)) {
        // Strings are held back for the stricter check below, because text written bare becomes
        // part of the statement itself. A value that passes neither check falls through to a
        // quoted literal.
        if (type != QMetaType::QString && QBVariant::isNumber(value)) {
            if (const auto text = QBVariant::numberText(value))
                return *text;
        }
        if (type == QMetaType::QString && QBEditRowHelper::isNumericLiteral(value.toString()))
            return value.toString();
    }
    if (type == QMetaType::QString) {
        const QString text = value.toString();
        if (timestamp || date) {
            if (const auto parsed = parse(text)) {
                // A DATE holds no fraction and no zone: those texts go as
                // timestamps, which Oracle converts on assignment.
                const QString function = parsed->offsetSeconds ? QStringLiteral("TO_TIMESTAMP_TZ")
                                         : (date && (parsed->format == OracleDateFormat::date ||
                                                     parsed->format == OracleDateFormat::timestamp))
                                             ? QStringLiteral("TO_DATE")
                                             : QStringLiteral("TO_TIMESTAMP");
                // The parsed fields are written anew instead of the user's text, so the text fits
                // the mask: "2024-1-5" in a DATE column gives TO_DATE('2024-01-05','YYYY-MM-DD').
                // Text that doesn't parse is quoted as typed below.
                return oracleCall(function, stringFrom(*parsed), parsed->format);
            }
        }
        return oracleQuoted(text);
    }
    if (type == QMetaType::QDateTime)
        return oracleQuoted(value.toDateTime().toString(Qt::ISODateWithMs));
    return oracleQuoted(value.toString());
}
