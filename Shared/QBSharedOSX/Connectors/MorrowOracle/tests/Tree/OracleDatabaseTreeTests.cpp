// The Oracle tree's root, sections and nodes against the fake ODBC driver,
// which answers by a part of the SQL it receives and logs what was sent.
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "MorrowOracleRegistration.h"
#include "OracleTestSupport.h"
#include "Scripts/OracleScriptDropFunctionQueryLoader.h"
#include "Tree/OracleDatabaseTreeContextHelper.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseType.h"
#include "Tree/OracleDatabaseTreeEntryFunction.h"
#include "Tree/OracleDatabaseTreeEntrySchema.h"
#include "Tree/OracleDatabaseTreeEntrySectionFunctions.h"
#include "Tree/OracleDatabaseTreeEntrySectionIndexes.h"
#include "Tree/OracleDatabaseTreeEntrySectionPackage.h"
#include "Tree/OracleDatabaseTreeEntrySectionPackages.h"
#include "Tree/OracleDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/OracleDatabaseTreeEntrySectionStoredProcedures.h"
#include "Tree/OracleDatabaseTreeEntrySectionTables.h"
#include "Tree/OracleDatabaseTreeEntrySectionTriggers.h"
#include "Tree/OracleDatabaseTreeEntrySectionTypes.h"
#include "Tree/OracleDatabaseTreeEntrySectionViews.h"
#include "Tree/OracleDatabaseTreeEntryServer.h"
#include "Tree/OracleDatabaseTreeEntryStoredProcedure.h"
#include "Tree/OracleDatabaseTreeEntryTableForeignKey.h"
#include "Tree/OracleDatabaseTreeEntryTableIndex.h"
#include "Tree/OracleDatabaseTreeEntryTableTrigger.h"
#include "Tree/OracleDatabaseTreeSectionForeignKeys.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include "Tree/OracleTreeTestSupport.h"

#include "MorrowLogCapture.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/Metadata/MorrowSearchDatabaseHelper.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <MorrowHelpers/Controls/Toasts/ToastView.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include <QAction>
#include <QJsonArray>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace OracleTreeTest;

namespace {

// The outline's part: it only names the context helper.
class OracleTreeDelegate : public QBDatabaseTreeEntryProtocol {
public:
    // Keeps a plain pointer to the helper and does not own it, so the helper must outlive the
    // delegate.
    explicit OracleTreeDelegate(QObject* helper) : m_helper(helper) {}
    // Hands out no client delegate, so the nodes connect to the fake driver without one.
    std::shared_ptr<MorrowDatabaseClientDelegate> sshDelegateForDBC(const std::shared_ptr<MorrowDBC>&) override { return nullptr; }
    void toggleTreeNodeExpanded(const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeEntryDidBeginLoading(const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeAddEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    // Gives the same helper for every entry, which ties the nodes of a test to the fixture's
    // single context helper.
    QObject* databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer&) override { return m_helper; }

private:
    QObject* m_helper;
};

// Sheets shown without a loop; alerts answered with their first button.
class OracleTreeDialogs : public QBDialogProvider {
public:
    // Creating the object installs it as the shared provider for the process, and the destructor
    // sets the provider to null without restoring an earlier one. Two live instances would
    // therefore disturb each other.
    OracleTreeDialogs() { QBDialogProvider::setShared(this); }
    ~OracleTreeDialogs() override { QBDialogProvider::setShared(nullptr); }
    // Answers at once, before beginAlert returns, so code that shows an alert continues in the
    // same call. The message text is kept so that a test can tell whether an alert came up.
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        alerts.append(alert.messageText);
        // No window ever takes the accessory view here, so it is freed by hand. Deleting a null
        // pointer does nothing, which covers alerts without one.
        delete alert.accessoryView;
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    // Shows nothing and reports nothing. The confirmation window still exists behind the helper,
    // and runDrop works it directly.
    void beginSheet(QWidget*, QDialog*) override {}
    QStringList alerts;
};

// Gives each test a fake driver, connection details, a context helper and a delegate. A test
// scripts the driver's answers, makes nodes with node() or table(), loads or drops through them,
// and compares both the resulting entries and the SQL that was logged.
class OracleTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both registrations run for every test, so they are repeated within one process.
        // Restoring entries from their saved form relies on the tree's classes being known.
        registerMorrowOracle();
        OracleDatabaseTree::registerTree();
        // The common details that node() copies. The restoring tests pass this object itself.
        m_dbc = m_fake.details();
        m_delegate = std::make_shared<OracleTreeDelegate>(&m_helper);
    }

    // Replaces the driver's rules. The exact counts in the tests also rely on each call starting a
    // new log: the grouping test sends its owner query in four rounds and expects one statement in
    // each.
    void script(const QJsonArray& rules) { m_fake.script({{QStringLiteral("rules"), rules}}); }
    QStringList sent() const { return m_fake.statements(); }

    // A node of the class with the details and the delegate.
    template <class Entry>
    std::shared_ptr<Entry> node(bool readOnly = false)
    {
        auto made = QBDatabaseTreeEntry::create<Entry>();
        // Each node gets its own copy of the details, so making one node read-only or changing its
        // grouping leaves m_dbc and the other nodes as they were.
        auto details = std::static_pointer_cast<OracleDatabaseConnectionDetails>(m_dbc->copyWithZone());
        details->setReadOnly(readOnly);
        made->setDbc(details);
        made->setDelegate(m_delegate);
        return made;
    }

    // Makes a table node from [owner, name]. Tests turn it into a view afterwards with setIsView.
    std::shared_ptr<OracleDatabaseTreeEntryDatabaseTable> table(const QStringList& path, bool readOnly = false)
    {
        auto made = node<OracleDatabaseTreeEntryDatabaseTable>(readOnly);
        made->initWithTablePath(path);
        return made;
    }

    // Accepts (or cancels) the helper's drop once its statement is shown; true when it ended.
    bool runDrop(bool accept)
    {
        // Null when no drop was asked for, so one of the helper's confirmDrop methods has to be
        // called first.
        QBSQLPreviewSQLConfirmWindowController* window = m_helper.sqlConfirmWindow();
        if (!window)
            return false;
        // Called by hand because the dialog provider never shows the sheet. It starts loading the
        // statement that the window previews.
        window->windowDidLoad();
        // The preview text arrives through the event loop, so cancelling or accepting has to wait
        // until the window has it.
        if (!MorrowTest::waitUntil([&] { return !window->isLoading(); }))
            return false;
        if (!accept) {
            // Cancelling runs nothing, so there is no finish signal to wait for and the method
            // returns at once.
            window->onCancel();
            return true;
        }
        // The spy is connected before onAccept, because a run that finished quickly could
        // otherwise emit its signal unseen and leave the wait to time out.
        QSignalSpy ran(window, &QBSQLPreviewSQLConfirmWindowController::runFinished);
        window->onAccept();
        const bool finished = MorrowTest::waitUntil([&] { return !ran.isEmpty(); }, std::chrono::seconds(20));
        // Gives work queued behind the finish signal a chance to run, such as changes to the tree,
        // before the caller checks it.
        MorrowTest::pumpEvents(std::chrono::milliseconds(100));
        return finished;
    }

    // The members are destroyed in reverse order, so the driver goes last, after the helper, the
    // panel and the details that refer to it.
    OracleTest::FakeDriver m_fake;
    std::shared_ptr<OracleDatabaseConnectionDetails> m_dbc;
    // Declared before the panel and the helper, so the provider is installed before they are built
    // and stays until they are gone.
    OracleTreeDialogs m_dialogs;
    QBDatabaseTreeViewController m_panel;
    // Takes the address of m_panel, which therefore has to be declared above it.
    OracleDatabaseTreeContextHelper m_helper{&m_panel};
    // Shared by all nodes of a test. It points at m_helper and, being declared after it, is
    // released first.
    std::shared_ptr<OracleTreeDelegate> m_delegate;
};

// The sections in the order in which the root shows them when it does not list schemas. The
// comparisons include the order.
const QStringList kOracleTreeSections{QStringLiteral("Tables"), QStringLiteral("Views"), QStringLiteral("Programmability"), QStringLiteral("Types")};

} // namespace

// Runs five combinations of grouping and schema rows. With 0 the schemas appear only if there are
// several, with 2 even a single one appears, and with 1 the sections are shown whatever the
// schemas are. No schemas under 2 falls back to the sections.
TEST_F(OracleTree, TheRootShowsSchemasOrSectionsByTheGrouping)
{
    struct Case {
        qint64 grouping;
        QStringList schemas;
        QStringList shown;
        // True only for the case where grouping 2 finds one schema: that lone node opens by
        // itself, while with two schemas none is expected to be open.
        bool firstExpanded;
    };
    const QStringList two{QStringLiteral("HR"), QStringLiteral("SCOTT")};
    const QList<Case> cases{{0, {QStringLiteral("HR")}, kOracleTreeSections, false},
                            {0, two, two, false},
                            {2, {QStringLiteral("HR")}, {QStringLiteral("HR")}, true},
                            {2, {}, kOracleTreeSections, false},
                            {1, two, kOracleTreeSections, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.grouping);
        QList<QStringList> schemaRows;
        for (const QString& schema : test.schemas)
            schemaRows.append({schema});
        script({treeRows(QStringLiteral("DISTINCT OWNER"), schemaRows, 1)});
        auto root = node<OracleDatabaseTreeEntryServer>();
        // Set on the root's own copy of the details and before the first load, because the load
        // decides by it what to ask and what to show.
        MorrowConnectionHelper::sharedInstance().setGroupBySchemaType(test.grouping, *root->dbc());
        const QBDatabaseTreeEntryList children = loadedChildren(root);
        EXPECT_EQ(entryNames(children), test.shown);
        // The emptiness test comes first so that a load without children fails the comparison and
        // does not read a first element that is not there.
        EXPECT_EQ(!children.isEmpty() && children.first()->expanded(), test.firstExpanded);
        // Grouping 1 never needs the owners, so the query must be missing altogether even though
        // two schemas are scripted.
        if (test.grouping == 1)
            EXPECT_TRUE(sentHolding(sent(), QStringLiteral("DISTINCT OWNER")).isEmpty());
        else
            EXPECT_EQ(sentHolding(sent(), QStringLiteral("DISTINCT OWNER")).size(), 1);
    }
}

// Checks the texts of the root with and without an alias and a known version, then starts a second
// load while the first is still running.
TEST_F(OracleTree, TheRootNamesItsConnectionAndARefreshDuringALoadSendsNothing)
{
    auto root = node<OracleDatabaseTreeEntryServer>();
    // The name is made of the host and the user. Once an alias is set further down, it takes the
    // host's place and gives "Payroll (scott)".
    EXPECT_EQ(root->displayName(), QStringLiteral("dbhost (scott)"));
    EXPECT_EQ(root->details(), QStringLiteral("Unknow server version"));
    EXPECT_EQ(root->dictionaryRepresentation().value(QStringLiteral("kDetails")).toString(), QStringLiteral("Unknow server version"));
    // Changes a copy and hands it over with setDbc, so the texts have to follow the new details
    // and m_dbc stays without alias and version.
    auto versioned = std::static_pointer_cast<OracleDatabaseConnectionDetails>(m_dbc->copyWithZone());
    versioned->setServerVersion(QStringLiteral("Oracle Database 19c"));
    versioned->setAlias(QStringLiteral("Payroll"));
    root->setDbc(versioned);
    EXPECT_EQ(root->details(), QStringLiteral("Oracle Database 19c"));
    EXPECT_EQ(root->displayName(), QStringLiteral("Payroll (scott)"));

    script({treeRows(QStringLiteral("DISTINCT OWNER"), {{QStringLiteral("HR")}, {QStringLiteral("SCOTT")}})});
    // A load that starts answers false (the outline opens the root at once); one asked for meanwhile answers true.
    EXPECT_FALSE(root->loadEntriesAsync(true));
    // The second call comes before events are processed, so the first load is still open. It has
    // to join that load, and the single owner query counted below proves it.
    EXPECT_TRUE(root->loadEntriesAsync(true));
    // Waits for both conditions: the child list is unset until a first result arrives, and the
    // loading flag shows that the load has ended.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return root->childTreeEntries() && !root->isLoadingAsync(); }, std::chrono::seconds(20)));
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("DISTINCT OWNER")).size(), 1);
    EXPECT_EQ(root->allDatabaseNames(), QStringList{root->dbc()->database()});
}

// Fills the search store from one scripted query, then searches it with no scope, with a narrow
// scope and with a wider one.
TEST_F(OracleTree, SearchFindsCachedObjectsByScopeInNaturalOrder)
{
    // EMP10 stands before EMP2 on purpose, so the expected natural order cannot come from the
    // order of the rows. The sequence is there to show that a kind without a tree node is passed
    // over.
    script({treeRows(QStringLiteral("OBJECT_TYPE IN ('TABLE'"),
                 {{QStringLiteral("HR"), QStringLiteral("EMP10"), QStringLiteral("TABLE")},
                  {QStringLiteral("HR"), QStringLiteral("EMP2"), QStringLiteral("TABLE")},
                  {QStringLiteral("HR"), QStringLiteral("EMP_V"), QStringLiteral("VIEW")},
                  {QStringLiteral("HR"), QStringLiteral("F"), QStringLiteral("FUNCTION")},
                  {QStringLiteral("HR"), QStringLiteral("P"), QStringLiteral("PROCEDURE")},
                  {QStringLiteral("HR"), QStringLiteral("S"), QStringLiteral("SEQUENCE")}})});
    auto root = node<OracleDatabaseTreeEntryServer>();
    QBError error;
    ASSERT_TRUE(root->updateSearchEntries(true, &error));
    EXPECT_TRUE(error.isNull());
    // Lets pending writes to the search store finish, so that the checks below do not depend on
    // timing.
    MorrowSearchDatabaseHelper::sharedInstance().waitForPendingWrites();
    // All six rows are kept, the sequence included. It is dropped later, when the results are
    // turned into tree entries.
    ASSERT_EQ(root->searchResults().size(), 6);
    EXPECT_EQ(root->searchResults().first().value(QStringLiteral("objectSchema")).toString(), QStringLiteral("HR"));
    // The system schemas are left out of what is cached.
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("OWNER NOT IN")).size(), 1);

    // An empty text without scopes: every table, view, function and procedure; the sequence is left out.
    const MorrowTest::LogCapture log;
    const QBDatabaseTreeEntryPointer all = root->copyWithSearchResults(QString(), {}, 0, true);
    // The skipped sequence is logged once, for its one row, so the omission leaves a trace in the
    // log.
    EXPECT_EQ(log.count(QStringLiteral("Unknown: SEQUENCE")), 1);
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->expanded());
    // Numbers inside names compare as numbers, so EMP2 comes before EMP10. Plain text order would
    // put EMP10 first, because 1 sorts before 2. The names carry their owner, since results can
    // come from several schemas.
    EXPECT_EQ(entryNames(*all->childTreeEntries()), (QStringList{QStringLiteral("HR.EMP2"), QStringLiteral("HR.EMP10"), QStringLiteral("HR.EMP_V"),
                                                            QStringLiteral("HR.F"), QStringLiteral("HR.P")}));
    // The search copy is a tree of its own, so its entries must point to the copy and not to the
    // root that was searched.
    EXPECT_EQ(all->childTreeEntries()->first()->parent(), all);
    // No match gives a null pointer, not an empty tree, so callers have to test the result before
    // they use its children.
    EXPECT_FALSE(root->copyWithSearchResults(QStringLiteral("nothing-like-it"), {}, 1, true));

    // The Stored Procedures scope under Programmability keeps the procedures only.
    auto programmability = node<OracleDatabaseTreeEntrySectionProgrammability>();
    programmability->setParent(root);
    const QBDatabaseTreeEntryList inside = loadedChildren(programmability);
    // An ASSERT, because the next search takes the scope of the second entry. If the order
    // changed, that scope would belong to another section.
    ASSERT_EQ(entryNames(inside), (QStringList{QStringLiteral("Packages"), QStringLiteral("Stored Procedures"), QStringLiteral("Functions")}));
    const QBDatabaseTreeEntryPointer procedures = root->copyWithSearchResults(QString(), {inside.at(1)->searchScope()}, 0, true);
    ASSERT_TRUE(procedures);
    EXPECT_EQ(entryNames(*procedures->childTreeEntries()), QStringList{QStringLiteral("HR.P")});
    // The scope of the parent section covers its subsections, so functions and procedures are both
    // found, whereas the scope above gave the procedure alone.
    const QBDatabaseTreeEntryPointer units = root->copyWithSearchResults(QString(), {programmability->searchScope()}, 0, true);
    EXPECT_EQ(entryNames(*units->childTreeEntries()), (QStringList{QStringLiteral("HR.F"), QStringLiteral("HR.P")}));

    // A column of the metadata store.
    MorrowMetadataObject column;
    column.objectType = 8;
    column.name = QStringLiteral("ID");
    column.schemaName = QStringLiteral("HR");
    column.tableName = QStringLiteral("EMP");
    column.details = QStringLiteral("NUMBER(22)");
    column.isPrimaryKey = true;
    column.isNullable = false;
    const QBDatabaseTreeEntryPointer hit = root->treeEntryForMetadataObject(column);
    // The details are joined from three fields of the object: the key flag gives "PK", then comes
    // the type text, then "not null" because isNullable is false.
    EXPECT_EQ(hit->details(), QStringLiteral("PK, NUMBER(22), not null"));
    EXPECT_TRUE(hit->isSearchResult());
    // The cast is unchecked and relies on the object type set above producing a column entry. The
    // table path is [schema, table], without the column's own name.
    EXPECT_EQ(*static_cast<OracleDatabaseTreeEntryDatabaseTableColumn&>(*hit).tablePath(),
              (QStringList{QStringLiteral("HR"), QStringLiteral("EMP")}));
}

// Checks when the owner is part of a table's shown name, how a schema name enters the SQL, and how
// a table created elsewhere is added to a loaded section.
TEST_F(OracleTree, TablesShowOwnersOnlyWhenMixedAndQuoteTheSchema)
{
    auto all = node<OracleDatabaseTreeEntrySectionTables>();
    script({treeRows(QStringLiteral("FROM all_tables"), {{QStringLiteral("HR"), QStringLiteral("EMP")}, {QStringLiteral("SCOTT"), QStringLiteral("DEPT")}})});
    // Two owners in the result make the prefix necessary. The reload below returns only HR and
    // shows plain EMP.
    EXPECT_EQ(entryNames(loadedChildren(all)), (QStringList{QStringLiteral("HR.EMP"), QStringLiteral("SCOTT.DEPT")}));
    // A section without a parent schema asks for all owners but leaves out a list of them. One
    // with a schema asks for that owner alone, as the O'HARA query below shows.
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("OWNER NOT IN")).size(), 1);

    script({treeRows(QStringLiteral("FROM all_tables"), {{QStringLiteral("HR"), QStringLiteral("EMP")}})});
    // Refreshes the same node, so its children are replaced and only EMP is left. The count at the
    // end of the test builds on that.
    EXPECT_EQ(entryNames(loadedChildren(all, true)), QStringList{QStringLiteral("EMP")});

    auto quoted = node<OracleDatabaseTreeEntrySectionTables>();
    quoted->initWithParentSchema(QStringLiteral("O'HARA"));
    // No rules are needed, because only the statement that is sent matters here.
    script({});
    loadedChildren(quoted);
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("OWNER = 'O''HARA'")).size(), 1);

    // A table made elsewhere joins once, in capitals; a view is not a table.
    bool exists = true;
    // The flag starts as true, so reading false afterwards proves that addObject wrote it. It
    // tells a new table from one that is already listed.
    const QBDatabaseTreeEntryPointer added = all->addObject({QStringLiteral("hr"), QStringLiteral("emp2")}, 2, &exists);
    ASSERT_TRUE(added);
    EXPECT_FALSE(exists);
    // The path given as hr and emp2 comes back in capitals, the form in which Oracle stores
    // unquoted names. That is also what lets the second call recognise HR.EMP2.
    EXPECT_EQ(static_cast<OracleDatabaseTreeEntryDatabaseTable&>(*added).path(), (QStringList{QStringLiteral("HR"), QStringLiteral("EMP2")}));
    // A duplicate returns null and sets the flag, so a caller can tell "already there" from "not
    // for this section", where null comes back as well.
    EXPECT_FALSE(all->addObject({QStringLiteral("HR"), QStringLiteral("EMP2")}, 2, &exists));
    EXPECT_TRUE(exists);
    EXPECT_FALSE(all->addObject({QStringLiteral("HR"), QStringLiteral("V")}, 4, &exists));
    // EMP from the refresh plus EMP2. The duplicate and the view have added nothing.
    EXPECT_EQ(all->childTreeEntries()->size(), 2);
}

TEST_F(OracleTree, ATableListsItsColumnsThenItsSections)
{
    // NAME, TYPE, LENGTH, ID, NULLABLE, PRIMARY KEY
    script({treeRows(QStringLiteral("all_tab_columns"),
                 {{QStringLiteral("CODE"), QStringLiteral("VARCHAR2"), QStringLiteral("50"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")},
                  {QStringLiteral("NOTE"), QStringLiteral("CLOB"), QStringLiteral("4000"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}})});
    auto emp = table({QStringLiteral("HR"), QStringLiteral("EMP")});
    const QBDatabaseTreeEntryList children = loadedChildren(emp);
    // The columns keep the order of their rows, and the fixed sections follow. An ASSERT is needed
    // because entries are then taken by position and cast by it.
    ASSERT_EQ(entryNames(children), (QStringList{QStringLiteral("CODE"), QStringLiteral("NOTE"), QStringLiteral("Triggers"), QStringLiteral("Indexes"),
                                            QStringLiteral("Foreign keys")}));
    const auto& code = static_cast<OracleDatabaseTreeEntryDatabaseTableColumn&>(*children.first());
    // Put together from the cells VARCHAR2 and 50 and from the 0 in the nullable cell.
    EXPECT_EQ(code.details(), QStringLiteral("VARCHAR2(50) NOT NULL"));
    EXPECT_TRUE(code.isPrimaryKey());
    // Compares cache keys, which are equal when two images share the same data. This holds only
    // while the column uses the image that the lookup hands out.
    EXPECT_EQ(code.image().cacheKey(), QBDatabaseTreeEntry::databaseTreeImageNamed(QStringLiteral("DatabaseTree-PK")).cacheKey());
    EXPECT_FALSE(static_cast<OracleDatabaseTreeEntryDatabaseTableColumn&>(*children.at(1)).isPrimaryKey());
    // Only the ending is compared, so the test does not fix how a CLOB's length of 4000 is shown.
    EXPECT_TRUE(children.at(1)->details().endsWith(QStringLiteral(" NULLABLE")));
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("c.OWNER = 'HR'")).size(), 1);
    // The table hands its owner on to the section, which needs it later to filter the indexes by
    // owner.
    EXPECT_EQ(static_cast<OracleDatabaseTreeEntrySectionIndexes&>(*children.at(3)).tableOwner(), QStringLiteral("HR"));

    // A failed first load shows one error entry, the sections too are left out.
    script({treeFailure(QStringLiteral("all_tab_columns"))});
    // A new table node is used because the error entry belongs to a first load. A refresh that
    // fails behaves differently, as the trigger section shows further down.
    const QBDatabaseTreeEntryList failed = loadedChildren(table({QStringLiteral("HR"), QStringLiteral("GONE")}));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
}

// Compares the titles of menus for writable and read-only nodes and for tables and views. No
// action is triggered.
TEST_F(OracleTree, MenusFollowTheKindAndTheReadOnlyFlag)
{
    // The menu has no parent widget, so the caller owns it. The temporary unique_ptr lives until
    // the end of the statement, long enough for the titles to be read from it.
    const QStringList tableMenu = menuTitles(std::unique_ptr<QMenu>(table({QStringLiteral("HR"), QStringLiteral("EMP")})->menu(nullptr)).get());
    EXPECT_TRUE(tableMenu.contains(QStringLiteral("Duplicate table...")));
    EXPECT_TRUE(tableMenu.contains(QStringLiteral("Drop table...")));
    EXPECT_TRUE(tableMenu.contains(QStringLiteral("Import")));
    EXPECT_TRUE(tableMenu.contains(QStringLiteral("Export")));
    // Export is not in the list of forbidden titles, since it only reads. Duplicate, drop and
    // import change the database and have to be gone.
    const QStringList readOnly = menuTitles(std::unique_ptr<QMenu>(table({QStringLiteral("HR"), QStringLiteral("EMP")}, true)->menu(nullptr)).get());
    for (const char* title : {"Duplicate table...", "Drop table...", "Import"})
        EXPECT_FALSE(readOnly.contains(QLatin1String(title))) << title;
    auto view = table({QStringLiteral("HR"), QStringLiteral("V")});
    // The same node class serves tables and views, and this flag alone changes the menu.
    view->setIsView(true);
    const QStringList viewMenu = menuTitles(std::unique_ptr<QMenu>(view->menu(nullptr)).get());
    EXPECT_TRUE(viewMenu.contains(QStringLiteral("Drop view...")));
    EXPECT_FALSE(viewMenu.contains(QStringLiteral("Duplicate table...")));
    EXPECT_FALSE(viewMenu.contains(QStringLiteral("Export")));

    // New Function opens its template as it is stored; a read-only connection has no such item.
    auto functions = node<OracleDatabaseTreeEntrySectionFunctions>();
    // Kept in a variable, unlike the menus above, because the actions looked at below belong to it
    // and would be deleted with it.
    std::unique_ptr<QMenu> functionsMenu(functions->menu(nullptr));
    QAction* newFunction = nullptr;
    for (QAction* item : functionsMenu->actions()) {
        if (item->text() == QStringLiteral("New Function"))
            newFunction = item;
    }
    ASSERT_TRUE(newFunction);
    EXPECT_TRUE(newFunction->isEnabled());
    // The template travels in the action's data, so the text can be checked without opening an
    // editor tab.
    EXPECT_TRUE(newFunction->data().toString().startsWith(QStringLiteral("CREATE OR REPLACE FUNCTION")));
    EXPECT_FALSE(menuTitles(std::unique_ptr<QMenu>(node<OracleDatabaseTreeEntrySectionFunctions>(true)->menu(nullptr)).get())
                     .contains(QStringLiteral("New Function")));
    // Differs from the functions section on purpose: New Stored Procedure stays in the menu on a
    // read-only connection, while New Function goes.
    EXPECT_TRUE(menuTitles(std::unique_ptr<QMenu>(node<OracleDatabaseTreeEntrySectionStoredProcedures>(true)->menu(nullptr)).get())
                    .contains(QStringLiteral("New Stored Procedure")));

    // A key: "New query", a separator and its drop; read-only drops no type, trigger, index or key.
    auto key = node<OracleDatabaseTreeEntryTableForeignKey>();
    key->initWithKey({QStringLiteral("HR"), QStringLiteral("FK_EMP")}, {QStringLiteral("HR"), QStringLiteral("EMP")});
    EXPECT_EQ(std::unique_ptr<QMenu>(key->menu(nullptr))->actions().size(), 3);
    // The read-only nodes are left without a path, because only the titles of their menu items are
    // examined.
    auto readOnlyKey = node<OracleDatabaseTreeEntryTableForeignKey>(true);
    auto readOnlyTrigger = node<OracleDatabaseTreeEntryTableTrigger>(true);
    auto readOnlyIndex = node<OracleDatabaseTreeEntryTableIndex>(true);
    auto readOnlyType = node<OracleDatabaseTreeEntryDatabaseType>(true);
    for (const QBDatabaseTreeEntryPointer& entry : QBDatabaseTreeEntryList{readOnlyKey, readOnlyTrigger, readOnlyIndex, readOnlyType}) {
        for (const QString& title : menuTitles(std::unique_ptr<QMenu>(entry->menu(nullptr)).get()))
            EXPECT_FALSE(title.startsWith(QStringLiteral("Drop"))) << entry->className().toStdString() << " " << title.toStdString();
    }
}

// Goes through the sections one after another, each with its own script: grouping of rows, joined
// loads, failed loads, the fixed sections and the packages.
TEST_F(OracleTree, SectionsGroupTheirRowsAndLoadOnce)
{
    // Functions: arguments and the return of one function in one row text.
    script({treeRows(QStringLiteral("OBJECT_TYPE = 'FUNCTION'"),
                 {{QStringLiteral("HR"), QStringLiteral("F"), QStringLiteral("A"), QStringLiteral("NUMBER"), QStringLiteral("IN")},
                  {QStringLiteral("HR"), QStringLiteral("F"), QString(), QStringLiteral("VARCHAR2"), QStringLiteral("out")}})});
    const QBDatabaseTreeEntryList functions = loadedChildren(node<OracleDatabaseTreeEntrySectionFunctions>());
    ASSERT_EQ(functions.size(), 1);
    // Two rows become one function. The row with a name is an argument, and the row with an empty
    // name is the return value, shown as RETURNS VARCHAR2. The direction, whether IN or out, is
    // not shown.
    EXPECT_EQ(functions.first()->details(), QStringLiteral("(A NUMBER, RETURNS VARCHAR2)"));
    EXPECT_EQ(static_cast<OracleDatabaseTreeEntryFunction&>(*functions.first()).path(), (QStringList{QStringLiteral("HR"), QStringLiteral("F")}));

    // Procedures: one node per key; without arguments "(no arguments)".
    script({treeRows(QStringLiteral("OBJECT_TYPE = 'PROCEDURE'"),
                 {{QStringLiteral("HR"), QStringLiteral("K1"), QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("NUMBER")},
                  {QStringLiteral("HR"), QStringLiteral("K1"), QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("DATE")},
                  {QStringLiteral("HR"), QStringLiteral("K2"), QStringLiteral("P"), QString(), QString()}})});
    const QBDatabaseTreeEntryList procedures = loadedChildren(node<OracleDatabaseTreeEntrySectionStoredProcedures>());
    // The rows are grouped by their key and not by name: K1 has two rows and gives one node, and
    // K2 gives another although both are called P. Grouping by name would merge such procedures.
    ASSERT_EQ(procedures.size(), 2);
    // The details of a procedure are read through the cell that the outline would fill. The
    // identifier has to be in the map beforehand.
    QVariantMap cell{{QStringLiteral("cellIdentifier"), QStringLiteral("MorrowColumnDetailsTableCellView")}};
    ASSERT_TRUE(procedures.first()->prepareCell(&cell));
    EXPECT_EQ(cell.value(QStringLiteral("columnDetailsTextField")).toString(), QStringLiteral("(A NUMBER, B DATE)"));
    // Uses the same map again, so the second node has to overwrite the text of the first even
    // though it has no arguments.
    ASSERT_TRUE(procedures.last()->prepareCell(&cell));
    EXPECT_EQ(cell.value(QStringLiteral("columnDetailsTextField")).toString(), QStringLiteral("(no arguments)"));
    // The owner of column 0 stays with the node, for its scripts and drops.
    EXPECT_EQ(static_cast<OracleDatabaseTreeEntryStoredProcedure&>(*procedures.first()).path(),
              (QStringList{QStringLiteral("HR"), QStringLiteral("P")}));

    // Two expansions during one load run one query.
    script({treeRows(QStringLiteral("FROM all_views"), {{QStringLiteral("HR"), QStringLiteral("V1")}})});
    auto views = node<OracleDatabaseTreeEntrySectionViews>();
    // Both calls answer true, the starting one as well. The root differs, since it answers false
    // when it starts a load.
    EXPECT_TRUE(views->loadEntriesAsync(false));
    EXPECT_TRUE(views->loadEntriesAsync(false));
    EXPECT_EQ(entryNames(loadedChildren(views)), QStringList{QStringLiteral("V1")});
    // Three requests, the two expansions and loadedChildren, lead to one statement, so the later
    // ones joined the first load or used its result.
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("FROM all_views")).size(), 1);

    // Views report a failed first load with an error entry.
    script({treeFailure(QStringLiteral("FROM all_views"))});
    const QBDatabaseTreeEntryList failed = loadedChildren(node<OracleDatabaseTreeEntrySectionViews>());
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));

    // Packages and Tables report a failed first load the same way.
    script({treeFailure(QStringLiteral("OBJECT_TYPE = 'PACKAGE'")), treeFailure(QStringLiteral("FROM all_tables"))});
    for (const QBDatabaseTreeEntryPointer& section :
         QBDatabaseTreeEntryList{node<OracleDatabaseTreeEntrySectionPackages>(), node<OracleDatabaseTreeEntrySectionTables>()}) {
        // Each section is new, so this is its first load, the case in which a failure has to
        // become visible as an entry.
        const QBDatabaseTreeEntryList failedSection = loadedChildren(section);
        ASSERT_EQ(failedSection.size(), 1) << section->className().toStdString();
        EXPECT_EQ(failedSection.first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
    }

    // Programmability makes its sections once; its refresh sends nothing.
    script({});
    auto programmability = node<OracleDatabaseTreeEntrySectionProgrammability>();
    const QBDatabaseTreeEntryList inside = loadedChildren(programmability);
    EXPECT_EQ(entryNames(inside), (QStringList{QStringLiteral("Packages"), QStringLiteral("Stored Procedures"), QStringLiteral("Functions")}));
    // False means that no load was started: these sections are fixed and need nothing from the
    // server.
    EXPECT_FALSE(programmability->loadEntriesAsync(true));
    // Compares pointers, not names. A refresh that built new nodes would lose what is already
    // loaded or expanded beneath the old ones.
    EXPECT_EQ(programmability->childTreeEntries()->first(), inside.first());
    EXPECT_TRUE(sent().isEmpty());

    // A package, its owner kept, lists its units by a quoted name.
    script({treeRows(QStringLiteral("FROM all_packages_never"), {}),
            treeRows(QStringLiteral("OBJECT_TYPE = 'PACKAGE'"), {{QStringLiteral("HR"), QStringLiteral("O'B")}}),
            treeRows(QStringLiteral("all_procedures p"), {{QStringLiteral("RUN"), QStringLiteral("PROCEDURE")}, {QStringLiteral("TOTAL"), QStringLiteral("FUNCTION")}})});
    const QBDatabaseTreeEntryList packages = loadedChildren(node<OracleDatabaseTreeEntrySectionPackages>());
    // The shown name has a single apostrophe. Doubling it belongs only to the SQL checked below,
    // and a doubled name here would be escaped a second time.
    ASSERT_EQ(entryNames(packages), QStringList{QStringLiteral("O'B")});
    EXPECT_EQ(static_cast<OracleDatabaseTreeEntrySectionPackage&>(*packages.first()).path(), (QStringList{QStringLiteral("HR"), QStringLiteral("O'B")}));
    EXPECT_EQ(entryNames(loadedChildren(packages.first())), (QStringList{QStringLiteral("RUN"), QStringLiteral("TOTAL")}));
    // The owner and the name of the package both limit the query, so a package of the same name in
    // another schema adds no units.
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("p.OBJECT_NAME = 'O''B'")).size(), 1);
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("p.OWNER = 'HR'")).size(), 1);

    // A package whose first load fails says why.
    script({treeFailure(QStringLiteral("all_procedures p"))});
    // Only a display name is set, with no owner, which is enough to start the query that is
    // scripted to fail.
    auto broken = node<OracleDatabaseTreeEntrySectionPackage>();
    broken->setDisplayName(QStringLiteral("PKG"));
    const QBDatabaseTreeEntryList failedUnits = loadedChildren(broken);
    ASSERT_EQ(failedUnits.size(), 1);
    EXPECT_EQ(failedUnits.first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
}

// Follows the table's owner and name from each section into its query, and from the returned rows
// into the nodes.
TEST_F(OracleTree, TableSectionsFilterByTheOwnerAndKeepTheirRows)
{
    script({treeRows(QStringLiteral("all_triggers"), {{QStringLiteral("HR"), QStringLiteral("TRG1"), QStringLiteral("X")}})});
    auto triggers = node<OracleDatabaseTreeEntrySectionTriggers>();
    triggers->setTablePath({QStringLiteral("HR"), QStringLiteral("EMP")});
    const QBDatabaseTreeEntryList found = loadedChildren(triggers);
    ASSERT_EQ(found.size(), 1);
    const auto& trigger = static_cast<OracleDatabaseTreeEntryTableTrigger&>(*found.first());
    // The trigger's path is [owner, trigger name] from the first two cells. The third cell becomes
    // the details, and the shown name leaves the owner out.
    EXPECT_EQ(trigger.trigger(), (QStringList{QStringLiteral("HR"), QStringLiteral("TRG1")}));
    EXPECT_EQ(trigger.displayName(), QStringLiteral("TRG1"));
    EXPECT_EQ(trigger.details(), QStringLiteral("X"));
    // The filter uses TABLE_OWNER because in Oracle a trigger can belong to another schema than
    // its table.
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("TABLE_OWNER = 'HR'")).size(), 1);
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("TABLE_NAME = 'EMP'")).size(), 1);

    script({});
    auto keys = node<OracleDatabaseTreeSectionForeignKeys>();
    keys->initWithTablePath({QStringLiteral("HR"), QStringLiteral("O'BRIEN")});
    loadedChildren(keys);
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("a.OWNER = 'HR'")).size(), 1);
    // Searched without a column name, so the check covers only the escaping of the table name.
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("'O''BRIEN'")).size(), 1);

    // One name only: the system schemas are excluded instead.
    script({});
    auto oneName = node<OracleDatabaseTreeEntrySectionTriggers>();
    oneName->setTablePath({QStringLiteral("EMP")});
    loadedChildren(oneName);
    auto oneNameKeys = node<OracleDatabaseTreeSectionForeignKeys>();
    oneNameKeys->initWithTablePath({QStringLiteral("EMP")});
    loadedChildren(oneNameKeys);
    // Two statements are counted together, one from the trigger section and one from the foreign
    // keys, since both ran under the same script.
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("TABLE_OWNER NOT IN")).size(), 2);

    // Indexes by owner and table; the index keeps its table's owner for its scripts.
    script({treeRows(QStringLiteral("all_indexes"), {{QStringLiteral("idx_lower"), QStringLiteral("HR"), QStringLiteral("NORMAL")}})});
    auto indexes = node<OracleDatabaseTreeEntrySectionIndexes>();
    indexes->setTableName(QStringLiteral("EMP"));
    // The owner is set apart from the table name. Without it, as with the archived index further
    // down, the path is the name alone.
    indexes->setTableOwner(QStringLiteral("HR"));
    const QBDatabaseTreeEntryList indexList = loadedChildren(indexes);
    ASSERT_EQ(indexList.size(), 1);
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("TABLE_OWNER = 'HR'")).size(), 1);
    const auto& index = static_cast<OracleDatabaseTreeEntryTableIndex&>(*indexList.first());
    EXPECT_EQ(index.indexPath(), (QStringList{QStringLiteral("HR"), QStringLiteral("idx_lower")}));
    EXPECT_EQ(index.details(), QStringLiteral("NORMAL"));
    // The text dropped into an editor has to be quoted because the name is in lower case.
    // Unquoted, Oracle would read it as IDX_LOWER.
    EXPECT_EQ(index.dragDropString().value_or(QString()), QStringLiteral("\"idx_lower\""));

    // A refresh that fails keeps what it read (nothing) and shows no error entry.
    script({treeFailure(QStringLiteral("all_triggers"))});
    // The section held TRG1 from its first load. After the failed refresh it is empty and has no
    // error entry, whereas a failed first load gives one.
    EXPECT_TRUE(loadedChildren(triggers, true).isEmpty());
}

// Looks at the texts of single nodes and at the loaders that their script menus carry.
TEST_F(OracleTree, NodesLookAndScriptByTheirOwnerAndName)
{
    auto type = node<OracleDatabaseTreeEntryDatabaseType>();
    type->initWithTypePath({QStringLiteral("HR"), QStringLiteral("ADDRESS_T")});
    EXPECT_EQ(type->displayName(), QStringLiteral("ADDRESS_T"));
    std::unique_ptr<QMenu> typeMenu(type->menu(nullptr));
    QMenu* create = findSubmenu(typeMenu.get(), QStringLiteral("CREATE to"));
    ASSERT_TRUE(create);
    // Each script item carries its loader and tab title as a shared pointer in the action's data,
    // and the variant is read back with exactly that type. Any other type would give a null
    // pointer, which the ASSERT catches.
    const auto model = create->actions().first()->data().value<std::shared_ptr<QBDatabaseTreeNewTableQueryLoaderModel>>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->tabTitle, QStringLiteral("CREATE ADDRESS_T"));

    auto function = node<OracleDatabaseTreeEntryFunction>();
    function->initWithDisplayName(QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("P_ID NUMBER"));
    // The node adds the parentheses itself, so the text passed in does not need them.
    EXPECT_EQ(function->details(), QStringLiteral("(P_ID NUMBER)"));
    function->setFunctionDetails(QStringLiteral("(X NUMBER"));
    // An opening parenthesis that is already there is not doubled, and only the missing closing
    // one is added: "(X NUMBER" becomes "(X NUMBER)".
    EXPECT_EQ(function->details(), QStringLiteral("(X NUMBER)"));
    function->setFunctionDetails(QString());
    // Empty details stay empty and do not turn into "()".
    EXPECT_TRUE(function->details().isEmpty());

    // What a script or drop of a search copy is given: [owner, name], never "HR.P".
    auto procedure = node<OracleDatabaseTreeEntryStoredProcedure>();
    // A search copy shows "HR.P" but keeps P as its name and HR as its owner. Building SQL from
    // the shown text would treat "HR.P" as one name and quote it as such.
    procedure->initWithDisplayName(QStringLiteral("HR.P"), QStringLiteral("P"), QString());
    procedure->setOwner(QStringLiteral("HR"));
    std::unique_ptr<QMenu> procedureMenu(procedure->menu(nullptr));
    QMenu* drop = findSubmenu(procedureMenu.get(), QStringLiteral("DROP to"));
    ASSERT_TRUE(drop);
    const auto dropModel = drop->actions().first()->data().value<std::shared_ptr<QBDatabaseTreeNewTableQueryLoaderModel>>();
    EXPECT_EQ(OracleTest::loadedText(dropModel->queryLoader), "DROP PROCEDURE HR.P;");
    // The tab title uses the shown name, owner included, while the statement is built from the
    // path.
    EXPECT_EQ(dropModel->tabTitle, QStringLiteral("DROP HR.P"));
}

// Saves one node of each listed kind, restores it and saves it again. After that, keys are removed
// from saved nodes to imitate older archives.
TEST_F(OracleTree, EveryNodeRoundTripsThroughTheSavedTree)
{
    auto function = node<OracleDatabaseTreeEntryFunction>();
    function->initWithDisplayName(QStringLiteral("HR.F"), QStringLiteral("F"), QStringLiteral("A NUMBER"));
    function->setOwner(QStringLiteral("HR"));
    auto procedure = node<OracleDatabaseTreeEntryStoredProcedure>();
    procedure->initWithDisplayName(QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("A NUMBER"));
    procedure->setOwner(QStringLiteral("HR"));
    auto package = node<OracleDatabaseTreeEntrySectionPackage>();
    package->setDisplayName(QStringLiteral("PKG"));
    package->setOwner(QStringLiteral("HR"));
    auto type = node<OracleDatabaseTreeEntryDatabaseType>();
    type->initWithTypePath({QStringLiteral("HR"), QStringLiteral("T")});
    auto trigger = node<OracleDatabaseTreeEntryTableTrigger>();
    trigger->initWithTrigger({QStringLiteral("HR"), QStringLiteral("TRG")}, {QStringLiteral("HR"), QStringLiteral("EMP")});
    auto index = node<OracleDatabaseTreeEntryTableIndex>();
    index->initWithIndexName(QStringLiteral("IX"), QStringLiteral("EMP"));
    index->setTableOwner(QStringLiteral("HR"));
    auto key = node<OracleDatabaseTreeEntryTableForeignKey>();
    key->initWithKey({QStringLiteral("HR"), QStringLiteral("FK")}, {QStringLiteral("HR"), QStringLiteral("EMP")});
    auto emp = table({QStringLiteral("HR"), QStringLiteral("EMP")});
    // The flags are set to true because a flag lost on the way would otherwise look the same as
    // one that is off.
    emp->setIsView(true);
    emp->setDisplaySchema(true);
    auto column = node<OracleDatabaseTreeEntryDatabaseTableColumn>();
    column->setTablePath(QStringList{QStringLiteral("HR"), QStringLiteral("EMP")});
    column->setColumnName(QStringLiteral("ID"));
    column->setIsPrimaryKey(true);
    auto views = node<OracleDatabaseTreeEntrySectionViews>();
    views->initWithParentSchema(QStringLiteral("HR"));
    auto triggers = node<OracleDatabaseTreeEntrySectionTriggers>();
    triggers->setTablePath({QStringLiteral("HR"), QStringLiteral("EMP")});
    auto indexes = node<OracleDatabaseTreeEntrySectionIndexes>();
    indexes->setTableName(QStringLiteral("EMP"));
    auto schema = node<OracleDatabaseTreeEntrySchema>();
    schema->initWithParentSchema(QStringLiteral("HR"));
    auto root = node<OracleDatabaseTreeEntryServer>();
    auto tables = node<OracleDatabaseTreeEntrySectionTables>();
    tables->initWithParentSchema(QStringLiteral("HR"));
    auto keys = node<OracleDatabaseTreeSectionForeignKeys>();
    keys->initWithTablePath({QStringLiteral("HR"), QStringLiteral("EMP")});
    // A section's loaded children come back with it.
    auto types = node<OracleDatabaseTreeEntrySectionTypes>();
    auto loadedType = node<OracleDatabaseTreeEntryDatabaseType>();
    loadedType->initWithTypePath({QStringLiteral("HR"), QStringLiteral("T2")});
    // Gives the section a child without a query, so the round trip also covers nested entries.
    types->setChildTreeEntries(QBDatabaseTreeEntryList{loadedType});

    // A new kind of node has to be added to this list to be covered. The last four entries are
    // saved as they are made, without a schema or children.
    for (const QBDatabaseTreeEntryPointer& entry : QBDatabaseTreeEntryList{function, procedure, package, type, trigger, index, key, emp,
                                                                          column, views, triggers, indexes, schema, root, tables, keys,
                                                                          types, node<OracleDatabaseTreeEntrySectionProgrammability>(),
                                                                          node<OracleDatabaseTreeEntrySectionPackages>(),
                                                                          node<OracleDatabaseTreeEntrySectionStoredProcedures>(),
                                                                          node<OracleDatabaseTreeEntrySectionFunctions>()}) {
        SCOPED_TRACE(entry->className().toStdString());
        const QVariantMap saved = entry->dictionaryRepresentation();
        // The class is chosen from the dictionary alone, and the connection details are passed in
        // separately.
        const QBDatabaseTreeEntryPointer restored = QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(saved, m_dbc);
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->className(), entry->className());
        // Compares the two saved forms, not the objects, so a new field has to be written to the
        // dictionary before this check can cover it.
        EXPECT_EQ(restored->dictionaryRepresentation(), saved);
    }
    // The foreign key saves its own path under the key "triggerPath", the same one that the
    // trigger node uses. Renaming it would leave existing archives unread.
    EXPECT_EQ(key->dictionaryRepresentation().value(QStringLiteral("triggerPath")).toStringList(),
              (QStringList{QStringLiteral("HR"), QStringLiteral("FK")}));

    // Archives written before owners were kept restore as before: the name alone.
    QVariantMap older = function->dictionaryRepresentation();
    older.remove(QStringLiteral("owner"));
    const auto oldFunction = std::static_pointer_cast<OracleDatabaseTreeEntryFunction>(
        QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(older, m_dbc));
    // The shown name is still "HR.F", but the owner is not guessed from it. The path is [F], and a
    // DROP built from it is unqualified.
    EXPECT_EQ(oldFunction->path(), QStringList{QStringLiteral("F")});
    QVariantMap olderIndex = index->dictionaryRepresentation();
    olderIndex.remove(QStringLiteral("tableOwner"));
    EXPECT_EQ(std::static_pointer_cast<OracleDatabaseTreeEntryTableIndex>(QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(olderIndex, m_dbc))
                  ->indexPath(),
              QStringList{QStringLiteral("IX")});
    QVariantMap noPath = trigger->dictionaryRepresentation();
    // Without the path the trigger restores with an empty one and does not fail. The next test
    // covers what such a node still offers.
    noPath.remove(QStringLiteral("triggerPath"));
    EXPECT_TRUE(std::static_pointer_cast<OracleDatabaseTreeEntryTableTrigger>(QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(noPath, m_dbc))
                    ->trigger()
                    .isEmpty());
}

// Covers two nodes without a usable path: a section whose saved path has been altered, and a
// trigger that never received one.
TEST_F(OracleTree, ADamagedSavedTreeAsksNothingAndOffersNoScriptOrDrop)
{
    QVariantMap damaged = node<OracleDatabaseTreeEntrySectionTriggers>()->dictionaryRepresentation();
    // Puts a plain string where setTablePath takes a list of names.
    damaged.insert(QStringLiteral("tablePath"), QStringLiteral(""));
    auto section = std::static_pointer_cast<OracleDatabaseTreeEntrySectionTriggers>(
        QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(damaged, m_dbc));
    // A restored node does not come from node(), so the delegate has to be set by hand.
    section->setDelegate(m_delegate);
    script({});
    const QBDatabaseTreeEntryList shown = loadedChildren(section);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
    // The error entry has to come from the section itself. A query without a proper table could
    // return triggers of other tables.
    EXPECT_TRUE(sentHolding(sent(), QStringLiteral("all_triggers")).isEmpty());

    auto lost = node<OracleDatabaseTreeEntryTableTrigger>();
    std::unique_ptr<QMenu> menu(lost->menu(nullptr));
    for (QAction* item : menu->actions()) {
        if (item->text() == QStringLiteral("Drop trigger") || (item->menu() && item->menu()->title() == QStringLiteral("Script as"))) {
            QMenu* inner = item->menu();
            // "Script as" is a submenu whose first entry is a submenu again, so the enabled state
            // is read from that inner menu. The drop is a plain item and is read directly.
            const bool enabled = inner ? inner->actions().first()->menu()->isEnabled() : item->isEnabled();
            EXPECT_FALSE(enabled) << item->text().toStdString();
        }
    }
    auto named = node<OracleDatabaseTreeEntryTableTrigger>();
    named->initWithTrigger({QStringLiteral("HR"), QStringLiteral("TRG")}, {QStringLiteral("HR"), QStringLiteral("EMP")});
    std::unique_ptr<QMenu> namedMenu(named->menu(nullptr));
    // The counterpart with a full path. It shows that the menu is disabled because of the lost
    // path and not in general.
    EXPECT_TRUE(findSubmenu(namedMenu.get(), QStringLiteral("CREATE to"))->isEnabled());
}

// Drives the context helper through a cancelled drop and several accepted ones, checking the
// statement that was sent and what happens in the tree after each.
TEST_F(OracleTree, DropsRunOnlyWhenAcceptedAndUpdateTheTree)
{
    script({});
    auto emp = table({QStringLiteral("HR"), QStringLiteral("EMP")});
    auto column = node<OracleDatabaseTreeEntryDatabaseTableColumn>();
    column->setTablePath(QStringList{QStringLiteral("HR"), QStringLiteral("EMP")});
    column->setColumnName(QStringLiteral("NOTE"));
    column->setDisplayName(QStringLiteral("NOTE"));
    auto other = node<OracleDatabaseTreeEntryDatabaseTableColumn>();
    other->setTablePath(QStringList{QStringLiteral("HR"), QStringLiteral("EMP")});
    other->setColumnName(QStringLiteral("ID"));
    other->setDisplayName(QStringLiteral("ID"));
    auto type = node<OracleDatabaseTreeEntryDatabaseType>();
    type->initWithTypePath({QStringLiteral("HR"), QStringLiteral("ADDRESS_T")});
    // The nodes are linked both ways by hand, the parent here and the child list below, as a
    // loaded table would have them. An accepted drop can then take the node out of its parent.
    for (const QBDatabaseTreeEntryPointer& child : QBDatabaseTreeEntryList{column, other, type})
        child->setParent(emp);
    emp->setChildTreeEntries(QBDatabaseTreeEntryList{column, other, type});

    // Cancel sends nothing and keeps the node.
    m_helper.confirmDropColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    ASSERT_TRUE(m_helper.sqlConfirmWindow());
    // The question names the column alone, while the one for the type below shows the whole path.
    EXPECT_EQ(m_helper.sqlConfirmWindow()->titleText(), QStringLiteral("Do you really want to drop the column 'NOTE'?"));
    ASSERT_TRUE(runDrop(false));
    // The statement was already loaded for the preview, so this shows that loading it does not run
    // it.
    EXPECT_TRUE(sentHolding(sent(), QStringLiteral("DROP")).isEmpty());
    EXPECT_EQ(emp->childTreeEntries()->size(), 3);

    // Accepted: only that column goes.
    m_helper.confirmDropColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    // The cancelled window is finished, so the drop was asked for again and runDrop takes the
    // helper's new window.
    ASSERT_TRUE(runDrop(true));
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("DROP COLUMN")).size(), 1);
    // ID is also a column of the same table, so its survival shows that the dropped node is
    // matched by more than its class and table.
    EXPECT_EQ(entryNames(*emp->childTreeEntries()), (QStringList{QStringLiteral("ID"), QStringLiteral("ADDRESS_T")}));

    // A type's progress names its last part, its title the whole path.
    m_helper.confirmDropType(QVariant::fromValue(QBDatabaseTreeEntryPointer(type)));
    EXPECT_EQ(m_helper.sqlConfirmWindow()->titleText(), QStringLiteral("Do you really want to drop the type 'HR.ADDRESS_T'?"));
    EXPECT_EQ(m_helper.sqlConfirmWindow()->progressTitle(), QStringLiteral("Dropping type 'ADDRESS_T'"));
    ASSERT_TRUE(runDrop(true));
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("DROP TYPE HR.ADDRESS_T")).size(), 1);

    // A function of a search copy drops by its owner and name.
    auto function = node<OracleDatabaseTreeEntryFunction>();
    function->initWithDisplayName(QStringLiteral("HR.F"), QStringLiteral("F"), QString());
    function->setOwner(QStringLiteral("HR"));
    m_helper.confirmDropFunction(QVariant::fromValue(QBDatabaseTreeEntryPointer(function)));
    // Built from the function's path in the same way as the helper's statement. The shown "HR.F"
    // must not end up inside the quotes of one name.
    EXPECT_EQ(OracleTest::loadedText(std::make_shared<OracleScriptDropFunctionQueryLoader>(function->path(), function->dbc())),
              "DROP FUNCTION HR.F;");
    ASSERT_TRUE(runDrop(true));
    EXPECT_EQ(sentHolding(sent(), QStringLiteral("DROP FUNCTION HR.F")).size(), 1);

    // Tables and views leave every tree of the connection, with a toast.
    QList<std::pair<QString, quint32>> removed;
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    // The observer writes to the list above by reference, so the list is declared first and
    // outlives the observation.
    const QBNotificationObservation observation(
        center, center.addObserver(MorrowDatabaseNotificationHelper::objectRemovedNotificationName(), [&](const QBNotification& notification) {
            // Notifications without a usable object are skipped. The others are kept as a dotted
            // path with their object type.
            if (const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object))
                removed.append({object->objectPath().join(u'.'), quint32(object->objectType())});
        }));
    // The table node has no parent here, so its removal is visible only through the notification,
    // which other trees would use to remove their own copy.
    m_helper.confirmDropTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(emp)));
    ASSERT_TRUE(runDrop(true));
    auto view = table({QStringLiteral("HR"), QStringLiteral("V")});
    view->setIsView(true);
    m_helper.confirmDropView(QVariant::fromValue(QBDatabaseTreeEntryPointer(view)));
    ASSERT_TRUE(runDrop(true));
    // Lets notifications and toasts that are still queued arrive before they are compared.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    // Exactly two notifications, in the order of the drops, with 2 for the table and 4 for the
    // view. The earlier column, type and function drops came before the observer and are not
    // counted.
    EXPECT_EQ(removed, (QList<std::pair<QString, quint32>>{{QStringLiteral("HR.EMP"), 2u}, {QStringLiteral("HR.V"), 4u}}));
    QStringList toasts;
    // The toasts are shared by the whole process and others may be active, so the check asks only
    // whether the two titles are among them.
    for (ToastView* toast : ToastManager::sharedInstance().activeToasts())
        toasts.append(toast->hostingView()->title());
    EXPECT_TRUE(toasts.contains(QStringLiteral("Table has been dropped")));
    EXPECT_TRUE(toasts.contains(QStringLiteral("View has been dropped")));
    // A drop that failed could still end its run, so the absence of alerts is checked too, and
    // their texts are printed if there are any.
    EXPECT_TRUE(m_dialogs.alerts.isEmpty()) << m_dialogs.alerts.join(u'\n').toStdString();
}
