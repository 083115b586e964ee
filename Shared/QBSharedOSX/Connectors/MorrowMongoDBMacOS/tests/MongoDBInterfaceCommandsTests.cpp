// The commands of a document tab on the JS test server: a collection opened
// from the tree, filtered by the tab's form and by the grid's rules, copied
// and exported; what a document database does not do (SQL, editing in the
// grid, importing) is absent or disabled, and no click ends the program.
#include "MorrowMongoDBMacOSRegistration.h"

#include "MongoDBTestSupport.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowMongoDBCore/MorrowMongoDBCoreRegistration.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/NoSQLDocument.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Query/QBNoSQLTabViewController.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/MorrowFilterEditorViewController.h>
#include <QBSharedOSX/Grid/QBFilterTableViewController.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>
#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/NoSQL/NoSQLFilterViewModel.h>
#include <QBSharedOSX/NoSQL/QBNoSQLFilterViewController.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewController.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>
#include <QBSharedOSX/Windows/QBWindowController.h>
#include <QBSharedOSX/Grid/MorrowFilterRow.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The limit for steps that depend on the server: a tree level loading, a tab opening, a run
// ending, an export being written. Waits on a filter applied inside the grid do without it and
// take the default of waitUntil.
constexpr auto kMongoCommandWait = std::chrono::seconds(30);

// Save panels of either kind answered with the test's file, questions with
// their last button.
class MongoCommandsPanels : public QBDialogProvider, public QBGridFileServices {
public:
    // Dialogs asked for through either shared provider arrive at this object once it exists. As a
    // member of the fixture it is constructed before SetUp runs, so it is in place before the
    // document window opens.
    MongoCommandsPanels()
    {
        QBDialogProvider::setShared(this);
        QBGridFileServices::setShared(this);
    }
    // The shared pointers are cleared because the object dies with its test's fixture; left set,
    // they would point at freed memory when the next dialog is asked for.
    ~MongoCommandsPanels() override
    {
        QBDialogProvider::setShared(nullptr);
        QBGridFileServices::setShared(nullptr);
    }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        // The text is kept so that a failed wait can print which alerts came up meanwhile.
        alerts.append(alert.messageText + QStringLiteral(" | ") + alert.informativeText);
        delete alert.accessoryView;
        // Button codes count up from QBAlertFirstButtonReturn, so three buttons give that value
        // plus 2. An alert with an empty button list is counted as having one, which gives the
        // first code rather than one below it.
        if (completion)
            completion(QBAlertFirstButtonReturn + int(std::max<qsizetype>(alert.buttons.size(), 1)) - 1);
    }
    void beginSavePanel(QWidget*, const QBSavePanelOptions& options, QBDialogProvider::SaveCompletion completion) override
    {
        // The completion runs before this call returns, so a test has to set savePath before it
        // triggers the export. The accessory view is released after it, since the completion may
        // still read the options chosen there.
        completion(savePath);
        if (options.accessoryView)
            options.accessoryView->deleteLater();
    }
    // The grid's exports come through this overload, which takes the accessory widget as a plain
    // argument; the answer is the same savePath.
    void beginSavePanel(QWidget*, const QString&, const QString&, const QStringList&, QWidget* accessory,
                        QBGridFileServices::SaveCompletion completion) override
    {
        completion(savePath);
        delete accessory;
    }
    // Left empty so that a finished export opens no file viewer on the machine running the tests.
    void revealInFileViewer(const QString&) override {}
    QStringList alerts;
    QString savePath;
};

// The menu's items that a user can click, submenus opened.
QList<QAction*> mongoClickableItems(QMenu* menu)
{
    // A submenu contributes its items, not itself, so "JSON..." under Export turns up in the flat
    // list by its own text. The pointers belong to the menu and are valid only while it lives.
    QList<QAction*> items;
    for (QAction* item : menu->actions()) {
        // The test applies to a submenu's own item as well: if that is disabled or hidden, nothing
        // below it is listed, even items that are enabled themselves.
        if (item->isSeparator() || !item->isVisible() || !item->isEnabled())
            continue;
        if (QMenu* submenu = item->menu())
            items.append(mongoClickableItems(submenu));
        else
            items.append(item);
    }
    return items;
}

// Gives each test its own database with four documents and a document window connected to it. The
// helpers go from the tree entry to its menu, from the menu to the new tab and from the tab to its
// grid. They report a failure and return null when a step does not happen, so callers assert on
// the result before using it.
class MongoDBInterfaceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, with
        // whatever members were set by then.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        registerMorrowMongoDBCore();
        registerMorrowMongoDBUI();
        MORROW_REQUIRE_SERVER(MongoTest::kServerVariable);
        // A name of its own keeps the row counts the tests rely on from being changed by documents
        // of another run.
        m_database = MongoTest::uniqueDatabase(QStringLiteral("commands"));
        // The values are picked for the filters below: "an" occurs in banana alone, and amounts
        // above 5 are cherry's 10 and date's 5.75. Changing a name or an amount here changes the
        // expected rows there.
        ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("items"),
                                    {QStringLiteral(R"({"name": "apple", "amount": 2.5, "created": {"$date": "2024-01-05T00:00:00Z"}})"),
                                     QStringLiteral(R"({"name": "banana", "amount": 0.25, "created": {"$date": "2024-03-10T00:00:00Z"}})"),
                                     QStringLiteral(R"({"name": "cherry", "amount": 10, "created": {"$date": "2024-02-20T00:00:00Z"}})"),
                                     QStringLiteral(R"({"name": "date", "amount": 5.75, "created": {"$date": "2024-04-01T00:00:00Z"}})")}));
        m_dbc = MongoTest::details(m_database);
        m_dbc->setConnectionId(QStringLiteral("mongo-commands-") + m_database);
        m_controller = std::make_unique<QBDocumentController>();
        // The fixture holds a plain pointer and does not delete the document; TearDown closes its
        // window and then destroys the controller.
        m_document = m_controller->newDocument();
        m_document->window()->resize(1280, 800);
        m_document->window()->show();
        // SetUp does not wait for the connection. The first wait is in treeEntry, for the root
        // entries to appear.
        m_document->openDBC(m_dbc);
    }

    void TearDown() override
    {
        // The pointer is still null when SetUp stopped early, for example at the platform check or
        // the seeding.
        if (m_document)
            m_document->window()->close();
        // Events left by the close are delivered while the controller still exists.
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        m_controller.reset();
        // Connections are released after the runs using them have ended. The result is ignored on
        // purpose of the order alone: a run that hangs holds TearDown up for 20 seconds at most,
        // and the release then goes ahead.
        MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(20));
        MorrowDatabaseConnectionPool::releaseAllConnections();
    }

    QBDatabaseTreeViewController* tree() const { return m_document->databaseTreeViewController(); }

    // The entry at the names under the server's root, each level expanded.
    QBDatabaseTreeEntryPointer treeEntry(const QStringList& names)
    {
        // The walk starts at the first root entry, which is not part of the names. With {database,
        // "", "items"} it goes to the database, then to that entry's first child, then to the
        // child shown as "items".
        QBDatabaseTreeModel* model = tree()->treeWrapperViewController()->treeModel();
        if (!MorrowTest::waitUntil([&] { return !model->rootEntries().isEmpty(); }, kMongoCommandWait))
            return nullptr;
        QBDatabaseTreeEntryPointer entry = model->rootEntries().first();
        for (const QString& name : names) {
            QBDatabaseTreeEntryPointer next;
            // Runs again on each poll, because children arrive asynchronously. A load is started
            // only if there are no children yet and none is under way, so polling does not pile up
            // requests. The first match is kept, as later children are skipped once next is set.
            const auto found = [&] {
                tree()->outlineView()->expand(model->indexForEntry(entry.get()));
                if (!entry->childTreeEntries() && !entry->isLoadingAsync())
                    entry->loadEntriesAsync(false);
                // An empty name: the first child (the database's folder of collections).
                for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
                    next = !next && (child->displayName() == name || name.isEmpty()) ? child : next;
                return next != nullptr;
            };
            if (!MorrowTest::waitUntil(found, kMongoCommandWait)) {
                ADD_FAILURE() << "no entry " << name.toStdString() << " under " << entry->displayName().toStdString();
                return nullptr;
            }
            entry = next;
        }
        // The entry found becomes the single selected row, as if the user had clicked it, so
        // commands that go by the tree's selection act on the same entry as its menu.
        tree()->outlineView()->selectionModel()->select(model->indexForEntry(entry.get()),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return entry;
    }
    // The collection's entry: the database, its one folder, the collection.
    QBDatabaseTreeEntryPointer collectionEntry() { return treeEntry({m_database, QString(), QStringLiteral("items")}); }

    // The NoSQL tabs of the window on the collection.
    QList<QBNoSQLTabViewController*> collectionTabs() const
    {
        QList<QBNoSQLTabViewController*> tabs;
        // Tabs of other kinds fail the cast and are passed over. The path compared is the
        // collection's name alone, without the database, so the match relies on the window having
        // one database's tabs open.
        for (TabDocument* tab : m_document->mainTabController()->tabDocuments()) {
            auto* noSQL = qobject_cast<NoSQLDocument*>(tab);
            QBNoSQLTabViewController* controller = noSQL ? noSQL->noSQLTabViewController() : nullptr;
            if (controller && controller->filter().collectionPath() == QStringList{QStringLiteral("items")})
                tabs.append(controller);
        }
        return tabs;
    }

    // The tab's grid once its run ended with that many rows.
    QBResultSetViewController* tabGrid(QBNoSQLTabViewController* tab, quint64 rows)
    {
        QBResultSetViewController* grid = nullptr;
        const bool shown = MorrowTest::waitUntil(
            [&] {
                // The grid is looked up afresh on each poll, since a new run may put another one
                // in its place; value(0) gives null while there is none.
                grid = tab->queryTabResultsViewController()->resultViewHolder().value(0);
                // The row count is part of the condition because a grid left from the previous run
                // also counts as finished. After the filter that leaves 2 of 4 documents, the old
                // 4 rows do not pass for the new result. A rerun expected to give the same count
                // could not be told apart this way.
                return grid && !tab->isRunning() && grid->resultSet() && grid->resultSet()->finished()
                       && grid->resultTableRowCount() == rows;
            },
            kMongoCommandWait);
        if (!shown) {
            // ASSERT macros need a function returning void, so the helper adds a failure and
            // returns null, and the caller's ASSERT_TRUE ends the test.
            ADD_FAILURE() << "no grid of " << rows << " rows; shown "
                          << (grid ? grid->resultTableRowCount() : 0u) << "; alerts: " << m_panels.alerts.join(u'\n').toStdString();
            return nullptr;
        }
        return grid;
    }

    // Opens the collection with the menu's "Select top 1,000 rows".
    QBNoSQLTabViewController* openCollection()
    {
        const QBDatabaseTreeEntryPointer collection = collectionEntry();
        if (!collection)
            return nullptr;
        // The menu is owned here and has to outlive performAction, since selectTop points into it.
        std::unique_ptr<QMenu> menu(collection->menu(m_document->window()));
        QAction* selectTop = nullptr;
        for (QAction* item : mongoClickableItems(menu.get()))
            selectTop = item->text() == QStringLiteral("Select top 1,000 rows") ? item : selectTop;
        if (!selectTop) {
            ADD_FAILURE() << "the collection's menu offers no Select top 1,000 rows";
            return nullptr;
        }
        // Counted before the click, so that a tab already open on the collection is not taken for
        // the new one. The wait asks for exactly one more, and the last in the list is returned.
        const qsizetype before = collectionTabs().size();
        QBDatabaseTreeMenuRouting::performAction(selectTop, m_document->window());
        if (!MorrowTest::waitUntil([&] { return collectionTabs().size() == before + 1; }, kMongoCommandWait)) {
            ADD_FAILURE() << "no document tab on the collection";
            return nullptr;
        }
        return collectionTabs().last();
    }

    static int columnIndex(QBResultSetViewController* grid, const QString& column)
    {
        // A missing column gives -1; shownNames then returns an empty list, and the editing test
        // asserts on it before converting to an unsigned column number.
        return int(grid->resultSet()->columnNames().indexOf(column));
    }
    static QStringList shownNames(QBResultSetViewController* grid)
    {
        QStringList names;
        const int name = columnIndex(grid, QStringLiteral("name"));
        for (quint64 row = 0; name >= 0 && row < grid->resultTableRowCount(); ++row)
            names.append(grid->tableModel()->displayText(row, quint64(name)));
        // A query without a sort promises no order, so the names are sorted and the expected lists
        // are written alphabetically.
        names.sort();
        return names;
    }

    // Declared first and therefore destroyed last, so dialogs are still answered while the other
    // members go away.
    MongoCommandsPanels m_panels;
    QString m_database;
    std::shared_ptr<MongoDBDatabaseConnectionDetails> m_dbc;
    std::unique_ptr<QBDocumentController> m_controller;
    Document* m_document = nullptr;
};

} // namespace

// The collection opens in a document tab; the tab's filter form and the
// grid's rules narrow its documents; the rows copy and export.
TEST_F(MongoDBInterfaceCommandsTest, ACollectionOpensFiltersCopiesAndExports)
{
    QBNoSQLTabViewController* tab = openCollection();
    ASSERT_TRUE(tab);
    QBResultSetViewController* grid = tabGrid(tab, 4);
    ASSERT_TRUE(grid);
    EXPECT_EQ(shownNames(grid), (QStringList{QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("cherry"),
                                             QStringLiteral("date")}));

    // Results ▸ Filter Results: a rule on a text field.
    grid->filterResults();
    QBFilterTableViewController* bar = grid->filterViewController();
    ASSERT_TRUE(bar) << "Filter Results shows no filter bar";
    // The bar is expected to open with one rule row already there; first() on an empty list would
    // not be valid.
    MorrowFilterRow* rule = bar->filterViewController()->filterRows().first().get();
    rule->setColumnName(QStringLiteral("name"));
    rule->setFilterAction(QStringLiteral("contains"));
    rule->setFilterValue(QStringLiteral("an"));
    bar->onApply();
    // Polled, because the narrowed rows need not be there when onApply returns. Of the four names
    // only banana contains "an".
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return grid->resultTableRowCount() == 1; })) << grid->resultTableRowCount();
    EXPECT_EQ(shownNames(grid), QStringList{QStringLiteral("banana")});
    // Closing the bar lifts its rule. The copy and export that follow look for cherry, which the
    // rule had hidden, so all 4 rows must be back first.
    bar->onDone();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->resultTableRowCount() == 4; }));

    // Copy as CSV, and the grid's JSON export.
    grid->resultsTableView()->selectAll();
    // Emptied first, so that text already on the clipboard cannot satisfy the check.
    QApplication::clipboard()->clear();
    grid->onCopyRowsAsCSV();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("cherry"))) << QApplication::clipboard()->text().toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Gives empty bytes while the file does not exist, which lets the waits below poll it from the
    // start.
    const auto written = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    m_panels.savePath = folder.filePath(QStringLiteral("grid.json"));
    grid->onExportJson(QVariant());
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return written(m_panels.savePath).contains("cherry"); }, kMongoCommandWait))
        << written(m_panels.savePath).toStdString() << m_panels.alerts.join(u'\n').toStdString();

    // The tab's own filter form, run on the server.
    tab->filterViewController()->model()->setFilter(QStringLiteral(R"({"amount": {"$gt": 5}})"));
    tab->onExecute(QVariant());
    grid = tabGrid(tab, 2);
    ASSERT_TRUE(grid);
    EXPECT_EQ(shownNames(grid), (QStringList{QStringLiteral("cherry"), QStringLiteral("date")}));

    // Export ▸ JSON... on the collection's entry writes every document.
    const QBDatabaseTreeEntryPointer collection = collectionEntry();
    ASSERT_TRUE(collection);
    std::unique_ptr<QMenu> menu(collection->menu(m_document->window()));
    QAction* exportJSON = nullptr;
    for (QAction* item : mongoClickableItems(menu.get()))
        exportJSON = item->text() == QStringLiteral("JSON...") ? item : exportJSON;
    ASSERT_TRUE(exportJSON) << "the collection's menu offers no JSON export";
    // A second file name, so the grid's earlier export cannot be mistaken for this one.
    m_panels.savePath = folder.filePath(QStringLiteral("items.json"));
    QBDatabaseTreeMenuRouting::performAction(exportJSON, m_document->window());
    QJsonArray documents;
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] {
            // A file that is absent or half written does not parse and yields an empty array, so
            // the wait continues until the JSON is complete. Four documents are expected although
            // the tab now shows two: the export starts from the tree entry, not from the tab's
            // filter.
            documents = QJsonDocument::fromJson(written(m_panels.savePath)).array();
            return documents.size() == 4;
        },
        kMongoCommandWait))
        << written(m_panels.savePath).toStdString() << m_panels.alerts.join(u'\n').toStdString();
}

// The grid's JSON export writes each field as its document holds it:
// sub-documents and arrays nested (their fields in the document's order,
// not as text), the ObjectId and dates in extended JSON, and an integer
// past 2^53 as its $numberLong.
TEST_F(MongoDBInterfaceCommandsTest, TheGridsJSONExportKeepsEachDocumentsShape)
{
    // These two join the four from SetUp, hence the 6 rows below. The fixed _id allows an exact
    // comparison, "z" stands before "a" to expose sorting, and 9007199254740993 is 2^53 + 1, which
    // a double would round to 9007199254740992.
    ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("items"),
                                {QStringLiteral(R"({"_id": {"$oid": "65e9d7a1c2b3a4f5e6d7c8b9"}, "name": "nested", )"
                                                R"("customer": {"z": 26, "a": "Ann", "when": {"$date": "2024-05-06T07:08:09.010Z"}}, )"
                                                R"("lines": [{"t": 1}, [2, "x/y"]], "big": {"$numberLong": "9007199254740993"}, )"
                                                R"("small": {"$numberLong": "42"}, "created": {"$date": "2024-05-06T00:00:00Z"}})"),
                                 QStringLiteral(R"({"name": "nulled", "customer": null})")}));
    QBNoSQLTabViewController* tab = openCollection();
    ASSERT_TRUE(tab);
    QBResultSetViewController* grid = tabGrid(tab, 6);
    ASSERT_TRUE(grid);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    m_panels.savePath = folder.filePath(QStringLiteral("grid.json"));
    grid->onExportJson(QVariant());
    QByteArray bytes;
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            QFile file(m_panels.savePath);
            bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return bytes.contains("nested");
        },
        kMongoCommandWait))
        << m_panels.alerts.join(u'\n').toStdString();
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(bytes, &error);
    // Checked apart from the field comparisons, so that malformed output fails with the whole text
    // printed.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << bytes.toStdString();
    QJsonObject nested;
    for (const QJsonValue& row : parsed.array())
        nested = row.toObject().value(QStringLiteral("name")) == QStringLiteral("nested") ? row.toObject() : nested;
    ASSERT_FALSE(nested.isEmpty()) << bytes.toStdString();
    EXPECT_EQ(nested.value(QStringLiteral("_id")).toObject(), (QJsonObject{{QStringLiteral("$oid"), QStringLiteral("65e9d7a1c2b3a4f5e6d7c8b9")}}));
    // QJsonObject compares without regard to field order, so this proves the nesting and the
    // values; the order is checked on the raw bytes further down.
    EXPECT_EQ(nested.value(QStringLiteral("customer")).toObject(),
              (QJsonObject{{QStringLiteral("z"), 26},
                           {QStringLiteral("a"), QStringLiteral("Ann")},
                           {QStringLiteral("when"), QJsonObject{{QStringLiteral("$date"), QStringLiteral("2024-05-06T07:08:09.010Z")}}}}));
    EXPECT_EQ(nested.value(QStringLiteral("lines")).toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("t"), 1}}, QJsonArray{2, QStringLiteral("x/y")}}));
    EXPECT_EQ(nested.value(QStringLiteral("big")).toObject(), (QJsonObject{{QStringLiteral("$numberLong"), QStringLiteral("9007199254740993")}}));
    // An integer that a double holds exactly is written as a plain number; the text "42" or a
    // $numberLong object would fail here.
    EXPECT_EQ(nested.value(QStringLiteral("small")), QJsonValue(42));
    // The date was seeded without milliseconds and comes back with them, as .000Z.
    EXPECT_EQ(nested.value(QStringLiteral("created")).toObject(),
              (QJsonObject{{QStringLiteral("$date"), QStringLiteral("2024-05-06T00:00:00.000Z")}}));
    // The sub-document's fields in its own order, not sorted.
    EXPECT_LT(bytes.indexOf("\"z\""), bytes.indexOf("\"a\"")) << bytes.toStdString();

    // A missing field stays missing, a null one null; each document keeps
    // its own order (here "created" last, after the fields the grid's
    // columns put after it).
    QHash<QString, QJsonObject> byName;
    for (const QJsonValue& row : parsed.array())
        byName.insert(row.toObject().value(QStringLiteral("name")).toString(), row.toObject());
    // keys() returns the names sorted, so this shows which fields exist, not their order. A column
    // that other documents brought into the grid, such as "customer", would show up here if it
    // were written for apple.
    EXPECT_EQ(byName.value(QStringLiteral("apple")).keys(),
              (QStringList{QStringLiteral("_id"), QStringLiteral("amount"), QStringLiteral("created"), QStringLiteral("name")}));
    EXPECT_TRUE(byName.value(QStringLiteral("nulled")).contains(QStringLiteral("customer")));
    // A missing key reads as undefined, not null, so this and the contains check tell a stored
    // null from an absent field.
    EXPECT_TRUE(byName.value(QStringLiteral("nulled")).value(QStringLiteral("customer")).isNull());
    EXPECT_FALSE(byName.value(QStringLiteral("nulled")).contains(QStringLiteral("amount")));
    // Cuts the nested document's text out of the file, because "created" and "_id" also occur in
    // the others and a search of the whole file could hit theirs. The cut relies on the layout: a
    // document's braces are indented by two spaces, while those of its sub-objects sit deeper or
    // follow a key.
    const qsizetype start = bytes.lastIndexOf("  {", bytes.indexOf("\"nested\""));
    const QByteArray object = bytes.mid(start, bytes.indexOf("\n  }", start) - start);
    EXPECT_LT(object.indexOf("\"small\""), object.indexOf("\"created\"")) << object.toStdString();
    EXPECT_LT(object.indexOf("\"_id\""), object.indexOf("\"name\"")) << object.toStdString();
}

// A document database has no SQL, no editing in the grid and no import: the
// menus and the grid offer none of it, and every item they do offer has a
// command that answers it.
TEST_F(MongoDBInterfaceCommandsTest, WhatADocumentDatabaseCannotDoIsAbsentOrDisabled)
{
    QBNoSQLTabViewController* tab = openCollection();
    ASSERT_TRUE(tab);
    QBResultSetViewController* grid = tabGrid(tab, 4);
    ASSERT_TRUE(grid);

    // The tree's menus: answered items, no import, no designer.
    for (const QStringList& path : {QStringList{m_database, QString(), QStringLiteral("items")}, QStringList{m_database}}) {
        // Adds the path to failure messages, since the same checks run for the collection and for
        // the database.
        SCOPED_TRACE(path.join(u'/').toStdString());
        const QBDatabaseTreeEntryPointer entry = treeEntry(path);
        ASSERT_TRUE(entry);
        // An entry without a menu offers nothing.
        std::unique_ptr<QMenu> menu(entry->menu(m_document->window()));
        for (QAction* item : menu ? mongoClickableItems(menu.get()) : QList<QAction*>()) {
            const QByteArray action = item->property("action").toByteArray();
            auto* target = item->property("target").value<QObject*>();
            // The import submenu's items are "From CSV...", "From JSON...", "From SQL...".
            EXPECT_FALSE(action.startsWith("import") || item->text().startsWith(QStringLiteral("From ")))
                << item->text().toStdString();
            EXPECT_FALSE(action == "alterTable" || item->text().startsWith(QStringLiteral("Alter table"), Qt::CaseInsensitive))
                << item->text().toStdString();
            // Items without an action name are not checked for an answer. The others need either
            // their own target to answer the action or a target found along the responder chain
            // from the window.
            if (!action.isEmpty()) {
                EXPECT_TRUE((target && QBResponderChain::answers(target, action))
                            || QBResponderChain::targetForAction(action, m_document->window()))
                    << item->text().toStdString() << " (" << action.toStdString() << ")";
            }
        }
    }

    // The ways to a designer (the tree's key, the document's command) open nothing.
    const QBDatabaseTreeEntryPointer collection = treeEntry({m_database, QString(), QStringLiteral("items")});
    ASSERT_TRUE(collection);
    const auto openWindows = [] {
        int open = 0;
        // allWidgets also lists hidden widgets, so only visible window controllers count.
        for (QWidget* widget : QApplication::allWidgets())
            open += qobject_cast<QBWindowController*>(widget) && widget->isVisible() ? 1 : 0;
        return open;
    };
    const int windowsBefore = openWindows();
    collection->cmdRight();
    m_document->alterTable(QStringList{m_database, QStringLiteral("items")}, false, QVariantMap(), m_dbc);
    // There is no condition to wait for when nothing should happen, so a fixed time is given in
    // which a window opened through the event loop would appear.
    MorrowTest::pumpEvents(std::chrono::milliseconds(200));
    EXPECT_EQ(openWindows(), windowsBefore);

    // The grid edits nothing in place, and its menu offers no row edits (its copies as
    // SQL statements stay: they are text for another database).
    const int name = columnIndex(grid, QStringLiteral("name"));
    // Without this, a missing column's -1 would turn into a huge unsigned number in the next
    // check, and the refusal to edit would prove nothing.
    ASSERT_GE(name, 0);
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_FALSE(grid->editController()->tableViewCanEditTableColumn(0, quint64(name)));
    // With a row selected, the row commands cannot be disabled merely for want of a selection.
    grid->resultsTableView()->selectRowIndexes({0}, false);
    // No menu is popped up here, so the hook is called directly to bring the items up to date
    // before their state is read.
    grid->resultTableViewWillShowMenu(grid->resultsTableView());
    for (const char* field : {"editRowMenuItem", "deleteRowMenuItem", "duplicateRowMenuItem", "insertRowMenuItem"}) {
        QAction* item = grid->contextMenuItem(QString::fromLatin1(field));
        // Being absent, disabled or hidden each counts as not offered.
        EXPECT_TRUE(!item || !item->isEnabled() || !item->isVisible()) << field << " is offered";
    }
    // A query tab's SQL commands are not the document tab's.
    for (const QByteArray& action : {QByteArrayLiteral("onFormatQuery"), QByteArrayLiteral("onExecuteCurrentQuery")})
        EXPECT_FALSE(QBResponderChain::answers(tab, action)) << action.toStdString();
}
