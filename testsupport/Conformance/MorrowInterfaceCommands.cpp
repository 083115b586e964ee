/*
 * Drives the program's real windows against a test server and checks what the user would see and
 * what the server then holds. SetUp fills the server with the target's tables, replaces the
 * dialogs by Dialogs, which answers them at once, and opens a document on the connection. The
 * tests then go through the tree with treeEntry, open grids with openTable or newestGrid, and read
 * the server apart from the interface with serverRows. Most commands finish later in the event
 * loop, so nearly every step waits for a condition before it is checked. The pool, the tab
 * factory, the dialog provider and the resolver for saved connections are shared by the process,
 * so TearDown or a scope guard puts each back.
 */
#include "MorrowInterfaceCommands.h"
#include "MorrowLogCapture.h"

#include "MorrowTestSupport.h"
#include <Connections/MorrowSSHTestTunnel.h>
#include <Connections/MorrowTestConnectionStores.h>

#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <functional>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBSortDescriptor.h>
#include <QBCore/Text/QBStyledText.h>
#include <QBSharedOSX/ConnectionWindow/QBPasswordRequiredWindowController.h>
#include <QBSharedOSX/ConnectionWindow/MorrowDynamicFieldWindowController.h>
#include <QBSharedOSX/ConnectionWindow/QBSSHTunnelRequestPasswordWindowController.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Editor/Completion/QBTextViewCompletionsWindow.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/MorrowFilterEditorViewController.h>
#include <QBSharedOSX/Grid/QBFilterTableViewController.h>
#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Import/ImportColumnMappingView.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>
#include <QBSharedOSX/Import/ImportColumnMappingWindowController.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewController.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryAddsObjectProtocol.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>
#include <QBSharedOSX/Grid/MorrowFilterRow.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntryErrorDetails.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

// Alerts answered with their last button (Cancel, where a command asks
// first), save panels with a file of the test's folder, open panels with the
// test's file; sheets kept, opened where the test asks.
struct MorrowInterfaceCommands::Dialogs : public QBDialogProvider {
    // From here until the destructor, dialogs asked for through the shared provider are answered
    // by this object, so no test stops at a window that waits for a user.
    Dialogs() { QBDialogProvider::setShared(this); }
    ~Dialogs() override { QBDialogProvider::setShared(nullptr); }
    // Keeps the text as "message | information", a form that some tests compare literally, and
    // calls the completion before returning.
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        alerts.append(alert.messageText + QStringLiteral(" | ") + alert.informativeText);
        // No window takes over the accessory view, so it is deleted here.
        delete alert.accessoryView;
        // Button codes count up from the first one, so an alert with three buttons is answered
        // with the first code plus 2. An alert that lists no buttons is treated as having one,
        // which keeps the answer from falling below the first code.
        if (completion)
            completion(QBAlertFirstButtonReturn + int(std::max<qsizetype>(alert.buttons.size(), 1)) - 1);
    }
    void beginSavePanel(QWidget*, const QBSavePanelOptions& options, SaveCompletion completion) override
    {
        // The command reads its options from the accessory once answered.
        completion(savePath);
        // Deleted only after the completion has read the options, and through the event loop in
        // case the accessory is still in use further up the call stack.
        if (options.accessoryView)
            options.accessoryView->deleteLater();
    }
    // This form answers with an empty list, whatever openAnswer holds. Only the form with options
    // hands out the test's file.
    void beginOpenPanel(QWidget*, const QStringList&, OpenCompletion completion) override { completion({}); }
    void beginOpenPanel(QWidget*, const QBOpenPanelOptions& options, OpenCompletion completion) override
    {
        // Unlike the save panel's accessory, this one is gone before the answer, so the completion
        // must not read from it.
        delete options.accessoryView;
        completion(openAnswer);
    }
    void beginSheet(QWidget*, QDialog* sheet) override
    {
        sheets.append(sheet);
        // Sheets that stay closed are still in the list, and tests can drive them by calling their
        // methods.
        if (opensSheets)
            sheet->open();
    }
    QStringList alerts;
    QString savePath;
    QStringList openAnswer;
    bool opensSheets = false;
    // Sheets are never taken off this list. The QPointer turns null once a sheet is destroyed, and
    // a sheet that was merely closed stays, so readers must ask for both.
    QList<QPointer<QDialog>> sheets;
};

namespace {

// The longest a single step may take. Waits end as soon as their condition holds, so a long limit
// costs time only when something is stuck.
constexpr auto kCommandWait = std::chrono::seconds(30);

// Runs the confirm sheet of a grid's change and waits for its end.
bool commandsRunConfirmSheet(QBSQLPreviewSQLConfirmWindowController* window)
{
    if (!window)
        return false;
    window->windowDidLoad();
    if (!MorrowTest::waitUntil([&] { return !window->isLoading(); }, kCommandWait))
        return false;
    // The spy is attached before onAccept, so a run that finishes at once is still counted.
    QSignalSpy ran(window, &QBSQLPreviewSQLConfirmWindowController::runFinished);
    window->onAccept();
    const bool finished = MorrowTest::waitUntil([&] { return !ran.isEmpty(); }, kCommandWait);
    // Lets the work that follows the run's end, such as the grid's own update, happen before the
    // caller looks at the grid.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    return finished;
}

// The menu's items that a user can click, submenus opened.
QList<QAction*> commandsClickableItems(QMenu* menu)
{
    QList<QAction*> items;
    if (!menu)
        return items;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator() || !item->isVisible() || !item->isEnabled())
            continue;
        if (QMenu* submenu = item->menu())
            items.append(commandsClickableItems(submenu));
        else
            items.append(item);
    }
    return items;
}

// Whether something listens to a menu item's click (items connected directly
// carry no action name).
class MenuItemReceivers : public QAction {
public:
    using QAction::receivers;
};

bool commandsItemIsConnected(const QAction* item)
{
    // QObject keeps receivers protected. The using declaration in the derived class makes it
    // nameable, and the resulting member pointer still belongs to QObject, so it can be applied to
    // a plain QAction without a cast.
    return (item->*&MenuItemReceivers::receivers)(SIGNAL(triggered(bool))) > 0;
}

// Applies the grid's pending changes without a preview and waits for them;
// what went wrong, empty when they were applied.
QString commandsApply(QBResultSetEditController& editing)
{
    // Holding the helper keeps it alive through the apply, so its counts can still be read when
    // the grid has moved on.
    const std::shared_ptr<QBResultSetUpdateValueHelper> helper = editing.updateHelper();
    if (!helper)
        return QStringLiteral("no pending changes");
    // Done when the run has ended on the server, not when the counts first read 0.
    const auto applied = std::make_shared<std::optional<bool>>();
    editing.applyWithoutPreview(helper->createQueryLoader(), [applied](bool ok) { *applied = ok; });
    // The order of the conditions matters: the answer is dereferenced only after the wait has
    // shown that there is one. A true answer is not enough either, because the helper must hold no
    // updates and no inserts any more.
    if (MorrowTest::waitUntil([&] { return applied->has_value(); }, kCommandWait) && **applied
        && helper->numberOfUpdates() == 0 && helper->numberOfInserts() == 0)
        return QString();
    QBError why;
    // Builds the statements that are still pending once more, purely to name them in the failure
    // text.
    const std::optional<QString> statements = helper->createQueryLoader()->loadQuery(&why);
    return QStringLiteral("not applied: %1 %2").arg(statements.value_or(QString()), why.localizedDescription());
}

// Renames the first entry of the name in a saved tree of one root, as a
// tree saved before the table was made (or after one of its name was
// dropped) would hold it.
bool commandsRenameSavedEntry(QVariantList& saved, const QString& name, const QString& renamed)
{
    // Searches depth first and stops at the first match. Maps and lists taken out of a QVariant
    // are copies, so on the way back up each changed level has to be written into the one above
    // it: the child into its list, the list into its entry. Without that the new name would be
    // lost.
    std::function<bool(QVariantMap&)> rename = [&](QVariantMap& entry) {
        if (entry.value(QStringLiteral("displayName")).toString() == name) {
            entry.insert(QStringLiteral("displayName"), renamed);
            return true;
        }
        QVariantList children = entry.value(QStringLiteral("children")).toList();
        for (QVariant& child : children) {
            QVariantMap map = child.toMap();
            if (rename(map)) {
                child = map;
                entry.insert(QStringLiteral("children"), children);
                return true;
            }
        }
        return false;
    };
    // Anything but exactly one root is refused. On each false return the caller's list is left as
    // it was, because it is replaced only at the very end.
    if (saved.size() != 1)
        return false;
    QVariantMap root = saved.first().toMap();
    QVariantMap entries = root.value(QStringLiteral("entries")).toMap();
    if (!rename(entries))
        return false;
    root.insert(QStringLiteral("entries"), entries);
    saved = {root};
    return true;
}

} // namespace

void MorrowInterfaceCommands::SetUp()
{
    // The tests open real windows and use the clipboard, so they refuse to run on any Qt platform
    // other than the offscreen one.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
    // A missing server is a failure in continuous integration and a skip elsewhere. That way a run
    // there can't turn green by testing nothing.
    if (target().serverVariable && MorrowTest::serverAddress(target().serverVariable).isEmpty()) {
        if (MorrowTest::runningInCI())
            FAIL() << target().serverVariable << " is not set; scripts/test starts this server";
        GTEST_SKIP() << target().serverVariable << " is not set";
    }
    target().registerInterface();
    MorrowAppStateHelper::sharedInstance().setSavingEnabled(false);
    // Has to be in place before a document opens its first query tab, because the document makes
    // its tabs through this factory.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    // Made before the document, so that even an alert raised while the connection opens is
    // recorded and answered.
    m_dialogs = std::make_unique<Dialogs>();
    m_dbc = target().serverDetails();
    ASSERT_TRUE(m_dbc);
    QString failed;
    QBError error;
    const bool ran = MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The statements run in order and end at the first one refused, whose text goes into
            // the failure message. The later ones usually depend on it.
            for (const QString& statement : target().fixture) {
                if (!client->executeNonQuery(statement, blockError)) {
                    failed = statement;
                    return;
                }
            }
        },
        QStringLiteral("MorrowInterfaceCommands fixture"), m_dbc->copyWithZone(), &error);
    ASSERT_TRUE(ran && error.isNull()) << failed.toStdString() << ": " << error.localizedDescription().toStdString();
    // The document opens only after the fixture has run, so the tree can't read a list of tables
    // from before the test's own existed.
    m_controller = std::make_unique<QBDocumentController>();
    m_document = m_controller->newDocument();
    m_document->window()->resize(1280, 800);
    m_document->window()->show();
    m_document->openDBC(m_dbc);
}

void MorrowInterfaceCommands::TearDown()
{
    // No pooled client outlives the test: a driver's own statics go before the pool's.
    const auto releasePool = qScopeGuard([] { MorrowDatabaseConnectionPool::releaseAllConnections(); });
    // TearDown also runs when SetUp skipped or failed halfway, so there may be no document, and
    // the steps below must work without one.
    if (m_document) {
        m_document->close();
        // Closing leaves work in the event loop. It runs here, while the controller and the
        // dialogs it may call still exist.
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    }
    m_document = nullptr;
    m_controller.reset();
    // Sheets, menus and designers that a failed test left open are closed as well, so the next
    // test starts without them.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->close();
    }
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    SQLDocument::setTabFactory({});
    // Goes after the windows, because one that closes may still ask something and the destructor
    // takes the provider away.
    m_dialogs.reset();
    if (target().cleanUp)
        target().cleanUp();
}

// Reads on a pooled client and not on a query tab's own session, so changes in a tab's open
// transaction don't show up here. An error adds a test failure, and the rows read before it are
// still returned.
QList<QStringList> MorrowInterfaceCommands::serverRows(const QString& sql)
{
    QList<QStringList> rows;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const std::shared_ptr<DatabaseResultSet> cursor = client->executeQuery(sql, blockError);
            if (!cursor)
                return;
            const qsizetype columns = cursor->columnNames().size();
            while (cursor->next(blockError)) {
                QStringList row;
                // A cell without a value becomes the text NULL, so the result can't tell it from a
                // stored text of that spelling.
                for (qsizetype column = 0; column < columns; ++column)
                    row.append(cursor->stringForColumnIndex(quint64(column)).value_or(QStringLiteral("NULL")));
                rows.append(row);
            }
        },
        QStringLiteral("MorrowInterfaceCommands rows"), m_dbc->copyWithZone(), &error);
    EXPECT_TRUE(error.isNull()) << sql.toStdString() << ": " << error.localizedDescription().toStdString();
    return rows;
}

// The server does the sorting, which lets tests compare the joined names with a fixed text.
QStringList MorrowInterfaceCommands::serverNames()
{
    const auto escaper = m_dbc->escaper();
    QStringList names;
    for (const QStringList& row : serverRows(QStringLiteral("SELECT name FROM %1 ORDER BY name")
                                                 .arg(escaper->escapeObjectPath(target().tablePath))))
        names.append(row.value(0));
    return names;
}

// Walks down from the first root by displayed names, selects the entry it ends at and returns it.
// An empty path answers the root itself. A name that never appears adds a test failure listing
// what was there, and the result is null.
std::shared_ptr<QBDatabaseTreeEntry> MorrowInterfaceCommands::treeEntry(const QStringList& names)
{
    QBDatabaseTreeViewController* tree = m_document->databaseTreeViewController();
    QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
    // When no root shows up in time, null comes back without a failure of its own, so callers have
    // to assert on the result.
    if (!MorrowTest::waitUntil([&] { return !model->rootEntries().isEmpty(); }, kCommandWait))
        return nullptr;
    QBDatabaseTreeEntryPointer entry = model->rootEntries().first();
    // Taken by value because the placeholder is replaced in it: "{database}" becomes the database
    // name of the details.
    for (QString name : names) {
        name.replace(QStringLiteral("{database}"), m_dbc->database());
        QBDatabaseTreeEntryPointer next;
        // Called again and again by the wait below. It starts a load only when the children are
        // neither there nor on their way, as otherwise each poll would start another. It then
        // looks through the children present at that moment.
        const auto findChild = [&] {
            tree->outlineView()->expand(model->indexForEntry(entry.get()));
            if (!entry->childTreeEntries() && !entry->isLoadingAsync())
                entry->loadEntriesAsync(false);
            for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
                if (child->displayName() == name)
                    next = child;
            return next != nullptr;
        };
        if (!MorrowTest::waitUntil(findChild, kCommandWait)) {
            QStringList shown;
            for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
                shown.append(child->displayName());
            ADD_FAILURE() << "no entry " << name.toStdString() << " under " << entry->displayName().toStdString()
                          << " among: " << shown.join(QStringLiteral(", ")).toStdString()
                          << "; alerts: " << m_dialogs->alerts.join(u'\n').toStdString();
            return nullptr;
        }
        entry = next;
    }
    // Selects the row as a click would, for commands that work on the tree's selection.
    tree->outlineView()->selectionModel()->select(model->indexForEntry(entry.get()),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return entry;
}

// Takes the last query tab in the controller's order and passes over tabs of other kinds. Null
// when there is none.
QBQueryTabViewController* MorrowInterfaceCommands::newestQueryTab() const
{
    QBQueryTabViewController* newest = nullptr;
    for (TabViewController* tab : m_document->mainTabController()->allTabViewControllers()) {
        if (auto* query = qobject_cast<QBQueryTabViewController*>(tab))
            newest = query;
    }
    return newest;
}

int MorrowInterfaceCommands::queryTabCount() const
{
    int count = 0;
    for (TabViewController* tab : m_document->mainTabController()->allTabViewControllers())
        count += qobject_cast<QBQueryTabViewController*>(tab) ? 1 : 0;
    return count;
}

// Waits for the first grid of a query tab that was not there before. The caller must count the
// tabs before giving the command. With a count taken afterwards the new tab would never be
// accepted.
QBResultSetViewController* MorrowInterfaceCommands::newestGrid(int tabsBefore, quint64 rows)
{
    QBResultSetViewController* grid = nullptr;
    const bool shown = MorrowTest::waitUntil(
        [&] {
            // An older tab is not looked at while the count is unchanged, so its grid can't pass
            // for the new one even if it has the same number of rows.
            QBQueryTabViewController* tab = queryTabCount() > tabsBefore ? newestQueryTab() : nullptr;
            const auto grids = tab ? tab->queryTabResultsViewController()->resultViewHolder() : QList<QBResultSetViewController*>();
            // value(0) gives null for an empty list, so a tab without any result yet only means
            // another round of waiting.
            grid = grids.value(0);
            // All of this must hold at the same moment. While rows still arrive, the count could
            // match for an instant before the run is over.
            return grid && !tab->isRunning() && grid->resultSet() && grid->resultSet()->finished()
                   && grid->resultTableRowCount() == rows;
        },
        kCommandWait);
    if (!shown) {
        // The status, the query and the alerts usually tell why no grid came, so they all go into
        // the failure text.
        QBQueryTabViewController* tab = newestQueryTab();
        ADD_FAILURE() << "no grid of " << rows << " rows; tabs " << queryTabCount() << ", status "
                      << (tab ? tab->statusText().toStdString() : std::string("none")) << ", query "
                      << (tab ? tab->currentQuery().toStdString() : std::string()) << "; alerts: "
                      << m_dialogs->alerts.join(u'\n').toStdString();
        return nullptr;
    }
    return grid;
}

QBResultSetViewController* MorrowInterfaceCommands::openTable(quint64 rows)
{
    const QBDatabaseTreeEntryPointer table = treeEntry(target().treePath);
    if (!table)
        return nullptr;
    // Counted before the double-click, as newestGrid requires.
    const int tabs = queryTabCount();
    table->onDoubleClicked();
    return newestGrid(tabs, rows);
}

// Runs the script's statements one after another on a single pooled client. An empty answer means
// success, anything else is the reason for the failure, starting with the statement where there
// was one.
QString MorrowInterfaceCommands::runScript(const QString& script)
{
    // Uses the connector's own splitter, so the script is cut up by that connector's rules for
    // quotes and separators.
    const std::shared_ptr<QBQuerySplitter> splitter = m_dbc->createQuerySplitter(true);
    if (!splitter)
        return QStringLiteral("no splitter");
    splitter->setQueryToSplit(script);
    splitter->setProcessingForQueryExecution(true);
    const QList<QBQueryDetailsPointer> statements = splitter->splitQueries();
    QString failed;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            for (const QBQueryDetailsPointer& statement : statements) {
                // Blank pieces, such as one left after the last semicolon, are passed over and not
                // sent.
                if (statement->targetQuery().trimmed().isEmpty())
                    continue;
                // A false answer and a set error both count as failure, and the rest of the script
                // is not run.
                if (!client->executeNonQuery(statement->targetQuery(), blockError) || !blockError->isNull()) {
                    failed = statement->targetQuery();
                    return;
                }
            }
        },
        QStringLiteral("MorrowInterfaceCommands script"), m_dbc->copyWithZone(), &error);
    // Without this check a script that was split into nothing would look like one that ran well.
    if (statements.isEmpty())
        return QStringLiteral("no statements in: ") + script;
    if (!failed.isEmpty() || !error.isNull())
        return failed + QStringLiteral(": ") + error.localizedDescription();
    return QString();
}

// Null has two meanings: with needsNone filled the test doesn't apply and should be skipped, with
// needsNone empty something failed. Callers have to check needsNone first.
std::shared_ptr<SQLRecentConnection> MorrowInterfaceCommands::savedWithoutPassword(QString* needsNone)
{
    const MorrowRecentConnectionClass recentClass = m_dbc->recentConnectionClass();
    EXPECT_TRUE(recentClass.recentConnectionFromDBC);
    // The expectation above doesn't stop the function, so the callable is checked again before it
    // is called.
    const auto connection = recentClass.recentConnectionFromDBC
        ? std::dynamic_pointer_cast<SQLRecentConnection>(recentClass.recentConnectionFromDBC(*m_dbc))
        : nullptr;
    EXPECT_TRUE(connection);
    if (!connection)
        return nullptr;
    if (!connection->mightNeedAPassword()) {
        *needsNone = QStringLiteral("the connection needs no password");
        return nullptr;
    }
    // Saved as where no keyring keeps it and "remember password" is off.
    connection->setPassword(std::nullopt);
    connection->setRememberPassword(false);
    QBError saveError;
    const bool saved = MorrowConnectionPersistance::sharedInstance().saveConnection(connection, nullptr, &saveError);
    EXPECT_TRUE(saved) << saveError.localizedDescription().toStdString();
    return saved ? connection : nullptr;
}

// Closed prompts stay in the dialogs' list, so each one is asked whether it has closed. For a
// destroyed sheet the pointer is null, and qobject_cast then answers null as well.
QList<QBPasswordRequiredWindowController*> MorrowInterfaceCommands::openPasswordPrompts() const
{
    QList<QBPasswordRequiredWindowController*> found;
    for (const QPointer<QDialog>& sheet : m_dialogs->sheets) {
        if (auto* prompt = qobject_cast<QBPasswordRequiredWindowController*>(sheet.data()); prompt && !prompt->windowHasClosed())
            found.append(prompt);
    }
    return found;
}

std::shared_ptr<MorrowSSHTunnelModel> MorrowInterfaceCommands::tunnelWithoutPassword()
{
    const std::shared_ptr<MorrowSSHTunnelModel> tunnel = MorrowTest::sshTestTunnel();
    if (!tunnel)
        return nullptr;
    // The key path is emptied too, because a tunnel that could log in with a key would have no
    // reason to ask for a password.
    tunnel->setSshPrivateKeyPath(QString());
    tunnel->setSshPassword(std::nullopt);
    tunnel->setRememberPassword(false);
    return tunnel;
}

QBSSHTunnelRequestPasswordWindowController* MorrowInterfaceCommands::openSSHPasswordSheet() const
{
    for (const QPointer<QDialog>& sheet : m_dialogs->sheets) {
        if (auto* asking = qobject_cast<QBSSHTunnelRequestPasswordWindowController*>(sheet.data()); asking && !asking->windowHasClosed())
            return asking;
    }
    return nullptr;
}

// Ignores case, since some servers fold unquoted names to upper case. The answer is -1 for a
// column that isn't there, and callers have to check for it before they use the index.
int MorrowInterfaceCommands::columnIndex(QBResultSetViewController* grid, const QString& column)
{
    const QStringList names = grid->resultSet()->columnNames();
    for (qsizetype index = 0; index < names.size(); ++index)
        if (names.at(index).compare(column, Qt::CaseInsensitive) == 0)
            return int(index);
    return -1;
}

// Returns the texts the grid displays and not what the server holds, so a cell edit that is still
// pending shows up with its new text. A missing column gives an empty list.
QStringList MorrowInterfaceCommands::shownColumn(QBResultSetViewController* grid, const QString& column)
{
    QStringList texts;
    const int index = columnIndex(grid, column);
    if (index < 0)
        return texts;
    for (quint64 row = 0; row < grid->resultTableRowCount(); ++row)
        texts.append(grid->tableModel()->displayText(row, quint64(index)));
    return texts;
}

// Double-click and "Select top 1,000 rows" each open the table's rows in a
// query tab of their own.
TEST_P(MorrowInterfaceCommands, OpensATablesRowsFromTheTree)
{
    QBResultSetViewController* grid = openTable();
    ASSERT_TRUE(grid);
    QStringList names = shownColumn(grid, QStringLiteral("name"));
    // Without an ORDER BY the server may send the rows in any order, so they are sorted before
    // they are compared.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("cherry"),
                                  QStringLiteral("date")}));

    const QBDatabaseTreeEntryPointer table = treeEntry(target().treePath);
    ASSERT_TRUE(table);
    // The menu belongs to the caller, and the unique pointer deletes it when the test ends, by
    // whatever way.
    std::unique_ptr<QMenu> menu(table->menu(m_document->window()));
    ASSERT_TRUE(menu);
    QAction* selectTop = nullptr;
    for (QAction* item : commandsClickableItems(menu.get()))
        selectTop = item->text() == QStringLiteral("Select top 1,000 rows") ? item : selectTop;
    ASSERT_TRUE(selectTop) << "the table's menu offers no Select top 1,000 rows";
    const int tabs = queryTabCount();
    // Runs the item through the same routing that the tree's menu uses, with the document's window
    // as the place to look for whoever answers it.
    QBDatabaseTreeMenuRouting::performAction(selectTop, m_document->window());
    EXPECT_TRUE(newestGrid(tabs, 4));
}

// A table holding more rows than the tree opens says so: the status line
// names the first rows shown and Filter Results counts among the rows shown;
// a table within the limit reads as before.
TEST_P(MorrowInterfaceCommands, ATableOpenedFromTheTreeSaysWhenOnlyItsFirstRowsAreShown)
{
    // Filters the grid for names containing "a" and returns the status line that results. The
    // outcome of the wait is not checked: if the status never changes, the old text is returned
    // and the comparison in the test shows it.
    const auto filterLabel = [&](QBResultSetViewController* grid, QBQueryTabViewController* tab) {
        grid->filterResults();
        QBFilterTableViewController* bar = grid->filterViewController();
        if (!bar)
            return QStringLiteral("no filter bar");
        MorrowFilterRow* row = bar->filterViewController()->filterRows().first().get();
        row->setColumnName(grid->resultSet()->columnNames().value(columnIndex(grid, QStringLiteral("name"))));
        row->setFilterAction(QStringLiteral("contains"));
        row->setFilterValue(QStringLiteral("a"));
        bar->onApply();
        MorrowTest::waitUntil([&] { return tab->statusText().startsWith(QStringLiteral("Filtered result set contains")); });
        return tab->statusText();
    };
    // Matches the status line's wording, which says "1 entry" but "0 entries" and "3 entries".
    const auto entries = [](quint64 count) {
        return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("entry") : QStringLiteral("entries"));
    };

    QBResultSetViewController* whole = openTable();
    ASSERT_TRUE(whole);
    QBQueryTabViewController* tab = newestQueryTab();
    EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished with 4 records. "))) << tab->statusText().toStdString();
    // Of the four names only cherry has no "a", so the line is expected to speak of 3 entries of
    // 4.
    const QString wholeLabel = filterLabel(whole, tab);
    EXPECT_EQ(wholeLabel.toStdString(),
              QStringLiteral("Filtered result set contains %1 (of 4).").arg(entries(whole->resultTableRowCount())).toStdString());

    // 997 rows more: 1,001 in all, one more than the tree opens.
    QStringList values;
    // All the rows go into a single INSERT. The names hold no quotes, so they can stand in it as
    // they are.
    for (int row = 0; row < 997; ++row)
        values.append(QStringLiteral("('more %1')").arg(row));
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeNonQuery(QStringLiteral("INSERT INTO %1 (name) VALUES %2")
                                        .arg(m_dbc->escaper()->escapeObjectPath(target().tablePath), values.join(u',')),
                                    blockError);
        },
        QStringLiteral("MorrowInterfaceCommands more rows"), m_dbc->copyWithZone(), &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    const QBDatabaseTreeEntryPointer table = treeEntry(target().treePath);
    ASSERT_TRUE(table);
    const int tabs = queryTabCount();
    table->onDoubleClicked();
    // The table now has 1,001 rows while the grid must stop at 1,000, so the last one is what
    // makes the list incomplete.
    QBResultSetViewController* first = newestGrid(tabs, 1000);
    ASSERT_TRUE(first);
    tab = newestQueryTab();
    const QString limited = QStringLiteral("Finished with 1,000 records (first 1,000 rows shown). ");
    EXPECT_TRUE(tab->statusText().startsWith(limited)) << tab->statusText().toStdString();
    const QString label = filterLabel(first, tab);
    EXPECT_EQ(label.toStdString(), QStringLiteral("Filtered result set contains %1 (of 1,000 shown).")
                                       .arg(entries(first->resultTableRowCount()))
                                       .toStdString());
    // Closing the filter puts the run's status back.
    first->filterViewController()->onDone();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return tab->statusText().startsWith(limited); })) << tab->statusText().toStdString();
}

// A header sorts; each rule of the filter (on a text, a number, a date and a
// date and time, the values written as people write them) narrows the rows;
// clearing the filter gives back the order shown before.
TEST_P(MorrowInterfaceCommands, SortsFiltersAndClearingTheFilterKeepsTheOrder)
{
    QBResultSetViewController* grid = openTable();
    ASSERT_TRUE(grid);
    // Kept in the order shown, unlike the sorted lists elsewhere, because the order itself is what
    // must come back after the filter.
    const QStringList serverOrder = shownColumn(grid, QStringLiteral("name"));

    struct Rule {
        const char* column;
        const char* clause;
        // Null stands for firstOfMarch, whose text depends on the locale and so can't be written
        // in the table of rules.
        const char* value;
        // In alphabetical order, because the names shown are sorted before the comparison.
        QStringList names;
    };
    // Where the grid holds numbers or dates as text, their rules are text rules.
    const QList<Rule> rules{
        {"name", "contains", "an", {QStringLiteral("banana")}},
        target().numbersAreText ? Rule{"amount", "begins with", "5", {QStringLiteral("date")}}
                                : Rule{"amount", "is greater than", "5", {QStringLiteral("cherry"), QStringLiteral("date")}},
        target().datesAreText ? Rule{"created", "contains", "-03-", {QStringLiteral("banana")}}
                              : Rule{"created", "is greater than", nullptr, {QStringLiteral("banana"), QStringLiteral("date")}},
        // A date alone is its midnight; a time given counts to the minute.
        {"stamped", "<", "2024-03-01", {QStringLiteral("apple"), QStringLiteral("cherry")}},
        {"stamped", ">=", "2024-03-10 14:30", {QStringLiteral("banana"), QStringLiteral("date")}},
        {"stamped", "is less than", "2024-03-10T14:30:00", {QStringLiteral("apple"), QStringLiteral("cherry")}},
    };
    // A date as the filter's date field writes it.
    const QLocale locale;
    // Written with the locale the program runs under, so the rule works whatever language the
    // machine is set to.
    const QString firstOfMarch = locale.toString(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), locale.dateTimeFormat(QLocale::LongFormat));
    // Goes through all the rules, first on the server's order and later on the sorted one. It
    // captures grid by reference, so the second round uses the grid that is current then.
    const auto filterOnce = [&](const QStringList& orderBefore, const char* when) {
        for (const Rule& rule : rules) {
            const QString value = rule.value ? QString::fromLatin1(rule.value) : firstOfMarch;
            SCOPED_TRACE(std::string(when) + ": " + rule.column + " " + rule.clause + " " + value.toStdString());
            // The bar is opened and fetched anew for each rule, because onDone closes it at the
            // end of the round before.
            grid->filterResults();
            QBFilterTableViewController* bar = grid->filterViewController();
            ASSERT_TRUE(bar) << "Filter Results shows no filter bar";
            MorrowFilterRow* row = bar->filterViewController()->filterRows().first().get();
            const QStringList columns = grid->resultSet()->columnNames();
            row->setColumnName(columns.value(columnIndex(grid, QString::fromLatin1(rule.column))));
            row->setFilterAction(QString::fromLatin1(rule.clause));
            row->setFilterValue(value);
            bar->onApply();
            // Each rule leaves one or two of the four rows, so the count has to move away from 4,
            // and reaching the expected number shows that the filter took effect.
            ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->resultTableRowCount() == quint64(rule.names.size()); }))
                << grid->resultTableRowCount() << " rows shown: "
                << shownColumn(grid, QStringLiteral("name")).join(u',').toStdString();
            QStringList shown = shownColumn(grid, QStringLiteral("name"));
            shown.sort();
            EXPECT_EQ(shown, rule.names);
            bar->onDone();
            // With the filter closed all four rows must be back before their order is compared.
            ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->resultTableRowCount() == 4; }));
            EXPECT_EQ(shownColumn(grid, QStringLiteral("name")), orderBefore);
        }
    };
    filterOnce(serverOrder, "in the server's order");

    // The header's sort: by amount, ascending.
    const int amount = columnIndex(grid, QStringLiteral("amount"));
    ASSERT_GE(amount, 0);
    grid->setSortDescriptor(QBSortDescriptor{grid->columnIdentifier(amount), true});
    // Setting the descriptor only records the wish. This call tells the grid to act on it.
    grid->sortDescriptorsDidChange();
    // Neither the alphabetical order nor its reverse, so a sort by the wrong column would be
    // noticed.
    const QStringList sorted{QStringLiteral("banana"), QStringLiteral("apple"), QStringLiteral("date"), QStringLiteral("cherry")};
    QBQueryTabViewController* tab = newestQueryTab();
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            // Sorting may replace the tab's result views, so the grid is fetched again at each
            // poll and the pointer from before the sort is not used any more.
            const auto grids = tab->queryTabResultsViewController()->resultViewHolder();
            grid = grids.value(0);
            return grid && !tab->isRunning() && grid->resultSet()->finished() && shownColumn(grid, QStringLiteral("name")) == sorted;
        },
        kCommandWait))
        << (grid ? shownColumn(grid, QStringLiteral("name")).join(u',').toStdString() : std::string("no grid"));
    filterOnce(sorted, "sorted by amount");
}

// An edited cell, applied, reaches the server; a row inserted shows the
// values the server gave it and can be deleted at once.
TEST_P(MorrowInterfaceCommands, EditsInsertsAndDeletesRows)
{
    QBResultSetViewController* grid = openTable();
    ASSERT_TRUE(grid);
    QBResultSetEditController& editing = *grid->editController();
    const int name = columnIndex(grid, QStringLiteral("name"));
    const int id = columnIndex(grid, QStringLiteral("id"));
    const int note = columnIndex(grid, QStringLiteral("note"));
    ASSERT_GE(name, 0);
    if (!target().editsRows) {
        // Gives keys that arrive late the time to turn editing on. Only then does a cell that
        // still refuses an edit mean something.
        MorrowTest::pumpEvents(std::chrono::milliseconds(500));
        EXPECT_FALSE(editing.tableViewCanEditTableColumn(0, quint64(name)));
        return;
    }
    // The helper that collects changes exists only once the table's keys are known. An edit made
    // earlier would have nowhere to go.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing.updateHelper() != nullptr; }, kCommandWait))
        << "the table's keys never arrived";
    // The row is found by its name, because the order in which the server sends the rows isn't
    // fixed.
    const qsizetype apple = shownColumn(grid, QStringLiteral("name")).indexOf(QStringLiteral("apple"));
    ASSERT_GE(apple, 0);
    QAbstractItemModel* model = grid->resultsTableView()->model();
    // Sets the value through the view's model, the same path that a finished cell editor takes.
    ASSERT_TRUE(model->setData(model->index(int(apple), name), QStringLiteral("apricot")));
    ASSERT_EQ(commandsApply(editing).toStdString(), std::string()) << m_dialogs->alerts.join(u'\n').toStdString();
    EXPECT_EQ(serverNames().join(u',').toStdString(), "apricot,banana,cherry,date");
    if (!target().serverSetColumn.isEmpty()) {
        // What the server set on the UPDATE shows in the edited row.
        const int set = columnIndex(grid, target().serverSetColumn);
        ASSERT_GE(set, 0);
        const QList<QStringList> revision = serverRows(QStringLiteral("SELECT %1 FROM %2 WHERE name = 'apricot'")
                                                           .arg(target().serverSetColumn,
                                                                m_dbc->escaper()->escapeObjectPath(target().tablePath)));
        ASSERT_EQ(revision.size(), 1);
        EXPECT_EQ(revision.first().value(0).toStdString(), "2");
        // The outcome of the wait is ignored on purpose, since the expectation after it reports
        // the text actually shown.
        MorrowTest::waitUntil([&] { return grid->tableModel()->displayText(quint64(apple), quint64(set)) == QStringLiteral("2"); });
        EXPECT_EQ(grid->tableModel()->displayText(quint64(apple), quint64(set)).toStdString(), "2");
    }

    editing.onInsertRow();
    // The new row appears in the grid before anything is written, so the count is 5 while the
    // server still has four.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->resultTableRowCount() == 5; }));
    // The inserted row stands last, so after four rows its index is 4.
    const int added = 4;
    ASSERT_TRUE(model->setData(model->index(added, name), QStringLiteral("fig")));
    ASSERT_EQ(commandsApply(editing).toStdString(), std::string()) << m_dialogs->alerts.join(u'\n').toStdString();
    EXPECT_EQ(serverNames().join(u',').toStdString(), "apricot,banana,cherry,date,fig");
    // The status line counts the rows as they stand after the apply.
    QBQueryTabViewController* tab = newestQueryTab();
    EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished with 5 records. "))) << tab->statusText().toStdString();
    // Asks the server for the key and the default it assigned, which the test can't know
    // beforehand.
    const QList<QStringList> stored = serverRows(QStringLiteral("SELECT id, note FROM %1 WHERE name = 'fig'")
                                                     .arg(m_dbc->escaper()->escapeObjectPath(target().tablePath)));
    ASSERT_EQ(stored.size(), 1);
    // The key and the default the server gave, not placeholders.
    MorrowTest::waitUntil([&] { return grid->tableModel()->displayText(added, quint64(id)) == stored.first().value(0); });
    EXPECT_EQ(grid->tableModel()->displayText(added, quint64(id)).toStdString(), stored.first().value(0).toStdString());
    // The index is -1 where the table has no such column, and the check is then left out.
    if (note >= 0) {
        EXPECT_EQ(grid->tableModel()->displayText(added, quint64(note)).toStdString(), "fresh");
    }
    // No cell the insert left out shows a placeholder for what the server stored.
    for (int column = 0; column < grid->resultsTableView()->model()->columnCount(); ++column)
        EXPECT_NE(grid->tableModel()->displayText(added, quint64(column)).toStdString(), "DEFAULT") << "column " << column;

    // The delete command works on the selection. Unlike the edits above, it goes through the
    // confirm sheet, which the helper has to run.
    grid->resultsTableView()->selectRowIndexes({quint64(added)}, false);
    editing.onDeleteRow();
    ASSERT_TRUE(commandsRunConfirmSheet(editing.sqlConfirmWindow())) << m_dialogs->alerts.join(u'\n').toStdString();
    EXPECT_EQ(serverNames().join(u',').toStdString(), "apricot,banana,cherry,date");
    EXPECT_EQ(grid->resultTableRowCount(), 4u);
    EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished with 4 records. "))) << tab->statusText().toStdString();
    // Deleting one more leaves three.
    const qsizetype cherry = shownColumn(grid, QStringLiteral("name")).indexOf(QStringLiteral("cherry"));
    ASSERT_GE(cherry, 0);
    grid->resultsTableView()->selectRowIndexes({quint64(cherry)}, false);
    editing.onDeleteRow();
    ASSERT_TRUE(commandsRunConfirmSheet(editing.sqlConfirmWindow())) << m_dialogs->alerts.join(u'\n').toStdString();
    EXPECT_EQ(serverNames().join(u',').toStdString(), "apricot,banana,date");
    EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished with 3 records. "))) << tab->statusText().toStdString();
}

// Cell edits not written stay pending: an Apply that meets a row another
// connection deleted writes nothing, names the failing cell and keeps both
// edits, and deleting
// another row keeps the pending edit of the first.
TEST_P(MorrowInterfaceCommands, PendingEditsSurviveAFailedApplyAndTheDeleteOfAnotherRow)
{
    QBResultSetViewController* grid = openTable();
    ASSERT_TRUE(grid);
    if (!target().editsRows)
        return;
    QBResultSetEditController& editing = *grid->editController();
    const int name = columnIndex(grid, QStringLiteral("name"));
    ASSERT_GE(name, 0);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing.updateHelper() != nullptr; }, kCommandWait))
        << "the table's keys never arrived";
    // Looks the row up by its displayed name at each call, because edits and deletes change names
    // and positions. The answer is -1 when the name isn't shown.
    const auto row = [&](const char* value) { return int(shownColumn(grid, QStringLiteral("name")).indexOf(QLatin1String(value))); };
    QAbstractItemModel* model = grid->resultsTableView()->model();
    ASSERT_TRUE(model->setData(model->index(row("apple"), name), QStringLiteral("apricot")));
    ASSERT_TRUE(model->setData(model->index(row("banana"), name), QStringLiteral("blueberry")));
    // Another connection deletes the second row meanwhile (where the server
    // takes a plain DELETE: ClickHouse's are mutations of their own).
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeNonQuery(QStringLiteral("DELETE FROM %1 WHERE name = 'banana'")
                                        .arg(m_dbc->escaper()->escapeObjectPath(target().tablePath)),
                                    blockError);
        },
        QStringLiteral("MorrowInterfaceCommands other writer"), m_dbc->copyWithZone(), &error);
    // Where the server refused the plain DELETE, no row went missing, so this part has nothing to
    // check.
    if (error.isNull()) {
        // The apply carries two updates, and the one for the deleted row finds nothing to change.
        EXPECT_FALSE(commandsApply(editing).isEmpty());
        EXPECT_FALSE(m_dialogs->alerts.isEmpty());
        // An update that matched no row names the cell whose change failed.
        const QString alerts = m_dialogs->alerts.join(u'\n');
        // Connectors may word the failure differently. The cell's name is demanded only where the
        // alert says that no row matched.
        if (alerts.contains(QStringLiteral("No row matched"))) {
            EXPECT_TRUE(alerts.contains(QStringLiteral("The change of name was not applied: "), Qt::CaseInsensitive))
                << alerts.toStdString();
        }
        MorrowTest::pumpEvents(std::chrono::milliseconds(500));
        // No edit is lost: the deleted row's stays pending and shown, the
        // other is in the table or still pending too.
        const QStringList names = serverNames();
        EXPECT_FALSE(names.contains(QStringLiteral("banana")));
        EXPECT_GE(editing.pendingChangeCount(), 1u) << m_dialogs->alerts.join(u'\n').toStdString();
        EXPECT_GE(row("blueberry"), 0) << shownColumn(grid, QStringLiteral("name")).join(u',').toStdString();
        // Either outcome is accepted for the first edit: the server already holds apricot, or the
        // grid still shows it and counts both edits as pending. What must not happen is that it is
        // in neither place.
        EXPECT_TRUE(names.contains(QStringLiteral("apricot")) || (row("apricot") >= 0 && editing.pendingChangeCount() == 2))
            << names.join(u',').toStdString();
    }

    // Drops what the first part left behind, so the count of exactly one pending edit below is not
    // disturbed by it.
    editing.discardPendingChanges();
    ASSERT_TRUE(model->setData(model->index(row("date"), name), QStringLiteral("dragonfruit")));
    grid->resultsTableView()->selectRowIndexes({quint64(row("cherry"))}, false);
    editing.onDeleteRow();
    ASSERT_TRUE(commandsRunConfirmSheet(editing.sqlConfirmWindow())) << m_dialogs->alerts.join(u'\n').toStdString();
    const QStringList names = serverNames();
    EXPECT_FALSE(names.contains(QStringLiteral("cherry"))) << names.join(u',').toStdString();
    // The old name must still be on the server, because deleting another row must not write the
    // pending rename along with it.
    EXPECT_TRUE(names.contains(QStringLiteral("date"))) << names.join(u',').toStdString();
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    EXPECT_EQ(editing.pendingChangeCount(), 1u);
    EXPECT_GE(row("dragonfruit"), 0) << shownColumn(grid, QStringLiteral("name")).join(u',').toStdString();
}

// A cell the server refuses is named in the alert, and its change stays
// pending with the row as the server holds it.
TEST_P(MorrowInterfaceCommands, ACellTheServerRefusesIsNamedAndStaysPending)
{
    if (!target().refusesBadDates)
        return;
    QBResultSetViewController* grid = openTable();
    ASSERT_TRUE(grid);
    QBResultSetEditController& editing = *grid->editController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing.updateHelper() != nullptr; }, kCommandWait))
        << "the table's keys never arrived";
    const int created = columnIndex(grid, QStringLiteral("created"));
    ASSERT_GE(created, 0);
    const int apple = int(shownColumn(grid, QStringLiteral("name")).indexOf(QStringLiteral("apple")));
    ASSERT_GE(apple, 0);
    QAbstractItemModel* model = grid->resultsTableView()->model();
    // The digits make the value easy to find, so the log can be searched for them whatever the
    // message around them says.
    const QString refused = QStringLiteral("no date 4711");
    ASSERT_TRUE(model->setData(model->index(apple, created), refused));
    // Starts just before the apply and so collects the lines that the refusal causes.
    MorrowTest::LogCapture log;
    EXPECT_FALSE(commandsApply(editing).isEmpty());
    // The log keeps the error's kind, never the value the server quotes back.
    for (const QString& line : log.messages())
        EXPECT_FALSE(line.contains(QStringLiteral("4711"))) << line.toStdString();
    const QString alerts = m_dialogs->alerts.join(u'\n');
    EXPECT_TRUE(alerts.contains(QStringLiteral("The change of created was not applied: "), Qt::CaseInsensitive))
        << alerts.toStdString();
    EXPECT_EQ(editing.pendingChangeCount(), 1u);
    const QList<QStringList> stored = serverRows(QStringLiteral("SELECT created FROM %1 WHERE name = 'apple'")
                                                     .arg(m_dbc->escaper()->escapeObjectPath(target().tablePath)));
    ASSERT_EQ(stored.size(), 1);
    // Only the start is compared, because a server may add a time of day to the date.
    EXPECT_TRUE(stored.first().value(0).startsWith(QStringLiteral("2024-01-05"))) << stored.first().value(0).toStdString();
    // Leaves no pending change behind when the document is closed.
    editing.discardPendingChanges();
}

// An Apply that waits on a row another session has locked is cancelled
// from its progress sheet by Escape, as the server shows it waiting: the
// edit stays pending and the row as it was, and once the lock is released
// the edit applies.
TEST_P(MorrowInterfaceCommands, AnApplyWaitingOnALockedRowIsCancelledAndItsEditStaysPending)
{
    if (target().countsLockWaits.isEmpty())
        GTEST_SKIP() << "the server has no row locks for another session to hold";
    QBResultSetViewController* grid = openTable();
    ASSERT_TRUE(grid);
    QBResultSetEditController& editing = *grid->editController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing.updateHelper() != nullptr; }, kCommandWait))
        << "the table's keys never arrived";
    const QString table = m_dbc->escaper()->escapeObjectPath(target().tablePath);
    // The statement gets the bare table name and not the escaped path, since it compares the name
    // with the server's own lists.
    const QString waits = target().countsLockWaits.arg(target().tablePath.last());
    // MariaDB refreshes its tables of transactions only once nobody read
    // them for a tenth of a second: the server is asked at that pace.
    const auto waitingSessions = [&](const char* count) {
        if (serverRows(waits) == QList<QStringList>{{QLatin1String(count)}})
            return true;
        MorrowTest::pumpEvents(std::chrono::milliseconds(250));
        return false;
    };

    // Another session holds the row, as a query tab's open transaction does.
    const std::shared_ptr<MorrowDatabaseClient> holder = m_dbc->copyWithZone()->createNewClient();
    ASSERT_TRUE(holder);
    QBError error;
    ASSERT_TRUE(holder->connect(&error)) << error.localizedDescription().toStdString();
    // Runs on each way out, so a failed assertion can't leave the row locked for the steps of
    // TearDown. After the rollback further down it simply rolls back once more.
    const auto release = qScopeGuard([&] {
        holder->rollbackTransaction();
        holder->disconnect();
    });
    ASSERT_TRUE(holder->beginTransaction(&error)) << error.localizedDescription().toStdString();
    // Sets the name to itself, which changes no data but still takes the lock on the row.
    ASSERT_TRUE(holder->executeNonQuery(QStringLiteral("UPDATE %1 SET name = name WHERE name = 'apple'").arg(table), &error))
        << error.localizedDescription().toStdString();

    const int name = columnIndex(grid, QStringLiteral("name"));
    const int apple = int(shownColumn(grid, QStringLiteral("name")).indexOf(QStringLiteral("apple")));
    ASSERT_GE(apple, 0);
    QAbstractItemModel* model = grid->resultsTableView()->model();
    ASSERT_TRUE(model->setData(model->index(apple, name), QStringLiteral("apricot")));
    // The progress sheet has to be really open for it to receive the key press.
    m_dialogs->opensSheets = true;
    const auto applied = std::make_shared<std::optional<bool>>();
    // Starts the apply without commandsApply, because that helper waits for the end and this run
    // must be caught while it is stuck.
    editing.applyWithoutPreview(editing.updateHelper()->createQueryLoader(), [applied](bool ok) { *applied = ok; });
    // Waits until the server itself reports the blocked session. A fixed pause could send the
    // cancel before the statement had reached the lock.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return waitingSessions("1"); }, kCommandWait))
        << "the apply never waited on the lock: " << (applied->has_value() ? "it ended; " : "it runs; ")
        << m_dialogs->alerts.join(u'\n').toStdString();
    QBProgressWindowController* sheet = editing.progressWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->cancelButton()->isVisibleTo(sheet));
    QTest::keyClick(sheet, Qt::Key_Escape);
    // Well before the server's own lock wait ends the statement.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return applied->has_value(); }, kCommandWait)) << "the cancel never ended the apply";
    // The first star reaches through the shared pointer, the second takes the optional's value,
    // which the assertion above has shown to be there.
    EXPECT_FALSE(**applied);
    const QString alerts = m_dialogs->alerts.join(u'\n');
    // The whole text is compared, so a second alert, for example with the driver's error, would
    // fail the test too.
    EXPECT_EQ(alerts.toStdString(), "Update cancelled | Command cancelled by user. The changes are still pending.");
    EXPECT_EQ(editing.pendingChangeCount(), 1u);
    EXPECT_GE(int(shownColumn(grid, QStringLiteral("name")).indexOf(QStringLiteral("apricot"))), 0);
    // The interface reporting a cancel is not enough. The server must have given up the waiting
    // statement as well, or it could still write once the lock is gone.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return waitingSessions("0"); }, kCommandWait)) << "the statement still waits";
    EXPECT_EQ(serverNames().join(u',').toStdString(), "apple,banana,cherry,date");

    ASSERT_TRUE(holder->rollbackTransaction(&error)) << error.localizedDescription().toStdString();
    // Emptied so that a failure of the second apply isn't reported together with the alert of the
    // cancelled one.
    m_dialogs->alerts.clear();
    ASSERT_EQ(commandsApply(editing).toStdString(), std::string()) << m_dialogs->alerts.join(u'\n').toStdString();
    EXPECT_EQ(serverNames().join(u',').toStdString(), "apricot,banana,cherry,date");
    EXPECT_EQ(editing.pendingChangeCount(), 0u);
}

// Copy as CSV, as INSERT and as UPDATE, and the grid's exports.
TEST_P(MorrowInterfaceCommands, CopiesAndExportsTheRows)
{
    QBResultSetViewController* grid = openTable();
    ASSERT_TRUE(grid);
    if (target().editsRows) {
        // Copying as UPDATE needs the table's keys to name the rows, so the test waits until they
        // have come.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->editController()->updateHelper() != nullptr; }, kCommandWait));
    }
    grid->resultsTableView()->selectAll();
    const auto copied = [&](void (QBResultSetViewController::*command)()) {
        // Cleared first, so a command that copies nothing leaves an empty text and not the one
        // from the command before.
        QApplication::clipboard()->clear();
        (grid->*command)();
        return QApplication::clipboard()->text();
    };
    const QString csv = copied(&QBResultSetViewController::onCopyRowsAsCSV);
    EXPECT_TRUE(csv.contains(QStringLiteral("cherry"))) << csv.toStdString();
    const QString inserts = copied(&QBResultSetViewController::onCopyAsSQLInserts);
    EXPECT_TRUE(inserts.contains(QStringLiteral("INSERT INTO"), Qt::CaseInsensitive) && inserts.contains(QStringLiteral("'cherry'")))
        << inserts.toStdString();
    if (target().editsRows) {
        const QString updates = copied(&QBResultSetViewController::onCopyAsSQLUpdates);
        EXPECT_TRUE(updates.contains(QStringLiteral("UPDATE"), Qt::CaseInsensitive) && updates.contains(QStringLiteral("'cherry'")))
            << updates.toStdString();
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Member function pointers let a single loop check all the formats. Each command gets an empty
    // QVariant as its sender.
    const QList<std::pair<QString, void (QBResultSetViewController::*)(const QVariant&)>> exports{
        {QStringLiteral("rows.csv"), &QBResultSetViewController::onExportCSV},
        {QStringLiteral("rows.json"), &QBResultSetViewController::onExportJson},
        {QStringLiteral("rows.xml"), &QBResultSetViewController::onExportXML},
    };
    for (const auto& [file, command] : exports) {
        SCOPED_TRACE(file.toStdString());
        // Set before the command, because the save panel is answered from it the moment it is
        // asked for.
        m_dialogs->savePath = folder.filePath(file);
        (grid->*command)(QVariant());
        QByteArray written;
        // The export goes on after the command returns, so the file is read again until both names
        // are in it. A file that can't be opened yet counts as empty.
        EXPECT_TRUE(MorrowTest::waitUntil(
            [&] {
                QFile exported(m_dialogs->savePath);
                written = exported.open(QIODevice::ReadOnly) ? exported.readAll() : QByteArray();
                return written.contains("cherry") && written.contains("banana");
            },
            kCommandWait))
            << written.toStdString() << m_dialogs->alerts.join(u'\n').toStdString();
    }
}

// Rows copied as INSERT statements, in either form, and run back store
// what was copied: every character a literal can hold, each in a row.
TEST_P(MorrowInterfaceCommands, CopiedInsertsRunBackAsTheValuesCopied)
{
    const QStringList cases{
        QStringLiteral("line\nbreak"),        QStringLiteral("carriage\rreturn"), QStringLiteral("both\r\nends"),
        QStringLiteral("tab\there"),          QStringLiteral("back\\slash"),     QStringLiteral("\\n is no break"),
        QStringLiteral("it's 'quoted'"),      QStringLiteral("\\'"),             QStringLiteral("bell\x07" "ctl\x1f"),
        QStringLiteral("Grüße, 日本語, ε"),
    };
    const auto escaper = m_dbc->escaper();
    const QString table = escaper->escapeObjectPath(target().tablePath);
    const QString empty = target().emptiesTable.arg(table) + QStringLiteral(";\n");
    QString fill = empty;
    // Case n gets the id n + 1, so reading by id returns the cases in list order. The literal is
    // filled in last, and a percent sign in it would not be taken for a placeholder.
    for (qsizetype index = 0; index < cases.size(); ++index)
        fill += QStringLiteral("INSERT INTO %1 (id, name) VALUES (%2, %3);\n")
                    .arg(table)
                    .arg(index + 1)
                    .arg(escaper->escapeStringLiteral(cases.at(index)));
    const QString filled = runScript(fill);
    ASSERT_TRUE(filled.isEmpty()) << filled.toStdString();
    const auto stored = [&] {
        QStringList names;
        for (const QStringList& row : serverRows(QStringLiteral("SELECT name FROM %1 ORDER BY id").arg(table)))
            names.append(row.value(0));
        return names;
    };
    // Checks the starting point first. If the escaper had already stored a case wrongly, comparing
    // the copied statements later would prove nothing.
    ASSERT_EQ(stored(), cases);

    QBResultSetViewController* grid = openTable(quint64(cases.size()));
    ASSERT_TRUE(grid);
    // The statements name the table once the grid knows its keys.
    if (target().editsRows) {
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->editController()->updateHelper() != nullptr; }, kCommandWait));
    }
    for (const auto& [form, command] :
         QList<std::pair<const char*, void (QBResultSetViewController::*)()>>{
             {"individual", &QBResultSetViewController::onCopyAsSQLInserts},
             {"batch", &QBResultSetViewController::onCopyAsSQLInsertsBatch}}) {
        SCOPED_TRACE(form);
        grid->resultsTableView()->selectAll();
        // Cleared between the two forms, so the second can't pass with the text of the first.
        QApplication::clipboard()->clear();
        (grid->*command)();
        const QString inserts = QApplication::clipboard()->text();
        ASSERT_TRUE(inserts.contains(QStringLiteral("INSERT"), Qt::CaseInsensitive)) << inserts.toStdString();
        // The table is emptied first, so the rows found afterwards can only come from the copied
        // statements. The grid still shows the rows it loaded before and can be copied from again.
        const QString ran = runScript(empty + inserts);
        ASSERT_TRUE(ran.isEmpty()) << ran.toStdString() << "\n" << inserts.toStdString();
        EXPECT_EQ(stored(), cases) << inserts.toStdString();
    }
}

// A table of floating-point numbers exported as JSON, from the tree and
// from its grid: every number the engine prints is a JSON number whose text
// is that value exactly (no double's nearest), NULL is null, NaN and the
// infinities JSON has no number for are strings; the engine's own JSON
// reader then gives back the rows it printed.
TEST_P(MorrowInterfaceCommands, FloatingPointNumbersExportToJSONAsNumbersAndReadBackAsPrinted)
{
    if (target().makesFloats.isEmpty())
        GTEST_SKIP() << "the target makes no table of floating-point numbers";
    QStringList tablePath = target().tablePath;
    // The numbers go into a table of their own beside the test's, and the tree's path is extended
    // the same way so that both name one table.
    tablePath.last() += QStringLiteral("_floats");
    QStringList treePath = target().treePath;
    treePath.last() += QStringLiteral("_floats");
    const auto escaper = m_dbc->escaper();
    const QString table = escaper->escapeObjectPath(tablePath);
    for (const QString& statement : target().makesFloats) {
        const QString ran = runScript(statement.arg(table));
        ASSERT_TRUE(ran.isEmpty()) << ran.toStdString();
    }
    // The server's own printing of the rows is the standard that both exports are measured
    // against.
    const QList<QStringList> printed = serverRows(target().printsFloats.arg(table));
    ASSERT_FALSE(printed.isEmpty());
    const QStringList columns{QStringLiteral("id"), QStringLiteral("r"), QStringLiteral("d")};

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Reads the file until it ends with the array's closing bracket. A shorter check could take a
    // half-written file for the finished export.
    const auto written = [&](const QString& file) {
        QByteArray json;
        EXPECT_TRUE(MorrowTest::waitUntil(
            [&] {
                QFile exported(file);
                json = exported.open(QIODevice::ReadOnly) ? exported.readAll() : QByteArray();
                return json.endsWith(']');
            },
            kCommandWait))
            << file.toStdString() << ": " << m_dialogs->alerts.join(u'\n').toStdString();
        return json;
    };

    // The table list may have been read before the table was made.
    const QBDatabaseTreeEntryPointer tables = treeEntry(treePath.mid(0, treePath.size() - 1));
    ASSERT_TRUE(tables);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !tables->isLoadingAsync(); }, kCommandWait));
    // Only a list that has been read needs reading again. An unread one is loaded by treeEntry
    // below and has the new table in it from the start.
    if (tables->childTreeEntries())
        tables->loadEntriesAsync(true);
    const QBDatabaseTreeEntryPointer entry = treeEntry(treePath);
    ASSERT_TRUE(entry);
    std::unique_ptr<QMenu> menu(entry->menu(m_document->window()));
    ASSERT_TRUE(menu);
    QAction* asJSON = nullptr;
    for (QAction* item : commandsClickableItems(menu.get()))
        asJSON = item->text() == QStringLiteral("JSON...") ? item : asJSON;
    ASSERT_TRUE(asJSON) << "the table's menu offers no JSON export";
    // Set before the command, because the save panel answers with it immediately.
    m_dialogs->savePath = folder.filePath(QStringLiteral("table.json"));
    QBDatabaseTreeMenuRouting::performAction(asJSON, m_document->window());
    const QByteArray fromTree = written(m_dialogs->savePath);

    const int tabs = queryTabCount();
    entry->onDoubleClicked();
    QBResultSetViewController* grid = newestGrid(tabs, quint64(printed.size()));
    ASSERT_TRUE(grid);
    m_dialogs->savePath = folder.filePath(QStringLiteral("grid.json"));
    grid->onExportJson(QVariant());
    const QByteArray fromGrid = written(m_dialogs->savePath);

    // Both ways of exporting have to meet the same checks, so the texts are compared with the
    // server's and not with one another.
    for (const auto& [source, json] : {std::pair{"tree", fromTree}, std::pair{"grid", fromGrid}}) {
        SCOPED_TRACE(source);
        QJsonParseError parseError;
        const QJsonArray rows = QJsonDocument::fromJson(json, &parseError).array();
        ASSERT_EQ(parseError.error, QJsonParseError::NoError) << json.toStdString();
        ASSERT_EQ(rows.size(), printed.size()) << json.toStdString();
        for (qsizetype column = 0; column < columns.size(); ++column) {
            const QString& name = columns.at(column);
            // A member's text as the file has it, row by row.
            QStringList texts;
            // Takes the text after the name up to the next comma or line end, so a line with "r" :
            // 1.5, gives 1.5. The parsed document can't serve here, because it turns numbers into
            // doubles and their written digits are lost.
            const QRegularExpression member(QStringLiteral("\"%1\" : ([^,\n]*)").arg(name));
            for (const QRegularExpressionMatch& match : member.globalMatch(QString::fromUtf8(json)))
                texts.append(match.captured(1));
            // The texts are found across the whole file, so only when there is exactly one for
            // each row does an index into them mean that row.
            ASSERT_EQ(texts.size(), rows.size()) << name.toStdString();
            for (qsizetype row = 0; row < rows.size(); ++row) {
                const QString& shown = printed.at(row).value(column);
                const QJsonValue value = rows.at(row).toObject().value(name);
                const std::string where = name.toStdString() + " of row " + std::to_string(row) + ", printed " + shown.toStdString()
                                          + ", written " + texts.at(row).toStdString();
                // serverRows returns a missing value as the text NULL, which the file must show as
                // a real null.
                if (shown == QLatin1String("NULL")) {
                    EXPECT_TRUE(value.isNull()) << where;
                } else if (QBDecimal::isValid(shown)) {
                    EXPECT_TRUE(value.isDouble()) << where;
                    // A server that prints the shortest digits must find exactly these in the
                    // file. Others may print more digits than needed, so there it is enough that
                    // both texts read as the same double.
                    if (target().printsShortestFloats)
                        EXPECT_EQ(texts.at(row), shown) << where;
                    else
                        EXPECT_EQ(texts.at(row).toDouble(), shown.toDouble()) << where;
                } else {
                    EXPECT_TRUE(value.isString()) << where;
                }
            }
        }
        // Hands the file's text back to the server as a literal and lets the server read it, which
        // closes the circle from its own printing to its own parsing.
        EXPECT_EQ(serverRows(target().readsFloatsFromJSON.arg(escaper->escapeStringLiteral(QString::fromUtf8(json)))), printed)
            << json.toStdString();
    }
}

// Every item the table's and the database's menus show enabled has a
// command that answers it; clicking each (asked questions cancelled) ends
// nothing and drops nothing.
TEST_P(MorrowInterfaceCommands, EveryEnabledMenuItemIsAnswered)
{
    // Where the connection has no level of databases the second path is empty, and treeEntry then
    // gives the root's menu.
    for (const QStringList& path : {target().treePath, target().databaseTreePath}) {
        SCOPED_TRACE(path.join(u'/').toStdString());
        const QBDatabaseTreeEntryPointer entry = treeEntry(path);
        ASSERT_TRUE(entry);
        std::unique_ptr<QMenu> menu(entry->menu(m_document->window()));
        ASSERT_TRUE(menu);
        QStringList unanswered;
        for (QAction* item : commandsClickableItems(menu.get())) {
            // An item can be answered in two ways: by an action name looked up later, or by
            // something attached to the item itself. The property is empty for the second kind.
            const QByteArray action = item->property("action").toByteArray();
            auto* target = item->property("target").value<QObject*>();
            const bool handled = static_cast<bool>(item->property("handler").value<QBDatabaseTreeMenuHandler>().call);
            // Without an action name the item needs a handler or a connected slot. With one,
            // either its own target answers that name or someone in the responder chain, starting
            // at the document's window, does.
            const bool answered = action.isEmpty()
                                      ? handled || commandsItemIsConnected(item)
                                      : (target && QBResponderChain::answers(target, action))
                                            || QBResponderChain::targetForAction(action, m_document->window());
            if (!answered)
                unanswered.append(item->text() + QStringLiteral(" (") + QString::fromLatin1(action) + u')');
        }
        // Collected and compared once at the end, so a single run names all the items without an
        // answer.
        EXPECT_EQ(unanswered.join(u'\n').toStdString(), std::string());
    }
}

// Format Query lays the statement out.
TEST_P(MorrowInterfaceCommands, FormatsAQueryInAQueryTab)
{
    const QString table = target().tablePath.last();
    const QString text = QStringLiteral("select id,name from %1 where id=1").arg(table);
    SQLDocument* document = m_document->addQueryTabWithText(text, QStringLiteral("Query"), m_dbc);
    ASSERT_TRUE(document);
    auto* tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController());
    ASSERT_TRUE(tab);
    tab->onFormatQuery(QVariant());
    // The formatted text may arrive after the command returns, so the test waits until the editor
    // no longer holds what was put in.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tab->queryTextView()->toPlainText() != text; }));
    const QString formatted = tab->queryTextView()->toPlainText();
    // The statement went in on a single line, so a line break can only come from the layout.
    EXPECT_TRUE(formatted.contains(u'\n')) << formatted.toStdString();
    EXPECT_TRUE(formatted.contains(table)) << formatted.toStdString();
}

// While typing in a query tab, completion offers the table from a few of its
// name's letters and the editor colours the statement's keywords.
TEST_P(MorrowInterfaceCommands, CompletesAndHighlightsWhileTyping)
{
    // The preferences are shared by the whole process. Their old values are kept and the guard
    // below restores them, even if an assertion ends the test early.
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    const bool completed = preferences.enableAutocomplete();
    preferences.setEnableAutocomplete(true);
    const bool highlighted = preferences.enableSyntaxHighlighting();
    preferences.setEnableSyntaxHighlighting(true);
    const auto restore = qScopeGuard([&] {
        preferences.setEnableAutocomplete(completed);
        preferences.setEnableSyntaxHighlighting(highlighted);
    });
    SQLDocument* document = m_document->addQueryTabWithText(QString(), QStringLiteral("Query"), m_dbc);
    ASSERT_TRUE(document);
    auto* tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController());
    ASSERT_TRUE(tab);
    QBTextView* editor = tab->queryTextView();
    const QString table = target().tablePath.last();
    // Only the first eight characters are typed, which is meant to leave completion the rest of
    // the name to offer.
    const QString typed = QStringLiteral("SELECT * FROM %1").arg(table.left(8));

    m_document->window()->activateWindow();
    editor->setFocus();
    editor->setString(typed);
    // Completion works at the caret, so the caret is put behind the last letter as if the text had
    // just been typed.
    editor->setSelectedRange(QBNXRange{typed.size(), 0});
    const std::shared_ptr<QBSyntaxHighlighter> highlighter = editor->syntaxHighlighter();
    ASSERT_TRUE(highlighter && highlighter->enabled() && highlighter->theme());
    const QColor keyword = highlighter->theme()->keywordColor();
    const QBStyledText styled = highlighter->highlightedAttributedStringForRange(QBRange{0, typed.size()});
    QStringList coloured;
    for (const QBStyledText::Run& run : styled.runs()) {
        // A run without a foreground brush is plain text and is passed over first. The rest is
        // trimmed because a coloured run may take in the blanks beside the word.
        if (run.format.foreground().style() != Qt::NoBrush && run.format.foreground().color() == keyword)
            coloured.append(typed.mid(run.range.location, run.range.length).trimmed().toUpper());
    }
    // The keywords, not the name being typed (a theme may colour "*" as one).
    EXPECT_TRUE(coloured.contains(QStringLiteral("SELECT")) && coloured.contains(QStringLiteral("FROM"))
                && !coloured.contains(table.left(8).toUpper()))
        << coloured.join(u',').toStdString();

    // The catalogue loads in the background; asked again until it offers the
    // table. Where the target names a gap, completion is still asked and must end nothing.
    QStringList offered;
    const bool offers = MorrowTest::waitUntil(
        [&] {
            editor->complete();
            // Each attempt gives the window two seconds to appear and then asks again, because an
            // early attempt may come before the catalogue is there.
            if (!MorrowTest::waitUntil([&] { return editor->isAutocompleteWindowVisible(); }, std::chrono::seconds(2)))
                return false;
            offered.clear();
            for (const QBAutocompleteEntryPtr& entry : editor->completionsWindow()->completions())
                offered.append(entry->text());
            return offered.contains(table);
        },
        target().completionGap.isEmpty() ? kCommandWait : std::chrono::seconds(3));
    // For a target that names a gap the loop above still ran, only for a shorter time, and nothing
    // is demanded of its outcome.
    if (target().completionGap.isEmpty()) {
        EXPECT_TRUE(offers) << "offered: " << offered.join(u',').toStdString();
    }
    // The popup is a window of its own and would otherwise stay open after the test.
    if (editor->isAutocompleteWindowVisible())
        editor->completionsWindow()->closeWindow();
}

// The query tab's database switcher offers the databases the tree lists.
TEST_P(MorrowInterfaceCommands, TheQueryTabsDatabaseSwitcherListsTheServersDatabases)
{
    if (target().databaseTreePath.isEmpty())
        GTEST_SKIP() << "the connection is one database";
    // Walks the tree down to the database first, so the list the switcher is compared with has
    // been read.
    ASSERT_TRUE(treeEntry(target().databaseTreePath));
    SQLDocument* document = m_document->addQueryTabWithText(QString(), QStringLiteral("Query"), m_dbc->copyWithZone());
    ASSERT_TRUE(document);
    auto* tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController());
    ASSERT_TRUE(tab);
    // Calls the base class's dbc by its full name, so the details asked about are those the tab as
    // such holds.
    const QStringList databases = tab->databasesForDBC(tab->TabViewController::dbc());
    // The path's first part is the database's entry. Its placeholder is filled in just as
    // treeEntry does.
    QString database = target().databaseTreePath.first();
    database.replace(QStringLiteral("{database}"), m_dbc->database());
    EXPECT_TRUE(databases.contains(database)) << databases.join(u',').toStdString();
}

// Every query tab runs on a session of its own however it was opened (a new
// tab with the tree selected or not, the tree hidden, an opened script, a
// restored tab): what one sets or begins is seen only where it ran, and a
// ROLLBACK in one ends no other's transaction.
TEST_P(MorrowInterfaceCommands, EachQueryTabRunsOnASessionOfItsOwn)
{
    if (target().marksSession.isEmpty())
        GTEST_SKIP() << "the server keeps no session for a tab";
    const QString table = m_dbc->escaper()->escapeObjectPath(target().tablePath);
    // Counts the row that tab A inserts without committing: 1 inside its transaction and 0 in any
    // other session.
    const QString inA = QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE name = 'in_a')").arg(table);
    int runs = 0;
    // Runs the statements, then a SELECT of the run's token and the list
    // given; the cells after the token, empty when the run showed no such row.
    const auto run = [&](QBQueryTabViewController* tab, const QString& statements, const QString& select) -> QStringList {
        // A fresh token for each run, so a grid left from an earlier run can't be taken for this
        // one's.
        const QString token = QStringLiteral("run%1").arg(++runs);
        tab->setQueryText(statements + QStringLiteral("SELECT '%1', %2").arg(token, select));
        tab->onExecuteAllQueries(QVariant());
        QStringList row;
        const bool shown = MorrowTest::waitUntil(
            [&] {
                if (tab->isRunning())
                    return false;
                for (QBResultSetViewController* grid : tab->queryTabResultsViewController()->resultViewHolder()) {
                    const std::shared_ptr<QBDatabaseResultSet> rows = grid->resultSet();
                    // A run of several statements may show several grids. The right one has a
                    // finished result of a single row that starts with this run's token.
                    if (!rows || !rows->finished() || rows->numberOfRows() != 1 || rows->cellAt(0, 0).toString() != token)
                        continue;
                    // Emptied before it is filled, so cells of an earlier poll can't be mixed in.
                    // The loop starts at column 1 to leave out the token.
                    row.clear();
                    for (quint64 column = 1; column < rows->columnCount(); ++column)
                        row.append(rows->cellAt(0, column).toString());
                    return true;
                }
                return false;
            },
            kCommandWait);
        EXPECT_TRUE(shown) << "no row of " << token.toStdString() << "; status " << tab->statusText().toStdString()
                           << "; alerts: " << m_dialogs->alerts.join(u'\n').toStdString();
        return row;
    };
    const auto mark = [&](const QString& word) -> QString { return target().marksSession.arg(word) + QStringLiteral(";\n"); };
    QBDatabaseTreeViewController* tree = m_document->databaseTreeViewController();
    MainTabViewController* tabs = m_document->mainTabController();

    SQLDocument* first = m_document->addQueryTabWithText(QString(), QStringLiteral("A"), m_dbc->copyWithZone());
    ASSERT_TRUE(first);
    auto* a = qobject_cast<QBQueryTabViewController*>(first->tabViewController());
    ASSERT_TRUE(a);
    const QStringList began = run(a,
                                  mark(QStringLiteral("tab_a")) + QStringLiteral("START TRANSACTION;\nINSERT INTO %1 (name) VALUES ('in_a');\n").arg(table),
                                  target().readsSession + QStringLiteral(", ") + inA);
    // Three cells are expected: the session's identity, its mark, and the number of rows inserted
    // by tab A. readsSession supplies the first two.
    ASSERT_EQ(began.size(), 3);
    ASSERT_EQ(began.value(1), QStringLiteral("tab_a"));
    ASSERT_EQ(began.value(2), QStringLiteral("1"));
    const QString sessionA = began.value(0);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString script = folder.filePath(QStringLiteral("opened.sql"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SELECT 1;\n");
    }
    // Each way a tab opens, with tab A in front and nothing selected in the tree.
    const QList<std::pair<const char*, std::function<void()>>> openings{
        {"new tab", [&] { m_document->onNewTab(QVariant()); }},
        {"new tab, tree hidden",
         [&] {
             m_document->onHideShowSidebar(QVariant());
             m_document->onNewTab(QVariant());
             m_document->onHideShowSidebar(QVariant());
         }},
        {"opened script",
         [&] {
             QBError error;
             SQLDocument* opened = SQLDocument::makeForURL(QUrl::fromLocalFile(script), &error);
             ASSERT_TRUE(opened) << error.localizedDescription().toStdString();
             m_document->addSQLDocumentToWindow(opened);
         }},
        {"new tab from the tree",
         [&] {
             ASSERT_TRUE(treeEntry(target().databaseTreePath));
             m_document->onNewTab(QVariant());
         }},
        {"restored tab",
         [&] {
             m_document->addQueryTabWithQueryLoader(std::make_shared<MorrowStaticQueryLoader>(QString()), QStringLiteral("R"),
                                                    tree->connections().value(0)->copyWithZone(), false, QString());
         }},
    };
    // Gathers the identity of each tab's session, so a new tab is compared with all the tabs
    // before it and not just with tab A.
    QStringList sessions{sessionA};
    QBQueryTabViewController* opened = nullptr;
    for (const auto& [way, open] : openings) {
        SCOPED_TRACE(way);
        // Tab A is brought to the front each time, because a new tab that took over a session
        // would most likely take it from the tab in front.
        tabs->selectTabById(a->tabIdentifier());
        ASSERT_EQ(tabs->selectedTabViewController(), a);
        tree->deselectAll();
        const int before = queryTabCount();
        open();
        ASSERT_EQ(queryTabCount(), before + 1);
        QBQueryTabViewController* tab = newestQueryTab();
        ASSERT_NE(tab, a);
        // run raises the counter before it forms its token, so the word gets the same number as
        // the run: after one run, tab_2 goes with run2.
        const QString word = QStringLiteral("tab_%1").arg(runs + 1);
        const QStringList seen = run(tab, mark(word), target().readsSession + QStringLiteral(", ") + inA);
        ASSERT_EQ(seen.size(), 3);
        EXPECT_FALSE(sessions.contains(seen.value(0))) << "session " << seen.value(0).toStdString() << " is another tab's";
        sessions.append(seen.value(0));
        EXPECT_EQ(seen.value(1), word);
        // A shared session would count 1 here, because tab A's transaction is still open.
        EXPECT_EQ(seen.value(2), QStringLiteral("0")) << "tab A's uncommitted row is seen here";
        if (QString::fromLatin1(way) == QLatin1String("opened script"))
            opened = tab;
    }
    ASSERT_TRUE(opened);
    // Had this tab shared tab A's session, the ROLLBACK would take away the row whose count is
    // checked next.
    run(opened, QStringLiteral("ROLLBACK;\n"), QStringLiteral("1"));

    // Tab A's session, mark and transaction are as it left them.
    const QStringList after = run(a, QString(), target().readsSession + QStringLiteral(", ") + inA);
    // Compares the three cells as one text with those from the start, so a new session, a lost
    // mark and a lost row all show.
    EXPECT_EQ(after.join(u' ').toStdString(), began.join(u' ').toStdString()) << "session, mark and rows in tab A";
    // Only now does tab A end its transaction, and its own row is gone as well.
    EXPECT_EQ(run(a, QStringLiteral("ROLLBACK;\n"), inA).join(u' ').toStdString(), "0");
    EXPECT_EQ(serverRows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name = 'in_a'").arg(table)),
              QList<QStringList>{{QStringLiteral("0")}});
}

namespace {

// The names under the table's parent as a restored tree holds them, loading
// each level not loaded yet only when asked to, and the errors shown on the way.
void restoredTableSiblings(const QBDatabaseTreeEntryPointer& from, const QStringList& treePath, const QString& database,
                           bool load, QStringList* shown, QStringList* errors)
{
    // Both lists are started afresh, since the function is called repeatedly by waits and only the
    // latest look should count.
    shown->clear();
    errors->clear();
    QBDatabaseTreeEntryPointer entry = from;
    // Goes down one level for each part of the path. At the last part it doesn't descend but
    // collects the names there, which are the table and its siblings. For a path of three parts
    // the levels 0 and 1 descend and level 2 collects.
    for (int level = 0; entry && level < treePath.size(); ++level) {
        if (load && !entry->childTreeEntries() && !entry->isLoadingAsync())
            entry->loadEntriesAsync(false);
        const QBDatabaseTreeEntryList children = entry->childTreeEntries().value_or(QBDatabaseTreeEntryList());
        for (const QBDatabaseTreeEntryPointer& child : children) {
            // A failed load appears as an entry among the children, so the errors are gathered on
            // each level passed.
            if (const auto error = std::dynamic_pointer_cast<QBDatabaseTreeEntryErrorDetails>(child))
                errors->append(error->errorDetails().value_or(QBError()).localizedDescription());
        }
        if (level == treePath.size() - 1) {
            for (const QBDatabaseTreeEntryPointer& child : children)
                shown->append(child->displayName());
            return;
        }
        QString name = treePath.at(level);
        name.replace(QStringLiteral("{database}"), database);
        QBDatabaseTreeEntryPointer next;
        for (const QBDatabaseTreeEntryPointer& child : children)
            next = child->displayName() == name ? child : next;
        // A name that isn't found leaves a null pointer, which ends the loop with nothing shown.
        entry = next;
    }
}

} // namespace

// A tree saved when the program ended comes back at start as it was saved,
// connecting nothing; the first row the user opens reads it afresh from the
// server: a table dropped since is gone and the table there now shows.
TEST_P(MorrowInterfaceCommands, ATreeRestoredAtStartIsReadFromTheServerWhenTheUserOpensIt)
{
    ASSERT_TRUE(treeEntry(target().treePath));
    // Taken after the walk to the table, because only levels that were loaded can be part of what
    // is saved.
    QVariantList saved = m_document->databaseTreeViewController()->databaseTreeDictonaryRepresentation();
    const QString table = target().treePath.last();
    const QString dropped = QStringLiteral("morrow_dropped_since");
    ASSERT_TRUE(commandsRenameSavedEntry(saved, table, dropped)) << "the saved tree holds no entry " << table.toStdString();

    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    // A restored root knows its connection only by its id and gets the details from here. The
    // lambda holds its own pointer to them and hands out copies, so the tree can't change the
    // test's details.
    MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver([dbc](const QString& id) -> std::shared_ptr<MorrowDBC> {
        return id == dbc->connectionId() ? dbc->copyWithZone() : nullptr;
    });
    const auto forget = qScopeGuard([] { MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver({}); });
    // A new run: no client is left connected, and the first window's own
    // loads (its completion and search caches) have ended.
    ASSERT_TRUE(MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(60)));
    MorrowDatabaseConnectionPool::releaseAllConnections();
    Document* restored = m_controller->newDocument();
    // Passes the tree in the shape in which a window's saved state holds it, as a JSON array under
    // this key.
    restored->restoreState(QJsonObject{{QStringLiteral("DatabaseTreeDictonaryRepresentation"), QJsonArray::fromVariantList(saved)}});
    QBDatabaseTreeWrapperViewController* outline = restored->databaseTreeViewController()->treeWrapperViewController();
    QBDatabaseTreeModel* model = outline->treeModel();
    ASSERT_EQ(model->rootEntries().size(), 1);

    const bool isFile = dynamic_cast<const MorrowDBCFileProtocol*>(m_dbc.get()) != nullptr;
    // Shown as saved, and nothing connected.
    const QBDatabaseTreeEntryList savedChildren = model->rootEntries().first()->childTreeEntries().value_or(QBDatabaseTreeEntryList());
    ASSERT_FALSE(savedChildren.isEmpty());
    // Gives a load that shouldn't have been started the time to show itself before the checks.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    // The lists hold pointers, so equality means the very same entry objects. Entries read anew
    // under the same names would not be equal.
    EXPECT_TRUE(model->rootEntries().first()->childTreeEntries().value_or(QBDatabaseTreeEntryList()) == savedChildren)
        << "restoring read the tree again";
    EXPECT_EQ(MorrowDatabaseConnectionPool::runsInFlight(), 0);
    EXPECT_EQ(MorrowDatabaseConnectionPool::idleConnectionCount(*m_dbc), 0) << "restoring connected";

    // The user opens the table's folder again.
    QBDatabaseTreeEntryPointer folder = model->rootEntries().first();
    // Follows the saved entries as they are and loads nothing, so the first read is left to the
    // expanding below.
    for (QString name : target().treePath.mid(0, target().treePath.size() - 1)) {
        name.replace(QStringLiteral("{database}"), m_dbc->database());
        QBDatabaseTreeEntryPointer next;
        for (const QBDatabaseTreeEntryPointer& child : folder->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
            next = child->displayName() == name ? child : next;
        ASSERT_TRUE(next) << "the saved tree holds no " << name.toStdString();
        folder = next;
    }
    const QModelIndex folderRow = model->indexForEntry(folder.get());
    ASSERT_TRUE(folderRow.isValid());
    // The restored row may already be open, and expanding an open row does nothing. Closing it
    // first makes the second call count as the user's.
    outline->databaseOutlineView()->collapse(folderRow);
    outline->databaseOutlineView()->expand(folderRow);

    // The table's siblings as the tree shows them, each level walked afresh
    // (loaded where a user's expanding would load it).
    QStringList shown;
    const auto siblings = [&] {
        // Starts at the root again on each poll, because reading the tree replaces its entries and
        // a pointer kept from before could belong to the old ones.
        QBDatabaseTreeEntryPointer entry = model->rootEntries().value(0);
        for (QString name : target().treePath.mid(0, target().treePath.size() - 1)) {
            name.replace(QStringLiteral("{database}"), m_dbc->database());
            if (!entry)
                return false;
            if (!entry->childTreeEntries() && !entry->isLoadingAsync())
                entry->loadEntriesAsync(false);
            QBDatabaseTreeEntryPointer next;
            for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
                next = child->displayName() == name ? child : next;
            entry = next;
        }
        if (!entry)
            return false;
        if (!entry->childTreeEntries() && !entry->isLoadingAsync())
            entry->loadEntriesAsync(false);
        shown.clear();
        for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
            shown.append(child->displayName());
        // The table must have appeared and the dropped name must have gone. With only one of them
        // the list could be a mixture of the saved and the fresh one.
        return shown.contains(table) && !shown.contains(dropped);
    };
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] {
            // Read through the pool: its client waits there now (a database
            // file is read in place, with no server to connect to).
            return siblings() && (MorrowDatabaseConnectionPool::idleConnectionCount(*m_dbc) > 0 || isFile);
        },
        kCommandWait))
        << "shown: " << shown.join(u',').toStdString();
    restored->close();
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
}

// A restored tree says its roots are not connected, and is read from the
// server in the background as soon as its connection is made (a query's
// client connecting, File > Connect), not only when the user opens one of
// its rows: the root shows as connected, a table made since the tree was
// saved shows, the rows that were open open again, the selected one is
// selected again.
TEST_P(MorrowInterfaceCommands, ARestoredTreeIsReadInTheBackgroundOnceItsConnectionIsUp)
{
    if (target().makesAnotherTable.isEmpty())
        GTEST_SKIP() << "the server keeps only the test's table";
    if (dynamic_cast<const MorrowDBCFileProtocol*>(m_dbc.get()))
        GTEST_SKIP() << "a database file is read in place: no connection comes up";
    ASSERT_TRUE(treeEntry(target().treePath));
    // Saved before the extra table is made, so that table can only show up after a real read from
    // the server.
    const QVariantList saved = m_document->databaseTreeViewController()->databaseTreeDictonaryRepresentation();
    QStringList madePath = target().tablePath;
    madePath.last() += QStringLiteral("_since");
    const QString made = madePath.last();
    const auto escaper = m_dbc->escaper();
    const QString madeTable = escaper->escapeObjectPath(madePath);
    // The DROP comes first because a run that was broken off may have left the table behind.
    ASSERT_EQ(runScript(QStringLiteral("DROP TABLE IF EXISTS %1;\n").arg(madeTable)
                        + target().makesAnotherTable.arg(madeTable) + u';'),
              QString());
    // Drops the extra table however the test ends, so the tests after it find the server as they
    // expect it.
    const auto dropMade = qScopeGuard([&] { runScript(QStringLiteral("DROP TABLE %1;").arg(madeTable)); });

    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver([dbc](const QString& id) -> std::shared_ptr<MorrowDBC> {
        return id == dbc->connectionId() ? dbc->copyWithZone() : nullptr;
    });
    const auto forget = qScopeGuard([] { MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver({}); });
    // Both ways of bringing the connection up are tried, each with a newly restored window and an
    // empty pool.
    for (const bool byFileConnect : {false, true}) {
        SCOPED_TRACE(byFileConnect ? "File > Connect" : "a query's client");
        ASSERT_TRUE(MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(60)));
        MorrowDatabaseConnectionPool::releaseAllConnections();
        Document* restored = m_controller->newDocument();
        // Bound to one round of the loop, so the first window is closed before the second round
        // begins.
        const auto closeRestored = qScopeGuard([restored] {
            restored->close();
            MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        });
        restored->restoreState(QJsonObject{{QStringLiteral("DatabaseTreeDictonaryRepresentation"), QJsonArray::fromVariantList(saved)}});
        QBDatabaseTreeWrapperViewController* outline = restored->databaseTreeViewController()->treeWrapperViewController();
        QBDatabaseTreeModel* model = outline->treeModel();
        ASSERT_EQ(model->rootEntries().size(), 1);
        const auto rootNotConnected = [&] {
            return model->indexForEntry(model->rootEntries().value(0).get()).data(QBDatabaseTreeModel::NotConnectedRole).toBool();
        };
        EXPECT_TRUE(rootNotConnected());

        // The table's folder as the tree holds it now, nothing loaded.
        QStringList folderPath = target().treePath.mid(0, target().treePath.size() - 1);
        for (QString& name : folderPath)
            name.replace(QStringLiteral("{database}"), m_dbc->database());
        // Looks the folder up by name each time, since a read replaces the entries. It loads
        // nothing itself, so a change it sees was brought about by the program alone.
        const auto folderNow = [&]() -> QBDatabaseTreeEntryPointer {
            QBDatabaseTreeEntryPointer entry = model->rootEntries().value(0);
            for (const QString& name : folderPath) {
                QBDatabaseTreeEntryPointer next;
                for (const QBDatabaseTreeEntryPointer& child : entry ? entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())
                                                                     : QBDatabaseTreeEntryList())
                    next = child->displayName() == name ? child : next;
                entry = next;
            }
            return entry;
        };
        const auto namesUnder = [](const QBDatabaseTreeEntryPointer& entry) {
            QStringList names;
            for (const QBDatabaseTreeEntryPointer& child : entry ? entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())
                                                                 : QBDatabaseTreeEntryList())
                names.append(child->displayName());
            return names;
        };
        // Found among the saved entries, before any connection is made, and selected so that there
        // is a selection to be carried over.
        const QBDatabaseTreeEntryPointer savedFolder = folderNow();
        ASSERT_TRUE(savedFolder);
        ASSERT_FALSE(namesUnder(savedFolder).contains(made)) << "the restore read the server";
        outline->databaseOutlineView()->selectionModel()->select(model->indexForEntry(savedFolder.get()),
                                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

        // The other branch lets a query go through the pool, whose client connecting is the event
        // the tree should react to.
        if (byFileConnect)
            restored->openDBC(m_dbc->copyWithZone());
        else
            EXPECT_FALSE(serverRows(QStringLiteral("SELECT name FROM %1").arg(escaper->escapeObjectPath(target().tablePath))).isEmpty());
        QStringList shown;
        EXPECT_TRUE(MorrowTest::waitUntil(
            [&] {
                const QBDatabaseTreeEntryPointer folder = folderNow();
                shown = namesUnder(folder);
                // The fresh list must hold the new table beside the old one, the root must count
                // as connected and the folder must be open. The selection is demanded only in the
                // round where a query brought the connection up.
                return folder && !rootNotConnected() && shown.contains(made) && shown.contains(target().treePath.last())
                       && outline->databaseOutlineView()->isExpanded(model->indexForEntry(folder.get()))
                       && (byFileConnect || outline->currentlySelectedDatabaseTreeEntry() == folder);
            },
            kCommandWait))
            << "shown: " << shown.join(u',').toStdString() << "; selected: "
            << (outline->currentlySelectedDatabaseTreeEntry() ? outline->currentlySelectedDatabaseTreeEntry()->displayName().toStdString()
                                                              : std::string("nothing"));
    }
}

// A saved connection whose password was typed, not kept, comes back at start
// asking for nothing; the first refresh (or opened row) asks for it before
// its tree connects (the connect flow's prompt): a cancel leaves the saved
// entries as they were, with no error shown; the next refresh asks again,
// and the answer reads the tree anew from the server.
TEST_P(MorrowInterfaceCommands, ARestoredConnectionWithoutItsPasswordAsksForItWhenFirstRead)
{
    if (dynamic_cast<const MorrowDBCFileProtocol*>(m_dbc.get()))
        GTEST_SKIP() << "a database file needs no password";
    ASSERT_TRUE(treeEntry(target().treePath));
    MorrowTest::CurrentTestConnectionStores stores;
    QString needsNone;
    const auto connection = savedWithoutPassword(&needsNone);
    // The reason is looked at before the pointer. A filled reason means that the test doesn't
    // apply, while a null pointer without one is a failure.
    if (!needsNone.isEmpty())
        GTEST_SKIP() << needsNone.toStdString();
    ASSERT_TRUE(connection);

    const QVariantList saved = m_document->databaseTreeViewController()->databaseTreeDictonaryRepresentation();
    ASSERT_EQ(saved.size(), 1);
    const QString table = target().treePath.last();
    // The details the saved connection opens with, as they were but for the
    // password (a saved connection need not carry every login option back).
    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    // What the connection window changed in the saved connection, if anything.
    const auto edit = std::make_shared<std::function<void(MorrowDBC&)>>();
    MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver([dbc, edit](const QString& id) -> std::shared_ptr<MorrowDBC> {
        if (id != dbc->connectionId())
            return nullptr;
        // Each lookup gets a new copy with an empty password and, once a change is set, with that
        // change applied. The stored details keep their password, which the test needs later as
        // the right answer.
        std::shared_ptr<MorrowDBC> details = dbc->copyWithZone();
        details->setPassword(QString());
        if (*edit)
            (*edit)(*details);
        return details;
    });
    const auto forget = qScopeGuard([] { MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver({}); });
    // A new run: no client is left connected with the password.
    MorrowDatabaseConnectionPool::releaseAllConnections();

    const auto prompts = [&] { return openPasswordPrompts(); };
    QStringList shown;
    QStringList errors;
    const auto siblings = [&](const QBDatabaseTreeEntryPointer& from, bool load) {
        restoredTableSiblings(from, target().treePath, m_dbc->database(), load, &shown, &errors);
    };

    Document* restored = m_controller->newDocument();
    // A prompt still open when the test ends early is cancelled before its window is closed.
    const auto closeRestored = qScopeGuard([&] {
        for (QBPasswordRequiredWindowController* prompt : prompts())
            prompt->onCancel();
        restored->close();
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    });
    restored->restoreState(QJsonObject{{QStringLiteral("DatabaseTreeDictonaryRepresentation"), QJsonArray::fromVariantList(saved)}});
    QBDatabaseTreeViewController* tree = restored->databaseTreeViewController();
    QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
    ASSERT_EQ(model->rootEntries().size(), 1);
    const QBDatabaseTreeEntryPointer server = model->rootEntries().first();
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(prompts().isEmpty()) << "restoring asked for a password before the user asked for anything";
    // An item of the entry's menu that needs the server (a new query, making
    // a database, an import) asks for the password before it runs, never
    // failing at the server's "no password supplied"; Disconnect needs none.
    {
        // Opens the real context menu of the row, so the items come with whatever the tree adds to
        // them on the way. The menu is then found as the active popup.
        tree->treeWrapperViewController()->displayContextMenuForRow(model->indexForEntry(server.get()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << "the row's menu did not open";
        const auto closeMenu = qScopeGuard([menu] { menu->close(); });
        QAction* needsServer = nullptr;
        QAction* disconnect = nullptr;
        for (QAction* item : menu->actions()) {
            // Picks the first enabled item that has no submenu, isn't Refresh and isn't marked as
            // working without the server. Disconnect is set aside as the counterexample that must
            // carry this mark.
            if (item->text() == QLatin1String("Disconnect"))
                disconnect = item;
            else if (!needsServer && !item->menu() && !item->isSeparator() && item->isEnabled()
                     && item->text() != QLatin1String("Refresh") && !item->property(QBDatabaseTreeEntry::withoutServerProperty).toBool())
                needsServer = item;
        }
        ASSERT_TRUE(disconnect);
        EXPECT_TRUE(disconnect->property(QBDatabaseTreeEntry::withoutServerProperty).toBool());
        // A connector may have no such item, and then only Disconnect is tried.
        if (needsServer) {
            needsServer->trigger();
            // Looked at without waiting: the prompt has to be up by the time the click returns.
            ASSERT_EQ(prompts().size(), 1) << needsServer->text().toStdString() << " asked for no password";
            prompts().first()->onCancel();
            MorrowTest::pumpEvents(std::chrono::milliseconds(100));
        }
        disconnect->trigger();
        MorrowTest::pumpEvents(std::chrono::milliseconds(100));
        EXPECT_TRUE(prompts().isEmpty()) << "Disconnect asked for a password";
    }
    tree->doRefreshDatabaseTreeEntry(server);
    // Exactly one prompt must be open once the call returns. Two would mean that the refresh asked
    // twice.
    ASSERT_EQ(prompts().size(), 1) << "the first refresh asked for no password";
    EXPECT_EQ(prompts().first()->infoString(),
              QStringLiteral("A password may be required to connect to '%1'. Please enter a valid password.")
                  .arg(connection->alias().value_or(QString()).isEmpty() ? connection->serverHost() : *connection->alias()));
    EXPECT_FALSE(server->isLoadingAsync()) << "the tree connects before the password was given";
    // Kept as the yardstick for the rest of the test: as long as the list equals this one, nothing
    // was read from the server.
    const QBDatabaseTreeEntryList savedChildren = server->childTreeEntries().value_or(QBDatabaseTreeEntryList());
    ASSERT_FALSE(savedChildren.isEmpty());

    // Cancelled: what was saved stays, nothing connected, no error.
    prompts().first()->onCancel();
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_FALSE(server->isLoadingAsync());
    EXPECT_TRUE(server->childTreeEntries().value_or(QBDatabaseTreeEntryList()) == savedChildren) << "the saved entries were replaced";
    siblings(server, false);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u',').toStdString();
    EXPECT_TRUE(shown.contains(table)) << "shown: " << shown.join(u',').toStdString();
    // Saved again meanwhile (an edit in the connection window): still nothing
    // is tried without the password.
    ASSERT_TRUE(MorrowConnectionPersistance::sharedInstance().saveConnection(connection, nullptr));
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_FALSE(server->isLoadingAsync());
    EXPECT_TRUE(server->childTreeEntries().value_or(QBDatabaseTreeEntryList()) == savedChildren) << "the saved entries were replaced";

    tree->doRefreshDatabaseTreeEntry(server);
    ASSERT_EQ(prompts().size(), 1) << "the refresh asked for no password";
    prompts().first()->passwordTextField()->setText(m_dbc->password());
    prompts().first()->onAccept();
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] {
            siblings(server, true);
            // While the children are being loaded the optional may be empty, and value_or then
            // gives the saved list, which counts as unchanged. The wait therefore ends only when a
            // new list is in place, the table is in it and no level shows an error.
            return server->childTreeEntries().value_or(savedChildren) != savedChildren && errors.isEmpty()
                   && shown.contains(table);
        },
        kCommandWait))
        << "shown: " << shown.join(u',').toStdString() << " errors: " << errors.join(u',').toStdString();
    ASSERT_TRUE(server->dbc());
    // The root now carries the typed password, so its later reads won't have to ask again.
    EXPECT_EQ(server->dbc()->password(), m_dbc->password());
    EXPECT_TRUE(prompts().isEmpty());

    // Saved again now: whatever the tree reads again (a connector's root may
    // reload on the change), it reads with the password typed.
    ASSERT_TRUE(MorrowConnectionPersistance::sharedInstance().saveConnection(connection, nullptr));
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] {
            siblings(server, true);
            // Saving may or may not start a new read. The condition holds in both cases, provided
            // that what is shown in the end has no errors.
            return !server->isLoadingAsync() && errors.isEmpty() && shown.contains(table);
        },
        kCommandWait))
        << "shown: " << shown.join(u',').toStdString() << " errors: " << errors.join(u',').toStdString();
    EXPECT_EQ(server->dbc()->password(), m_dbc->password());
    EXPECT_TRUE(prompts().isEmpty());

    // Saved with another server, port or account: the password typed for the
    // old one does not go to the new one; the next read asks for it.
    const QList<std::pair<const char*, std::function<void(MorrowDBC&)>>> edits{
        {"host", [](MorrowDBC& details) { details.setHost(QStringLiteral("other-server.invalid")); }},
        {"port", [](MorrowDBC& details) { details.setPort((details.port() ? details.port() : details.defaultPort()) + 1); }},
        {"user", [](MorrowDBC& details) { details.setUsername(details.username() + QStringLiteral("_other")); }},
    };
    for (const auto& [field, change] : edits) {
        SCOPED_TRACE(field);
        // Puts the known password back before each change, so host, port and user are tried one at
        // a time and none profits from the one before.
        server->setDbc(m_dbc->copyWithZone());
        ASSERT_EQ(server->dbc()->password(), m_dbc->password());
        *edit = change;
        // The change is set before saving, because saving is what makes the tree look up the
        // details again.
        ASSERT_TRUE(MorrowConnectionPersistance::sharedInstance().saveConnection(connection, nullptr));
        MorrowTest::pumpEvents(std::chrono::milliseconds(300));
        ASSERT_TRUE(server->dbc());
        EXPECT_TRUE(server->dbc()->password().isEmpty()) << "the password typed for the old " << field << " went with the new one";
        EXPECT_FALSE(server->isLoadingAsync()) << "the tree reads the edited connection without its password";
        tree->doRefreshDatabaseTreeEntry(server);
        ASSERT_EQ(prompts().size(), 1) << "the refresh after the edit asked for no password";
        prompts().first()->onCancel();
        // The cancelled prompt must be gone before the next field, since that round again expects
        // exactly one.
        MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    }
    *edit = {};
}

// A restored query tab of a connection whose password is not kept asks for
// it at its first run, as the connection window does, and connects only
// then; no "Connection ready" comes before a session is. A tab whose login
// failed works once its connection has the password.
TEST_P(MorrowInterfaceCommands, ARestoredQueryTabAsksForThePasswordNotKeptAndWorksOnceItIsGiven)
{
    if (dynamic_cast<const MorrowDBCFileProtocol*>(m_dbc.get()))
        GTEST_SKIP() << "a database file needs no password";
    MorrowTest::CurrentTestConnectionStores stores;
    QString needsNone;
    const auto connection = savedWithoutPassword(&needsNone);
    if (!needsNone.isEmpty())
        GTEST_SKIP() << needsNone.toStdString();
    ASSERT_TRUE(connection);
    MorrowDatabaseConnectionPool::releaseAllConnections();
    const auto prompts = [&] { return openPasswordPrompts(); };
    const auto messages = [](QBQueryTabViewController* tab) { return tab->queryTabResultsViewController()->messagesText().string(); };
    // The table's names, a query every test server answers, ran well.
    const QString names = QStringLiteral("SELECT name FROM %1 ORDER BY name").arg(m_dbc->escaper()->escapeObjectPath(target().tablePath));
    // The status starts with "Finished" for a failed run too, so a good run is told apart by the
    // missing word "error".
    const auto shows = [&](QBQueryTabViewController* tab) {
        return MorrowTest::waitUntil(
                   [&] { return !tab->isRunning() && tab->statusText().startsWith(QLatin1String("Finished")); }, kCommandWait)
            && !tab->statusText().contains(QStringLiteral("error"));
    };

    std::shared_ptr<MorrowDBC> withoutPassword = m_dbc->copyWithZone();
    // The password is emptied on a copy, because m_dbc still has to supply the right one for the
    // answer.
    withoutPassword->setPassword(QString());
    SQLDocument* document = m_document->addQueryTabWithText(QString(), QStringLiteral("Restored"), withoutPassword);
    ASSERT_TRUE(document);
    auto* tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController());
    ASSERT_TRUE(tab);
    tab->setQueryText(names);
    // Starts a run and tells whether exactly one prompt came up. It is used again after the
    // cancel, where it shows that the tab asks anew.
    const auto askedOnRun = [&] {
        tab->onExecuteAllQueries(QVariant());
        return MorrowTest::waitUntil([&] { return prompts().size() == 1; }, kCommandWait);
    };
    ASSERT_TRUE(askedOnRun()) << messages(tab).toStdString();
    EXPECT_FALSE(tab->isRunning()) << "the run connects before the password was given";
    EXPECT_FALSE(messages(tab).contains(QStringLiteral("Connection ready")));
    // Cancelled: the tab keeps its text and connection, unconnected, and asks again.
    prompts().first()->onCancel();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return prompts().isEmpty(); }, kCommandWait));
    EXPECT_EQ(tab->statusText(), QStringLiteral("Not run: no password was given."));
    // A run that did not take place must leave the typed text alone.
    EXPECT_EQ(tab->queryTextView()->string(), names);
    ASSERT_TRUE(tab->TabViewController::dbc());
    EXPECT_EQ(tab->TabViewController::dbc()->connectionId(), m_dbc->connectionId());
    ASSERT_TRUE(askedOnRun());
    prompts().first()->passwordTextField()->setText(m_dbc->password());
    prompts().first()->onAccept();
    EXPECT_TRUE(shows(tab)) << messages(tab).toStdString();
    // One message for one session: the cancelled attempt must not have announced a connection of
    // its own.
    EXPECT_EQ(messages(tab).count(QStringLiteral("Connection ready")), 1) << messages(tab).toStdString();
    // Asked once: the next run goes on the session.
    tab->setQueryText(names);
    tab->onExecuteAllQueries(QVariant());
    EXPECT_TRUE(shows(tab)) << messages(tab).toStdString();
    EXPECT_TRUE(prompts().isEmpty());

    // A refused password: the server's error, the text kept, nothing of it
    // saved, and the next run asks again instead of failing on it for ever.
    MorrowDatabaseConnectionPool::releaseAllConnections();
    std::shared_ptr<MorrowDBC> mistypedDetails = m_dbc->copyWithZone();
    mistypedDetails->setPassword(QString());
    SQLDocument* mistypedDocument = m_document->addQueryTabWithText(QString(), QStringLiteral("Mistyped"), mistypedDetails);
    auto* mistyped = qobject_cast<QBQueryTabViewController*>(mistypedDocument->tabViewController());
    ASSERT_TRUE(mistyped);
    mistyped->setQueryText(names);
    mistyped->onExecuteAllQueries(QVariant());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return prompts().size() == 1; }, kCommandWait));
    prompts().first()->passwordTextField()->setText(QStringLiteral("not the password"));
    prompts().first()->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return prompts().isEmpty() && !mistyped->isRunning() && !mistyped->statusText().isEmpty(); }, kCommandWait));
    // A server that accepts any password finishes without an error here, so the checks on a
    // refusal apply only where there was one.
    if (mistyped->statusText().contains(QStringLiteral("error"))) {
        EXPECT_EQ(mistyped->queryTextView()->string(), names);
        EXPECT_FALSE(messages(mistyped).contains(QStringLiteral("Connection ready"))) << messages(mistyped).toStdString();
        // Reads the saved connection back to make sure that the mistyped password did not find its
        // way into it.
        const auto kept = MorrowConnectionPersistance::sharedInstance().recentConnectionForId(m_dbc->connectionId());
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->password().value_or(QString()).isEmpty());
        mistyped->onExecuteAllQueries(QVariant());
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return prompts().size() == 1; }, kCommandWait)) << messages(mistyped).toStdString();
        prompts().first()->passwordTextField()->setText(m_dbc->password());
        prompts().first()->onAccept();
        EXPECT_TRUE(shows(mistyped)) << messages(mistyped).toStdString();
    }

    // A tab whose login failed: its error comes with no "Connection ready",
    // and once the connection learns the password (a connect through the
    // connection window) the tab's next run works.
    std::shared_ptr<MorrowDBC> wrong = m_dbc->copyWithZone();
    // This tab starts with a wrong password and not with none, so it tries to log in without
    // asking and fails at the server.
    wrong->setPassword(QStringLiteral("not the password"));
    SQLDocument* failing = m_document->addQueryTabWithText(QString(), QStringLiteral("Refused"), wrong);
    auto* refused = qobject_cast<QBQueryTabViewController*>(failing->tabViewController());
    ASSERT_TRUE(refused);
    refused->setQueryText(names);
    refused->onExecuteAllQueries(QVariant());
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            return !refused->isRunning()
                && (refused->statusText().contains(QStringLiteral("error")) || refused->statusText().startsWith(QStringLiteral("Finished")));
        },
        kCommandWait));
    // A test server that takes any password has nothing more to show.
    if (!refused->statusText().contains(QStringLiteral("error")))
        return;
    EXPECT_FALSE(messages(refused).contains(QStringLiteral("Connection ready"))) << messages(refused).toStdString();
    // Tells the process that this connection has a new password, addressed by its id. The refused
    // tab must pick it up without being opened again.
    MorrowDBC::postPasswordChangedNotification(m_dbc->connectionId(), m_dbc->password());
    refused->onExecuteAllQueries(QVariant());
    EXPECT_TRUE(shows(refused)) << messages(refused).toStdString();
}

// A session that ends inside an open transaction (its server stopped, or
// the session killed) loses the transaction: the next run says so, and is
// never run again on a fresh session outside the transaction it belongs to.
TEST_P(MorrowInterfaceCommands, ASessionLostInsideATransactionSaysItsChangesWereRolledBack)
{
    if (target().endsSession.isEmpty())
        GTEST_SKIP() << "the server keeps no transaction for a tab";
    const QString table = m_dbc->escaper()->escapeObjectPath(target().tablePath);
    SQLDocument* document = m_document->addQueryTabWithText(QString(), QStringLiteral("Lost"), m_dbc->copyWithZone());
    ASSERT_TRUE(document);
    auto* tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController());
    ASSERT_TRUE(tab);
    const auto messages = [&] { return tab->queryTabResultsViewController()->messagesText().string(); };
    // Opens a transaction, changes rows in it and then shows a row of the marker and the session's
    // identity. The test needs that identity to end exactly this session.
    tab->setQueryText(QStringLiteral("START TRANSACTION;\nUPDATE %1 SET note = 'lost';\nSELECT 'begun', %2;")
                          .arg(table, target().readsSession));
    tab->onExecuteAllQueries(QVariant());
    QString session;
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            if (tab->isRunning())
                return false;
            for (QBResultSetViewController* grid : tab->queryTabResultsViewController()->resultViewHolder()) {
                const auto rows = grid->resultSet();
                // Cell 0 holds the marker that singles out the right grid, cell 1 the session to
                // be ended.
                if (rows && rows->finished() && rows->numberOfRows() == 1 && rows->cellAt(0, 0).toString() == QLatin1String("begun"))
                    session = rows->cellAt(0, 1).toString();
            }
            return !session.isEmpty();
        },
        kCommandWait))
        << messages().toStdString();
    // Another session sees none of the changes, which shows that they are still uncommitted when
    // the session is ended.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE note = 'lost'").arg(table)),
              QList<QStringList>{{QStringLiteral("0")}});

    // Sent on a different connection, because the tab's own session is the one to be ended.
    ASSERT_EQ(runScript(target().endsSession.arg(session)), QString());
    // COMMIT is the telling case: on a fresh session it would succeed with nothing to commit, and
    // the user would believe that the changes were kept.
    tab->setQueryText(QStringLiteral("COMMIT"));
    tab->onExecuteAllQueries(QVariant());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !tab->isRunning() && tab->statusText().startsWith(QLatin1String("Finished")); },
                                      kCommandWait))
        << tab->statusText().toStdString();
    EXPECT_TRUE(tab->statusText().contains(QStringLiteral("error"))) << "the COMMIT ran on another session: " << messages().toStdString();
    EXPECT_TRUE(messages().contains(QStringLiteral("the server rolled back the transaction and every change made in it")))
        << messages().toStdString();
    // The lost changes must not have reached the table by any other way either.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE note = 'lost'").arg(table)),
              QList<QStringList>{{QStringLiteral("0")}});
}

// A table an import made (told to the tree as the import tells it, with the
// import's own details) joins a table list that was read, beside the others;
// a list not read yet stays so, and lists every table once read.
TEST_P(MorrowInterfaceCommands, ATableMadeByAnImportJoinsTheTreeAndTheOthersStay)
{
    if (target().makesAnotherTable.isEmpty())
        GTEST_SKIP() << "the server keeps only the test's table";
    const auto escaper = m_dbc->escaper();
    // Derives the path of a further table beside the test's own, with the suffix added to the last
    // part only.
    const auto made = [&](const QString& suffix) {
        QStringList path = target().tablePath;
        path.last() += suffix;
        return path;
    };
    const QStringList unread = made(QStringLiteral("_imported_unread"));
    const QStringList read = made(QStringLiteral("_imported_read"));
    const auto make = [&](const QStringList& path) {
        const QString table = escaper->escapeObjectPath(path);
        return runScript(QStringLiteral("DROP TABLE IF EXISTS %1;\n").arg(table) + target().makesAnotherTable.arg(table) + u';');
    };
    // Made before the tree is walked, so a list read later has this table in it without being
    // told.
    ASSERT_EQ(make(unread), QString());
    // Covers both tables, though the second is made only further down. Dropping one that isn't
    // there merely returns an error text that nobody reads.
    const auto dropMade = qScopeGuard([&] {
        for (const QStringList& path : {unread, read})
            runScript(QStringLiteral("DROP TABLE %1;").arg(escaper->escapeObjectPath(path)));
    });
    const QStringList folderPath = target().treePath.mid(0, target().treePath.size() - 1);
    // Walking to the folder expands the levels above it and not the folder itself, so its list may
    // still be unread at this point.
    const QBDatabaseTreeEntryPointer folder = treeEntry(folderPath);
    ASSERT_TRUE(folder);
    const auto shown = [&] {
        QStringList names;
        for (const QBDatabaseTreeEntryPointer& child : folder->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
            names.append(child->displayName());
        return names;
    };
    // Told while the list is not read: it stays unread. (A connector may
    // read its lists as the connection opens.)
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !folder->isLoadingAsync(); }, kCommandWait));
    const bool wasUnread = !folder->childTreeEntries();
    if (wasUnread) {
        MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath(unread, SQLObjectTypeTable, m_dbc->copyWithZone());
        // Time for a wrong reaction to show: a list holding nothing but the new table would hide
        // the others, because it would count as read.
        MorrowTest::pumpEvents(std::chrono::milliseconds(200));
        EXPECT_FALSE(folder->childTreeEntries()) << "the list was made of the new table alone: " << shown().join(u',').toStdString();
    }
    // This walk goes one level deeper and so makes the folder read its list.
    ASSERT_TRUE(treeEntry(target().treePath));
    // If the connector had read the list before, it may have done so before the table was made,
    // and then the table isn't expected in it.
    if (wasUnread) {
        EXPECT_TRUE(shown().contains(unread.last())) << shown().join(u',').toStdString();
    }
    EXPECT_TRUE(shown().contains(target().treePath.last())) << shown().join(u',').toStdString();
    // Made and told once the list is read: the table joins it, where the
    // connector's list takes objects made elsewhere.
    if (!dynamic_cast<MorrowDatabaseTreeEntryAddsObjectProtocol*>(folder.get()))
        return;
    ASSERT_EQ(make(read), QString());
    // The table exists on the server but not in the list, so its appearance below can only come
    // from the notification.
    ASSERT_FALSE(shown().contains(read.last()));
    MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath(read, SQLObjectTypeTable, m_dbc->copyWithZone());
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return shown().contains(read.last()); }, kCommandWait)) << shown().join(u',').toStdString();
    EXPECT_TRUE(shown().contains(target().treePath.last())) << shown().join(u',').toStdString();
}

// A restored connection whose SSH password is not kept: nothing is asked at
// start; the tunnel asks for it with its own sheet on the restored window
// while the tree first connects, and the answer reads the tree anew.
TEST_P(MorrowInterfaceCommands, ARestoredTunnelWithoutItsPasswordAsksForItWhileConnecting)
{
    if (!target().tunnelsThroughSSH)
        GTEST_SKIP() << "the connection is not tunnelled here";
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    // The tunnel has neither a key nor a password, so it can't open without asking.
    const std::shared_ptr<MorrowSSHTunnelModel> tunnel = tunnelWithoutPassword();
    ASSERT_TRUE(tunnel);
    ASSERT_TRUE(treeEntry(target().treePath));
    const QVariantList saved = m_document->databaseTreeViewController()->databaseTreeDictonaryRepresentation();
    ASSERT_EQ(saved.size(), 1);
    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    // The copies share one tunnel object, and with it the missing password.
    MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver([dbc, tunnel](const QString& id) -> std::shared_ptr<MorrowDBC> {
        if (id != dbc->connectionId())
            return nullptr;
        std::shared_ptr<MorrowDBC> details = dbc->copyWithZone();
        details->setSshTunnelModel(tunnel);
        return details;
    });
    const auto forget = qScopeGuard([] { MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver({}); });
    // A new run: no client and no tunnel is left open with the password.
    ASSERT_TRUE(MorrowDatabaseConnectionPool::releaseAllConnectionsAndTunnels());

    const auto openSheet = [&] { return openSSHPasswordSheet(); };
    Document* restored = m_controller->newDocument();
    // Whatever stage the test ends at, an open sheet is cancelled first, then the window closes,
    // and the tunnels go last, when nothing uses them any more.
    const auto closeRestored = qScopeGuard([&] {
        if (QBSSHTunnelRequestPasswordWindowController* asking = openSheet())
            asking->onCancel();
        restored->close();
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        MorrowDatabaseConnectionPool::releaseAllConnectionsAndTunnels();
    });
    restored->restoreState(QJsonObject{{QStringLiteral("DatabaseTreeDictonaryRepresentation"), QJsonArray::fromVariantList(saved)}});
    QBDatabaseTreeModel* model = restored->databaseTreeViewController()->treeWrapperViewController()->treeModel();
    ASSERT_EQ(model->rootEntries().size(), 1);
    const QBDatabaseTreeEntryPointer server = model->rootEntries().first();
    const QBDatabaseTreeEntryList savedChildren = server->childTreeEntries().value_or(QBDatabaseTreeEntryList());
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(openSheet(), nullptr) << "restoring opened the tunnel before the user asked for anything";
    // The user refreshes the connection.
    restored->databaseTreeViewController()->doRefreshDatabaseTreeEntry(server);
    // Here a wait is needed, because the tunnel asks in the course of connecting and not at the
    // moment of the refresh.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return openSheet() != nullptr; }, kCommandWait)) << "the tunnel asked for no password";
    ASSERT_TRUE(openSheet()->parentWidget());
    // Two windows are open, so the sheet has to belong to the one whose tree is connecting.
    EXPECT_EQ(openSheet()->parentWidget()->window(), restored->window());
    openSheet()->onAcceptWithPassword(qEnvironmentVariable("MORROW_TEST_SSH_PASSWORD"));

    QStringList shown;
    QStringList errors;
    const QString table = target().treePath.last();
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] {
            restoredTableSiblings(server, target().treePath, m_dbc->database(), true, &shown, &errors);
            // As long as the list equals the saved one nothing has been read, so the wait asks for
            // a different list that holds the table and shows no error.
            return server->childTreeEntries().value_or(savedChildren) != savedChildren && errors.isEmpty()
                   && shown.contains(table);
        },
        kCommandWait))
        << "shown: " << shown.join(u',').toStdString() << " errors: " << errors.join(u',').toStdString();
}

// A restored query tab on a tunnel whose SSH password is not kept: its
// first run asks for it with the tunnel's sheet on the tab's window; Cancel
// says why the run failed and keeps the tab's text, and the next run asks
// again and runs once it is given.
TEST_P(MorrowInterfaceCommands, ARestoredQueryTabOnATunnelWithoutItsPasswordAsksForItAtItsFirstRun)
{
    if (!target().tunnelsThroughSSH)
        GTEST_SKIP() << "the connection is not tunnelled here";
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const std::shared_ptr<MorrowSSHTunnelModel> tunnel = tunnelWithoutPassword();
    ASSERT_TRUE(tunnel);
    // A tunnel left open by earlier steps would carry the run without anyone being asked, so all
    // of them are closed first.
    ASSERT_TRUE(MorrowDatabaseConnectionPool::releaseAllConnectionsAndTunnels());
    const auto releaseTunnels = qScopeGuard([] { MorrowDatabaseConnectionPool::releaseAllConnectionsAndTunnels(); });
    const auto openSheet = [&] { return openSSHPasswordSheet(); };
    std::shared_ptr<MorrowDBC> details = m_dbc->copyWithZone();
    details->setSshTunnelModel(tunnel);
    SQLDocument* document = m_document->addQueryTabWithText(QString(), QStringLiteral("Tunnelled"), details);
    ASSERT_TRUE(document);
    auto* tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController());
    ASSERT_TRUE(tab);
    const QString names = QStringLiteral("SELECT name FROM %1 ORDER BY name").arg(m_dbc->escaper()->escapeObjectPath(target().tablePath));
    tab->setQueryText(names);
    const auto messages = [&] { return tab->queryTabResultsViewController()->messagesText().string(); };
    // Waits only for the end of the run. A failed run also reports "Finished", so the callers look
    // for the word "error" themselves.
    const auto finished = [&] {
        return MorrowTest::waitUntil([&] { return !tab->isRunning() && tab->statusText().startsWith(QLatin1String("Finished")); },
                                     kCommandWait);
    };

    tab->onExecuteAllQueries(QVariant());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return openSheet() != nullptr; }, kCommandWait)) << messages().toStdString();
    ASSERT_TRUE(openSheet()->parentWidget());
    EXPECT_EQ(openSheet()->parentWidget()->window(), tab->window());
    openSheet()->onCancel();
    // The tunnel goes on to the server's keyboard-interactive questions, if it asks any: cancelled too.
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            // Looks at the sheets on each poll, since the further questions may come at any time
            // after the first cancel.
            for (const QPointer<QDialog>& sheet : m_dialogs->sheets) {
                if (auto* prompts = qobject_cast<MorrowDynamicFieldWindowController*>(sheet.data()); prompts && !prompts->windowHasClosed())
                    prompts->onCancel();
            }
            return !tab->isRunning() && tab->statusText().startsWith(QLatin1String("Finished"));
        },
        kCommandWait))
        << messages().toStdString();
    EXPECT_TRUE(tab->statusText().contains(QStringLiteral("error"))) << tab->statusText().toStdString();
    // The messages must name the missing password as the cause, not just a connection that failed.
    EXPECT_TRUE(messages().contains(QStringLiteral("No SSH password was given"))) << messages().toStdString();
    EXPECT_EQ(tab->queryTextView()->string(), names);

    // The same tab runs again without being reopened, so the earlier cancel must not have been
    // remembered as the answer.
    tab->onExecuteAllQueries(QVariant());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return openSheet() != nullptr; }, kCommandWait)) << messages().toStdString();
    openSheet()->onAcceptWithPassword(qEnvironmentVariable("MORROW_TEST_SSH_PASSWORD"));
    ASSERT_TRUE(finished()) << messages().toStdString();
    EXPECT_FALSE(tab->statusText().contains(QStringLiteral("error"))) << messages().toStdString();
    // The password was good for the connection but must not be written into the model, which was
    // told not to remember it.
    EXPECT_FALSE(tunnel->sshPassword().value_or(QString()).size()) << "the typed SSH password was kept";
}

// Import ▸ From CSV on the table's entry adds the file's row to the table.
TEST_P(MorrowInterfaceCommands, ImportsACSVFileIntoTheTable)
{
    const QBDatabaseTreeEntryPointer table = treeEntry(target().treePath);
    ASSERT_TRUE(table);
    std::unique_ptr<QMenu> menu(table->menu(m_document->window()));
    ASSERT_TRUE(menu);
    QAction* fromCSV = nullptr;
    for (QAction* item : commandsClickableItems(menu.get()))
        fromCSV = item->text() == QStringLiteral("From CSV...") ? item : fromCSV;
    // A connector that can't import must not offer the item at all, and for it the test ends with
    // that check.
    if (!target().importsCSV) {
        EXPECT_FALSE(fromCSV) << "the table's menu offers an import the connector cannot do";
        return;
    }
    ASSERT_TRUE(fromCSV) << "the table's menu offers no Import from CSV";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    m_dialogs->openAnswer = {folder.filePath(QStringLiteral("rows.csv"))};
    {
        QFile file(m_dialogs->openAnswer.first());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("id,name,amount,created\n5,elderberry,3.10,2024-05-06\n");
    }
    // The import window the application gives the tree at start-up.
    QPointer<QBCSVImportHelper> importer;
    // Stays empty until the import reports back, which tells an import still running from one that
    // failed.
    std::optional<bool> imported;
    QBError failure;
    // The runner and the callback inside it refer to local variables of the test. The guard below
    // is declared after those variables and so runs before they go, taking the runner away and
    // deleting the importer.
    QBDatabaseTreeContextHelper::setImportDialogRunner(
        [&](const std::shared_ptr<MorrowDBC>& dbc, QWidget* window, QBCSVImportHelper::Format,
            const std::optional<QStringList>& tablePath, const QBDatabaseTreeContextHelper::ImportFinishedBlock&) {
            importer = new QBCSVImportHelper(dbc, window);
            importer->showCSVImportDialogDefaultTablePath(tablePath, [&](bool ok, const QString&, const QBError& error) {
                imported = ok;
                failure = error;
            });
        });
    const auto cleanUp = qScopeGuard([&] {
        QBDatabaseTreeContextHelper::setImportDialogRunner(nullptr);
        delete importer.data();
    });
    QBDatabaseTreeViewController* tree = m_document->databaseTreeViewController();
    QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
    // Selects the table again, so the command finds the entry it was opened for.
    tree->outlineView()->selectionModel()->select(model->indexForEntry(table.get()),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The import's windows load what they show once open.
    m_dialogs->opensSheets = true;
    QBDatabaseTreeMenuRouting::performAction(fromCSV, m_document->window());
    // The mapping window is made some time after the command, so both the helper and its window
    // are waited for.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return importer && importer->importTableColumnMappingWindowController(); }, kCommandWait))
        << m_dialogs->alerts.join(u'\n').toStdString();
    ImportColumnMappingWindowController* window = importer->importTableColumnMappingWindowController();
    ImportColumnMappingViewModel* mapping = window->viewModel();
    // Which table is chosen can be judged only when the lists of tables and of types have both
    // arrived.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !mapping->isLoadingTables() && !mapping->isLoadingTypes(); }, kCommandWait));
    // The import has to be aimed at the table whose menu was used and not at a new one made from
    // the file's name.
    ASSERT_TRUE(mapping->isExistingTableSelected()) << mapping->selectedTableID().toStdString();
    QPushButton* import = window->contentView()->importButton();
    ASSERT_TRUE(import->isEnabled());
    import->click();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return imported.has_value(); }, kCommandWait))
        << mapping->errorMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(*imported) << failure.localizedDescription().toStdString() << m_dialogs->alerts.join(u'\n').toStdString();
    // The file has one row, so exactly one name joins the four of the fixture.
    EXPECT_EQ(serverNames().join(u',').toStdString(), "apple,banana,cherry,date,elderberry");
}

namespace {

// The windows of the program's designers that are open.
int commandsOpenDesigners()
{
    int open = 0;
    // Looks through all widgets and counts those that are window controllers and visible, so a
    // designer that was made but never shown doesn't count.
    for (QWidget* widget : QApplication::allWidgets())
        open += qobject_cast<QBWindowController*>(widget) && widget->isVisible() ? 1 : 0;
    return open;
}

} // namespace

// The designer opens on the table, where the connector has one; where it has
// none, the table's menu offers no designer and the ways to it (the tree's
// key, the document's command) open nothing and end nothing.
TEST_P(MorrowInterfaceCommands, OpensTheDesigner)
{
    const QBDatabaseTreeEntryPointer table = treeEntry(target().treePath);
    ASSERT_TRUE(table);
    if (!target().hasDesigner) {
        std::unique_ptr<QMenu> menu(table->menu(m_document->window()));
        ASSERT_TRUE(menu);
        for (QAction* item : commandsClickableItems(menu.get())) {
            // Checked by the action's name and by the item's text, so a renamed item with the old
            // action is found, and the reverse as well.
            EXPECT_FALSE(item->property("action").toByteArray() == "alterTable"
                         || item->text().startsWith(QStringLiteral("Alter table"), Qt::CaseInsensitive))
                << "the table's menu offers a designer the connector does not have: " << item->text().toStdString();
        }
        // Other windows of this kind may already be open, so the count is compared with the one
        // from before and not with zero.
        const int before = commandsOpenDesigners();
        // Tries the two ways that don't go through the menu: the key on the tree's entry and the
        // document's own command.
        table->cmdRight();
        m_document->alterTable(target().tablePath, false, QVariantMap(), m_dbc);
        MorrowTest::pumpEvents(std::chrono::milliseconds(200));
        EXPECT_EQ(commandsOpenDesigners(), before);
        EXPECT_TRUE(m_dialogs->alerts.isEmpty()) << m_dialogs->alerts.join(u'\n').toStdString();
        return;
    }
    // Asks the details for the designer by the name of the operation, so the connector's own class
    // is used without naming it here. The path says which table it opens.
    QBWindowController* designer = m_dbc->performClassOperation(QBSharedDBCOperations::createTableDesignerWindowController,
                                                                target().tablePath, false, QVariantMap());
    ASSERT_TRUE(designer);
    // Closing may already delete the window. The QPointer turns null in that case, and the delete
    // below works on nothing.
    const QPointer<QWidget> guard(designer);
    designer->show();
    // Half a second for the designer to load the table, so an error while loading appears among
    // the alerts that are checked next.
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    EXPECT_TRUE(m_dialogs->alerts.isEmpty()) << m_dialogs->alerts.join(u'\n').toStdString();
    if (guard) {
        guard->close();
        delete guard.data();
    }
}
