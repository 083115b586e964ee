// Renders the tree panel with a real SQLite database: its connection
// expanded beside the search page in the middle of a search, for a person
// to look at.
#include "MorrowScreenshotSupport.h"
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Documents/QBDBCTabColorHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <MorrowTestSupport.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {


class TreeScreenshot : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(TreeScreenshot, ExpandedConnectionAndASearch)
{
    const MorrowTest::ScreenshotTheme theme(GetParam());
    MorrowAppStateHelper::sharedInstance().setSavingEnabled(false);
    registerMorrowSQLiteCore();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shop.sqlite"));
    {
        SQLiteDatabase database(path);
        ASSERT_TRUE(database.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
        for (const char* sql : {"create table customers (id integer primary key, name text not null, email text, country text)",
                                "create table orders (id integer primary key, customer_id integer, placed_at text, total real)",
                                "create table order_items (order_id integer, product_id integer, quantity integer)",
                                "create table products (id integer primary key, name text, price real)",
                                "create table \"audit.log\" (at text, message text)"})
            ASSERT_TRUE(database.executeUpdate(QString::fromLatin1(sql)));
        database.close();
    }
    const QUrl url = QUrl::fromLocalFile(path);
    auto dbc = SQLiteDatabaseConnectionDetails::make(url, url, QStringLiteral("screenshot-tree"));
    QBDBCTabColorHelper::sharedInstance().setHexColor(QStringLiteral("#3c8dde"), dbc->connectionId());

    QWidget host;
    host.resize(1280, 800);
    auto* layout = new QHBoxLayout(&host);
    auto* tree = new QBDatabaseTreeViewController(&host);
    auto* searching = new QBDatabaseTreeViewController(&host);
    layout->addWidget(tree);
    layout->addWidget(searching);
    layout->addStretch(1);
    tree->setFixedWidth(380);
    searching->setFixedWidth(380);
    QSignalSpy listed(tree, &QBDatabaseTreeViewController::connectionLoaded);
    QSignalSpy listedToo(searching, &QBDatabaseTreeViewController::connectionLoaded);
    tree->initializeWithConnectionDetails(dbc);
    searching->initializeWithConnectionDetails(dbc);
    host.show();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return listed.count() == 1 && listedToo.count() == 1; }, std::chrono::seconds(20)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));

    // Open the folder's first tables and select one.
    QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
    const QModelIndex root = model->index(0, 0);
    const QModelIndex tables = model->index(0, 0, root);
    ASSERT_TRUE(tables.isValid());
    tree->outlineView()->expand(tables);
    tree->outlineView()->expand(model->index(0, 0, tables));
    tree->outlineView()->selectionModel()->select(model->index(2, 0, tables), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(model->index(0, 0, tables).data().toString(), QStringLiteral("customers"));

    searching->focusSearchPanel();
    searching->searchViewController()->searchField()->setText(QStringLiteral("ord"));
    searching->searchViewController()->setSearchType(0);
    ASSERT_TRUE(searching->searchViewController()->updateSearchResults());
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_GT(searching->searchViewController()->treeWrapperViewController()->treeModel()->rowCount(), 0);

    const QString file = MorrowTest::screenshotPath(GetParam() ? QStringLiteral("database_tree_dark") : QStringLiteral("database_tree_light"));
    EXPECT_TRUE(host.grab().save(file));
    host.hide();
}

INSTANTIATE_TEST_SUITE_P(Palettes, TreeScreenshot, ::testing::Values(false, true));
