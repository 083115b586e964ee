/*
 * Tests how the MySQL database tree lists, searches, renames, drops, exports and updates its
 * entries, together with the menus and sheets that start those actions. Plain tests build entries
 * by hand on connection details that need no server, while the server fixture creates a small
 * database with known objects and loads real nodes from it. Loading is asynchronous, so the tests
 * start an action, wait for a flag or signal with a time limit, and only then compare names. The
 * fixture's details object and counting delegate are shared by the roots a test makes. Tests that
 * replace process-wide hooks, such as the dialog provider or the window factories, put them back
 * before they end.
 */
#include "MorrowEditorScreenshotTheme.h"
#include "MorrowLogCapture.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowMySQLMacOSRegistration.h"
#include "MorrowTestSupport.h"
#include "MorrowTreeTestSupport.h"
#include "MySQLUITestSupport.h"
#include "Tree/MySQLDatabaseTreeContextHelper.h"
#include "Designer/MySQLTableColumnDesignerViewController.h"
#include "Designer/MySQLTableDesignerViewController.h"
#include "Designer/MySQLTableDesignerWindowController.h"
#include "MySQLTestSupport.h"
#include "Escaping/MorrowCraftedNames.h"
#include "Tree/MySQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MySQLDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/MySQLTreeEntryTableIndex.h"
#include "Tree/MySQLDatabaseTreeEntryServer.h"
#include "Tree/MySQLDatabaseTreeEntryDatabase.h"
#include "Tree/MySQLDatabaseTreeEntryStoredProcedure.h"
#include "Tree/MySQLDatabaseTreeEntryFunction.h"
#include "Tree/MySQLTreeEntryTriggerIndex.h"
#include "Tree/MySQLDatabaseTreeEntryUser.h"
#include "Tree/MySQLDatabaseTreeEntrySectionTables.h"
#include "Tree/MySQLDatabaseTreeEntrySectionViews.h"
#include "Tree/MySQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MySQLDatabaseTreeEntrySectionStoredProcedures.h"
#include "Tree/MySQLDatabaseTreeEntrySectionFunctions.h"
#include "Tree/MySQLDatabaseTreeEntrySectionTriggers.h"
#include "Tree/MySQLDatabaseTreeEntrySectionUsers.h"
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>
#include <MorrowMySQLCore/Version/MySQLVersionHelper.h>

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Autocomplete/QBAutocompleteWindowEntry.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>
#include <MorrowCore/Metadata/MorrowSearchDatabaseHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include <MorrowHelpers/Controls/Toasts/ToastContentView.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <MorrowHelpers/Controls/Toasts/ToastView.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Export/MorrowExportObjectsWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntryErrorDetails.h>

#include <QScopeGuard>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <MorrowMySQLCore/Designer/MySQLColumnModel.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <chrono>

namespace {

// Stands in for the tree panel: expanding, adding and removing do nothing, and only the loading
// callbacks leave a trace. With no context helper handed out, entries that use this delegate have
// nobody to answer their menu items; MySQLHelperTreeDelegate below overrides that.
class MySQLTreeDelegate : public QBDatabaseTreeEntryProtocol {
public:
    std::shared_ptr<MorrowDatabaseClientDelegate> sshDelegateForDBC(const std::shared_ptr<MorrowDBC>&) override { return nullptr; }
    void toggleTreeNodeExpanded(const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeEntryDidBeginLoading(const QBDatabaseTreeEntryPointer&) override { ++began; }
    void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer&) override { ++finished; }
    void databaseTreeAddEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    QObject* databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer&) override { return nullptr; }
    // Both counters only grow, so a test notes the value before an action and checks the
    // difference. They are atomic so that a callback from a loading thread and a read by the test
    // do not race.
    std::atomic<int> began{0};
    std::atomic<int> finished{0};
};

// Lists only the top level: a submenu appears by its title and its items are left out. Separators
// become "-", so a comparison with an expected list checks the grouping as well as the order.
QStringList itemTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Keeps the order of the entries, which is why comparing the result with a literal list also tests
// how the tree sorts.
QStringList namesOf(const QBDatabaseTreeEntryList& entries)
{
    QStringList names;
    for (const QBDatabaseTreeEntryPointer& entry : entries)
        names.append(entry->displayName());
    return names;
}

// Loads the entry and waits for its children.
QBDatabaseTreeEntryList loaded(const QBDatabaseTreeEntryPointer& entry)
{
    // The argument is false for an ordinary load and true where the tests want a refresh, so
    // children that are already there may be returned as they are.
    entry->loadEntriesAsync(false);
    // Both conditions matter: the optional tells "not loaded yet" from "loaded and empty", and the
    // flag tells whether a listing is still running. The result of the wait is ignored on purpose
    // of simplicity below: after a timeout without children the caller gets an empty list, and its
    // own comparison fails instead of a dereference of an empty optional.
    MorrowTest::waitUntil([&] { return entry->childTreeEntries().has_value() && !entry->isLoadingAsync(); },
                          std::chrono::seconds(20));
    return entry->childTreeEntries().value_or(QBDatabaseTreeEntryList());
}

// Returns the first child with this display name. Null means either that no child has the name or
// that the one found is of another type, because the cast happens after the name has matched and
// the search does not go on.
template <class Entry>
std::shared_ptr<Entry> childOf(const QBDatabaseTreeEntryList& children, const QString& name)
{
    for (const QBDatabaseTreeEntryPointer& child : children)
        if (child->displayName() == name)
            return std::dynamic_pointer_cast<Entry>(child);
    return nullptr;
}

// Builds details for tests that work without a server. The fresh UUID gives each call its own
// connection id, so what one test stores under that id, such as cached search rows, does not turn
// up in another.
std::shared_ptr<MySQLDatabaseConnectionDetails> offlineDetails(bool readOnly)
{
    // Runs on each call and also in the fixture's SetUp, so registration has to stand being
    // repeated within one process.
    registerMorrowMySQLCore();
    auto details = std::make_shared<MySQLDatabaseConnectionDetails>();
    details->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    details->setHost(QStringLiteral("db.example"));
    details->setUsername(QStringLiteral("ann"));
    details->setDatabase(QStringLiteral("shop"));
    details->setReadOnly(readOnly ? 1 : 0);
    return details;
}

} // namespace

// Pins the grey text beside a column. It depends on the type as well as on the size, so the table
// below pairs each kind of type with the text expected for it.
TEST(MySQLDatabaseTree, ColumnDetailsShowTheTypeAsTheDesignerDoes)
{
    struct Case {
        QString type, size;
        bool isUnsigned, zerofill, nullable;
        QString details;
    };
    // An integer's size is dropped unless zerofill is set: int with 11 gives "int", while bigint
    // with 20, unsigned and zerofill, gives "bigint(20) unsigned zerofill". Lengths and precisions
    // stay, as in varchar(255) and decimal(4,2). An enum's value list is left out and the type
    // keeps the case it was given in. An empty size adds no brackets.
    const QList<Case> cases{
        {QStringLiteral("varchar"), QStringLiteral("255"), false, false, false, QStringLiteral("varchar(255), not null")},
        {QStringLiteral("int"), QStringLiteral("11"), false, false, true, QStringLiteral("int, nullable")},
        {QStringLiteral("int"), QStringLiteral("10"), true, false, false, QStringLiteral("int unsigned, not null")},
        {QStringLiteral("tinyint"), QStringLiteral("3"), true, false, true, QStringLiteral("tinyint unsigned, nullable")},
        {QStringLiteral("decimal"), QStringLiteral("4,2"), false, false, true, QStringLiteral("decimal(4,2), nullable")},
        {QStringLiteral("bigint"), QStringLiteral("20"), true, true, false, QStringLiteral("bigint(20) unsigned zerofill, not null")},
        {QStringLiteral("ENUM"), QStringLiteral("'a','b'"), false, false, true, QStringLiteral("ENUM, nullable")},
        {QStringLiteral("datetime"), QString(), false, false, false, QStringLiteral("datetime, not null")}};
    for (const Case& one : cases) {
        // A new model for each case, so a flag set by one case cannot leak into the next.
        MySQLColumnModel column;
        column.setColumnType(one.type);
        column.setColumnSize(one.size);
        column.setIsUnsigned(one.isUnsigned);
        column.setIsZerofill(one.zerofill);
        column.setIsNullable(one.nullable);
        EXPECT_EQ(MySQLDatabaseTreeEntryDatabaseTableColumn::detailsFor(column), one.details);
    }
}

// Checks entry by entry what a read-only connection still offers. Some checks only look for an
// item, others compare the whole list, so a new item in a trigger's menu or in a "Script as"
// submenu fails here until it is added to the expectation.
TEST(MySQLDatabaseTree, ReadOnlyMenusKeepOnlyWhatReads)
{
    const auto details = offlineDetails(true);
    const auto table = MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("orders"));
    const auto view = MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("v"), true);
    const auto column = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabaseTableColumn>();
    const auto trigger = MySQLTreeEntryTriggerIndex::create(QStringLiteral("trg_audit"), {QStringLiteral("orders")});
    const auto user = MySQLDatabaseTreeEntryUser::create(QStringLiteral("ann"), QStringLiteral("%"));
    const auto procedure = MySQLDatabaseTreeEntryStoredProcedure::create(QStringLiteral("p"), QStringLiteral("p"));
    const auto function = MySQLDatabaseTreeEntryFunction::create(QStringLiteral("f"), QStringLiteral("f"));
    const auto procedures = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionStoredProcedures>();
    // The entries share the one details object, and the last part of the test relies on it:
    // switching the flag there is expected to change the view's menu without another setDbc.
    for (const QBDatabaseTreeEntryPointer& entry : QBDatabaseTreeEntryList{table, view, column, trigger, user, procedure, function, procedures})
        entry->setDbc(details);

    QWidget parent;
    const QStringList tableItems = itemTexts(table->menu(&parent));
    for (const QString& gone : {QStringLiteral("Alter table..."), QStringLiteral("Drop table..."), QStringLiteral("Insert..."),
                                QStringLiteral("Import"), QStringLiteral("Rename table...")})
        EXPECT_FALSE(tableItems.contains(gone)) << MySQLTest::text(gone);
    EXPECT_TRUE(tableItems.contains(QStringLiteral("Select top 1,000 rows")));
    QMenu* script = table->createScriptAsMenu(&parent);
    // The whole submenu is compared, so a read-only table may script its CREATE statement and
    // nothing else.
    EXPECT_EQ(itemTexts(script), QStringList{QStringLiteral("CREATE to")});
    EXPECT_FALSE(itemTexts(view->menu(&parent)).contains(QStringLiteral("Export")));
    // Checking the last item shows that no changing action follows the copy item in the column's
    // menu.
    EXPECT_EQ(itemTexts(column->menu(&parent)).last(), QStringLiteral("Copy column name"));
    // For users, procedures and functions nothing is left on a read-only connection, and their
    // menus are expected to be empty rather than filled with disabled items.
    EXPECT_TRUE(itemTexts(user->menu(&parent)).isEmpty());
    EXPECT_TRUE(itemTexts(procedure->menu(&parent)).isEmpty());
    EXPECT_TRUE(itemTexts(function->menu(&parent)).isEmpty());
    EXPECT_EQ(itemTexts(trigger->menu(&parent)), (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Script as")}));
    EXPECT_EQ(itemTexts(trigger->createScriptAsMenu(&parent)), QStringList{QStringLiteral("CREATE to")});
    // The section node differs from the procedure nodes above: it goes on offering its "New" item
    // while the connection is read-only.
    EXPECT_TRUE(itemTexts(procedures->menu(&parent)).contains(QStringLiteral("New Stored Procedure")));

    // A writable connection's view offers the view's items, never the table's.
    details->setReadOnly(0);
    // A second menu is built from the same view entry, so the flag has to be read when the menu is
    // made and not when the entry got its details.
    const QStringList viewItems = itemTexts(view->menu(&parent));
    EXPECT_TRUE(viewItems.contains(QStringLiteral("Drop view...")));
    EXPECT_FALSE(viewItems.contains(QStringLiteral("Rename table...")));
    EXPECT_FALSE(viewItems.contains(QStringLiteral("Import")));
}

namespace {

// Hands every entry the one context helper, as the tree panel does.
class MySQLHelperTreeDelegate : public MySQLTreeDelegate {
public:
    // Holds a plain pointer and does not own the helper, so the helper has to live as long as
    // entries may ask for it. The test below keeps helper and delegate in one scope, the helper
    // declared first.
    explicit MySQLHelperTreeDelegate(QObject* helper) : m_helper(helper) {}
    QObject* databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer&) override { return m_helper; }

private:
    QObject* m_helper;
};

// The leaf items no one answers, by their path in the menu.
QStringList mySQLUnansweredItems(QMenu* menu, const QString& path = QString())
{
    QStringList unanswered;
    // "Answered" is measured by the enabled state, so a leaf counts as unanswered exactly when its
    // action is disabled.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // The path grows with each level, so an item "CREATE to" inside "Script as" is reported as
        // "Script as > CREATE to" and can be told from an item of the same text elsewhere.
        const QString here = path.isEmpty() ? action->text() : path + QStringLiteral(" > ") + action->text();
        // A submenu is judged by its leaves alone. Its own enabled state is not looked at, and an
        // empty submenu reports nothing.
        if (action->menu())
            unanswered.append(mySQLUnansweredItems(action->menu(), here));
        else if (!action->isEnabled())
            unanswered.append(here);
    }
    return unanswered;
}

} // namespace

// Walks one entry of each kind through its menu with a real context helper behind it. An item
// added to a menu without a matching handler in the helper is expected to show up here as a
// disabled leaf with its path.
TEST(MySQLDatabaseTree, EveryItemOfAWritableConnectionsMenusIsAnswered)
{
    const auto details = offlineDetails(false);
    QBDatabaseTreeViewController panel;
    MySQLDatabaseTreeContextHelper helper(&panel);
    const auto delegate = std::make_shared<MySQLHelperTreeDelegate>(&helper);
    const auto server = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryServer>();
    const auto database = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabase>();
    database->setDatabaseName(QStringLiteral("shop"));
    // Column and index entries are named by setters after creation, unlike tables, triggers and
    // routines, which take their names through create. The names are set before a menu is asked
    // for.
    auto column = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabaseTableColumn>();
    column->setTableName(QStringLiteral("orders"));
    column->setColumnName(QStringLiteral("note"));
    auto index = QBDatabaseTreeEntry::create<MySQLTreeEntryTableIndex>();
    index->setTablePath({QStringLiteral("orders")});
    index->setIndexName(QStringLiteral("note_key"));
    // The first half of each pair is only a label: it names the kind in failure messages and picks
    // the two kinds that are allowed an unanswered item.
    const QList<std::pair<QString, QBDatabaseTreeEntryPointer>> entries{
        {QStringLiteral("server"), server},
        {QStringLiteral("database"), database},
        {QStringLiteral("tables"), QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionTables>()},
        {QStringLiteral("views"), QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionViews>()},
        {QStringLiteral("procedures"), QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionStoredProcedures>()},
        {QStringLiteral("functions"), QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionFunctions>()},
        {QStringLiteral("table"), MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("orders"))},
        {QStringLiteral("view"), MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("recent"), true)},
        {QStringLiteral("column"), column},
        {QStringLiteral("index"), index},
        {QStringLiteral("trigger"), MySQLTreeEntryTriggerIndex::create(QStringLiteral("trg_audit"), {QStringLiteral("orders")})},
        {QStringLiteral("procedure"), MySQLDatabaseTreeEntryStoredProcedure::create(QStringLiteral("p"), QStringLiteral("p"))},
        {QStringLiteral("function"), MySQLDatabaseTreeEntryFunction::create(QStringLiteral("f"), QStringLiteral("f"))},
        {QStringLiteral("user"), MySQLDatabaseTreeEntryUser::create(QStringLiteral("ann"), QStringLiteral("%"))}};
    for (const auto& [kind, entry] : entries) {
        // The details and the delegate go in before the menu is built, since the menu depends on
        // the read-only flag and on the helper that the delegate hands out.
        entry->setDbc(details);
        entry->setDelegate(delegate);
        QWidget parent;
        QMenu* menu = entry->menu(&parent);
        // Without this check an empty menu would pass, because it has no unanswered items either.
        EXPECT_FALSE(menu->actions().isEmpty()) << MySQLTest::text(kind);
        // "Run default query" waits for a default query to be set.
        const QStringList expected = kind == QStringLiteral("table") || kind == QStringLiteral("view")
                                         ? QStringList{QStringLiteral("Run default query")}
                                         : QStringList();
        EXPECT_EQ(mySQLUnansweredItems(menu), expected) << MySQLTest::text(kind);
    }

    // The flush items open their statement in a tab.
    QWidget parent;
    QStringList flushes;
    // Joins each item's text with the statement stored in its data map. If the key were not in the
    // map, value() would give an empty string and the entry would read "Flush Hosts: ", which
    // fails the comparison below.
    for (QAction* action : server->menu(&parent)->actions())
        if (action->text().startsWith(QStringLiteral("Flush")))
            flushes.append(action->text() + QStringLiteral(": ")
                           + action->data().toMap().value(QBApplicationIdentifier + QStringLiteral(".executeQueryQuery")).toString());
    EXPECT_EQ(flushes, (QStringList{QStringLiteral("Flush Hosts: FLUSH HOSTS;"), QStringLiteral("Flush Tables: FLUSH TABLES;"),
                                    QStringLiteral("Flush logs: FLUSH LOGS;")}));
}

// The scope compares routine types with their case: "FUNCTION" passes and "function" does not. The
// search rows further down hold routine types in capitals, so a row written in another case would
// not count as a routine for this scope.
TEST(MySQLDatabaseTree, ProgrammabilityScopeTakesRoutineTypesInCapitalsOnly)
{
    const auto programmability = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionProgrammability>();
    const auto scope = programmability->searchScope();
    EXPECT_TRUE(scope->validateEntryType(QStringLiteral("FUNCTION"), nullptr, {}));
    EXPECT_TRUE(scope->validateEntryType(QStringLiteral("PROCEDURE"), nullptr, {}));
    EXPECT_FALSE(scope->validateEntryType(QStringLiteral("function"), nullptr, {}));
    EXPECT_FALSE(scope->validateEntryType(QStringLiteral("TABLE"), nullptr, {}));
    // Refreshing it keeps its two sections.
    programmability->loadEntriesAsync(false);
    // Read straight after the load with no wait and no connection details, so the two sections
    // have to be in place by the time loadEntriesAsync returns.
    const QBDatabaseTreeEntryList before = programmability->childTreeEntries().value_or(QBDatabaseTreeEntryList());
    programmability->loadEntriesAsync(true);
    EXPECT_EQ(namesOf(before), (QStringList{QStringLiteral("Stored Procedures"), QStringLiteral("Functions")}));
    // The lists hold shared pointers, so this compares identity and not just names: a refresh has
    // to keep the very same section nodes, and with them whatever they have already loaded.
    EXPECT_EQ(programmability->childTreeEntries().value_or(QBDatabaseTreeEntryList()), before);
}

// Exercises addObject on a section whose children were set by hand, so no listing can hide a wrong
// position or a duplicate.
TEST(MySQLDatabaseTree, ACreatedTableTakesItsSortedPlaceOnce)
{
    const auto tables = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionTables>();
    tables->setDbc(offlineDetails(false));
    tables->setChildTreeEntries(QBDatabaseTreeEntryList{MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("alpha")),
                                                        MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("gamma"))});
    // Starts as true so that the check for false proves that addObject wrote the value and did not
    // just leave it alone.
    bool exists = true;
    EXPECT_TRUE(tables->addObject({QStringLiteral("Beta")}, 2, &exists));
    EXPECT_FALSE(exists);
    // The order ignores case. Compared by character code, "Beta" would come first, since a capital
    // B (66) sorts before a small a (97); here it belongs between "alpha" and "gamma".
    EXPECT_EQ(namesOf(*tables->childTreeEntries()), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("gamma")}));
    // Adding the same name again returns false and reports through the flag that the entry exists,
    // which lets a caller tell a duplicate from an object that does not belong here.
    EXPECT_FALSE(tables->addObject({QStringLiteral("Beta")}, 2, &exists));
    EXPECT_TRUE(exists);
    // The Tables section takes type 2 and turns type 4 away, and the count below confirms that
    // neither refused call changed the children.
    EXPECT_FALSE(tables->addObject({QStringLiteral("v")}, 4, &exists));
    EXPECT_EQ(tables->childTreeEntries()->size(), 3);
}

// Fills the search cache by hand and searches through a database node, which returns a filtered
// copy and needs no server for it.
TEST(MySQLDatabaseTree, SearchCopiesMatchTheCachedRowsAndSortByParts)
{
    const auto details = offlineDetails(false);
    // Uses one name for both the shown text and the object name, so a hit can be checked by its
    // display name.
    const auto row = [](const QString& name, const QString& type) {
        return QVariantMap{{QStringLiteral("display"), name}, {QStringLiteral("objectName"), name}, {QStringLiteral("type"), type}};
    };
    // Rows are stored under connection id, database and user name. The node built below carries
    // the same three values through its name and its details; with another value in any of them
    // the search would look in a different place.
    MorrowSearchDatabaseHelper::sharedInstance().cacheEntries(
        QList<QVariantMap>{row(QStringLiteral("Orders"), QStringLiteral("TABLE")), row(QStringLiteral("reorder"), QStringLiteral("TABLE")),
                           row(QStringLiteral("a.b"), QStringLiteral("TABLE")), row(QStringLiteral("c"), QStringLiteral("view")),
                           row(QStringLiteral("t10"), QStringLiteral("FUNCTION")), row(QStringLiteral("t9"), QStringLiteral("PROCEDURE")),
                           row(QStringLiteral("nightly"), QStringLiteral("EVENT"))},
        details->connectionId(), QStringLiteral("shop"), details->username());
    // Writes to the cache are queued, so without this wait the first search could run before the
    // rows are stored.
    MorrowSearchDatabaseHelper::sharedInstance().waitForPendingWrites();
    const auto database = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabase>();
    database->setDatabaseName(QStringLiteral("shop"));
    database->setDbc(details);

    // Turns a search into a list of names. A null copy and a copy without children both become an
    // empty list, so "nothing found" has a single form for the checks below.
    const auto hits = [&](const QString& text, qint32 type, bool ignoreCase) {
        const QBDatabaseTreeEntryPointer copy = database->copyWithSearchResults(text, {}, type, ignoreCase);
        return copy ? namesOf(copy->childTreeEntries().value_or(QBDatabaseTreeEntryList())) : QStringList();
    };
    // Type 3 matches at the start of the name: "ord" finds "Orders" but not "reorder", where the
    // same letters stand at index 2. With case respected, the next check, even "Orders" drops out
    // because of its capital O.
    EXPECT_EQ(hits(QStringLiteral("ord"), 3, true), QStringList{QStringLiteral("Orders")});
    EXPECT_TRUE(hits(QStringLiteral("ord"), 3, false).isEmpty());
    // Capturing starts only now, so the count below covers messages from the next search and not
    // from the two before it.
    MorrowTest::LogCapture log;
    // An empty text matches every row that can become a node. Numbers inside names compare by
    // value, so "t9" comes before "t10", case is ignored, and kinds are mixed rather than grouped.
    // The name with a dot, "a.b", comes after the names made of one part.
    EXPECT_EQ(hits(QString(), 3, true), (QStringList{QStringLiteral("c"), QStringLiteral("Orders"), QStringLiteral("reorder"),
                                                     QStringLiteral("t9"), QStringLiteral("t10"), QStringLiteral("a.b")}));
    // Seven rows were stored and six came back: a row of type EVENT gets no node, and the skip is
    // logged once.
    EXPECT_EQ(log.count(QStringLiteral("Unknown: EVENT")), 1);
    // A lower-case view type still makes a view.
    const QBDatabaseTreeEntryPointer copy = database->copyWithSearchResults(QStringLiteral("c"), {}, 0, false);
    // A fatal check, because the next line dereferences both the copy and its optional children.
    ASSERT_TRUE(copy);
    const auto view = childOf<MySQLDatabaseTreeEntryDatabaseTable>(*copy->childTreeEntries(), QStringLiteral("c"));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isView());
}

// Against the MariaDB test server: a database of its own with tables, a
// view, routines and a trigger.
class MySQLDatabaseTreeServer : public ::testing::Test {
protected:
    // Runs before each test of the fixture. Without the environment variable it returns early and
    // leaves the database name empty and the details null, which is why the tests begin with
    // MORROW_REQUIRE_SERVER before they touch either.
    void SetUp() override
    {
        registerMorrowMySQLCore();
        registerMorrowMySQLUI();
        if (qEnvironmentVariableIsEmpty("MORROW_TEST_MYSQL"))
            return;
        // A name made for this one test, so tests can share a server without meeting each other's
        // tables. It is stored before the statements run, so TearDown can also clean up after a
        // setup that failed halfway.
        database = MySQLTest::uniqueName(QStringLiteral("tree"));
        // The quoted prefix for object names: with a database called tree_1 it is `tree_1`.
        // including the dot. QString::arg replaces every %1 in a text, so the view and the
        // trigger, which need the prefix twice, still take one argument.
        const QString use = QStringLiteral("`%1`.").arg(database);
        // The names are picked for the checks: "Beta" with a capital shows whether sorting ignores
        // case, and orders carries a sized NOT NULL column, a second index and a trigger, so each
        // kind of child node has something to list.
        const QBError error = MySQLTest::runAsAdmin(
            {QStringLiteral("CREATE DATABASE `%1`").arg(database),
             QStringLiteral("CREATE TABLE %1orders (id INT PRIMARY KEY, note VARCHAR(255) NOT NULL, KEY note_key (note))").arg(use),
             QStringLiteral("CREATE TABLE %1Beta (n INT)").arg(use), QStringLiteral("CREATE TABLE %1alpha (n INT)").arg(use),
             QStringLiteral("CREATE VIEW %1recent AS SELECT id FROM %1orders").arg(use),
             QStringLiteral("CREATE PROCEDURE %1list_orders() SELECT 1").arg(use),
             QStringLiteral("CREATE FUNCTION %1one() RETURNS INT DETERMINISTIC RETURN 1").arg(use),
             QStringLiteral("CREATE TRIGGER %1trg_audit BEFORE INSERT ON %1orders FOR EACH ROW SET NEW.note = NEW.note").arg(use)});
        // A failure here is fatal, so GoogleTest skips the test body but still calls TearDown.
        ASSERT_TRUE(error.isNull()) << MySQLTest::text(error.localizedDescription());
        // Made only after the database exists, then pointed at it, since the tree shows the
        // database named in the details.
        details = MySQLTest::serverDetails(false);
        details->setDatabase(database);
    }

    // Drops the database if a name was given out, without checking the result, then releases the
    // pooled connections so that the next test starts with none left from this one.
    void TearDown() override
    {
        if (!database.isEmpty())
            MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE `%1`").arg(database)});
        MorrowDatabaseConnectionPool::releaseAllConnections();
    }

    // Each call gives a new root that has loaded nothing yet. The details and the delegate are
    // shared, so a change to the details affects roots made earlier too, and the counters add up
    // over the whole test.
    std::shared_ptr<MySQLDatabaseTreeEntryServer> makeRoot()
    {
        auto root = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryServer>();
        root->setDbc(details);
        root->setDelegate(delegate);
        return root;
    }

    QString database;
    std::shared_ptr<MySQLDatabaseConnectionDetails> details;
    // GoogleTest builds a new fixture object for each test, so the counters start at zero every
    // time.
    std::shared_ptr<MySQLTreeDelegate> delegate = std::make_shared<MySQLTreeDelegate>();
};

// Walks the tree from the server down to indexes, triggers, routines and users, and counts the
// listings on the way to show that repeated requests do not start a second one.
TEST_F(MySQLDatabaseTreeServer, ShowsTheNamedDatabaseWithItsObjects)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto root = makeRoot();
    const QBDatabaseTreeEntryList top = loaded(root);
    // Fatal, because the lines below use the first and last entries. Users come first and the
    // database last, an order that other tests of this fixture rely on as well.
    ASSERT_EQ(namesOf(top), (QStringList{QStringLiteral("Users"), database}));
    EXPECT_TRUE(top.last()->expanded());
    // The list of names is wider than what the tree shows: it also holds databases such as "mysql"
    // that have no node under this root.
    EXPECT_TRUE(root->allDatabaseNames().contains(database));
    EXPECT_TRUE(root->allDatabaseNames().contains(QStringLiteral("mysql")));
    // The MariaDB test server reports a version that starts with 10, and the root puts it after
    // the word MySQL.
    EXPECT_TRUE(root->details().startsWith(QStringLiteral("MySQL 10."))) << MySQLTest::text(root->details());
    // Refresh during a listing starts nothing.
    const int began = delegate->began;
    // Both calls return true, although the second finds a listing already running. The difference
    // of one below shows that it joined that listing instead of starting another.
    EXPECT_TRUE(root->loadEntriesAsync(true));
    EXPECT_TRUE(root->loadEntriesAsync(true));
    MorrowTest::waitUntil([&] { return !root->isLoadingAsync(); }, std::chrono::seconds(20));
    EXPECT_EQ(delegate->began - began, 1);

    // The refresh replaced the nodes, so the database is taken from the root again; the list in
    // top still holds the nodes of the first listing.
    const QBDatabaseTreeEntryPointer node = root->childTreeEntries()->last();
    const int beforeSections = delegate->began;
    const QBDatabaseTreeEntryList sections = loaded(node);
    EXPECT_EQ(namesOf(sections), (QStringList{QStringLiteral("Tables"), QStringLiteral("Views"), QStringLiteral("Programmability")}));
    // The three sections are fixed and need no listing, so the delegate is not told of any loading
    // when the database node opens.
    EXPECT_EQ(delegate->began, beforeSections);

    const QBDatabaseTreeEntryPointer tables = sections.at(0);
    // Three ordinary loads follow each other, two here and one inside loaded(), and together they
    // may begin one listing.
    EXPECT_TRUE(tables->loadEntriesAsync(false));
    EXPECT_TRUE(tables->loadEntriesAsync(false));
    const QBDatabaseTreeEntryList tableNodes = loaded(tables);
    EXPECT_EQ(delegate->began - beforeSections, 1);
    EXPECT_EQ(namesOf(tableNodes), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("orders")}));

    const QBDatabaseTreeEntryList orders = loaded(tableNodes.last());
    // Columns keep the order of the table definition, and the two sections follow them. The fixed
    // places are used below: index 2 is Indexes and index 3 is Triggers.
    EXPECT_EQ(namesOf(orders), (QStringList{QStringLiteral("id"), QStringLiteral("note"), QStringLiteral("Indexes"), QStringLiteral("Triggers")}));
    EXPECT_EQ(orders.at(1)->details(), QStringLiteral("varchar(255), not null"));
    // The column was declared INT, and the text carries no display width even if the server
    // reports one.
    EXPECT_EQ(orders.at(0)->details(), QStringLiteral("int, not null"));
    EXPECT_EQ(namesOf(loaded(orders.at(2))), (QStringList{QStringLiteral("PRIMARY"), QStringLiteral("note_key")}));
    EXPECT_EQ(namesOf(loaded(orders.at(3))), QStringList{QStringLiteral("trg_audit")});

    EXPECT_EQ(namesOf(loaded(sections.at(1))), QStringList{QStringLiteral("recent")});
    // The programmability node holds procedures at index 0 and functions at index 1, and each of
    // them lists only its own kind of routine.
    const QBDatabaseTreeEntryList routines = loaded(sections.at(2));
    EXPECT_EQ(namesOf(loaded(routines.at(0))), QStringList{QStringLiteral("list_orders")});
    EXPECT_EQ(namesOf(loaded(routines.at(1))), QStringList{QStringLiteral("one")});

    // Loads the Users node of the first listing. The list in top still owns it, so it can be
    // loaded although the root has new children by now.
    const QStringList users = namesOf(loaded(top.first()));
    EXPECT_TRUE(users.contains(QStringLiteral("morrow"))) << MySQLTest::text(users.join(u','));
}

// A database whose name only begins with the named one stays out; a second
// account is listed beside the test login.
TEST_F(MySQLDatabaseTreeServer, OnlyTheNamedDatabaseShowsAndItExpandsOnTheFirstListingOnly)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    // The longer name starts with the whole of the fixture's name, so a filter that compared only
    // the beginning would let it into the tree.
    const QString longer = database + QStringLiteral("2");
    const QString account = MySQLTest::uniqueName(QStringLiteral("acct"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE DATABASE `%1`").arg(longer),
                                       QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY 'x'").arg(account)})
                    .isNull());
    const auto root = makeRoot();
    const QBDatabaseTreeEntryList top = loaded(root);
    EXPECT_EQ(namesOf(top), (QStringList{QStringLiteral("Users"), database}));
    for (const QString& name : {database, longer, QStringLiteral("mysql")})
        EXPECT_TRUE(root->allDatabaseNames().contains(name)) << MySQLTest::text(name);
    ASSERT_FALSE(top.isEmpty());
    EXPECT_TRUE(top.last()->expanded());
    const QStringList users = namesOf(loaded(top.first()));
    EXPECT_TRUE(users.contains(QStringLiteral("morrow"))) << MySQLTest::text(users.join(u','));
    EXPECT_TRUE(users.contains(account)) << MySQLTest::text(users.join(u','));

    // A refresh makes a new database node and leaves it collapsed.
    root->loadEntriesAsync(true);
    // Waits on the flag alone: the children of the first listing are still set during a refresh,
    // so waiting for them to exist would end at once.
    MorrowTest::waitUntil([&] { return !root->isLoadingAsync(); }, std::chrono::seconds(20));
    const QBDatabaseTreeEntryList again = root->childTreeEntries().value_or(QBDatabaseTreeEntryList());
    ASSERT_EQ(namesOf(again), (QStringList{QStringLiteral("Users"), database}));
    // Compares pointers. The list in top keeps the old node alive, so the new node cannot happen
    // to sit at the same address.
    EXPECT_NE(again.last(), top.last());
    EXPECT_FALSE(again.last()->expanded());
    // TearDown only knows the fixture's own database, so the extra database and the account are
    // removed here.
    MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE `%1`").arg(longer), QStringLiteral("DROP USER '%1'@'localhost'").arg(account)});
}

TEST_F(MySQLDatabaseTreeServer, AMySQL4ServerListsTablesDirectlyWithoutTriggers)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    // The version is stored under the connection id before the root loads anything. The tree then
    // goes by it and not by what the server would report, so a modern server can stand in for an
    // old one.
    MySQLVersionHelper::sharedInstance().setVersion(QStringLiteral("4.1.22"), details->connectionId());
    const auto root = makeRoot();
    const QBDatabaseTreeEntryList top = loaded(root);
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(root->details(), QStringLiteral("MySQL 4.1.22"));
    // MySQL gained views, stored routines and triggers with version 5.0. For 4.1 the database node
    // therefore holds the tables directly, with no sections in between, and a table ends with its
    // indexes.
    const QBDatabaseTreeEntryList tables = loaded(top.last());
    EXPECT_EQ(namesOf(tables), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("orders")}));
    const QBDatabaseTreeEntryList orders = loaded(tables.last());
    EXPECT_EQ(namesOf(orders).last(), QStringLiteral("Indexes"));
}

// Shows that a listing that fails does not leave the tree empty: an error entry takes the place of
// the database and the Users section stays usable.
TEST_F(MySQLDatabaseTreeServer, AFailedListingShowsItsErrorAndASampleConnectionNoUsers)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    // Only the details change. The fixture keeps its own copy of the real name in its database
    // member, so TearDown still drops the right one.
    details->setDatabase(QStringLiteral("no_such_database_here"));
    const auto root = makeRoot();
    const QBDatabaseTreeEntryList top = loaded(root);
    ASSERT_EQ(top.size(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<MySQLDatabaseTreeEntrySectionUsers>(top.first()));
    EXPECT_TRUE(std::dynamic_pointer_cast<QBDatabaseTreeEntryErrorDetails>(top.last()));
    EXPECT_TRUE(root->allDatabaseNames().isEmpty());
    details->setIsSampleDBC(true);
    // The temporary root lives until the end of the full expression, long enough for loaded() to
    // return; the list then keeps the children alive by itself.
    const QBDatabaseTreeEntryList sample = loaded(makeRoot());
    // For a sample connection the Users section is left out, so only one entry remains.
    ASSERT_EQ(sample.size(), 1);
    EXPECT_FALSE(std::dynamic_pointer_cast<MySQLDatabaseTreeEntrySectionUsers>(sample.first()));
}

namespace {

// Accepts the helper's drop sheet once its statement is loaded; true when it ran.
bool mySQLRunDropSheet(MySQLDatabaseTreeContextHelper& helper)
{
    // Null when no drop sheet was opened, for instance because the confirm call before it did not
    // get that far.
    QBSQLPreviewSQLConfirmWindowController* window = helper.sqlConfirmWindow();
    if (!window)
        return false;
    // Called by hand because the sheet is not put on screen here, and it starts loading the
    // statement. Accepting waits until the loading is over, so that there is a statement to run.
    window->windowDidLoad();
    if (!MorrowTest::waitUntil([&] { return !window->isLoading(); }))
        return false;
    // The spy has to exist before onAccept, or a signal sent during that call would be missed. The
    // signal marks the end of the run and not its success: a drop that the server refuses also
    // returns true here, so callers check alerts and children themselves.
    QSignalSpy ran(window, &QBSQLPreviewSQLConfirmWindowController::runFinished);
    window->onAccept();
    const bool finished = MorrowTest::waitUntil([&] { return !ran.isEmpty(); }, std::chrono::seconds(20));
    // Gives queued events a moment to arrive, so that the tree and the toasts have reacted before
    // the caller looks at them.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    return finished;
}

} // namespace

TEST(MySQLTreeActions, RenameRulesAndStatements)
{
    // Letters outside ASCII, digits and underscores are valid, and so is a reserved word, since
    // the statement quotes its names.
    for (const QString& good : {QStringLiteral("orders"), QStringLiteral("ordrë_2"), QStringLiteral("select")})
        EXPECT_TRUE(MySQLDatabaseTreeContextHelper::isValidRenameName(good)) << MySQLTest::text(good);
    for (const QString& bad : {QStringLiteral("a-b"), QStringLiteral("a b"), QString(), QStringLiteral("a`b")})
        EXPECT_FALSE(MySQLDatabaseTreeContextHelper::isValidRenameName(bad)) << MySQLTest::text(bad);
    const auto details = offlineDetails(false);
    // A backtick inside a name is doubled, so o`ld becomes `o``ld`. The sheet would refuse such a
    // name as the new one, but a table may already carry it, so the statement has to quote the old
    // name correctly as well.
    EXPECT_EQ(MySQLDatabaseTreeContextHelper::renameTableStatement(*details, QStringLiteral("o`ld"), QStringLiteral("select")),
              QStringLiteral("ALTER TABLE `o``ld` RENAME TO `select`"));
    // The export mappings do not depend on the tree panel, so the helper can do without one here.
    // Their order is part of the check.
    MySQLDatabaseTreeContextHelper helper(nullptr);
    QStringList types;
    for (const MorrowExportObjectMapping& mapping : helper.exportObjectMappers())
        types.append(mapping.objectType);
    EXPECT_EQ(types, (QStringList{QStringLiteral("Table"), QStringLiteral("View"), QStringLiteral("Function"), QStringLiteral("Procedure")}));
}

// Goes through rename and drop on a live server and checks the server, the tree node, the
// completion cache and the notifications after each step. The steps build on each other: the table
// is called "select" from the first step on, and the second needs that name to prove that nothing
// changed.
TEST_F(MySQLDatabaseTreeServer, RenamesAndDropsRunOnTheServerAndFollowInTheTree)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    MySQLUITest::AnsweringDialogs dialogs;
    QBDatabaseTreeViewController panel;
    MySQLDatabaseTreeContextHelper helper(&panel);
    details->setDatabase(database);
    const auto table = MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("alpha"));
    table->setDbc(details);
    // One signal reports the end of both successful and refused actions, so each step waits for it
    // first and then looks at the alerts to tell which it was.
    QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
    // Completion holds the tables as loaded before the rename.
    const std::shared_ptr<QBAutocompleteHelper> completion = details->sharedAutocompleteHelper();
    ASSERT_TRUE(completion);
    QBAutocompleteEntryCachePtr before;
    // The callback stores the cache in a local variable, which is checked right after the call
    // without a wait, so the load has to call back before it returns.
    completion->doLoadAutocompleteDetails(details, [&](const std::shared_ptr<MorrowDBC>&, const std::optional<QStringList>&,
                                                       const QBAutocompleteEntryCachePtr& cache) { before = cache; });
    ASSERT_TRUE(before);
    // Stored under connection id and database, the same pair that the details give when the cache
    // is looked up again.
    completion->setCache(before, details->connectionId(), details->database());
    // Asks for the cache anew on each call, so it sees changes made by a rename. No cache at all
    // gives an empty list.
    const auto completedTables = [&] {
        QStringList names;
        if (const QBAutocompleteEntryCachePtr cache = completion->cacheForDBC(details))
            for (const auto& entry : cache->tables())
                names.append(entry->entryName());
        return names;
    };
    // Makes sure that the old name was there to begin with; otherwise the later check that it has
    // gone would pass for an empty cache.
    ASSERT_TRUE(completedTables().contains(QStringLiteral("alpha")));

    // A rename to a reserved word is escaped; the node and completion take the new name.
    helper.renameTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(table)));
    ASSERT_TRUE(helper.renameTableWindowController());
    // The spaces are deliberate: the name is trimmed before it is checked and used, so " select "
    // ends up as "select" on the node.
    helper.renameTableWindowController()->renameTableView()->setTableName(QStringLiteral(" select "));
    helper.renameTableWindowController()->renameTableView()->accept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(table->tableName(), QStringLiteral("select"));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << MySQLTest::text(dialogs.alerts.join(u','));
    EXPECT_TRUE(completedTables().contains(QStringLiteral("select"))) << MySQLTest::text(completedTables().join(u','));
    EXPECT_FALSE(completedTables().contains(QStringLiteral("alpha")));

    // A refused rename shows the server's error after at least a second and keeps the name.
    finished.clear();
    const auto started = std::chrono::steady_clock::now();
    helper.renameTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(table)));
    // The fixture already has a table called Beta, so the server turns this rename down.
    helper.renameTableWindowController()->renameTableView()->setTableName(QStringLiteral("Beta"));
    helper.renameTableWindowController()->renameTableView()->accept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    // The clock starts before the sheet is opened, and the check covers the least time the action
    // takes even when the server answers at once. A steady clock is used so that a change of the
    // system time cannot upset it.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(table->tableName(), QStringLiteral("select"));
    ASSERT_EQ(dialogs.alerts.size(), 1);

    // Renaming a column keeps its definition; one dropped meanwhile cannot be loaded.
    auto column = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabaseTableColumn>();
    column->setDbc(details);
    column->setTableName(QStringLiteral("orders"));
    column->setColumnName(QStringLiteral("note"));
    finished.clear();
    helper.renameColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    ASSERT_TRUE(helper.renameColumnWindowController());
    helper.renameColumnWindowController()->renameTableView()->setTableName(QStringLiteral("remark"));
    helper.renameColumnWindowController()->renameTableView()->accept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(column->columnName(), QStringLiteral("remark"));
    // Loads a separate node for the same table, so the new name and the unchanged "varchar(255),
    // not null" come from the server and not from the entry that was just renamed.
    const auto ordersNode = MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("orders"));
    ordersNode->setDbc(details);
    const QBDatabaseTreeEntryList orders = loaded(ordersNode);
    ASSERT_GE(orders.size(), 2);
    EXPECT_EQ(orders.at(1)->displayName(), QStringLiteral("remark"));
    EXPECT_EQ(orders.at(1)->details(), QStringLiteral("varchar(255), not null"));
    // No such column exists on the server. A column rename first loads the definition it has to
    // keep, so it fails at that step with its own message.
    column->setColumnName(QStringLiteral("gone"));
    finished.clear();
    helper.renameColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    helper.renameColumnWindowController()->renameTableView()->setTableName(QStringLiteral("other"));
    helper.renameColumnWindowController()->renameTableView()->accept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("Failed to load column"));

    // Dropping a view uses DROP VIEW and posts the removal as a table.
    QList<SQLObjectType> removedTypes;
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    // The handler holds removedTypes by reference. The list is declared first and so outlives this
    // object, as locals are destroyed in reverse order.
    const QBNotificationObservation observation(
        center, center.addObserver(MorrowDatabaseNotificationHelper::objectRemovedNotificationName(), [&](const QBNotification& notification) {
            if (const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object))
                removedTypes.append(object->objectType());
        }));
    const auto view = MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("recent"), true);
    view->setDbc(details);
    helper.confirmDropTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(view)));
    ASSERT_TRUE(helper.sqlConfirmWindow());
    EXPECT_EQ(helper.sqlConfirmWindow()->titleText(), QStringLiteral("Do you really want to drop the view 'recent'?"));
    ASSERT_TRUE(mySQLRunDropSheet(helper));
    // A plain name appears in the drop statement without backticks, unlike in the rename
    // statement, which quotes every name.
    EXPECT_TRUE(helper.sqlConfirmWindow()->queryTextView()->toPlainText().startsWith(QStringLiteral("DROP VIEW IF EXISTS recent;")))
        << MySQLTest::text(helper.sqlConfirmWindow()->queryTextView()->toPlainText());
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    // One notice is expected, with the table type although a view was dropped, so a listener has
    // to treat that type as covering views too.
    EXPECT_EQ(removedTypes, QList<SQLObjectType>{SQLObjectTypeTable});

    // A trigger leaves its section.
    auto triggers = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionTriggers>();
    triggers->setDbc(details);
    triggers->setTablePath({QStringLiteral("orders")});
    const QBDatabaseTreeEntryList listed = loaded(triggers);
    ASSERT_EQ(listed.size(), 1);
    helper.confirmDropTrigger(QVariant::fromValue(listed.first()));
    ASSERT_TRUE(mySQLRunDropSheet(helper));
    // The first check comes before any reload, so the trigger has to leave the section because of
    // the notice. The refresh after it asks the server and shows that the trigger is really gone.
    EXPECT_TRUE(triggers->childTreeEntries()->isEmpty());
    triggers->loadEntriesAsync(true);
    MorrowTest::waitUntil([&] { return !triggers->isLoadingAsync(); }, std::chrono::seconds(20));
    EXPECT_TRUE(triggers->childTreeEntries()->isEmpty());
}

// Joins the server fixture with a bool parameter, which is handed to the screenshot theme so that
// the same picture is taken once for each palette.
class MySQLTreeScreenshot : public MySQLDatabaseTreeServer, public ::testing::WithParamInterface<bool> {};

TEST_P(MySQLTreeScreenshot, TheMainWindowWithTheTreeOpenOnADatabase)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    // Set before any window exists, so the widgets are built under the chosen palette.
    const MorrowTest::EditorScreenshotTheme theme(GetParam(), false);
    details->setAlias(QStringLiteral("Shop"));
    // The factory is static state of SQLDocument. It is cleared at the end, after the inner block
    // has destroyed the controller, so no document outlives the factory it was made with.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    {
        QBDocumentController controller;
        Document* document = controller.newDocument();
        document->openDBC(details);
        document->addQueryTabWithText(QStringLiteral("SELECT id, note\nFROM orders\nORDER BY id;"), QStringLiteral("Query 1"), details);
        document->window()->resize(1280, 900);
        document->window()->show();
        QBDatabaseTreeViewController* tree = document->databaseTreeViewController();
        ASSERT_TRUE(tree);
        QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
        const auto open = [&](const QBDatabaseTreeEntryPointer& entry) { return MorrowTest::expandInTree(tree, entry); };
        // Opening the connection fills the model later, so the first root is only taken once there
        // is one.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model->rootEntries().isEmpty(); }, std::chrono::seconds(20)));
        const QBDatabaseTreeEntryPointer root = model->rootEntries().first();
        ASSERT_TRUE(open(root));
        const QBDatabaseTreeEntryList top = *root->childTreeEntries();
        ASSERT_EQ(top.size(), 2);
        // Nodes open from the top down, since the children that the next line reads exist only
        // after their parent has been expanded.
        ASSERT_TRUE(open(top.first()));
        ASSERT_TRUE(open(top.last()));
        const QBDatabaseTreeEntryList sections = *top.last()->childTreeEntries();
        for (const QBDatabaseTreeEntryPointer& section : sections)
            ASSERT_TRUE(open(section)) << MySQLTest::text(section->displayName());
        const QBDatabaseTreeEntryPointer orders = childOf<QBDatabaseTreeEntry>(*sections.first()->childTreeEntries(), QStringLiteral("orders"));
        ASSERT_TRUE(open(orders));
        // Columns have no children and are passed over, which leaves the Indexes and Triggers
        // sections to open.
        for (const QBDatabaseTreeEntryPointer& child : *orders->childTreeEntries()) {
            if (child->canHaveChildren()) {
                ASSERT_TRUE(open(child)) << MySQLTest::text(child->displayName());
            }
        }
        for (const QBDatabaseTreeEntryPointer& routines : *sections.last()->childTreeEntries())
            ASSERT_TRUE(open(routines));
        // Lets layout and painting settle before the window is grabbed. The theme's suffix goes
        // into the file name, so that the palettes can have separate pictures.
        MorrowTest::pumpEvents(std::chrono::milliseconds(150));
        EXPECT_TRUE(document->window()->grab().save(MorrowTest::screenshotPath(QStringLiteral("mysql_tree") + theme.suffix())));
        document->window()->close();
    }
    SQLDocument::setTabFactory({});
}

INSTANTIATE_TEST_SUITE_P(Palettes, MySQLTreeScreenshot, ::testing::Values(false, true));

TEST_F(MySQLDatabaseTreeServer, TheSearchFindsTablesAndRoutinesFromTheRefreshedCache)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto root = makeRoot();
    ASSERT_EQ(loaded(root).size(), 2);
    QStringList found;
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            // Connecting refreshes the search cache in the background, so each round flushes the
            // queued writes and searches again until both expected names are there.
            MorrowSearchDatabaseHelper::sharedInstance().waitForPendingWrites();
            // Unlike type 3 in the offline test, type 0 also matches inside a name: "ORD" finds
            // "list_orders" as well as "orders".
            const QBDatabaseTreeEntryPointer copy = root->copyWithSearchResults(QStringLiteral("ORD"), {}, 0, true);
            const QBDatabaseTreeEntryList databases = copy ? copy->childTreeEntries().value_or(QBDatabaseTreeEntryList()) : QBDatabaseTreeEntryList();
            // A round that finds nothing has to clear the list, or the result of an earlier round
            // would be taken for the current one.
            found = databases.isEmpty() ? QStringList() : namesOf(databases.first()->childTreeEntries().value_or(QBDatabaseTreeEntryList()));
            return found.size() >= 2;
        },
        std::chrono::seconds(20)));
    EXPECT_EQ(found, (QStringList{QStringLiteral("list_orders"), QStringLiteral("orders")}));
}

// The completion cache is read again from the server as the connection
// connects, in the background: a table another client made since the last
// read is offered without its folder being opened.
TEST_F(MySQLDatabaseTreeServer, ATableMadeOutsideTheProgramIsOfferedOnceTheConnectionConnectsAgain)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    // The preference is shared by the whole process. The guard puts the old value back on every
    // way out, including the early return of a failed ASSERT.
    const bool completes = preferences.enableAutocomplete();
    preferences.setEnableAutocomplete(true);
    const auto restore = qScopeGuard([&] { preferences.setEnableAutocomplete(completes); });
    // Reads what completion offers at this moment, so it can be polled while the background read
    // is running.
    const auto tables = [this] {
        QStringList names;
        if (const auto helper = details->sharedAutocompleteHelper()) {
            for (const auto& table : helper->tablesForDBC(details, {}))
                names.append(table->entryName());
        }
        return names;
    };
    const auto first = makeRoot();
    ASSERT_EQ(loaded(first).size(), 2);
    // Waits until the first read is complete before the new table is made. Otherwise that first
    // read might already contain the table and the second connect would prove nothing.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tables().contains(QStringLiteral("orders")); }, std::chrono::seconds(30)))
        << MySQLTest::text(tables().join(u','));
    const QBError error = MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE `%1`.made_outside (n INT)").arg(database)});
    ASSERT_TRUE(error.isNull()) << MySQLTest::text(error.localizedDescription());
    // The same connection connects again.
    auto again = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryServer>();
    // The new root gets a copy of the details, while the polling below goes on reading through the
    // original. The table is found only if both lead to the same cache.
    again->setDbc(details->copyWithZone());
    again->setDelegate(delegate);
    ASSERT_EQ(loaded(again).size(), 2);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return tables().contains(QStringLiteral("made_outside")); },
                                      std::chrono::seconds(30)))
        << MySQLTest::text(tables().join(u','));

    // The functions offered: the dialect's built-in ones and the database's
    // own, the latter with their parameters from the catalogue.
    QString one;
    for (const auto& function : details->sharedAutocompleteHelper()->userFunctionsForDatabaseConnectionDetails(details)) {
        if (function->entryName() == QStringLiteral("one"))
            one = function->entryDetails();
    }
    // The function takes no parameters, so the brackets after its name are empty.
    EXPECT_EQ(one, QStringLiteral("one()"));
    // Builds a new completion engine for each call, so no state of an earlier partial word can
    // affect the names returned.
    const auto offered = [&](const QString& partial) {
        QBTextViewCompletionDelegateHelperLogic engine(details, true);
        QStringList names;
        for (const auto& entry : engine.keywordsForPartial(partial, QBCompletionTypeFunctions))
            names.append(entry->autocompleteEntry()->text());
        return names;
    };
    EXPECT_TRUE(offered(QStringLiteral("date_f")).contains(QStringLiteral("DATE_FORMAT"), Qt::CaseInsensitive))
        << MySQLTest::text(offered(QStringLiteral("date_f")).join(u','));
    EXPECT_TRUE(offered(QStringLiteral("on")).contains(QStringLiteral("one")))
        << MySQLTest::text(offered(QStringLiteral("on")).join(u','));
}

namespace {

// Alerts left open with their texts, so a sheet's error stays up until answered.
class MySQLHeldAlerts : public QBDialogProvider {
public:
    // Puts itself in as the shared provider for as long as it lives and leaves null behind, not
    // the provider that was there before. Two of them should therefore not overlap in time.
    MySQLHeldAlerts() { QBDialogProvider::setShared(this); }
    ~MySQLHeldAlerts() override { QBDialogProvider::setShared(nullptr); }
    // Stores the alert as "message | details" and shows nothing. The accessory widget is deleted
    // here because no dialog will take it over. There is room for one completion only, so an alert
    // has to be answered before the next one, or its completion is lost.
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        alerts.append(alert.messageText + QStringLiteral(" | ") + alert.informativeText);
        delete alert.accessoryView;
        pending = std::move(completion);
    }
    // Sheets are not opened; the tests reach them through the helper and drive them directly.
    void beginSheet(QWidget*, QDialog*) override {}
    void answer()
    {
        // The completion is taken out before it runs, so one that raises a new alert can store its
        // own without having it wiped afterwards. With nothing pending the call does nothing.
        if (auto completion = std::exchange(pending, nullptr))
            completion(QBAlertFirstButtonReturn);
    }
    QStringList alerts;
    AlertCompletion pending;
};

// The log lines and the domains of the errors reported meanwhile.
class MySQLErrorCapture : public MorrowTest::LogCapture {
public:
    // Errors can be reported from a background thread while the test reads the list, so both sides
    // take the mutex.
    bool logError(QBLogHelper&, const QBError& error, const std::optional<QVariantMap>&) override
    {
        std::lock_guard guard(m_errorMutex);
        m_domains.append(error.domain());
        return true;
    }
    // Returns a copy made under the lock, so the caller can search it while more errors arrive.
    QStringList domains() const
    {
        std::lock_guard guard(m_errorMutex);
        return m_domains;
    }

private:
    // Mutable because domains() is const and still has to lock it.
    mutable std::mutex m_errorMutex;
    QStringList m_domains;
};

// Finds the "MySQL" item one level down, inside the submenu titled "Export". Null means that the
// submenu or the item is not there, which the caller reports as a text of its own.
QAction* mySQLExportItem(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == QStringLiteral("Export")) {
            for (QAction* item : action->menu()->actions())
                if (item->text() == QStringLiteral("MySQL"))
                    return item;
        }
    }
    return nullptr;
}

// The roots go into the model first, since an index for the entry can only be found once the entry
// is part of the model. The selection replaces any earlier one and covers the whole row.
void mySQLSelect(QBDatabaseTreeViewController& panel, const QBDatabaseTreeEntryList& roots, const QBDatabaseTreeEntryPointer& entry)
{
    QBDatabaseTreeModel* model = panel.treeWrapperViewController()->treeModel();
    model->setRootEntries(roots);
    panel.outlineView()->selectionModel()->select(model->indexForEntry(entry.get()),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace

// Uses held alerts so that the state between an error and its answer can be looked at, which a
// provider that answers at once would hide.
TEST(MySQLTreeActions, RenameSheetsRefuseWhatIsNoNameAndEscapeRenamesNothing)
{
    MySQLHeldAlerts dialogs;
    QBDatabaseTreeViewController panel;
    MySQLDatabaseTreeContextHelper helper(&panel);
    const auto details = offlineDetails(false);
    const auto table = MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("orders"));
    table->setDbc(details);
    helper.renameTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(table)));
    MorrowRenameTableWindowController* sheet = helper.renameTableWindowController();
    ASSERT_TRUE(sheet);
    MorrowRenameTableView* view = sheet->renameTableView();
    EXPECT_EQ(view->displayText(), QStringLiteral("Enter new table name:"));
    view->setTableName(QStringLiteral("a-b"));
    view->accept();
    EXPECT_EQ(dialogs.alerts, QStringList{QStringLiteral("Error | The specified table name is invalid.")});
    // The error stays on the view while the alert is open and is cleared by the answer. The sheet
    // remains open throughout and the typed text is kept, so the user can correct it.
    EXPECT_EQ(view->errorMessage(), std::optional<QString>(QStringLiteral("The specified table name is invalid.")));
    EXPECT_FALSE(sheet->windowHasClosed());
    dialogs.answer();
    EXPECT_FALSE(view->errorMessage());
    EXPECT_EQ(view->tableName(), QStringLiteral("a-b"));

    // Escape ends the sheet with nothing renamed and nothing run.
    sheet->show();
    // The sheet is shown first so that the key press reaches a visible field.
    QTest::keyClick(view->nameField(), Qt::Key_Escape);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return sheet->windowHasClosed(); }));
    EXPECT_EQ(sheet->result(), QBModalResponseCancel);
    EXPECT_EQ(sheet->userEnteredTableName(), QStringLiteral("orders"));
    // No progress window was created, which shows that the cancelled sheet did not start any
    // background work.
    EXPECT_FALSE(helper.workProgressWindowController());
    EXPECT_FALSE(helper.progressWindowController());
    EXPECT_EQ(table->tableName(), QStringLiteral("orders"));

    // The column sheet asks without a colon and words its error for columns.
    auto column = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabaseTableColumn>();
    column->setDbc(details);
    column->setTableName(QStringLiteral("orders"));
    column->setColumnName(QStringLiteral("note"));
    helper.renameColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    ASSERT_TRUE(helper.renameColumnWindowController());
    MorrowRenameTableView* columnView = helper.renameColumnWindowController()->renameTableView();
    EXPECT_EQ(columnView->displayText(), QStringLiteral("Enter new column name"));
    EXPECT_EQ(columnView->nameField()->text(), QStringLiteral("note"));
    // Three spaces are trimmed to an empty name, which the rename rule refuses, so blank input
    // ends in the same error as a bad character.
    columnView->setTableName(QStringLiteral("   "));
    columnView->accept();
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("Error | The specified column name is invalid."));
    dialogs.answer();
}

// Needs no server: the sheets and the drop preview are built from details that are not connected.
class MySQLTreeSheetsScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(MySQLTreeSheetsScreenshot, RenameSheetsAndADropPreview)
{
    // The preview's editor takes the palette's theme too.
    const MorrowTest::EditorScreenshotTheme theme(GetParam(), false);
    MySQLHeldAlerts dialogs;
    QBDatabaseTreeViewController panel;
    MySQLDatabaseTreeContextHelper helper(&panel);
    const auto details = offlineDetails(false);
    const auto table = MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("orders"));
    table->setDbc(details);
    auto column = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabaseTableColumn>();
    column->setDbc(details);
    column->setTableName(QStringLiteral("orders"));
    column->setColumnName(QStringLiteral("note"));
    // Shows the window, gives it 80 ms to lay out and paint, and saves it under a name that
    // carries the theme's suffix.
    const auto save = [&](QWidget* window, const QString& name) {
        window->show();
        MorrowTest::pumpEvents(std::chrono::milliseconds(80));
        EXPECT_TRUE(window->grab().save(MorrowTest::screenshotPath(name + theme.suffix())));
    };
    helper.renameTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(table)));
    ASSERT_TRUE(helper.renameTableWindowController());
    helper.renameTableWindowController()->renameTableView()->setTableName(QStringLiteral("customer_orders"));
    save(helper.renameTableWindowController(), QStringLiteral("mysql-rename-table"));
    helper.renameColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    ASSERT_TRUE(helper.renameColumnWindowController());
    save(helper.renameColumnWindowController(), QStringLiteral("mysql-rename-column"));

    helper.confirmDropTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(table)));
    QBSQLPreviewSQLConfirmWindowController* preview = helper.sqlConfirmWindow();
    ASSERT_TRUE(preview);
    preview->resize(640, 360);
    // Started by hand before the window is shown. The picture is taken only after loading has
    // ended, so that it contains the statement and not an empty editor.
    preview->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isLoading(); }));
    EXPECT_TRUE(preview->queryTextView()->toPlainText().startsWith(QStringLiteral("DROP TABLE IF EXISTS orders;")))
        << MySQLTest::text(preview->queryTextView()->toPlainText());
    save(preview, QStringLiteral("mysql-drop-preview"));
}

INSTANTIATE_TEST_SUITE_P(Palettes, MySQLTreeSheetsScreenshot, ::testing::Bool());

TEST_F(MySQLDatabaseTreeServer, DroppedTablesToastAndAForeignKeyRefusalIsShownNotLogged)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const QString use = QStringLiteral("`%1`.").arg(database);
    // The child table refers to the parent, so the server has to refuse dropping the parent first.
    // Both tables name InnoDB because that engine enforces foreign keys.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1parent (id INT PRIMARY KEY) ENGINE=InnoDB").arg(use),
                                       QStringLiteral("CREATE TABLE %1child (id INT, parent_id INT, FOREIGN KEY (parent_id) "
                                                      "REFERENCES %1parent(id)) ENGINE=InnoDB")
                                           .arg(use)})
                    .isNull());
    MySQLUITest::AnsweringDialogs dialogs;
    MySQLErrorCapture errors;
    QBDatabaseTreeViewController panel;
    panel.resize(400, 600);
    panel.show();
    MySQLDatabaseTreeContextHelper helper(&panel);
    const auto node = [&](const QString& name) {
        const auto table = MySQLDatabaseTreeEntryDatabaseTable::create(name);
        table->setDbc(details);
        return table;
    };

    helper.confirmDropTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(node(QStringLiteral("parent")))));
    // True only says that the run ended. The refusal shows in the alert count, in the text of the
    // alert and in the sheet, which stays open.
    ASSERT_TRUE(mySQLRunDropSheet(helper));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.first().contains(QStringLiteral("a foreign key constraint fails"), Qt::CaseInsensitive))
        << MySQLTest::text(dialogs.alerts.first());
    // A refusal by a foreign key is an ordinary answer to the user and is kept out of the error
    // log, so the drop's own domain must not appear there.
    EXPECT_FALSE(errors.domains().contains(QStringLiteral("MySQL::dropTable"))) << MySQLTest::text(errors.domains().join(u','));
    EXPECT_FALSE(helper.sqlConfirmWindow()->windowHasClosed());

    // Counted beforehand because toasts of earlier tests may still be active; the wait below looks
    // for growth, not for a fixed number.
    const qsizetype toastsBefore = ToastManager::sharedInstance().activeToasts().size();
    helper.confirmDropTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(node(QStringLiteral("child")))));
    ASSERT_TRUE(mySQLRunDropSheet(helper));
    // Still the one alert from the parent: dropping the child is allowed and is announced by a
    // toast instead.
    EXPECT_EQ(dialogs.alerts.size(), 1);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return ToastManager::sharedInstance().activeToasts().size() > toastsBefore; }));
    const ToastContentView* toast = ToastManager::sharedInstance().activeToasts().last()->hostingView();
    EXPECT_EQ(toast->title(), QStringLiteral("Table has been dropped"));
    EXPECT_EQ(toast->message(), QStringLiteral("The table child has been dropped."));
    EXPECT_FALSE(errors.domains().contains(QStringLiteral("MySQL::dropTable"))) << MySQLTest::text(errors.domains().join(u','));
}

TEST_F(MySQLDatabaseTreeServer, ExportFromADatabaseChecksEverythingAndFromATableThatTable)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    MySQLUITest::AnsweringDialogs dialogs;
    // QPointer turns null when its window is destroyed, so the clean-up at the end is harmless for
    // a window that is already gone.
    QList<QPointer<MorrowExportObjectsWindowController>> windows;
    // The factory is static and its lambda holds the local list by reference, so it has to be
    // cleared before this test returns. It lets the test keep hold of the windows that an export
    // opens.
    QBDatabaseTreeContextHelper::setExportObjectsWindowFactory(
        [&](const std::shared_ptr<MorrowDBC>& dbc, const QList<MorrowExportObjectMapping>& mappings,
            const MorrowExportWizardDefaultSelectionObject& selection) {
            auto* window = new MorrowExportObjectsWindowController(selection, mappings);
            window->setDbc(dbc);
            windows.append(window);
            return window;
        });
    QBDatabaseTreeViewController panel;
    MySQLDatabaseTreeContextHelper helper(&panel);
    const auto databaseNode = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabase>();
    databaseNode->setDatabaseName(database);
    databaseNode->setDbc(details);
    const auto orders = MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("orders"));
    orders->setDbc(details);
    mySQLSelect(panel, {databaseNode}, databaseNode);

    // Failures come back as a one-item list with a short text, since GoogleTest's fatal checks
    // cannot be used in a lambda that returns a value. The comparison outside then prints the
    // reason.
    const auto checked = [&](const QBDatabaseTreeEntryPointer& entry) {
        QWidget parent;
        QAction* item = mySQLExportItem(entry->menu(&parent));
        if (!item)
            return QStringList{QStringLiteral("no MySQL item")};
        const qsizetype before = windows.size();
        helper.exportDatabaseAsMySQL(item->data());
        // Exactly one new window may appear for each export; none, or a second one, is reported as
        // "no window".
        if (windows.size() != before + 1 || !windows.last())
            return QStringList{QStringLiteral("no window")};
        MorrowExportObjectsWindowController* window = windows.last();
        // Connected before loadWindow, so the signal is caught even if the entries load quickly.
        QSignalSpy loaded(window, &MorrowExportObjectsWindowController::entriesLoaded);
        window->loadWindow();
        if (!MorrowTest::waitUntil([&] { return !loaded.isEmpty(); }, std::chrono::seconds(20)))
            return QStringList{QStringLiteral("not loaded")};
        QStringList names;
        for (const MorrowExportableEntryPtr& exportable : window->selectedEntries())
            names.append(exportable->name());
        // Sorted without regard to case, so the comparison does not depend on how the window
        // arranges its entries.
        names.sort(Qt::CaseInsensitive);
        return names;
    };
    EXPECT_EQ(checked(databaseNode),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("list_orders"), QStringLiteral("one"),
                           QStringLiteral("orders"), QStringLiteral("recent")}));
    // The database node is still the selected one in the panel, yet only orders is checked, so the
    // choice comes from the data of the menu item and not from the selection.
    EXPECT_EQ(checked(orders), QStringList{QStringLiteral("orders")});
    QBDatabaseTreeContextHelper::setExportObjectsWindowFactory({});
    for (const QPointer<MorrowExportObjectsWindowController>& window : windows)
        delete window.data();
}

TEST_F(MySQLDatabaseTreeServer, AnAddedTableNoticeTakesItsSortedPlaceOnce)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto root = makeRoot();
    const QBDatabaseTreeEntryList top = loaded(root);
    ASSERT_EQ(top.size(), 2);
    const QBDatabaseTreeEntryList sections = loaded(top.last());
    ASSERT_FALSE(sections.isEmpty());
    const QBDatabaseTreeEntryPointer tables = sections.first();
    ASSERT_EQ(namesOf(loaded(tables)), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("orders")}));
    // Created over the admin connection, so the tree hears nothing of it until the notice is
    // posted below.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE `%1`.Gamma (n INT)").arg(database)}).isNull());
    const int began = delegate->began;
    // The same notice is sent twice. The first inserts the table between "Beta" and "orders", and
    // the second has to leave the list as it is.
    for (int notice = 0; notice < 2; ++notice) {
        MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath({QStringLiteral("Gamma")}, SQLObjectTypeTable, details);
        MorrowTest::pumpEvents(std::chrono::milliseconds(100));
        EXPECT_EQ(namesOf(*tables->childTreeEntries()),
                  (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("orders")}));
    }
    // No listing was started, so the node was put in directly from the notice and the tables were
    // not read again.
    EXPECT_EQ(delegate->began, began);
}

// The designer's Save tells the tree: a new table takes its place and an
// altered one lists its new column, with no Refresh.
TEST_F(MySQLDatabaseTreeServer, TheDesignersSaveShowsTheNewTableAndItsAddedColumn)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    MySQLUITest::AnsweringDialogs dialogs;
    const auto root = makeRoot();
    const QBDatabaseTreeEntryList top = loaded(root);
    ASSERT_EQ(top.size(), 2);
    const QBDatabaseTreeEntryList sections = loaded(top.last());
    ASSERT_FALSE(sections.isEmpty());
    const QBDatabaseTreeEntryPointer tables = sections.first();
    ASSERT_EQ(namesOf(loaded(tables)), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("orders")}));
    // Follows Save through its whole path: accept opens the preview, the preview loads the
    // statement, accepting it runs the statement, and success closes the designer. A failed ASSERT
    // leaves only this lambda and not the test, whose own checks then report the tree.
    const auto save = [&](MySQLTableDesignerWindowController& window) {
        window.onAccept();
        QBSQLPreviewSQLConfirmWindowController* preview = window.sqlConfirmWindow();
        ASSERT_TRUE(preview);
        preview->windowDidLoad();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isLoading(); }));
        preview->onAccept();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return window.windowHasClosed(); }, std::chrono::seconds(20)))
            << dialogs.alerts.join(u'|').toStdString();
    };
    const auto childNames = [](const QBDatabaseTreeEntryPointer& entry) {
        return namesOf(entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()));
    };
    {
        MySQLTableDesignerWindowController window({QStringLiteral("Gamma")}, true, {QStringLiteral("InnoDB"), {}, {}}, details);
        window.windowDidLoad();
        MySQLTableDesignerViewController* frame = window.tableDesignerViewController();
        // The designer loads in the background. Its action counter has to be back at zero and the
        // first column row in place before a cell can be set.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame->actionCounter() == 0 && frame->columnModels().size() == 1; }));
        frame->tableColumnDesignerViewController()->setObjectValue(0, QStringLiteral("Field"), QStringLiteral("id"));
        save(window);
    }
    // The result of the wait is not looked at, because the comparison below fails with the actual
    // names if the table did not arrive.
    MorrowTest::waitUntil([&] { return childNames(tables).contains(QStringLiteral("Gamma")); });
    const QStringList withGamma{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("orders")};
    ASSERT_EQ(childNames(tables), withGamma);
    const QBDatabaseTreeEntryPointer gamma = tables->childTreeEntries()->at(2);
    // Loading the new node gives it a list of children, so the second save has something to bring
    // up to date and the test can watch it change.
    ASSERT_EQ(namesOf(loaded(gamma)).first(), QStringLiteral("id"));
    {
        MySQLTableDesignerWindowController window({QStringLiteral("Gamma")}, false, {}, details);
        window.windowDidLoad();
        MySQLTableDesignerViewController* frame = window.tableDesignerViewController();
        MySQLTableColumnDesignerViewController* columns = frame->tableColumnDesignerViewController();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return frame->actionCounter() == 0 && columns->columns().size() == 1; }));
        columns->selectRow(0);
        // With one column loaded as row 0, the added one becomes row 1, which is the row named in
        // the next call.
        columns->addNewColumn();
        columns->setObjectValue(1, QStringLiteral("Field"), QStringLiteral("note"));
        save(window);
    }
    MorrowTest::waitUntil([&] { return childNames(gamma).contains(QStringLiteral("note")); });
    // Only the first two names are compared, since the sections follow the columns.
    EXPECT_EQ(childNames(gamma).mid(0, 2), (QStringList{QStringLiteral("id"), QStringLiteral("note")}));
    // Altering must not add the table a second time, so the section is expected to look just as it
    // did after the first save.
    EXPECT_EQ(childNames(tables), withGamma);
}

// In a real main window, whose tree panel has no delegate: New table (after
// its sheet) and Alter table open the designer through the window's document.
TEST_F(MySQLDatabaseTreeServer, NewAndAlterTableOpenTheDesignerInTheMainWindow)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    MySQLUITest::AnsweringDialogs dialogs;
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    {
        QBDocumentController controller;
        Document* document = controller.newDocument();
        document->openDBC(details);
        document->window()->resize(1100, 700);
        document->window()->show();
        QBDatabaseTreeViewController* tree = document->databaseTreeViewController();
        ASSERT_TRUE(tree);
        MySQLDatabaseTreeContextHelper helper(tree);
        const auto orders = MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("orders"));
        orders->setDbc(details);

        helper.alterTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(orders)));
        // Remembers the first designer so that the second can be told from it. As a QPointer it
        // becomes null, rather than dangling, if the document deletes that window.
        const QPointer<QBWindowController> altered = document->tableWindowController();
        ASSERT_TRUE(altered);
        // Cancelling ends the first sheet, so that the new table's designer can open next.
        altered->endSheetWithReturnCode(QBModalResponseCancel);

        helper.addNewTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(orders)));
        MySQLCreateTableWindowController* sheet = helper.createTableWindowController();
        ASSERT_TRUE(sheet);
        // The sheet fills its lists in the background. The spy is set before loading starts, and
        // the name is entered only after the lists are there.
        QSignalSpy loaded(sheet, &MySQLCreateTableWindowController::listsLoaded);
        sheet->windowDidLoad();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !loaded.isEmpty(); }, std::chrono::seconds(20)));
        QSignalSpy accepted(sheet, &MySQLCreateTableWindowController::acceptFinished);
        sheet->tableNameTextField()->setText(QStringLiteral("fresh"));
        sheet->onAccept();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !accepted.isEmpty(); }, std::chrono::seconds(20)));
        // The signal is sent on failure too, and its first argument tells which it was, so arrival
        // alone is not enough.
        ASSERT_TRUE(accepted.first().first().toBool()) << MySQLTest::text(dialogs.alerts.join(u','));
        // Waits for a controller that is set and is not the earlier one, since the document may
        // still point to the cancelled designer for a while.
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] { return document->tableWindowController() && document->tableWindowController() != altered.data(); }));
        document->tableWindowController()->endSheetWithReturnCode(QBModalResponseCancel);
        document->window()->close();
    }
    SQLDocument::setTabFactory({});
}

TEST_F(MySQLDatabaseTreeServer, AFailedColumnListingShowsItsErrorBeforeTheSections)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    MySQLErrorCapture errors;
    // A login the server refuses makes the listing fail.
    const auto refused = MySQLTest::serverDetails(false);
    refused->setDatabase(database);
    refused->setPassword(QStringLiteral("not-the-password"));
    const auto orders = MySQLDatabaseTreeEntryDatabaseTable::create(QStringLiteral("orders"));
    orders->setDbc(refused);
    const QBDatabaseTreeEntryList children = loaded(orders);
    // The failed column listing puts one error entry where the columns would be. The two sections
    // are still added after it, which makes three children.
    ASSERT_EQ(children.size(), 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<QBDatabaseTreeEntryErrorDetails>(children.at(0)));
    EXPECT_EQ(namesOf(children.mid(1)), (QStringList{QStringLiteral("Indexes"), QStringLiteral("Triggers")}));
    // Unlike the refused drop above, a failed listing is also logged, under the domain of the
    // column load.
    EXPECT_TRUE(errors.domains().contains(QStringLiteral("mysql.databaseTree.loadColumnsForTable")))
        << MySQLTest::text(errors.domains().join(u','));
}

// Feeds the crafted names for the MySQL dialect through both statement builders. The details are
// left at their defaults, since building the text needs no connection.
TEST(MySQLTreeStatements, RenamesAndTruncatesNameExactlyTheTableGiven)
{
    const auto dbc = std::make_shared<MySQLDatabaseConnectionDetails>();
    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::mysql();
    MorrowCraftedNames::expectStatementKeepsNames(dialect, QStringLiteral("rename"), [&](const QString& name) -> QString {
        // The suffix makes the new name differ from the old one, so both sides of the rename are
        // tested with the same awkward characters.
        return MySQLDatabaseTreeContextHelper::renameTableStatement(*dbc, name, name + QStringLiteral("_new"));
    });
    MorrowCraftedNames::expectStatementKeepsNames(dialect, QStringLiteral("truncate"), [&](const QString& name) -> QString {
        // The path has two parts, database and table, so the crafted name is quoted here as the
        // second part of a qualified name.
        return QBDatabaseTreeContextHelper::truncateTableScript(*dbc, {QStringLiteral("shop"), name});
    });
}
