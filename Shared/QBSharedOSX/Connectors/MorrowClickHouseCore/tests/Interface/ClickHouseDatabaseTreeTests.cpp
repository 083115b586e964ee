// The ClickHouse database tree against the test server: what each level
// lists, the menus, the loading rules and the tree state; the rename sheet
// and the previews its menu builds.
#include "ClickHouseTestSupport.h"
#include "Client/ClickHouseClient.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "MorrowClickHouseCoreRegistration.h"
#include "Tree/ClickHouseColumnEntry.h"
#include "Tree/ClickHouseDatabaseTreeEntryServerRoot.h"
#include "Tree/ClickHouseRenameTableWindowController.h"
#include "Tree/ClickHouseTableEntry.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <QBSharedOSX/Sheets/MorrowPreviewQueryModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Loads the ClickHouse tree from a live server and compares the names, menus, SQL and stored state
// of its nodes with fixed expectations. The delegate counts the loads that begin and finish; the
// fixture's load() waits on those counts, and loadedRoot and loadedFolder build on it to walk from
// server to database to folder. The free helpers read children, menus and query text, and turn
// absent things into empty results. A node's children have to be loaded before they are looked up,
// because an unloaded node looks the same as an empty one. The rename sheet and preview tests at
// the end need no server.
class ClickHouseTreeDelegate : public QBDatabaseTreeEntryProtocol {
public:
    std::shared_ptr<MorrowDatabaseClientDelegate> sshDelegateForDBC(const std::shared_ptr<MorrowDBC>&) override { return nullptr; }
    void toggleTreeNodeExpanded(const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeEntryDidBeginLoading(const QBDatabaseTreeEntryPointer&) override { ++began; }
    void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer&) override { ++finished; }
    void databaseTreeAddEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    QObject* databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer&) override { return nullptr; }
    // Atomic, so the counts stay well defined whichever thread the tree reports from while a test
    // is polling them.
    std::atomic<int> began{0};
    std::atomic<int> finished{0};
};

// A null entry, a node not loaded yet and a node without children all give an empty list. Tests
// that care about the difference assert load() first.
QBDatabaseTreeEntryList clickHouseChildren(const QBDatabaseTreeEntryPointer& entry)
{
    return entry ? entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()) : QBDatabaseTreeEntryList();
}

// Keeps the order of the children, so comparing the result checks the sorting as well as the
// content.
QStringList clickHouseNames(const QBDatabaseTreeEntryPointer& entry)
{
    QStringList names;
    for (const QBDatabaseTreeEntryPointer& child : clickHouseChildren(entry))
        names.append(child->displayName());
    return names;
}

// Returns the first child whose name matches exactly, case included, or null. Since a null entry
// is accepted too, lookups can be chained: a missing database makes the folder lookup give null as
// well.
QBDatabaseTreeEntryPointer clickHouseChild(const QBDatabaseTreeEntryPointer& entry, const QString& name)
{
    for (const QBDatabaseTreeEntryPointer& one : clickHouseChildren(entry)) {
        if (one->displayName() == name)
            return one;
    }
    return nullptr;
}

// Takes over the menu and deletes it, so pass one fresh from menu() and do not use it afterwards.
// Separators become "-", and a submenu such as Export appears by its title alone.
QStringList clickHouseMenuTitles(QMenu* menu)
{
    QStringList titles;
    for (QAction* item : menu->actions())
        titles.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    delete menu;
    return titles;
}

// A missing loader or one without a query gives an empty string, so a comparison with the expected
// SQL fails instead of crashing.
QString clickHouseLoaderText(const std::shared_ptr<QBQueryLoader>& loader)
{
    return loader ? loader->loadQuery().value_or(QString()) : QString();
}

// Prepares the server's databases, a counting delegate and connection details before each test.
// The details start without a database, which lets the tests see whether a node supplies its own.
class ClickHouseDatabaseTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowClickHouseCore();
        MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
        const QString made = ClickHouseTest::makeTreeFixture();
        // makeTreeFixture returns an error text, and an empty one means success. Going on after an
        // error would only bring up misleading differences in the listings.
        ASSERT_TRUE(made.isEmpty()) << made.toStdString();
        m_delegate = std::make_shared<ClickHouseTreeDelegate>();
        m_dbc = ClickHouseTest::details();
    }
    void TearDown() override
    {
        // Runs still in flight use pooled connections, so they get up to 20 seconds to end before
        // the pool lets go of its connections. The result is ignored: the release happens even if
        // the wait runs out.
        MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(20));
        MorrowDatabaseConnectionPool::releaseAllConnections();
    }

    // Starts a load and waits for its end. When nothing is running after the request, as for a
    // node already loaded and not forced, the answer is whether the node has a list of children.
    // True does not mean the server accepted the query: a refused listing finishes too.
    bool load(const QBDatabaseTreeEntryPointer& entry, bool force = false)
    {
        // Read before the request, so a finish reported at once still counts. With 3 finished
        // loads so far, the wait needs a fourth, and the loading flag has to be down as well.
        const int finished = m_delegate->finished;
        // Set before the load starts, since the wait below depends on this delegate hearing of the
        // end.
        entry->setDelegate(m_delegate);
        entry->loadEntriesAsync(force);
        if (!entry->isLoadingAsync())
            return entry->childTreeEntries().has_value();
        return MorrowTest::waitUntil([&] { return m_delegate->finished > finished && !entry->isLoadingAsync(); },
                                     std::chrono::seconds(20));
    }

    // Each call builds and loads a new root, so nodes from two calls belong to different trees.
    std::shared_ptr<ClickHouseDatabaseTreeEntryServerRoot> loadedRoot()
    {
        auto root = QBDatabaseTreeEntry::create<ClickHouseDatabaseTreeEntryServerRoot>();
        root->setDbc(m_dbc);
        // Keeps the root alive for the rest of the test, as callers may hold no more than a node
        // below it and still go up through parent().
        m_keep.append(root);
        EXPECT_TRUE(load(root));
        return root;
    }

    // The database, its folders loaded, then the folder.
    QBDatabaseTreeEntryPointer loadedFolder(const QString& database, const QString& folder)
    {
        const QBDatabaseTreeEntryPointer node = clickHouseChild(loadedRoot(), database);
        // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
        // function that returns one. The null check comes first, so load() is never given a
        // missing node.
        EXPECT_TRUE(node && load(node));
        const QBDatabaseTreeEntryPointer section = clickHouseChild(node, folder);
        EXPECT_TRUE(section && load(section));
        return section;
    }

    std::shared_ptr<ClickHouseTreeDelegate> m_delegate;
    std::shared_ptr<ClickHouseDatabaseConnectionDetails> m_dbc;
    QBDatabaseTreeEntryList m_keep;
};

} // namespace

TEST_F(ClickHouseDatabaseTreeTest, TheServerListsItsDatabasesIgnoringCaseWithItsVersionAndUser)
{
    // Built by hand and not through loadedRoot(), because the texts shown before loading are
    // checked too.
    auto root = QBDatabaseTreeEntry::create<ClickHouseDatabaseTreeEntryServerRoot>();
    root->setDbc(m_dbc);
    m_keep.append(root);
    EXPECT_EQ(root->details(), QStringLiteral("Loading..."));
    EXPECT_EQ(root->displayName(), QStringLiteral("127.0.0.1 (morrow)"));
    m_dbc->setAlias(QStringLiteral("Events"));
    EXPECT_EQ(root->displayName(), QStringLiteral("Events (morrow)"));
    EXPECT_EQ(root->tableCellIdentifier(), QStringLiteral("MorrowServerDetailsTableCellView"));
    ASSERT_TRUE(load(root));
    EXPECT_TRUE(root->details().startsWith(QStringLiteral("ClickHouse 18.16"))) << root->details().toStdString();
    const QStringList names = clickHouseNames(root);
    // indexOf gives -1 for a missing name, which would pass the "less than" check below. With this
    // one at 0 or more and each later name at a higher index, the three names are shown to be
    // present as well as in order.
    ASSERT_GE(names.indexOf(ClickHouseTest::named(QStringLiteral("ch87_beta"))), 0);
    // Ignoring case ch87_beta comes before CH87_zeta, which an order by code points would turn round.
    EXPECT_LT(names.indexOf(ClickHouseTest::named(QStringLiteral("ch87_beta"))), names.indexOf(ClickHouseTest::named(QStringLiteral("CH87_zeta"))))
        << names.join(u',').toStdString();
    EXPECT_LT(names.indexOf(ClickHouseTest::named(QStringLiteral("CH87_zeta"))), names.indexOf(QStringLiteral("default")));
    EXPECT_EQ(root->allDatabaseNames(), names);
    // Each database's details run in it; its folders are Tables, then Views.
    const QBDatabaseTreeEntryPointer beta = clickHouseChild(root, ClickHouseTest::named(QStringLiteral("ch87_beta")));
    // The database node carries its name in details of its own. The next line checks that the
    // root's details did not change with it, since otherwise sibling databases would overwrite
    // each other's choice.
    EXPECT_EQ(beta->dbc()->database(), ClickHouseTest::named(QStringLiteral("ch87_beta")));
    EXPECT_TRUE(m_dbc->database().isEmpty());
    ASSERT_TRUE(load(beta));
    EXPECT_EQ(clickHouseNames(beta), (QStringList{QStringLiteral("Tables"), QStringLiteral("Views")}));

    // A server that fails the listing shows no database, and the version
    // alone failing still lists them: "ClickHouse " is all the cell says.
    auto wrong = std::static_pointer_cast<ClickHouseDatabaseConnectionDetails>(m_dbc->copyWithZone());
    // Another user: pooled clients are shared by details that differ only in password.
    wrong->setUsername(QStringLiteral("nobody"));
    auto refused = QBDatabaseTreeEntry::create<ClickHouseDatabaseTreeEntryServerRoot>();
    refused->setDbc(wrong);
    m_keep.append(refused);
    // The refused load still counts as finished, so load() is true here and the failure shows in
    // the empty list and the bare version text.
    ASSERT_TRUE(load(refused));
    EXPECT_TRUE(clickHouseChildren(refused).isEmpty());
    EXPECT_EQ(refused->details(), QStringLiteral("ClickHouse "));
}

TEST_F(ClickHouseDatabaseTreeTest, FoldersListTablesAndViewsAndTablesTheirColumnsWithExactKeyMarks)
{
    const QBDatabaseTreeEntryPointer tables = loadedFolder(ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("Tables"));
    EXPECT_EQ(clickHouseNames(tables), (QStringList{QStringLiteral("keyed"), QStringLiteral("plain")}));
    // Reached through the parent of the folder already loaded, so both folders come from the same
    // database node and no second root is loaded.
    const QBDatabaseTreeEntryPointer views = clickHouseChild(tables->parent(), QStringLiteral("Views"));
    ASSERT_TRUE(load(views));
    EXPECT_EQ(clickHouseNames(views), QStringList{QStringLiteral("recent")});
    const auto view = std::static_pointer_cast<ClickHouseTableEntry>(clickHouseChildren(views).first());
    EXPECT_TRUE(view->isView());
    // The path used in queries has the name alone, while the full path puts the database in front
    // of it.
    EXPECT_EQ(view->tablePath(), QStringList{QStringLiteral("recent")});
    EXPECT_EQ(view->fullTablePath(), (QStringList{ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("recent")}));
    // The view's drop is a DROP TABLE, which the server takes for a view, run in the node's database.
    {
        // Uses the view's own details: the DROP names the view without a database, so the
        // connection has to be in the right one.
        ClickHouseClient client(view->dbc());
        QBError error;
        ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
        EXPECT_TRUE(client.executeNonQuery(clickHouseLoaderText(view->dropPreviewModel()->queryLoader), &error))
            << error.localizedDescription().toStdString();
        // Asks the server's own catalogue afterwards, because a statement that ran without an
        // error does not yet show that the view is gone.
        EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT count() FROM system.tables WHERE database = 'ch87_beta' AND name = 'recent'")),
                  QStringLiteral("0"));
    }

    const auto keyed = std::static_pointer_cast<ClickHouseTableEntry>(clickHouseChild(tables, QStringLiteral("keyed")));
    ASSERT_TRUE(load(keyed));
    QStringList columns;
    for (const QBDatabaseTreeEntryPointer& child : clickHouseChildren(keyed)) {
        const auto column = std::static_pointer_cast<ClickHouseColumnEntry>(child);
        // Puts name, type and key mark into one string, such as "ID UInt32 key" or "id String", so
        // a single list comparison covers all three and the order.
        columns.append(QStringLiteral("%1 %2%3").arg(column->columnName(), column->details(),
                                                      column->isPrimaryKey() ? QStringLiteral(" key") : QString()));
        EXPECT_EQ(column->tableCellIdentifier(), QStringLiteral("MorrowColumnDetailsTableCellView"));
    }
    // Server order; only the column named exactly as the key is marked.
    EXPECT_EQ(columns, (QStringList{QStringLiteral("ID UInt32 key"), QStringLiteral("id String"),
                                    QStringLiteral("name Nullable(String)"), QStringLiteral("note String")}));
    const auto plain = clickHouseChild(tables, QStringLiteral("plain"));
    // The counterpart to the table above: none of the columns listed for this one may carry a
    // mark.
    ASSERT_TRUE(load(plain));
    for (const QBDatabaseTreeEntryPointer& child : clickHouseChildren(plain))
        EXPECT_FALSE(std::static_pointer_cast<ClickHouseColumnEntry>(child)->isPrimaryKey());
}

TEST_F(ClickHouseDatabaseTreeTest, ALoadedNodeQueriesNothingOnExpandAndRefreshDuringALoadStartsNoSecondOne)
{
    // Made by hand, so each request and the counts after it can be checked one at a time, which
    // load() would hide.
    auto root = QBDatabaseTreeEntry::create<ClickHouseDatabaseTreeEntryServerRoot>();
    root->setDbc(m_dbc);
    m_keep.append(root);
    root->setDelegate(m_delegate);
    // True means a load is now running, whether this call started it or found it. The same call
    // returns false further down, once the node is loaded and nothing has to be fetched.
    EXPECT_TRUE(root->loadEntriesAsync(false));
    EXPECT_TRUE(root->isLoadingAsync());
    // The second (forced) request finds the first running.
    EXPECT_TRUE(root->loadEntriesAsync(true));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_delegate->finished == 1 && !root->isLoadingAsync(); }, std::chrono::seconds(20)));
    // Two requests, one beginning: the forced one joined the running load and was not queued to
    // follow it.
    EXPECT_EQ(m_delegate->began, 1);
    EXPECT_FALSE(root->loadEntriesAsync(false));
    EXPECT_EQ(m_delegate->began, 1);
    // With no load running, force does query again although the children are there, which takes
    // the count from 1 to 2.
    ASSERT_TRUE(load(root, true));
    EXPECT_EQ(m_delegate->began, 2);
}

TEST_F(ClickHouseDatabaseTreeTest, TheMenusAsReadWriteAndReadOnlyConnectionsHaveThem)
{
    const QBDatabaseTreeEntryPointer tables = loadedFolder(ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("Tables"));
    const QBDatabaseTreeEntryPointer database = tables->parent();
    const QBDatabaseTreeEntryPointer views = clickHouseChild(database, QStringLiteral("Views"));
    ASSERT_TRUE(load(views));
    const auto keyed = clickHouseChild(tables, QStringLiteral("keyed"));
    // Loads the columns as well, because the menu of the first one is checked below.
    ASSERT_TRUE(load(keyed));
    // One list for both the table and the view, so the two menus cannot drift apart unnoticed.
    const QStringList tableMenu{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Select top 1,000 rows"),
                                QStringLiteral("Copy table name"), QStringLiteral("-"), QStringLiteral("Rename table..."),
                                QStringLiteral("Drop table..."), QStringLiteral("-"), QStringLiteral("Truncate table..."),
                                QStringLiteral("-"), QStringLiteral("Export"), QStringLiteral("Import"), QStringLiteral("-"),
                                QStringLiteral("Refresh")};
    EXPECT_EQ(clickHouseMenuTitles(keyed->menu(nullptr)), tableMenu);
    // A view has the table's menu, its drop included.
    EXPECT_EQ(clickHouseMenuTitles(clickHouseChildren(views).first()->menu(nullptr)), tableMenu);
    EXPECT_EQ(clickHouseMenuTitles(database->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Drop database..."), QStringLiteral("-"),
                           QStringLiteral("Refresh")}));
    EXPECT_EQ(clickHouseMenuTitles(tables->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Import"), QStringLiteral("-"),
                           QStringLiteral("Refresh")}));
    EXPECT_EQ(clickHouseMenuTitles(views->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("New view..."), QStringLiteral("-"),
                           QStringLiteral("Refresh")}));
    EXPECT_EQ(clickHouseMenuTitles(database->parent()->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Connect..."), QStringLiteral("Disconnect"),
                           QStringLiteral("Close open connections"), QStringLiteral("-"), QStringLiteral("Refresh")}));
    EXPECT_EQ(clickHouseMenuTitles(clickHouseChildren(keyed).first()->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Copy column name")}));

    // The menu's select names the table in the node's database, titled with the plain name.
    std::unique_ptr<QMenu> menu(keyed->menu(nullptr));
    // Separators count as actions: index 2 is "Select top 1,000 rows", and index 10 below is
    // "Export". An entry added to the menu ahead of them shifts both numbers. The menu is held in
    // a unique_ptr here because its actions are still being read.
    const auto select = menu->actions().at(2)->data().value<std::shared_ptr<QBQueryLoader>>();
    EXPECT_EQ(clickHouseLoaderText(select), QStringLiteral("SELECT * FROM keyed LIMIT 1000"));
    EXPECT_EQ(select->queryTitle(), QStringLiteral("SELECT keyed"));
    // The first action of the Export submenu carries the table path as its data, again without the
    // database.
    EXPECT_EQ(menu->actions().at(10)->menu()->actions().first()->data().toStringList(), QStringList{QStringLiteral("keyed")});

    // Set on each entry's details separately, so the check holds whether or not the nodes share
    // them. Each menu() call builds its menu from the current value, and no reload is needed.
    for (const QBDatabaseTreeEntryPointer& entry : {database, tables, views, keyed})
        entry->dbc()->setReadOnly(1);
    // Rename, drop, truncate and import are gone, with the separators around them. Select, copy
    // and export stay, as they change nothing on the server.
    EXPECT_EQ(clickHouseMenuTitles(keyed->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Select top 1,000 rows"),
                           QStringLiteral("Copy table name"), QStringLiteral("-"), QStringLiteral("Export"), QStringLiteral("-"),
                           QStringLiteral("Refresh")}));
    const QStringList queryAndRefresh{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Refresh")};
    EXPECT_EQ(clickHouseMenuTitles(database->menu(nullptr)), queryAndRefresh);
    EXPECT_EQ(clickHouseMenuTitles(tables->menu(nullptr)), queryAndRefresh);
    EXPECT_EQ(clickHouseMenuTitles(views->menu(nullptr)), queryAndRefresh);
}

TEST_F(ClickHouseDatabaseTreeTest, RestoredNodesTakeTheirDatabaseBackAndWithoutOneListNothing)
{
    const QBDatabaseTreeEntryPointer tables = loadedFolder(ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("Tables"));
    const QBDatabaseTreeEntryPointer database = tables->parent();
    const auto keyed = clickHouseChild(tables, QStringLiteral("keyed"));
    ASSERT_TRUE(load(keyed));
    // Taken after the folder and the table were loaded, so the state holds the whole branch. That
    // is why the lookups below find "Tables" and "keyed" in the restored node without loading
    // anything.
    const QVariantMap stored = database->dictionaryRepresentation();
    const QBDatabaseTreeEntryPointer restored = QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(stored, m_dbc);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->className(), QStringLiteral("ClickHouseDatabaseTreeEntryDatabase"));
    EXPECT_EQ(restored->displayName(), ClickHouseTest::named(QStringLiteral("ch87_beta")));
    // The details passed to the restore have no database, so this name can only come from the
    // stored state. The folder and the table below it are checked the same way, since each runs
    // its queries with its own details.
    EXPECT_EQ(restored->dbc()->database(), ClickHouseTest::named(QStringLiteral("ch87_beta")));
    const QBDatabaseTreeEntryPointer restoredTables = clickHouseChild(restored, QStringLiteral("Tables"));
    ASSERT_TRUE(restoredTables);
    EXPECT_EQ(restoredTables->dbc()->database(), ClickHouseTest::named(QStringLiteral("ch87_beta")));
    const QBDatabaseTreeEntryPointer restoredKeyed = clickHouseChild(restoredTables, QStringLiteral("keyed"));
    ASSERT_TRUE(restoredKeyed);
    EXPECT_EQ(restoredKeyed->dbc()->database(), ClickHouseTest::named(QStringLiteral("ch87_beta")));
    // Forced, because the table was stored with its columns and might otherwise answer from those.
    // The fresh query has to find the four columns ID, id, name and note in the restored database.
    ASSERT_TRUE(load(restoredKeyed, true));
    EXPECT_EQ(clickHouseChildren(restoredKeyed).size(), 4);

    // A state without the database: the table lists nothing rather than another database's.
    QVariantMap lost = keyed->dictionaryRepresentation();
    // With this key removed, neither the state nor the details passed in say which database the
    // table is in.
    lost.remove(QStringLiteral("databaseName"));
    const QBDatabaseTreeEntryPointer orphan = QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(lost, m_dbc);
    ASSERT_TRUE(orphan);
    m_keep.append(orphan);
    // The load ends normally, so the empty list below is the node's answer and not the sign of a
    // load still running.
    ASSERT_TRUE(load(orphan, true));
    EXPECT_TRUE(clickHouseChildren(orphan).isEmpty());
}

TEST(ClickHouseRenameSheet, AcceptTrimsBlankDoesNothingAndEscapeCancels)
{
    // A code of -1 means the sheet is expected to stay open. The name is what the sheet reports
    // afterwards, which for blank input is still the old one.
    struct Case {
        QString typed;
        int code;
        QString name;
    };
    // " t2 \n" is accepted as "t2", and an unchanged "orders" is accepted as well. Two spaces
    // leave nothing after trimming, so Return has no effect.
    for (const Case& test : {Case{QStringLiteral(" t2 \n"), QBModalResponseOK, QStringLiteral("t2")},
                             Case{QStringLiteral("orders"), QBModalResponseOK, QStringLiteral("orders")},
                             Case{QStringLiteral("  "), -1, QStringLiteral("orders")}}) {
        // A new sheet for each case, so neither the typed text nor the end of one case reaches the
        // next.
        ClickHouseRenameTableWindowController sheet(QStringLiteral("orders"));
        // Stays at -1 until the sheet's callback runs, which is how the test tells an open sheet
        // from one that has ended.
        int code = -1;
        sheet.beginSheetModalForWindow(nullptr, [&](int returned) { code = returned; });
        sheet.nameField()->setText(test.typed);
        QTest::keyClick(sheet.nameField(), Qt::Key_Return);
        // Gives the event loop a moment, so an ending that is delivered through it arrives before
        // the code is compared.
        MorrowTest::pumpEvents(std::chrono::milliseconds(20));
        EXPECT_EQ(code, test.code) << test.typed.toStdString();
        EXPECT_EQ(sheet.userEnteredTableName(), test.name);
        // The blank case leaves the sheet open, which makes it the place to check that Escape ends
        // it with the cancel code.
        if (code == -1) {
            QTest::keyClick(sheet.nameField(), Qt::Key_Escape);
            MorrowTest::pumpEvents(std::chrono::milliseconds(20));
            EXPECT_EQ(code, QBModalResponseCancel);
        }
    }
}

TEST(ClickHouseTreePreviews, RenameAndDropEscapeTheNamesInTheSQLAndShowThemPlainInTheTexts)
{
    registerMorrowClickHouseCore();
    auto dbc = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    // No connection is made in this test. The database is there to show, at the end, that the
    // preview hands it on while the SQL leaves it out.
    dbc->setDatabase(QStringLiteral("shop"));
    auto table = QBDatabaseTreeEntry::create<ClickHouseTableEntry>();
    table->setDbc(dbc);
    table->setTablePath(QStringList{QStringLiteral("a")});
    const auto rename = table->renamePreviewModel(QStringLiteral("b"));
    EXPECT_EQ(rename->title, QStringLiteral("Rename table 'a' to 'b'?"));
    EXPECT_EQ(rename->information, QStringLiteral("This will rename the table."));
    EXPECT_EQ(rename->acceptTitle, QStringLiteral("Rename"));
    // Plain names go in without quotes. A name such as "a.b" is put in backquotes as a whole,
    // which keeps the server from reading "a" as a database.
    EXPECT_EQ(clickHouseLoaderText(rename->queryLoader), QStringLiteral("RENAME TABLE a TO b"));
    // A typed point is part of the name, never a database.
    EXPECT_EQ(clickHouseLoaderText(table->renamePreviewModel(QStringLiteral("a.b"))->queryLoader),
              QStringLiteral("RENAME TABLE a TO `a.b`"));

    table->setTablePath(QStringList{QStringLiteral("order items")});
    // Even for a view the titles say "table" and the statement is DROP TABLE.
    table->setIsView(true);
    const auto drop = table->dropPreviewModel();
    EXPECT_EQ(drop->title, QStringLiteral("Do you really want to drop the table 'order items'?"));
    EXPECT_EQ(drop->progressTitle, QStringLiteral("Dropping table 'order items'"));
    EXPECT_EQ(drop->queryHistoryTitle, QStringLiteral("Drop table"));
    // The space makes the backquotes necessary in the SQL, while the titles above show the name as
    // the user knows it.
    EXPECT_EQ(clickHouseLoaderText(drop->queryLoader), QStringLiteral("DROP TABLE `order items`"));
    // The statement does not name the database, so the preview has to carry details that do.
    // Without them the drop would look for the table in whichever database the connection opens.
    EXPECT_EQ(drop->dbc->database(), QStringLiteral("shop"));
    // Without a window to show the sheet on, renaming does nothing.
    table->onRenameTable();
}
