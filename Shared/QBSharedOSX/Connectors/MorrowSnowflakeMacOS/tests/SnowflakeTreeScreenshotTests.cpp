// The Snowflake tree in the main window, light and dark, over the test
// service's scripted catalogue.
#include "MorrowSnowflakeMacOSRegistration.h"
#include "SnowflakeTestSupport.h"

#include "MorrowEditorScreenshotTheme.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "MorrowTreeTestSupport.h"
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/MorrowSnowflakeCoreRegistration.h>
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityHelper.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>

#include <gtest/gtest.h>

namespace {

using SnowflakeTest::ScriptedAnswers;

// The parameter selects the palette, false for light and true for dark. It goes both to the theme
// and to the suffix of the saved image.
class SnowflakeTreeScreenshot : public ::testing::TestWithParam<bool> {};

// Builds one row per name, in the order given, with the name in the second cell to match the
// created_on and name headings used below. For example, PUBLIC and RAW become [2024-01-01, PUBLIC]
// and [2024-01-01, RAW]. An empty list gives no rows.
QList<QJsonArray> snowflakeShotNameRows(const QStringList& names)
{
    QList<QJsonArray> rows;
    for (const QString& name : names)
        rows.append(QJsonArray{QStringLiteral("2024-01-01"), name});
    return rows;
}

} // namespace

TEST_P(SnowflakeTreeScreenshot, TheMainWindowWithTheTreeOpenOnAnAccount)
{
    // A named local keeps the theme object alive until the test returns, so it spans the grab.
    // Being declared before the controller, it is also destroyed after it.
    const MorrowTest::EditorScreenshotTheme theme(GetParam(), false);
    registerMorrowSnowflakeCore();
    registerMorrowSnowflakeUI();
    ASSERT_TRUE(SnowflakeTest::server().ready());
    // Answers are registered by statement text and must be in place before openDBC starts the tree
    // loading. Only the branches opened below get detailed answers; ANALYTICS, RAW and CUSTOMERS
    // appear just as names.
    ScriptedAnswers answers;
    const QStringList nameColumns{QStringLiteral("created_on"), QStringLiteral("name")};
    answers.add(QStringLiteral("SELECT CURRENT_VERSION()"), ScriptedAnswers::rows({QStringLiteral("V")}, {{QStringLiteral("8.43.1")}}));
    answers.add(QStringLiteral("SHOW DATABASES"), ScriptedAnswers::rows(nameColumns, snowflakeShotNameRows({QStringLiteral("ANALYTICS"), QStringLiteral("SALES")})));
    answers.add(QStringLiteral("SHOW SCHEMAS IN DATABASE SALES"),
                ScriptedAnswers::rows(nameColumns, snowflakeShotNameRows({QStringLiteral("PUBLIC"), QStringLiteral("RAW")})));
    // The placeholder is filled in so that the key is the complete statement for PUBLIC, the one
    // schema whose tables are opened.
    answers.add(SnowflakeTest::namedQuery(QStringLiteral("DatabaseTree_ListTables"))
                    .replace(QStringLiteral("{SCHEMA_CLAUSE}"), QStringLiteral("AND table_schema = 'PUBLIC'")),
                ScriptedAnswers::rows({QStringLiteral("schema"), QStringLiteral("name")},
                                      {{QStringLiteral("PUBLIC"), QStringLiteral("CUSTOMERS")}, {QStringLiteral("PUBLIC"), QStringLiteral("ORDERS")}}));
    answers.add(SnowflakeTest::namedQuery(QStringLiteral("ColumnsForTable")).replace(QStringLiteral("{ESCAPED_TABLE_PATH}"), QStringLiteral("PUBLIC.ORDERS")),
                ScriptedAnswers::rows({QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("null?"), QStringLiteral("primary key")},
                                      {{QStringLiteral("ID"), QStringLiteral("NUMBER(38,0)"), QStringLiteral("false"), QStringLiteral("true")},
                                       {QStringLiteral("CUSTOMER_ID"), QStringLiteral("NUMBER(38,0)"), QStringLiteral("false"), QStringLiteral("false")},
                                       {QStringLiteral("NOTE"), QStringLiteral("VARCHAR(200)"), QStringLiteral("true"), QStringLiteral("false")}}));
    // The clause is taken from the helper instead of being written out, so the key follows any
    // change in how the helper words its schema filter.
    const QString functionsClause = SnowflakeProgrammabilityHelper(SnowflakeTest::details()).schemaClause(0, QStringLiteral("PUBLIC"));
    answers.add(SnowflakeTest::namedQuery(QStringLiteral("DatabaseTree_ListFunctions")).replace(QStringLiteral("{SCHEMA_CLAUSE}"), functionsClause),
                ScriptedAnswers::rows({QStringLiteral("function_schema"), QStringLiteral("function_name"), QStringLiteral("argument_signature"),
                                       QStringLiteral("data_type"), QStringLiteral("function_language"), QStringLiteral("function_definition")},
                                      {{QStringLiteral("PUBLIC"), QStringLiteral("ORDER_TOTAL"), QStringLiteral("(ID NUMBER)"), QStringLiteral("NUMBER"),
                                        QStringLiteral("SQL"), QStringLiteral("1")}}));

    auto dbc = SnowflakeTest::details();
    dbc->setAlias(QStringLiteral("Analytics account"));
    // The factory is static state of SQLDocument and outlives this test. It captures nothing, so
    // it stays valid afterwards, and each call makes a new controller.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    QBDocumentController controller;
    Document* document = controller.newDocument();
    document->openDBC(dbc);
    document->window()->resize(1280, 800);
    document->window()->show();
    QBDatabaseTreeViewController* tree = document->databaseTreeViewController();
    ASSERT_TRUE(tree);
    QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
    // Searches one level only and returns the first entry with that display name. A null parent,
    // children that are not loaded or an unmatched name all give null, so lookups can be nested
    // without checks between them. The parent has to be expanded first for its children to be
    // found.
    const auto child = [](const QBDatabaseTreeEntryPointer& entry, const QString& name) -> QBDatabaseTreeEntryPointer {
        for (const QBDatabaseTreeEntryPointer& one : entry ? entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()) : QBDatabaseTreeEntryList()) {
            if (one->displayName() == name)
                return one;
        }
        return nullptr;
    };
    const auto open = [&](const QBDatabaseTreeEntryPointer& entry) { return MorrowTest::expandInTree(tree, entry); };
    // Root entries may arrive after openDBC has returned, so events are given up to 20 seconds.
    // The assertion also guards first(), which must not be called on an empty list.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model->rootEntries().isEmpty(); }, std::chrono::seconds(20)));
    const QBDatabaseTreeEntryPointer root = model->rootEntries().first();
    ASSERT_TRUE(open(root));
    // From here each level is opened before its children are looked up: SALES, PUBLIC, Tables,
    // ORDERS. Changing that order would make child() return null.
    const QBDatabaseTreeEntryPointer sales = child(root, QStringLiteral("SALES"));
    ASSERT_TRUE(open(sales));
    const QBDatabaseTreeEntryPointer publicSchema = child(sales, QStringLiteral("PUBLIC"));
    ASSERT_TRUE(open(publicSchema));
    ASSERT_TRUE(open(child(publicSchema, QStringLiteral("Tables"))));
    ASSERT_TRUE(open(child(child(publicSchema, QStringLiteral("Tables")), QStringLiteral("ORDERS"))));
    ASSERT_TRUE(open(child(publicSchema, QStringLiteral("Functions"))));
    // Gives pending layout and painting 150 ms to run before the window is captured.
    MorrowTest::pumpEvents(std::chrono::milliseconds(150));
    // EXPECT is used here, not ASSERT, so a failed save still reaches the close and the wait
    // below.
    EXPECT_TRUE(document->window()->grab().save(
        MorrowTest::screenshotPath(QStringLiteral("snowflake_tree") + (GetParam() ? QStringLiteral("-dark") : QStringLiteral("-light")))));
    document->window()->close();
    // Lets pool runs still in flight finish before the controller, connection details and answers
    // go out of scope. The wait ends after 20 seconds at the latest.
    MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(20));
}

// Runs the test twice, saving under snowflake_tree-light for false and snowflake_tree-dark for
// true, so neither image overwrites the other.
INSTANTIATE_TEST_SUITE_P(Palettes, SnowflakeTreeScreenshot, ::testing::Values(false, true));
