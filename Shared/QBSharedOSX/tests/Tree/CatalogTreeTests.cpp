#include <QBSharedOSX/Tree/QBCatalogTreeEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include "MorrowTestSupport.h"
#include "Scripted/ScriptedCatalogue.h"
#include "Scripted/ScriptedClient.h"

#include <gtest/gtest.h>

namespace {

// The children's names and details, depth first, indented by level.
QStringList catalogTreeLines(const QBDatabaseTreeEntryPointer& entry, int level = 0)
{
    QStringList lines;
    for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        lines.append(QString(level * 2, u' ') + child->displayName()
                     + (child->details().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(child->details())));
        lines.append(catalogTreeLines(child, level + 1));
    }
    return lines;
}

} // namespace

// A connection whose connector brings no tree of its own lists the tables of
// its database and their columns through its catalogue queries, the names
// going into them as literals of the connector's escaper.
TEST(CatalogTree, TheScriptedCatalogueFillsTheTreeThroughItsQueries)
{
    QBCatalogTreeEntries::registerClasses();
    auto server = std::make_shared<ScriptedServer>();
    server->catalogue = ScriptedCatalogue::sample();
    const auto dbc = ScriptedDBC::make(QStringLiteral("catalog-tree"), server);

    const auto root = QBDatabaseTreeEntry::create<QBCatalogServerRoot>();
    root->setDbc(dbc->copyWithZone());
    ASSERT_TRUE(root->loadEntriesAsync(false));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !root->isLoadingAsync() && root->childTreeEntries(); }));
    EXPECT_EQ(catalogTreeLines(root), (QStringList{
                                          QStringLiteral("Tables (2)"),
                                          QStringLiteral("  customers (3 column(s))"),
                                          QStringLiteral("    id (integer, key)"),
                                          QStringLiteral("    name (text)"),
                                          QStringLiteral("    country (text)"),
                                          QStringLiteral("  orders (3 column(s))"),
                                          QStringLiteral("    id (integer, key)"),
                                          QStringLiteral("    customer_id (integer)"),
                                          QStringLiteral("    total (numeric)"),
                                      }));

    // Another database of the same server lists its own tables.
    const auto stock = QBDatabaseTreeEntry::create<QBCatalogServerRoot>();
    const auto stockDetails = dbc->copyWithZone();
    stockDetails->setDatabase(QStringLiteral("stock"));
    stock->setDbc(stockDetails);
    ASSERT_TRUE(stock->loadEntriesAsync(false));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !stock->isLoadingAsync() && stock->childTreeEntries(); }));
    EXPECT_EQ(catalogTreeLines(stock),
              (QStringList{QStringLiteral("Tables (1)"), QStringLiteral("  items (2 column(s))"),
                           QStringLiteral("    sku (text, key)"), QStringLiteral("    count (integer)")}));
}
