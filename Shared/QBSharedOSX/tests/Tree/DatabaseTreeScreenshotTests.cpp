// Renders the tree panel over a server's catalogue: its connection
// expanded beside the search page in the middle of a search, for a person
// to look at.
#include "MorrowScreenshotSupport.h"
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Tabs/QBDBCTabColorHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include <MorrowTestSupport.h>
#include <Scripted/ScriptedClient.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {


// The parameter chooses the palette: false draws and saves the light picture, true the dark one.
class TreeScreenshot : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(TreeScreenshot, ExpandedConnectionAndASearch)
{
    const MorrowTest::ScreenshotTheme theme(GetParam());
    // The helper is one instance shared by the whole process, so saving is off before any panel
    // exists and the rows expanded below are not kept as application state.
    MorrowAppStateHelper::sharedInstance().setSavingEnabled(false);
    const QString shop = QStringLiteral("shop");
    auto dbc = scriptedCatalogueDetails(
        QStringLiteral("screenshot-tree"),
        {scriptedCatalogueTable(shop, QStringLiteral("customers"),
                                {QStringLiteral("id integer"), QStringLiteral("name text"), QStringLiteral("email text"),
                                 QStringLiteral("country text")}),
         scriptedCatalogueTable(shop, QStringLiteral("orders"),
                                {QStringLiteral("id integer"), QStringLiteral("customer_id integer"),
                                 QStringLiteral("placed_at timestamp"), QStringLiteral("total numeric(10,2)")}),
         scriptedCatalogueTable(shop, QStringLiteral("order_items"),
                                {QStringLiteral("order_id integer"), QStringLiteral("product_id integer"), QStringLiteral("quantity integer")}),
         scriptedCatalogueTable(shop, QStringLiteral("products"),
                                {QStringLiteral("id integer"), QStringLiteral("name text"), QStringLiteral("price numeric(10,2)")}),
         scriptedCatalogueTable(shop, QStringLiteral("audit.log"), {QStringLiteral("at timestamp"), QStringLiteral("message text")})});
    // The colour is stored under the connection's id, so it has to be set with the id of these
    // very details. It is set before either panel is given the connection.
    QBDBCTabColorHelper::sharedInstance().setHexColor(QStringLiteral("#3c8dde"), dbc->connectionId());

    // The host lives on the stack and is the parent of both panels, so they are destroyed with it
    // at the end of the test.
    QWidget host;
    host.resize(1280, 800);
    auto* layout = new QHBoxLayout(&host);
    auto* tree = new QBDatabaseTreeViewController(&host);
    auto* searching = new QBDatabaseTreeViewController(&host);
    layout->addWidget(tree);
    layout->addWidget(searching);
    // The stretch takes the width the two fixed panels leave: 1280 - 2 * 380 = 520 pixels, less
    // margins and spacing. Without it the layout would spread the panels over the window.
    layout->addStretch(1);
    tree->setFixedWidth(380);
    searching->setFixedWidth(380);
    // Both spies are connected before the panels get their connection. A signal sent earlier would
    // not be counted, and the wait below would run out after 20 seconds.
    QSignalSpy listed(tree, &QBDatabaseTreeViewController::connectionLoaded);
    QSignalSpy listedToo(searching, &QBDatabaseTreeViewController::connectionLoaded);
    tree->initializeWithConnectionDetails(dbc);
    searching->initializeWithConnectionDetails(dbc);
    host.show();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return listed.count() == 1 && listedToo.count() == 1; }, std::chrono::seconds(20)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));

    // Open the database, its schema, its tables and one table, and select another.
    QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
    // Each step takes the first child of the one before: connection, database, schema, then the
    // folder of tables.
    const QModelIndex root = model->index(0, 0);
    const QModelIndex database = model->index(0, 0, root);
    const QModelIndex schema = model->index(0, 0, database);
    const QModelIndex tables = model->index(0, 0, schema);
    ASSERT_TRUE(tables.isValid());
    // Parents are opened before their children, from the database inwards.
    for (const QModelIndex& open : {database, schema, tables})
        tree->outlineView()->expand(open);
    QModelIndex customers;
    // The row is looked up by its name, so the test does not depend on how the model orders the
    // tables. A row that doesn't match keeps the index found so far; with no match it stays
    // invalid and the next assertion stops the test.
    for (int row = 0; row < model->rowCount(tables); ++row)
        customers = model->index(row, 0, tables).data().toString() == u"customers" ? model->index(row, 0, tables) : customers;
    ASSERT_TRUE(customers.isValid());
    tree->outlineView()->expand(customers);
    // The table was given four columns (id, name, email, country). The wait ends when all four are
    // rows, so the picture can't show a half-loaded table.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return model->rowCount(customers) == 4; }));
    // Row 3 is the fourth table listed. ClearAndSelect drops an earlier selection, and Rows
    // extends the new one over the full row.
    tree->outlineView()->selectionModel()->select(model->index(3, 0, tables), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    searching->focusSearchPanel();
    // "ord" is part of both "orders" and "order_items". Text and type are set first because the
    // search is then started by a direct call instead of by typing.
    searching->searchViewController()->searchField()->setText(QStringLiteral("ord"));
    searching->searchViewController()->setSearchType(0);
    ASSERT_TRUE(searching->searchViewController()->updateSearchResults());
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    // Only an empty result fails, as the picture itself is judged by a person.
    EXPECT_GT(searching->searchViewController()->treeWrapperViewController()->treeModel()->rowCount(), 0);

    // Each palette has its own file name, so the second run doesn't overwrite the first picture.
    const QString file = MorrowTest::screenshotPath(GetParam() ? QStringLiteral("database_tree_dark") : QStringLiteral("database_tree_light"));
    EXPECT_TRUE(host.grab().save(file));
    host.hide();
}

INSTANTIATE_TEST_SUITE_P(Palettes, TreeScreenshot, ::testing::Values(false, true));
