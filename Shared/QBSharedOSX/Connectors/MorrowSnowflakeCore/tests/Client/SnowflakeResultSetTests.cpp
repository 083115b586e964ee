/*
 * Checks how raw cells from the service become displayed or typed values. The first test calls the
 * static timestamp formatter directly with the service's raw texts. The second scripts a result
 * with one column per kind and reads it through a connected client, by index and by name, so it
 * covers the cursor, the column types and nulls as well. It changes the shared fake's script and
 * time zone and restores both at its end.
 */
#include "Client/SnowflakeClient.h"
#include "Client/SnowflakeDatabaseResultSet.h"
#include "Library/SnowflakeLibrary.h"
#include "SnowflakeTestSupport.h"

#include <QBCore/Platform/QBNull.h>
#include <Snowflake/FakeSnowflakeServer.h>

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// One formatter case: the raw text is seconds since 1970, followed for TimestampTz by an offset.
// The zone is filled in for TimestampLtz, which carries no offset of its own.
struct TimestampCase {
    const char* raw;
    SFDBType type;
    const char* zone;
    const char* shown;
};

QString shown(const char* raw, SFDBType type, const char* zone = "")
{
    return QString::fromUtf8(SnowflakeDatabaseResultSet::timestampDisplay(raw, qsizetype(qstrlen(raw)), int(type),
                                                                          QString::fromUtf8(zone)));
}

} // namespace

TEST(SnowflakeResultSet, WritesTimestampsInTheirZones)
{
    // The number after a TimestampTz is its offset in minutes plus 1440: 1500 is +60 or +0100,
    // 1110 is -330 or -0530, and 1410 is -30, where the sign must survive an hour of 00. A
    // nine-digit fraction loses trailing zeros down to three digits (.120000000 becomes .120),
    // while a short one such as .5 stays as it came.
    const TimestampCase cases[] = {
        {"0.123456789", SFDBType::TimestampNtz, "", "1970-01-01 00:00:00.123456789"},
        {"0", SFDBType::TimestampNtz, "", "1970-01-01 00:00:00.000"},
        {"0.000000000 1500", SFDBType::TimestampTz, "", "1970-01-01 01:00:00.000 +0100"},
        {"0.000000000 1110", SFDBType::TimestampTz, "", "1969-12-31 18:30:00.000 -0530"},
        {"0.000000000 1440", SFDBType::TimestampTz, "", "1970-01-01 00:00:00.000 +0000"},
        {"0.000000000 1410", SFDBType::TimestampTz, "", "1969-12-31 23:30:00.000 -0030"},
        {"0.5", SFDBType::TimestampLtz, "Asia/Tokyo", "1970-01-01 09:00:00.5 +0900"},
        {"1700000000.120000000", SFDBType::TimestampNtz, "", "2023-11-14 22:13:20.120"},
        // Before 1970 the fraction counts from the earlier second.
        {"-1.250000000", SFDBType::TimestampNtz, "", "1969-12-31 23:59:58.750"},
        // The offset in force on that day: winter and summer in Berlin.
        {"1704067200.000000000", SFDBType::TimestampLtz, "Europe/Berlin", "2024-01-01 01:00:00.000 +0100"},
        {"1719792000.000000000", SFDBType::TimestampLtz, "Europe/Berlin", "2024-07-01 02:00:00.000 +0200"},
    };
    for (const TimestampCase& c : cases)
        EXPECT_EQ(shown(c.raw, c.type, c.zone), QString::fromUtf8(c.shown)) << c.raw << " " << c.zone;
}

TEST(SnowflakeResultSet, EveryTypeHasAValueAndNullIsNull)
{
    auto& fake = SnowflakeTest::server();
    // Seen in column L: half a second after the start of 1970 must read 09:00:00.5 +0900, the
    // Tokyo time.
    fake.setTimezone(QStringLiteral("Asia/Tokyo"));
    fake.setScript([](const QString& sql) -> std::optional<FakeSnowflakeServer::Answer> {
        // Other statements, such as those sent on connecting, get the fake's own answers.
        if (sql != QLatin1String("select kinds"))
            return std::nullopt;
        FakeSnowflakeServer::Answer answer;
        answer.columns = {{QStringLiteral("D"), QStringLiteral("date")},
                          {QStringLiteral("T"), QStringLiteral("time"), 3},
                          {QStringLiteral("B"), QStringLiteral("binary")},
                          {QStringLiteral("V"), QStringLiteral("variant")},
                          {QStringLiteral("F"), QStringLiteral("boolean")},
                          {QStringLiteral("L"), QStringLiteral("timestamp_ltz")},
                          {QStringLiteral("N"), QStringLiteral("fixed")},
                          {QStringLiteral("X")}};
        // A date comes as days since 1970, so 19000 is 2022-01-08. A time comes as seconds since
        // midnight: 3723.250 is 3600 + 120 + 3.250, or 01:02:03.250. In the second row nulls and
        // values change places, except for the boolean, which goes from true to false.
        answer.rows = {QJsonArray{"19000", "3723.250", "01AB", "{\n  \"a\": 1\n}", "1", "0.5", "7", QJsonValue()},
                       QJsonArray{QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), "0", QJsonValue(), QJsonValue(), "x"}};
        return answer;
    });
    const auto client = SnowflakeTest::connectedClient();
    ASSERT_TRUE(client);
    QBError error;
    const auto cursor = client->executeQuery(QStringLiteral("select kinds"), &error);
    ASSERT_TRUE(cursor);
    ASSERT_TRUE(cursor->next(&error));
    EXPECT_EQ(cursor->objectForColumnIndex(0), QVariant(QStringLiteral("2022-01-08")));
    EXPECT_EQ(cursor->objectForColumnIndex(1), QVariant(QStringLiteral("01:02:03.250")));
    EXPECT_EQ(cursor->objectForColumnIndex(2), QVariant(QStringLiteral("01AB")));
    EXPECT_EQ(cursor->objectForColumnIndex(3), QVariant(QStringLiteral("{\n  \"a\": 1\n}")));
    EXPECT_EQ(cursor->objectForColumnIndex(4), QVariant(true));
    EXPECT_EQ(cursor->objectForColumnIndex(5), QVariant(QStringLiteral("1970-01-01 09:00:00.5 +0900")));
    EXPECT_EQ(cursor->objectForColumn(QStringLiteral("N")), QVariant(qint64(7)));
    // A null has two forms: the QBNull object when asked as an object, and no value at all when
    // asked as a string, so it cannot be mistaken for empty text.
    EXPECT_TRUE(isQBNull(cursor->objectForColumnIndex(7)));
    EXPECT_EQ(cursor->stringForColumnIndex(7), std::nullopt);
    // The three timestamp kinds differ in zone, but the column reports the common type Timestamp.
    EXPECT_EQ(cursor->columnTypes().value(5), QVariant(int(SFCType::Timestamp)));
    // Read as text, reported as what they are.
    EXPECT_EQ(cursor->columnTypes().value(0), QVariant(int(SFCType::Date)));
    EXPECT_EQ(cursor->columnTypes().value(1), QVariant(int(SFCType::Time)));
    ASSERT_TRUE(cursor->next(&error));
    // A null date or number must not turn into a zero value such as 1970-01-01 or 0. Column 4 is
    // left out because it holds "0", a real false, checked below.
    for (int column = 0; column < 7; ++column) {
        if (column != 4) {
            EXPECT_TRUE(isQBNull(cursor->objectForColumnIndex(quint64(column)))) << column;
        }
    }
    EXPECT_EQ(cursor->boolForColumnIndex(4), QVariant(false));
    EXPECT_EQ(cursor->stringForColumnIndex(7), QStringLiteral("x"));
    // False stands for both the end and a failure; the null error is what tells that the rows
    // simply ran out.
    EXPECT_FALSE(cursor->next(&error));
    EXPECT_TRUE(error.isNull());
    // The fake server is shared, so later tests would otherwise get this script and the Tokyo
    // zone.
    fake.setScript({});
    fake.setTimezone(QStringLiteral("America/Los_Angeles"));
}
