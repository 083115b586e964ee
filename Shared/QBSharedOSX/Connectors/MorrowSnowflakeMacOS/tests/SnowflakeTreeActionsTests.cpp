// The Snowflake tree's context actions and the sheets they open: renames,
// drops, new tables and databases, row inserts and the procedure template,
// driven through the helper against the test service.
#include "Designer/SnowflakeCreateTableWindowController.h"
#include "MorrowSnowflakeMacOSRegistration.h"
#include "Operations/SnowflakeCreateDatabaseWindowController.h"
#include "Operations/SnowflakeRenameTableWindowController.h"
#include "SnowflakeUITestSupport.h"
#include "Tree/SnowflakeDatabaseTreeContextHelper.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTables.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <MorrowHelpers/Controls/Toasts/ToastView.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Grid/SnowflakeEditRowHelper.h>
#include <MorrowSnowflakeCore/MorrowSnowflakeCoreRegistration.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/Grid/Editing/QBEditRowWindowController.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using SnowflakeTest::ScriptedAnswers;

// Runs the tree's context actions and their sheets against scripted answers, and checks the
// statements sent, the tree entries, the notifications and the calls to the delegate. The fixture
// loads a folder of schema S from a scripted list; a test then calls the helper, fills in or
// accepts the sheet it opened and waits for the end to come back through the event loop. Answers
// are found by statement text, so they have to be scripted before the action that sends the
// statement. The delegate declared here takes the place of the main window and records the query
// tabs and table designers it is asked to open.
class SnowflakeTreeActionsDelegate : public DatabaseTreeViewControllerDelegate {
public:
    void selectedConnectionChanged(const std::shared_ptr<MorrowDBC>&) override {}
    void openConnectionDialog(const QVariant&) override {}
    void databaseTreeViewControllerAddNewQueryTab(QBDatabaseTreeViewController*, const std::shared_ptr<QBQueryLoader>& loader,
                                                  const QString& tabTitle, const std::shared_ptr<MorrowDBC>&, bool execute) override
    {
        // A missing loader and a loader without a query are both recorded as an empty text, so the
        // three lists stay in step: the same position in tabs, titles and executed belongs to one
        // call.
        tabs.append(loader ? loader->loadQuery().value_or(QString()) : QString());
        titles.append(tabTitle);
        executed.append(execute);
    }
    void databaseTreeViewControllerAlterTable(QBDatabaseTreeViewController*, const QStringList& tablePath, bool isNewTable,
                                              const QVariant&, const std::shared_ptr<MorrowDBC>&) override
    {
        // The new-table flag becomes part of the text, so one comparison covers path and flag:
        // "S.T" for an existing table, "S.NEW (new)" for one just created.
        altered.append(tablePath.join(u'.') + (isNewTable ? QStringLiteral(" (new)") : QString()));
    }
    void databaseTreeViewControllerAddNewNoSQLTab(QBDatabaseTreeViewController*, const QVariant&, const std::shared_ptr<MorrowDBC>&,
                                                  bool) override
    {
    }
    void disconnectedConnectionDBC(const std::shared_ptr<MorrowDBC>&, bool) override {}

    QStringList tabs;
    QStringList titles;
    QList<bool> executed;
    QStringList altered;
};

QString snowflakeTablesOf(const QString& schema)
{
    // Builds the text the folder sends for its list, from the same named query. For S the
    // placeholder becomes AND table_schema = 'S'; a text that differed would leave the scripted
    // rows unused.
    return SnowflakeTest::namedQuery(QStringLiteral("DatabaseTree_ListTables"))
        .replace(QStringLiteral("{SCHEMA_CLAUSE}"), QStringLiteral("AND table_schema = '%1'").arg(schema));
}

QStringList snowflakeNames(const QBDatabaseTreeEntryPointer& entry)
{
    // The children are optional, so a folder that has not loaded gives an empty list, the same as
    // a loaded folder without tables. Callers that care wait for the load first.
    QStringList names;
    for (const auto& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
        names.append(child->displayName());
    return names;
}

// The texts of the toasts on screen.
QStringList snowflakeToastTexts()
{
    // Takes the labels of the active toasts in one flat list, titles and messages mixed, so the
    // tests look for a text with contains() and not by position.
    QStringList texts;
    for (QWidget* toast : ToastManager::sharedInstance().activeToasts())
        for (const QLabel* label : toast->findChildren<QLabel*>())
            texts.append(label->text());
    return texts;
}

// The order of the members matters. The helper holds pointers to the panel and is declared after
// it, and the panel's delegate is declared before it, so whatever is pointed to is destroyed later
// than what points to it.
class SnowflakeTreeActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowSnowflakeCore();
        registerMorrowSnowflakeUI();
        ASSERT_TRUE(SnowflakeTest::server().ready());
        // Set before any action runs, because the helper's tab and designer requests are checked
        // through this delegate.
        m_panel.setDelegate(&m_delegate);
    }
    void TearDown() override
    {
        // Lets connection runs that are still going end before the scripted answers are destroyed
        // with the fixture.
        MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(20));
    }

    // The tables folder of schema S holding the tables.
    std::shared_ptr<SnowflakeDatabaseTreeEntrySectionTables> section(const QStringList& tables)
    {
        QList<QJsonArray> rows;
        for (const QString& table : tables)
            rows.append(QJsonArray{QStringLiteral("S"), table});
        // Scripted before loadEntriesAsync(), which sends this query. A test may script the same
        // query again later to change what the next reload finds.
        m_answers.add(snowflakeTablesOf(QStringLiteral("S")), ScriptedAnswers::rows({"schema", "name"}, rows));
        auto folder = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySectionTables>();
        folder->setParentSchema(QStringLiteral("S"));
        folder->setDbc(SnowflakeTest::details());
        folder->loadEntriesAsync(true);
        // Waits until children exist and the load has ended, so first() and last() on the list can
        // be used afterwards. The result keeps the order of the given names.
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return folder->childTreeEntries() && !folder->isLoadingAsync(); }, std::chrono::seconds(20)));
        // The extra reference keeps the folder alive until the fixture goes, even when the test's
        // own pointer is gone sooner.
        m_keep.append(folder);
        return folder;
    }

    // Accepts (or cancels) the helper's drop sheet once its statement is loaded; true when it ended.
    bool runDropSheet(bool accept)
    {
        // False also covers an action that opened no sheet and a statement that did not load, so
        // the caller's assertion catches both.
        QBSQLPreviewSQLConfirmWindowController* window = m_helper.sqlConfirmWindow();
        if (!window)
            return false;
        window->windowDidLoad();
        if (!MorrowTest::waitUntil([&] { return !window->isLoading(); }))
            return false;
        // Cancel sends nothing, so there is no run to wait for and true is returned at once.
        if (!accept) {
            window->onCancel();
            return true;
        }
        // Listening starts before onAccept(), so the end of a very short run is not missed.
        QSignalSpy ran(window, &QBSQLPreviewSQLConfirmWindowController::runFinished);
        window->onAccept();
        const bool finished = MorrowTest::waitUntil([&] { return !ran.isEmpty(); }, std::chrono::seconds(20));
        // Leaves 100 ms for what follows a finished drop, such as taking the entry out of the
        // tree.
        MorrowTest::pumpEvents(std::chrono::milliseconds(100));
        return finished;
    }

    ScriptedAnswers m_answers;
    SnowflakeUITest::RecordingDialogs m_dialogs;
    SnowflakeTreeActionsDelegate m_delegate;
    QBDatabaseTreeViewController m_panel;
    // The same panel is passed for both arguments, so it serves the helper in both roles.
    SnowflakeDatabaseTreeContextHelper m_helper{&m_panel, &m_panel};
    QBDatabaseTreeEntryList m_keep;
};

} // namespace

TEST_F(SnowflakeTreeActions, RenameRunsTheEscapedPathsAndAFailureKeepsThePath)
{
    const auto tables = section({QStringLiteral("T"), QStringLiteral("U")});
    // The list is T, U, so first() is T. The cast gives null for an entry of another type, which
    // the assertion below catches before the entry is used.
    const auto table = std::dynamic_pointer_cast<SnowflakeDatabaseTreeEntryDatabaseTable>(tables->childTreeEntries()->first());
    ASSERT_TRUE(table);
    // Quotes go around the part that needs them: a b has a space and is quoted, while S and N are
    // written plain.
    EXPECT_EQ(SnowflakeDatabaseTreeContextHelper::renameTableStatement(*table->dbc(), {QStringLiteral("S"), QStringLiteral("a b")},
                                                                        {QStringLiteral("S"), QStringLiteral("N")}),
              QStringLiteral("ALTER TABLE S.\"a b\" RENAME TO S.N"));

    m_answers.add(QStringLiteral("ALTER TABLE S.T RENAME TO S.N"), ScriptedAnswers::rows({"status"}, {QJsonArray{"Statement executed successfully."}}));
    // The same list query now answers with N in place of T, so a reload after the rename sees the
    // table under its new name.
    m_answers.add(snowflakeTablesOf(QStringLiteral("S")), ScriptedAnswers::rows({"schema", "name"}, {QJsonArray{"S", "N"}, QJsonArray{"S", "U"}}));
    QSignalSpy finished(&m_helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
    m_helper.renameTableFor(table);
    ASSERT_TRUE(m_helper.renameTableWindowController());
    // The name is typed with spaces on both sides. The scripted statement has plain N, so the
    // rename works only if the sheet trims the name.
    m_helper.renameTableWindowController()->renameTableView()->setTableName(QStringLiteral(" N "));
    m_helper.renameTableWindowController()->renameTableView()->accept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(m_answers.statements().contains(QStringLiteral("ALTER TABLE S.T RENAME TO S.N")));
    EXPECT_EQ(table->tablePath(), (QStringList{QStringLiteral("S"), QStringLiteral("N")}));
    // The reload of the folder is a load of its own and can end after the rename has been
    // reported, so it is waited for separately.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !tables->isLoadingAsync() && snowflakeNames(tables).contains(QStringLiteral("N")); },
                                      std::chrono::seconds(20)));
    EXPECT_FALSE(snowflakeNames(tables).contains(QStringLiteral("T")));

    // A table gone meanwhile: no IF EXISTS, so the error shows and the path stays.
    const auto other = std::dynamic_pointer_cast<SnowflakeDatabaseTreeEntryDatabaseTable>(tables->childTreeEntries()->last());
    // Scripted as a failure for U, the second entry of the reloaded list N, U.
    m_answers.add(QStringLiteral("ALTER TABLE S.U RENAME TO S.V"),
                  ScriptedAnswers::failure(QStringLiteral("Table 'U' does not exist or not authorized.")));
    // The spy still holds the signal of the first rename; without clearing it the next wait would
    // end at once.
    finished.clear();
    m_dialogs.alerts.clear();
    m_helper.renameTableFor(other);
    m_helper.renameTableWindowController()->renameTableView()->setTableName(QStringLiteral("V"));
    m_helper.renameTableWindowController()->renameTableView()->accept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    // The path may change only after the server has agreed. Here it refused, so the entry still
    // points to S.U.
    EXPECT_EQ(other->tablePath(), (QStringList{QStringLiteral("S"), QStringLiteral("U")}));
    ASSERT_FALSE(m_dialogs.alerts.isEmpty());
    EXPECT_TRUE(m_dialogs.alerts.join(u' ').contains(QStringLiteral("does not exist"))) << m_dialogs.alerts.join(u'|').toStdString();
}

TEST_F(SnowflakeTreeActions, DropsShowTheirStatementAndOnlyATableDropToasts)
{
    const auto tables = section({QStringLiteral("T"), QStringLiteral("V")});
    const auto table = std::dynamic_pointer_cast<SnowflakeDatabaseTreeEntryDatabaseTable>(tables->childTreeEntries()->first());
    const auto view = std::dynamic_pointer_cast<SnowflakeDatabaseTreeEntryDatabaseTable>(tables->childTreeEntries()->last());
    // The scripted list gives just schema and name, so V is turned into a view by hand; the flag
    // is what leads to DROP VIEW.
    view->setIsView(true);
    // The column entry is built by hand instead of being loaded. It needs its names for the
    // statement, and the links in both directions so that a finished drop can take it out of its
    // table.
    auto column = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTableColumn>();
    column->setColumnName(QStringLiteral("NOTE"));
    column->schema = QStringLiteral("S");
    column->tableName = QStringLiteral("T");
    column->setDbc(table->dbc());
    column->setParent(table);
    table->setChildTreeEntries(QBDatabaseTreeEntryList{column});
    QWidget window;
    // The panel becomes a child of a local window, which is shown because this test looks for
    // toasts on screen. This has to be undone before the test returns.
    m_panel.setParent(&window);
    window.show();
    // The drop sheets send their statements with a semicolon, unlike the rename above, and the
    // scripted texts have to match that.
    m_answers.add(QStringLiteral("ALTER TABLE S.T DROP COLUMN NOTE;"), ScriptedAnswers::rows({"status"}, {QJsonArray{"done"}}));
    m_answers.add(QStringLiteral("DROP VIEW S.V;"), ScriptedAnswers::rows({"status"}, {QJsonArray{"done"}}));
    m_answers.add(QStringLiteral("DROP TABLE S.T;"), ScriptedAnswers::rows({"status"}, {QJsonArray{"done"}}));

    // Alter table on a column does nothing.
    m_helper.alterTableFor(column);
    // The list is still empty, so the designer request for the table itself is the first entry.
    EXPECT_TRUE(m_delegate.altered.isEmpty());
    m_helper.alterTableFor(table);
    EXPECT_EQ(m_delegate.altered, QStringList{QStringLiteral("S.T")});

    // Cancel runs nothing.
    const int toasts = int(ToastManager::sharedInstance().activeToasts().size());
    // A QVariant is read back by the exact type stored in it, so the column pointer is first
    // turned into the general entry pointer.
    m_helper.confirmDropColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    EXPECT_EQ(m_helper.sqlConfirmWindow()->titleText(), QStringLiteral("Do you really want to drop the column 'NOTE'?"));
    ASSERT_TRUE(runDropSheet(false));
    // Confirming again opens a fresh sheet, since the cancelled one ran nothing and left the
    // column in place.
    EXPECT_EQ(table->childTreeEntries()->size(), 1);
    m_helper.confirmDropColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    ASSERT_TRUE(runDropSheet(true));
    EXPECT_TRUE(table->childTreeEntries()->isEmpty());
    m_helper.confirmDropView(QVariant::fromValue(QBDatabaseTreeEntryPointer(view)));
    // The progress text uses the bare name V, while the statement carries the full path S.V.
    EXPECT_EQ(m_helper.sqlConfirmWindow()->progressTitle(), QStringLiteral("Dropping view 'V'"));
    ASSERT_TRUE(runDropSheet(true));
    EXPECT_EQ(snowflakeNames(tables), QStringList{QStringLiteral("T")});
    // A toast shown by mistake would come a little later, so the loop runs for 50 ms before the
    // count is compared with the one from the start.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(int(ToastManager::sharedInstance().activeToasts().size()), toasts) << "no toast for a view or a column";

    // A table goes through the removal notice and a toast names it.
    QStringList removed;
    // The list of removed paths is declared before the observation, so it outlives the handler
    // that writes to it.
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    const QBNotificationObservation observation(
        center, center.addObserver(MorrowDatabaseNotificationHelper::objectRemovedNotificationName(), [&](const QBNotification& notification) {
            if (const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object))
                removed.append(object->objectPath().join(u'.'));
        }));
    m_helper.confirmDropTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(table)));
    EXPECT_EQ(m_helper.sqlConfirmWindow()->titleText(), QStringLiteral("Do you really want to drop the table 'T'?"));
    EXPECT_EQ(m_helper.sqlConfirmWindow()->acceptTitle(), QStringLiteral("Drop"));
    ASSERT_TRUE(runDropSheet(true));
    EXPECT_EQ(removed, QStringList{QStringLiteral("S.T")});
    // The toast is made after the drop has been reported, hence a wait here instead of a direct
    // check.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return snowflakeToastTexts().contains(QStringLiteral("The table S.T has been dropped.")); }))
        << snowflakeToastTexts().join(u'|').toStdString();
    EXPECT_TRUE(snowflakeToastTexts().contains(QStringLiteral("Table has been dropped")));
    // The local window is destroyed at the end of this test, before the fixture's members, and a
    // Qt parent deletes its children. The panel is a plain member, so it must be taken out of the
    // window first.
    m_panel.setParent(nullptr);
}

TEST_F(SnowflakeTreeActions, NewTablesAreAnnouncedAndOpenInTheDesigner)
{
    const auto tables = section({QStringLiteral("T")});
    auto details = SnowflakeTest::details();
    details->setCurrentSchema(QString());
    // Refused names keep the window open.
    struct NameCase {
        const char* name;
        bool valid;
    };
    // Letters of other scripts, digits, underscore and hyphen pass; a space, a dot, a quote or an
    // empty name is refused. The names are UTF-8 in the source, hence fromUtf8.
    for (const NameCase& entry : {NameCase{"a b", false}, NameCase{"a.b", false}, NameCase{"a'b", false}, NameCase{"", false},
                                  NameCase{"Πίνακας_2-b", true}, NameCase{"T9", true}})
        EXPECT_EQ(SnowflakeCreateTableWindowController::isValidTableName(QString::fromUtf8(entry.name)), entry.valid) << entry.name;
    EXPECT_EQ(SnowflakeCreateTableWindowController::creationQueryForColumns(std::nullopt, QStringLiteral("N"), QStringLiteral("S"), details),
              QStringLiteral("CREATE TABLE S.N (\r\nColumn1 int\r\n);"));
    EXPECT_EQ(SnowflakeCreateTableWindowController::creationQueryForColumns(QStringList{QStringLiteral("A int"), QStringLiteral("B text")},
                                                                           QStringLiteral("N"), QStringLiteral("S"), details),
              QStringLiteral("CREATE TABLE S.N (\r\nA int,\r\nB text\r\n);"));

    // Called on the folder of S, yet the window does not take S as its schema: the placeholder
    // below reads PUBLIC and the first statement goes to PUBLIC.T.
    m_helper.addNewTableFor(tables);
    SnowflakeCreateTableWindowController* window = m_helper.createTableWindowController();
    ASSERT_TRUE(window);
    window->windowDidLoad();
    // No current schema: PUBLIC.
    EXPECT_EQ(window->schemaNameTextField()->placeholderText(), QStringLiteral("PUBLIC"));
    // The name is checked before anything is sent, so this refusal comes without waiting.
    window->tableNameTextField()->setText(QStringLiteral("a b"));
    window->onAccept();
    EXPECT_EQ(m_dialogs.alerts.last(), QStringLiteral("The specified table name is invalid."));
    EXPECT_FALSE(window->windowHasClosed());

    // A server refusal keeps it open with the server's words.
    m_answers.add(QStringLiteral("CREATE TABLE PUBLIC.T (\r\nColumn1 int\r\n);"),
                  ScriptedAnswers::failure(QStringLiteral("Object 'T' already exists.")));
    // The schema field is left blank, so the placeholder's PUBLIC goes into the statement.
    window->tableNameTextField()->setText(QStringLiteral("T"));
    window->onAccept();
    // Said while the statement runs (its end comes back on a later turn of the loop).
    EXPECT_EQ(window->progressText(), QStringLiteral("Creating table. Please wait."));
    // The last alert is still the one about the invalid name until the server answers, so the wait
    // looks at the text and not at whether an alert exists.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_dialogs.alerts.last().contains(QStringLiteral("already exists")); }, std::chrono::seconds(20)));
    EXPECT_FALSE(window->windowHasClosed());
    // The progress text is emptied after a refusal, so the open window is ready for another try.
    EXPECT_TRUE(window->progressText().isEmpty());

    // Created in S: announced (the section lists it at once) and opened as a new table.
    QStringList added;
    // Collects the announced paths as text; the list stands before the observation so that it is
    // destroyed after it.
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    const QBNotificationObservation observation(
        center, center.addObserver(MorrowDatabaseNotificationHelper::objectAddedNotificationName(), [&](const QBNotification& notification) {
            if (const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object))
                added.append(object->objectPath().join(u'.'));
        }));
    m_answers.add(QStringLiteral("CREATE TABLE S.NEW (\r\nColumn1 int\r\n);"), ScriptedAnswers::rows({"status"}, {QJsonArray{"done"}}));
    // Both fields carry spaces, while the scripted statement and the announced path have none, so
    // schema and name are both trimmed.
    window->schemaNameTextField()->setText(QStringLiteral(" S "));
    window->tableNameTextField()->setText(QStringLiteral(" NEW "));
    window->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window->windowHasClosed(); }, std::chrono::seconds(20)));
    // The announcement and the request for the designer may follow the closing of the window, so
    // the loop runs a little longer before they are checked.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(added, QStringList{QStringLiteral("S.NEW")});
    EXPECT_EQ(m_delegate.altered, QStringList{QStringLiteral("S.NEW (new)")});

    // The columns an import gives are written as given, none for none.
    SnowflakeCreateTableWindowController imported;
    imported.setDbc(details);
    // An empty list is not the same as no list: the brackets stay empty instead of getting Column1
    // int.
    imported.setDefaultColumns({});
    imported.windowDidLoad();
    // The scripted refusal proves which statement was sent: its words reach the alert only if the
    // text matches exactly, blank body included.
    m_answers.add(QStringLiteral("CREATE TABLE S.EMPTY (\r\n\r\n);"), ScriptedAnswers::failure(QStringLiteral("empty column list")));
    imported.schemaNameTextField()->setText(QStringLiteral("S"));
    imported.tableNameTextField()->setText(QStringLiteral("EMPTY"));
    imported.onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_dialogs.alerts.last().contains(QStringLiteral("empty column list")); }, std::chrono::seconds(20)));

    // The current schema, when the session has one, stands for a blank field.
    details->setCurrentSchema(QStringLiteral("RAW"));
    SnowflakeCreateTableWindowController current;
    current.setDbc(details);
    current.windowDidLoad();
    // With the schema field blank the path starts with RAW instead of PUBLIC, and the second part
    // is empty because no name was typed.
    EXPECT_EQ(current.createdTablePath(), (QStringList{QStringLiteral("RAW"), QString()}));
}

TEST_F(SnowflakeTreeActions, CreateDatabaseQuotesLowerCaseAndKeepsTheSheetOnARefusal)
{
    SnowflakeCreateDatabaseWindowController sheet;
    sheet.setDbc(SnowflakeTest::details());
    // An empty name is refused at once, without a statement, and the sheet can be used again.
    sheet.onAccept();
    EXPECT_EQ(m_dialogs.alerts.last(), QStringLiteral("Invalid database name"));

    m_answers.add(QStringLiteral("CREATE DATABASE SALES"), ScriptedAnswers::failure(QStringLiteral("Object 'SALES' already exists.")));
    QSignalSpy finished(&sheet, &MorrowCreateDatabaseWindowController::acceptFinished);
    sheet.databaseNameTextField()->setText(QStringLiteral("SALES"));
    sheet.onAccept();
    // Both buttons are off while the statement runs, so it can be neither sent twice nor cancelled
    // halfway. They have to come back after a refusal, or the open sheet could not be used.
    EXPECT_FALSE(sheet.acceptButton()->isEnabled());
    EXPECT_FALSE(sheet.cancelButton()->isEnabled());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(sheet.windowHasClosed());
    EXPECT_TRUE(m_dialogs.alerts.last().contains(QStringLiteral("already exists")));
    EXPECT_TRUE(sheet.acceptButton()->isEnabled());

    // Snowflake folds unquoted names to upper case. SALES can go without quotes, but lower needs
    // them, or the database would be created as LOWER.
    m_answers.add(QStringLiteral("CREATE DATABASE \"lower\""), ScriptedAnswers::rows({"status"}, {QJsonArray{"done"}}));
    // Drops the signal of the refused try, so the wait below is for the second one.
    finished.clear();
    sheet.databaseNameTextField()->setText(QStringLiteral("lower"));
    sheet.onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(sheet.windowHasClosed());
    EXPECT_TRUE(m_answers.statements().contains(QStringLiteral("CREATE DATABASE \"lower\"")));
}

TEST_F(SnowflakeTreeActions, TheRenameSheetTrimsAndChecksNames)
{
    struct NameCase {
        const char* typed;
        bool valid;
    };
    // The rules are stricter than for a new table: the hyphen in a-b is refused here. Three spaces
    // count as an empty name, because the text is trimmed before the check.
    for (const NameCase& entry : {NameCase{"a-b", false}, NameCase{"a b", false}, NameCase{"a.b", false}, NameCase{"a'b", false},
                                  NameCase{"   ", false}, NameCase{"Πίνακας9", true}, NameCase{"Таблица_1", true}}) {
        // A new sheet for each name, since an accepted one closes and could not take the next.
        SnowflakeRenameTableWindowController window(QStringLiteral("T"));
        window.renameTableView()->setTableName(QString::fromUtf8(entry.typed));
        window.renameTableView()->accept();
        EXPECT_EQ(window.windowHasClosed(), entry.valid) << entry.typed;
        EXPECT_EQ(window.renameTableView()->errorMessage().has_value(), false) << "the alert is gone once answered";
    }
    // Five of the seven names are refused, with one alert each; the two valid ones add none.
    EXPECT_EQ(m_dialogs.alerts.size(), 5);
    EXPECT_EQ(m_dialogs.alerts.first(), QStringLiteral("Error"));
    EXPECT_EQ(m_dialogs.informative.first(), QStringLiteral("The specified table name is invalid."));

    // Trimmed on accept; after the alert a corrected name with Return is taken.
    SnowflakeRenameTableWindowController window(QStringLiteral("T"));
    // Starts at -1, which neither Accept (1) nor Escape (0) gives, so an unchanged value shows
    // that the sheet has not ended.
    auto code = std::make_shared<int>(-1);
    window.beginSheetModalForWindow(nullptr, [code](int returned) { *code = returned; });
    window.renameTableView()->setTableName(QStringLiteral("a b"));
    window.renameTableView()->accept();
    // The refused name does not end the sheet, so the same one takes the corrected name.
    EXPECT_EQ(*code, -1);
    window.renameTableView()->setTableName(QStringLiteral(" t "));
    window.renameTableView()->accept();
    EXPECT_EQ(*code, 1);
    // Spaces are gone but the lower case is kept: folding or quoting the name is not the sheet's
    // work.
    EXPECT_EQ(window.userEnteredTableName(), QStringLiteral("t"));

    // Escape ends with 0 and keeps the name.
    SnowflakeRenameTableWindowController escaped(QStringLiteral("T"));
    auto escapedCode = std::make_shared<int>(-1);
    escaped.beginSheetModalForWindow(nullptr, [escapedCode](int returned) { *escapedCode = returned; });
    escaped.renameTableView()->setTableName(QStringLiteral("other"));
    escaped.renameTableView()->cancel();
    EXPECT_EQ(*escapedCode, 0);
    // The typed text is thrown away, so the sheet gives back the name it was opened with.
    EXPECT_EQ(escaped.userEnteredTableName(), QStringLiteral("T"));
}

TEST_F(SnowflakeTreeActions, TheRenameSheetAnswersReturnAndEscape)
{
    // Shown for real, so its keys reach it.
    const auto opened = [](SnowflakeRenameTableWindowController& window, const std::shared_ptr<int>& code) {
        window.beginSheetModalForWindow(nullptr, [code](int returned) { *code = returned; });
        window.show();
        window.activateWindow();
        // Key presses depend on focus, and focus depends on an active window, so the helper waits
        // for that before putting the focus in the name field.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        window.renameTableView()->nameField()->setFocus();
        return window.renameTableView()->nameField();
    };
    // The test library types ASCII only: the name is set, the key pressed.
    const auto type = [](QLineEdit* field, const QString& text, Qt::Key key) {
        // Replaces the whole text of the field, so nothing of the name refused before is left in
        // front of the new one.
        field->setText(text);
        QTest::keyClick(field, key);
    };
    SnowflakeRenameTableWindowController window(QStringLiteral("T"));
    auto code = std::make_shared<int>(-1);
    QLineEdit* field = opened(window, code);
    // Return goes to the text field and not to the sheet, so this also tests that the field passes
    // it on as Accept.
    type(field, QStringLiteral("a.b"), Qt::Key_Return);
    EXPECT_EQ(*code, -1);
    ASSERT_FALSE(m_dialogs.informative.isEmpty());
    EXPECT_EQ(m_dialogs.informative.last(), QStringLiteral("The specified table name is invalid."));
    // After the alert, a corrected name and Return.
    type(field, QStringLiteral(" Πίνακας "), Qt::Key_Return);
    // The spaces were trimmed and the Greek name came through whole, so the keyboard path ends
    // like accept() called directly.
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(window.userEnteredTableName(), QStringLiteral("Πίνακας"));

    SnowflakeRenameTableWindowController escaped(QStringLiteral("T"));
    auto escapedCode = std::make_shared<int>(-1);
    // Escape travels the same way from the field and ends the sheet with 0, whatever is in the
    // field.
    type(opened(escaped, escapedCode), QStringLiteral("other"), Qt::Key_Escape);
    EXPECT_EQ(*escapedCode, 0);
    EXPECT_EQ(escaped.userEnteredTableName(), QStringLiteral("T"));
}

TEST_F(SnowflakeTreeActions, InsertRowAndTheProcedureTemplate)
{
    const auto tables = section({QStringLiteral("T")});
    const auto table = tables->childTreeEntries()->first();
    // The template is handed over as a query tab with an empty title and is not run, so the user
    // can edit it first.
    m_helper.newStoredProcedureFor(table);
    ASSERT_EQ(m_delegate.tabs.size(), 1);
    EXPECT_TRUE(m_delegate.tabs.first().startsWith(QStringLiteral("CREATE OR REPLACE PROCEDURE")));
    EXPECT_EQ(m_delegate.titles.first(), QString());
    EXPECT_FALSE(m_delegate.executed.first());
    // Without an entry there is no connection to open a tab on, and the count stays at 1.
    m_helper.newStoredProcedureFor(nullptr);
    EXPECT_EQ(m_delegate.tabs.size(), 1);

    // The insert sheet over S.T adds the row it is given.
    SnowflakeUITest::scriptDesignedTable(m_answers);
    // The folder is tried before the table, while no insert sheet exists yet, so a null controller
    // proves that it opened none.
    m_helper.displayInsertDialogFor(tables);
    EXPECT_FALSE(m_helper.editRowWindowController()) << "only a table takes a row";
    m_helper.displayInsertDialogFor(table);
    QBEditRowWindowController* sheet = m_helper.editRowWindowController();
    ASSERT_TRUE(sheet);
    const auto helper = std::dynamic_pointer_cast<SnowflakeEditRowHelper>(sheet->editRowHelper());
    // The sheet holds a general row helper. The cast checks that the Snowflake one was chosen, and
    // its type is needed for the calls below.
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->tablePath(), (QStringList{QStringLiteral("S"), QStringLiteral("T")}));
    // Attached before windowDidLoad() starts the load. The wait accepts the signal or the loaded
    // state, whichever shows first.
    QSignalSpy loaded(sheet, &QBEditRowWindowController::columnsLoaded);
    sheet->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !loaded.isEmpty() || sheet->isLoaded(); }, std::chrono::seconds(20)));
    // The columns have to be loaded by now, as the statement is built from them. The same text is
    // then scripted, so the sheet's own insert finds an answer that reports one changed row.
    const QString insert = helper->generateInsert();
    EXPECT_TRUE(insert.startsWith(QStringLiteral("INSERT INTO S.T"))) << insert.toStdString();
    m_answers.add(insert, ScriptedAnswers::changed(1));
    sheet->onAccept();
    // The test ends once the statement has reached the server; the wait in TearDown covers the
    // rest of the run.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_answers.statements().contains(insert); }, std::chrono::seconds(20)));
}
