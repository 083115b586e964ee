/*
 * Runs SQLiteTableOperationsHandler against a real SQLite file in a temporary folder and judges
 * the outcome mainly by reading the database back with SQL. The fixture writes a small store,
 * opens a document on it, waits for the load and builds a handler from the document's lists. A
 * typical test calls a request method, runs the event loop until the completion or a notice
 * arrives, then compares rows, recorded alerts and the action numbers gathered in posted. Failure
 * cases also check that the schema is as it was before the request. Debounce, cache folder and
 * preferences are process-wide, so SetUp and TearDown have to stay in step.
 */
#include "Designer/ConfirmChangesWindowController.h"
#include "Designer/SQLiteTableDesignerWindowController.h"
#include "Document/SQLiteDocument.h"
#include "Document/SQLiteTempDatabaseHandler.h"
#include "MorrowSQLiteMacOSRegistration.h"
#include "Operations/NewCSVVirtualTableWindowController.h"
#include "Operations/SQLiteRenameTableView.h"
#include "Operations/SQLiteRenameTableWindowController.h"
#include "Operations/SQLiteTableOperationsHandler.h"
#include "Operations/ViewDesignerWindowController.h"
#include "SQLiteUITestSupport.h"

#include <MorrowSQLite/Files/SQLiteDeferredCopy.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotificationObject.h>
#include <MorrowSQLite/Schema/SQLiteChange.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Schema/SQLiteTableManager.h>
#include <MorrowSQLite/CSV/CSVVirtualTable.h>
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>

#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/MorrowDuplicateTableWindowController.h>

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using SQLiteUITest::Dialogs;

using SQLiteUITest::rows;

// Writes the store that the fixture's tests share and returns its path. The objects are picked for
// the operations: orders refers to customers and carries a CHECK, single has one column, products
// has a table CHECK on price, and recent reads orders. Tests rely on the exact columns and rows,
// so a change here reaches many of them. It uses EXPECT because a gtest ASSERT cannot be used in a
// function that returns a value.
QString makeOperationsStore(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("store.sqlite"));
    SQLiteDatabase db(path);
    EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    // The order matters: tables come before the view, trigger and rows that use them, and
    // customers are inserted before the orders that point to them. Orders 1 and 2 belong to
    // customers 1 and 2, which keeps the foreign_key_check in TearDown empty.
    for (const char* sql : {
             "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, country TEXT)",
             "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers (id), "
             "status TEXT CHECK (status IN ('open', 'done')))",
             "CREATE TABLE single (only_column TEXT)",
             "CREATE TABLE t (x INTEGER)",
             "CREATE TABLE products (id INTEGER PRIMARY KEY, price REAL, CHECK (price >= 0))",
             "CREATE VIEW recent AS SELECT * FROM orders",
             "CREATE TRIGGER orders_log AFTER INSERT ON orders BEGIN SELECT 1; END",
             "INSERT INTO customers VALUES (1, 'Ada', 'UK'), (2, 'Grace', 'US')",
             "INSERT INTO orders VALUES (1, 1, 'open'), (2, 2, 'done')",
         })
        EXPECT_TRUE(db.executeUpdate(QString::fromLatin1(sql))) << sql;
    // Closed here so that the document later opens a finished file with no other connection on it.
    db.close();
    return path;
}

// Gives each test its own folder, store, document and handler. Tests get at tables by name through
// table() and check the file through workingCopy(), objects() and rows().
class SQLiteTableOperationsHandlerTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but gtest still runs TearDown, which is why
    // TearDown tests document and its connection before using them.
    void SetUp() override
    {
        registerMorrowSQLiteCore();
        registerMorrowSQLiteUI();
        QStandardPaths::setTestModeEnabled(true);
        // With no delay a notice needs just a turn of the event loop, so tests can wait for it
        // briefly. TearDown puts 0.25 back.
        SQLiteChangeNotification::setDebounceInterval(0.0);
        ASSERT_TRUE(folder.isValid());
        // Has to come before the document is opened, so that its working copies land in this
        // test's folder and not in the user's cache.
        SQLiteTempDatabaseHandler::setRootFolderForTesting(folder.filePath(QStringLiteral("cache/databases")));
        auto& preferences = MorrowApplicationPreferences::sharedInstance();
        // Kept for TearDown to put back. Counting is switched off so that a row count is the one a
        // test sets, as the truncate test does with 2.
        rowCounts = preferences.enableTableRowCounts();
        preferences.setEnableTableRowCounts(false);
        preferences.setEnforceForeignKeys(false);
        path = makeOperationsStore(folder);
        document = new SQLiteDocument;
        document->setWindow(&window);
        bool opened = false;
        // Connected before reading starts, so the signal cannot be missed however soon it comes.
        QObject::connect(document, &SQLiteDocument::databaseOpened, [&opened] { opened = true; });
        ASSERT_TRUE(document->readFromURL(QUrl::fromLocalFile(path)));
        document->windowControllerDidLoad();
        // The handler is built from document->tables(), so the load has to be over first. The wait
        // runs the event loop, which lets work that finishes on other threads report back.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return opened; }, std::chrono::seconds(20)));
        makeHandler();
        // Collects action numbers in posted. In these tests 1 follows a schema change and 0
        // follows a truncate, so a test can tell which kind of notice was sent or that none was.
        changes = QBNotificationObservation(
            QBNotificationCenter::defaultCenter(),
            QBNotificationCenter::defaultCenter().addObserver(
                SQLiteChangeNotification::notificationName(), [this](const QBNotification& note) {
                    const auto object = note.object.value<SQLiteChangeNotificationObjectPointer>();
                    // Only the handler's own notices; the client announces each statement too.
                    if (object && object->source() == SQLiteTableOperationsHandler::queryIdentifier)
                        posted.append(qint64(object->action()));
                }));
    }

    void TearDown() override
    {
        // The handler holds pointers to the document and the window, so it goes before either is
        // closed or deleted.
        handler.reset();
        // Every operation leaves a sound database behind.
        if (document && document->dbcSQLite()) {
            EXPECT_EQ(rows(workingCopy(), QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
            EXPECT_EQ(rows(workingCopy(), QStringLiteral("PRAGMA foreign_key_check")), QStringList());
        }
        if (document && !document->isClosed())
            document->close();
        // The last write-backs and pool releases run on workers.
        MorrowTest::pumpEvents(std::chrono::milliseconds(600));
        // Deleted after the pump above, so that workers still busy with the document can finish
        // first. The shorter pump that follows handles events left over from the deletion before
        // the cache folder is reset.
        delete document;
        MorrowTest::pumpEvents(std::chrono::milliseconds(100));
        SQLiteTempDatabaseHandler::applicationWillTerminate();
        SQLiteTempDatabaseHandler::setRootFolderForTesting(QString());
        auto& preferences = MorrowApplicationPreferences::sharedInstance();
        preferences.setEnableTableRowCounts(rowCounts);
        preferences.setEnforceForeignKeys(false);
        SQLiteChangeNotification::setDebounceInterval(0.25);
    }

    // What the document reads: its copy, or the user's file until a change makes one.
    QString workingCopy() const
    {
        // Asked anew at each call, because the answer moves from the user's file to the copy once
        // a change is made. A path kept from before an operation could show the old contents.
        return SQLiteDeferredCopy::pathToRead(document->dbcSQLite()->databaseURL().toLocalFile());
    }

    // A handler on the document's lists, as the outline makes one.
    void makeHandler()
    {
        // The constructor takes tables and views apart, while the document keeps them in one list,
        // so they are sorted by isView() here.
        SQLiteTableOperationsHandler::Tables tables;
        SQLiteTableOperationsHandler::Tables views;
        for (const auto& table : document->tables())
            (table->isView() ? views : tables).append(table);
        handler = std::make_unique<SQLiteTableOperationsHandler>(&window, document, tables, views);
    }

    // Finds an object in the handler's own lists, so tests can compare pointers to tell the listed
    // object from a copy. The match is exact, letter case included, and a missing name gives null;
    // most callers use the result at once and so must name something in the store.
    SQLiteDocument::Table table(const QString& name) const
    {
        for (const auto& object : handler->tables() + handler->views())
            if (object->name() == name)
                return object;
        return nullptr;
    }

    // Lists the schema as sorted "type:name" entries, such as "table:orders", "trigger:orders_log"
    // and "view:recent", so that two snapshots can be compared as a whole. Names starting with
    // sqlite_ are left out because SQLite adds such tables itself; ANALYZE, which ends a drop,
    // creates sqlite_stat1.
    QStringList objects() const
    {
        return rows(workingCopy(), QStringLiteral("SELECT type || ':' || name FROM sqlite_master "
                                                  "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
    }

    // An empty optional means that the completion has not run yet, which a plain bool could not
    // tell from an answer of false. It returns false if nothing comes within 20 seconds.
    bool waitFor(const std::optional<bool>& done) const
    {
        return MorrowTest::waitUntil([&] { return done.has_value(); }, std::chrono::seconds(20));
    }

    // Declared first and so destroyed last: the directory is removed after the members that may
    // still use files in it.
    QTemporaryDir folder;
    QString path;
    QWidget window;
    // Takes the place of real alert boxes: it records each one in alerts and replies with answer.
    // Left alone, the reply is the confirming button, so a drop goes ahead unless a test sets
    // another answer.
    Dialogs dialogs;
    // Owned by the fixture through a plain pointer and deleted in TearDown once the workers have
    // had time to finish.
    SQLiteDocument* document = nullptr;
    std::unique_ptr<SQLiteTableOperationsHandler> handler;
    QBNotificationObservation changes;
    // Action numbers of the handler's notices in order of arrival; tests look for 1 or 0 in it.
    QList<qint64> posted;
    bool rowCounts = false;
};

} // namespace

TEST_F(SQLiteTableOperationsHandlerTest, DroppingTheLastColumnIsRefused)
{
    std::optional<bool> done;
    handler->requestDeleteColumn(table(QStringLiteral("single"))->columns().first(),
                                 [&](bool success, const SQLiteDocument::Table&) { done = success; });
    // There is no wait, since the refusal is answered before the call returns. Two alerts show the
    // order of steps: the question is asked first, and the last-column check stops the drop after
    // it was confirmed.
    ASSERT_EQ(done, std::optional<bool>(false));
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts.at(0).messageText, QStringLiteral("Do you really want to drop the column 'only_column'?"));
    EXPECT_EQ(dialogs.alerts.at(0).buttons, (QStringList{QStringLiteral("Drop"), QStringLiteral("Cancel")}));
    EXPECT_EQ(dialogs.alerts.at(1).messageText, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.alerts.at(1).informativeText, QStringLiteral("You cannot remove the last column from an SQLite table."));

    // Cancel answers NO and runs nothing.
    dialogs.answer = QBAlertSecondButtonReturn;
    done.reset();
    handler->requestDeleteColumn(table(QStringLiteral("customers"))->columns().last(),
                                 [&](bool success, const SQLiteDocument::Table&) { done = success; });
    EXPECT_EQ(done, std::optional<bool>(false));
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT count(*) FROM pragma_table_info('customers')")),
              QStringList{QStringLiteral("3")});
}

TEST_F(SQLiteTableOperationsHandlerTest, DroppingAColumnRebuildsTheTable)
{
    std::optional<bool> done;
    SQLiteDocument::Table parent;
    // Index 2 is country. Columns are counted from 0 in the order of the CREATE TABLE, so the rows
    // should read "1|Ada" afterwards instead of "1|Ada|UK".
    handler->requestDeleteColumn(table(QStringLiteral("customers"))->columns().at(2),
                                 [&](bool success, const SQLiteDocument::Table& table) {
                                     done = success;
                                     parent = table;
                                 });
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(done, std::optional<bool>(true));
    // On success the completion passes the table the column belonged to, so a caller knows what to
    // show next; on failure it passes null, as the next test checks.
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->name(), QStringLiteral("customers"));
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT * FROM customers ORDER BY id")),
              (QStringList{QStringLiteral("1|Ada"), QStringLiteral("2|Grace")}));
    // Delivered on the main thread after the debounce.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return posted.contains(1); }));
    // The progress sheet must be gone once the work is done, or it would go on blocking the
    // window.
    EXPECT_FALSE(handler->progressWindowController());
}

TEST_F(SQLiteTableOperationsHandlerTest, AColumnDropWhoseRebuildFailsChangesNothing)
{
    // The CHECK still names the column, so SQLite refuses the new table.
    std::optional<bool> done;
    const auto products = table(QStringLiteral("products"));
    handler->requestDeleteColumn(products->columns().at(1), [&](bool success, const SQLiteDocument::Table& table) {
        done = success;
        EXPECT_FALSE(table);
    });
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(done, std::optional<bool>(false));
    // The first alert is the question and the second is the error. The error text has to mention
    // price, so that the user can see which column stopped the rebuild.
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Error"));
    EXPECT_TRUE(dialogs.alerts.last().informativeText.contains(QStringLiteral("price")))
        << dialogs.alerts.last().informativeText.toStdString();
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT name FROM pragma_table_info('products')")),
              (QStringList{QStringLiteral("id"), QStringLiteral("price")}));
    // A notice makes listeners reload the schema, so a change that was rolled back must not send
    // one.
    EXPECT_FALSE(posted.contains(1));
}

TEST_F(SQLiteTableOperationsHandlerTest, DropRebuildsReferencingTablesAndNeverWritesTheSchemaTable)
{
    MorrowApplicationPreferences::sharedInstance().setEnforceForeignKeys(false);
    // The statements are built without being run, so the same drop can be planned under both
    // settings of the preference and compared.
    QStringList statements = handler->queriesForTableDrop(table(QStringLiteral("customers")));
    EXPECT_EQ(statements.first(), QStringLiteral("DROP TABLE customers;"));
    EXPECT_EQ(statements.last(), QStringLiteral("ANALYZE"));
    EXPECT_FALSE(statements.join(u'\n').contains(QStringLiteral("writable_schema"), Qt::CaseInsensitive));
    MorrowApplicationPreferences::sharedInstance().setEnforceForeignKeys(true);
    statements = handler->queriesForTableDrop(table(QStringLiteral("customers")));
    // With enforcement on, the plan has to end by switching foreign_keys on again, so ANALYZE is
    // no longer last. The preference stays on, and the real drops below run with it.
    EXPECT_EQ(statements.last(), QStringLiteral("PRAGMA foreign_keys = ON"));

    QStringList removed;
    QBNotificationObservation observer(
        QBNotificationCenter::defaultCenter(),
        QBNotificationCenter::defaultCenter().addObserver(
            MorrowDatabaseNotificationHelper::objectRemovedNotificationName(), [&](const QBNotification& note) {
                // Each entry is the object path joined with dots, a colon and the type number:
                // dropping the table gives "customers:2", dropping the view "recent:4".
                if (const auto object = note.object.value<std::shared_ptr<MorrowDatabaseNotificationHelper>>())
                    removed.append(QStringLiteral("%1:%2").arg(object->objectPath().join(u'.')).arg(object->objectType()));
            }));
    handler->requestDeleteTable(table(QStringLiteral("customers")));
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Do you really want to drop the table 'customers'?"));
    EXPECT_EQ(dialogs.alerts.first().informativeText, QStringLiteral("Once a table has been dropped, it cannot be recovered."));
    // requestDeleteTable takes no completion here, so the removal notice serves as the sign that
    // the drop has finished.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !removed.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(removed, QStringList{QStringLiteral("customers:2")});
    // The orders kept their rows; their key to the dropped table is gone.
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT count(*) FROM orders")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT count(*) FROM pragma_foreign_key_list('orders')")),
              QStringList{QStringLiteral("0")});
    // Only the foreign key may disappear from orders. Reading its stored SQL shows that the
    // rebuild carried the CHECK on status over to the new definition.
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'orders'")).join(QString())
                  .contains(QStringLiteral("CHECK")),
              true);
    EXPECT_FALSE(objects().contains(QStringLiteral("table:customers")));

    handler->requestDeleteTable(table(QStringLiteral("recent")));
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Do you really want to drop the view 'recent'?"));
    // The first entry is still in the list, so the wait is for a second one and not for a list
    // that is merely filled.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return removed.size() == 2; }, std::chrono::seconds(20)))
        << dialogs.alerts.last().messageText.toStdString() << " " << dialogs.alerts.last().informativeText.toStdString();
    EXPECT_EQ(removed.last(), QStringLiteral("recent:4"));
}

TEST_F(SQLiteTableOperationsHandlerTest, ADropWhoseLaterStatementFailsChangesNothing)
{
    // A listed table that is not in the file but refers to customers: its
    // rebuild fails after the DROP and the rebuild of orders have run.
    const SQLiteDocument::Table ghost = table(QStringLiteral("orders"))->copyTable();
    ghost->setName(QStringLiteral("ghost"));
    // Held in a variable of its own because QString::replace changes the string in place. Every
    // "orders" in the definition becomes "ghost", while the reference to customers stays and makes
    // the drop want to rebuild it.
    QString definition = table(QStringLiteral("orders"))->origionalSQL();
    ghost->setOrigionalSQL(definition.replace(QStringLiteral("orders"), QStringLiteral("ghost")));
    // Ghost is added at the very end, behind orders, so that its failure comes late. The arguments
    // are read from the old handler before the assignment destroys it.
    handler = std::make_unique<SQLiteTableOperationsHandler>(&window, document, handler->tables(),
                                                             handler->views() + SQLiteDocument::Tables{ghost});
    const QStringList statements = handler->queriesForTableDrop(table(QStringLiteral("customers")));
    // Makes sure that the plan holds more than the DROP itself; otherwise there would be no
    // earlier work for the failure to undo.
    ASSERT_GT(statements.size(), 3);
    const QStringList before = objects();
    handler->requestDeleteTable(table(QStringLiteral("customers")));
    // With no completion to wait for, the second alert marks the end: the first was the question,
    // the second is the error.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return dialogs.alerts.size() == 2; }, std::chrono::seconds(20)));
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Error"));
    EXPECT_TRUE(dialogs.alerts.last().informativeText.contains(QStringLiteral("ghost")))
        << dialogs.alerts.last().informativeText.toStdString();
    EXPECT_EQ(objects(), before);
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT count(*) FROM customers")), QStringList{QStringLiteral("2")});
    // The one foreign key is still there, so the rebuild of orders was undone along with the DROP
    // of customers.
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT count(*) FROM pragma_foreign_key_list('orders')")),
              QStringList{QStringLiteral("1")});
    EXPECT_FALSE(posted.contains(1));
}

TEST_F(SQLiteTableOperationsHandlerTest, ARenameWhoseSecondStatementFailsChangesNothing)
{
    // The second ALTER meets a table of that name; the first is rolled back.
    std::optional<bool> done;
    // Taken before the request, so the comparison at the end would also catch t left behind under
    // the temporary name that the first ALTER gives it.
    const QStringList before = objects();
    handler->requestRenameTable(table(QStringLiteral("t")), QStringLiteral("single"), [&](bool success) { done = success; });
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(done, std::optional<bool>(false));
    // A rename asks no question, so the only alert is the error, here with SQLite's own text.
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.first().messageText.contains(QStringLiteral("already"))) << dialogs.alerts.first().messageText.toStdString();
    EXPECT_EQ(objects(), before);
}

TEST_F(SQLiteTableOperationsHandlerTest, RenamesTablesAndViews)
{
    // The exact name runs nothing; another letter case renames.
    std::optional<bool> done;
    // The completion has answered before the call returns, so no wait is needed, and no notice is
    // sent because nothing changed.
    handler->requestRenameTable(table(QStringLiteral("t")), QStringLiteral("t"), [&](bool success) { done = success; });
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_TRUE(posted.isEmpty());
    done.reset();
    // SQLite ignores letter case in table names, so t and T are one name to it. Going through a
    // temporary name keeps the table from colliding with itself.
    handler->requestRenameTable(table(QStringLiteral("t")), QStringLiteral("T"), [&](bool success) { done = success; });
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_TRUE(objects().contains(QStringLiteral("table:T")));
    EXPECT_FALSE(objects().contains(QStringLiteral("table:t")));

    // A view is dropped and made again under the new name, in one change.
    done.reset();
    // SQLite has no ALTER for renaming a view, hence the different route. The space in the new
    // name also checks that it is quoted in the statement.
    handler->requestRenameTable(table(QStringLiteral("recent")), QStringLiteral("latest orders"),
                                [&](bool success) { done = success; });
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_TRUE(objects().contains(QStringLiteral("view:latest orders")));
    EXPECT_FALSE(objects().contains(QStringLiteral("view:recent")));
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT count(*) FROM \"latest orders\"")), QStringList{QStringLiteral("2")});
}

TEST_F(SQLiteTableOperationsHandlerTest, UntickedChangesRunNothing)
{
    const SQLiteDocument::Table orders = table(QStringLiteral("orders"));
    // Asks which other objects need rewriting when orders gets a new name. Each change can be
    // ticked or not, and the list is passed back to the handler. The local name hides the
    // fixture's member called changes.
    const QList<std::shared_ptr<SQLiteChange>> changes = SQLiteTableManager::changesForTableRename(
        orders, QStringLiteral("purchases"), handler->tables() + handler->views(), document->dbcSQLite());
    ASSERT_FALSE(changes.isEmpty());
    const QStringList renameOnly = orders->generateRenameTable(QStringLiteral("purchases"));
    for (const auto& change : changes)
        change->setShouldApply(false);
    QStringList statements = handler->queriesForTableRename(orders, QStringLiteral("purchases"), changes);
    // With nothing ticked just the rename is left: orders goes to a temporary name in brackets,
    // then to purchases.
    ASSERT_EQ(statements.size(), 2);
    EXPECT_TRUE(statements.at(0).startsWith(QStringLiteral("ALTER TABLE orders RENAME TO [")));
    EXPECT_TRUE(statements.at(1).endsWith(QStringLiteral("RENAME TO purchases;")));
    changes.first()->setShouldApply(true);
    statements = handler->queriesForTableRename(orders, QStringLiteral("purchases"), changes);
    // The first two statements are the rename, so from index 2 on there must be exactly the
    // statements of the one ticked change, with nothing from the others.
    EXPECT_EQ(statements.mid(2), changes.first()->queriesForChange(document->dbcSQLite()));

    // Applied: the view follows the new name.
    for (const auto& change : changes)
        change->setShouldApply(true);
    std::optional<bool> done;
    handler->performTableRename(orders, QStringLiteral("purchases"), changes, [&](bool success) { done = success; });
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(done, std::optional<bool>(true));
    // The view would fail if it still selected from orders, which is gone. Two rows show that its
    // definition was rewritten to read purchases.
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT count(*) FROM recent")), QStringList{QStringLiteral("2")});
}

TEST_F(SQLiteTableOperationsHandlerTest, RenameSheetGoesOnWithTheAcceptedName)
{
    std::optional<bool> done;
    handler->requestRenameTableOrColumnFromSelectedItem(SQLiteTableOperationsHandler::SelectedItem(table(QStringLiteral("single"))),
                                                        [&](bool success) { done = success; });
    // The request returns while the sheet is still open, so the test can fill it in as a user
    // would; the completion runs later.
    SQLiteRenameTableWindowController* sheet = handler->renameWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->renameTableView()->displayText(), QStringLiteral("Enter new table name"));
    // The spaces around the name are there to be trimmed: the table found at the end is "alone".
    sheet->renameTableView()->nameField()->setText(QStringLiteral("  alone "));
    sheet->renameTableView()->accept();
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(done, std::optional<bool>(true));
    // The handler lets go of the sheet by the time it answers, so a later request can start with a
    // new one.
    EXPECT_FALSE(handler->renameWindowController());
    EXPECT_TRUE(objects().contains(QStringLiteral("table:alone")));

    done.reset();
    // With nothing selected there is nothing to rename; the answer is false before the call
    // returns.
    handler->requestRenameTableOrColumnFromSelectedItem(SQLiteTableOperationsHandler::SelectedItem(), [&](bool success) { done = success; });
    EXPECT_EQ(done, std::optional<bool>(false));
}

TEST_F(SQLiteTableOperationsHandlerTest, RenamingAColumnRebuildsWithTheMapping)
{
    std::optional<bool> done;
    const auto column = table(QStringLiteral("customers"))->columns().at(1);
    EXPECT_EQ(SQLiteTableOperationsHandler::columnRenameProgressTitle(QStringLiteral("name"), QStringLiteral("full_name")),
              QStringLiteral("Renaming column 'name' to 'full_name'."));
    // A rebuild copies rows from the old table to the new one, so it has to know that full_name
    // takes its values from name. Ada and Grace under the new name show that the mapping was used.
    handler->requestRenameColumn(column, QStringLiteral("full_name"), [&](bool success) { done = success; });
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT full_name FROM customers ORDER BY id")),
              (QStringList{QStringLiteral("Ada"), QStringLiteral("Grace")}));
}

TEST_F(SQLiteTableOperationsHandlerTest, RefreshVacuumAndMissingParts)
{
    std::optional<bool> done;
    bool reloaded = false;
    // Connected before the refresh is asked for, because the reload it leads to may be over before
    // the test starts waiting for it.
    QObject::connect(document, &SQLiteDocument::schemaLoaded, [&reloaded] { reloaded = true; });
    handler->requestRefreshSchemaWithCompletionHandler([&](bool success) { done = success; });
    // Checked straight after the call: the refresh works in the background and shows its progress
    // sheet meanwhile.
    EXPECT_TRUE(handler->progressWindowController());
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_FALSE(handler->progressWindowController());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return posted.contains(1); }));
    // The reload the notice starts reads the file; VACUUM needs it to itself.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return reloaded; }, std::chrono::seconds(20)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));

    done.reset();
    handler->requestVacuumWithCompletionHandler([&](bool success) { done = success; });
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(done, std::optional<bool>(true))
        << (dialogs.alerts.isEmpty() ? std::string() : dialogs.alerts.last().messageText.toStdString());

    // A handler without a window has nowhere to show a sheet. Each request must still call its
    // completion, or a caller would wait for ever.
    SQLiteTableOperationsHandler orphan(nullptr, document, handler->tables(), handler->views());
    int answers = 0;
    // A refusal adds 1 and a success 100, so four refusals give 4, while one success among them
    // would give 103. The sum is read without a wait, so the answers must come within the calls.
    orphan.requestAlterTable(table(QStringLiteral("t")), [&](bool success) { answers += success ? 100 : 1; });
    orphan.requestVacuumWithCompletionHandler([&](bool success) { answers += success ? 100 : 1; });
    orphan.requestCreateVirtualCSVTableWithCompletionHandler([&](bool success) { answers += success ? 100 : 1; });
    orphan.requestRenameTable(table(QStringLiteral("t")), QStringLiteral("u"), [&](bool success) { answers += success ? 100 : 1; });
    EXPECT_EQ(answers, 4);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(SQLiteTableOperationsHandlerTest, SheetsOfTruncateDesignersAndDuplicate)
{
    // Truncate: the preview's texts; a run sets the row count without a schema reload.
    const auto orders = table(QStringLiteral("orders"));
    orders->setRowCount(2);
    handler->requestTruncateTable(orders);
    QBSQLPreviewSQLConfirmWindowController* preview = handler->sqlConfirmWindow();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->titleText(), QStringLiteral("Do you really want to truncate the table 'orders'?"));
    EXPECT_EQ(preview->progressTitle(), QStringLiteral("Truncating Table 'orders'"));
    EXPECT_EQ(preview->queryHistoryTitle(), QStringLiteral("Truncate table"));
    // Ends the sheet with its OK code directly, which tests what the handler does afterwards: it
    // sets the listed count from 2 to 0 and sends notice 0.
    preview->endSheetWithReturnCode(QBModalResponseOK);
    EXPECT_EQ(orders->rowCount(), QVariant(0));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return posted.contains(0); }));
    EXPECT_FALSE(posted.contains(1));

    // Alter: a view goes to the view designer with a copy; a table to the table designer.
    std::optional<bool> done;
    handler->requestAlterTable(table(QStringLiteral("recent")), [&](bool success) { done = success; });
    ASSERT_TRUE(handler->viewDesignerWindowController());
    // The designer must hold a different object from the listed one, so that edits which are then
    // cancelled do not show up in the outline.
    EXPECT_NE(handler->viewDesignerWindowController()->table(), table(QStringLiteral("recent")));
    EXPECT_EQ(handler->viewDesignerWindowController()->table()->name(), QStringLiteral("recent"));
    handler->viewDesignerWindowController()->onCancel();
    EXPECT_EQ(done, std::optional<bool>(false));
    done.reset();
    handler->requestAlterTable(orders, [&](bool success) { done = success; });
    SQLiteTableDesignerWindowController* designer = handler->tableDesignerWindowController();
    ASSERT_TRUE(designer);
    // The designer keeps both sides: the listed object as the original, and a separate copy to
    // edit, so that the two can be compared to find what changed.
    EXPECT_EQ(designer->origionalTable(), orders);
    EXPECT_NE(designer->table(), orders);
    designer->endSheetWithReturnCode(QBModalResponseCancel);
    EXPECT_EQ(done, std::optional<bool>(false));

    // New table: "MyNewTable" with its INTEGER key "Column1".
    std::optional<bool> created;
    SQLiteDocument::Table made;
    handler->requestCreateNewTableWithCompletionHandler([&](bool success, const SQLiteDocument::Table& table) {
        created = success;
        made = table;
    });
    designer = handler->tableDesignerWindowController();
    ASSERT_TRUE(designer);
    ASSERT_TRUE(designer->table());
    EXPECT_EQ(designer->table()->name(), QStringLiteral("MyNewTable"));
    // Stops the test if the count is wrong, since first() on an empty list is not allowed.
    ASSERT_EQ(designer->table()->columns().size(), 1);
    EXPECT_EQ(designer->table()->columns().first()->name(), QStringLiteral("Column1"));
    EXPECT_EQ(designer->table()->columns().first()->dataType(), QStringLiteral("INTEGER"));
    EXPECT_TRUE(designer->table()->columns().first()->isPrimaryKey());
    // No original means that the table is new and not an alteration of an existing one.
    EXPECT_FALSE(designer->origionalTable());
    designer->endSheetWithReturnCode(QBModalResponseOK);
    EXPECT_EQ(created, std::optional<bool>(true));
    // The completion passes the very object that was edited in the designer, not another copy.
    EXPECT_EQ(made, designer->table());

    // Duplicate: the shared sheet for [name].
    done.reset();
    handler->requestDuplicateTable(orders, [&](bool success) { done = success; });
    ASSERT_TRUE(handler->duplicateController());
    EXPECT_EQ(handler->duplicateController()->initialTablePath(), QStringList{QStringLiteral("orders")});
    handler->duplicateController()->endSheetWithReturnCode(QBModalResponseCancel);
    EXPECT_EQ(done, std::optional<bool>(false));
}

TEST_F(SQLiteTableOperationsHandlerTest, CSVVirtualTableThroughTheHandler)
{
    QFile file(folder.filePath(QStringLiteral("people.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A heading line and one row, parted by semicolons. The test sets neither separator nor table
    // name, so both must be worked out: the columns name and age from the heading, and people from
    // the file name.
    file.write("name;age\nAda;36\n");
    // Closing writes the buffered bytes to disk, so the panel finds the whole file.
    file.close();
    std::optional<bool> done;
    handler->requestCreateVirtualCSVTableWithCompletionHandler([&](bool success) { done = success; });
    NewCSVVirtualTableWindowController* panel = handler->CSVVirtualTableViewController();
    ASSERT_TRUE(panel);
    panel->setFilePath(file.fileName());
    panel->onAccept();
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT name, age FROM people")), QStringList{QStringLiteral("Ada|36")});
    // Delivered on the main thread after the debounce.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return posted.contains(1); }));
}

TEST_F(SQLiteTableOperationsHandlerTest, ViewDesignerReplacesTheViewAndKeepsItsName)
{
    const auto stored = table(QStringLiteral("recent"));
    ViewDesignerWindowController designer;
    // Uses the designer without the handler, so the test makes the copy that the handler would
    // otherwise provide.
    designer.setTable(stored->copyTable());
    designer.setSqlDocument(document);
    EXPECT_EQ(designer.viewNameTextField()->text(), QStringLiteral("recent"));
    // The editor shows just the SELECT; the CREATE VIEW part is taken off here and put back when
    // the view is saved.
    EXPECT_EQ(designer.codeTextView()->toPlainText(), QStringLiteral("SELECT * FROM orders"));
    // No response code has arrived yet. It stays -1 while the sheet is open, which is how the test
    // notices a sheet that closes after an error.
    int code = -1;
    designer.beginSheetModalForWindow(&window, [&](int c) { code = c; });

    // A refused SELECT leaves the old view and the sheet open.
    designer.codeTextView()->setPlainText(QStringLiteral("SELEC id FROM orders"));
    // The name typed here must have no effect on an existing view; the last check of the test
    // looks for it in the schema.
    designer.viewNameTextField()->setText(QStringLiteral("ignored"));
    designer.onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, std::chrono::seconds(20)));
    // Runs events a little longer after the alert, so that a sheet wrongly closing late would be
    // seen by the next check.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(objects().contains(QStringLiteral("view:recent")));

    designer.codeTextView()->setPlainText(QStringLiteral("SELECT id FROM orders WHERE status = 'open'"));
    designer.onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return code != -1; }, std::chrono::seconds(20)));
    EXPECT_EQ(code, QBModalResponseOK);
    // Order 1 is open and order 2 is done, so the new definition gives the single row "1" where
    // the old one gave two.
    EXPECT_EQ(rows(workingCopy(), QStringLiteral("SELECT * FROM recent")), QStringList{QStringLiteral("1")});
    EXPECT_FALSE(objects().contains(QStringLiteral("view:ignored")));
}

// Needs no document, as both functions work on text alone. The name holds a dot, a space and
// brackets, so it is valid only in quotes, and the lower-case keywords check that the split before
// the SELECT ignores letter case.
TEST(SQLiteViewDesigner, SplitsLowerCaseDefinitionsAndQuotesTheName)
{
    SQLiteTable view;
    view.setIsView(true);
    view.setName(QStringLiteral("a.b (c)"));
    view.setOrigionalSQL(QStringLiteral("create view \"a.b (c)\" as select 1"));
    const auto select = view.origionalSQLViewStatement();
    ASSERT_TRUE(select);
    EXPECT_EQ(*select, QStringLiteral("select 1"));
    // The statement is built anew around the SELECT: keywords in capitals, the name quoted again
    // and a CR LF after AS, while the SELECT keeps its own lower case.
    EXPECT_EQ(ViewDesignerWindowController::viewStatement(view, *select),
              QStringLiteral("CREATE VIEW \"a.b (c)\" AS\r\nselect 1"));
}

TEST_F(SQLiteTableOperationsHandlerTest, Screenshot_ViewDesigner)
{
    // Kept outside the inner block, so the designer is destroyed before the screenshot look ends.
    const SQLiteUITest::DarkEditorScreenshot look;
    {
        auto view = std::make_shared<SQLiteTable>();
        view->setIsView(true);
        view->setName(QStringLiteral("open_orders"));
        // This view is not in the store. The designer is only shown and never accepted, so the
        // definition is not run.
        view->setOrigionalSQL(QStringLiteral(
            "CREATE VIEW open_orders AS\nSELECT o.id, c.name, o.status\n  FROM orders o\n  JOIN customers c ON c.id = "
            "o.customer_id\n WHERE o.status = 'open'\n ORDER BY o.id DESC"));
        ViewDesignerWindowController designer;
        designer.setTable(view);
        // The document's names colour the text.
        designer.setSqlDocument(document);
        designer.resize(1280, 800);
        designer.show();
        // Gives layout, painting and colouring time to finish before the window is grabbed.
        MorrowTest::pumpEvents(std::chrono::milliseconds(400));
        // Saving does not create folders, so the target has to exist first. SCREENSHOT_DIR must be
        // a string literal, because the next line joins it to the file name at compile time. The
        // picture is not compared with anything; the test checks that it could be saved.
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        EXPECT_TRUE(designer.grab().save(QStringLiteral(SCREENSHOT_DIR "/sqlite-view-designer.png")));
        designer.hide();
    }
}
