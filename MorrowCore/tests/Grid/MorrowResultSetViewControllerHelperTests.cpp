#include "GridTestSupport.h"

#include "Grid/MorrowDummyResultSetViewControllerHelper.h"
#include "Grid/MorrowResultSetViewControllerHelperDelegate.h"
#include "Grid/QBEnumHelper.h"
#include "Preferences/QBNumberFormatter.h"
#include <QBCore/Platform/QBDecimal.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

MorrowResultSetViewControllerHelper makeHelper()
{
    return MorrowResultSetViewControllerHelper(std::make_shared<GridTest::ConnectionDetails>());
}

QByteArray pngHeader()
{
    QByteArray data = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    data.append(QByteArray(64, '\0'));
    return data;
}

} // namespace

TEST(MorrowResultSetViewControllerHelper, CellTexts)
{
    auto helper = MorrowResultSetViewControllerHelper(std::make_shared<GridTest::ConnectionDetails>());
    const auto text = [&helper](const QVariant& value, bool truncate = true) {
        return helper.stringValueForObject(value, 0, false, truncate);
    };
    EXPECT_EQ(text(QVariant()), std::nullopt);
    EXPECT_EQ(text(QBNull()), std::nullopt);
    EXPECT_EQ(text(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(text(1234567), QStringLiteral("1234567"));
    // Floating-point values as the database shows a REAL, with or without the user's formatting.
    const std::pair<double, const char*> reals[] = {
        {2.5, "2.5"}, {1000000.0, "1000000.0"}, {-2.0, "-2.0"}, {0.1, "0.1"}, {1e-7, "0.0000001"},
        {0.1 + 0.2, "0.30000000000000004"}, {1e20, "100000000000000000000.0"},
    };
    for (const auto& [value, shown] : reals)
        EXPECT_EQ(text(value), QString::fromLatin1(shown)) << shown;
    EXPECT_EQ(text(float(1.5)), QStringLiteral("1.5"));
    const QVariant decimal = QVariant::fromValue(*QBDecimal::fromString(u"-1234567.8900"));
    EXPECT_EQ(text(decimal), QStringLiteral("-1234567.8900"));
    EXPECT_EQ(text(QVariantList()), QStringLiteral("Array[0]"));
    EXPECT_EQ(text(QVariantList{1, 2, 3}), QStringLiteral("Array[3]"));
    EXPECT_EQ(text(QBDefaultValue::defaultValueVariant()), QStringLiteral("DEFAULT"));
    EXPECT_EQ(text(QByteArray::fromHex("00ab")), QStringLiteral("0x00AB"));

    const QDateTime moment = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
    EXPECT_EQ(text(moment), moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    auto formatter = std::make_shared<QBNumberFormatter>();
    formatter->setUsesGroupingSeparator(true);
    formatter->setGroupingSeparator(QStringLiteral(","));
    helper.setNumericFormatter(formatter);
    EXPECT_EQ(text(1234567), QStringLiteral("1,234,567"));
    EXPECT_EQ(text(1000000.0), QStringLiteral("1,000,000.0"));
    formatter->setDecimalSeparator(QStringLiteral(";"));
    EXPECT_EQ(text(1000000.0), QStringLiteral("1,000,000;0"));
    EXPECT_EQ(text(1.25), QStringLiteral("1;25"));
    formatter->setDecimalSeparator(QStringLiteral("."));
    // A decimal keeps its digits past the formatter's fraction limit.
    EXPECT_EQ(text(decimal), QStringLiteral("-1,234,567.8900"));

    auto row = QBDatabaseResultSetRow::rowWithArray({QStringLiteral("a"), QBNull()});
    EXPECT_EQ(helper.stringValueForRowArray(row, 0, true), QStringLiteral("a"));
    EXPECT_EQ(helper.stringValueForRowArray(row, 1, true), std::nullopt);
}

TEST(MorrowResultSetViewControllerHelper, BinaryDataIsCutAt1024BytesOnlyWhenAskedAndImagesAreDescribed)
{
    auto helper = makeHelper();
    const QByteArray large(2048, char(0xab));
    const QString truncated = *helper.stringValueForObject(large, 0, false, true);
    EXPECT_EQ(truncated, QStringLiteral("0x") + QString(2048, u'A').replace(QStringLiteral("AA"), QStringLiteral("AB"))
                             + QStringLiteral("..."));
    EXPECT_EQ(truncated.size(), 2 + 2048 + 3);
    const QString whole = *helper.stringValueForObject(large, 0, false, false);
    EXPECT_EQ(whole.size(), 2 + 4096);
    EXPECT_FALSE(whole.endsWith(QStringLiteral("...")));
    EXPECT_EQ(helper.stringValueForObject(QByteArray(1024, 'x'), 0, false, true)->size(), 2 + 2048);

    const QString png = *helper.stringValueForObject(pngHeader(), 0, false, true);
    EXPECT_TRUE(png.startsWith(QStringLiteral("PNG ("))) << qPrintable(png);
    EXPECT_EQ(helper.stringValueForObject(pngHeader(), 0, false, false), png);
}

TEST(MorrowResultSetViewControllerHelper, BaseAnswersAndClose)
{
    auto dbc = std::make_shared<GridTest::ConnectionDetails>();
    MorrowResultSetViewControllerHelper helper(dbc);
    EXPECT_TRUE(helper.supportsDefaultValues());
    EXPECT_TRUE(helper.popupTitlesAtIndex(0).isEmpty());
    EXPECT_EQ(helper.processSetObject(QStringLiteral("v"), 2), QVariant(QStringLiteral("v")));

    auto resultSet = std::make_shared<QBDatabaseResultSet>();
    helper.setResultSet(resultSet);
    helper.setExecutedQuery(QStringLiteral("SELECT 1"));
    EXPECT_EQ(helper.resultSet(), resultSet);
    resultSet.reset();
    EXPECT_FALSE(helper.resultSet());
    helper.close();
    EXPECT_FALSE(helper.dbc());
    EXPECT_TRUE(helper.executedQuery().isEmpty());

    EXPECT_DEATH(helper.beginLoadingPrimaryKeys({QStringLiteral("t")}),
                 "MorrowResultSetViewControllerHelper:beginLoadingPrimaryKeys: must be overridden in a "
                 "subclass/category");
}

TEST(MorrowDummyResultSetViewControllerHelper, DataTypesByColumnName)
{
    MorrowDummyResultSetViewControllerHelper helper(std::make_shared<GridTest::ConnectionDetails>());
    auto resultSet = std::make_shared<QBDatabaseResultSet>();
    resultSet->setColumnNames({QStringLiteral("HAS CHILDREN"), QStringLiteral("decimal"), QStringLiteral("Price")});
    EXPECT_EQ(helper.dataTypeForTableColumnIndex(0, QVariant()), 1);
    helper.setResultSet(resultSet);
    EXPECT_EQ(helper.dataTypeForTableColumnIndex(0, QVariant()), 9);
    EXPECT_EQ(helper.dataTypeForTableColumnIndex(1, QVariant()), 11);
    EXPECT_EQ(helper.dataTypeForTableColumnIndex(2, QVariant()), 1);
    EXPECT_EQ(helper.dataTypeForTableColumnIndex(7, QVariant()), 1);
    EXPECT_DEATH(helper.enumDetailsForColumn(QStringLiteral("0")),
                 "MorrowDummyResultSetViewControllerHelper:enumDetailsForColumn: must be overridden");
}
