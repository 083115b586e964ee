/*
 * Pins what the dummy dialect answers when no server stands behind it: fixed names and word lists,
 * a sample select statement, parser options and a one-entry database list. The connection details
 * come first, as they hand out the helpers, loaders, splitter and escaping that the other checks
 * look at. The client is then built over such details and must list its database without having
 * connected.
 */
#include "Client/MorrowDatabaseEntry.h"
#include "Dummy/MorrowDummyClient.h"
#include "Dummy/MorrowDummyDBC.h"
#include "Grid/MorrowDummyResultSetViewControllerHelper.h"
#include "QueryLoaders/QBQueryLoader.h"
#include "SQL/QBQuerySplitter.h"
#include "SQL/SQLMetadataTokenizerOptions.h"
#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

TEST(MorrowDummyDBC, AnswersAsAGenericDialect)
{
    const auto dbc = MorrowDummyDBC::make();
    EXPECT_EQ(dbc->connectionId(), QStringLiteral("MorrowDummyDBC"));
    EXPECT_EQ(dbc->description(), QStringLiteral("MorrowDummyDBC"));
    EXPECT_EQ(dbc->database(), QStringLiteral("SampleDatabase"));
    EXPECT_EQ(dbc->sqlKeywords(),
              QStringList({"AS", "FROM", "INNER", "JOIN", "LIMIT", "ON", "ORDER", "SELECT", "WHERE", "WITH"}));
    EXPECT_EQ(dbc->sqlFunctions(), QStringList({"SUM"}));
    // The merged list is compared in order, so SUM has to stand between SELECT and WHERE rather
    // than at the end.
    EXPECT_EQ(dbc->functionsAndKeywords(),
              QStringList({"AS", "FROM", "INNER", "JOIN", "LIMIT", "ON", "ORDER", "SELECT", "SUM", "WHERE", "WITH"}));
    EXPECT_TRUE(dbc->sharedAutocompleteHelper());
    // A second instance must hand out the very same helper, since pointers are compared here.
    EXPECT_EQ(dbc->sharedAutocompleteHelper(), MorrowDummyDBC().sharedAutocompleteHelper());
    EXPECT_TRUE(std::dynamic_pointer_cast<MorrowDummyResultSetViewControllerHelper>(
        dbc->createResultSetViewControllerHelper()));
    EXPECT_FALSE(dbc->queryLoaderForCreateTable({QStringLiteral("t")}));
    EXPECT_FALSE(dbc->queryLoaderForDropTable({QStringLiteral("t")}));
    EXPECT_FALSE(dbc->queryLoaderForDropAndCreateTable({QStringLiteral("t")}));
    EXPECT_FALSE(dbc->loadColumnsForTablePath({QStringLiteral("t")}).has_value());
}

TEST(MorrowDummyDBC, SelectLoaderEscapesThePath)
{
    const auto dbc = MorrowDummyDBC::make();
    // The 10 passed in leaves no trace in the statement: no LIMIT is added.
    EXPECT_EQ(dbc->queryLoaderForSelectFrom({QStringLiteral("main"), QStringLiteral("orders")}, true, 10)->loadQuery(),
              QStringLiteral("SELECT * FROM main.orders"));
    const QString keyword = *dbc->queryLoaderForSelectFrom({QStringLiteral("order")}, false, 0)->loadQuery();
    // Any form of escaping passes; just the bare keyword is refused.
    EXPECT_NE(keyword, QStringLiteral("SELECT * FROM order"));
    EXPECT_TRUE(keyword.contains(QStringLiteral("order")));
}

TEST(MorrowDummyDBC, HashPrefixDecidesWhetherHashStartsAComment)
{
    const auto dbc = MorrowDummyDBC::make();
    EXPECT_TRUE(dbc->createPreParserOptions()->hashMarksAreComments());
    dbc->setTempTablesHaveHashPrefix(true);
    // The flag is set before copying, so the copy must carry it over, and its parser options must
    // follow from it.
    const auto copy = std::static_pointer_cast<MorrowDummyDBC>(dbc->copyWithZone());
    EXPECT_TRUE(copy->tempTablesHaveHashPrefix());
    EXPECT_FALSE(copy->createPreParserOptions()->hashMarksAreComments());
    EXPECT_FALSE(copy->createPreParserOptions()->allowNestedMultilineComments());

    const auto splitter = copy->createQuerySplitter(true);
    EXPECT_FALSE(splitter->sqlPreParseOptions()->hashMarksAreComments());
    // The splitter has to refer to the copy that made it, not to the details that were copied.
    EXPECT_EQ(splitter->dbc(), copy);
}

TEST(MorrowDummyClient, ListsOneDatabase)
{
    MorrowDummyClient client(MorrowDummyDBC::make());
    const auto databases = client.listDatabases();
    ASSERT_TRUE(databases.has_value());
    ASSERT_EQ(databases->size(), 1);
    EXPECT_EQ(databases->first().databaseName, QStringLiteral("Morrow"));
    EXPECT_TRUE(databases->first().userHasPermission);
    EXPECT_EQ(MorrowDummyDBC().databaseClientClass().className, QStringLiteral("MorrowDummyClient"));

    // It reaches no server: connecting fails with a reason instead of stopping.
    QBError error;
    EXPECT_FALSE(client.connect(&error));
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(client.isConnected());
    client.disconnect();
}
