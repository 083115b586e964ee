// A main window driven end to end over the scripted connector, which brings
// nothing beyond its dialect and catalogue: the shared server connection
// form connects, the catalogue tree shows the server's levels, a table opens
// in a query tab, and a cell edited in the grid reaches the server.
#include "ConnectionWindow/ConnectionWindowTestSupport.h"
#include "QBSharedTestSupport.h"

#include "ConnectionWindow/MorrowConnectionWindowController.h"
#include "ConnectionWindow/MorrowServerConnectionForm.h"
#include "Documents/Document.h"
#include "Documents/DocumentWindow.h"
#include "Documents/MainTabViewController.h"
#include "Documents/MorrowAppStateHelper.h"
#include "Documents/QBDocumentController.h"
#include "Documents/SQLDocument.h"
#include "Grid/Editing/QBResultSetEditController.h"
#include "Grid/QBResultSetTableModel.h"
#include "Grid/QBResultSetViewController.h"
#include "Grid/QBResultsTableView.h"
#include "Query/QBQueryTabResultsViewController.h"
#include "Query/QBQueryTabViewController.h"
#include "Tree/QBCatalogTreeEntries.h"
#include "Tree/QBDatabaseTreeModel.h"
#include "Tree/QBDatabaseTreeViewController.h"
#include "Tree/QBDatabaseTreeWrapperViewController.h"
#include "Tree/MorrowDatabaseTreeEntryTable.h"

#include <MorrowCore/Connections/MorrowConnectionFieldList.h>
#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "Scripted/ScriptedCatalogue.h"
#include "Scripted/ScriptedClient.h"
#include "Scripted/ScriptedConnectionFields.h"
#include "Scripted/ScriptedConnectionWindow.h"
#include "Scripted/ScriptedInterface.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

// The entries under the entry, each with its children's names, depth first,
// indented by level, down to the tables.
QStringList mainWindowTreeLines(const QBDatabaseTreeEntryPointer& entry, int level = 0)
{
    // An entry whose children are not loaded returns an empty optional, which value_or turns into
    // an empty list, so unloaded and childless entries look alike here.
    QStringList lines;
    for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        // Two spaces per level: "Tables" under a schema under a database is at level 2 and gets
        // four.
        lines.append(QString(level * 2, u' ') + child->displayName());
        // Recursion stops at a table, so whatever a table entry holds below it is neither listed
        // nor needs to be loaded.
        if (!std::dynamic_pointer_cast<QBCatalogTable>(child))
            lines.append(mainWindowTreeLines(child, level + 1));
    }
    return lines;
}

// Walks down one name per level and returns the entry reached, or null as soon as a name has no
// match, which includes children not loaded yet. An empty list of names returns the starting
// entry, which must not be null. The inner loop runs to its end, so among siblings of the same
// name the last one wins.
QBDatabaseTreeEntryPointer mainWindowEntryAt(const QBDatabaseTreeEntryPointer& from, const QStringList& names)
{
    QBDatabaseTreeEntryPointer entry = from;
    for (const QString& name : names) {
        QBDatabaseTreeEntryPointer next;
        for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
            next = child->displayName() == name ? child : next;
        if (!next)
            return nullptr;
        entry = next;
    }
    return entry;
}

// Sets up the application-wide hooks and the scripted server's state that a main window needs, and
// puts the factories, catalogue and stores back afterwards. The server is reached through a static
// accessor and is not owned by the fixture, so whatever a test depends on has to be set in SetUp.
class ScriptedMainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        stores = std::make_unique<ConnectionWindowTest::TestStores>();
        ScriptedInterface::registerInterface();
        MorrowRegistrationHelper::sharedInstance().registerConnections({ScriptedInterface::registration()});
        Document::useConnectionWindowAsSheet();
        MorrowAppStateHelper::sharedInstance().setSavingEnabled(false);
        // Gives script documents the query tab that queryTab() looks for by type; without it no
        // tab would match the cast.
        SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
        server().failingConnects = 0;
        // The applied edit changes a row of this catalogue, so it is set for each test and not
        // carried over.
        server().catalogue = ScriptedCatalogue::sample();
        {
            // The statement log is read and written under the server's mutex. It is emptied here
            // because the test counts UPDATE statements and expects exactly one.
            std::lock_guard lock(server().mutex);
            server().statementLog.clear();
        }
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp skips or an assertion ends the test early, so the document
        // may still be null.
        if (document) {
            closeDocumentAndTabs(document);
            // Lets events posted by the close run while the tab factory, catalogue and stores are
            // still there; those go only after this.
            MorrowTest::pumpEvents(std::chrono::milliseconds(20));
        }
        SQLDocument::setTabFactory({});
        Document::setConnectionSheetFactory({});
        server().catalogue = nullptr;
        stores.reset();
    }

    static ScriptedServer& server() { return *ScriptedConnectionFields::server(); }

    template <typename Widget>
    static Widget* shownWidget()
    {
        // Matches by type alone: hidden widgets count too, and with several of one type it is not
        // defined which comes first. Null means none exists yet, so callers can poll with it.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* found = qobject_cast<Widget*>(widget))
                return found;
        }
        return nullptr;
    }

    // The first query tab among the document's tabs, or null. It is looked up anew on each call
    // and needs the document to be set.
    QBQueryTabViewController* queryTab() const
    {
        for (TabViewController* tab : document->mainTabController()->allTabViewControllers()) {
            if (auto* query = qobject_cast<QBQueryTabViewController*>(tab))
                return query;
        }
        return nullptr;
    }

    std::unique_ptr<ConnectionWindowTest::TestStores> stores;
    ConnectionWindowTest::ConnectionDialogs dialogs;
    QBDocumentController controller;
    // Not owned by a smart pointer: TearDown closes it together with its tabs.
    Document* document = nullptr;
};

} // namespace

TEST_F(ScriptedMainWindow, ConnectBrowseOpenEditAndApply)
{
    namespace FormKey = MorrowConnectionFieldKey;
    document = controller.newDocument();
    document->window()->resize(1280, 800);
    document->window()->show();

    // The connection list opens a new scripted connection in the shared form.
    document->openConnectionDialog(QVariant());
    MorrowConnectionWindowController* list = nullptr;
    // The condition also stores the widget it finds, so the pointer is set once the wait succeeds.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return (list = shownWidget<MorrowConnectionWindowController>()) != nullptr; }));
    list->onNewConnectionFromMenu(ScriptedConnectionWindow::windowClass());
    auto* form = qobject_cast<MorrowServerConnectionForm*>(list->connectionWindow());
    ASSERT_TRUE(form);
    form->setValues({{FormKey::alias, QStringLiteral("Sales")},
                     {FormKey::host, QStringLiteral("db.example.com")},
                     {FormKey::port, QStringLiteral("5432")},
                     {FormKey::user, QStringLiteral("ada")},
                     {FormKey::password, QStringLiteral("s3cret-Pa55")},
                     {FormKey::database, QStringLiteral("sales")}});
    form->onConnectAndSave();

    // The tree shows the server's levels: databases, schemas, their tables.
    QBDatabaseTreeViewController* tree = document->databaseTreeViewController();
    // The order matters: first() needs a list that is not empty, and the children are asked for
    // only once the root has stopped loading. The list is fetched again at each poll.
    const auto rootLoaded = [&] {
        const QBDatabaseTreeEntryList& roots = tree->treeWrapperViewController()->databaseTreeEntries();
        return !roots.isEmpty() && !roots.first()->isLoadingAsync() && roots.first()->childTreeEntries();
    };
    // On a timeout the number of alerts is printed, which tells a refused connection from a tree
    // that never filled.
    ASSERT_TRUE(MorrowTest::waitUntil(rootLoaded, std::chrono::seconds(20))) << dialogs.alerts.size();
    const QBDatabaseTreeEntryPointer root = tree->treeWrapperViewController()->databaseTreeEntries().first();
    EXPECT_EQ(mainWindowTreeLines(root), (QStringList{
                                             QStringLiteral("sales"),
                                             QStringLiteral("  archive"),
                                             QStringLiteral("    Tables"),
                                             QStringLiteral("      orders_2019"),
                                             QStringLiteral("  public"),
                                             QStringLiteral("    Tables"),
                                             QStringLiteral("      customers"),
                                             QStringLiteral("      orders"),
                                             QStringLiteral("stock"),
                                         }));

    // Opening a table runs its select in a new query tab.
    const QBDatabaseTreeEntryPointer customers =
        mainWindowEntryAt(root, {QStringLiteral("sales"), QStringLiteral("public"), QStringLiteral("Tables"), QStringLiteral("customers")});
    ASSERT_TRUE(customers);
    QBDatabaseTreeWrapperViewController& wrapper = *tree->treeWrapperViewController();
    // Expands from "Tables" upwards through "public" and "sales" until an entry has no parent.
    for (QBDatabaseTreeEntryPointer open = customers->parent(); open; open = open->parent())
        wrapper.databaseOutlineView()->expand(wrapper.treeModel()->indexForEntry(open.get()));
    // The double click below is called on the entry itself and no mouse event reaches the view, so
    // the selection is made by hand.
    wrapper.databaseOutlineView()->selectionModel()->select(wrapper.treeModel()->indexForEntry(customers.get()),
                                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Opened as a plain click opens it, whatever modifier state an earlier
    // test's key events left the application with (Alt formats the select).
    MorrowDatabaseTreeEntryTable::setModifiersProvider([] { return Qt::KeyboardModifiers(Qt::NoModifier); });
    // A failed ASSERT returns from the test at once; the guard resets the provider on that path
    // too.
    const auto plainClick = qScopeGuard([] { MorrowDatabaseTreeEntryTable::setModifiersProvider({}); });
    customers->onDoubleClicked();
    QBResultSetViewController* grid = nullptr;
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            QBQueryTabViewController* tab = queryTab();
            const auto grids = tab ? tab->queryTabResultsViewController()->resultViewHolder() : QList<QBResultSetViewController*>();
            // value(0) gives null while there is no grid, and a grid is found only through a tab,
            // so the next line can use the tab once the grid is known.
            grid = grids.value(0);
            return grid && !tab->isRunning() && grid->resultSet()->numberOfRows() == 3;
        },
        std::chrono::seconds(20)));
    EXPECT_TRUE(queryTab()->currentQuery().startsWith(QStringLiteral("SELECT * FROM "))) << queryTab()->currentQuery().toStdString();
    // F6 takes the keys from the query to its grid and back.
    queryTab()->queryTextView()->setFocus();
    document->onSwitchQueryAndResults(QVariant());
    // Asks the window for its focus widget, not the application, so the check does not depend on
    // the window being active.
    EXPECT_EQ(grid->resultsTableView()->window()->focusWidget(), grid->resultsTableView());
    document->onSwitchQueryAndResults(QVariant());
    EXPECT_EQ(grid->resultsTableView()->window()->focusWidget(), queryTab()->queryTextView());
    QBResultSetEditController& editing = *grid->editController();
    // The update helper may appear later than the rows, and editing needs it. A timeout prints the
    // table path and query used to look for the key.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing.updateHelper() != nullptr; }))
        << qPrintable(QBQueryTabResultsViewController::tablePathForKeyLoading(queryTab()->currentQuery(), queryTab()->dbc()).join(u'|'))
        << qPrintable(queryTab()->currentQuery());

    // An edited cell, applied, reaches the server as one UPDATE of the row's key.
    QAbstractItemModel* model = grid->resultsTableView()->model();
    // Row 0, column 1 is the name of the customer with id 1, as the UPDATE checks below show. The
    // change is only pending until it is applied.
    model->setData(model->index(0, 1), QStringLiteral("Ada Lovelace"));
    ASSERT_EQ(editing.updateHelper()->numberOfUpdates(), 1u);
    editing.applyWithoutPreview(editing.updateHelper()->createQueryLoader());
    // An alert ends the wait as well, so a failed update is reported with its text at the next
    // check and not as a timeout.
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return editing.updateHelper()->numberOfUpdates() == 0 || !dialogs.alerts.isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << qPrintable(dialogs.alerts.value(0).informativeText);
    QStringList updates;
    {
        // Matching statements are copied out under the lock, and the checks then run without it.
        std::lock_guard lock(server().mutex);
        for (const QString& statement : std::as_const(server().statementLog))
            if (statement.trimmed().startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive))
                updates.append(statement.trimmed());
    }
    // Fatal, because first() below needs an element.
    ASSERT_EQ(updates.size(), 1) << qPrintable(updates.join(QStringLiteral(" | ")));
    EXPECT_TRUE(updates.first().contains(QStringLiteral("name = 'Ada Lovelace'"))) << qPrintable(updates.first());
    EXPECT_TRUE(updates.first().contains(QStringLiteral("id = 1"))) << qPrintable(updates.first());
    EXPECT_EQ(grid->tableModel()->displayText(0, 1), QStringLiteral("Ada Lovelace"));
    // Reads the server's own data, so the edit is proved beyond the grid's display and the
    // statement's text.
    const std::optional<ScriptedTable> stored = server().catalogue->table({QStringLiteral("public"), QStringLiteral("customers")},
                                                                         QStringLiteral("sales"));
    ASSERT_TRUE(stored);
    // value() returns a default for a missing row or column, so a lost row fails the comparison
    // and does not crash.
    EXPECT_EQ(stored->rows.value(0).value(1).toString(), QStringLiteral("Ada Lovelace"));

    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    // save() returns false when the image cannot be written, which fails the test.
    EXPECT_TRUE(document->window()->grab().save(MorrowTest::screenshotPath(QStringLiteral("main-window-scripted"))));
}
