/*
 * Pins down how MSSQLResultSetViewControllerHelper presents a SQL Server result set: the grid type
 * picked for a column, the text of a cell and the wording of an update batch. The type code
 * settles the grid type alone, except for codes where the value has to be looked at as well. Cell
 * text also starts from a type code, which the helper finds through the column index in the result
 * set it was given, so setResultSet comes before the text checks. The update batches need no
 * result set and are compared to the character, line ends included.
 */
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "Grid/MSSQLResultSetViewControllerHelper.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

TEST(MSSQLResultGrid, KindsOfTypeCodes)
{
    const QList<std::pair<QList<qint64>, qint64>> cases{
        {{35, 43, 47}, MorrowGridDataTypeText},
        {{40}, MorrowGridDataTypeDate},
        {{41, 51, 188}, MorrowGridDataTypeTime},
        {{42, 58, 61, 111}, MorrowGridDataTypeDateTime},
        {{48, 52, 56, 127}, MorrowGridDataTypeInteger},
        {{50}, MorrowGridDataTypeBoolean},
        {{59, 60, 62, 106, 108, 122}, MorrowGridDataTypeDecimal},
        {{39, 36, -1}, MorrowGridDataTypeOther},
    };
    for (const auto& [codes, kind] : cases)
        for (const qint64 code : codes)
            EXPECT_EQ(MSSQLResultSetViewControllerHelper::gridDataTypeForTypeCode(code, 1), kind) << code;
    // Code 98 doesn't settle the type by itself: the string "x" makes it text, the integer 1 makes
    // it Boolean.
    EXPECT_EQ(MSSQLResultSetViewControllerHelper::gridDataTypeForTypeCode(98, QStringLiteral("x")), MorrowGridDataTypeText);
    EXPECT_EQ(MSSQLResultSetViewControllerHelper::gridDataTypeForTypeCode(98, 1), MorrowGridDataTypeBoolean);
    // Code 45 is judged by content: 2000 letters are Other, while bytes that begin with the %PDF-
    // signature are a PDF.
    EXPECT_EQ(MSSQLResultSetViewControllerHelper::gridDataTypeForTypeCode(45, QByteArray(2000, 'a')), MorrowGridDataTypeOther);
    EXPECT_EQ(MSSQLResultSetViewControllerHelper::gridDataTypeForTypeCode(45, QByteArray("%PDF-1.4\n0123456789abcdef")),
              MorrowGridDataTypePDF);
}

TEST(MSSQLResultGrid, CellTexts)
{
    const auto helper = std::make_shared<MSSQLResultSetViewControllerHelper>(std::make_shared<MSSQLDatabaseConnectionDetails>());
    auto set = std::make_shared<QBDatabaseResultSet>();
    // The second argument of stringValueForObject is an index into this list: column 0 has code
    // 50, column 4 has code 45.
    set->setColumnTypes({qint64(50), qint64(41), qint64(42), qint64(40), qint64(45)});
    helper->setResultSet(set);
    const QDateTime moment(QDate(2024, 1, 31), QTime(13, 5, 9, 250), Qt::UTC);
    EXPECT_EQ(helper->stringValueForObject(true, 0, false, true), QStringLiteral("true"));
    EXPECT_EQ(helper->stringValueForObject(false, 0, false, true), QStringLiteral("false"));
    EXPECT_NE(helper->stringValueForObject(true, 0, true, true), QStringLiteral("true"));
    // One moment goes through three columns, so just the column's code decides whether the time,
    // both parts or the date is shown.
    EXPECT_EQ(helper->stringValueForObject(moment, 1, false, true), QStringLiteral("13:05:09.250"));
    EXPECT_EQ(helper->stringValueForObject(moment, 2, false, true), QStringLiteral("2024-01-31 13:05:09.250"));
    EXPECT_EQ(helper->stringValueForObject(moment, 3, false, true), QStringLiteral("2024-01-31"));
    const QByteArray bytes(2000, '\x01');
    const auto truncated = helper->stringValueForObject(bytes, 4, false, true);
    ASSERT_TRUE(truncated);
    // 2000 bytes make 4000 hex digits. With the last argument true the text stops at 2048 digits,
    // between a two-character prefix and three dots: 2053 characters. With false, all 4000 digits
    // follow the prefix.
    EXPECT_EQ(truncated->size(), 2 + 2048 + 3);
    EXPECT_TRUE(truncated->endsWith(QStringLiteral("...")));
    EXPECT_EQ(helper->stringValueForObject(bytes, 4, false, false)->size(), 2 + 4000);
    // Five columns are set, so index 9 has no type and the result is an empty optional.
    EXPECT_FALSE(helper->stringValueForObject(1, 9, false, true));
}

TEST(MSSQLResultGrid, UpdateBatchesRestoreQuotedIdentifiers)
{
    const auto helper = std::make_shared<MSSQLResultSetViewControllerHelper>(std::make_shared<MSSQLDatabaseConnectionDetails>());
    EXPECT_EQ(helper->updateQueryForTablePath({QStringLiteral("dbo"), QStringLiteral("t")}, QStringLiteral("a = 1"),
                                              QStringLiteral("id = 2"))
                  .toStdString(),
              "BEGIN\r\n\r\nUPDATE\r\n\tdbo.t\r\nSET\r\n\ta = 1\r\nWHERE\r\n\tid = 2\r\n\r\nEND");
    // A double quote in the assignment brings in the two SET lines: with QUOTED_IDENTIFIER off the
    // server reads "x" as a string and not as a column name, and the setting is turned on again
    // before END.
    EXPECT_EQ(helper->updateQueryForTablePath({QStringLiteral("dbo"), QStringLiteral("t")}, QStringLiteral("a = \"x\""),
                                              QStringLiteral("id = 2"))
                  .toStdString(),
              "BEGIN\r\n\r\nSET QUOTED_IDENTIFIER OFF\r\nUPDATE\r\n\tdbo.t\r\nSET\r\n\ta = \"x\"\r\nWHERE\r\n\tid = "
              "2\r\nSET QUOTED_IDENTIFIER ON\r\n\r\nEND");
}

} // namespace
