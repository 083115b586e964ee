/*
 * Checks how raw SQL Server values become display text and how server messages are worded and
 * classed. The value tests pass plain integers (scaled money, days counted from 1900-01-01, ticks
 * within a day) and compare the whole resulting text. The message test fills one message, then
 * changes its severity and type in turn, so its later checks depend on the earlier assignments.
 */
#include "Client/MSSQLDatabaseMessage.h"
#include "Client/MSSQLValueText.h"

#include <gtest/gtest.h>

namespace {

TEST(MSSQLValueText, MoneyIsExact)
{
    // The integer counts ten-thousandths, so 123456 gives 12.3456. Trailing zeros are dropped, and
    // the point with them: -50000 gives -5.
    EXPECT_EQ(MSSQLValueText::moneyText(123456), QByteArray("12.3456"));
    EXPECT_EQ(MSSQLValueText::moneyText(-50000), QByteArray("-5"));
    EXPECT_EQ(MSSQLValueText::moneyText(10), QByteArray("0.001"));
    EXPECT_EQ(MSSQLValueText::moneyText(-1), QByteArray("-0.0001"));
    EXPECT_EQ(MSSQLValueText::moneyText(0), QByteArray("0"));
    // The smallest qint64 has no positive counterpart, so its digits cannot be had by negating it
    // in the same type.
    EXPECT_EQ(MSSQLValueText::moneyText(std::numeric_limits<qint64>::min()), QByteArray("-922337203685477.5808"));
}

TEST(MSSQLValueText, DatesAndTimes)
{
    // Times count 100 ns ticks. At scale 3 the fraction 1234567 shows as .123, and scale 0 still
    // prints .000.
    constexpr quint64 second = 10000000;
    const quint64 time = (13 * 3600 + 45 * 60 + 10) * second + 1234567;
    EXPECT_EQ(MSSQLValueText::timeText(time, 3), QStringLiteral("13:45:10.123"));
    EXPECT_EQ(MSSQLValueText::timeText(second / 2, 7), QStringLiteral("00:00:00.5000000"));
    EXPECT_EQ(MSSQLValueText::timeText(8 * 3600 * second, 0), QStringLiteral("08:00:00.000"));
    // 2020-01-02 is day 43830; the stored time is UTC, shown at its own offset.
    const quint64 utc = (3 * 3600 + 4 * 60 + 5) * second + 1234567;
    EXPECT_EQ(MSSQLValueText::dateTimeOffsetText(43830, utc, 7, -90), QStringLiteral("2020-01-02 01:34:05.1234567 -01:30"));
    EXPECT_EQ(MSSQLValueText::dateTimeOffsetText(43830, utc, 7, 330), QStringLiteral("2020-01-02 08:34:05.1234567 +05:30"));
    // Midnight UTC less 30 minutes is 23:30 of the day before, so the offset must move the date
    // too.
    EXPECT_EQ(MSSQLValueText::dateTimeOffsetText(43830, 0, 0, -30), QStringLiteral("2020-01-01 23:30:00.000 -00:30"));
    EXPECT_EQ(MSSQLValueText::smallDateTimeText(1, 90), QStringLiteral("1900-01-02 01:30:00"));
    EXPECT_EQ(MSSQLValueText::dateFromDays(0), QDate(1900, 1, 1));
    // 2021-03-28 02:30 does not exist in Europe/Berlin; the stored value is shown as stored.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // The second argument counts 1/300 s: the 2 left over are 6.67 ms, rounded to .007.
    EXPECT_EQ(MSSQLValueText::dateTimeText(44281, (2 * 3600 + 30 * 60) * 300 + 2), QStringLiteral("2021-03-28 02:30:00.007"));
    qunsetenv("TZ");
    tzset();
    EXPECT_EQ(MSSQLValueText::dateTime2Text(0, 1, 7), QStringLiteral("1900-01-01 00:00:00.0000001"));
    // datetime's whole range, leap days included.
    EXPECT_EQ(MSSQLValueText::dateTimeText(-53690, 0), QStringLiteral("1753-01-01 00:00:00.000"));
    EXPECT_EQ(MSSQLValueText::dateTimeText(2958463, 86399 * 300 + 299), QStringLiteral("9999-12-31 23:59:59.997"));
    EXPECT_EQ(MSSQLValueText::dateTimeText(36583, 1), QStringLiteral("2000-02-29 00:00:00.003"));
}

TEST(MSSQLDatabaseMessage, TextsAndErrors)
{
    MSSQLDatabaseMessage message;
    message.type = 1;
    message.msgno = 208;
    message.severity = 16;
    message.msgstate = 1;
    message.line = 3;
    message.procname = QStringLiteral("p");
    message.msgtext = QStringLiteral("Invalid object name 'x'.");
    EXPECT_EQ(message.description(), QStringLiteral("Msg 208, Level 16, State 1, Procedure p, Line 3\r\nInvalid object name 'x'."));
    EXPECT_TRUE(message.isError());
    message.severity = 10;
    EXPECT_FALSE(message.isError());
    // Severity 10 is no error for type 1, but type 0 is an error even then.
    message.type = 0;
    EXPECT_TRUE(message.isError());
    EXPECT_EQ(MSSQLDatabaseMessage::cleanText("  Adaptive Server is unavailable or does not exist \n"),
              QStringLiteral("Host is unavailable or does not exist"));
    EXPECT_TRUE(MSSQLDatabaseMessage::isDroppedServerMessage(5701));
    EXPECT_TRUE(MSSQLDatabaseMessage::isDroppedServerMessage(5703));
    // 5702 lies between the two dropped numbers, so they are matched singly, not as a range.
    EXPECT_FALSE(MSSQLDatabaseMessage::isDroppedServerMessage(5702));
}

} // namespace
