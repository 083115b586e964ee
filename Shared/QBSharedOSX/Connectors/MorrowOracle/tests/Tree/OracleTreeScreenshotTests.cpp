// The Oracle tree beside its search page, and a drop's confirmation, over
// the fake driver's catalogue rows, light and dark, for a person to look at.
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "MorrowOracleRegistration.h"
#include "OracleTestSupport.h"
#include "Tree/OracleDatabaseTreeContextHelper.h"
#include "Tree/OracleDatabaseTreeEntryServer.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include "Tree/OracleTreeTestSupport.h"

#include "MorrowEditorScreenshotTheme.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "MorrowTreeTestSupport.h"
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeScopeTabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace OracleTreeTest;

namespace {

// One run for each palette; the parameter is true for dark and also picks the ending of the
// picture's file name.
class OracleTreeScreenshot : public MorrowTest::ScreenshotTest {};

// Cells stand in the order the tree reads them by index, so a moved cell changes what the picture
// shows. In the all_tab_columns rows cell 4 is the nullable flag and cell 5 the primary key flag:
// EMPLOYEE_ID ends in 0, 1 and so is a NOT NULL key, while MANAGER_ID ends in 1, 0 and so is
// NULLABLE.
QJsonArray oracleShotCatalogue()
{
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    // These five rows are the objects the test later counts before it searches, so adding or
    // removing one means changing that count too.
    return {treeRows(s("OBJECT_TYPE IN ('TABLE'"), {{s("HR"), s("DEPARTMENTS"), s("TABLE")}, {s("HR"), s("EMPLOYEES"), s("TABLE")},
                                                {s("HR"), s("EMP_DETAILS_VIEW"), s("VIEW")}, {s("HR"), s("GET_SALARY"), s("FUNCTION")},
                                                {s("HR"), s("ADD_JOB_HISTORY"), s("PROCEDURE")}}),
            treeRows(s("DISTINCT OWNER"), {{s("HR")}}),
            treeRows(s("FROM all_tables"), {{s("HR"), s("DEPARTMENTS")}, {s("HR"), s("EMPLOYEES")}}),
            treeRows(s("all_tab_columns"), {{s("EMPLOYEE_ID"), s("NUMBER"), s("22"), s("1"), s("0"), s("1")},
                                        {s("LAST_NAME"), s("VARCHAR2"), s("25"), s("2"), s("0"), s("0")},
                                        {s("EMAIL"), s("VARCHAR2"), s("25"), s("3"), s("0"), s("0")},
                                        {s("MANAGER_ID"), s("NUMBER"), s("22"), s("4"), s("1"), s("0")}}),
            treeRows(s("all_triggers"), {{s("HR"), s("EMP_AUDIT_TRG"), s("BEFORE EACH ROW INSERT OR UPDATE")}}),
            treeRows(s("all_indexes"), {{s("EMP_EMAIL_UK"), s("HR"), s("NORMAL, unique")}, {s("EMP_MANAGER_IX"), s("HR"), s("NORMAL")}}),
            treeRows(s("CONSTRAINT_TYPE = 'R') a"), {{s("HR"), s("EMP_DEPT_FK")}, {s("HR"), s("EMP_MANAGER_FK")}}),
            treeRows(s("FROM all_views"), {{s("HR"), s("EMP_DETAILS_VIEW")}}),
            treeRows(s("all_procedures p"), {{s("CALCULATE_BONUS"), s("FUNCTION")}, {s("RUN_MONTH_END"), s("PROCEDURE")}}),
            treeRows(s("OBJECT_TYPE = 'PACKAGE'"), {{s("HR"), s("PAYROLL")}}),
            treeRows(s("OBJECT_TYPE = 'PROCEDURE'"), {{s("HR"), s("101"), s("ADD_JOB_HISTORY"), s("P_EMP_ID"), s("NUMBER")},
                                                  {s("HR"), s("101"), s("ADD_JOB_HISTORY"), s("P_START_DATE"), s("DATE")},
                                                  {s("HR"), s("102"), s("SECURE_DML"), QString(), QString()}}),
            treeRows(s("OBJECT_TYPE = 'FUNCTION'"), {{s("HR"), s("GET_SALARY"), s("P_EMP_ID"), s("NUMBER"), s("IN")},
                                                 {s("HR"), s("GET_SALARY"), QString(), s("NUMBER"), s("OUT")}}),
            treeRows(s("FROM all_types"), {{s("HR"), s("ADDRESS_T")}, {s("HR"), s("PHONE_LIST_T")}})};
}

// Looks one level down, by exact name, among children that are already loaded. A null entry, an
// entry not yet loaded and an unknown name all give null, so a parent has to be opened before its
// child is looked up.
QBDatabaseTreeEntryPointer oracleShotChild(const QBDatabaseTreeEntryPointer& entry, const QString& name)
{
    for (const QBDatabaseTreeEntryPointer& one : entry ? entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()) : QBDatabaseTreeEntryList()) {
        if (one->displayName() == name)
            return one;
    }
    return nullptr;
}

} // namespace

TEST_P(OracleTreeScreenshot, TheTreeOpenBesideASearchAndADropConfirmation)
{
    // The drop's statement shows in the editor's colours of the palette.
    const MorrowTest::EditorScreenshotTheme editorTheme(GetParam(), false);
    MorrowAppStateHelper::sharedInstance().setSavingEnabled(false);
    registerMorrowOracle();
    OracleDatabaseTree::registerTree();
    OracleTest::FakeDriver fake;
    // The rules are in place before either tree gets the connection, so the first catalogue query
    // already finds its answer.
    fake.script({{QStringLiteral("rules"), oracleShotCatalogue()}});
    auto dbc = fake.details();
    dbc->setAlias(QStringLiteral("HR production"));
    dbc->setServerVersion(QStringLiteral("Oracle Database 19c Enterprise Edition 19.21.0.0.0"));

    // Declared after the fake driver and the connection, so it is destroyed before them, and both
    // trees go with it as its children.
    QWidget host;
    host.resize(1280, 800);
    auto* layout = new QHBoxLayout(&host);
    auto* tree = new QBDatabaseTreeViewController(&host);
    auto* searching = new QBDatabaseTreeViewController(&host);
    layout->addWidget(tree);
    layout->addWidget(searching);
    // The trees take 840 of the 1280 pixels and the stretch takes the rest, which keeps them side
    // by side at the left.
    layout->addStretch(1);
    tree->setFixedWidth(420);
    searching->setFixedWidth(420);
    // The spies are attached before the trees are initialised, so a signal sent during
    // initialisation is counted as well.
    QSignalSpy listed(tree, &QBDatabaseTreeViewController::connectionLoaded);
    QSignalSpy listedToo(searching, &QBDatabaseTreeViewController::connectionLoaded);
    tree->initializeWithConnectionDetails(dbc);
    searching->initializeWithConnectionDetails(dbc);
    host.show();
    // Both counts must be exactly one: each tree has reported its connection once.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return listed.count() == 1 && listedToo.count() == 1; }, std::chrono::seconds(20)));

    QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model->rootEntries().isEmpty(); }, std::chrono::seconds(20)));
    // Opening an entry is what makes its children available to oracleShotChild, hence the strict
    // parent-before-child order below.
    const auto open = [&](const QBDatabaseTreeEntryPointer& entry) { return MorrowTest::expandInTree(tree, entry); };
    const QBDatabaseTreeEntryPointer root = model->rootEntries().first();
    ASSERT_TRUE(open(root));
    const QBDatabaseTreeEntryPointer tables = oracleShotChild(root, QStringLiteral("Tables"));
    ASSERT_TRUE(open(tables));
    const QBDatabaseTreeEntryPointer employees = oracleShotChild(tables, QStringLiteral("EMPLOYEES"));
    ASSERT_TRUE(open(employees));
    // The sections follow the columns in the table's child list and are found by name, so the
    // number of columns does not matter.
    for (const char* section : {"Triggers", "Indexes", "Foreign keys"})
        ASSERT_TRUE(open(oracleShotChild(employees, QLatin1String(section)))) << section;
    const QBDatabaseTreeEntryPointer programmability = oracleShotChild(root, QStringLiteral("Programmability"));
    ASSERT_TRUE(open(programmability));
    const QBDatabaseTreeEntryPointer packages = oracleShotChild(programmability, QStringLiteral("Packages"));
    ASSERT_TRUE(open(packages));
    ASSERT_TRUE(open(oracleShotChild(packages, QStringLiteral("PAYROLL"))));
    ASSERT_TRUE(open(oracleShotChild(programmability, QStringLiteral("Stored Procedures"))));
    ASSERT_TRUE(open(oracleShotChild(programmability, QStringLiteral("Functions"))));
    ASSERT_TRUE(open(oracleShotChild(root, QStringLiteral("Types"))));
    // The expansions may have moved the view, so the root is brought back into sight before the
    // picture is taken.
    tree->outlineView()->scrollTo(model->indexForEntry(root.get()));

    // The search answers from the connection's cached objects.
    const auto server = std::static_pointer_cast<OracleDatabaseTreeEntryServer>(root);
    // Five is the number of rows in the first catalogue rule: two tables, a view, a function and a
    // procedure. Searching before they are cached would find too little.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return server->searchResults().size() == 5; }, std::chrono::seconds(20)));
    searching->focusSearchPanel();
    // Of the five cached names, EMPLOYEES and EMP_DETAILS_VIEW contain this text.
    searching->searchViewController()->searchField()->setText(QStringLiteral("EMP"));
    searching->searchViewController()->setSearchType(0);
    ASSERT_TRUE(searching->searchViewController()->updateSearchResults());
    // Gives the result rows time to be laid out and painted before the window is grabbed.
    MorrowTest::pumpEvents(std::chrono::milliseconds(150));
    // An expectation, not an assertion, so the picture is still saved for inspection when no row
    // was found.
    EXPECT_GT(searching->searchViewController()->treeWrapperViewController()->treeModel()->rowCount(), 0);
    EXPECT_TRUE(host.grab().save(MorrowTest::screenshotPath(QStringLiteral("oracle_tree") + (GetParam() ? QStringLiteral("-dark") : QStringLiteral("-light")))));

    // The confirmation of a table's drop, its statement shown.
    auto* helper = qobject_cast<OracleDatabaseTreeContextHelper*>(employees->contextHelper());
    ASSERT_TRUE(helper);
    // The argument is the entry wrapped in a QVariant, the same value the table's own drop menu
    // item carries.
    helper->confirmDropTable(QVariant::fromValue(employees));
    QBSQLPreviewSQLConfirmWindowController* drop = helper->sqlConfirmWindow();
    ASSERT_TRUE(drop);
    // Called by hand before the window is shown; the wait after it keeps a half-loaded statement
    // out of the picture.
    drop->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !drop->isLoading(); }));
    drop->show();
    MorrowTest::pumpEvents(std::chrono::milliseconds(150));
    EXPECT_TRUE(drop->grab().save(
        MorrowTest::screenshotPath(QStringLiteral("oracle_tree_drop") + (GetParam() ? QStringLiteral("-dark") : QStringLiteral("-light")))));
    // Ends the confirmation by cancelling, so the drop is never confirmed.
    drop->onCancel();
    host.hide();
    // Queries may still be running on pool threads, and they should end before the fake driver
    // goes out of scope.
    MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(20));
}

// False gives the light pictures and true the dark ones, two per run and four in all.
INSTANTIATE_TEST_SUITE_P(Palettes, OracleTreeScreenshot, ::testing::Values(false, true));
