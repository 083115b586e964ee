/*
 * Drives the PostgreSQL table designer end to end: a fixture fills a scratch database with a small
 * shop schema, opens designer windows on its tables and edits them through the cell setters,
 * sheets and popovers of the pages. An edit is gathered in the window's changes, Save checks it
 * and opens an SQL preview, and accepting the preview runs the statements, after which many tests
 * read the server's catalogs to see what arrived. A recording dialog provider must be alive while
 * a window works, because it answers alerts at once and leaves sheets unshown, so tests load and
 * accept those themselves. Two tests build an editor or sheet directly and need no server. The
 * last part drives the same windows to save pictures of them under two palettes.
 */
#include "Designer/PostgresEditForeignKeyWindowController.h"
#include <MorrowPostgresCore/Designer/PostgresForeignKeyModel.h>
#include <MorrowPostgresCore/Designer/PostgresIndexColumnEntry.h>
#include <MorrowPostgresCore/Designer/PostgresIndexModel.h>
#include <MorrowPostgresCore/Designer/PostgresTriggerModel.h>
#include "Designer/PostgresEditIndexWindowController.h"
#include "Designer/PostgresEditTriggerWindowController.h"
#include "Designer/PostgresIdentityEditorViewController.h"
#include "Designer/PostgresTableColumnDesignerViewController.h"
#include "Designer/PostgresTableCommentViewController.h"
#include "Designer/PostgresTableDesignerChanges.h"
#include "Designer/PostgresTableDesignerViewController.h"
#include "Designer/PostgresTableDesignerWindowController.h"
#include "Designer/PostgresTableForeignKeyDesignerViewController.h"
#include "Designer/PostgresTableIndexDesignerViewController.h"
#include "Designer/PostgresTableTriggerDesignerViewController.h"
#include "MorrowPostgresMacOSRegistration.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "PostgresTestSupport.h"

#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowPostgresCore/Designer/PostgresAlterTableLogic.h>
#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>
#include <QBCore/Grid/QBTableResources.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBNull.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Windows/QBCommentEditorTextView.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tabs/TabProtocol.h>
#include <QBSharedOSX/Documents/TableDesignerDocument.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>


namespace {

// Answers alerts with their first button and shows no sheet.
class PostgresDesignerDialogs : public QBDialogProvider {
public:
    // Registers this object as the provider shared by the whole process, so tests create it as a
    // local before the first window. The destructor puts back null and not an earlier provider, so
    // two of these must not overlap: the inner one's end would leave the outer one unregistered.
    PostgresDesignerDialogs() { QBDialogProvider::setShared(this); }
    ~PostgresDesignerDialogs() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        // The text is stored before the completion runs, so an alert raised from inside the
        // completion is appended after this one. Because the completion is called before
        // beginAlert returns, a test can read the outcome of a question on its very next line.
        alerts.append(alert.messageText);
        // No alert box is built here to take over the accessory, so it is deleted at this point.
        // Deleting null does nothing, which covers alerts that bring no accessory.
        delete alert.accessoryView;
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    // The sheet is counted but not opened, so nothing here starts its loading. That is why tests
    // call windowDidLoad on the preview by hand, and why the count can prove that a key press did
    // or did not ask for a sheet.
    void beginSheet(QWidget*, QDialog*) override { ++sheets; }
    QStringList alerts;
    int sheets = 0;
};

// Counts the start and finish calls a designer sends to its tab's host; the warning calls have
// empty bodies because the test that uses this looks at busy periods alone.
struct PostgresDesignerBusyHost : TabProtocol {
    void tabStartedProcess(TabModel*) override { ++started; }
    void tabFinishedProcess(TabModel*) override { ++finished; }
    void tabSetWarning(TabModel*, const QString&) override {}
    void tabClearWarning(TabModel*) override {}
    int started = 0;
    int finished = 0;
};

// A shop: orders with a primary key, a unique index, a key to customers, a
// trigger and a comment; a schema whose name holds a dot.
const char* const kPostgresDesignerShop = R"(
CREATE TABLE public.customers (id integer PRIMARY KEY, name text NOT NULL, email varchar(120));
CREATE TABLE public.orders (
  id serial PRIMARY KEY,
  customer_id integer,
  placed_at timestamp DEFAULT now(),
  note varchar(40),
  total numeric(10,2) NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX orders_note_idx ON public.orders USING btree (note);
ALTER TABLE public.orders ADD CONSTRAINT orders_customer_fk FOREIGN KEY (customer_id)
  REFERENCES public.customers (id) ON UPDATE SET NULL ON DELETE RESTRICT;
COMMENT ON TABLE public.orders IS 'Orders of the shop';
CREATE FUNCTION public.touch() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; END$$;
CREATE TRIGGER orders_touch BEFORE INSERT OR UPDATE ON public.orders FOR EACH ROW
    EXECUTE FUNCTION public.touch();
CREATE SCHEMA "a.b";
CREATE TABLE "a.b"."t.x" (k integer PRIMARY KEY);
CREATE TABLE public."it's ""q""" (v integer);
COMMENT ON TABLE public."it's ""q""" IS 'quoted';
CREATE TABLE public.bare (v integer);
)";

// Owns the scratch database, the connection details and the windows opened during a test. Tests
// hold plain pointers to those windows, which stay good until TearDown even when more are opened,
// since the vector moves the owning pointers and not the windows.
class PostgresTableDesignerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stands ahead of the registrations and the database so that nothing touches a server
        // before the check. GoogleTest calls TearDown even if SetUp ends early, and clearing an
        // empty vector or resetting an empty optional does nothing, so an early end leaves nothing
        // half torn down.
        MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
        registerMorrowPostgresCore();
        registerMorrowPostgresUI();
        m_db.emplace(QStringLiteral("morrow_designer"));
        // exec hands back an error text and an empty one counts as success. Comparing with an
        // empty string, instead of testing a flag, puts the server's message into the failure
        // output.
        ASSERT_EQ(m_db->exec(QString::fromUtf8(kPostgresDesignerShop)), QString());
        m_dbc = m_db->details();
        PostgresTest::connectedClient(m_dbc);
    }
    void TearDown() override
    {
        // The windows work on the scratch database through m_dbc, so they are destroyed before the
        // database goes.
        m_windows.clear();
        m_db.reset();
    }

    // Builds a designer, loads it by hand because it is not shown, and waits up to ten seconds for
    // the columns, the indexes and the action counter. Foreign keys and triggers are not waited
    // for, as those pages load later. The path is a list of names, so the schema "a.b" stays one
    // element. A timeout is an EXPECT, since ASSERT cannot be used in a function that returns a
    // value; the window is returned regardless.
    PostgresTableDesignerWindowController* open(const QStringList& path = {QStringLiteral("public"), QStringLiteral("orders")})
    {
        auto window = std::make_unique<PostgresTableDesignerWindowController>(path, m_dbc);
        window->windowDidLoad();
        PostgresTableDesignerViewController* view = window->tableDesignerViewController();
        EXPECT_TRUE(MorrowTest::waitUntil([&] {
            return !view->tableColumnDesignerViewController()->isLoading()
                && !view->tableIndexDesignerViewController()->isLoading() && view->actionCounter() == 0;
        }, std::chrono::seconds(10)));
        m_windows.push_back(std::move(window));
        return m_windows.back().get();
    }
    static PostgresTableColumnDesignerViewController* columnsOf(PostgresTableDesignerWindowController* window)
    {
        return window->tableDesignerViewController()->tableColumnDesignerViewController();
    }
    // Finds a row by the name the grid shows now, not by the name that was loaded, so a renamed
    // column must be looked up under its new name. With two equal names the upper row wins, and an
    // unknown name gives -1.
    static int rowOf(PostgresTableColumnDesignerViewController* columns, const QString& name)
    {
        for (int row = 0; row < columns->columns().size(); ++row)
            if (columns->objectValue(row, QStringLiteral("Field")).toString() == name)
                return row;
        return -1;
    }
    // Runs the preview of a Save to its end; the error alerts it showed.
    bool applyThroughPreview(PostgresTableDesignerWindowController* window, bool* ended = nullptr)
    {
        // Returns true once the run has ended, whether or not the statements succeeded; success
        // shows in *ended, which tells whether the designer closed. It returns false if the design
        // check let no preview open, if the preview did not load, or if the run did not end in 15
        // seconds. On the first two of these *ended keeps its old value, so callers preset it to
        // the opposite of what they expect.
        window->onAccept();
        QBSQLPreviewSQLConfirmWindowController* preview = window->sqlConfirmWindow();
        if (!preview)
            return false;
        preview->windowDidLoad();
        if (!MorrowTest::waitUntil([&] { return !preview->isLoading(); }))
            return false;
        bool finished = false;
        // Connected before onAccept so that a run which ends at once is still seen; connected
        // afterwards, the signal could have passed and the wait would run to its limit.
        QObject::connect(preview, &QBSQLPreviewSQLConfirmWindowController::runFinished, [&] { finished = true; });
        preview->onAccept();
        const bool ran = MorrowTest::waitUntil([&] { return finished; }, std::chrono::seconds(15));
        // Lets work queued by the end of the run, such as the closing of the window, take place
        // before windowHasClosed is read.
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        if (ended)
            *ended = window->windowHasClosed();
        return ran;
    }
    QStringList column(const QString& sql) const { return m_db->column(sql); }

    std::optional<PostgresTest::ScratchDatabase> m_db;
    std::shared_ptr<PostgresDatabaseConnectionDetails> m_dbc;
    std::vector<std::unique_ptr<PostgresTableDesignerWindowController>> m_windows;
};

} // namespace

// Save has to reflect the difference from the loaded table and not the number of edits made, and a
// design with an incomplete type has to be stopped before any preview exists.
TEST_F(PostgresTableDesignerTest, SaveFollowsTheChangesAndTheDesignIsCheckedBeforeThePreview)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open();
    auto* columns = columnsOf(window);
    ASSERT_EQ(columns->columns().size(), 5);
    EXPECT_FALSE(window->saveButton()->isEnabled());

    const int note = rowOf(columns, QStringLiteral("note"));
    columns->setObjectValue(note, QStringLiteral("Nullable"), false);
    EXPECT_TRUE(window->saveButton()->isEnabled());
    // Puts the loaded value back. The two edits cancel out, so the changes yield no statement and
    // Save is disabled again; the query text is printed if they don't.
    columns->setObjectValue(note, QStringLiteral("Nullable"), true);
    EXPECT_FALSE(window->saveButton()->isEnabled()) << window->changes()->alterQuery().toStdString();

    // A varchar needs a size, whatever its case; typed with one it passes.
    columns->addNewColumn();
    // New columns are appended, so the added one is the last row: five loaded columns are rows 0
    // to 4 and this is row 5. It carries its generated name NewColumn1, which the alert below
    // quotes.
    const int added = int(columns->columns().size()) - 1;
    for (const QString& type : {QStringLiteral("varchar"), QStringLiteral("VARCHAR")}) {
        columns->setObjectValue(added, QStringLiteral("Type"), type);
        window->onAccept();
        ASSERT_FALSE(dialogs.alerts.isEmpty());
        // takeLast also removes the alert. The second pass therefore proves that the upper-case
        // spelling raised its own alert, and the check for an empty list after the loop can hold.
        EXPECT_EQ(dialogs.alerts.takeLast(), QStringLiteral("Column NewColumn1 must provide a size."));
        EXPECT_FALSE(window->sqlConfirmWindow());
    }
    columns->setObjectValue(added, QStringLiteral("Type"), QStringLiteral("varchar(20)"));
    window->onAccept();
    ASSERT_TRUE(window->sqlConfirmWindow());
    // The title joins schema and table with a dot, while the two other texts are fixed wording
    // that the preview gets from the designer.
    EXPECT_EQ(window->sqlConfirmWindow()->titleText(), QStringLiteral("Alter table 'public.orders'?"));
    EXPECT_EQ(window->sqlConfirmWindow()->acceptTitle(), QStringLiteral("Apply"));
    EXPECT_EQ(window->sqlConfirmWindow()->queryHistoryTitle(), QStringLiteral("Alter table"));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

// Checks both ends of a Save in one window: a run that fails at its second change must leave the
// table and the edits as they were, and the same window must then be able to finish the work.
TEST_F(PostgresTableDesignerTest, AFailingStatementRollsEverythingBackAndSuccessAltersAndCloses)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open();
    auto* columns = columnsOf(window);
    // A new column, then a rename onto an existing name: the second fails.
    columns->addNewColumn();
    const int added = int(columns->columns().size()) - 1;
    columns->setObjectValue(added, QStringLiteral("Field"), QStringLiteral("shipped"));
    // The table already has a column named total, so the server refuses this rename. The design
    // check before the preview does not stop it, which is what lets the failure happen during the
    // run.
    columns->setObjectValue(rowOf(columns, QStringLiteral("note")), QStringLiteral("Field"), QStringLiteral("total"));
    bool ended = true;
    // ended starts as true, so the EXPECT_FALSE that follows can pass only if the helper really
    // stored a value.
    ASSERT_TRUE(applyThroughPreview(window, &ended));
    EXPECT_FALSE(ended);
    EXPECT_FALSE(dialogs.alerts.isEmpty());
    // The new column would have been added before the rename failed. A count of 0 therefore shows
    // that the addition was rolled back and not merely that it was left out.
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = 'orders' "
                                    "AND column_name = 'shipped'")),
              QStringList{QStringLiteral("0")});
    // The edits outlive the failed run, so the user can correct one cell instead of starting
    // again.
    EXPECT_TRUE(window->changes()->hasChanges());

    // Mended, the same designer applies both, posts the altered table and ends.
    columns->setObjectValue(rowOf(columns, QStringLiteral("total")), QStringLiteral("Field"), QStringLiteral("memo"));
    QStringList altered;
    const auto observer = QBNotificationCenter::defaultCenter().addObserver(
        MorrowDatabaseNotificationHelper::objectAlteredNotificationName(), [&](const QBNotification& notification) {
            // The conversion can give null for a notification object of another kind, so the path
            // is taken only when there is a helper.
            if (const auto helper = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object))
                altered = helper->objectPath();
        });
    ASSERT_TRUE(applyThroughPreview(window, &ended));
    // The callback writes to a local of this test, so it is removed as soon as the run is over and
    // before later work could post again.
    QBNotificationCenter::defaultCenter().removeObserver(observer);
    EXPECT_TRUE(ended);
    EXPECT_EQ(altered, QStringList({QStringLiteral("public"), QStringLiteral("orders")}));
    // Ordered by position: a rename keeps the column's place, so memo stands fourth where note
    // was, and the added column comes last.
    EXPECT_EQ(column(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_name = 'orders' "
                                    "ORDER BY ordinal_position")),
              QStringList({QStringLiteral("id"), QStringLiteral("customer_id"), QStringLiteral("placed_at"),
                           QStringLiteral("memo"), QStringLiteral("total"), QStringLiteral("shipped")}));
}

// Covers a table that has just been created, first through the factory the connection offers for a
// designer window, then by designing and saving it like an older table.
TEST_F(PostgresTableDesignerTest, ANewTableIsDesignedLikeAnyOther)
{
    PostgresDesignerDialogs dialogs;
    ASSERT_EQ(m_db->exec(QStringLiteral("CREATE TABLE public.fresh (\r\nsampleId BIGSERIAL PRIMARY KEY\r\n);")), QString());
    QBError error;
    // The factory is looked up by operation on the connection details, which is how code that does
    // not name the window class gets a designer. The error is printed if no factory is found.
    const auto make = m_dbc->classOperation(QBSharedDBCOperations::createTableDesignerWindowController, &error);
    ASSERT_TRUE(make) << error.localizedDescription().toStdString();
    // The factory returns a bare pointer that the caller owns. Its type is checked and it is
    // dropped unloaded; the editing below uses a window from open, which loads it and waits.
    std::unique_ptr<QBWindowController> made(make(*m_dbc, {QStringLiteral("public"), QStringLiteral("fresh")}, true, {}));
    ASSERT_TRUE(qobject_cast<PostgresTableDesignerWindowController*>(made.get()));
    made.reset();

    auto* window = open({QStringLiteral("public"), QStringLiteral("fresh")});
    auto* columns = columnsOf(window);
    ASSERT_EQ(columns->columns().size(), 1);
    columns->addNewColumn();
    columns->setObjectValue(1, QStringLiteral("Type"), QStringLiteral("text"));
    // The default is typed without quotes and is not a valid SQL expression as it stands. The
    // server later reports 'none yet'::text, so the designer has turned it into a string literal
    // on the way.
    columns->setObjectValue(1, QStringLiteral("Default"), QStringLiteral("none yet"));
    ASSERT_TRUE(applyThroughPreview(window));
    EXPECT_TRUE(window->windowHasClosed());
    EXPECT_EQ(column(QStringLiteral("SELECT data_type || ' ' || column_default FROM information_schema.columns "
                                    "WHERE table_name = 'fresh' AND column_name = 'NewColumn1'")),
              QStringList{QStringLiteral("text 'none yet'::text")});
}

// Walks through the rules that tie the cells of a column together: type, auto-increment, nullable,
// default and primary, and then what adding and deleting rows leaves in the changes.
TEST_F(PostgresTableDesignerTest, ColumnEditsFollowTheirRules)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open();
    auto* columns = columnsOf(window);
    auto& logic = window->alterTableLogic();

    // Names go on from the highest taken, whatever their case.
    ASSERT_EQ(m_db->exec(QStringLiteral("ALTER TABLE public.bare ADD COLUMN \"NewColumn1\" int, ADD COLUMN newcolumn2 int")),
              QString());
    auto* bare = open({QStringLiteral("public"), QStringLiteral("bare")});
    columnsOf(bare)->addNewColumn();
    // The loaded columns are v, NewColumn1 and newcolumn2 in rows 0 to 2, so the new one is row 3.
    // The highest number in use is 2, found although that name is in lower case, which gives
    // NewColumn3.
    EXPECT_EQ(columnsOf(bare)->objectValue(3, QStringLiteral("Field")).toString(), QStringLiteral("NewColumn3"));

    const int customer = rowOf(columns, QStringLiteral("customer_id"));
    // A serial type, recognised whatever its case, settles three other cells: auto-increment goes
    // on, nullable goes off, and the default becomes a locked <auto>, because the server draws the
    // value from a sequence.
    columns->setObjectValue(customer, QStringLiteral("Type"), QStringLiteral("BigSerial"));
    EXPECT_TRUE(columns->objectValue(customer, QStringLiteral("AutoIncrement")).toBool());
    EXPECT_FALSE(columns->objectValue(customer, QStringLiteral("Nullable")).toBool());
    EXPECT_FALSE(columns->shouldEditCell(customer, QStringLiteral("Default")));
    EXPECT_EQ(columns->objectValue(customer, QStringLiteral("Default")).toString(), QStringLiteral("<auto>"));

    // Auto-increment off drops the default: the id shows the null marker
    // once nullable, nothing while not.
    const int id = rowOf(columns, QStringLiteral("id"));
    // The type is taken off serial before auto-increment is switched off, because the serial type
    // switches it on by itself.
    columns->setObjectValue(id, QStringLiteral("Type"), QStringLiteral("integer"));
    columns->setObjectValue(id, QStringLiteral("AutoIncrement"), false);
    EXPECT_EQ(columns->objectValue(id, QStringLiteral("Default")).toString(), QString());

    const int note = rowOf(columns, QStringLiteral("note"));
    columns->setObjectValue(note, QStringLiteral("Default"), QStringLiteral("null"));
    // The typed word null is stored as the null marker, not as a string of four letters, so it can
    // become a real NULL default. The 0 typed next is kept as text, which shows that a zero is not
    // mistaken for a missing default.
    EXPECT_TRUE(isQBNull(columns->columns().at(note)->modifiedColumn()->columnDefault()));
    EXPECT_EQ(columns->objectValue(note, QStringLiteral("Default")).toString(),
              QBTableResources::nullAttributedString().string());
    columns->setObjectValue(note, QStringLiteral("Default"), QStringLiteral("0"));
    EXPECT_EQ(columns->columns().at(note)->modifiedColumn()->columnDefault(), QVariant(QStringLiteral("0")));

    // Primary on a nullable column clears Nullable, which is then disabled.
    columns->setObjectValue(note, QStringLiteral("Primary"), true);
    // PostgreSQL allows no nulls in a primary key column, so the two cells cannot both be on.
    EXPECT_FALSE(columns->objectValue(note, QStringLiteral("Nullable")).toBool());
    EXPECT_FALSE(columns->isCellEnabled(note, QStringLiteral("Nullable")));

    // One action per column however often it is edited.
    qsizetype actions = logic.alterTableActions().size();
    columns->setObjectValue(note, QStringLiteral("Field"), QStringLiteral("remark"));
    columns->setObjectValue(note, QStringLiteral("Field"), QStringLiteral("remarks"));
    EXPECT_EQ(logic.alterTableActions().size(), actions);

    // A column added then removed leaves nothing behind.
    auto* fresh = open({QStringLiteral("public"), QStringLiteral("customers")});
    auto* freshColumns = columnsOf(fresh);
    freshColumns->addNewColumn();
    EXPECT_TRUE(fresh->changes()->hasChanges());
    // handleDeleteColumn takes no row and works on the grid's selection, so the row is selected
    // first. The table has three loaded columns in rows 0 to 2, which makes the added one row 3.
    freshColumns->columnTableView()->selectRow(3);
    freshColumns->handleDeleteColumn();
    EXPECT_FALSE(fresh->changes()->hasChanges()) << fresh->changes()->alterQuery().toStdString();
    // Removing the last of three selects the new last row.
    EXPECT_EQ(freshColumns->columnTableView()->selectedRow(), 2);
    freshColumns->handleDeleteColumn();
    EXPECT_EQ(freshColumns->columnTableView()->selectedRow(), 1);

    auto* single = open({QStringLiteral("public"), QStringLiteral("it's \"q\"")});
    columnsOf(single)->columnTableView()->selectRow(0);
    columnsOf(single)->handleDeleteColumn();
    // The table has one column, v. The designer refuses to remove it with an alert and keeps the
    // row, so a Save cannot leave a table without columns.
    EXPECT_EQ(dialogs.alerts, QStringList{QStringLiteral("Unable to remove column")});
    EXPECT_EQ(columnsOf(single)->columns().size(), 1);
}

// An identity can be set in the designer for a column that is still to be created; for a loaded
// column the same popover opens with its controls disabled and a message that says why.
TEST_F(PostgresTableDesignerTest, TheIdentityPopoverIsReadOnlyForExistingColumns)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open();
    auto* columns = columnsOf(window);
    const int id = rowOf(columns, QStringLiteral("id"));
    // onEditIdentity takes a position in the grid, as a click would give it, so the key is
    // translated instead of fixing a number that moves with the column order.
    const int identityColumn = columns->gridColumnOf(QStringLiteral("Identity"));
    columns->onEditIdentity(id, identityColumn);
    ASSERT_TRUE(columns->identityPopover());
    PostgresIdentityEditorViewController* editor = columns->identityEditorViewController();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->readOnlyMessageTextField()->text(), QStringLiteral("Existing columns may not have identities modified."));
    for (QWidget* control : std::initializer_list<QWidget*>{editor->isIdentityButton(), editor->formPopupButton(),
                                                           editor->firstNumberButton(), editor->firstNumberField(),
                                                           editor->secondNumberButton(), editor->secondNumberField()})
        EXPECT_FALSE(control->isEnabled());
    // A second click on the same cell closes it.
    columns->onEditIdentity(id, identityColumn);
    EXPECT_FALSE(columns->identityPopover());

    // A new column's identity is recorded when the popover closes.
    columns->addNewColumn();
    const int added = int(columns->columns().size()) - 1;
    columns->setObjectValue(added, QStringLiteral("Primary"), true);
    columns->onEditIdentity(added, identityColumn);
    ASSERT_TRUE(columns->identityEditorViewController());
    columns->identityEditorViewController()->isIdentityButton()->setChecked(true);
    // Entry 1 is GENERATED ALWAYS. The two number fields are left alone, so the clause checked
    // below ends in START WITH 1 INCREMENT BY 1.
    columns->identityEditorViewController()->formPopupButton()->setCurrentIndex(1);
    // Closing is the step that writes the clause to the column; until then the choices live in the
    // editor, which is why the cell is read after this line.
    columns->identityPopover()->close();
    EXPECT_EQ(columns->objectValue(added, QStringLiteral("Identity")).toString(),
              QStringLiteral("GENERATED ALWAYS AS IDENTITY (START WITH 1 INCREMENT BY 1)"));
    ASSERT_TRUE(applyThroughPreview(window));
    // Start value and kind are read back from the server, so this checks that the clause ran as
    // SQL and not only that the cell showed it.
    EXPECT_EQ(column(QStringLiteral("SELECT identity_generation || ' ' || identity_start FROM information_schema.columns "
                                    "WHERE table_name = 'orders' AND column_name = 'NewColumn1'")),
              QStringList{QStringLiteral("ALWAYS 1")});
}

// Tests the translation between an identity clause and the editor's controls in both directions,
// with no connection. The controls are built by loadViewIfNeeded, so each editor is loaded before
// its controls are read.
TEST(PostgresIdentityEditor, ReadsAndBuildsTheClause)
{
    {
        PostgresIdentityEditorViewController editor(QStringLiteral("generated always as identity"), QString());
        editor.loadViewIfNeeded();
        // The clause is in lower case here, so reading it must not depend on case.
        EXPECT_EQ(editor.formPopupButton()->currentIndex(), 1);
        // Without START WITH: off and disabled; an empty field gets 1.
        EXPECT_FALSE(editor.firstNumberButton()->isChecked());
        EXPECT_FALSE(editor.firstNumberField()->isEnabled());
        EXPECT_EQ(editor.firstNumberField()->text(), QStringLiteral("1"));
        // The editor is not shown, and isVisible would be false for any child of it. isVisibleTo
        // asks whether the child would appear if the editor did, which is what is meant.
        EXPECT_FALSE(editor.readOnlyMessageTextField()->isVisibleTo(&editor));
    }
    {
        PostgresIdentityEditorViewController editor(QStringLiteral("GENERATED BY DEFAULT AS IDENTITY (START WITH 7 INCREMENT BY 3)"),
                                                    QString());
        editor.loadViewIfNeeded();
        EXPECT_EQ(editor.firstNumberField()->text(), QStringLiteral("7"));
        EXPECT_EQ(editor.secondNumberField()->text(), QStringLiteral("3"));
        // Loading a clause and touching nothing must not count as an edit, or merely opening the
        // popover would mark the table as changed.
        EXPECT_FALSE(editor.hasIdentityChanged());
        struct Case {
            const char* start;
            const char* expected;
        };
        // The number is read from the front of the text as far as it goes: 12ab gives 12, abc has
        // no digits and gives 0, and the blank before -4 is skipped while the sign stays. The
        // checks use contains because the clause still ends with INCREMENT BY 3.
        for (const Case& c : {Case{"12ab", "START WITH 12"}, Case{"abc", "START WITH 0"}, Case{" -4", "START WITH -4"}}) {
            editor.firstNumberField()->setText(QString::fromLatin1(c.start));
            EXPECT_TRUE(editor.identity()->contains(QString::fromLatin1(c.expected))) << editor.identity()->toStdString();
        }
        // Switching an option off drops its words from the clause. With 5 as the start, only START
        // WITH 5 is left between the brackets.
        editor.secondNumberButton()->setChecked(false);
        editor.firstNumberField()->setText(QStringLiteral("5"));
        EXPECT_EQ(*editor.identity(), QStringLiteral("GENERATED BY DEFAULT AS IDENTITY (START WITH 5)"));
        editor.isIdentityButton()->setChecked(false);
        // No identity is an empty optional and not an empty clause. Since a clause was loaded, its
        // absence is itself a change, while the editor below that starts without one reports none.
        EXPECT_FALSE(editor.identity());
        EXPECT_TRUE(editor.hasIdentityChanged());
    }
    {
        // The loader's form without WITH and BY shows both options off.
        PostgresIdentityEditorViewController editor(QStringLiteral("GENERATED ALWAYS AS IDENTITY (START 3 INCREMENT 2)"), QString());
        editor.loadViewIfNeeded();
        EXPECT_FALSE(editor.firstNumberButton()->isChecked());
        EXPECT_FALSE(editor.secondNumberButton()->isChecked());
        EXPECT_FALSE(editor.secondNumberField()->isEnabled());
    }
    PostgresIdentityEditorViewController none(std::nullopt, QString());
    none.loadViewIfNeeded();
    EXPECT_FALSE(none.identity());
    EXPECT_FALSE(none.hasIdentityChanged());
    EXPECT_FALSE(none.formPopupButton()->isEnabled());
}

// Follows an index from the list through its sheet to the server, with the sheet's column rows as
// the main subject: a row offers its own column and those not used in other rows, and its first
// entry adds or removes.
TEST_F(PostgresTableDesignerTest, IndexesAreEditedInTheirSheetAndThePrimaryKeyStays)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open();
    auto* indexes = window->tableDesignerViewController()->tableIndexDesignerViewController();
    // The primary key's index (listed by its constraint's name, or as PRIMARY)
    // is neither edited nor removed here.
    PostgresIndexModel primary;
    for (const char* name : {"orders_pkey", "primary", "PRIMARY"}) {
        primary.indexName = QString::fromLatin1(name);
        EXPECT_TRUE(indexes->isPrimaryIndex(primary)) << name;
    }
    // The table has two indexes on the server, the primary key's and orders_note_idx. The list
    // holds one, and the next check shows it is not the primary key's.
    ASSERT_EQ(indexes->indexes().size(), 1);
    EXPECT_FALSE(indexes->isPrimaryIndex(*indexes->indexes().at(0)));
    EXPECT_EQ(indexes->objectValue(0, QStringLiteral("Fields")).toString(), QStringLiteral("note"));
    EXPECT_TRUE(indexes->objectValue(0, QStringLiteral("Unique")).toBool());

    EXPECT_EQ(PostgresTableIndexDesignerViewController::displayForIndexType(QString()), QStringLiteral("INDEX"));
    EXPECT_EQ(PostgresTableIndexDesignerViewController::displayForIndexType(QStringLiteral("gin")), QStringLiteral("gin"));

    // A new index over three columns: the add row goes after the third.
    auto* bare = open({QStringLiteral("public"), QStringLiteral("customers")});
    auto* customerIndexes = bare->tableDesignerViewController()->tableIndexDesignerViewController();
    customerIndexes->addNewIndex();
    PostgresEditIndexWindowController* sheet = customerIndexes->editIndexWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->indexTypePopupButton()->currentText(), QStringLiteral("btree"));
    // Without any columns there is one row, the one for adding. Its entries are the action
    // followed by the column names in alphabetical order, so position 2 is id.
    EXPECT_EQ(sheet->numberOfRows(), 1);
    EXPECT_EQ(sheet->entriesForColumnRow(0), QStringList({QStringLiteral("Add column to index"), QStringLiteral("email"),
                                                          QStringLiteral("id"), QStringLiteral("name")}));
    sheet->setObjectValue(0, QStringLiteral("Column"), 2); // id
    sheet->setObjectValue(1, QStringLiteral("Column"), 2); // name (email, name left)
    // Once id is taken, row 1 offers the action, email and name, so the same position 2 now means
    // name. Two filled rows and the row for adding make three.
    EXPECT_EQ(sheet->numberOfRows(), 3);
    EXPECT_EQ(sheet->entriesForColumnRow(2), QStringList({QStringLiteral("Add column to index"), QStringLiteral("email")}));
    EXPECT_EQ(sheet->entriesForColumnRow(0), QStringList({QStringLiteral("Remove column from index"),
                                                          QStringLiteral("email"), QStringLiteral("id")}));
    // Picks email, the last free column. The row count stays at three because no column is left to
    // offer, so the row for adding is gone.
    sheet->setObjectValue(2, QStringLiteral("Column"), 1);
    EXPECT_EQ(sheet->numberOfRows(), 3);
    sheet->setObjectValue(1, QStringLiteral("Column"), 0); // remove name
    // Removing name from the middle moves email up from place 2 to place 1, so positions have to
    // be read again after a removal.
    EXPECT_EQ(sheet->columnEntries().size(), 2);
    EXPECT_EQ(sheet->columnEntries().at(1)->name, QStringLiteral("email"));
    // The same call twice removes both remaining columns: id is taken from row 0, email moves up
    // into that row, and the second call takes it as well.
    sheet->setObjectValue(0, QStringLiteral("Column"), 0);
    sheet->setObjectValue(0, QStringLiteral("Column"), 0);
    sheet->indexNameTextField()->setText(QStringLiteral("customers_mail"));
    sheet->onAccept();
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("You must specify at least one column."));
    // The refused sheet is still open and is used further. Row 0 is the row for adding again,
    // where position 1 is email. One column is enough for the hash type chosen next, which in
    // PostgreSQL takes no more than one.
    sheet->setObjectValue(0, QStringLiteral("Column"), 1);
    sheet->indexTypePopupButton()->setCurrentText(QStringLiteral("hash"));
    sheet->onAccept();
    // The page is read after a short turn of the event loop, because the end of a sheet may reach
    // its page through queued events. The same pause follows other accepted sheets below.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    ASSERT_EQ(customerIndexes->indexes().size(), 1);
    EXPECT_EQ(customerIndexes->objectValue(0, QStringLiteral("Type")).toString(), QStringLiteral("hash"));
    ASSERT_TRUE(applyThroughPreview(bare));
    EXPECT_EQ(column(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'customers_mail'")),
              QStringList{QStringLiteral("CREATE INDEX customers_mail ON public.customers USING hash (email)")});
}

// An index defined beyond its plain columns is renamed, never made again
// from the sheet; an index is named in its own schema, not the search path's.
TEST_F(PostgresTableDesignerTest, AnIndexKeepsWhatTheSheetCannotSayAndIsNamedInItsSchema)
{
    PostgresDesignerDialogs dialogs;
    // The first index uses an expression, an operator class, a descending column, an INCLUDE list
    // and a WHERE condition, none of which the sheet has a control for. The other two share the
    // name same in different schemas, so a rename without the schema could hit the wrong one.
    ASSERT_EQ(m_db->exec(QStringLiteral(
                  "CREATE INDEX customers_mail ON public.customers (lower(email) text_pattern_ops, name DESC) "
                  "INCLUDE (id) WHERE email IS NOT NULL;"
                  "CREATE INDEX same ON \"a.b\".\"t.x\" (k); CREATE INDEX same ON public.bare (v);")),
              QString());
    // Lists the names from before and after the renames, so the same query serves both readings.
    // The schema in front of the definition tells the two indexes called same apart.
    const QString definitions = QStringLiteral("SELECT schemaname || ':' || indexdef FROM pg_indexes WHERE indexname IN "
                                               "('customers_mail', 'customers_kept', 'same', 'same_moved') ORDER BY 1");
    const QStringList before = column(definitions);

    auto* customers = open({QStringLiteral("public"), QStringLiteral("customers")});
    auto* indexes = customers->tableDesignerViewController()->tableIndexDesignerViewController();
    ASSERT_EQ(indexes->indexes().size(), 1);
    // isPlain decides what the sheet lets the user change. For this index the unique box, the type
    // and the column list are locked and the name stays open, so accepting can lead to a rename
    // but not to a rebuild that would lose the parts named above.
    EXPECT_FALSE(indexes->indexes().at(0)->isPlain);
    indexes->indexTableViewDoubleClicked(0);
    PostgresEditIndexWindowController* sheet = indexes->editIndexWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->uniqueButton()->isEnabled());
    EXPECT_FALSE(sheet->indexTypePopupButton()->isEnabled());
    EXPECT_FALSE(sheet->indexTableView()->isEnabled());
    sheet->indexNameTextField()->setText(QStringLiteral("customers_kept"));
    sheet->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    ASSERT_TRUE(applyThroughPreview(customers));

    auto* dotted = open({QStringLiteral("a.b"), QStringLiteral("t.x")});
    auto* dottedIndexes = dotted->tableDesignerViewController()->tableIndexDesignerViewController();
    ASSERT_EQ(dottedIndexes->indexes().size(), 1);
    EXPECT_TRUE(dottedIndexes->indexes().at(0)->isPlain);
    dottedIndexes->indexTableViewDoubleClicked(0);
    PostgresEditIndexWindowController* plain = dottedIndexes->editIndexWindowController();
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->uniqueButton()->isEnabled());
    plain->indexNameTextField()->setText(QStringLiteral("same_moved"));
    plain->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    ASSERT_TRUE(applyThroughPreview(dotted));

    QStringList expected;
    // Works out the expected text from the old one: lines that begin with a belong to the schema
    // a.b and get the new name same_moved, and the others change customers_mail to customers_kept.
    // The public index same contains neither pattern and has to come back untouched. The loop
    // copies the string because replace alters it in place.
    for (QString definition : before)
        expected.append(definition.startsWith(u'a') ? definition.replace(QStringLiteral("INDEX same "), QStringLiteral("INDEX same_moved "))
                                                    : definition.replace(QStringLiteral("customers_mail"), QStringLiteral("customers_kept")));
    // The query sorts by this text and the renames changed it, so the expected list is put in
    // order again.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(column(definitions), expected);
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(u'\n').toStdString();
}

// Covers the foreign key page from its late loading to the saved constraint, including how rules
// are shown and stored, a target whose schema and table names hold dots, and the handling of
// column pairs.
TEST_F(PostgresTableDesignerTest, ForeignKeysLoadOnFirstFocusAndKeepTheirRulesAndTargets)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open();
    auto* keys = window->tableDesignerViewController()->tableForeignKeyDesignerViewController();
    // Opening the window has not loaded this page. Tab 1 is the foreign key page and selecting it
    // starts the load, so the keys are waited for before they are read.
    EXPECT_FALSE(keys->isInitialized());
    window->tableDesignerViewController()->selectTab(1);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return keys->isLoaded(); }, std::chrono::seconds(20)));
    ASSERT_EQ(keys->foreignKeys().size(), 1);
    // The grid shows a label such as Set NULL, while the model holds the SQL words SET NULL; the
    // sheet must turn one into the other without loss.
    EXPECT_EQ(keys->objectValue(0, QStringLiteral("OnUpdate")).toString(), QStringLiteral("Set NULL"));
    EXPECT_EQ(keys->objectValue(0, QStringLiteral("OnDelete")).toString(), QStringLiteral("Restrict"));
    window->tableDesignerViewController()->selectTab(0);
    window->tableDesignerViewController()->selectTab(1);
    // Leaving the page and coming back must not start another load, which could replace edits that
    // are not yet saved.
    EXPECT_FALSE(keys->isLoading());

    // The sheet shows the loaded rules and writes them back unchanged.
    keys->foreignKeyTableViewDoubleClicked(0);
    PostgresEditForeignKeyWindowController* sheet = keys->editForeignKeyWindowController();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !sheet->isLoading(); }));
    EXPECT_EQ(sheet->onUpdatePopupButton()->currentText(), QStringLiteral("Set NULL"));
    EXPECT_EQ(sheet->onDeletePopupButton()->currentText(), QStringLiteral("Restrict"));
    EXPECT_EQ(sheet->targetTablePopupButton()->currentText(), QStringLiteral("public.customers"));
    sheet->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    // Points to the key's edited model. The checks after the second visit to the sheet read
    // through this same pointer, so they also depend on the sheet writing into that object and not
    // putting a new one in its place.
    const auto edited = keys->foreignKeys().at(0)->modifiedKey();
    EXPECT_EQ(edited->onUpdate, QStringLiteral("SET NULL"));
    EXPECT_EQ(edited->onDelete, QStringLiteral("RESTRICT"));

    // "No Action" stores an empty rule; another target keeps only the columns it has.
    keys->foreignKeyTableViewDoubleClicked(0);
    sheet = keys->editForeignKeyWindowController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !sheet->isLoading(); }));
    sheet->onUpdatePopupButton()->setCurrentIndex(0);
    // The popup shows the names joined by dots. Cutting a.b.t.x at its dots would give four parts,
    // so the path checked later has to come from the table that was chosen and not from the shown
    // text.
    sheet->targetTablePopupButton()->setCurrentText(QStringLiteral("a.b.t.x"));
    sheet->onTargetTableChanged();
    // The pair pointed at id in customers. The new target has the single column k, so the old
    // choice is cleared; kept, it would name a column the target does not have.
    EXPECT_EQ(sheet->columnMapping().at(0)->targetColumn(), QString());
    EXPECT_EQ(sheet->itemsForPairCell(0, QStringLiteral("targetColumn")),
              QStringList({QStringLiteral("k"), QStringLiteral("No column selected"), QStringLiteral("Remove")}));
    sheet->setObjectValue(0, QStringLiteral("targetColumn"), 0);
    sheet->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(edited->onUpdate, QString());
    EXPECT_EQ(keys->objectValue(0, QStringLiteral("OnUpdate")).toString(), QStringLiteral("No Action"));
    EXPECT_EQ(edited->targetTablePath(), QStringList({QStringLiteral("a.b"), QStringLiteral("t.x")}));

    // A new key accepted at once lacks its columns; Remove takes its own row's pair.
    keys->onAddForeignKey();
    sheet = keys->editForeignKeyWindowController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !sheet->isLoading(); }));
    sheet->onAccept();
    // A new key starts with one empty pair, so accepting it at once is refused and the sheet stays
    // open for the steps below.
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("Not all columns specified."));
    sheet->addColumns();
    sheet->setObjectValue(0, QStringLiteral("localColumn"), 0);
    // The list holds the available column names before its fixed entries, so the place of Remove
    // depends on the table and is looked up.
    const QStringList items = sheet->itemsForPairCell(0, QStringLiteral("localColumn"));
    sheet->setObjectValue(0, QStringLiteral("localColumn"), int(items.indexOf(QStringLiteral("Remove"))));
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    // One pair at the start, two after addColumns and one after Remove. The pair that is left has
    // no local column, so the removed one was row 0, where a column had just been chosen.
    ASSERT_EQ(sheet->columnMapping().size(), 1);
    EXPECT_EQ(sheet->columnMapping().at(0)->localColumn(), QString());
    // Cancelling a new key must not leave it in the list, so the count is back at the one loaded
    // key.
    sheet->onCancel();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(keys->foreignKeys().size(), 1);

    ASSERT_TRUE(applyThroughPreview(window));
    // The catalog stores the rules as letters: a for no action on update and r for restrict on
    // delete. Casting the target to regclass quotes names where needed, which gives "a.b"."t.x"
    // with each name in its own quotes.
    EXPECT_EQ(column(QStringLiteral("SELECT confupdtype::text || confdeltype::text || confrelid::regclass::text FROM pg_constraint "
                                    "WHERE conname = 'orders_customer_fk'")),
              QStringList{QStringLiteral("ar\"a.b\".\"t.x\"")});
}

// A new key's sheet gives its name field the keys once its lists load, and
// a row left wholly empty beside a chosen pair does not hold up OK.
TEST_F(PostgresTableDesignerTest, ANewForeignKeyTakesItsNameFirstAndOverlooksAnEmptyRow)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open();
    auto* keys = window->tableDesignerViewController()->tableForeignKeyDesignerViewController();
    window->tableDesignerViewController()->selectTab(1);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return keys->isLoaded(); }, std::chrono::seconds(20)));
    const qsizetype before = keys->foreignKeys().size();
    keys->onAddForeignKey();
    PostgresEditForeignKeyWindowController* sheet = keys->editForeignKeyWindowController();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !sheet->isLoading(); }));
    // focusWidget on the sheet tells which child would have the keys when the sheet is active, so
    // this works although the sheet is not on screen.
    EXPECT_EQ(sheet->focusWidget(), sheet->foreignKeyNameTextField());
    sheet->foreignKeyNameTextField()->setText(QStringLiteral("orders_again_fk"));
    sheet->addColumns();
    // Row 0 is the empty pair that a new key starts with and row 1 is the one just added. Row 1 is
    // filled and row 0 is left empty on purpose.
    ASSERT_EQ(sheet->columnMapping().size(), 2);
    sheet->setObjectValue(1, QStringLiteral("localColumn"), 0);
    sheet->setObjectValue(1, QStringLiteral("targetColumn"), 0);
    const qsizetype alerts = dialogs.alerts.size();
    sheet->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    // Compares with the count taken just before, so an earlier alert would not disturb the check
    // that OK raised none.
    EXPECT_EQ(dialogs.alerts.size(), alerts);
    ASSERT_EQ(keys->foreignKeys().size(), before + 1);
    // The empty row is dropped from the stored key and not kept as a pair without names, which
    // could not be written as SQL.
    EXPECT_EQ(keys->foreignKeys().last()->modifiedKey()->columnMapping().size(), 1);
}

// The sheet's local columns are the design's: a column added in it is
// offered, a renamed one under its new name.
TEST_F(PostgresTableDesignerTest, TheForeignKeySheetListsTheDesignsColumns)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open();
    auto* columns = columnsOf(window);
    // Neither this column nor the rename below is saved, so the server still knows note and has no
    // shipped. The names in the sheet can therefore come only from the open design.
    columns->addNewColumn();
    columns->setObjectValue(int(columns->columns().size()) - 1, QStringLiteral("Field"), QStringLiteral("shipped"));
    columns->setObjectValue(rowOf(columns, QStringLiteral("note")), QStringLiteral("Field"), QStringLiteral("remark"));
    auto* keys = window->tableDesignerViewController()->tableForeignKeyDesignerViewController();
    window->tableDesignerViewController()->selectTab(1);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return keys->isLoaded(); }, std::chrono::seconds(20)));
    keys->onAddForeignKey();
    PostgresEditForeignKeyWindowController* sheet = keys->editForeignKeyWindowController();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !sheet->isLoading(); }));
    // The names are in alphabetical order and not in table order; remark has taken the place of
    // note.
    EXPECT_EQ(sheet->possibleColumnsInLocalTable(),
              (QStringList{QStringLiteral("customer_id"), QStringLiteral("id"), QStringLiteral("placed_at"), QStringLiteral("remark"),
                           QStringLiteral("shipped"), QStringLiteral("total")}));
    sheet->onCancel();
}

// Without the table list (a failed load) the key has no target: OK refuses it.
TEST(PostgresEditForeignKey, OKWithoutATargetTableAlertsAndKeepsTheKey)
{
    PostgresDesignerDialogs dialogs;
    auto key = std::make_shared<PostgresForeignKeyModel>();
    key->keyName = QStringLiteral("to_nowhere");
    key->setTargetTablePath({QStringLiteral("public"), QStringLiteral("gone")});
    key->setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("a"), QStringLiteral("b"))});
    // The sheet is given a key and a local table path but no connection, so its loading ends with
    // no tables to choose from.
    PostgresEditForeignKeyWindowController sheet(key, {QStringLiteral("public"), QStringLiteral("t")});
    sheet.windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !sheet.isLoading(); }));
    sheet.onAccept();
    EXPECT_EQ(dialogs.alerts, QStringList{QStringLiteral("Target table required")});
    EXPECT_FALSE(sheet.windowHasClosed());
    // The refusal comes before anything is written, so the key keeps its old target and a later
    // attempt can start from it.
    EXPECT_EQ(key->targetTablePath(), QStringList({QStringLiteral("public"), QStringLiteral("gone")}));
}

// Takes one trigger through its sheet, refuses and drops another, and saves a third, so that the
// text shown in the grid, the checks of the sheet and the resulting SQL are all covered.
TEST_F(PostgresTableDesignerTest, TriggersShowOnOneLineAndReachTheServer)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open();
    auto* triggers = window->tableDesignerViewController()->tableTriggerDesignerViewController();
    window->tableDesignerViewController()->selectTab(2);
    // Waits for both conditions because isLoading is also false before the first load has begun.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return triggers->isInitialized() && !triggers->isLoading(); }));
    ASSERT_EQ(triggers->triggers().size(), 1);
    EXPECT_EQ(triggers->objectValue(0, QStringLiteral("Event")).toString(), QStringLiteral("INSERT OR UPDATE"));

    triggers->triggerTableViewDoubleClicked(0);
    PostgresEditTriggerWindowController* sheet = triggers->editTriggerWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->insertButton()->isChecked());
    EXPECT_TRUE(sheet->updateButton()->isChecked());
    EXPECT_FALSE(sheet->deleteButton()->isChecked());
    EXPECT_EQ(sheet->triggerTimePopupButton()->currentText(), QStringLiteral("BEFORE"));
    // Indented lines show on one line, the whole text as tool tip.
    sheet->queryTextView()->setString(QStringLiteral("  EXECUTE FUNCTION\r\n\t  public.touch()"));
    sheet->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    // The line break, tab and blanks between the words shrink to one space in the cell and the
    // blanks at the front go. The model keeps the text as typed apart from that, so the tool tip
    // still shows the break and the indentation.
    EXPECT_EQ(triggers->objectValue(0, QStringLiteral("Statement")).toString(), QStringLiteral("EXECUTE FUNCTION public.touch()"));
    EXPECT_EQ(triggers->toolTip(0, QStringLiteral("Statement")), triggers->triggers().at(0)->modifiedTrigger()->statement.trimmed());
    EXPECT_TRUE(triggers->toolTip(0, QStringLiteral("Statement")).contains(QStringLiteral("\n\t  public")));

    // A trigger added then dropped leaves nothing; one without events is refused.
    triggers->handleAddTrigger();
    // Adding a trigger opens a new sheet, so the pointer is fetched again; the one from the first
    // edit must not be used.
    sheet = triggers->editTriggerWindowController();
    sheet->triggerNameTextField()->setText(QStringLiteral("gone"));
    sheet->onAccept();
    // A PostgreSQL trigger has to name at least one event. The refused sheet stays open, so
    // ticking a box and pressing OK again is enough.
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("An event must be specified."));
    sheet->insertButton()->setChecked(true);
    sheet->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    ASSERT_EQ(triggers->triggers().size(), 2);
    // Taken while the trigger named gone is still part of the design, and printed near the end if
    // the save does not run.
    const QString before = window->changes()->alterQuery();
    // Row 0 is the loaded orders_touch and row 1 the one just added. Since the server has not seen
    // it, dropping it must remove its statement and not add a DROP for it.
    triggers->handleDropTrigger(1);
    EXPECT_FALSE(window->changes()->alterQuery().contains(QStringLiteral("gone")));

    // A new BEFORE INSERT OR UPDATE trigger reaches the server with the edit.
    triggers->handleAddTrigger();
    sheet = triggers->editTriggerWindowController();
    sheet->triggerNameTextField()->setText(QStringLiteral("orders_stamp"));
    sheet->insertButton()->setChecked(true);
    sheet->updateButton()->setChecked(true);
    sheet->queryTextView()->setString(QStringLiteral("EXECUTE FUNCTION public.touch()"));
    sheet->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    ASSERT_TRUE(applyThroughPreview(window)) << before.toStdString();
    // information_schema.triggers has one row for each event of a trigger, so the two rows are
    // joined in alphabetical order into INSERT,UPDATE.
    EXPECT_EQ(column(QStringLiteral("SELECT action_timing || ' ' || string_agg(event_manipulation, ',' ORDER BY event_manipulation) "
                                    "FROM information_schema.triggers WHERE trigger_name = 'orders_stamp' GROUP BY action_timing")),
              QStringList{QStringLiteral("BEFORE INSERT,UPDATE")});
}

// Changing nothing but the comment must not drop and create the trigger again, so the changes are
// expected to hold a single COMMENT statement.
TEST_F(PostgresTableDesignerTest, ACommentOnlyEditOfATriggerIsOneStatement)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open();
    auto* triggers = window->tableDesignerViewController()->tableTriggerDesignerViewController();
    triggers->setFocus();
    // The number of triggers is part of the condition because the page is also not loading before
    // its load starts; with that alone the wait could end too early.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !triggers->isLoading() && triggers->triggers().size() == 1; }));
    triggers->onEditComment(0, triggers->triggersTableView()->gridModel()->columnOf(QStringLiteral("Comment")));
    ASSERT_TRUE(triggers->commentEditorViewController());
    triggers->commentEditorViewController()->commentTextView()->setPlainText(QStringLiteral("stamps"));
    // Closing the popover records the comment, so the statements are read after it.
    triggers->commentPopover()->close();
    const QString statements = window->changes()->alterQuery().trimmed();
    EXPECT_TRUE(statements.startsWith(QStringLiteral("COMMENT ON TRIGGER "))) << statements.toStdString();
    EXPECT_TRUE(statements.endsWith(QStringLiteral("'stamps';"))) << statements.toStdString();
    // Counts semicolons to count statements. This works because neither the comment text nor the
    // trigger's name contains one.
    EXPECT_EQ(statements.count(u';'), 1) << statements.toStdString();
}

TEST_F(PostgresTableDesignerTest, TheCommentTabLoadsAndReportsEveryEdit)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open();
    PostgresTableCommentViewController* comment = window->tableDesignerViewController()->tableCommentViewController();
    ASSERT_TRUE(comment);
    // The comment's tab has not been selected, yet its text arrives, so this page loads along with
    // the window and not on first focus. Filling the field with the loaded text must not count as
    // an edit, which the Save check below shows.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return comment->hasLoadedComment(); }));
    EXPECT_EQ(comment->commentTextField()->toPlainText(), QStringLiteral("Orders of the shop"));
    EXPECT_FALSE(window->saveButton()->isEnabled());
    comment->commentTextField()->setPlainText(QStringLiteral("All orders"));
    EXPECT_TRUE(window->saveButton()->isEnabled());
    EXPECT_EQ(window->changes()->updatedTableComment(), std::optional<QString>(QStringLiteral("All orders")));

    // One table has no comment and must still be editable with an empty field. The other has both
    // kinds of quote in its name, so its comment is found only if the name is quoted properly for
    // the query.
    for (const QString& table : {QStringLiteral("bare"), QStringLiteral("it's \"q\"")}) {
        auto* other = open({QStringLiteral("public"), table});
        auto* tab = other->tableDesignerViewController()->tableCommentViewController();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return tab->hasLoadedComment(); })) << table.toStdString();
        EXPECT_FALSE(tab->commentTextField()->isReadOnly());
        EXPECT_EQ(tab->commentTextField()->toPlainText(), table == QStringLiteral("bare") ? QString() : QStringLiteral("quoted"));
    }

    // A comment that cannot be read is not offered for editing.
    auto* missing = open({QStringLiteral("public"), QStringLiteral("nowhere")});
    auto* failed = missing->tableDesignerViewController()->tableCommentViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return failed->errorLabel()->isVisibleTo(failed); }));
    EXPECT_TRUE(failed->commentTextField()->isReadOnly());
    EXPECT_FALSE(failed->hasLoadedComment());
    // With the read failed there is no edited comment in the changes, so a Save from this window
    // could not replace an unknown comment with the empty field.
    EXPECT_FALSE(missing->changes()->updatedTableComment());
}

// Checks how nested work is reported to the tab's host, then opens a table on a server that claims
// to be too old for comments and looks for traces of the comment page.
TEST_F(PostgresTableDesignerTest, BusyPagesMakeOneBusyPeriodAndOldServersHaveNoCommentTab)
{
    PostgresTableDesignerViewController designer;
    PostgresDesignerBusyHost host;
    QObject hostObject;
    designer.setDelegate(&host, &hostObject);
    // Two pages begin and two finish, but the host is to see one start and one finish: the calls
    // are counted, and only the first begin and the last finish are passed on. The finish is
    // waited for, as it need not arrive within the call.
    designer.tabBeganProcessing();
    designer.tabBeganProcessing();
    designer.tabFinishedProcessing();
    designer.tabFinishedProcessing();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return host.finished == 1; }));
    EXPECT_EQ(host.started, 1);

    PostgresTest::ScratchDatabase old(QStringLiteral("morrow_designer_old"));
    // Makes a server look old by placing another version() function in a schema of its own, so the
    // designer's handling can be tested without such a server.
    ASSERT_EQ(old.exec(QStringLiteral("CREATE SCHEMA shadow; CREATE FUNCTION shadow.version() RETURNS text LANGUAGE sql AS "
                                      "$$SELECT 'PostgreSQL 7.2.8 on x86_64-pc-linux-gnu'::text$$;"
                                      "CREATE TABLE public.t (a integer);")),
              QString());
    // Naming pg_catalog after shadow matters: left out of the path it is searched first, and the
    // real version() would win. The setting takes effect in sessions started after it, so the
    // client is connected below this line.
    ASSERT_EQ(old.exec(QStringLiteral("ALTER DATABASE %1 SET search_path = shadow, pg_catalog, public").arg(old.name())), QString());
    const auto dbc = old.details();
    PostgresTest::connectedClient(dbc);
    ASSERT_FALSE(dbc->commentsEnabled());
    PostgresTableDesignerWindowController window({QStringLiteral("public"), QStringLiteral("t")}, dbc);
    window.windowDidLoad();
    PostgresTableDesignerViewController* view = window.tableDesignerViewController();
    EXPECT_FALSE(view->commentsSupported());
    // Without comments there are three tabs, at 0 to 2. Asking for tab 3 is ignored and the first
    // page stays in front, and no shortcut is registered for a page that does not exist.
    EXPECT_EQ(view->tabBar()->count(), 3);
    EXPECT_FALSE(view->tableCommentViewController());
    view->selectTab(3);
    EXPECT_EQ(view->tabView()->currentIndex(), 0);
    for (const QShortcut* shortcut : view->findChildren<QShortcut*>())
        EXPECT_NE(shortcut->key(), QKeySequence(QStringLiteral("Ctrl+3")));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !view->tableColumnDesignerViewController()->isLoading() && view->actionCounter() == 0; }));
    // The column grid leaves out its comment column as well; -1 is the answer for a key the grid
    // does not have.
    EXPECT_EQ(view->tableColumnDesignerViewController()->gridColumnOf(QStringLiteral("Comment")), -1);
}

// Runs the designer as a tab in a document instead of a window of its own. Here the tab itself
// offers Save, the document tracks whether it is edited, and a successful save reloads the page
// where the window would close.
TEST_F(PostgresTableDesignerTest, ADesignerTabKeepsItsEditsSavesThemAndAsksBeforeClosing)
{
    PostgresDesignerDialogs dialogs;
    QWidget host;
    // The designer belongs to host through Qt's parent link. The document is declared after host,
    // so it is destroyed first and does not outlive the controller it points to.
    auto* designer = new PostgresTableDesignerViewController(&host);
    designer->loadViewIfNeeded();
    designer->setTable({QStringLiteral("public"), QStringLiteral("orders")});
    designer->setDbc(m_dbc);
    TableDesignerDocument document;
    document.setViewController(designer);
    // Comes last in the set-up because it starts the loading, which needs the table, the
    // connection and the document to be in place.
    designer->initialize();
    auto* columns = designer->tableColumnDesignerViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !columns->isLoading() && designer->actionCounter() == 0; }));
    ASSERT_TRUE(designer->tabChanges());
    EXPECT_FALSE(designer->tabSaveButton()->isEnabled());
    EXPECT_FALSE(document.isDocumentEdited());

    columns->setObjectValue(rowOf(columns, QStringLiteral("note")), QStringLiteral("Nullable"), false);
    EXPECT_TRUE(designer->tabSaveButton()->isEnabled());
    EXPECT_TRUE(document.isDocumentEdited());
    // Closing asks; its first button keeps the tab.
    std::optional<bool> close;
    document.canCloseDocument([&](bool shouldClose) { close = shouldClose; });
    ASSERT_EQ(dialogs.alerts.size(), 1);
    // The value can be read at once because the dialog provider answers inside the call. Its first
    // button means stay, so the callback receives false.
    EXPECT_EQ(close, std::optional<bool>(false));

    designer->onSaveTabChanges();
    QBSQLPreviewSQLConfirmWindowController* preview = designer->tabChanges()->sqlConfirmWindow();
    ASSERT_TRUE(preview);
    preview->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !preview->isLoading(); }));
    preview->onAccept();
    // Waits for two things: the save has cleared the edited state and the reload that follows has
    // finished. The check of the note column after it must see reloaded rows.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !document.isDocumentEdited() && !columns->isLoading(); }, std::chrono::seconds(15)));
    EXPECT_EQ(column(QStringLiteral("SELECT is_nullable FROM information_schema.columns WHERE table_name = 'orders' "
                                    "AND column_name = 'note'")),
              QStringList{QStringLiteral("NO")});
    EXPECT_FALSE(columns->objectValue(rowOf(columns, QStringLiteral("note")), QStringLiteral("Nullable")).toBool());
}

// Keys as a user types a new column: its name, Tab into the type with the
// editor open, the type, Return ending the edit only; Return once no cell
// is edited presses Save, whose preview adds the column as typed.
// A table whose search column a BEFORE trigger keeps, with a GIN index
// over it and a view over the table, as applications keep full-text search
// on the server. What the server refuses is shown and nothing of the save
// is left (a column the view reads is not dropped with the view); what it
// accepts is what psql would leave.
TEST_F(PostgresTableDesignerTest, ATableOthersDependOnIsAlteredWholeOrNotAtAll)
{
    ASSERT_EQ(m_db->exec(QStringLiteral(
                  "CREATE TABLE public.articles (id serial PRIMARY KEY, title text NOT NULL, body text, search tsvector);"
                  "CREATE FUNCTION public.articles_search() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                  "NEW.search := to_tsvector('simple', coalesce(NEW.title, '') || ' ' || coalesce(NEW.body, '')); "
                  "RETURN NEW; END$$;"
                  "CREATE TRIGGER articles_search BEFORE INSERT OR UPDATE ON public.articles FOR EACH ROW "
                  "EXECUTE FUNCTION public.articles_search();"
                  "CREATE INDEX articles_search_idx ON public.articles USING gin (search);"
                  "CREATE VIEW public.article_titles AS SELECT id, title FROM public.articles;"
                  "INSERT INTO public.articles (title, body) VALUES ('Kiwi', 'green fruit');")),
              QString());
    // Shared by the refused cases and the accepted one, so that a failed attempt is followed by a
    // good one on the same table.
    const QStringList path{QStringLiteral("public"), QStringLiteral("articles")};
    const QString columnsQuery = QStringLiteral("SELECT string_agg(column_name || ':' || data_type, ',' ORDER BY "
                                                "ordinal_position) FROM information_schema.columns WHERE table_name = "
                                                "'articles'");
    // The column names and types in one string, read before the first attempt; comparing against
    // it shows both a column left behind and a type that was changed.
    const QStringList before = column(columnsQuery);

    // One refused edit: a label for the failure output, the step to perform on the columns page,
    // and a part of the message the server must give.
    struct Case {
        const char* label;
        std::function<void(PostgresTableColumnDesignerViewController*)> edit;
        const char* refusal;
    };
    // The expected texts are PostgreSQL's own messages, so these cases need a server that reports
    // in English.
    const Case refused[] = {
        {"a new type for a column the view reads",
         [](PostgresTableColumnDesignerViewController* columns) {
             columns->setObjectValue(rowOf(columns, QStringLiteral("title")), QStringLiteral("Type"),
                                     QStringLiteral("varchar(200)"));
         },
         "cannot alter type of a column used by a view or rule"},
        {"a column the view reads dropped",
         [](PostgresTableColumnDesignerViewController* columns) {
             columns->columnTableView()->selectRow(rowOf(columns, QStringLiteral("title")));
             columns->handleDeleteColumn();
         },
         "because other objects depend on it"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.label);
        // Both the provider and the window are new in each pass. The provider's destructor clears
        // the shared pointer at the end of a pass, before the next one registers, and a window
        // that failed would still carry its edits.
        PostgresDesignerDialogs dialogs;
        auto* window = open(path);
        auto* columns = columnsOf(window);
        // A column added first: the refusal must take it back too.
        columns->addNewColumn();
        const int added = int(columns->columns().size()) - 1;
        columns->setObjectValue(added, QStringLiteral("Field"), QStringLiteral("lang"));
        columns->setObjectValue(added, QStringLiteral("Nullable"), true);
        c.edit(columns);
        bool ended = true;
        ASSERT_TRUE(applyThroughPreview(window, &ended));
        EXPECT_FALSE(ended);
        ASSERT_FALSE(dialogs.alerts.isEmpty());
        EXPECT_TRUE(dialogs.alerts.join(u'\n').contains(QString::fromUtf8(c.refusal)))
            << dialogs.alerts.join(u'\n').toStdString();
        EXPECT_EQ(column(columnsQuery), before);
        // The view is never dropped along.
        EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM public.article_titles")), QStringList{QStringLiteral("1")});
    }

    // The server renames a column its trigger's function reads and rewrites
    // no function body, as psql shows: the next write says why.
    PostgresDesignerDialogs dialogs;
    auto* window = open(path);
    auto* columns = columnsOf(window);
    // A PL/pgSQL body is kept as text, so renaming the column leaves NEW.body in the trigger
    // function. The rename itself succeeds and the designer closes; the trouble shows on the
    // insert below.
    columns->setObjectValue(rowOf(columns, QStringLiteral("body")), QStringLiteral("Field"), QStringLiteral("content"));
    bool ended = false;
    ASSERT_TRUE(applyThroughPreview(window, &ended));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(u'\n').toStdString();
    QString failure;
    PostgresTest::psql(m_db->name(), {QStringLiteral("-c"), QStringLiteral("INSERT INTO public.articles (title) VALUES ('Plum')")},
                       &failure);
    EXPECT_TRUE(failure.contains(QStringLiteral("record \"new\" has no field \"body\""))) << failure.toStdString();
    // The row from the set-up still answers a search for green, a word from its body, so the
    // rename kept the stored search values. The failed insert of Plum left nothing behind.
    EXPECT_EQ(PostgresTest::psql(m_db->name(), {QStringLiteral("-c"),
                                                QStringLiteral("SELECT id FROM public.articles WHERE search @@ "
                                                               "to_tsquery('simple', 'green')")})
                  .trimmed(),
              QStringLiteral("1"));
}

// Sends real key events to a shown window, since focus, open editors and the default button decide
// what Tab and Return do and the cell setters used elsewhere pass them by.
TEST_F(PostgresTableDesignerTest, TabOpensTheNextCellAndReturnEndsAnEditBeforeItSaves)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open({QStringLiteral("public"), QStringLiteral("customers")});
    window->resize(1100, 700);
    window->show();
    window->activateWindow();
    // Key handling depends on which widget has the focus, and that is settled only when the window
    // is active, so the test stops here if it does not become so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* columns = columnsOf(window);
    MorrowDesignerTableView* grid = columns->columnTableView();
    const int field = grid->gridModel()->columnOf(QStringLiteral("Field"));
    const int type = grid->gridModel()->columnOf(QStringLiteral("Type"));
    // Gives the widget that has the focus if it is an open editor in the wanted column, otherwise
    // null. The focused widget must lie inside the grid's viewport, which rules out a focus that
    // has moved to a button or another field.
    const auto editorOpenAt = [&](int column) {
        QWidget* focused = QApplication::focusWidget();
        return grid->isEditing() && focused && grid->viewport()->isAncestorOf(focused)
               && grid->currentIndex().column() == column ? focused : nullptr;
    };
    const auto typeInto = [](QWidget* editor, const QString& text) {
        // Selects the text already in the editor so that typing replaces it; without this the new
        // name would be joined to the generated one.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    };

    columns->addNewColumn();
    const int row = int(columns->columns().size()) - 1;
    // Adding a column opens the editor on its name, but possibly after the call returns, so the
    // test waits for it.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editorOpenAt(field) != nullptr; }));
    EXPECT_EQ(grid->currentIndex().row(), row);
    typeInto(editorOpenAt(field), QStringLiteral("name"));
    QTest::keyClick(editorOpenAt(field), Qt::Key_Tab);
    // Read directly after Tab with no waiting: the next editor has to be open already, or the
    // first letters a fast user types would be lost.
    QWidget* typeEditor = editorOpenAt(type);
    ASSERT_TRUE(typeEditor) << grid->currentIndex().column();
    EXPECT_EQ(grid->currentIndex().row(), row);
    typeInto(typeEditor, QStringLiteral("varchar(100)"));
    QTest::keyClick(typeEditor, Qt::Key_Return);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !grid->isEditing(); }));
    // Return was spent on ending the edit. If it had also reached the Save button, a preview would
    // exist and the sheet count would be 1.
    EXPECT_EQ(window->sqlConfirmWindow(), nullptr);
    EXPECT_EQ(dialogs.sheets, 0);
    EXPECT_EQ(columns->objectValue(row, QStringLiteral("Field")).toString(), QStringLiteral("name"));
    const QString alter = window->changes()->alterQuery();
    EXPECT_TRUE(alter.contains(QStringLiteral("ADD COLUMN \"name\" varchar(100)"), Qt::CaseInsensitive))
        << alter.toStdString();

    // Sent to the grid itself, as no editor is open now. This time Return passes through to Save
    // and exactly one sheet is asked for.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window->sqlConfirmWindow() != nullptr; }))
        << dialogs.alerts.join(u'\n').toStdString();
    EXPECT_EQ(dialogs.sheets, 1);
}

namespace {

// Runs the fixture once for each palette; the parameter goes to the theme, whose suffix keeps the
// two sets of pictures in separate files.
class PostgresTableDesignerScreenshots : public PostgresTableDesignerTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // The theme is set before the base set-up and removed after the base tear-down, so the
        // windows are built and destroyed while it is in force.
        m_theme.emplace(GetParam());
        PostgresTableDesignerTest::SetUp();
    }
    void TearDown() override
    {
        PostgresTableDesignerTest::TearDown();
        m_theme.reset();
    }
    QString shot(const QString& name) const { return MorrowTest::screenshotPath(name + m_theme->suffix()); }

    std::optional<MorrowTest::ScreenshotTheme> m_theme;
};

void settlePostgresDesignerShot(QWidget* widget)
{
    // Shows the widget and lets events run for a moment, so that layout and painting are done
    // before the picture is taken.
    widget->show();
    QTest::qWait(80);
}

} // namespace

// Takes the pictures in one pass through a single window. The order matters: visiting the tabs
// first loads the foreign key and trigger pages, whose first rows are then opened in their sheets.
TEST_P(PostgresTableDesignerScreenshots, Screenshot_TheDesignerItsTabsSheetsAndPopover)
{
    PostgresDesignerDialogs dialogs;
    auto* window = open();
    window->resize(1280, 800);
    PostgresTableDesignerViewController* view = window->tableDesignerViewController();
    auto* columns = columnsOf(window);
    columns->columnTableView()->selectRow(rowOf(columns, QStringLiteral("note")));
    settlePostgresDesignerShot(window);
    const QStringList tabs{QStringLiteral("indexes"), QStringLiteral("foreign-keys"), QStringLiteral("triggers"),
                           QStringLiteral("comment")};
    // The loop counter is both the tab to select and the name of the picture, so the list above
    // has to follow the order of the tabs.
    for (int i = 0; i < tabs.size(); ++i) {
        view->selectTab(i);
        // Selecting a page for the first time can start a load, and a picture taken before the
        // counter is back at zero would show an unfinished page.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return view->actionCounter() == 0; }, std::chrono::seconds(10)));
        QTest::qWait(60);
        EXPECT_TRUE(window->grab().save(shot(QStringLiteral("postgres-designer-") + tabs.at(i))));
    }

    auto* indexes = view->tableIndexDesignerViewController();
    indexes->indexTableViewDoubleClicked(0);
    ASSERT_TRUE(indexes->editIndexWindowController());
    settlePostgresDesignerShot(indexes->editIndexWindowController());
    EXPECT_TRUE(indexes->editIndexWindowController()->grab().save(shot(QStringLiteral("postgres-designer-edit-index"))));
    // Cancelled and not accepted, here and for the next two sheets, so that the design stays as
    // loaded for the pictures that follow.
    indexes->editIndexWindowController()->onCancel();

    auto* keys = view->tableForeignKeyDesignerViewController();
    keys->foreignKeyTableViewDoubleClicked(0);
    auto* keySheet = keys->editForeignKeyWindowController();
    ASSERT_TRUE(keySheet);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !keySheet->isLoading(); }));
    settlePostgresDesignerShot(keySheet);
    EXPECT_TRUE(keySheet->grab().save(shot(QStringLiteral("postgres-designer-edit-foreign-key"))));
    keySheet->onCancel();

    auto* triggers = view->tableTriggerDesignerViewController();
    triggers->triggerTableViewDoubleClicked(0);
    ASSERT_TRUE(triggers->editTriggerWindowController());
    settlePostgresDesignerShot(triggers->editTriggerWindowController());
    EXPECT_TRUE(triggers->editTriggerWindowController()->grab().save(shot(QStringLiteral("postgres-designer-edit-trigger"))));
    triggers->editTriggerWindowController()->onCancel();

    columns->addNewColumn();
    const int added = int(columns->columns().size()) - 1;
    columns->setObjectValue(added, QStringLiteral("Primary"), true);
    columns->onEditIdentity(added, columns->gridColumnOf(QStringLiteral("Identity")));
    ASSERT_TRUE(columns->identityPopover());
    columns->identityEditorViewController()->isIdentityButton()->setChecked(true);
    QTest::qWait(60);
    EXPECT_TRUE(columns->identityPopover()->grab().save(shot(QStringLiteral("postgres-designer-identity-popover"))));
    // Opens the popover on another cell while the first is still up. Only a second click on the
    // same cell closes it, so here a popover is present afterwards, this time the read-only one.
    columns->onEditIdentity(rowOf(columns, QStringLiteral("id")), columns->gridColumnOf(QStringLiteral("Identity")));
    ASSERT_TRUE(columns->identityPopover());
    QTest::qWait(60);
    EXPECT_TRUE(columns->identityPopover()->grab().save(shot(QStringLiteral("postgres-designer-identity-read-only"))));
    columns->identityPopover()->close();

    // The size alert as the real provider shows it.
    columns->setObjectValue(added, QStringLiteral("Type"), QStringLiteral("varchar"));
    window->onAccept();
    // Expects exactly one alert, so nothing earlier in this test may have raised one. Its text is
    // then placed in a real message box, because the recording provider shows none.
    ASSERT_EQ(dialogs.alerts.size(), 1);
    QMessageBox alert(QMessageBox::Critical, QString(), dialogs.alerts.first(), QMessageBox::Ok, window);
    settlePostgresDesignerShot(&alert);
    EXPECT_TRUE(alert.grab().save(shot(QStringLiteral("postgres-designer-size-alert"))));
}

// Bool() supplies false and true, which makes two runs of the test above.
INSTANTIATE_TEST_SUITE_P(Palettes, PostgresTableDesignerScreenshots, ::testing::Bool());
