#include "Library/SnowflakeRowset.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

QByteArray cellText(const SFRowset& rows, qsizetype row, int column)
{
    qsizetype length = 0;
    const char* cell = rows.cell(row, column, &length);
    return cell ? QByteArray(cell, length) : QByteArray("<null>");
}

} // namespace

TEST(SnowflakeRowset, ReadsRowsWholeOrAsAChunk)
{
    for (const QByteArray& text : {QByteArray(R"([["1","a"],[null,"b"]])"), QByteArray(R"( ["1","a"] , [null, "b"] )")}) {
        SCOPED_TRACE(text.toStdString());
        SFRowset rows;
        QByteArray error;
        ASSERT_TRUE(rows.parse(text, 2, &error)) << error.toStdString();
        ASSERT_EQ(rows.rowCount(), 2);
        EXPECT_EQ(cellText(rows, 0, 0), "1");
        EXPECT_EQ(cellText(rows, 0, 1), "a");
        EXPECT_EQ(cellText(rows, 1, 0), "<null>");
        EXPECT_EQ(cellText(rows, 1, 1), "b");
        EXPECT_EQ(rows.cell(2, 0), nullptr);
        EXPECT_EQ(rows.cell(0, 2), nullptr);
    }
}

TEST(SnowflakeRowset, UnescapesTextsAndKeepsOtherValuesAsTheirJson)
{
    const QByteArray text = R"([["a\"b\\c\n\t\u00e9\ud83d\ude00", 12.5, true, "", "[1, \"x\"]"]])";
    SFRowset rows;
    QByteArray error;
    ASSERT_TRUE(rows.parse(text, 5, &error)) << error.toStdString();
    EXPECT_EQ(cellText(rows, 0, 0), QByteArray("a\"b\\c\n\t\xc3\xa9\xf0\x9f\x98\x80"));
    EXPECT_EQ(cellText(rows, 0, 1), "12.5");
    EXPECT_EQ(cellText(rows, 0, 2), "true");
    EXPECT_EQ(cellText(rows, 0, 3), "");
    EXPECT_EQ(cellText(rows, 0, 4), "[1, \"x\"]");
    // Each cell reads as a C string in place.
    EXPECT_STREQ(rows.cell(0, 1), "12.5");

    SFRowset first;
    ASSERT_TRUE(first.assign(QJsonArray{QJsonArray{QStringLiteral("x"), QJsonValue(), 3}}, 3, &error));
    EXPECT_EQ(cellText(first, 0, 0), "x");
    EXPECT_EQ(cellText(first, 0, 1), "<null>");
    EXPECT_EQ(cellText(first, 0, 2), "3");
}

TEST(SnowflakeRowset, RefusesBrokenRows)
{
    for (const QByteArray& text :
         {QByteArray(R"(["a"])"), QByteArray(R"(["a","b","c"])"), QByteArray(R"(["a","b)"), QByteArray(R"(["a" "b"])"),
          QByteArray(R"(["\x"])"), QByteArray(R"({"a":1})")}) {
        SCOPED_TRACE(text.toStdString());
        SFRowset rows;
        QByteArray error;
        EXPECT_FALSE(rows.parse(text, 2, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}
