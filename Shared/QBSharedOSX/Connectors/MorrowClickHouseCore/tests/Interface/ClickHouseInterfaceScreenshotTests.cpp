// Screenshots, light and dark: the connection window empty and filled, the
// main window with the tree open on the test server, the rename sheet and
// the drop preview.
#include "ClickHouseTestSupport.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "Connection/ClickHouseRecentConnection.h"
#include "ConnectionWindow/ClickHouseConnectionWindowController.h"
#include "MorrowClickHouseCoreRegistration.h"
#include "Tree/ClickHouseRenameTableWindowController.h"
#include "Tree/ClickHouseTableEntry.h"

#include "MorrowEditorScreenshotTheme.h"
#include "MorrowTestSupport.h"
#include "MorrowTreeTestSupport.h"
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Sheets/MorrowPreviewQueryModel.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ClickHouseScreenshot : public MorrowTest::ScreenshotTest {};

// The suffix keeps the two palette runs from overwriting each other: clickhouse-rename-table
// becomes clickhouse-rename-table-dark or clickhouse-rename-table-light.
QString clickHouseShot(const QString& name, bool dark)
{
    return MorrowTest::screenshotPath(name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
}

} // namespace

TEST_P(ClickHouseScreenshot, TheConnectionWindowEmptyAndFilledTheRenameSheetAndTheDropPreview)
{
    registerMorrowClickHouseCore();
    {
        // The inner block destroys this window before the rename sheet is made, so the two are
        // never open together.
        ClickHouseConnectionWindowController window;
        window.show();
        // The wait runs the event loop, which gives the window time to lay out and paint before it
        // is grabbed.
        QTest::qWait(50);
        EXPECT_TRUE(window.grab().save(clickHouseShot(QStringLiteral("clickhouse-connection-empty"), dark())));
        window.setValues({{MorrowConnectionFieldKey::alias, QStringLiteral("Events cluster")},
                          {MorrowConnectionFieldKey::host, QStringLiteral("ch1.example.com")},
                          {MorrowConnectionFieldKey::port, QStringLiteral("9440")},
                          {MorrowConnectionFieldKey::user, QStringLiteral("analyst")},
                          {MorrowConnectionFieldKey::password, QStringLiteral("secret")},
                          {MorrowConnectionFieldKey::rememberPassword, true}});
        // The TLS choice is picked by its position in the combo box, so reordering the box's items
        // changes what the filled picture shows.
        window.comboBox(ClickHouseRecentConnection::useTLSKey)->setCurrentIndex(1);
        QTest::qWait(50);
        EXPECT_TRUE(window.grab().save(clickHouseShot(QStringLiteral("clickhouse-connection-filled"), dark())));
    }
    {
        ClickHouseRenameTableWindowController rename(QStringLiteral("events"));
        rename.show();
        QTest::qWait(50);
        EXPECT_TRUE(rename.grab().save(clickHouseShot(QStringLiteral("clickhouse-rename-table"), dark())));
    }
    // These details only need a database name for the preview, and this test asks for no server.
    // The space in the table name below makes it one that ClickHouse accepts only when quoted, so
    // the picture shows the quoting too.
    auto dbc = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    dbc->setDatabase(QStringLiteral("analytics"));
    auto table = QBDatabaseTreeEntry::create<ClickHouseTableEntry>();
    table->setDbc(dbc);
    table->setTablePath(QStringList{QStringLiteral("page views")});
    const auto model = table->dropPreviewModel();
    // The preview's editor takes the editor theme, as a query tab does.
    const MorrowTest::EditorScreenshotTheme theme(dark(), false);
    // The factory returns a raw pointer, and the unique_ptr takes ownership so the window goes
    // away at the end of the test.
    std::unique_ptr<QBSQLPreviewSQLConfirmWindowController> drop(
        QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(dbc));
    drop->setTitle(model->title, model->information, model->acceptTitle, model->progressTitle, model->queryHistoryTitle);
    // The loader and the titles are in place before windowDidLoad is called by hand. The wait that
    // follows makes sure the grab shows the finished preview and not its loading state.
    drop->setQueryLoader(model->queryLoader);
    drop->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !drop->isLoading(); }));
    drop->show();
    QTest::qWait(100);
    EXPECT_TRUE(drop->grab().save(clickHouseShot(QStringLiteral("clickhouse-drop-table"), dark())));
}

TEST_P(ClickHouseScreenshot, TheMainWindowWithTheTreeOpenOnTheTestServer)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
    const MorrowTest::EditorScreenshotTheme theme(dark(), false);
    registerMorrowClickHouseCore();
    // An empty string means the fixture was made; otherwise the string holds the error text, which
    // the assertion prints.
    const QString made = ClickHouseTest::makeTreeFixture();
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    auto dbc = ClickHouseTest::details();
    dbc->setAlias(QStringLiteral("Events"));
    // The tab factory is set before the document exists, so it is in place when the query tab is
    // added below.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });

    QBDocumentController controller;
    Document* document = controller.newDocument();
    document->openDBC(dbc);
    // The database name goes through ClickHouseTest::named here and again in the tree lookup
    // below, so the query text and the tree speak of the same database.
    document->addQueryTabWithText(ClickHouseTest::named(QStringLiteral("SELECT ID, name\nFROM ch87_beta.keyed\nLIMIT 100")), QStringLiteral("Query 1"), dbc);
    document->window()->resize(1280, 800);
    document->window()->show();
    QBDatabaseTreeViewController* tree = document->databaseTreeViewController();
    ASSERT_TRUE(tree);
    QBDatabaseTreeModel* treeModel = tree->treeWrapperViewController()->treeModel();
    // Looks through the direct children only and compares the display name exactly, case included.
    // A null entry, or one whose children are not there yet, gives null, so a parent has to be
    // opened before its children are looked up.
    const auto named = [](const QBDatabaseTreeEntryPointer& entry, const QString& name) -> QBDatabaseTreeEntryPointer {
        for (const QBDatabaseTreeEntryPointer& one : entry ? entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()) : QBDatabaseTreeEntryList()) {
            if (one->displayName() == name)
                return one;
        }
        return nullptr;
    };
    const auto open = [&](const QBDatabaseTreeEntryPointer& entry) { return MorrowTest::expandInTree(tree, entry); };
    // The root entries arrive while events are being processed, so first() may only be called once
    // the list is no longer empty.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !treeModel->rootEntries().isEmpty(); }, std::chrono::seconds(20)));
    const QBDatabaseTreeEntryPointer root = treeModel->rootEntries().first();
    ASSERT_TRUE(open(root));
    const QBDatabaseTreeEntryPointer beta = named(root, ClickHouseTest::named(QStringLiteral("ch87_beta")));
    ASSERT_TRUE(open(beta));
    const QBDatabaseTreeEntryPointer tables = named(beta, QStringLiteral("Tables"));
    ASSERT_TRUE(open(tables));
    // Views is opened only for the picture; the walk goes on from Tables to the keyed table.
    ASSERT_TRUE(open(named(beta, QStringLiteral("Views"))));
    const QBDatabaseTreeEntryPointer keyed = named(tables, QStringLiteral("keyed"));
    ASSERT_TRUE(open(keyed));
    // ClearAndSelect drops any earlier selection and Rows extends the new one over the whole row,
    // so exactly one entry is highlighted.
    tree->outlineView()->selectionModel()->select(treeModel->indexForEntry(keyed.get()),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(document->window()->grab().save(MorrowTest::screenshotPath(QStringLiteral("clickhouse-tree") + theme.suffix())));
    document->window()->close();
    // Closing the window can leave pooled work running, so the test waits for the count to reach
    // zero before it releases the connections.
    MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(20));
    MorrowDatabaseConnectionPool::releaseAllConnections();
}

// The parameter is the dark flag: each test runs once with false for the light palette and once
// with true for the dark one.
INSTANTIATE_TEST_SUITE_P(Palettes, ClickHouseScreenshot, ::testing::Values(false, true));
