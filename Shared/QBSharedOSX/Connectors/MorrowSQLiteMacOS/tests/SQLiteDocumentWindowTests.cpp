// The SQLite document window over a real document: outline, tabs, data tab
// and its filter, the tree state around a reload, and its screenshots.
#include "DocumentWindow/SQLiteDocumentWindowController.h"
#include "Document/SQLiteDocument.h"
#include "Outline/SQLiteDatabaseTreeViewController.h"
#include "Tabs/SQLiteDataViewController.h"
#include "Tabs/SQLiteDocumentToolbarViewController.h"
#include "Tabs/SQLiteQueryViewController.h"
#include "SchemaTab/SQLiteStuctureViewController.h"
#include "Tabs/SQLiteSchemaTabPanes.h"
#include "Tabs/SQLiteTabViewController.h"
#include <QBSharedOSX/Controls/QBElidingLabel.h>
#include <QBSharedOSX/Grid/Editing/QBPendingGridEdits.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tabs/TabRecoveryFiles.h>

#include <QPushButton>
#include <QSignalSpy>

#include "MorrowTestSupport.h"
#include "Tabs/SQLiteToolbarSegmentedControl.h"
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include "SQLiteUITestSupport.h"
#include "SQLiteKeptIndexFiles.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Grid/SQLiteDataTabColumnSizer.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <QBSharedOSX/Query/QBOpenTransactions.h>
#include <QBSharedOSX/Grid/MorrowFilterEditorViewController.h>
#include <QBSharedOSX/Grid/QBFilterTableViewLogic.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>
#include "MorrowEditorScreenshotTheme.h"

#include <QApplication>
#include <QToolButton>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include "MorrowChildProcess.h"
#include <QBCore/Platform/QBNull.h>
#include <QBSharedOSX/Grid/MorrowFilterRow.h>
#include <QBSharedOSX/Grid/QBFilterTableViewFilterModel.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

QString makeShop(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("shop.sqlite"));
    SQLiteDatabase db(path);
    EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    for (const char* sql :
         {"CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(80) NOT NULL, country TEXT, joined TIMESTAMP)",
          "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers (id), total REAL)",
          "CREATE TABLE single (value TEXT)",
          "CREATE VIEW big_orders AS SELECT * FROM orders WHERE total > 100",
          "INSERT INTO customers (name, country, joined) VALUES ('Ada', 'UK', 700000000), ('Alan', 'UK', 700000100), "
          "('Anita', 'IN', NULL), ('Arthur', 'FR', 700000200), ('Astrid', 'SE', 700000300), ('Amara', 'NG', 700000400), "
          "('Aiko', 'JP', 700000500), ('Grace', 'US', 700000600), ('Linus', 'FI', 700000700), ('Margaret', 'US', 700000800)",
          "INSERT INTO single VALUES ('only')"}) {
        EXPECT_TRUE(db.executeUpdate(QString::fromLatin1(sql))) << sql;
    }
    // One transaction: a commit per row would sync the disk 1,234 times.
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("BEGIN")));
    for (int i = 0; i < 1234; ++i)
        db.executeUpdate(QStringLiteral("INSERT INTO orders (customer_id, total) VALUES (%1, %2)").arg(i % 10 + 1).arg(i * 1.5));
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("COMMIT")));
    db.close();
    return path;
}

class SQLiteDocumentWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
        m_counts = preferences.enableTableRowCounts();
        m_columns = preferences.displayColumnsInTreeView();
        preferences.setEnableTableRowCounts(true);
        preferences.setDisplayColumnsInTreeView(true);
        ASSERT_TRUE(m_folder.isValid());
        m_path = makeShop(m_folder);
        registerSQLiteSchemaTabPanes();
    }
    void TearDown() override
    {
        // A window left with edits not applied would ask at the next
        // test's selection change; the edits of a test end with it.
        if (m_window) {
            if (SQLiteDataViewController* data = m_window->tabViewController()->dataViewController()) {
                if (data->resultSetViewController() && data->resultSetViewController()->editController())
                    data->resultSetViewController()->editController()->discardPendingChanges();
            }
            m_window->close();
        }
        MorrowTest::pumpEvents(300ms);
        MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
        preferences.setEnableTableRowCounts(m_counts);
        preferences.setDisplayColumnsInTreeView(m_columns);
    }

    // Opens the document and waits for its outline and row counts.
    SQLiteDocumentWindowController* open(qsizetype tableCount = 3)
    {
        m_window = SQLiteDocumentWindowController::openDocumentWithURL(QUrl::fromLocalFile(m_path));
        if (!m_window)
            return nullptr;
        m_window->resize(1280, 800);
        m_window->show();
        SQLiteDatabaseTreeViewController* tree = m_window->databaseTreeViewController();
        const bool loaded = MorrowTest::waitUntil(
            [&] {
                const auto tables = m_window->document() ? m_window->document()->tables() : SQLiteDocument::Tables();
                return !tables.isEmpty() && tree->tablesListItem()->childTreeEntries() && tree->tablesListItem()->childTreeEntries()->size() == tableCount;
            },
            20s);
        return loaded ? m_window.data() : nullptr;
    }

    QString detailsOfTable(const QString& name)
    {
        SQLiteDatabaseTreeViewController* tree = m_window->databaseTreeViewController();
        for (int row = 0; row < tree->rowCount(); ++row) {
            const auto entry = std::dynamic_pointer_cast<MorrowSQLiteDatabaseTreeEntry>(tree->entryAtRow(row));
            if (entry && entry->table() && entry->title() == name) {
                QVariantMap cell{{MorrowSQLiteDatabaseTreeEntry::kCellIdentifierKey, entry->tableCellIdentifier()}};
                entry->prepareCell(&cell);
                return cell.value(MorrowSQLiteDatabaseTreeEntry::kColumnDetailsKey).toString();
            }
        }
        return QString();
    }

    // Selects the table or view in the outline (its section opened, as a
    // user opens it where it shows closed) and waits until the outline holds it.
    bool selectTable(SQLiteDocumentWindowController* window, const QString& name)
    {
        return MorrowTest::waitUntil(
            [&] {
                SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
                tree->expandEntry(tree->tablesListItem());
                tree->expandEntry(tree->viewsListItem());
                tree->selectTableNamed(name);
                const auto selected = std::dynamic_pointer_cast<MorrowSQLiteDatabaseTreeEntry>(
                    window->databaseTreeViewController()->currentlySelectedItem());
                return selected && selected->table() && selected->table()->name() == name;
            },
            60s);
    }

    // Opens the file at path in place of the shop, once its outline lists all its tables.
    SQLiteDocumentWindowController* openFile(const QString& path)
    {
        m_path = path;
        const QStringList tables = SQLiteUITest::rows(m_path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"));
        return tables.size() == 1 ? open(tables.first().toInt()) : nullptr;
    }

    // Applies the grid's pending edits as its Apply does; whether they were, once it is done.
    static bool applyEdits(QBResultSetEditController* editing)
    {
        bool applied = false;
        bool finished = false;
        editing->applyPendingChanges([&](bool done) {
            applied = done;
            finished = true;
        });
        return MorrowTest::waitUntil([&] { return finished; }, 30s) && applied;
    }

    bool waitForRows(SQLiteDataViewController* data, quint64 rows)
    {
        return MorrowTest::waitUntil(
            [&] {
                return data->pendingLoads() == 0 && data->resultSetViewController()->tableModel()
                       && quint64(data->resultSetViewController()->tableModel()->rowCount()) == rows;
            },
            20s);
    }

    // Opens the file, shows the table's rows in the Data tab and waits until
    // the column can be edited; the grid then, null otherwise.
    QBResultSetViewController* editableGridOfFile(const QString& path, const QString& table, quint64 rows, int column)
    {
        SQLiteDocumentWindowController* window = openFile(path);
        if (!window || !selectTable(window, table))
            return nullptr;
        SQLiteDataViewController* data = window->tabViewController()->dataViewController();
        window->onData(QVariant());
        if (!waitForRows(data, rows))
            return nullptr;
        QBResultSetViewController* grid = data->resultSetViewController();
        QBResultSetEditController* editing = grid->editController();
        return MorrowTest::waitUntil([&] { return editing->canEditTableColumn(0, column); }, 60s) ? grid : nullptr;
    }

    // Opens the shop and shows the table's rows in the Data tab; the grid
    // once it holds them (null otherwise).
    QBResultSetViewController* openTableGrid(const QString& table, quint64 rows)
    {
        SQLiteDocumentWindowController* window = open();
        if (!window || !selectTable(window, table))
            return nullptr;
        window->onData(QVariant());
        SQLiteDataViewController* data = window->tabViewController()->dataViewController();
        return waitForRows(data, rows) ? data->resultSetViewController() : nullptr;
    }

    // Deletes the grid's selected rows as its Delete does: through the
    // confirmation, to the end of its run.
    static bool deleteSelectedRows(QBResultSetEditController* editing)
    {
        editing->onDeleteRow();
        QBSQLPreviewSQLConfirmWindowController* confirm = editing->sqlConfirmWindow();
        if (!confirm)
            return false;
        confirm->windowDidLoad();
        if (!MorrowTest::waitUntil([&] { return confirm->acceptButton()->isEnabled(); }, 20s))
            return false;
        QSignalSpy ran(confirm, &QBSQLPreviewSQLConfirmWindowController::runFinished);
        confirm->onAccept();
        return ran.wait(20000);
    }

    void saveScreenshot(const QString& name)
    {
        MorrowTest::pumpEvents(300ms);
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        EXPECT_TRUE(m_window->grab().save(QStringLiteral(SCREENSHOT_DIR "/%1").arg(name)));
    }

    QTemporaryDir m_folder;
    QString m_path;
    QPointer<SQLiteDocumentWindowController> m_window;
    bool m_counts = false;
    bool m_columns = false;
};

} // namespace

TEST_F(SQLiteDocumentWindowTest, OutlineShowsGroupsCountsAndTheTitle)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), SQLiteDocumentWindowController::documentTitleText(QUrl::fromLocalFile(m_path), false));
    // The file's path with no blanks before it; the desktop adds the program's name.
    EXPECT_EQ(window->windowTitle(), QFileInfo(m_path).absoluteFilePath());
    SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return detailsOfTable(QStringLiteral("orders")) == QStringLiteral("1,234 rows"); }, 60s))
        << detailsOfTable(QStringLiteral("orders")).toStdString();
    // Counts arrive table by table.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return detailsOfTable(QStringLiteral("single")) == QStringLiteral("1 row"); }, 60s))
        << detailsOfTable(QStringLiteral("single")).toStdString();
    EXPECT_EQ(tree->viewsListItem()->childTreeEntries()->size(), 1);
    // Groups first; the three tables under "Tables", then "Views".
    EXPECT_EQ(SQLiteDatabaseTreeViewController::itemIdentifier(tree->entryAtRow(0)), QStringLiteral("Tables"));
    EXPECT_EQ(SQLiteDatabaseTreeViewController::itemIdentifier(tree->entryAtRow(1)), QStringLiteral("Table-customers"));
    // A search keeps the groups and filters the tables.
    tree->searchField()->setText(QStringLiteral("ORD"));
    tree->onSearch();
    EXPECT_EQ(tree->tablesListItem()->childTreeEntries()->size(), 1);
    EXPECT_EQ(tree->viewsListItem()->childTreeEntries()->size(), 1);
    tree->searchField()->clear();
    tree->onSearch();
    EXPECT_EQ(tree->tablesListItem()->childTreeEntries()->size(), 3);
}

// On a 1280 x 800 screen at scale 2 (640 x 400 points) the window opens
// wide enough to show each of its tab switches whole, Schema first.
TEST_F(SQLiteDocumentWindowTest, TheFirstSizeOnAScaledScreenShowsEveryTabSwitch)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    window->resize(100, 100);
    window->setScreenVisibleFrameOverride(QRect(0, 0, 640, 400));
    window->ensureWindowMeetsMinimumSize(false);
    QCoreApplication::processEvents();
    EXPECT_LE(window->width(), 640);
    SQLiteDocumentToolbarViewController* toolbar = window->tabViewController()->toolbarViewController();
    SQLiteToolbarSegmentedControl* switches = toolbar->tabControl();
    ASSERT_NE(switches, nullptr);
    EXPECT_TRUE(window->rect().contains(QRect(toolbar->mapTo(window, QPoint(0, 0)), toolbar->size())));
    // The toolbar clips what lies past its edges.
    for (int segment = 0; segment < 4; ++segment) {
        const QToolButton* button = switches->button(segment);
        const QRect shown(button->mapTo(toolbar, QPoint(0, 0)), button->size());
        EXPECT_TRUE(toolbar->rect().contains(shown)) << segment << ": " << shown.x() << "+" << shown.width() << " in "
                                                     << toolbar->width();
    }
}

TEST_F(SQLiteDocumentWindowTest, ClicksMadeWhileTheFileOpensAreKept)
{
    // The user clicks a table in the outline and the Data tab as soon as the
    // outline lists the tables, before the opening has ended: its end keeps
    // both, and the Data tab shows that table's rows.
    m_window = SQLiteDocumentWindowController::openDocumentWithURL(QUrl::fromLocalFile(m_path));
    ASSERT_TRUE(m_window);
    m_window->resize(1280, 800);
    m_window->show();
    SQLiteDocument* document = m_window->document();
    SQLiteDataViewController* data = m_window->tabViewController()->dataViewController();
    // The rows are shown from the first hand-over on, once per load.
    int firstShows = 0;
    quint64 rowsAtFirstShow = 0;
    QObject::connect(data, &SQLiteDataViewController::firstRowsShown, m_window, [&] {
        ++firstShows;
        rowsAtFirstShow = data->resultSetViewController()->totalRecordsCount();
    });
    bool opened = false;
    bool clicked = false;
    QObject::connect(document, &SQLiteDocument::databaseOpened, m_window, [&] { opened = true; });
    QObject::connect(document, &SQLiteDocument::schemaLoaded, m_window, [&] {
        if (std::exchange(clicked, true))
            return;
        EXPECT_FALSE(opened);
        QBOutlineView* outline = m_window->databaseTreeViewController()->databaseOutlineView();
        // "Tables", then customers, orders and single under it.
        const QModelIndex orders = outline->model()->index(1, 0, outline->model()->index(0, 0));
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(orders).center());
        QTest::mouseClick(m_window->tabViewController()->toolbarViewController()->tabControl()->button(1), Qt::LeftButton);
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return opened; }, 60s));
    ASSERT_TRUE(clicked);
    EXPECT_EQ(m_window->selectedTab(), 2);
    ASSERT_TRUE(m_window->databaseTreeViewController()->currentlySelectedItem());
    EXPECT_EQ(SQLiteDatabaseTreeViewController::itemIdentifier(m_window->databaseTreeViewController()->currentlySelectedItem()),
              QStringLiteral("Table-orders"));
    ASSERT_TRUE(waitForRows(data, 1234));
    EXPECT_EQ(data->table()->name(), QStringLiteral("orders"));
    EXPECT_EQ(data->recordCountTextField()->text(), QStringLiteral("1,234 records"));
    EXPECT_EQ(firstShows, 1);
    EXPECT_GE(rowsAtFirstShow, 1u);
}

// The outline's table menu opens at every right-click: closing it once
// does not delete the menu the outline hands out again.
TEST_F(SQLiteDocumentWindowTest, TheTableMenuOpensAgainAfterItClosed)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
    QBOutlineView* outline = tree->databaseOutlineView();
    const int row = tree->rowOfEntry(tree->tablesListItem()->childTreeEntries()->first().get());
    ASSERT_GE(row, 0);
    tree->selectRow(row);
    ASSERT_FALSE(outline->selectionModel()->selectedIndexes().isEmpty());
    const QPoint position = outline->visualRect(outline->selectionModel()->selectedIndexes().first()).center();
    QPointer<QMenu> menu = tree->tableMenu();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, outline->viewport()->mapToGlobal(position));
        QApplication::sendEvent(outline->viewport(), &event);
        ASSERT_TRUE(menu);
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return menu && menu->isVisible(); }));
        menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MorrowTest::pumpEvents(50ms);
    }
    EXPECT_TRUE(menu);
}

// The tree panel's Table menu offers an import of every declared format,
// enabled on a table, each opening its own format's panel.
TEST_F(SQLiteDocumentWindowTest, TheTableMenuImportsEveryDeclaredFormat)
{
    SQLiteUITest::Dialogs dialogs;
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
    const int row = tree->rowOfEntry(tree->tablesListItem()->childTreeEntries()->first().get());
    ASSERT_GE(row, 0);
    tree->selectRow(row);
    QStringList imports;
    for (QAction* item : tree->tableMenu()->actions()) {
        if (!item->text().startsWith(QStringLiteral("Import ")))
            continue;
        imports.append(item->text());
        EXPECT_TRUE(tree->validateMenuItem(item)) << qPrintable(item->text());
        item->trigger();
    }
    EXPECT_EQ(imports, (QStringList{QStringLiteral("Import CSV..."), QStringLiteral("Import JSON..."),
                                    QStringLiteral("Import XML...")}));
    EXPECT_EQ(dialogs.panels, (QStringList{QStringLiteral("Import from CSV"), QStringLiteral("Import from JSON"),
                                           QStringLiteral("Import from XML")}));
}

TEST_F(SQLiteDocumentWindowTest, TreeStateSurvivesAReloadAndSelectionReachesTheTabs)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
    const int customersRow = tree->rowOfEntry(tree->tablesListItem()->childTreeEntries()->first().get());
    ASSERT_GE(customersRow, 0);
    tree->expandEntry(tree->entryAtRow(customersRow));
    tree->selectRow(customersRow);
    EXPECT_EQ(window->tabViewController()->schemaViewController()->table()->name(), QStringLiteral("customers"));
    EXPECT_TRUE(window->tabViewController()->dataViewController()->requiresUpdate());
    // Selecting a column of the same table only reloads the DDL view.
    tree->selectRow(customersRow + 1);
    EXPECT_EQ(window->tabViewController()->schemaViewController()->table()->name(), QStringLiteral("customers"));

    tree->selectRow(customersRow);
    tree->storeDatabaseTreeState();
    tree->storeDatabaseTreeState();
    tree->collapseEntry(tree->entryAtRow(customersRow));
    EXPECT_FALSE(tree->outlineViewExpandedEntries().contains(QStringLiteral("Table-customers")));
    SQLiteDatabaseTreeViewController::Tables tables;
    SQLiteDatabaseTreeViewController::Tables views;
    for (const auto& table : window->document()->tables())
        (table->isView() ? views : tables).append(table);
    tree->setTables(tables, views, {});
    tree->restoreDatabaseTreeState();
    EXPECT_FALSE(tree->hasStoredDatabaseTreeState());
    EXPECT_TRUE(tree->outlineViewExpandedEntries().contains(QStringLiteral("Table-customers")));
    ASSERT_TRUE(tree->currentlySelectedItem());
    EXPECT_EQ(SQLiteDatabaseTreeViewController::itemIdentifier(tree->currentlySelectedItem()), QStringLiteral("Table-customers"));
    // A restore without a stored state changes nothing.
    tree->restoreDatabaseTreeState();
    EXPECT_EQ(SQLiteDatabaseTreeViewController::itemIdentifier(tree->currentlySelectedItem()), QStringLiteral("Table-customers"));
}

// A group chosen in the outline leaves the Data tab without a table: the
// last table's rows and columns go with it, and come back with the table.
TEST_F(SQLiteDocumentWindowTest, TheDataTabShowsNoRowsWithoutATable)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    tree->selectTableNamed(QStringLiteral("orders"));
    window->onData(QVariant());
    ASSERT_TRUE(waitForRows(data, 1234));
    QAbstractItemModel* model = data->resultSetViewController()->tableModel();
    ASSERT_GT(model->columnCount(), 0);

    tree->selectRow(tree->rowOfEntry(tree->viewsListItem().get()));
    EXPECT_FALSE(data->table());
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->columnCount(), 0);
    EXPECT_EQ(data->recordCountTextField()->text(), QStringLiteral("0 records"));

    tree->selectTableNamed(QStringLiteral("orders"));
    ASSERT_TRUE(waitForRows(data, 1234));
    EXPECT_GT(model->columnCount(), 0);
}

// Cell edits not written are never lost: an Apply that meets a row another
// program deleted keeps both edits pending and says what it met, and a row
// deleted from the grid leaves the pending edit of another row as it was.
TEST_F(SQLiteDocumentWindowTest, PendingCellEditsStayPendingThroughAFailedApplyAndADelete)
{
    SQLiteUITest::Dialogs dialogs;
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    ASSERT_TRUE(selectTable(window, QStringLiteral("customers")));
    window->onData(QVariant());
    ASSERT_TRUE(waitForRows(data, 10));
    QBResultSetViewController* grid = data->resultSetViewController();
    QBResultSetEditController* editing = grid->editController();
    QAbstractItemModel* model = grid->tableModel();
    const auto sqlite = [&](const QString& sql) {
        MorrowTest::ChildProcess process;
        EXPECT_TRUE(process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-cmd"),
                                                               QStringLiteral(".timeout 5000"), m_path, sql}));
        process.closeWriteChannel();
        process.waitForFinished(10s);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };

    // Two edits; another program deletes the second row meanwhile.
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("Ada L")));
    ASSERT_TRUE(model->setData(model->index(1, 1), QStringLiteral("Alan T")));
    sqlite(QStringLiteral("DELETE FROM customers WHERE id = 2;"));
    bool applied = true;
    bool finished = false;
    editing->applyPendingChanges([&](bool done) {
        applied = done;
        finished = true;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return finished; }, 30s));
    EXPECT_FALSE(applied);
    ASSERT_FALSE(dialogs.alerts.isEmpty());
    EXPECT_TRUE(dialogs.alerts.last().informativeText.contains(QStringLiteral("No row matched")))
        << dialogs.alerts.last().informativeText.toStdString();
    // Whatever the document does with the file meanwhile, the edits wait.
    MorrowTest::pumpEvents(1500ms);
    EXPECT_EQ(editing->pendingChangeCount(), 2u);
    EXPECT_TRUE(editing->isChangesViewShown());
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("Ada L"));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM customers WHERE id <= 3 ORDER BY id);")),
              QStringLiteral("Ada,Anita"));

    // Deleting another row keeps the first row's edit.
    editing->discardPendingChanges();
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("Ada L")));
    ASSERT_EQ(editing->pendingChangeCount(), 1u);
    grid->resultsTableView()->selectRowIndexes({2});
    ASSERT_TRUE(deleteSelectedRows(editing));
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] { return sqlite(QStringLiteral("SELECT count(*) FROM customers WHERE id = 3;")) == QStringLiteral("0"); }, 30s));
    MorrowTest::pumpEvents(1500ms);
    EXPECT_EQ(editing->pendingChangeCount(), 1u);
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("Ada L"));
}

// A price set in the Data tab of a table with generated columns reaches the
// file; the generated columns show, after the others, and take no edit.
TEST_F(SQLiteDocumentWindowTest, AGridEditOfATableWithGeneratedColumnsReachesTheFile)
{
    SQLiteUITest::Dialogs dialogs;
    {
        SQLiteDatabase db(m_path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, price REAL NOT NULL, qty INTEGER NOT NULL, "
                                                    "total REAL GENERATED ALWAYS AS (price*qty) STORED, name TEXT NOT NULL, "
                                                    "label TEXT AS (upper(name)) VIRTUAL)")));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO items (price, qty, name) VALUES (1.5, 2, 'pen'), (3, 4, 'ink')")));
    }
    SQLiteDocumentWindowController* window = open(4);
    ASSERT_NE(window, nullptr);
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    ASSERT_TRUE(selectTable(window, QStringLiteral("items")));
    window->onData(QVariant());
    ASSERT_TRUE(waitForRows(data, 2));
    QBResultSetViewController* grid = data->resultSetViewController();
    QBResultSetEditController* editing = grid->editController();
    QAbstractItemModel* model = grid->tableModel();
    ASSERT_EQ(model->columnCount(), 6);
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("total"));
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("label"));
    EXPECT_EQ(model->data(model->index(0, 4)).toString(), QStringLiteral("3.0"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing->canEditTableColumn(0, 1); }, 60s));
    EXPECT_FALSE(editing->canEditTableColumn(0, 4));
    EXPECT_FALSE(editing->canEditTableColumn(0, 5));

    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("2.5")));
    EXPECT_TRUE(applyEdits(editing));
    const QString rows = QStringLiteral("SELECT group_concat(price || ':' || total || ':' || label, ' ') FROM (SELECT * FROM items ORDER BY id)");
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] { return SQLiteUITest::rows(m_path, rows) == QStringList{QStringLiteral("2.5:5.0:PEN 3.0:12.0:INK")}; }, 30s))
        << SQLiteUITest::rows(m_path, rows).join(u',').toStdString();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return window->document()->isSettled() && !window->document()->isDocumentEdited(); }, 30s));
}

// A row deleted from the Data tab: the next row takes its place in the
// grid, and the record count says one record fewer.
TEST_F(SQLiteDocumentWindowTest, ADeletedRowLeavesTheNextRowShownAndTheCountRight)
{
    SQLiteUITest::Dialogs dialogs;
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    ASSERT_TRUE(selectTable(window, QStringLiteral("customers")));
    window->onData(QVariant());
    ASSERT_TRUE(waitForRows(data, 10));
    EXPECT_EQ(data->recordCountTextField()->text(), QStringLiteral("10 records"));
    QBResultSetViewController* grid = data->resultSetViewController();
    QBResultSetEditController* editing = grid->editController();
    QAbstractItemModel* model = grid->tableModel();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing->canEditTableColumn(0, 1); }, 60s));
    const auto shown = [&] {
        QStringList ids;
        for (int row = 0; row < model->rowCount(); ++row)
            ids.append(model->data(model->index(row, 0)).toString());
        return ids;
    };
    QStringList left = shown();
    left.removeAt(4);
    grid->resultsTableView()->selectRowIndexes({4});
    ASSERT_TRUE(deleteSelectedRows(editing));
    // Read again meanwhile or not (the delete's change has the tab read the
    // table again), the grid shows the rows the file keeps.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return shown() == left; }, 30s)) << shown().join(u',').toStdString();
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] { return SQLiteUITest::rows(m_path, QStringLiteral("SELECT id FROM customers ORDER BY id")) == left; }, 30s));
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return data->recordCountTextField()->text() == QStringLiteral("9 records"); }, 30s))
        << data->recordCountTextField()->text().toStdString();
}

// The user edits a cell while the Data tab reads its table again (an
// outside change, a write-back): the rows that come do not replace those the
// edit belongs to, and the changes bar stays with the edit.
TEST_F(SQLiteDocumentWindowTest, AnEditMadeWhileTheRowsAreReadAgainStaysPending)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    ASSERT_TRUE(selectTable(window, QStringLiteral("customers")));
    window->onData(QVariant());
    ASSERT_TRUE(waitForRows(data, 10));
    QBResultSetEditController* edits = data->resultSetViewController()->editController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return edits->canEditTableColumn(0, 1); }, 60s));
    data->reloadData();
    ASSERT_GT(data->pendingLoads(), 0);
    edits->setObjectValue(QStringLiteral("typed during the read"), 1, 0);
    ASSERT_EQ(edits->pendingChangeCount(), 1u);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return data->pendingLoads() == 0; }, 60s));
    EXPECT_EQ(edits->pendingChangeCount(), 1u);
    EXPECT_TRUE(edits->isChangesViewShown());
    EXPECT_EQ(data->resultSetViewController()->tableModel()->displayText(0, 1), QStringLiteral("typed during the read"));
    EXPECT_TRUE(data->requiresUpdate());
}

// Counts the paints of a widget that show rows.
class RowPaintCounter : public QObject {
public:
    explicit RowPaintCounter(QAbstractItemView* view) : m_view(view) { view->viewport()->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_view->model() && m_view->model()->rowCount() > 0)
            ++count;
        return false;
    }
    int count = 0;

private:
    QAbstractItemView* m_view;
};

// The grid holds its first paint while the rows come, but never for good:
// also when a reload replaces a load whose paint it held.
TEST_F(SQLiteDocumentWindowTest, TheDataTabPaintsItsRowsWhenTheyAreReadOrSoonAfterTheFirst)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    window->show();
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    data->loadViewIfNeeded();
    RowPaintCounter paints(data->resultSetViewController()->resultsTableView());
    window->databaseTreeViewController()->selectTableNamed(QStringLiteral("orders"));
    window->onData(QVariant());
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return data->resultSetViewController()->totalRecordsCount() > 0; }, 60s));
    data->reloadData();
    ASSERT_TRUE(waitForRows(data, 1234));
    EXPECT_TRUE(data->resultSetViewController()->updatesEnabled());
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return paints.count > 0; }, 60s));
}

// Rows enough to fill the grid are painted as they arrive: the grace time
// is only for a table smaller than the screen.
TEST_F(SQLiteDocumentWindowTest, TheDataTabNeverHoldsAFullScreenOfRowsUnpainted)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    window->resize(1000, 700);
    window->show();
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    data->loadViewIfNeeded();
    QBResultSetViewController* grid = data->resultSetViewController();
    QBResultsTableView* view = grid->resultsTableView();
    // Looked at on every turn of the event loop while the rows come.
    int fullScreensHeld = 0;
    int turns = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++turns;
        const QBResultSetTableModel* model = grid->tableModel();
        const int onScreen = view->viewport()->height() / std::max(1, view->verticalHeader()->defaultSectionSize()) + 1;
        if (model && model->rowCount() >= onScreen && !grid->updatesEnabled())
            ++fullScreensHeld;
    });
    watch.start();
    window->databaseTreeViewController()->selectTableNamed(QStringLiteral("orders"));
    window->onData(QVariant());
    ASSERT_TRUE(waitForRows(data, 1234));
    watch.stop();
    EXPECT_GT(turns, 0);
    EXPECT_EQ(fullScreensHeld, 0);
    EXPECT_TRUE(grid->updatesEnabled());
}

// Notes a value as a widget is first shown.
class ShowWatcher : public QObject {
public:
    ShowWatcher(QWidget* widget, std::function<int()> value) : m_value(std::move(value)) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && valueAtFirstShow < 0)
            valueAtFirstShow = m_value();
        return false;
    }
    int valueAtFirstShow = -1;

private:
    std::function<int()> m_value;
};

// Choosing the Data tab starts its reads before the page shows, and the
// column query runs ahead of the rows: saved widths are in place when the
// first rows show, however long the read of the rows takes.
TEST_F(SQLiteDocumentWindowTest, TheDataTabReadsAheadOfThePageChangeWithItsColumnsFirst)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    const QString key = SQLiteDataViewController::columnKey(QFileInfo(m_path).fileName(), QStringLiteral("orders"));
    SQLiteDataTabColumnSizer().setSizes({70, 140, 210}, key);
    const auto forget = qScopeGuard([&] { QBUserDefaults::standardUserDefaults().removeObjectForKey(key); });
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    data->loadViewIfNeeded();
    // The column query and the rows' query both under way as the page shows.
    ShowWatcher shows(data, [data] { return data->pendingLoads(); });
    QList<int> widthsAtFirstRows;
    QObject::connect(data, &SQLiteDataViewController::firstRowsShown, window, [&] {
        QBResultsTableView* view = data->resultSetViewController()->resultsTableView();
        for (int column = 0; column < view->model()->columnCount(); ++column)
            widthsAtFirstRows.append(view->columnWidth(column));
    });
    window->databaseTreeViewController()->selectTableNamed(QStringLiteral("orders"));
    QTest::mouseClick(window->tabViewController()->toolbarViewController()->tabControl()->button(1), Qt::LeftButton);
    EXPECT_EQ(shows.valueAtFirstShow, 2);
    ASSERT_TRUE(waitForRows(data, 1234));
    EXPECT_EQ(widthsAtFirstRows, (QList<int>{70, 140, 210}));
}

// Another table chosen while the rows of a long table are still being read:
// that read stops, and the new table's rows come at once, not after it.
TEST_F(SQLiteDocumentWindowTest, ChoosingAnotherTableStopsTheReadUnderWay)
{
    {
        SQLiteDatabase db(m_path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral(
            "CREATE TABLE big AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000) "
            "SELECT i, i * 2 AS j FROM n")));
        db.close();
    }
    SQLiteDocumentWindowController* window = open(4);
    ASSERT_NE(window, nullptr);
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    std::shared_ptr<QBDatabaseResultSet> bigRows;
    QObject::connect(data, &SQLiteDataViewController::firstRowsShown, window, [&] {
        if (!bigRows) {
            bigRows = data->resultSetViewController()->resultSet();
            window->databaseTreeViewController()->selectTableNamed(QStringLiteral("orders"));
        }
    });
    window->databaseTreeViewController()->selectTableNamed(QStringLiteral("big"));
    window->onData(QVariant());
    ASSERT_TRUE(waitForRows(data, 1234));
    EXPECT_EQ(data->table()->name(), QStringLiteral("orders"));
    ASSERT_TRUE(bigRows);
    EXPECT_LT(bigRows->numberOfRows(), 2000000u);
    // The connection is free again: the table reloads.
    data->reloadData();
    ASSERT_TRUE(waitForRows(data, 1234));
}

TEST_F(SQLiteDocumentWindowTest, FewColumnsShareTheGridWidthLeftBesideItsScrollBar)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    window->show();
    window->databaseTreeViewController()->selectTableNamed(QStringLiteral("orders"));
    window->onData(QVariant());
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    ASSERT_TRUE(waitForRows(data, 1234));
    MorrowTest::pumpEvents(100ms);
    QBResultsTableView* view = data->resultSetViewController()->resultsTableView();
    ASSERT_TRUE(view->verticalScrollBar()->isVisible());
    // The last column ends inside the grid, not under the scroll bar.
    const int columns = view->model()->columnCount();
    EXPECT_EQ(columns, 3);
    EXPECT_LE(view->columnViewportPosition(columns - 1) + view->columnWidth(columns - 1), view->viewport()->width());
    EXPECT_GE(view->columnWidth(0) * columns, view->viewport()->width() - columns);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);

    // A width the user set stays when the grid's width changes.
    view->setColumnWidth(0, 90);
    MorrowTest::pumpEvents(400ms);
    window->resize(window->width() - 120, window->height());
    MorrowTest::pumpEvents(100ms);
    EXPECT_EQ(view->columnWidth(0), 90);
}

// Delete and Edit under the Data tab follow the cells clicked in the grid,
// also after the rows were loaded again.
TEST_F(SQLiteDocumentWindowTest, DataTabRowButtonsFollowTheClickedCell)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(selectTable(window, QStringLiteral("customers")));
    window->onData(QVariant());
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load == 0 ? "first load" : "reloaded");
        if (load == 1)
            data->reloadData();
        ASSERT_TRUE(waitForRows(data, 10));
        MorrowTest::pumpEvents(100ms);
        QBResultsTableView* view = data->resultSetViewController()->resultsTableView();
        view->clearSelection();
        EXPECT_TRUE(data->dataButtonsSegmentedControl()->button(0)->isEnabled());
        EXPECT_FALSE(data->dataButtonsSegmentedControl()->button(1)->isEnabled());
        const QRect cell = view->visualRect(view->model()->index(2, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return data->dataButtonsSegmentedControl()->button(1)->isEnabled(); }, 60s));
        EXPECT_TRUE(data->dataButtonsSegmentedControl()->button(2)->isEnabled());
    }
}

// Another program writes to the file while the Data tab holds a cell edit
// not yet applied: the edit stays in the grid rather than going unasked
// with a reload.
TEST_F(SQLiteDocumentWindowTest, AnOutsideWriteKeepsTheDataTabsEditsNotApplied)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(selectTable(window, QStringLiteral("customers")));
    window->onData(QVariant());
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    ASSERT_TRUE(waitForRows(data, 10));
    QBResultSetEditController* edits = data->resultSetViewController()->editController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return edits->canEditTableColumn(0, 1); }, 60s));
    edits->setObjectValue(QStringLiteral("edited"), 1, 0);
    ASSERT_EQ(edits->pendingChangeCount(), 1u);
    SQLiteDocument* document = window->document();
    // Even with the preference on, which follows the file otherwise.
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    const bool autoReload = preferences.sqliteAutoReloadDatabase();
    preferences.setSqliteAutoReloadDatabase(true);
    const auto restore = qScopeGuard([&] { preferences.setSqliteAutoReloadDatabase(autoReload); });
    document->resetSQLiteFileWatcher();
    ASSERT_NE(document->sqliteFileWatcher(), nullptr);
    EXPECT_FALSE(document->followsOutsideChanges());
    MorrowTest::ChildProcess writer;
    ASSERT_TRUE(writer.start(QStringLiteral("sqlite3"),
                             {QStringLiteral("-batch"), QStringLiteral("-cmd"), QStringLiteral(".timeout 5000"), m_path,
                              QStringLiteral("INSERT INTO customers (name) VALUES ('outside')")}));
    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished(10s));
    document->sqliteFileWatcher()->checkForModifyOrDelete();
    MorrowTest::pumpEvents(2s);
    EXPECT_EQ(edits->pendingChangeCount(), 1u);
}

// A cell edit of the Data tab not yet applied, and the user picks another
// table (or nothing) in the outline: the window asks first. Cancel stays on
// the table with the edit; Apply writes it to the file before the other
// table shows; Discard drops it.
TEST_F(SQLiteDocumentWindowTest, LeavingATableWithEditsNotAppliedAsksFirst)
{
    struct Case {
        int answer;
        bool toNothing;
        const char* shownAfter; // the Data tab's table afterwards ("" for none)
        quint64 pendingAfter;
    };
    const Case cases[] = {
        {QBPendingGridEdits::cancelResponse, false, "customers", 1},
        {QBPendingGridEdits::cancelResponse, true, "customers", 1},
        {QBPendingGridEdits::applyResponse, false, "orders", 0},
        {QBPendingGridEdits::discardResponse, true, "", 0},
    };
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    const QString first = QStringLiteral("SELECT name FROM customers ORDER BY id LIMIT 1");
    // Customers' first name in the file: it changes only when an edit is applied.
    QStringList inFile = SQLiteUITest::rows(m_path, first);
    QString edited;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.answer);
        SQLiteUITest::Dialogs dialogs;
        dialogs.answer = test.answer;
        // This window's questions (another test's window may still be going).
        const auto asked = [&] {
            QList<QBAlert> here;
            for (qsizetype i = 0; i < dialogs.alerts.size(); ++i) {
                if (dialogs.alertParents.value(i) == window)
                    here.append(dialogs.alerts.at(i));
            }
            return here;
        };
        ASSERT_TRUE(selectTable(window, QStringLiteral("customers")));
        window->onData(QVariant());
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return data->table() && data->table()->name() == QStringLiteral("customers"); }, 60s));
        ASSERT_TRUE(waitForRows(data, 10));
        QBResultSetEditController* edits = data->resultSetViewController()->editController();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return edits->canEditTableColumn(0, 1); }, 60s));
        if (edits->pendingChangeCount() == 0) {
            edited = QStringLiteral("edited %1").arg(test.answer);
            edits->setObjectValue(edited, 1, 0);
        }
        ASSERT_EQ(edits->pendingChangeCount(), 1u);
        if (test.toNothing)
            tree->deselectAll();
        else
            tree->selectTableNamed(QStringLiteral("orders"));
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !asked().isEmpty(); }, 60s));
        EXPECT_EQ(asked().first().messageText, QStringLiteral("Apply your changes to the database?"));
        EXPECT_TRUE(asked().first().informativeText.contains(QStringLiteral("before leaving “customers”")))
            << asked().first().informativeText.toStdString();
        const QString shownAfter = QString::fromUtf8(test.shownAfter);
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] {
                return (data->table() ? data->table()->name() : QString()) == shownAfter
                       && data->resultSetViewController()->editController()->pendingChangeCount() == test.pendingAfter
                       && window->document()->isSettled();
            },
            60s));
        EXPECT_EQ(asked().size(), 1);
        if (test.answer == QBPendingGridEdits::cancelResponse) {
            const auto selected = window->currentSelectedTreeEntry();
            ASSERT_TRUE(selected && selected->table());
            EXPECT_EQ(selected->table()->name(), QStringLiteral("customers"));
        }
        if (test.answer == QBPendingGridEdits::applyResponse)
            inFile = QStringList{edited};
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return SQLiteUITest::rows(m_path, first) == inFile; }, 60s))
            << SQLiteUITest::rows(m_path, first).join(u',').toStdString();
    }
}

// An Apply far down a table leaves the grid where the user was, also when
// the write-back reads the table's rows again.
TEST_F(SQLiteDocumentWindowTest, AnApplyFarDownTheTableKeepsTheGridWhereTheUserWas)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    window->show();
    window->databaseTreeViewController()->selectTableNamed(QStringLiteral("orders"));
    window->onData(QVariant());
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    ASSERT_TRUE(waitForRows(data, 1234));
    QBResultSetViewController* grid = data->resultSetViewController();
    QBResultsTableView* table = grid->resultsTableView();
    QBResultSetEditController* edits = grid->editController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return edits->canEditTableColumn(1100, 2); }, 20s));
    table->scrollTo(table->model()->index(1100, 0), QAbstractItemView::PositionAtTop);
    MorrowTest::pumpEvents(100ms);
    const int firstShown = table->rowAt(0);
    ASSERT_GT(firstShown, 1000);
    edits->setObjectValue(QStringLiteral("4242"), 2, quint64(firstShown + 2));
    ASSERT_EQ(edits->pendingChangeCount(), 1u);
    edits->resultTableViewHandleApplyAction();
    SQLiteDocument* document = window->document();
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            return edits->pendingChangeCount() == 0 && document->isSettled() && !document->isDocumentEdited()
                   && data->pendingLoads() == 0;
        },
        30s));
    ASSERT_TRUE(waitForRows(data, 1234));
    MorrowTest::pumpEvents(200ms);
    EXPECT_EQ(table->rowAt(0), firstShown);
    EXPECT_EQ(grid->tableModel()->displayText(quint64(firstShown + 2), 2), QStringLiteral("4242"));
}

TEST_F(SQLiteDocumentWindowTest, Screenshot_DataTabCountsFilteredRecords)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(selectTable(window, QStringLiteral("customers")));
    window->onData(QVariant());
    EXPECT_EQ(window->selectedTab(), 2);
    EXPECT_EQ(window->tabViewController()->toolbarViewController()->selectedTab(), 1);
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    ASSERT_TRUE(waitForRows(data, 10));
    EXPECT_EQ(data->recordCountTextField()->text(), QStringLiteral("10 records"));
    EXPECT_EQ(data->columnNames(), (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("country"),
                                                QStringLiteral("joined")}));

    auto row = std::make_shared<MorrowFilterRow>(QStringLiteral("name"));
    row->setFilterAction(QStringLiteral("begins with"));
    row->setFilterValue(QStringLiteral("A"));
    auto filter = std::make_shared<QBFilterTableViewFilterModel>();
    filter->filters = {row};
    data->resultSetViewController()->restoreFilter(filter, true);
    data->updateRecordCount();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return data->recordCountTextField()->text() == QStringLiteral("7 records (of 10)"); }, 60s))
        << data->recordCountTextField()->text().toStdString();
    // The filter is remembered for the table when the tab steps back.
    data->setIsSelected(false);
    ASSERT_TRUE(data->filterAndSortDetailsForTableNamed(QStringLiteral("customers")));
    EXPECT_FALSE(data->filterAndSortDetailsForTableNamed(QString()));
    saveScreenshot(QStringLiteral("sqlite-document-data-tab.png"));

    // The menu's filter command beeps on the Schema tab and is disabled there.
    window->onSchema(QVariant());
    EXPECT_FALSE(window->validateMenuItem("onFilterResultsMainMenuItem", QStringLiteral("Filter Results")));
    const int beeps = window->beepCount();
    window->onFilterResultsMainMenuItem(QVariant());
    EXPECT_EQ(window->beepCount(), beeps + 1);
    EXPECT_TRUE(window->menuItemState("onSchema", QStringLiteral("Schema")));
    EXPECT_FALSE(window->menuItemState("onData", QStringLiteral("Data")));
}

TEST_F(SQLiteDocumentWindowTest, DataTabShowsRealsAsTheDatabaseGivesThem)
{
    {
        SQLiteDatabase db(m_path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("UPDATE orders SET total = 1000000.0 WHERE id = 1")));
        db.close();
    }
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    window->databaseTreeViewController()->selectTableNamed(QStringLiteral("orders"));
    window->onData(QVariant());
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            const QBResultSetTableModel* model = data->resultSetViewController()->tableModel();
            return data->pendingLoads() == 0 && model && model->rowCount() >= 3;
        },
        20s));
    const QBResultSetTableModel* model = data->resultSetViewController()->tableModel();
    const QStringList totals{model->index(0, 2).data().toString(), model->index(1, 2).data().toString(),
                             model->index(2, 2).data().toString()};
    EXPECT_EQ(totals, (QStringList{QStringLiteral("1000000.0"), QStringLiteral("1.5"), QStringLiteral("3.0")}));
}

TEST_F(SQLiteDocumentWindowTest, Screenshot_SchemaTab)
{
    // This one in the dark palette.
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(MorrowTest::darkPalette());
    struct RestorePalette {
        QPalette palette;
        ~RestorePalette() { QApplication::setPalette(palette); }
    } restore{previous};
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    window->show();
    SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
    tree->selectTableNamed(QStringLiteral("customers"));
    tree->expandEntry(tree->entryAtRow(tree->selectedRow()));
    window->onSchema(QVariant());
    EXPECT_EQ(window->tabViewController()->tabView()->currentIndex(), 0);
    saveScreenshot(QStringLiteral("sqlite-document-schema-tab.png"));
    window->onStructure(QVariant());
    EXPECT_EQ(window->selectedTab(), 4);
    window->onQuery(QVariant());
    EXPECT_EQ(window->selectedTab(), 3);
    EXPECT_EQ(window->tabViewController()->toolbarViewController()->selectedTab(), 2);
    EXPECT_TRUE(window->tabViewController()->queryViewController()->hasCalledFocus());
}

// The tab-switching keys of every window, Ctrl+1 to Ctrl+4, reach the
// document window's tabs through the route; a fifth number does nothing.
TEST_F(SQLiteDocumentWindowTest, TheTabSwitchingKeysChooseItsFourTabs)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    window->show();
    for (const int index : {3, 1, 0, 2}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(QBResponderChain::sendAction("globalSwitchToSpecificTabEvent", QVariant::fromValue(index), window));
        EXPECT_EQ(window->selectedTab(), index + 1);
    }
    QBResponderChain::sendAction("globalSwitchToSpecificTabEvent", QVariant::fromValue(4), window);
    QBResponderChain::sendAction("globalSwitchToSpecificTabEvent", QVariant(QStringLiteral("1")), window);
    EXPECT_EQ(window->selectedTab(), 3);
}

TEST_F(SQLiteDocumentWindowTest, RowNotificationsOfThisConnectionOnlyChangeTheCount)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return detailsOfTable(QStringLiteral("single")) == QStringLiteral("1 row"); }, 60s));
    const auto post = [](const std::shared_ptr<MorrowDBC>& dbc, quint64 rows) {
        auto helper = std::make_shared<MorrowDatabaseNotificationHelper>(dbc, QStringList{QStringLiteral("SINGLE")}, SQLObjectTypeTable);
        helper->setAffectedRows(rows);
        QBNotificationCenter::defaultCenter().post(MorrowDatabaseNotificationHelper::rowsAddedToTableNotificationName(),
                                                   QVariant::fromValue(helper));
    };
    // Another file's grid: neither this document's change nor its table.
    QTemporaryDir other;
    const QUrl otherURL = QUrl::fromLocalFile(other.filePath(QStringLiteral("shop.sqlite")));
    post(std::make_shared<SQLiteDatabaseConnectionDetails>(otherURL, otherURL), 5);
    MorrowTest::pumpEvents(200ms);
    EXPECT_EQ(detailsOfTable(QStringLiteral("single")), QStringLiteral("1 row"));
    post(window->document()->dbc(), 1233);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return detailsOfTable(QStringLiteral("single")) == QStringLiteral("1,234 rows"); }, 60s))
        << detailsOfTable(QStringLiteral("single")).toStdString();
}

// A table changed in the document (as the designer changes one: the working
// copy altered, then the schema-change notice) is offered with its new
// column by the editor's completion.
TEST_F(SQLiteDocumentWindowTest, CompletionFollowsATableChangedInTheDocument)
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    const bool enabled = preferences.enableAutocomplete();
    preferences.setEnableAutocomplete(true);
    const auto restore = qScopeGuard([&] { preferences.setEnableAutocomplete(enabled); });
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    const auto dbc = window->document()->dbc();
    const auto helper = dbc->sharedAutocompleteHelper();
    const auto offersColumn = [&](const QString& name) {
        for (const auto& entry : helper->columnsForDatabaseConnectionDetails(dbc, {}))
            if (entry->entryName() == name)
                return true;
        return false;
    };
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return offersColumn(QStringLiteral("country")); }, 60s));
    ASSERT_FALSE(offersColumn(QStringLiteral("phone")));
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeNonQuery(QStringLiteral("ALTER TABLE customers ADD COLUMN phone TEXT"), blockError);
        },
        QStringLiteral("SQLiteDocumentWindowTests:alter"), dbc, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    SQLiteChangeNotification::postChangeNotificationForDBC(window->document()->dbcSQLite(), true,
                                                           QStringLiteral("SQLiteDocumentWindowTests:alter"));
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return offersColumn(QStringLiteral("phone")); }, 60s));
}

// The Query menu's case commands reach the Query tab's editor, and only
// while that tab is in front.
TEST_F(SQLiteDocumentWindowTest, TheCaseCommandsChangeTheQueryEditorsSelection)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    const auto enabled = [window](const char* action) { return QBResponderChain::validateAction(action, QString(), window); };
    window->onSchema(QVariant());
    EXPECT_FALSE(enabled("onUppercaseText"));
    EXPECT_FALSE(enabled("onLowercaseText"));
    window->onQuery(QVariant());
    ASSERT_TRUE(enabled("onUppercaseText"));
    SQLiteQueryViewController* query = window->tabViewController()->queryViewController();
    query->setCurrentQuery(QStringLiteral("select name from customers"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return query->currentQuery() == QStringLiteral("select name from customers"); }));
    QTextCursor cursor = query->queryTextView()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    query->queryTextView()->setTextCursor(cursor);
    ASSERT_TRUE(QBResponderChain::sendAction("onUppercaseText", QVariant(), window));
    EXPECT_EQ(query->currentQuery(), QStringLiteral("SELECT NAME from customers"));
    ASSERT_TRUE(enabled("onLowercaseText"));
    ASSERT_TRUE(QBResponderChain::sendAction("onLowercaseText", QVariant(), window));
    EXPECT_EQ(query->currentQuery(), QStringLiteral("select name from customers"));
}

TEST_F(SQLiteDocumentWindowTest, QueryTextIsKeptPerDatabaseUpToItsLimit)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    SQLiteQueryViewController* query = window->tabViewController()->queryViewController();
    window->onQuery(QVariant());
    // Nothing was saved for this file: an empty editor, not a note of a failure.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !query->internalQueryLoader() && !query->queryTextView()->isReadOnly(); }));
    MorrowTest::pumpEvents(200ms);
    EXPECT_EQ(query->currentQuery(), QString()) << query->currentQuery().toStdString();
    const QString description = window->document()->dbc()->description();
    const QString key = SQLiteQueryViewController::textKeyForDescription(description);
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    const QString longest = QStringLiteral("SELECT 1;") + QString(SQLiteQueryViewController::kMaximumStoredLength - 9, u' ');
    query->setCurrentQuery(longest);
    query->doUpdateCache();
    EXPECT_EQ(SQLiteQueryViewController::storedText(description).size(), SQLiteQueryViewController::kMaximumStoredLength);
    // The text is the user's: in a private file of its own, not in the settings.
    EXPECT_FALSE(defaults.hasStoredValue(key));
    const QString path = TabRecoveryFiles::queryTextPathFor(description);
    // Readable and writable by the user alone (Qt names the owner twice, as owner and as user).
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    query->setCurrentQuery(longest + u' ');
    query->doUpdateCache();
    EXPECT_EQ(SQLiteQueryViewController::storedText(description).size(), SQLiteQueryViewController::kMaximumStoredLength);
    query->setCurrentQuery(QString());
    query->doUpdateCache();
    EXPECT_TRUE(SQLiteQueryViewController::storedText(description).isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(query->queryHistoryViewControllerAllowsRestoreInNewTab(nullptr).value_or(true));
}

// The text restored for the database reaches the Query tab however late the
// tab is first shown: a state save before that writes it back unchanged, and
// the editor shows it once the tab is shown.
TEST_F(SQLiteDocumentWindowTest, RestoredQueryTextSurvivesAStateSaveBeforeTheTabIsShown)
{
    const QString text = QStringLiteral("SELECT name FROM customers\nWHERE country = 'UK'");
    QString key;
    for (int launch = 0; launch < 3; ++launch) {
        SCOPED_TRACE(launch);
        SQLiteDocumentWindowController* window = open();
        ASSERT_NE(window, nullptr);
        SQLiteQueryViewController* query = window->tabViewController()->queryViewController();
        key = window->document()->dbc()->description();
        if (launch == 0) {
            window->onQuery(QVariant());
            ASSERT_TRUE(MorrowTest::waitUntil([&] { return !query->internalQueryLoader() && !query->queryTextView()->isReadOnly(); }));
            query->setCurrentQuery(text);
            ASSERT_EQ(SQLiteQueryViewController::storedText(key), text);
        } else if (launch == 1) {
            // The tab is not shown: its state goes out as it came in.
            EXPECT_FALSE(query->isViewLoaded());
            EXPECT_EQ(query->currentQuery(), text);
            query->updateCachedQuery();
            EXPECT_EQ(SQLiteQueryViewController::storedText(key), text);
        } else {
            window->onQuery(QVariant());
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return query->queryTextView()->string() == text; }))
                << query->queryTextView()->string().toStdString();
            EXPECT_FALSE(query->queryTextView()->isReadOnly());
        }
        m_window->close();
        MorrowTest::pumpEvents(300ms);
        EXPECT_EQ(SQLiteQueryViewController::storedText(key), text);
    }
    SQLiteQueryViewController::storeText(key, QString());
}

// The DDL tab, first shown after several tables were chosen, shows the DDL
// of the one chosen last, and follows the choices made while it is in front
// and while another tab is.
TEST_F(SQLiteDocumentWindowTest, TheDDLTabShowsTheChosenTable)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    auto* ddl = dynamic_cast<SQLiteStuctureViewController*>(window->tabViewController()->ddlViewController()->view());
    ASSERT_NE(ddl, nullptr);
    const auto shown = [ddl] { return ddl->structureTextView()->string(); };
    ASSERT_TRUE(selectTable(window, QStringLiteral("orders")));
    ASSERT_TRUE(selectTable(window, QStringLiteral("customers")));
    window->onStructure(QVariant());
    EXPECT_TRUE(shown().contains(QStringLiteral("joined"))) << shown().toStdString();
    EXPECT_FALSE(shown().contains(QStringLiteral("total"))) << shown().toStdString();
    ASSERT_TRUE(selectTable(window, QStringLiteral("orders")));
    EXPECT_TRUE(shown().contains(QStringLiteral("total"))) << shown().toStdString();
    window->onSchema(QVariant());
    ASSERT_TRUE(selectTable(window, QStringLiteral("single")));
    window->onStructure(QVariant());
    EXPECT_TRUE(shown().startsWith(QStringLiteral("CREATE TABLE"))) << shown().toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("value"))) << shown().toStdString();
    EXPECT_FALSE(shown().contains(QStringLiteral("total"))) << shown().toStdString();
}

// The Query tab marks the word SQLite names in a failing second statement and
// warns on its status line; rows of the first statement keep Results in front.
TEST_F(SQLiteDocumentWindowTest, Screenshot_AFailedQueryIsMarkedInTheEditor)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const MorrowTest::EditorScreenshotTheme look(dark, true);
        SQLiteDocumentWindowController* window = open();
        ASSERT_NE(window, nullptr);
        window->onQuery(QVariant());
        SQLiteQueryViewController* query = window->tabViewController()->queryViewController();
        const QString text = QStringLiteral("SELECT name, country FROM customers;\nSELEC 1;");
        query->setCurrentQuery(text);
        QSignalSpy finished(query, &QBQueryTabViewController::queryExecutionDidFinish);
        query->onExecute(QVariant());
        ASSERT_TRUE(finished.wait(20000));
        EXPECT_EQ(MorrowMarkedErrorRanges(query->queryTextView()->document()),
                  (QList<QBRange>{{text.indexOf(QStringLiteral("SELEC ")), 5}}));
        EXPECT_FALSE(query->findChild<QLabel*>(QStringLiteral("statusWarningIcon"))->isHidden());
        EXPECT_TRUE(query->statusText().startsWith(QStringLiteral("Finished 2 queries with error. 10 records. ")))
            << query->statusText().toStdString();
        EXPECT_EQ(query->queryTabResultsViewController()->selectedTabIndex(), 0);
        const QString messages = query->queryTabResultsViewController()->messagesText().string();
        EXPECT_TRUE(messages.contains(QStringLiteral("Statement completed successfully. (10 results).")))
            << messages.toStdString();
        EXPECT_TRUE(messages.contains(QStringLiteral("near \"SELEC\": syntax error")));
        // A run started as the tab appears shows its results once the tab has its size.
        MorrowTest::pumpEvents(300ms);
        EXPECT_TRUE(query->areResultsVisible());
        EXPECT_GT(query->resultsPaneHeight(), 200);
        saveScreenshot(QStringLiteral("sqlite-document-query-failed-%1.png")
                           .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        m_window->close();
        MorrowTest::pumpEvents(300ms);
    }
}

// The Query tab's session keeps the transaction its statements opened;
// closing the window asks first. Cancel keeps the window and the
// transaction; Commit ends it on the working copy, whose write-back then
// takes the row to the file.
TEST_F(SQLiteDocumentWindowTest, ClosingTheWindowAsksAboutTheQueryTabsOpenTransaction)
{
    SQLiteUITest::Dialogs dialogs;
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    window->onQuery(QVariant());
    SQLiteQueryViewController* query = window->tabViewController()->queryViewController();
    query->setCurrentQuery(QStringLiteral("BEGIN;\nINSERT INTO single VALUES ('kept');"));
    QSignalSpy finished(query, &QBQueryTabViewController::queryExecutionDidFinish);
    query->onExecuteAllQueries(QVariant());
    ASSERT_TRUE(finished.wait(20000));
    const auto keptInFile = [this] {
        SQLiteDatabase db(m_path);
        if (!db.open(SQLiteDatabase::OpenReadOnly))
            return qint64(-1);
        auto cursor = db.executeQuery(QStringLiteral("SELECT count(*) FROM single WHERE value = 'kept'"));
        return cursor && cursor->next() ? cursor->longLongForColumnIndex(0) : qint64(-1);
    };

    dialogs.answer = QBOpenTransactions::cancelResponse;
    m_window->close();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList{QStringLiteral("Commit"), QStringLiteral("Roll Back"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(dialogs.alerts[0].informativeText.contains(QStringLiteral("before closing the window")))
        << dialogs.alerts[0].informativeText.toStdString();
    MorrowTest::pumpEvents(200ms);
    ASSERT_TRUE(m_window);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(keptInFile(), 0);

    dialogs.answer = QBOpenTransactions::commitResponse;
    m_window->close();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !m_window || !m_window->isVisible(); }, 60s));
    EXPECT_EQ(dialogs.alerts.size(), 2);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return keptInFile() == 1; }, 60s)) << keptInFile();
}

// A transaction the Query tab began stays its own between runs, while the
// write-back of the first change waits for it: the COMMIT the user runs
// next ends it on the same session, and the file then holds the row.
TEST_F(SQLiteDocumentWindowTest, AQueryTabsNextRunCommitsTheTransactionItsFirstBegan)
{
    SQLiteUITest::Dialogs dialogs;
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    // As a user comes to it: a table chosen and its rows shown first.
    ASSERT_TRUE(selectTable(window, QStringLiteral("single")));
    window->onData(QVariant());
    MorrowTest::pumpEvents(500ms);
    window->onQuery(QVariant());
    SQLiteQueryViewController* query = window->tabViewController()->queryViewController();
    QSignalSpy finished(query, &QBQueryTabViewController::queryExecutionDidFinish);
    const auto run = [&](const QString& text) {
        query->setCurrentQuery(text);
        const qsizetype before = finished.size();
        query->onExecuteAllQueries(QVariant());
        return MorrowTest::waitUntil([&] { return finished.size() > before; }, 60s);
    };
    const auto messages = [query] { return query->queryTabResultsViewController()->messagesText().string(); };
    const auto keptInFile = [this] {
        SQLiteDatabase db(m_path);
        if (!db.open(SQLiteDatabase::OpenReadOnly))
            return qint64(-1);
        auto cursor = db.executeQuery(QStringLiteral("SELECT count(*) FROM single WHERE value = 'committed'"));
        return cursor && cursor->next() ? cursor->longLongForColumnIndex(0) : qint64(-1);
    };
    SQLiteDocument* document = window->document();
    QSignalSpy schemaLoads(document, &SQLiteDocument::schemaLoaded);
    ASSERT_TRUE(run(QStringLiteral("BEGIN;\nINSERT INTO single VALUES ('committed');")));
    // The schema read again after the run hands the window's details to
    // the tab again; the write-back waits for the transaction, which is
    // no other program's, and fails nothing meanwhile.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !schemaLoads.isEmpty(); }, 60s));
    MorrowTest::pumpEvents(2s);
    EXPECT_FALSE(document->isWaitingForFile()) << window->windowTitle().toStdString();
    // The Data tab cannot read the table the transaction holds, and says
    // why from the start of its note however narrow the strip.
    window->onData(QVariant());
    auto* data = window->tabViewController()->dataViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return data->readProblemLabel()->isVisible(); }, 60s));
    EXPECT_EQ(data->readProblemLabel()->fullText(),
              QStringLiteral("The rows of “single” cannot be read while the Query tab’s transaction holds the table: "
                             "commit it or roll it back first."));
    data->readProblemLabel()->resize(120, data->readProblemLabel()->height());
    EXPECT_TRUE(data->readProblemLabel()->text().startsWith(QStringLiteral("The rows"))) << data->readProblemLabel()->text().toStdString();
    EXPECT_TRUE(data->readProblemLabel()->text().endsWith(QStringLiteral("…"))) << data->readProblemLabel()->text().toStdString();
    window->onQuery(QVariant());
    ASSERT_TRUE(run(QStringLiteral("COMMIT;")));
    EXPECT_FALSE(messages().contains(QStringLiteral("no transaction is active"))) << messages().toStdString();
    window->onData(QVariant());
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !data->readProblemLabel()->isVisible(); }, 60s))
        << data->readProblemLabel()->fullText().toStdString();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return keptInFile() == 1; }, 60s)) << keptInFile();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !document->hasUnsavedChanges(); }, 60s));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.size();
}

// A statement of the Query tab completes on the working copy; when the
// write-back to the file then fails, the tab's messages say so after the
// statement's own success.
TEST_F(SQLiteDocumentWindowTest, AFailedWriteBackOfAQueryTabStatementIsSaidInItsMessages)
{
    SQLiteUITest::Dialogs dialogs;
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    window->onQuery(QVariant());
    SQLiteQueryViewController* query = window->tabViewController()->queryViewController();
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0444), 0);
    query->setCurrentQuery(QStringLiteral("INSERT INTO single VALUES ('not in the file')"));
    query->onExecute(QVariant());
    const auto messages = [query] { return query->queryTabResultsViewController()->messagesText().string(); };
    const QString failed = QStringLiteral("The changes were not written to “shop.sqlite”: You don’t have permission");
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return messages().contains(failed); }, 60s)) << messages().toStdString();
    EXPECT_TRUE(messages().indexOf(QStringLiteral("Statement completed successfully")) < messages().indexOf(failed))
        << messages().toStdString();
    EXPECT_TRUE(window->document()->hasUnsavedChanges());
    ::chmod(QFile::encodeName(m_path).constData(), 0644);
}

// A grid edit that reached the working copy but not the file (the file
// became read-only) shows as pending again, saying why, until a later
// write-back takes it to the file.
TEST_F(SQLiteDocumentWindowTest, AGridEditTheWriteBackCouldNotWriteStaysMarkedPending)
{
    SQLiteUITest::Dialogs dialogs;
    QBResultSetViewController* grid = openTableGrid(QStringLiteral("customers"), 10);
    ASSERT_NE(grid, nullptr);
    SQLiteDocumentWindowController* window = m_window;
    QBResultSetEditController* editing = grid->editController();
    QAbstractItemModel* model = grid->tableModel();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing->canEditTableColumn(0, 1); }, 60s));
    const auto restore = qScopeGuard([this] { ::chmod(QFile::encodeName(m_path).constData(), 0644); });
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0444), 0);
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("Ada L")));
    ASSERT_TRUE(applyEdits(editing));
    SQLiteDocument* document = window->document();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !document->lastSaveError().isNull(); }, 60s));
    MorrowTest::pumpEvents(500ms);
    EXPECT_EQ(editing->pendingChangeCount(), 0u);
    EXPECT_TRUE(editing->isUnwrittenCell(0, 1));
    EXPECT_FALSE(editing->isUnwrittenCell(0, 2));
    EXPECT_FALSE(editing->isUnwrittenCell(1, 1));
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("Ada L"));
    EXPECT_TRUE(model->data(model->index(0, 1), Qt::ToolTipRole).toString().startsWith(QStringLiteral("Not written to “shop.sqlite”: ")))
        << model->data(model->index(0, 1), Qt::ToolTipRole).toString().toStdString();
    EXPECT_EQ(SQLiteUITest::rows(m_path, QStringLiteral("SELECT name FROM customers WHERE id = 1")), QStringList{QStringLiteral("Ada")});

    // Writable again: the next write-back takes it, and the mark goes.
    ::chmod(QFile::encodeName(m_path).constData(), 0644);
    bool saved = false;
    bool finished = false;
    document->saveWithCompletion([&](bool done) {
        saved = done;
        finished = true;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return finished; }, 60s));
    EXPECT_TRUE(saved) << document->lastSaveError().localizedDescription().toStdString();
    EXPECT_FALSE(editing->isUnwrittenCell(0, 1));
    EXPECT_EQ(editing->unwrittenRowCount(), 0u);
    EXPECT_EQ(SQLiteUITest::rows(m_path, QStringLiteral("SELECT name FROM customers WHERE id = 1")), QStringList{QStringLiteral("Ada L")});
}

// A photo library's file, made by sqlite3: a thumbnail cell takes a file's
// bytes from the grid's menu, and the apply writes them to the file.
TEST_F(SQLiteDocumentWindowTest, ABinaryCellImportsAFileFromTheGridsMenu)
{
    const QString path = m_folder.filePath(QStringLiteral("photos.sqlite"));
    ASSERT_TRUE(MorrowTest::ChildProcess()
                    .run(QStringLiteral("sqlite3"),
                         {QStringLiteral("-batch"), path,
                          QStringLiteral("CREATE TABLE photos (id INTEGER PRIMARY KEY, name TEXT, thumb BLOB);"
                                         "INSERT INTO photos VALUES (1, 'cat', X'89504E470D0A1A0A0000000D49484452'),"
                                         " (2, 'dog', X'FFD8FFE000104A4649460001');")})
                    .ok);
    SQLiteUITest::Dialogs dialogs;
    SQLiteDocumentWindowController* window = openFile(path);
    ASSERT_NE(window, nullptr);
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    ASSERT_TRUE(selectTable(window, QStringLiteral("photos")));
    window->onData(QVariant());
    ASSERT_TRUE(waitForRows(data, 2));
    QBResultSetViewController* grid = data->resultSetViewController();
    QBResultSetEditController* editing = grid->editController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing->canEditTableColumn(0, 1); }, 60s));
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 300; ++i)
        bytes.append(char(i * 7));
    const QString picture = m_folder.filePath(QStringLiteral("new cat.png"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QBResultsTableView* table = grid->resultsTableView();
    const QPoint at = table->visualRect(table->model()->index(0, 2)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &event);
    QAction* import = grid->contextMenuItem(QStringLiteral("importCellBytesMenuItem"));
    ASSERT_TRUE(import->isVisible());
    ASSERT_TRUE(import->isEnabled());
    dialogs.openAnswer = {picture};
    import->trigger();
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(shown); menu && menu->isVisible())
            menu->hide();
    }
    ASSERT_EQ(editing->pendingChangeCount(), 1u);
    EXPECT_TRUE(applyEdits(editing));
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return window->document()->isSettled() && !window->document()->isDocumentEdited(); }, 30s));
    EXPECT_EQ(SQLiteUITest::rows(path, QStringLiteral("SELECT hex(thumb) FROM photos ORDER BY id")),
              (QStringList{QString::fromLatin1(bytes.toHex().toUpper()), QStringLiteral("FFD8FFE000104A4649460001")}));
}

// The same file opened again (by another path to it) brings its window forward.
TEST_F(SQLiteDocumentWindowTest, AFileOpenedTwiceHasOneWindow)
{
    ASSERT_TRUE(open());
    const QString link = m_folder.filePath(QStringLiteral("shop link.sqlite"));
    ASSERT_TRUE(QFile::link(m_path, link));
    EXPECT_EQ(SQLiteDocumentWindowController::openDocumentWithURL(QUrl::fromLocalFile(m_path)), m_window.data());
    EXPECT_EQ(SQLiteDocumentWindowController::openDocumentWithURL(QUrl::fromLocalFile(link)), m_window.data());
    // Windows of other files (an earlier test's, still settling) are not counted.
    int windows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const auto* window = qobject_cast<SQLiteDocumentWindowController*>(widget);
        windows += window && window->isVisible() && window->document()
                           && QFileInfo(window->document()->fileURL().toLocalFile()).canonicalFilePath()
                                  == QFileInfo(m_path).canonicalFilePath()
                       ? 1
                       : 0;
    }
    EXPECT_EQ(windows, 1);
}

// A last write-back that fails keeps the window, with the error, until the
// user chooses how it goes; the document outlives the window until it settled.
TEST_F(SQLiteDocumentWindowTest, AWindowWhoseLastWriteBackFailsStaysUntilTheUserChooses)
{
    SQLiteUITest::Dialogs dialogs;
    ASSERT_TRUE(open());
    QPointer<SQLiteDocument> document = m_window->document();
    const auto dbc = document->dbcSQLite();
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0444), 0);
    std::thread([dbc] {
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeNonQuery(QStringLiteral("INSERT INTO single VALUES ('late')"), blockError);
            },
            QStringLiteral("SQLiteDocumentWindowTest:edit"), dbc, &error);
    }).join();
    SQLiteChangeNotification::postChangeNotificationForDBC(dbc, false, QStringLiteral("SQLiteDocumentWindowTest:edit"));

    dialogs.answer = SQLiteDocument::failedWriteBackCancel;
    m_window->close();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, 60s));
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("The changes to “shop.sqlite” could not be written back."));
    MorrowTest::pumpEvents(200ms);
    ASSERT_TRUE(m_window);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(document->hasUnsavedChanges());

    dialogs.answer = SQLiteDocument::failedWriteBackRetry;
    dialogs.answerAlerts = false;
    m_window->close();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return bool(dialogs.pending); }, 60s));
    // Writable again: Retry writes it back and the window goes.
    ::chmod(QFile::encodeName(m_path).constData(), 0644);
    std::exchange(dialogs.pending, nullptr)(SQLiteDocument::failedWriteBackRetry);
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            // Outside a running event loop, deferred deletions wait to be sent.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !m_window && !document;
        },
        10s));
    EXPECT_EQ(SQLiteUITest::rows(m_path, QStringLiteral("SELECT value FROM single")),
              (QStringList{QStringLiteral("only"), QStringLiteral("late")}));
}

// A read of the Data tab that SQLite stops, at a damaged page or at a
// function it refuses in a view, is said with the rows read so far, and the
// count says it is not the table's.
TEST_F(SQLiteDocumentWindowTest, AReadThatStopsOnAnErrorSaysWhereAndWhy)
{
    m_path = m_folder.filePath(QStringLiteral("damaged.sqlite"));
    MorrowTest::ChildProcess maker;
    ASSERT_TRUE(maker
                    .run(QStringLiteral("sqlite3"),
                         {QStringLiteral("-batch"), m_path,
                          QStringLiteral("PRAGMA page_size=1024; CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT);"
                                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 830) "
                                         "INSERT INTO items SELECT i, printf('item %03d %s', i, hex(randomblob(40))) FROM n;"
                                         "CREATE VIEW extended AS SELECT load_extension('nothing') AS x;")})
                    .ok);
    // A leaf page in the middle of the table, overwritten.
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(1024 * 60));
        ASSERT_EQ(file.write(QByteArray(1024, char(0xff))), 1024);
    }
    // How far sqlite3 reads the table, and what it says there.
    const auto shell = MorrowTest::ChildProcess().run(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), m_path, QStringLiteral("SELECT id FROM items;")});
    const qsizetype readByShell = QString::fromUtf8(shell.standardOutput).split(u'\n', Qt::SkipEmptyParts).size();
    ASSERT_GT(readByShell, 0);
    ASSERT_LT(readByShell, 830);
    ASSERT_TRUE(shell.standardError.contains("database disk image is malformed")) << shell.standardError.toStdString();

    SQLiteUITest::Dialogs dialogs;
    SQLiteDocumentWindowController* window = open(1);
    ASSERT_NE(window, nullptr);
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    window->onData(QVariant());
    ASSERT_TRUE(selectTable(window, QStringLiteral("items")));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return data->readProblemLabel()->isVisible(); }, 60s));
    EXPECT_EQ(data->resultSetViewController()->tableModel()->rowCount(), readByShell);
    EXPECT_EQ(data->readProblemLabel()->fullText(),
              QStringLiteral("The rows could not be read past row %1: database disk image is malformed").arg(readByShell));
    EXPECT_EQ(data->recordCountTextField()->text(), QStringLiteral("%1 records read, incomplete").arg(readByShell));

    // A view whose function the program will not run from the file's schema.
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
            tree->expandEntry(tree->viewsListItem());
            tree->selectTableNamed(QStringLiteral("extended"));
            const auto selected = std::dynamic_pointer_cast<MorrowSQLiteDatabaseTreeEntry>(tree->currentlySelectedItem());
            return selected && selected->table() && selected->table()->name() == QStringLiteral("extended");
        },
        60s));
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return data->readProblemLabel()->fullText().contains(QStringLiteral("load_extension")); }, 60s));
    EXPECT_TRUE(data->readProblemLabel()->isVisible());
    EXPECT_EQ(data->readProblemLabel()->fullText(),
              QStringLiteral("The rows could not be read: unsafe use of load_extension()"));
    EXPECT_EQ(data->recordCountTextField()->text(), QStringLiteral("0 records read, incomplete"));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.value(0).messageText.toStdString();
}

// A mail program's full-text index, with a tokenizer of its own: SQLite
// cannot open the FTS tables here, so their rows are shown from the content
// tables SQLite keeps beside them, under their own columns, read-only, and
// the reason is said.
TEST_F(SQLiteDocumentWindowTest, AFullTextTableWithAnUnknownTokenizerIsShownReadOnlyFromItsContent)
{
    m_path = m_folder.filePath(QStringLiteral("global-messages-db.sqlite"));
    MorrowTest::ChildProcess maker;
    ASSERT_TRUE(maker
                    .run(QStringLiteral("sqlite3"),
                         {QStringLiteral("-batch"), m_path,
                          QStringLiteral("CREATE VIRTUAL TABLE mail USING fts4(subject, \"body text\", tokenize=porter);"
                                         "INSERT INTO mail VALUES ('hello', 'world'), ('second', 'letter');"
                                         "CREATE VIRTUAL TABLE notes USING fts5(title, text UNINDEXED, tokenize='porter');"
                                         "INSERT INTO notes VALUES ('a note', 'its text');"
                                         "PRAGMA writable_schema = ON;"
                                         "UPDATE sqlite_master SET sql = replace(sql, 'porter', 'mailtok') WHERE name IN ('mail', 'notes');")})
                    .ok);
    ASSERT_TRUE(MorrowTest::ChildProcess()
                    .run(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), m_path, QStringLiteral("SELECT * FROM mail;")})
                    .standardError.contains("unknown tokenizer: mailtok"));
    SQLiteUITest::Dialogs dialogs;
    // The two tables and the ten SQLite keeps beside them.
    SQLiteDocumentWindowController* window = open(12);
    ASSERT_NE(window, nullptr);
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    window->onData(QVariant());
    struct Case {
        QString table;
        QStringList columns;
        QList<QStringList> rows;
    };
    const QList<Case> cases{
        {QStringLiteral("mail"), {QStringLiteral("subject"), QStringLiteral("body text")},
         {{QStringLiteral("hello"), QStringLiteral("world")}, {QStringLiteral("second"), QStringLiteral("letter")}}},
        {QStringLiteral("notes"), {QStringLiteral("title"), QStringLiteral("text")}, {{QStringLiteral("a note"), QStringLiteral("its text")}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.table.toStdString());
        ASSERT_TRUE(selectTable(window, test.table));
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] { return data->readProblemLabel()->isVisible() && data->readProblemLabel()->fullText().contains(test.table + QStringLiteral("_content")); },
            60s))
            << data->readProblemLabel()->fullText().toStdString() << " | " << data->recordCountTextField()->text().toStdString();
        ASSERT_TRUE(waitForRows(data, quint64(test.rows.size())));
        EXPECT_TRUE(data->readProblemLabel()->fullText().contains(QStringLiteral("mailtok"))) << data->readProblemLabel()->fullText().toStdString();
        EXPECT_TRUE(data->readProblemLabel()->fullText().contains(QStringLiteral("cannot be changed"))) << data->readProblemLabel()->fullText().toStdString();
        EXPECT_EQ(data->recordCountTextField()->text(), QStringLiteral("%1 record%2").arg(test.rows.size()).arg(test.rows.size() == 1 ? "" : "s"));
        QAbstractItemModel* model = data->resultSetViewController()->tableModel();
        ASSERT_EQ(model->columnCount(), test.columns.size());
        for (int column = 0; column < test.columns.size(); ++column) {
            EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), test.columns.at(column));
            EXPECT_FALSE(data->resultSetViewController()->editController()->canEditTableColumn(0, column));
            for (int row = 0; row < test.rows.size(); ++row)
                EXPECT_EQ(model->data(model->index(row, column)).toString(), test.rows.at(row).at(column));
        }
    }
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.value(0).messageText.toStdString();
}

// A row added in the grid whose key another program's new row took meanwhile
// is written under the file's next key, once; once that write-back is done,
// the grid and the working copy hold what the file holds: theirs under its
// key, ours under the new one. The window says so in an alert of its own,
// a sheet on the window (the program's own, not a test's answer), which
// never holds the reading of the file back.
TEST_F(SQLiteDocumentWindowTest, AfterAKeyMoveTheGridAndTheCopyHoldWhatTheFileHolds)
{
    QBResultSetViewController* grid = openTableGrid(QStringLiteral("customers"), 10);
    ASSERT_NE(grid, nullptr);
    SQLiteDocumentWindowController* window = m_window;
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    QBResultSetEditController* editing = grid->editController();
    // The working copy is made by a first change: its keys are this side's from then on.
    QAbstractItemModel* model = grid->tableModel();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing->canEditTableColumn(0, 1); }, 60s));
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("Ada L")));
    ASSERT_TRUE(applyEdits(editing));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window->document()->isSettled(); }, 60s));
    ASSERT_EQ(SQLiteUITest::rows(m_path, QStringLiteral("SELECT name FROM customers WHERE id = 1")), QStringList{QStringLiteral("Ada L")});

    MorrowTest::ChildProcess other;
    ASSERT_TRUE(other.run(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-cmd"), QStringLiteral(".timeout 20000"),
                                                     m_path, QStringLiteral("INSERT INTO customers (name) VALUES ('Theirs');")})
                    .ok);
    editing->onInsertRow();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->tableModel() && grid->tableModel()->rowCount() == 11; }, 20s));
    model = grid->tableModel();
    ASSERT_TRUE(model->setData(model->index(10, 1), QStringLiteral("Mine")));
    ASSERT_TRUE(applyEdits(editing));
    const QStringList inFile{QStringLiteral("11|Theirs"), QStringLiteral("12|Mine")};
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return SQLiteUITest::rows(m_path, QStringLiteral("SELECT id, name FROM customers WHERE id > 10 ORDER BY id")) == inFile; },
        60s));
    const auto shown = [&] {
        QStringList rows;
        const QAbstractItemModel* now = grid->tableModel();
        for (int row = 10; now && row < now->rowCount(); ++row)
            rows.append(now->index(row, 0).data().toString() + u'|' + now->index(row, 1).data().toString());
        return rows;
    };
    const auto inCopy = [&] {
        QStringList rows;
        const auto dbc = window->document() ? window->document()->dbcSQLite() : nullptr;
        if (!dbc)
            return rows;
        std::thread([&] {
            QBError error;
            MorrowDatabaseConnectionPool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    const auto cursor = client->executeQuery(
                        QStringLiteral("SELECT id || '|' || name FROM customers WHERE id > 10 ORDER BY id"), blockError);
                    while (cursor && cursor->next(blockError))
                        rows.append(cursor->stringForColumnIndex(0).value_or(QString()));
                },
                QStringLiteral("SQLiteDocumentWindowTest:copy"), dbc, &error);
        }).join();
        return rows;
    };
    // The alert says which rows moved, once the grid shows them where they are.
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            alert = window->findChild<QMessageBox*>();
            return alert && alert->isVisible();
        },
        60s));
    EXPECT_TRUE(alert->text().startsWith(QStringLiteral("Rows added here have other keys in “shop.sqlite”."))) << alert->text().toStdString();
    EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("customers (id 11 → 12)"))) << alert->informativeText().toStdString();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return data->pendingLoads() == 0 && shown() == inFile; }, 30s))
        << shown().join(u',').toStdString();
    alert->done(QMessageBox::Ok);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return window->document()->isSettled() && inCopy() == inFile; }, 30s))
        << inCopy().join(u',').toStdString();
    EXPECT_EQ(shown(), inFile);
    EXPECT_EQ(data->recordCountTextField()->text(), QStringLiteral("12 records"));
    EXPECT_EQ(SQLiteUITest::rows(m_path, QStringLiteral("SELECT count(*) FROM customers")), QStringList{QStringLiteral("12")});
}

// A file that does not load as an extension (here the database itself,
// which is refused before anything opens it) is said, not only logged.
TEST_F(SQLiteDocumentWindowTest, LoadExtensionSaysWhyAFileWasNotLoaded)
{
    SQLiteUITest::Dialogs dialogs;
    ASSERT_TRUE(open());
    dialogs.openAnswer = {m_path};
    m_window->onLoadExtension(QVariant());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, 10s));
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("The extension was not loaded."));
    EXPECT_FALSE(dialogs.alerts.last().informativeText.isEmpty());
    EXPECT_FALSE(m_window->document()->dbcSQLite()->extensionsToUse().has_value());
}

// Two reloads of the schema that overlap (one for an applied edit, one for
// the write-back) hold one tree state between them: the one that ends first
// restores it, and the rebuild of the other keeps the table selected, so the
// Data tab keeps its rows.
TEST_F(SQLiteDocumentWindowTest, OverlappingSchemaReloadsKeepTheSelectedTableAndItsRows)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    ASSERT_TRUE(selectTable(window, QStringLiteral("customers")));
    window->onData(QVariant());
    ASSERT_TRUE(waitForRows(data, 10));
    const auto reloaded = [&] {
        QList<std::shared_ptr<SQLiteTable>> tables;
        QList<std::shared_ptr<SQLiteTable>> views;
        for (const auto& table : window->document()->tables())
            (table->isView() ? views : tables).append(table->copyTable());
        window->setTables(tables, views, {});
        window->reloadDatabaseTree();
        window->restoreDatabaseTreeState();
    };
    window->storeDatabaseTreeState();
    window->storeDatabaseTreeState();
    reloaded();
    reloaded();
    const auto selected = std::dynamic_pointer_cast<MorrowSQLiteDatabaseTreeEntry>(
        window->databaseTreeViewController()->currentlySelectedItem());
    ASSERT_TRUE(selected && selected->table());
    EXPECT_EQ(selected->table()->name(), QStringLiteral("customers"));
    // A later reload stores the selection it finds, and restores it.
    window->storeDatabaseTreeState();
    reloaded();
    MorrowTest::pumpEvents(200ms);
    ASSERT_TRUE(data->table());
    EXPECT_EQ(data->table()->name(), QStringLiteral("customers"));
    EXPECT_TRUE(waitForRows(data, 10));
}

// A table chosen while the schema is read again (another program changed
// the file) stays chosen, with its rows, once the tree is rebuilt.
TEST_F(SQLiteDocumentWindowTest, ATableChosenWhileTheSchemaIsReadAgainStaysChosen)
{
    SQLiteDocumentWindowController* window = open();
    ASSERT_NE(window, nullptr);
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    window->onData(QVariant());
    SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
    tree->expandEntry(tree->tablesListItem());
    int reloads = 0;
    QObject::connect(window->document(), &SQLiteDocument::schemaLoaded, window, [&] { ++reloads; });
    // The schema is read on a worker; the choice comes before it is back.
    window->document()->reloadSchema(false);
    ASSERT_TRUE(selectTable(window, QStringLiteral("customers")));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return reloads > 0; }, 20s));
    MorrowTest::pumpEvents(200ms);
    const auto selected = std::dynamic_pointer_cast<MorrowSQLiteDatabaseTreeEntry>(tree->currentlySelectedItem());
    ASSERT_TRUE(selected && selected->table());
    EXPECT_EQ(selected->table()->name(), QStringLiteral("customers"));
    ASSERT_TRUE(data->table());
    EXPECT_EQ(data->table()->name(), QStringLiteral("customers"));
    EXPECT_TRUE(waitForRows(data, 10));
}

// Another program changes a cell the grid shows edited, before Apply. With
// no working copy yet, the copy taken at Apply already holds theirs: the
// edit names the value it replaces, so it matches no row and stays pending
// with the reason. With a copy taken before, the write-back meets theirs
// and asks. Either way their value stays in the file.
class SQLiteDocumentWindowEditTest : public SQLiteDocumentWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SQLiteDocumentWindowEditTest, AnEditOfACellAnotherProgramChangedIsNeverAppliedOverTheirs)
{
    SQLiteUITest::Dialogs dialogs;
    {
        const bool copyFirst = GetParam();
        dialogs.answer = SQLiteDocument::outsideChangeReload;
        SQLiteDocumentWindowController* window = open();
        ASSERT_NE(window, nullptr);
        SQLiteDataViewController* data = window->tabViewController()->dataViewController();
        ASSERT_TRUE(selectTable(window, QStringLiteral("customers")));
        window->onData(QVariant());
        ASSERT_TRUE(waitForRows(data, 10));
        QBResultSetViewController* grid = data->resultSetViewController();
        QBResultSetEditController* editing = grid->editController();
        QAbstractItemModel* model = grid->tableModel();
        const auto sqlite = [&](const QString& sql) {
            MorrowTest::ChildProcess process;
            EXPECT_TRUE(process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-cmd"),
                                                                   QStringLiteral(".timeout 5000"), m_path, sql}));
            process.closeWriteChannel();
            process.waitForFinished(10s);
            return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        };
        const auto apply = [&] {
            std::optional<bool> applied;
            editing->applyPendingChanges([&](bool done) { applied = done; });
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return applied.has_value(); }, 30s));
            return applied.value_or(false);
        };
        if (copyFirst) {
            ASSERT_TRUE(model->setData(model->index(4, 1), QStringLiteral("Astrid L")));
            ASSERT_TRUE(apply());
            ASSERT_TRUE(MorrowTest::waitUntil(
                [&] { return sqlite(QStringLiteral("SELECT name FROM customers WHERE id = 5;")) == QStringLiteral("Astrid L"); },
                30s));
            ASSERT_TRUE(MorrowTest::waitUntil([&] { return window->document()->isSettled(); }, 30s));
        }
        const QString before = sqlite(QStringLiteral("SELECT name FROM customers WHERE id = 1;"));
        // After a write-back the grid reads its rows again; the edit is taken
        // once they are back.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return model->setData(model->index(0, 1), QStringLiteral("Mine")); }, 30s));
        sqlite(QStringLiteral("UPDATE customers SET name = 'Theirs' WHERE id = 1;"));
        const bool applied = apply();
        if (!copyFirst) {
            EXPECT_FALSE(applied);
            ASSERT_FALSE(dialogs.alerts.isEmpty());
            EXPECT_TRUE(dialogs.alerts.last().informativeText.contains(QStringLiteral("No row matched")))
                << dialogs.alerts.last().informativeText.toStdString();
            EXPECT_EQ(editing->pendingChangeCount(), 1u);
        } else {
            ASSERT_TRUE(MorrowTest::waitUntil(
                [&] {
                    return std::any_of(dialogs.alerts.cbegin(), dialogs.alerts.cend(), [](const QBAlert& alert) {
                        return alert.messageText.contains(QStringLiteral("was changed by another program"));
                    });
                },
                30s));
        }
        MorrowTest::pumpEvents(1s);
        EXPECT_EQ(before, QStringLiteral("Ada"));
        EXPECT_EQ(sqlite(QStringLiteral("SELECT name FROM customers WHERE id = 1;")), QStringLiteral("Theirs"));
        editing->discardPendingChanges();
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAWorkingCopy, SQLiteDocumentWindowEditTest, ::testing::Bool());

// A cell of a table its application keeps in step with a full-text or
// R*Tree index by triggers is changed in the Data tab: the edit reaches the
// file and the index follows, as the file's triggers say.
class SQLiteDocumentWindowKeptIndexTest : public SQLiteDocumentWindowTest,
                                          public ::testing::WithParamInterface<SQLiteKeptIndexFiles::Kind> {};

TEST_P(SQLiteDocumentWindowKeptIndexTest, AGridEditReachesTheFileAndItsIndex)
{
    const SQLiteKeptIndexFiles::Kind kind = GetParam();
    const QString path = m_folder.filePath(QStringLiteral("store.sqlite"));
    ASSERT_EQ(SQLiteKeptIndexFiles::make(path, kind), QString());
    SQLiteUITest::Dialogs dialogs;
    QBResultSetViewController* grid = editableGridOfFile(path, QStringLiteral("items"), 1, 1);
    ASSERT_TRUE(grid);
    SQLiteDocumentWindowController* window = m_window;
    QBResultSetEditController* editing = grid->editController();
    QAbstractItemModel* model = grid->tableModel();
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("kiwi")));
    ASSERT_TRUE(model->setData(model->index(0, 2), QStringLiteral("5")));
    EXPECT_TRUE(applyEdits(editing));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << (dialogs.alerts.isEmpty() ? std::string() : dialogs.alerts.first().informativeText.toStdString());
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return window->document()->isSettled() && !window->document()->isDocumentEdited(); }, 30s));
    EXPECT_EQ(SQLiteUITest::rows(m_path, QStringLiteral("SELECT body || ':' || x FROM items")), QStringList{QStringLiteral("kiwi:5.0")});
    EXPECT_EQ(SQLiteUITest::rows(m_path, QString::fromUtf8(kind.findsKiwi)), QStringList{QStringLiteral("1")});
    EXPECT_EQ(SQLiteUITest::rows(m_path, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}

// A row whose triggers keep a full-text index and rewrite what was typed
// (the application stores words in lower case): after Apply the grid shows
// the row as the file holds it.
TEST_F(SQLiteDocumentWindowTest, AfterApplyTheGridShowsWhatTheTriggersLeftInTheRow)
{
    const QString path = m_folder.filePath(QStringLiteral("items.sqlite"));
    ASSERT_TRUE(MorrowTest::ChildProcess()
                    .run(QStringLiteral("sqlite3"),
                         {QStringLiteral("-batch"), path,
                          QStringLiteral(
                              "CREATE TABLE items (id INTEGER PRIMARY KEY, body TEXT, edits INTEGER DEFAULT 0);"
                              "CREATE VIRTUAL TABLE items_fts USING fts5(body, content='items', content_rowid='id');"
                              "CREATE TRIGGER items_ai AFTER INSERT ON items BEGIN "
                              "INSERT INTO items_fts (rowid, body) VALUES (new.id, new.body); END;"
                              "CREATE TRIGGER items_au AFTER UPDATE ON items BEGIN "
                              "INSERT INTO items_fts (items_fts, rowid, body) VALUES ('delete', old.id, old.body); "
                              "INSERT INTO items_fts (rowid, body) VALUES (new.id, new.body); END;"
                              "CREATE TRIGGER items_lower AFTER UPDATE OF body ON items WHEN new.body <> lower(new.body) "
                              "BEGIN UPDATE items SET body = lower(new.body), edits = old.edits + 1 WHERE id = new.id; END;"
                              "INSERT INTO items (body) VALUES ('apple'), ('pear');")})
                    .ok);
    SQLiteUITest::Dialogs dialogs;
    QBResultSetViewController* grid = editableGridOfFile(path, QStringLiteral("items"), 2, 1);
    ASSERT_TRUE(grid);
    SQLiteDocumentWindowController* window = m_window;
    QBResultSetEditController* editing = grid->editController();
    QAbstractItemModel* model = grid->tableModel();
    ASSERT_TRUE(model->setData(model->index(1, 1), QStringLiteral("KIWI")));
    bool readBack = false;
    QObject::connect(editing, &QBResultSetEditController::rowsReadBack, [&] { readBack = true; });
    EXPECT_TRUE(applyEdits(editing));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << (dialogs.alerts.isEmpty() ? std::string() : dialogs.alerts.first().informativeText.toStdString());
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return window->document()->isSettled() && !window->document()->isDocumentEdited(); }, 30s));
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return readBack; }, 30s));
    EXPECT_EQ(SQLiteUITest::rows(m_path, QStringLiteral("SELECT body || ':' || edits FROM items WHERE id = 2")),
              QStringList{QStringLiteral("kiwi:1")});
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), QStringLiteral("kiwi"));
    EXPECT_EQ(model->data(model->index(1, 2)).toString(), QStringLiteral("1"));
    EXPECT_EQ(SQLiteUITest::rows(m_path, QStringLiteral("SELECT group_concat(rowid) FROM items_fts WHERE items_fts MATCH 'kiwi'")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(SQLiteUITest::rows(m_path, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}

// A table without a declared key: each row is found by its values and
// told from identical ones by its place among them, so an edit changes
// exactly the row the grid shows (a REAL, a NULL, two or three identical
// rows); after Apply the grid shows the row as the file holds it, read back
// by its rowid, a trigger's change included. sqlite3 reads the file.
TEST_F(SQLiteDocumentWindowTest, AnEditOfARowWithoutAKeyChangesThatRowAndTheGridShowsItAsTheFileHoldsIt)
{
    // The cells typed in one Apply (row, column 0), and then the file's rows
    // in rowid order as sqlite3 prints them, and the grid's rows.
    struct Step {
        QList<std::pair<int, QString>> typed;
        QStringList inFile;
        QStringList shown;
    };
    struct KeylessCase {
        const char* name;
        QString rows;
        QList<Step> steps;
    };
    const QList<KeylessCase> cases{
        {"the second of two identical rows, then the first",
         QStringLiteral("('same', 0.1, NULL), ('same', 0.1, NULL), ('other', 2.5, 'x')"),
         {{{{1, QStringLiteral("second")}},
           {QStringLiteral("1|same|0.1|"), QStringLiteral("2|second|0.1|edited"), QStringLiteral("3|other|2.5|x")},
           {QStringLiteral("same|0.1|"), QStringLiteral("second|0.1|edited"), QStringLiteral("other|2.5|x")}},
          {{{0, QStringLiteral("first")}},
           {QStringLiteral("1|first|0.1|edited"), QStringLiteral("2|second|0.1|edited"), QStringLiteral("3|other|2.5|x")},
           {QStringLiteral("first|0.1|edited"), QStringLiteral("second|0.1|edited"), QStringLiteral("other|2.5|x")}}}},
        {"two of three identical rows in one Apply",
         QStringLiteral("('same', NULL, NULL), ('same', NULL, NULL), ('same', NULL, NULL)"),
         {{{{1, QStringLiteral("b")}, {2, QStringLiteral("c")}},
           {QStringLiteral("1|same||"), QStringLiteral("2|b||edited"), QStringLiteral("3|c||edited")},
           {QStringLiteral("same||"), QStringLiteral("b||edited"), QStringLiteral("c||edited")}}}},
        {"a REAL of seventeen digits and a row of NULLs",
         QStringLiteral("('real', 0.30000000000000004, 'y'), (NULL, NULL, NULL)"),
         {{{{0, QStringLiteral("r")}, {1, QStringLiteral("n")}},
           {QStringLiteral("1|r|0.3|edited"), QStringLiteral("2|n||edited")},
           {QStringLiteral("r|0.30000000000000004|edited"), QStringLiteral("n||edited")}}}},
    };
    const auto sqlite3 = [](const QString& path, const QString& sql) {
        const MorrowTest::ChildProcess::Result result =
            MorrowTest::ChildProcess().run(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path, sql});
        EXPECT_TRUE(result.ok) << result.standardError.toStdString();
        return QString::fromUtf8(result.standardOutput).split(u'\n', Qt::SkipEmptyParts);
    };
    int made = 0;
    for (const KeylessCase& keyless : cases) {
        SCOPED_TRACE(keyless.name);
        if (m_window) {
            m_window->close();
            MorrowTest::pumpEvents(300ms);
        }
        const QString path = m_folder.filePath(QStringLiteral("notes%1.sqlite").arg(++made));
        sqlite3(path, QStringLiteral("CREATE TABLE notes (body TEXT, weight REAL, tag TEXT);"
                                     "CREATE TRIGGER notes_edited AFTER UPDATE OF body ON notes BEGIN "
                                     "UPDATE notes SET tag = 'edited' WHERE rowid = new.rowid; END;"
                                     "INSERT INTO notes VALUES %1;")
                              .arg(keyless.rows));
        SQLiteUITest::Dialogs dialogs;
        const quint64 rowCount = quint64(keyless.steps.first().inFile.size());
        QBResultSetViewController* grid = editableGridOfFile(path, QStringLiteral("notes"), rowCount, 0);
        ASSERT_NE(grid, nullptr);
        QBResultSetEditController* editing = grid->editController();
        for (const Step& step : keyless.steps) {
            QAbstractItemModel* model = grid->tableModel();
            for (const auto& [row, text] : step.typed)
                ASSERT_TRUE(model->setData(model->index(row, 0), text));
            bool readBack = false;
            const QMetaObject::Connection told =
                QObject::connect(editing, &QBResultSetEditController::rowsReadBack, [&] { readBack = true; });
            EXPECT_TRUE(applyEdits(editing));
            EXPECT_TRUE(dialogs.alerts.isEmpty())
                << (dialogs.alerts.isEmpty() ? std::string() : dialogs.alerts.first().informativeText.toStdString());
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return m_window->document()->isSettled() && !m_window->document()->isDocumentEdited(); }, 30s));
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return readBack; }, 30s));
            QObject::disconnect(told);
            EXPECT_EQ(sqlite3(path, QStringLiteral("SELECT rowid, body, weight, tag FROM notes ORDER BY rowid")).join(u',').toStdString(),
                      step.inFile.join(u',').toStdString());
            QStringList shown;
            model = grid->tableModel();
            for (int row = 0; row < model->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < 3; ++column) {
                    const QVariant value = grid->resultSet()->cellAt(grid->rowIndexForDisplayedRow(quint64(row)), quint64(column));
                    cells.append(isQBNull(value) ? QString() : value.toString());
                }
                shown.append(cells.join(u'|'));
            }
            EXPECT_EQ(shown.join(u',').toStdString(), step.shown.join(u',').toStdString());
        }
    }
}

// Cells changed in the Data tab that SQLite writes in ways of its own: a
// view's through its INSTEAD OF trigger (SQLite counts no row changed), an
// R*Tree table's (which refuses a write while the statement reads it); and
// cells of tables whose names hold quotes, brackets, dots or emoji.
struct SQLiteCellEdit {
    const char* name;
    const char* schema;
    const char* table;
    int column;
    const char* value;
    const char* check;
};

class SQLiteDocumentWindowCellEditTest : public SQLiteDocumentWindowTest,
                                           public ::testing::WithParamInterface<SQLiteCellEdit> {};

TEST_P(SQLiteDocumentWindowCellEditTest, AGridEditIsAppliedAndReachesTheFile)
{
    const SQLiteCellEdit cell = GetParam();
    const QString path = m_folder.filePath(QStringLiteral("app.sqlite"));
    ASSERT_TRUE(MorrowTest::ChildProcess().run(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path, QString::fromUtf8(cell.schema)}).ok);
    SQLiteUITest::Dialogs dialogs;
    QBResultSetViewController* grid = editableGridOfFile(path, QString::fromUtf8(cell.table), 2, cell.column);
    ASSERT_TRUE(grid);
    SQLiteDocumentWindowController* window = m_window;
    QBResultSetEditController* editing = grid->editController();
    QAbstractItemModel* model = grid->tableModel();
    ASSERT_TRUE(model->setData(model->index(0, cell.column), QString::fromUtf8(cell.value)));
    EXPECT_TRUE(applyEdits(editing));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << (dialogs.alerts.isEmpty() ? std::string() : dialogs.alerts.first().informativeText.toStdString());
    EXPECT_EQ(editing->pendingChangeCount(), 0u);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return window->document()->isSettled() && !window->document()->isDocumentEdited(); }, 30s));
    EXPECT_EQ(SQLiteUITest::rows(m_path, QString::fromUtf8(cell.check)), QStringList{QString::fromUtf8(cell.value)});
    EXPECT_EQ(SQLiteUITest::rows(m_path, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}

INSTANTIATE_TEST_SUITE_P(
    Cells, SQLiteDocumentWindowCellEditTest,
    ::testing::Values(
        SQLiteCellEdit{"ViewWithInsteadOfTriggers",
                         "CREATE TABLE contacts (id INTEGER PRIMARY KEY, first TEXT, last TEXT);"
                         "INSERT INTO contacts VALUES (1, 'Ada', 'Lovelace'), (2, 'Alan', 'Turing');"
                         "CREATE VIEW people AS SELECT id, first || ' ' || last AS name, first FROM contacts;"
                         "CREATE TRIGGER people_u INSTEAD OF UPDATE ON people BEGIN "
                         "UPDATE contacts SET first = new.first WHERE id = old.id; END;",
                         "people", 2, "Augusta", "SELECT first FROM contacts WHERE id = 1"},
        SQLiteCellEdit{"RTree",
                         "CREATE VIRTUAL TABLE places USING rtree(id, minx, maxx);"
                         "INSERT INTO places VALUES (1, 0, 1), (2, 5, 6);",
                         "places", 1, "0.5", "SELECT minx FROM places WHERE id = 1"},
        SQLiteCellEdit{"NameWithAQuote",
                       "CREATE TABLE \"q\"\"t\" (id INTEGER PRIMARY KEY, v TEXT); INSERT INTO \"q\"\"t\" (v) VALUES ('a'), ('b');",
                       "q\"t", 1, "changed", "SELECT v FROM \"q\"\"t\" WHERE id = 1"},
        SQLiteCellEdit{"NameInBrackets",
                       "CREATE TABLE \"[br]\" (id INTEGER PRIMARY KEY, v TEXT); INSERT INTO \"[br]\" (v) VALUES ('a'), ('b');",
                       "[br]", 1, "changed", "SELECT v FROM \"[br]\" WHERE id = 1"},
        SQLiteCellEdit{"KeylessNameWithABracketAndAQuote",
                       "CREATE TABLE \"a]b\"\"c\" (v TEXT, w TEXT); INSERT INTO \"a]b\"\"c\" VALUES ('a', 'x'), ('b', 'y');",
                       "a]b\"c", 0, "changed", "SELECT v FROM \"a]b\"\"c\" WHERE w = 'x'"},
        SQLiteCellEdit{"NameWithADotAndEmoji",
                       "CREATE TABLE \"app.notes \U0001F5D2\" (id INTEGER PRIMARY KEY, v TEXT);"
                       "INSERT INTO \"app.notes \U0001F5D2\" (v) VALUES ('a'), ('b');",
                       "app.notes \U0001F5D2", 1, "changed", "SELECT v FROM \"app.notes \U0001F5D2\" WHERE id = 1"}),
    [](const ::testing::TestParamInfo<SQLiteCellEdit>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Kinds, SQLiteDocumentWindowKeptIndexTest, ::testing::ValuesIn(SQLiteKeptIndexFiles::kinds()),
                         [](const ::testing::TestParamInfo<SQLiteKeptIndexFiles::Kind>& info) { return std::string(info.param.name); });

namespace {

// A file SQLite refuses to open, made as another program leaves it, and what
// the sqlite3 shell says when it reads the file in the same state.
enum class RefusedFile { HeldExclusively, Truncated, WalInReadOnlyFolder };

class SQLiteDocumentWindowRefusedFileTest : public ::testing::TestWithParam<RefusedFile> {
protected:
    void TearDown() override
    {
        if (!m_readOnlyFolder.isEmpty()) {
            if (m_immutable)
                MorrowTest::ChildProcess().run(QStringLiteral("chattr"), {QStringLiteral("-i"), m_readOnlyFolder});
            ::chmod(QFile::encodeName(m_readOnlyFolder).constData(), 0755);
        }
        m_holder.kill();
    }

    // The reason sqlite3 gives for not reading the schema, as SQLite words it.
    QString sqliteReason(const QString& path)
    {
        const auto result = MorrowTest::ChildProcess().run(QStringLiteral("sqlite3"),
                                        {QStringLiteral("-batch"), path, QStringLiteral("SELECT count(*) FROM sqlite_master;")});
        const QString said = QString::fromUtf8(result.standardError).trimmed();
        static const QRegularExpression pattern(QStringLiteral("^(?:Error: )?(?:in prepare, )?(.*?)(?: \\(\\d+\\))?$"));
        return pattern.match(said).captured(1);
    }

    QString makeFile(RefusedFile kind)
    {
        const QString path = m_folder.filePath(QStringLiteral("refused.sqlite"));
        SQLiteDatabase db(path);
        EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
        if (kind == RefusedFile::WalInReadOnlyFolder) {
            EXPECT_TRUE(db.executeUpdate(QStringLiteral("PRAGMA journal_mode=WAL")));
        }
        EXPECT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)")));
        EXPECT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE pages (id INTEGER PRIMARY KEY, body BLOB)")));
        EXPECT_TRUE(db.executeUpdate(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                                    "INSERT INTO pages (body) SELECT randomblob(300) FROM n")));
        db.close();
        switch (kind) {
        case RefusedFile::HeldExclusively: {
            // Another program keeps the file locked for as long as it runs.
            EXPECT_TRUE(m_holder.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path}));
            EXPECT_TRUE(m_holder.write("PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nCOMMIT;\nSELECT 'held';\n"));
            QByteArray out;
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            while (!out.contains("held") && std::chrono::steady_clock::now() < deadline) {
                m_holder.waitForReadyRead(1s);
                out += m_holder.readAllStandardOutput();
            }
            EXPECT_TRUE(out.contains("held")) << m_holder.readAllStandardError().toStdString();
            break;
        }
        case RefusedFile::Truncated:
            // Cut off after the schema's page: its tables' pages are gone.
            EXPECT_TRUE(QFile::resize(path, 4096 * 3));
            break;
        case RefusedFile::WalInReadOnlyFolder: {
            // Neither the log nor its index can be made beside the file. A
            // superuser passes the folder's permissions, not its immutable flag.
            m_readOnlyFolder = m_folder.path();
            EXPECT_EQ(::chmod(QFile::encodeName(m_readOnlyFolder).constData(), 0555), 0);
            if (::geteuid() == 0)
                m_immutable = MorrowTest::ChildProcess().run(QStringLiteral("chattr"), {QStringLiteral("+i"), m_readOnlyFolder}).ok;
            EXPECT_FALSE(QFile(m_folder.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly))
                << "the folder could not be made read-only";
            break;
        }
        }
        return path;
    }

    QTemporaryDir m_folder;
    MorrowTest::ChildProcess m_holder;
    QString m_readOnlyFolder;
    bool m_immutable = false;
};

} // namespace

// A file SQLite will not open is said, in SQLite's words, on its window; the
// window stays until the alert is answered and then goes with its document.
TEST_P(SQLiteDocumentWindowRefusedFileTest, TheReasonIsSaidAndNoWindowOrDocumentIsLeft)
{
    ASSERT_TRUE(m_folder.isValid());
    const QString path = makeFile(GetParam());
    ASSERT_FALSE(HasFailure());
    const QString reason = sqliteReason(path);
    ASSERT_FALSE(reason.isEmpty()) << "sqlite3 read the file";

    SQLiteUITest::Dialogs dialogs;
    dialogs.answerAlerts = false;
    QPointer<SQLiteDocumentWindowController> window = SQLiteDocumentWindowController::openDocumentWithURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(window);
    QPointer<SQLiteDocument> document = window->document();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return bool(dialogs.pending); }, 90s));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.last().messageText.contains(reason))
        << dialogs.alerts.last().messageText.toStdString() << " / " << reason.toStdString();
    // Shown on a window still there: an alert on a closed window is never seen.
    ASSERT_TRUE(window);
    EXPECT_EQ(dialogs.alertParents.last(), window.data());
    EXPECT_TRUE(window->isVisible());

    std::exchange(dialogs.pending, nullptr)(QBAlertFirstButtonReturn);
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !window && !document;
        },
        30s));
    EXPECT_EQ(SQLiteDocument::documentForFile(path), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, SQLiteDocumentWindowRefusedFileTest,
                         ::testing::Values(RefusedFile::HeldExclusively, RefusedFile::Truncated,
                                           RefusedFile::WalInReadOnlyFolder),
                         [](const ::testing::TestParamInfo<RefusedFile>& info) {
                             switch (info.param) {
                             case RefusedFile::HeldExclusively:
                                 return std::string("HeldExclusively");
                             case RefusedFile::Truncated:
                                 return std::string("Truncated");
                             case RefusedFile::WalInReadOnlyFolder:
                                 return std::string("WalInReadOnlyFolder");
                             }
                             return std::string();
                         });
