#include <QBSharedOSX/Tree/QBCatalogTreeEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>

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

// The scripted catalogue's queries without the ones that name schemas, as a
// connector whose server has none declares them.
class FlatCatalogQueries : public QBSystemDatabaseQueryHelper {
public:
    explicit FlatCatalogQueries(std::shared_ptr<QBSystemDatabaseQueryHelper> all)
        : QBSystemDatabaseQueryHelper(nullptr), m_all(std::move(all))
    {
    }
    bool hasQueryByTitle(const QString& title) const override { return !title.contains(u"Schema") && m_all->hasQueryByTitle(title); }
    std::optional<QString> queryByTitle(const QString& title, QBError* error = nullptr) const override
    {
        return hasQueryByTitle(title) ? m_all->queryByTitle(title, error) : std::nullopt;
    }

private:
    std::shared_ptr<QBSystemDatabaseQueryHelper> m_all;
};

class FlatCatalogDBC : public ScriptedDBC {
public:
    using ScriptedDBC::ScriptedDBC;
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<FlatCatalogDBC>(server());
        copyBaseFieldsTo(*copy);
        return copy;
    }
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override
    {
        return std::make_shared<FlatCatalogQueries>(ScriptedDBC::queryLoader());
    }
};

// Loads the entry's children and waits for them.
bool catalogTreeLoaded(const QBDatabaseTreeEntryPointer& entry)
{
    return entry->loadEntriesAsync(false)
        && MorrowTest::waitUntil([&] { return !entry->isLoadingAsync() && entry->childTreeEntries(); });
}

} // namespace

// A connection whose connector brings no tree of its own and whose server
// has schemas shows its levels through its catalogue queries: its databases,
// its own database's schemas with their tables, each table's columns when it
// opens, and another database's schemas when that one opens.
TEST(CatalogTree, ServerLevelsComeFromTheCatalogueQueries)
{
    QBCatalogTreeEntries::registerClasses();
    auto server = std::make_shared<ScriptedServer>();
    server->catalogue = ScriptedCatalogue::sample();
    const auto dbc = ScriptedDBC::make(QStringLiteral("catalog-levels"), server);
    dbc->setDatabase(QStringLiteral("sales"));

    const auto root = QBDatabaseTreeEntry::create<QBCatalogServerRoot>();
    root->setDbc(dbc->copyWithZone());
    ASSERT_TRUE(catalogTreeLoaded(root));
    EXPECT_EQ(catalogTreeLines(root), (QStringList{
                                          QStringLiteral("sales"),
                                          QStringLiteral("  archive"),
                                          QStringLiteral("    Tables (1)"),
                                          QStringLiteral("      orders_2019"),
                                          QStringLiteral("  public"),
                                          QStringLiteral("    Tables (2)"),
                                          QStringLiteral("      customers"),
                                          QStringLiteral("      orders"),
                                          QStringLiteral("stock"),
                                      }));
    const QBDatabaseTreeEntryList databases = *root->childTreeEntries();
    EXPECT_TRUE(databases.first()->expanded());

    // A table of another schema lists its own columns.
    const QBDatabaseTreeEntryPointer archived = databases.first()->childTreeEntries()->first()->childTreeEntries()->first()->childTreeEntries()->first();
    ASSERT_TRUE(catalogTreeLoaded(archived));
    EXPECT_EQ(catalogTreeLines(archived), (QStringList{QStringLiteral("id (integer, key)"), QStringLiteral("total (numeric)")}));

    // Another database loads its schemas when it opens, on details naming it.
    const QBDatabaseTreeEntryPointer stock = databases.last();
    EXPECT_EQ(stock->dbc()->database(), QStringLiteral("stock"));
    ASSERT_TRUE(catalogTreeLoaded(stock));
    EXPECT_EQ(catalogTreeLines(stock),
              (QStringList{QStringLiteral("public"), QStringLiteral("  Tables (1)"), QStringLiteral("    items")}));
}

// A connector whose server names no schemas lists the tables of its database
// in one "Tables" folder, with their columns, the names going into its
// queries as literals of the connector's escaper.
TEST(CatalogTree, AServerWithoutSchemasListsItsTablesInOneFolder)
{
    QBCatalogTreeEntries::registerClasses();
    auto server = std::make_shared<ScriptedServer>();
    server->catalogue = ScriptedCatalogue::sample();
    const auto dbc = std::make_shared<FlatCatalogDBC>(server);
    dbc->setConnectionId(QStringLiteral("catalog-tree"));
    dbc->setDatabase(QStringLiteral("sales"));

    const auto root = QBDatabaseTreeEntry::create<QBCatalogServerRoot>();
    root->setDbc(dbc->copyWithZone());
    ASSERT_TRUE(catalogTreeLoaded(root));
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
    ASSERT_TRUE(catalogTreeLoaded(stock));
    EXPECT_EQ(catalogTreeLines(stock),
              (QStringList{QStringLiteral("Tables (1)"), QStringLiteral("  items (2 column(s))"),
                           QStringLiteral("    sku (text, key)"), QStringLiteral("    count (integer)")}));
}
