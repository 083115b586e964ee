#include "Grid/MorrowExportLogic.h"
#include "Grid/MorrowExportObjectSettings.h"
#include "Grid/MorrowExportSchemaCreationLogic.h"
#include "Grid/MorrowExportableEntry.h"
#include "Grid/QBNullPlaceholder.h"
#include "SQL/TestConnectionDetails.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectExportBases, PlainValuesAndNoPrelude)
{
    const MorrowExportableEntry fresh;
    EXPECT_TRUE(fresh.type().isEmpty());
    EXPECT_TRUE(fresh.name().isEmpty());
    EXPECT_EQ(fresh.sortIndex(), 0u);
    MorrowExportableEntry table(QStringLiteral("TABLE"), QStringLiteral("dbo.orders"));
    table.setSortIndex(3);
    EXPECT_EQ(table.type(), QStringLiteral("TABLE"));
    EXPECT_EQ(table.name(), QStringLiteral("dbo.orders"));
    EXPECT_EQ(table.sortIndex(), 3u);

    const MorrowExportObjectSettings settings(true, false, true, false);
    EXPECT_TRUE(settings.includeDropTable());
    EXPECT_FALSE(settings.includeCreateTable());
    EXPECT_TRUE(settings.includeInserts());
    EXPECT_FALSE(settings.insertsAsBulk());

    const auto dbc = std::make_shared<SQLTest::TestConnectionDetails>();
    const std::shared_ptr<MorrowExportLogic> logic = dbc->createExportLogicHelper();
    ASSERT_TRUE(logic);
    EXPECT_EQ(logic->dbc(), dbc);
    EXPECT_EQ(logic->getSchemaCreationLogic(), nullptr);
}

TEST(QBNullPlaceholder, KeepsItsText)
{
    const QBNullPlaceholder placeholder = QBNullPlaceholder::placeholderWithString(QStringLiteral("NULL"));
    EXPECT_EQ(placeholder.originalString(), QStringLiteral("NULL"));
    EXPECT_EQ(placeholder.description(), QStringLiteral("NULL"));
    const QBNullPlaceholder fromNothing = QBNullPlaceholder::placeholderWithString(QString());
    EXPECT_TRUE(fromNothing.description().isEmpty());
    EXPECT_FALSE(fromNothing.description().isNull());
    EXPECT_TRUE(isQBNullPlaceholder(QVariant::fromValue(placeholder)));
    EXPECT_FALSE(isQBNullPlaceholder(QVariant(QStringLiteral("NULL"))));
}

} // namespace
