// The SQL Server table designer window, its column page and identity popover,
// and the create-table window, driven offscreen against the TDS test server.
#include "Designer/MSSQLCreateTableWindowController.h"
#include "Designer/MSSQLEditForeignKeyWindowController.h"
#include "Designer/MSSQLEditIndexWindowController.h"
#include "Designer/MSSQLEditTriggerWindowController.h"
#include "Designer/MSSQLIdentityEditorViewController.h"
#include "Designer/MSSQLTableColumnDesignerViewController.h"
#include "Designer/MSSQLTableDesignerChanges.h"
#include "Designer/MSSQLTableDesignerViewController.h"
#include "Designer/MSSQLTableDesignerWindowController.h"
#include "Designer/MSSQLTableDetailsViewController.h"
#include "Designer/MSSQLTableIndexDesignerViewController.h"
#include "Designer/MSSQLTableListForeignKeysViewController.h"
#include "Designer/MSSQLTableTriggerDesignerViewController.h"
#include "MSSQLUITestSupport.h"
#include "MorrowMSSQLMacOSRegistration.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowMSSQLCore/Client/MSSQLClient.h>
#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>
#include <MorrowMSSQLCore/Designer/MSSQLColumnModel.h>
#include <MorrowMSSQLCore/Designer/MSSQLDesignerTexts.h>
#include <MorrowMSSQLCore/Designer/MSSQLForeignKeyModel.h>
#include <MorrowMSSQLCore/Designer/MSSQLIndexModel.h>
#include <MorrowMSSQLCore/Designer/MSSQLTriggerModel.h>
#include <MorrowMSSQLCore/MorrowMSSQLCoreRegistration.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tabs/TabProtocol.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Windows/ImportColumnDefinition.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <Tds/TdsTestServer.h>

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>

#include <QCheckBox>
#include <QComboBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <future>

namespace {

// One login shared by both ends: the fixture adds it to the test server and sets it on the
// connection details, so the two must stay equal.
const QString kMSSQLDesignerUser = QStringLiteral("sa");
const QString kMSSQLDesignerPassword = QStringLiteral("Secret#1");

// Starts and ends are counted apart instead of as one balance. Two overlapping loads reported as
// one busy period give 1 and 1; a balance would read zero for two periods as well. Warnings are
// ignored.
struct MSSQLDesignerBusyHost : TabProtocol {
    void tabStartedProcess(TabModel*) override { ++started; }
    void tabFinishedProcess(TabModel*) override { ++finished; }
    void tabSetWarning(TabModel*, const QString&) override {}
    void tabClearWarning(TabModel*) override {}
    int started = 0;
    int finished = 0;
};

// dbo.orders: an identity key, a nullable text and a plain number.
TdsReply mssqlDesignerOrdersColumns()
{
    // Cells are matched to these columns by position, so a column added here needs a value at the
    // same place in each of the four rows. The row for id reads: int, length 4, precision 10,
    // scale 0, not nullable, primary key, no default, identity with seed 1 and increment 1. SQL
    // Server counts max_length in bytes, so the 400 of note means nvarchar(200).
    const QList<TdsColumn> columns{
        {QStringLiteral("name"), TdsType::NVarChar},       {QStringLiteral("type_name"), TdsType::NVarChar},
        {QStringLiteral("max_length"), TdsType::SmallInt}, {QStringLiteral("precision"), TdsType::TinyInt},
        {QStringLiteral("scale"), TdsType::TinyInt},       {QStringLiteral("is_nullable"), TdsType::Bit},
        {QStringLiteral("is_primary_key"), TdsType::Bit},  {QStringLiteral("column_default"), TdsType::NVarChar},
        {QStringLiteral("is_identity"), TdsType::Bit},     {QStringLiteral("seed"), TdsType::BigInt},
        {QStringLiteral("increment"), TdsType::BigInt},    {QStringLiteral("is_user_defined"), TdsType::Bit},
        {QStringLiteral("computed_definition"), TdsType::NVarChar}, {QStringLiteral("constraint_name"), TdsType::NVarChar},
    };
    // A QVariant without a value serves as NULL in the rows, for example as the seed and increment
    // of a column that is no identity.
    const QVariant null;
    return TdsReply().rows(
        columns,
        {
            {QStringLiteral("id"), QStringLiteral("int"), 4, 10, 0, false, true, null, true, 1, 1, false, null, null},
            {QStringLiteral("note"), QStringLiteral("nvarchar"), 400, 0, 0, true, false, null, false, null, null, false, null, null},
            {QStringLiteral("qty"), QStringLiteral("int"), 4, 10, 0, false, false, null, false, null, null, false, null, null},
            {QStringLiteral("line"), QStringLiteral("int"), 4, 10, 0, true, false, null, false, null, null, false, null, null},
        });
}

// One row per index column, not per index: the two ix_orders rows share index_id 2 and become one
// index over qty and [line no], so the page lists two indexes from three rows. The space in the
// second name makes the brackets necessary. In SQL Server index_id 1 is the clustered index, and
// the page shows ix_orders with its id 2 as Non-Clustered.
TdsReply mssqlDesignerIndexes()
{
    return TdsReply().rows({{QStringLiteral("name"), TdsType::NVarChar},
                            {QStringLiteral("index_id"), TdsType::Int},
                            {QStringLiteral("is_unique"), TdsType::Bit},
                            {QStringLiteral("column_name"), TdsType::NVarChar}},
                           {{QStringLiteral("ix_orders"), 2, true, QStringLiteral("qty")},
                            {QStringLiteral("ix_orders"), 2, true, QStringLiteral("line no")},
                            {QStringLiteral("Primary"), 1, true, QStringLiteral("id")}});
}

// The definition holds line breaks on purpose for the tests: the page's Statement cell must show
// them as spaces, which PagesLoadOnceAndANewTableAsksNothing checks.
TdsReply mssqlDesignerTriggers()
{
    return TdsReply().rows(
        {{QStringLiteral("name"), TdsType::NVarChar}, {QStringLiteral("enabled"), TdsType::Bit}, {QStringLiteral("definition"), TdsType::NVarChar}},
        {{QStringLiteral("trg_audit"), true, QStringLiteral("CREATE TRIGGER [trg_audit] ON dbo.orders\nAFTER INSERT\nAS SELECT 1")}});
}

// The rules travel as SQL Server's numbers: update 2 is shown by the page as Set NULL and delete 1
// as Cascade. Reordering the names in the loop means reordering the row below, since cells go by
// position.
TdsReply mssqlDesignerForeignKeys()
{
    QList<TdsColumn> columns;
    // Wrapping the name in a QByteArray compares the characters; two plain char pointers would be
    // compared by address. The two rule columns become TinyInt, the other seven text.
    for (const auto& name : {"name", "schema_name", "table_name", "referenced_schema", "referenced_table", "update",
                             "delete", "local_column", "referenced_column"})
        columns.append({QString::fromLatin1(name), QByteArray(name) == "update" || QByteArray(name) == "delete" ? TdsType::TinyInt
                                                                                                                 : TdsType::NVarChar});
    return TdsReply().rows(columns, {{QStringLiteral("fk_orders_customer"), QStringLiteral("dbo"), QStringLiteral("orders"),
                                      QStringLiteral("dbo"), QStringLiteral("customers"), 2, 1, QStringLiteral("qty"),
                                      QStringLiteral("id")}});
}

// The rows come unsorted, and one table name contains a dot. The foreign key sheet has to sort the
// titles itself and must keep sales and order.items as two parts, although the title reads
// sales.order.items.
TdsReply mssqlDesignerTables()
{
    return TdsReply().rows({{QStringLiteral("schema_name"), TdsType::NVarChar}, {QStringLiteral("table_name"), TdsType::NVarChar}},
                           {{QStringLiteral("dbo"), QStringLiteral("orders")},
                            {QStringLiteral("sales"), QStringLiteral("order.items")},
                            {QStringLiteral("dbo"), QStringLiteral("customers")}});
}

// Chooses the columns by the table name found in the query. The closing quote belongs to the
// search text, so N'orders' cannot match a longer name. Names are given unsorted, for example sku
// before id, to show that the sheet sorts them. The catalogue, schema and table cells are the same
// fixed texts for each table, and a query for another table gets the headings with no rows.
TdsReply mssqlDesignerColumnNames(const QString& batch)
{
    QList<QVariantList> rows;
    const auto add = [&](const char* name) {
        rows.append({QStringLiteral("shop"), QStringLiteral("s"), QStringLiteral("t"), QString::fromLatin1(name)});
    };
    if (batch.contains(QStringLiteral("N'order.items'")))
        for (const char* name : {"sku", "id"})
            add(name);
    else if (batch.contains(QStringLiteral("N'customers'")))
        for (const char* name : {"name", "id"})
            add(name);
    else if (batch.contains(QStringLiteral("N'orders'")))
        for (const char* name : {"qty", "id", "note"})
            add(name);
    return TdsReply().rows({{QStringLiteral("TABLE_CATALOG"), TdsType::NVarChar},
                            {QStringLiteral("TABLE_SCHEMA"), TdsType::NVarChar},
                            {QStringLiteral("TABLE_NAME"), TdsType::NVarChar},
                            {QStringLiteral("COLUMN_NAME"), TdsType::NVarChar}},
                           rows);
}

// A reply of one row and one number, enough for the existence checks: 0 stands for absent, 1 for
// present.
TdsReply mssqlDesignerNumber(int value)
{
    return TdsReply().rows({{QStringLiteral("n"), TdsType::Int}}, {{value}});
}

// Runs real designer windows against a TDS server inside the test process. SetUp starts the
// server, gives it canned answers to the catalogue queries and points the connection details at
// it. A test then opens windows with open(), edits them through their pages, and reads the outcome
// from two records: the batches the server received and the alerts m_dialogs collected.
class MSSQLTableDesigner : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowMSSQLCore();
        registerMorrowMSSQLUI();
        MSSQLClient::initializeLibrary();
        m_server = std::make_unique<TdsTestServer>();
        m_server->addLogin(kMSSQLDesignerUser, kMSSQLDesignerPassword);
        ASSERT_TRUE(m_server->start());
        // Checks run from top to bottom and the first match answers, so a batch that fits two of
        // them gets the earlier reply. For example, a batch with both SELECT CASE WHEN EXISTS and
        // OBJECT_ID gets 0, even for dbo.T. Matching goes by fragments of the SQL text: a reworded
        // catalogue query in the connector stops matching and needs its fragment changed here.
        m_server->setResponder([](const QString& batch) -> std::optional<TdsReply> {
            // Columns exist for dbo.orders alone. Another name, such as dbo.gone, gets error 208,
            // SQL Server's number for an invalid object name, and that makes the column load fail.
            if (batch.contains(QStringLiteral("FROM sys.columns c JOIN sys.types")))
                return batch.contains(QStringLiteral("N'dbo.orders'")) ? mssqlDesignerOrdersColumns()
                                                                        : TdsReply().error(208, QStringLiteral("Invalid object name 'dbo.gone'."));
            // Names the primary key constraint of the one key column, id; other column queries do
            // not carry the constraint.
            if (batch.contains(QStringLiteral("FROM sys.key_constraints")))
                return TdsReply().rows({{QStringLiteral("name"), TdsType::NVarChar}, {QStringLiteral("constraint_name"), TdsType::NVarChar}},
                                       {{QStringLiteral("id"), QStringLiteral("PK_orders")}});
            if (batch.contains(QStringLiteral("FROM sys.indexes i JOIN")))
                return mssqlDesignerIndexes();
            if (batch.contains(QStringLiteral("FROM sys.triggers")))
                return mssqlDesignerTriggers();
            if (batch.contains(QStringLiteral("FROM sys.foreign_keys")))
                return mssqlDesignerForeignKeys();
            if (batch.contains(QStringLiteral("FROM sys.tables t JOIN sys.schemas")))
                return mssqlDesignerTables();
            if (batch.contains(QStringLiteral("INFORMATION_SCHEMA.COLUMNS")))
                return mssqlDesignerColumnNames(batch);
            if (batch.contains(QStringLiteral("SELECT CASE WHEN EXISTS")))
                return mssqlDesignerNumber(0);
            // The table dbo.T counts as existing whether the query writes it with brackets or
            // without; other names are reported absent. The create-table tests use T for the
            // refused name and fresh for the accepted one.
            if (batch.contains(QStringLiteral("OBJECT_ID(N'")))
                return mssqlDesignerNumber(batch.contains(QStringLiteral("[dbo].[T]")) || batch.contains(QStringLiteral("dbo.T'")) ? 1 : 0);
            // Lets a test make a statement fail by using fail_here as a name. It stands after the
            // catalogue checks, so a catalogue query carrying that name is still answered
            // normally.
            if (batch.contains(QStringLiteral("fail_here")))
                return TdsReply().error(2705, QStringLiteral("Column names in each table must be unique."));
            // The remaining batches, among them BEGIN TRANSACTION and CREATE TABLE, get no canned
            // reply from this responder.
            return std::nullopt;
        });
        m_details = std::make_shared<MSSQLDatabaseConnectionDetails>();
        // A new id per test keeps the connections of one test apart from those of the next. The
        // details page test also compares ids to see that a different object stands for the same
        // connection.
        m_details->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
        // Host and port are asked of the server after start(), so no fixed port is written down
        // here.
        m_details->setHost(m_server->address());
        m_details->setPort(m_server->port());
        m_details->setUsername(kMSSQLDesignerUser);
        m_details->setPassword(kMSSQLDesignerPassword);
        m_details->setEncryptionLevel(MSSQLEncryptionPlain);
    }
    // The windows go first because they work with connections made from m_details; after that the
    // pool lets go of its connections for these details. The server is a member and ends only with
    // the fixture, so it is still there while both steps run.
    void TearDown() override
    {
        m_windows.clear();
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_details);
    }

    // Opens a designer as its owner would and returns once it has settled. Two conditions are
    // needed: the column page must have finished, and the counter must be zero because other pages
    // load too. A timeout is recorded as a failure, yet the window is still returned. The pointer
    // belongs to m_windows and holds until TearDown; a second open() may move the vector's entries
    // but not the windows they own.
    MSSQLTableDesignerWindowController* open(const QStringList& path, bool isNew)
    {
        auto window = std::make_unique<MSSQLTableDesignerWindowController>(path, isNew, m_details);
        window->windowDidLoad();
        auto* columns = window->tableDesignerViewController()->tableColumnDesignerViewController();
        auto* view = window->tableDesignerViewController();
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return !columns->isLoading() && view->actionCounter() == 0; },
                                          std::chrono::seconds(10)));
        m_windows.push_back(std::move(window));
        return m_windows.back().get();
    }
    static MSSQLTableColumnDesignerViewController* columnsOf(MSSQLTableDesignerWindowController* window)
    {
        return window->tableDesignerViewController()->tableColumnDesignerViewController();
    }
    // Reads the names through the grid's Field cells and not from the models, so a test sees the
    // order and text a user would see.
    static QStringList names(MSSQLTableColumnDesignerViewController* columns)
    {
        QStringList list;
        for (int row = 0; row < columns->columns().size(); ++row)
            list.append(columns->objectValue(row, QStringLiteral("Field")).toString());
        return list;
    }
    // Runs a Save through the preview to its end.
    bool applyThroughPreview(MSSQLTableDesignerWindowController* window)
    {
        // Presses Save and carries the preview through to its end. The true returned says that the
        // run finished within the time, not that the server accepted its statements; tests read
        // changeBatches() for that.
        window->onAccept();
        QBSQLPreviewSQLConfirmWindowController* preview = window->sqlConfirmWindow();
        // No preview means that Save was refused, for example by a validation alert.
        if (!preview)
            return false;
        preview->windowDidLoad();
        // The preview prepares its statements first; accepting it earlier would start a run with
        // nothing ready.
        if (!MorrowTest::waitUntil([&] { return !preview->isLoading(); }))
            return false;
        bool finished = false;
        // Connected before onAccept(), so an end reported early is not missed.
        QObject::connect(preview, &QBSQLPreviewSQLConfirmWindowController::runFinished, [&] { finished = true; });
        preview->onAccept();
        const bool ran = MorrowTest::waitUntil([&] { return finished; }, std::chrono::seconds(15));
        // The designer reacts to the end of the run as well. These 50 milliseconds let it close
        // before the caller asks windowHasClosed().
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        return ran;
    }
    // Counts batches containing the text, with case respected, since the server started or since
    // the last clearRecords(). Tests that need a difference take the count before and after.
    int batchesWith(const QString& text) const { return int(m_server->batches().filter(text).size()); }
    // The batches that changed something (no catalogue reads).
    QStringList changeBatches() const
    {
        QStringList list;
        // A batch is left out when it mentions sys. anywhere or begins with SELECT or SET. ALTER
        // TABLE, sp_rename and the transaction statements therefore stay, in the order they
        // arrived. The beginning is tested before trimming, so the kept text is trimmed but the
        // test sees the batch as sent.
        for (const QString& batch : m_server->batches())
            if (!batch.contains(QStringLiteral("sys.")) && !batch.startsWith(QStringLiteral("SELECT "))
                && !batch.startsWith(QStringLiteral("SET ")))
                list.append(batch.trimmed());
        return list;
    }

    // Declared before the details and the windows, so it is destroyed after them.
    std::unique_ptr<TdsTestServer> m_server;
    std::shared_ptr<MSSQLDatabaseConnectionDetails> m_details;
    std::vector<std::unique_ptr<MSSQLTableDesignerWindowController>> m_windows;
    // Collects alerts from the start of the test and is not emptied between steps. A test
    // therefore addresses them by position, value(2) being the third alert so far, or compares the
    // whole list.
    MSSQLUITest::RecordingDialogs m_dialogs;
};

TEST_F(MSSQLTableDesigner, ANewTableStartsWithOneColumnAndNeedsOne)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("T")}, true);
    auto* columns = columnsOf(window);
    EXPECT_EQ(names(columns), QStringList{QStringLiteral("newColumn1")});
    EXPECT_EQ(columns->objectValue(0, QStringLiteral("Type")).toString(), QStringLiteral("int"));
    EXPECT_TRUE(window->saveButton()->isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Create Table"));

    // Names are chosen against the records' own names, in any letter case.
    columns->addNewColumn();
    columns->setObjectValue(1, QStringLiteral("Field"), QStringLiteral("NEWCOLUMN2"));
    columns->addNewColumn();
    EXPECT_EQ(names(columns), (QStringList{QStringLiteral("newColumn1"), QStringLiteral("NEWCOLUMN2"), QStringLiteral("newColumn3")}));

    // Removing the last of several selects the new last row; the only one, none.
    columns->columnTableView()->selectRow(2);
    // Three rows shrink to none: after the first removal row 1 is the last and gets selected,
    // after the second row 0, and after the third nothing is left to select, hence -1.
    columns->handleDeleteColumn();
    EXPECT_EQ(columns->columnTableView()->selectedRow(), 1);
    columns->handleDeleteColumn();
    EXPECT_EQ(columns->columnTableView()->selectedRow(), 0);
    columns->handleDeleteColumn();
    EXPECT_EQ(columns->columnTableView()->selectedRow(), -1);
    EXPECT_FALSE(window->saveButton()->isEnabled());
    // Calls the handler directly although the button is disabled. The window must refuse on its
    // own, with an alert and without a preview.
    window->onAccept();
    EXPECT_EQ(m_dialogs.alerts, QStringList{QStringLiteral("Tables must contain at least one column.")});
    EXPECT_FALSE(window->sqlConfirmWindow());
}

TEST_F(MSSQLTableDesigner, CellEditsFollowTheColumnRules)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("T")}, true);
    auto* columns = columnsOf(window);
    const QString type = QStringLiteral("Type");
    // Each pair is what is typed and what the cell keeps. Names turn to lower case. A size is
    // dropped for datetimeoffset and datetime, while decimal and datetime2 keep theirs:
    // DATETIME(3) becomes datetime, but datetime2(7) stays whole.
    const struct {
        const char* typed;
        const char* stored;
    } types[] = {{"DateTimeOffset(7)", "datetimeoffset"}, {"decimal(10,2)", "decimal(10,2)"}, {"DATETIME(3)", "datetime"},
                 {"datetime2(7)", "datetime2(7)"}};
    for (const auto& entry : types) {
        columns->setObjectValue(0, type, QString::fromLatin1(entry.typed));
        EXPECT_EQ(columns->objectValue(0, type).toString(), QString::fromLatin1(entry.stored)) << entry.typed;
    }

    // The order matters: the column is made nullable first, so that making it a key has something
    // to undo. A key column ends up not nullable, with the Nullable cell disabled.
    columns->setObjectValue(0, QStringLiteral("Nullable"), true);
    columns->setObjectValue(0, QStringLiteral("Primary"), true);
    EXPECT_FALSE(columns->objectValue(0, QStringLiteral("Nullable")).toBool());
    EXPECT_FALSE(columns->isCellEnabled(0, QStringLiteral("Nullable")));

    columns->setObjectValue(0, QStringLiteral("Field"), QStringLiteral("c"));
    // The cell accepts varchar without a size; the missing size is reported only at Save, with the
    // column's name in the message.
    columns->setObjectValue(0, type, QStringLiteral("varchar"));
    window->onAccept();
    EXPECT_EQ(m_dialogs.alerts, QStringList{QStringLiteral("Column c must provide a size.")});
}

TEST_F(MSSQLTableDesigner, IdentityPopoverSetsLocksAndRefuses)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("orders")}, false);
    auto* columns = columnsOf(window);
    ASSERT_EQ(names(columns), (QStringList{QStringLiteral("id"), QStringLiteral("note"), QStringLiteral("qty"), QStringLiteral("line")}));
    EXPECT_FALSE(window->saveButton()->isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Alter Table"));

    // The icon is offered for int only.
    EXPECT_TRUE(columns->offersIdentity(0));
    EXPECT_FALSE(columns->offersIdentity(1));
    // The loaded table has no bigint column, so the rule is asked of a model directly.
    MSSQLColumnModel bigint;
    bigint.setColumnType(QStringLiteral("bigint"));
    EXPECT_FALSE(bigint.canBeIdentity());

    // A loaded identity: "<auto>", default locked, Nullable disabled.
    EXPECT_EQ(columns->objectValue(0, QStringLiteral("Default")).toString(), QStringLiteral("<auto>"));
    EXPECT_EQ(columns->objectValue(0, QStringLiteral("Identity")).toString(), QStringLiteral("IDENTITY(1,1)"));
    EXPECT_FALSE(columns->shouldEditCell(0, QStringLiteral("Default")));
    EXPECT_FALSE(columns->isCellEnabled(0, QStringLiteral("Nullable")));

    // An existing column's popover is read-only.
    window->show();
    // Row 2 is qty: an int, so the identity cell is offered, but already on the server, so the
    // editor opens with its message and its controls disabled.
    columns->onEditIdentity(2, columns->gridColumnOf(QStringLiteral("Identity")));
    MSSQLIdentityEditorViewController* editor = columns->identityEditorViewController();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->readOnlyMessageTextField()->text(), QStringLiteral("Existing columns may not have identities modified."));
    EXPECT_FALSE(editor->isIdentityButton()->isEnabled());
    EXPECT_FALSE(editor->firstNumberField()->isEnabled());
    // A second click on the same cell closes it, unchanged.
    columns->onEditIdentity(2, columns->gridColumnOf(QStringLiteral("Identity")));
    // Closing a popover may finish only when events run; without this the next check could still
    // see it.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_FALSE(columns->identityPopover());
    EXPECT_FALSE(window->saveButton()->isEnabled());

    // Without a clicked cell only a beep.
    columns->onEditIdentity(-1, -1);
    // Row and column -1 mean that no cell was clicked, and no popover may appear for them.
    EXPECT_FALSE(columns->identityPopover());
}

TEST(MSSQLIdentityEditor, EmptyFieldsAreOneAndTextIsZero)
{
    MSSQLIdentityEditorViewController editor(std::nullopt, QString());
    // The view is loaded by hand before the controls are touched, since no popover is there to
    // show it.
    editor.loadViewIfNeeded();
    EXPECT_FALSE(editor.hasIdentityChanged());
    EXPECT_TRUE(editor.readOnlyMessageTextField()->isHidden());
    // Ticking the box without filling the fields gives seed 1 and increment 1. This also counts as
    // a change, because the column started with no identity.
    editor.isIdentityButton()->setChecked(true);
    ASSERT_TRUE(editor.identity());
    EXPECT_EQ(editor.identity()->seed, 1);
    EXPECT_EQ(editor.identity()->increment, 1);
    EXPECT_TRUE(editor.hasIdentityChanged());
    // Unreadable text and an empty field are different cases: ten gives seed 0, while the emptied
    // second field falls back to 1.
    editor.firstNumberField()->setText(QStringLiteral("ten"));
    editor.secondNumberField()->setText(QString());
    EXPECT_EQ(editor.identity()->seed, 0);
    EXPECT_EQ(editor.identity()->increment, 1);

    MSSQLIdentityEditorViewController shown(MSSQLColumnModelIdentity{100, 5}, QString());
    shown.loadViewIfNeeded();
    EXPECT_EQ(shown.firstNumberField()->text(), QStringLiteral("100"));
    EXPECT_EQ(shown.secondNumberField()->text(), QStringLiteral("5"));
    // Closing with an identity always reports it (identity records have no equality).
    EXPECT_TRUE(shown.hasIdentityChanged());
}

TEST_F(MSSQLTableDesigner, NewColumnsTakeAnIdentityAndMoveWhileNew)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("T")}, true);
    auto* columns = columnsOf(window);
    window->show();
    const int identityColumn = columns->gridColumnOf(QStringLiteral("Identity"));
    columns->onEditIdentity(0, identityColumn);
    MSSQLIdentityEditorViewController* editor = columns->identityEditorViewController();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->readOnlyMessageTextField()->isHidden());
    editor->isIdentityButton()->setChecked(true);
    editor->firstNumberField()->setText(QStringLiteral("100"));
    // Closing the popover is what hands the values to the column, so the cells are read only after
    // this and a round of events. Seed 100 with an untouched increment gives IDENTITY(100,1).
    columns->identityPopover()->close();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(columns->objectValue(0, QStringLiteral("Identity")).toString(), QStringLiteral("IDENTITY(100,1)"));
    EXPECT_EQ(columns->objectValue(0, QStringLiteral("Default")).toString(), QStringLiteral("<auto>"));
    EXPECT_FALSE(columns->shouldEditCell(0, QStringLiteral("Default")));

    columns->addNewColumn();
    columns->addNewColumn();
    // Onto its own place or just below: nothing moves.
    columns->moveRow(1, 1);
    // The second argument is a gap counted before the row is taken out. For row 1, gap 1 lies
    // directly above it and gap 2 directly below, so both leave the order as it is.
    columns->moveRow(1, 2);
    EXPECT_EQ(names(columns), (QStringList{QStringLiteral("newColumn1"), QStringLiteral("newColumn2"), QStringLiteral("newColumn3")}));
    // Row 2 goes into the gap above row 0: 1, 2, 3 becomes 3, 1, 2.
    columns->moveRow(2, 0);
    EXPECT_EQ(names(columns), (QStringList{QStringLiteral("newColumn3"), QStringLiteral("newColumn1"), QStringLiteral("newColumn2")}));
    // Gap 3 lies below the last of three rows. The first row is taken out, the others move up, and
    // it lands at index 2, which restores 1, 2, 3.
    columns->moveRow(0, 3);
    EXPECT_EQ(names(columns), (QStringList{QStringLiteral("newColumn1"), QStringLiteral("newColumn2"), QStringLiteral("newColumn3")}));

    // Through the pasteboard: the grid's own type; another grid's drag moves nothing.
    MorrowDesignerGridModel* model = columns->columnTableView()->gridModel();
    std::unique_ptr<QMimeData> drag(model->mimeData({model->index(2, 1)}));
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->hasFormat(QStringLiteral("com.morrow.bench.MSSQLcolumndragdrop")));
    // Opening a second designer leaves the pointers to the first one valid, so the drag can be
    // tried across two grids.
    auto* other = open({QStringLiteral("dbo"), QStringLiteral("U")}, true);
    MorrowDesignerGridModel* otherModel = columnsOf(other)->columnTableView()->gridModel();
    EXPECT_FALSE(otherModel->canDropMimeData(drag.get(), Qt::MoveAction, 0, -1, QModelIndex()));
    // The drop is carried out even though canDropMimeData() has refused it, to show that the drop
    // itself also ignores data from another grid.
    otherModel->dropMimeData(drag.get(), Qt::MoveAction, 0, -1, QModelIndex());
    EXPECT_EQ(names(columnsOf(other)), QStringList{QStringLiteral("newColumn1")});
    // Row 0 with an invalid parent means the gap above the first row, so dropping the dragged row
    // 2 gives the same result as moveRow(2, 0).
    model->dropMimeData(drag.get(), Qt::MoveAction, 0, -1, QModelIndex());
    EXPECT_EQ(names(columns), (QStringList{QStringLiteral("newColumn3"), QStringLiteral("newColumn1"), QStringLiteral("newColumn2")}));
}

TEST_F(MSSQLTableDesigner, ExistingTablesMoveNoColumns)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("orders")}, false);
    auto* columns = columnsOf(window);
    // In an existing table the move is ignored without an alert. A new table would have put line
    // first here.
    columns->moveRow(3, 0);
    EXPECT_EQ(names(columns).first(), QStringLiteral("id"));
}

TEST_F(MSSQLTableDesigner, ANewTableIsCreatedInOneTransaction)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("T")}, true);
    auto* columns = columnsOf(window);
    columns->setObjectValue(0, QStringLiteral("Field"), QStringLiteral("a"));
    columns->setObjectValue(0, QStringLiteral("Primary"), true);
    columns->addNewColumn();
    columns->setObjectValue(1, QStringLiteral("Field"), QStringLiteral("b"));
    columns->setObjectValue(1, QStringLiteral("Type"), QStringLiteral("nvarchar(20)"));
    columns->setObjectValue(1, QStringLiteral("Primary"), true);
    bool added = false;
    // The observer writes to a local variable by reference, so it has to be removed before the
    // test returns.
    const auto observer = QBNotificationCenter::defaultCenter().addObserver(
        MorrowDatabaseNotificationHelper::objectAddedNotificationName(), [&](const QBNotification&) { added = true; });
    // Save is pressed here just to read the preview's titles; applyThroughPreview() presses it
    // again for the real run.
    window->onAccept();
    ASSERT_TRUE(window->sqlConfirmWindow());
    EXPECT_EQ(window->sqlConfirmWindow()->titleText(), QStringLiteral("Create table 'dbo.T'?"));
    EXPECT_EQ(window->sqlConfirmWindow()->progressTitle(), QStringLiteral("Altering table 'dbo.T'"));
    // Clears what opening the window sent, so that the list compared below starts with the save.
    m_server->clearRecords();
    ASSERT_TRUE(applyThroughPreview(window));
    QBNotificationCenter::defaultCenter().removeObserver(observer);
    const QStringList batches = changeBatches();
    ASSERT_FALSE(batches.isEmpty());
    // The whole list is compared, so both order and number of statements count. Column a keeps the
    // int a new column starts with, and a and b are NOT NULL because both are keys. The key over
    // two columns is added by one statement after CREATE TABLE, inside the same transaction.
    EXPECT_EQ(batches, (QStringList{QStringLiteral("BEGIN TRANSACTION"),
                                    QStringLiteral("CREATE TABLE dbo.T (\n  a INT NOT NULL,\n  b NVARCHAR(20) NOT NULL\n);"),
                                    QStringLiteral("ALTER TABLE dbo.T ADD PRIMARY KEY(a, b);"), QStringLiteral("COMMIT TRANSACTION")}));
    EXPECT_TRUE(added);
}

TEST_F(MSSQLTableDesigner, AlteringRenamesRetypesAndDropsAndRollsBackOnError)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("orders")}, false);
    auto* columns = columnsOf(window);
    // Three kinds of edit on three rows: row 2, qty, is renamed, row 1, note, gets a shorter type,
    // and row 3, line, is removed. They must appear as sp_rename, ALTER COLUMN and DROP COLUMN.
    columns->setObjectValue(2, QStringLiteral("Field"), QStringLiteral("amount"));
    EXPECT_TRUE(window->saveButton()->isEnabled());
    columns->setObjectValue(1, QStringLiteral("Type"), QStringLiteral("nvarchar(50)"));
    columns->columnTableView()->selectRow(3);
    columns->handleDeleteColumn();

    // A cancelled preview keeps every edit.
    window->onAccept();
    ASSERT_TRUE(window->sqlConfirmWindow());
    EXPECT_EQ(window->sqlConfirmWindow()->titleText(), QStringLiteral("Alter table 'dbo.orders'?"));
    window->sqlConfirmWindow()->onCancel();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_TRUE(window->saveButton()->isEnabled());

    m_server->clearRecords();
    // The edits were not entered again after the cancelled preview, so the statements found below
    // also show that they survived it.
    ASSERT_TRUE(applyThroughPreview(window));
    const QString all = changeBatches().join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("sp_rename"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("ALTER COLUMN note nvarchar(50)"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("DROP COLUMN line"))) << all.toStdString();
    EXPECT_TRUE(window->windowHasClosed());

    // A refused statement rolls the whole save back; the designer stays.
    auto* second = open({QStringLiteral("dbo"), QStringLiteral("orders")}, false);
    // The new name is the text the responder answers with error 2705, so the rename itself is the
    // statement that fails.
    columnsOf(second)->setObjectValue(2, QStringLiteral("Field"), QStringLiteral("fail_here"));
    m_server->clearRecords();
    // The result is ignored because this run is meant to fail; the batches tell whether a rollback
    // was sent and no commit.
    applyThroughPreview(second);
    const QString failed = changeBatches().join(u'\n');
    EXPECT_TRUE(failed.contains(QStringLiteral("ROLLBACK"), Qt::CaseInsensitive)) << failed.toStdString();
    EXPECT_FALSE(failed.contains(QStringLiteral("COMMIT"), Qt::CaseInsensitive)) << failed.toStdString();
    EXPECT_FALSE(second->windowHasClosed());
}

TEST_F(MSSQLTableDesigner, AFailedColumnLoadCannotBeSaved)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("gone")}, false);
    // The responder answers dbo.gone with an error. The page then locks its grid and its add
    // button, since columns added to a list that was not loaded would be compared with a table
    // nobody has read.
    auto* columns = columnsOf(window);
    EXPECT_TRUE(columns->loadFailed());
    EXPECT_FALSE(columns->columnTableView()->isEnabled());
    EXPECT_FALSE(columns->columnSegmentedControl()->isEnabledForSegment(0));
    EXPECT_FALSE(window->saveButton()->isEnabled());
    // Pressed in code despite the disabled button: no preview may open after a failed load.
    window->onAccept();
    EXPECT_FALSE(window->sqlConfirmWindow());
}

TEST_F(MSSQLTableDesigner, ATabKeepsItsEditsAndReportsOneBusyPeriod)
{
    MSSQLDesignerBusyHost host;
    MSSQLTableDesignerViewController tab;
    // Connection and table are set before initialize(), which starts the loads.
    tab.setDbc(m_details);
    tab.setTable({QStringLiteral("dbo"), QStringLiteral("orders")});
    QObject hostObject;
    tab.setDelegate(&host, &hostObject);
    tab.initialize();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tab.actionCounter() == 0; }, std::chrono::seconds(10)));
    EXPECT_FALSE(tab.hasUnsavedChanges());
    // One edit to a loaded column is enough to mark the tab as changed and to enable its own save
    // button; here no window stands around the tab.
    tab.tableColumnDesignerViewController()->setObjectValue(2, QStringLiteral("Field"), QStringLiteral("amount"));
    EXPECT_TRUE(tab.hasUnsavedChanges());
    EXPECT_TRUE(tab.tabSaveButton()->isEnabled());
}

TEST_F(MSSQLTableDesigner, TheFactoriesAreRegistered)
{
    QBError error;
    // The operations are looked up from the connection details, and the result is checked before
    // it is called. Each factory returns a plain pointer that the test takes into a unique_ptr,
    // and the cast shows that the SQL Server class was built and not another one.
    const auto designer = m_details->classOperation(QBSharedDBCOperations::createTableDesignerWindowController, &error);
    ASSERT_TRUE(designer);
    std::unique_ptr<QBWindowController> window(designer(*m_details, {QStringLiteral("dbo"), QStringLiteral("T")}, true, {}));
    EXPECT_TRUE(dynamic_cast<MSSQLTableDesignerWindowController*>(window.get()));
    const auto view = m_details->classOperation(QBSharedDBCOperations::createTableDesignerViewController, &error);
    ASSERT_TRUE(view);
    std::unique_ptr<QBTableDesignerViewController> tab(view(*m_details));
    EXPECT_TRUE(dynamic_cast<MSSQLTableDesignerViewController*>(tab.get()));
    const auto create = m_details->classOperation(QBSharedDBCOperations::createTableWindowController, &error);
    ASSERT_TRUE(create);
    std::unique_ptr<MorrowCreateTableWindowController> sheet(create(*m_details, {}));
    EXPECT_TRUE(dynamic_cast<MSSQLCreateTableWindowController*>(sheet.get()));
}

// Reuses the server, details and alert record of the designer fixture for the create-table sheet.
class MSSQLCreateTable : public MSSQLTableDesigner {
protected:
    // Connection and mode are set before windowDidLoad(), and the wait lets the sheet's first
    // questions to the server end. With creates false the sheet only checks and returns a path;
    // with true it also creates the table. The test owns the sheet, so it is gone before TearDown
    // releases the connections.
    std::unique_ptr<MSSQLCreateTableWindowController> sheet(bool creates)
    {
        auto window = std::make_unique<MSSQLCreateTableWindowController>();
        window->setDbc(m_details);
        window->setActuallyCreatesTable(creates);
        window->windowDidLoad();
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return !window->isBusy(); }, std::chrono::seconds(10)));
        return window;
    }
    // Presses OK and waits until the check, and a creation if there is one, has ended. Gives 1 if
    // the sheet closed and 0 if it stayed open, so the caller can tell acceptance from refusal.
    int accept(MSSQLCreateTableWindowController& window)
    {
        window.onAccept();
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return !window.isBusy(); }, std::chrono::seconds(10)));
        MorrowTest::pumpEvents(std::chrono::milliseconds(20));
        return window.windowHasClosed() ? 1 : 0;
    }
};

TEST_F(MSSQLCreateTable, NamesAreCheckedAgainstTheRulesAndTheServer)
{
    // The names are trimmed before the check, as the loop does: three spaces become an empty name
    // and fail, while padded passes. Hyphens, underscores and letters outside ASCII are allowed;
    // dots and inner spaces are not.
    const struct {
        const char* name;
        bool valid;
    } names[] = {{"", false}, {"   ", false}, {"a.b", false}, {"a b", false}, {"in-voice_2", true}, {"Straße", true},
                 {"заказы", true}, {"  padded  ", true}};
    for (const auto& entry : names)
        EXPECT_EQ(MSSQLCreateTableWindowController::isValidTableName(QString::fromUtf8(entry.name).trimmed()), entry.valid)
            << entry.name;

    auto window = sheet(false);
    // The default schema comes from the server's first default schema.
    EXPECT_FALSE(window->schemaNameTextField()->placeholderText().isEmpty());
    window->tableNameTextField()->setText(QStringLiteral("a.b"));
    // A bad name is refused without asking the server, so the alert is there at once and accept()
    // with its wait is not needed.
    window->onAccept();
    EXPECT_EQ(m_dialogs.alerts.value(0), QStringLiteral("The specified table name is invalid."));

    window->schemaNameTextField()->setText(QStringLiteral("dbo"));
    window->tableNameTextField()->setText(QStringLiteral("T"));
    // The responder reports dbo.T as existing, so the sheet stays open and the second alert names
    // the table.
    accept(*window);
    EXPECT_EQ(m_dialogs.alerts.value(1), QStringLiteral("Unable to create table"));
    EXPECT_EQ(m_dialogs.informative.value(1), QStringLiteral("Table `dbo.T` already exist."));

    // The spaces around the name must not reach the path: the result below is dbo and fresh.
    window->tableNameTextField()->setText(QStringLiteral("  fresh  "));
    m_server->clearRecords();
    EXPECT_EQ(accept(*window), 1);
    EXPECT_EQ(window->createdTablePath(), (QStringList{QStringLiteral("dbo"), QStringLiteral("fresh")}));
    // From the tree only the check reaches the server.
    EXPECT_EQ(changeBatches().filter(QStringLiteral("CREATE")).size(), 0);
}

TEST_F(MSSQLCreateTable, ASchemaWithAQuoteStaysOneLiteral)
{
    // Schema and table share one literal. Its quotes are the opening one, the doubled pair inside
    // it''s and the closing one, four in all; more would mean a second literal, fewer an undoubled
    // quote.
    const QString sql =
        MSSQLCreateTableWindowController::existenceQuery({QStringLiteral("it's"), QStringLiteral("T")}, m_details);
    EXPECT_EQ(sql.count(u'\''), 4) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("it''s"))) << sql.toStdString();
}

TEST_F(MSSQLCreateTable, TheImportCreatesTheTable)
{
    auto window = sheet(true);
    window->schemaNameTextField()->setText(QStringLiteral("dbo"));
    window->tableNameTextField()->setText(QStringLiteral("imported"));
    m_server->clearRecords();
    // The statement waits at the server until the sheet has said what it does.
    std::promise<void> release;
    // A shared future can be copied, which a responder kept as a copyable function object needs; a
    // plain future cannot.
    const std::shared_future<void> released = release.get_future().share();
    // Replaces the fixture's responder entirely, so just the existence checks are answered here,
    // with 0 for absent.
    m_server->setResponder([released](const QString& batch) -> std::optional<TdsReply> {
        // Blocks the thread that answers the batch, while the test's own thread goes on processing
        // events and can see the progress text.
        if (batch.contains(QStringLiteral("CREATE TABLE")))
            released.wait();
        if (batch.contains(QStringLiteral("SELECT CASE WHEN EXISTS")) || batch.contains(QStringLiteral("OBJECT_ID(N'")))
            return mssqlDesignerNumber(0);
        return std::nullopt;
    });
    window->onAccept();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return window->progressText() == QStringLiteral("Creating table. Please wait."); },
                                      std::chrono::seconds(20)));
    // Released only after the text was looked for. The check above is an EXPECT, so this line is
    // reached even when the text did not appear.
    release.set_value();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return window->windowHasClosed(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(window->progressText().isEmpty());
    const QString all = changeBatches().join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("CREATE TABLE"))) << all.toStdString();
    // No columns were given to the sheet, so the table is created with one column of its own,
    // Column1 of type int.
    EXPECT_TRUE(all.contains(QStringLiteral("Column1 int"))) << all.toStdString();
}

// Runs a sheet's worker loads to their end.
template <typename Sheet>
bool mssqlSheetReady(Sheet* sheet)
{
    // Gives false when the sheet is still loading after ten seconds, so callers assert on it
    // before they touch the lists.
    return MorrowTest::waitUntil([&] { return !sheet->isLoading(); }, std::chrono::seconds(10));
}

TEST_F(MSSQLTableDesigner, PagesLoadOnceAndANewTableAsksNothing)
{
    auto* fresh = open({QStringLiteral("dbo"), QStringLiteral("T")}, true);
    auto* freshView = fresh->tableDesignerViewController();
    EXPECT_TRUE(freshView->tableIndexDesignerViewController()->indexes().isEmpty());
    // Nothing has cleared the server's record, so zero covers the whole opening of the new table.
    EXPECT_EQ(batchesWith(QStringLiteral("sys.indexes i JOIN")), 0);

    auto* window = open({QStringLiteral("dbo"), QStringLiteral("orders")}, false);
    auto* view = window->tableDesignerViewController();
    ASSERT_EQ(view->tableIndexDesignerViewController()->indexes().size(), 2);
    EXPECT_EQ(view->tableIndexDesignerViewController()->objectValue(0, QStringLiteral("Fields")).toString(),
              QStringLiteral("qty, [line no]"));
    EXPECT_EQ(view->tableIndexDesignerViewController()->objectValue(0, QStringLiteral("Type")).toString(),
              QStringLiteral("Non-Clustered"));
    // Foreign keys and triggers wait for their page.
    EXPECT_EQ(batchesWith(QStringLiteral("FROM sys.foreign_keys")), 0);
    EXPECT_EQ(batchesWith(QStringLiteral("FROM sys.triggers")), 0);
    // Selecting a page for the first time starts its load, and isLoaded() marks its end. The later
    // visits to the same pages must add no query, so each count below stays at 1.
    view->selectTab(1);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return view->tableForeignKeyDesignerViewController()->isLoaded(); }));
    view->selectTab(2);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return view->tableTriggerDesignerViewController()->isLoaded(); }));
    view->selectTab(0);
    view->selectTab(1);
    view->selectTab(2);
    // Gives an unwanted second load the time to reach the server before the batches are counted.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(batchesWith(QStringLiteral("FROM sys.foreign_keys")), 1);
    EXPECT_EQ(batchesWith(QStringLiteral("FROM sys.triggers")), 1);
    EXPECT_EQ(view->tabView()->currentIndex(), 2);
    EXPECT_EQ(view->tabBar()->tabText(1), QStringLiteral("Foreign Keys"));

    auto* keys = view->tableForeignKeyDesignerViewController();
    EXPECT_EQ(keys->objectValue(0, QStringLiteral("TargetTable")).toString(), QStringLiteral("dbo.customers"));
    EXPECT_EQ(keys->objectValue(0, QStringLiteral("OnUpdate")).toString(), QStringLiteral("Set NULL"));
    EXPECT_EQ(keys->objectValue(0, QStringLiteral("OnDelete")).toString(), QStringLiteral("Cascade"));
    auto* triggers = view->tableTriggerDesignerViewController();
    EXPECT_EQ(triggers->objectValue(0, QStringLiteral("Statement")).toString(),
              QStringLiteral("CREATE TRIGGER [trg_audit] ON dbo.orders AFTER INSERT AS SELECT 1"));
}

TEST_F(MSSQLTableDesigner, TheIndexPageReloadsFromTheServerKeepingTheRecordedChanges)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("orders")}, false);
    auto* indexes = window->tableDesignerViewController()->tableIndexDesignerViewController();
    ASSERT_EQ(indexes->indexes().size(), 2);
    MorrowSegmentedControl* buttons = indexes->listButtons();
    EXPECT_TRUE(buttons->isEnabledForSegment(MorrowDesignerListPane::ReloadSegment));
    // Row 0 is ix_orders. The list is one shorter and the drop is recorded in the design, which
    // enables Save.
    indexes->handleDeleteIndex(0);
    ASSERT_EQ(indexes->indexes().size(), 1);
    ASSERT_TRUE(window->saveButton()->isEnabled());

    // Taken before the click, since the opening has already sent this query; the reload must add
    // exactly one.
    const int asked = batchesWith(QStringLiteral("FROM sys.indexes i JOIN"));
    buttons->clickSegment(MorrowDesignerListPane::ReloadSegment);
    // Busy while it loads: neither another reload nor an addition.
    EXPECT_TRUE(indexes->isLoading());
    EXPECT_FALSE(buttons->isEnabledForSegment(MorrowDesignerListPane::ReloadSegment));
    EXPECT_FALSE(buttons->isEnabledForSegment(MorrowDesignerListPane::AddSegment));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !indexes->isLoading(); }, std::chrono::seconds(10)));
    EXPECT_EQ(batchesWith(QStringLiteral("FROM sys.indexes i JOIN")), asked + 1);
    // The list shows what the server has, so ix_orders is back in it. The recorded drop is kept
    // apart from the list, and therefore Save stays enabled.
    ASSERT_EQ(indexes->indexes().size(), 2);
    EXPECT_EQ(indexes->objectValue(0, QStringLiteral("Name")).toString(), QStringLiteral("ix_orders"));
    EXPECT_TRUE(buttons->isEnabledForSegment(MorrowDesignerListPane::ReloadSegment));
    // The dropped index stays dropped in the design.
    EXPECT_TRUE(window->saveButton()->isEnabled());

    // The pages without a reload have no such button.
    EXPECT_EQ(window->tableDesignerViewController()->tableTriggerDesignerViewController()->listButtons()->segmentCount(), 3);
}

TEST_F(MSSQLTableDesigner, TheDetailsPageKnowsTheTableButNoTabShowsIt)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("orders")}, false);
    auto* view = window->tableDesignerViewController();
    MSSQLTableDetailsViewController* details = view->tableDetailsViewController();
    ASSERT_TRUE(details);
    // The page sits at index 3 of the stack while the bar has tabs 0 to 2. Selecting 3 must
    // therefore leave another page in view.
    EXPECT_EQ(view->tabView()->indexOf(details), 3);
    EXPECT_EQ(view->tabBar()->count(), 3);
    view->selectTab(3);
    EXPECT_NE(view->tabView()->currentWidget(), details);
    EXPECT_EQ(details->tablePath(), (QStringList{QStringLiteral("dbo"), QStringLiteral("orders")}));
    ASSERT_TRUE(details->dbc());
    // The page holds a different details object with the same connection id, so a comparison by
    // pointer would not recognise the connection.
    EXPECT_NE(details->dbc(), m_details);
    EXPECT_EQ(details->dbc()->connectionId(), m_details->connectionId());
    EXPECT_EQ(details->delegate(), static_cast<TableDesignerDelegate*>(view));
    // It has nothing to load: asked anyway, it asks the server nothing.
    m_server->clearRecords();
    bool loaded = false;
    // Connected before initialize(), so a signal sent during that call is counted too.
    QObject::connect(details, &MorrowDesignerDetailsPage::detailsLoaded, [&] { loaded = true; });
    details->initialize();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return loaded; }, std::chrono::seconds(10)));
    EXPECT_TRUE(m_server->batches().isEmpty());
}

TEST_F(MSSQLTableDesigner, ATabReportsTwoLoadingPagesAsOneBusyPeriod)
{
    MSSQLDesignerBusyHost host;
    QObject hostObject;
    MSSQLTableDesignerViewController tab;
    tab.setDbc(m_details);
    tab.setTable({QStringLiteral("dbo"), QStringLiteral("orders")});
    tab.setDelegate(&host, &hostObject);
    tab.initialize();
    // The column and index pages load at once.
    EXPECT_EQ(tab.actionCounter(), 2);
    // Checked before any events are processed: two loads are pending, yet the host has been told
    // of one start. The one finish comes when the counter is back at zero.
    EXPECT_EQ(host.started, 1);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tab.actionCounter() == 0; }, std::chrono::seconds(10)));
    EXPECT_EQ(host.started, 1);
    EXPECT_EQ(host.finished, 1);
}

TEST_F(MSSQLTableDesigner, IndexesKeepPrimaryAndTheSheetOffersEachColumnOnce)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("orders")}, false);
    auto* indexes = window->tableDesignerViewController()->tableIndexDesignerViewController();
    window->show();
    // Row 1 is the primary key's index. Removing it and opening it are both refused with an alert,
    // and the list keeps its two entries.
    indexes->handleDeleteIndex(1);
    indexes->indexTableViewDoubleClicked(1);
    EXPECT_EQ(m_dialogs.alerts, (QStringList{QStringLiteral("Unable to remove PRIMARY index"), QStringLiteral("Unable to modify PRIMARY index")}));
    EXPECT_EQ(indexes->indexes().size(), 2);

    // A sheet over three of the four columns.
    columnsOf(window)->columnTableView()->selectRow(3);
    columnsOf(window)->handleDeleteColumn();
    // The sheet shares this model with the test and writes name, kind and columns into it when it
    // is accepted.
    auto index = std::make_shared<MSSQLIndexModel>();
    MSSQLEditIndexWindowController sheet(index);
    sheet.setAllColumns(columnsOf(window)->columns());
    sheet.windowDidLoad();
    EXPECT_EQ(sheet.entriesForColumnRow(0),
              (QStringList{QStringLiteral("Add column to index"), QStringLiteral("id"), QStringLiteral("note"), QStringLiteral("qty")}));
    // The number is a position in the list offered for that row, and item 0 is the add or remove
    // entry. Item 3 of row 0 is qty. Row 1 then offers id and note, so its item 1 is id.
    sheet.setObjectValue(0, QStringLiteral("Column"), 3);
    sheet.setObjectValue(1, QStringLiteral("Column"), 1);
    EXPECT_EQ(sheet.entriesForColumnRow(2), (QStringList{QStringLiteral("Add column to index"), QStringLiteral("note")}));
    // A filled row offers its own column, qty, and the free one, note, but not id, which row 1 has
    // taken. Its item 0 now removes instead of adding.
    EXPECT_EQ(sheet.entriesForColumnRow(0), (QStringList{QStringLiteral("Remove column from index"), QStringLiteral("note"), QStringLiteral("qty")}));
    // The last free column is used up, so no empty row for another one follows and three rows
    // remain.
    sheet.setObjectValue(2, QStringLiteral("Column"), 1);
    EXPECT_EQ(sheet.numberOfRows(), 3);
    // Item 0 removes row 1, id. The others close the gap and keep their order: qty, then note.
    sheet.setObjectValue(1, QStringLiteral("Column"), 0);
    ASSERT_EQ(sheet.columnEntries().size(), 2);
    EXPECT_EQ(sheet.columnEntries().at(0)->name, QStringLiteral("qty"));
    EXPECT_EQ(sheet.columnEntries().at(1)->name, QStringLiteral("note"));

    sheet.onAccept();
    EXPECT_EQ(m_dialogs.alerts.last(), QStringLiteral("Index name is required."));
    // A sheet with a name but no columns reaches the second check; the name is asked for first.
    MSSQLEditIndexWindowController empty(std::make_shared<MSSQLIndexModel>());
    empty.windowDidLoad();
    empty.indexNameTextField()->setText(QStringLiteral("ix_new"));
    empty.onAccept();
    EXPECT_EQ(m_dialogs.alerts.last(), QStringLiteral("You must specify at least one column."));
    sheet.indexNameTextField()->setText(QStringLiteral("ix_new"));
    sheet.nonClusteredButton()->click();
    sheet.onAccept();
    EXPECT_TRUE(sheet.windowHasClosed());
    EXPECT_EQ(index->indexName, QStringLiteral("ix_new"));
    EXPECT_TRUE(index->isNonClustered);
    EXPECT_EQ(index->columns.size(), 2);
}

TEST_F(MSSQLTableDesigner, TriggerSheetAndEnabledBox)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("orders")}, false);
    auto* view = window->tableDesignerViewController();
    view->selectTab(2);
    auto* triggers = view->tableTriggerDesignerViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return triggers->isLoaded() && !triggers->isLoading(); }));

    auto fresh = std::make_shared<MSSQLTriggerModel>();
    // A body without a CREATE TRIGGER head: there is text, but no name can be taken from it. The
    // sheet therefore asks for the name, and for the action only once the text is empty.
    fresh->statement = QStringLiteral("BEGIN\r\n    SET @todo = 'enter trigger';\r\nEND");
    MSSQLEditTriggerWindowController sheet(fresh, {QStringLiteral("dbo"), QStringLiteral("orders")}, m_details);
    sheet.windowDidLoad();
    sheet.onAccept();
    EXPECT_EQ(m_dialogs.alerts.value(0), QStringLiteral("A trigger name must be specified."));
    sheet.queryTextView()->setString(QString());
    sheet.onAccept();
    EXPECT_EQ(m_dialogs.alerts.value(1), QStringLiteral("A trigger action must be specified."));
    // The sheet has no separate name to fill in here; trg_new is taken from the statement, without
    // its brackets.
    sheet.queryTextView()->setString(QStringLiteral("CREATE TRIGGER [trg_new] ON dbo.orders AFTER UPDATE AS SELECT 2"));
    sheet.onAccept();
    EXPECT_EQ(fresh->triggerName, QStringLiteral("trg_new"));

    // Unticking Enabled records one DISABLE TRIGGER.
    triggers->setObjectValue(0, QStringLiteral("Enabled"), false);
    EXPECT_FALSE(triggers->objectValue(0, QStringLiteral("Enabled")).toBool());
    EXPECT_TRUE(window->saveButton()->isEnabled());
    QBError error;
    // Builds the statements without sending them, so the recorded change can be examined while the
    // table on the server stays as it is.
    const auto statements = window->changes()->statements(&error);
    ASSERT_TRUE(statements);
    EXPECT_EQ(statements->filter(QStringLiteral("DISABLE TRIGGER")).size(), 1) << statements->join(u'\n').toStdString();
}

TEST_F(MSSQLTableDesigner, ForeignKeySheetChecksRulesAndTargets)
{
    // A new key: one empty pair.
    auto fresh = std::make_shared<MSSQLForeignKeyModel>();
    MSSQLEditForeignKeyWindowController sheet(fresh, {QStringLiteral("dbo"), QStringLiteral("orders")});
    sheet.setDbc(m_details);
    sheet.windowDidLoad();
    ASSERT_TRUE(mssqlSheetReady(&sheet));
    EXPECT_EQ(sheet.columnMapping().size(), 1);
    // Sorted without case, every title once: the designed table moves to its place.
    QStringList titles;
    for (int i = 0; i < sheet.targetTablePopupButton()->count(); ++i)
        titles.append(sheet.targetTablePopupButton()->itemText(i));
    // The server named dbo.orders first, and it is also the designed table; it may still appear
    // only once, in its sorted place.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("dbo.customers"), QStringLiteral("dbo.orders"), QStringLiteral("sales.order.items")}));
    EXPECT_EQ(sheet.possibleColumnsInLocalTable(), (QStringList{QStringLiteral("id"), QStringLiteral("note"), QStringLiteral("qty")}));
    sheet.onAccept();
    EXPECT_EQ(m_dialogs.alerts.value(0), QStringLiteral("Not all columns specified."));
    // Takes away the one empty pair, which leads to a different message: no columns at all instead
    // of columns not chosen.
    sheet.removeColumnsAtIndex(0);
    sheet.onAccept();
    EXPECT_EQ(m_dialogs.alerts.value(1), QStringLiteral("Foreign keys must have atleast one column."));

    // A new target keeps the pair count and empties them; a dotted name stays whole.
    sheet.addColumns();
    sheet.addColumns();
    // Item 2 of the sorted local columns is qty. The choice is made so that the change of target
    // has something to empty.
    sheet.setObjectValue(0, QStringLiteral("localColumn"), 2);
    sheet.targetTablePopupButton()->setCurrentIndex(2);
    // Called by hand after the index is set, as the sheet has to load the new target's columns.
    // The wait that follows keeps the test from reading the old list.
    sheet.targetTableChanged();
    ASSERT_TRUE(mssqlSheetReady(&sheet));
    ASSERT_EQ(sheet.columnMapping().size(), 2);
    EXPECT_TRUE(sheet.columnMapping().at(0)->localColumn().isEmpty());
    EXPECT_EQ(sheet.possibleColumnsInTargetTable(), (QStringList{QStringLiteral("id"), QStringLiteral("sku")}));
    // Row 0 pairs id with id, and row 1 pairs note with sku. The numbers are positions in the two
    // sorted lists, without a leading add entry as in the index sheet.
    for (int row = 0; row < 2; ++row) {
        sheet.setObjectValue(row, QStringLiteral("localColumn"), row);
        sheet.setObjectValue(row, QStringLiteral("targetColumn"), row);
    }
    sheet.onAccept();
    EXPECT_EQ(m_dialogs.alerts.value(2), QStringLiteral("Foreign key name required"));
    sheet.foreignKeyNameTextField()->setText(QStringLiteral("fk_items"));
    sheet.onAccept();
    EXPECT_TRUE(sheet.windowHasClosed());
    // The title sales.order.items cannot be split at its dots without guessing, so the path has to
    // come from the table record behind the item.
    EXPECT_EQ(fresh->targetTablePath(), (QStringList{QStringLiteral("sales"), QStringLiteral("order.items")}));
    EXPECT_TRUE(fresh->onUpdate.isEmpty());

    // A loaded rule is preselected; one no item names leaves item 0 and no clause.
    auto loaded = std::make_shared<MSSQLForeignKeyModel>();
    loaded->keyName = QStringLiteral("fk");
    loaded->onDelete = QStringLiteral("Cascade");
    // Restrict has no item in the popup, which leaves item 0 selected. Accepting the sheet then
    // empties the rule, so the statement gets no ON UPDATE, while the Cascade for deletion is
    // kept.
    loaded->onUpdate = QStringLiteral("Restrict");
    loaded->setTargetTablePath({QStringLiteral("dbo"), QStringLiteral("customers")});
    loaded->setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("qty"), QStringLiteral("id"))});
    MSSQLEditForeignKeyWindowController edit(loaded, {QStringLiteral("dbo"), QStringLiteral("orders")});
    edit.setDbc(m_details);
    edit.windowDidLoad();
    ASSERT_TRUE(mssqlSheetReady(&edit));
    EXPECT_EQ(edit.onDeletePopupButton()->currentText(), QStringLiteral("Cascade"));
    EXPECT_EQ(edit.onUpdatePopupButton()->currentIndex(), 0);
    EXPECT_EQ(edit.targetTablePopupButton()->currentText(), QStringLiteral("dbo.customers"));
    edit.onAccept();
    EXPECT_TRUE(loaded->onUpdate.isEmpty());
    EXPECT_EQ(loaded->onDelete, QStringLiteral("Cascade"));
    const QString text = MSSQLDesignerTexts::creationQueryForForeignKey(*loaded, {QStringLiteral("dbo"), QStringLiteral("orders")}, m_details);
    EXPECT_FALSE(text.contains(QStringLiteral("ON UPDATE"))) << text.toStdString();
}

// The largest run of the fixture: a table that exists only in the designer gets columns, an index,
// a foreign key and a trigger through their pages, and one Save creates them all between BEGIN and
// COMMIT. The sheets are filled in and accepted in code.
TEST_F(MSSQLTableDesigner, ANewTableWithKeysIndexForeignKeyAndTriggerIsCreated)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("T")}, true);
    auto* view = window->tableDesignerViewController();
    auto* columns = columnsOf(window);
    columns->setObjectValue(0, QStringLiteral("Field"), QStringLiteral("a"));
    columns->setObjectValue(0, QStringLiteral("Primary"), true);
    columns->addNewColumn();
    columns->setObjectValue(1, QStringLiteral("Field"), QStringLiteral("b"));
    columns->setObjectValue(1, QStringLiteral("Primary"), true);
    window->show();

    // The lists through their pages, their sheets answered in code.
    auto* indexes = view->tableIndexDesignerViewController();
    indexes->addNewIndex();
    auto* indexSheet = indexes->editIndexWindowController();
    ASSERT_TRUE(indexSheet);
    indexSheet->indexNameTextField()->setText(QStringLiteral("ix_b"));
    // Item 0 is the add entry and item 1 is a, so item 2 chooses b.
    indexSheet->setObjectValue(0, QStringLiteral("Column"), 2);
    indexSheet->onAccept();
    // The page takes over the sheet's result when events run, so the list is counted after that.
    // The foreign key and trigger steps below do the same.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    ASSERT_EQ(indexes->indexes().size(), 1) << m_dialogs.alerts.join(u',').toStdString() << " "
                                            << indexSheet->entriesForColumnRow(0).join(u',').toStdString();

    view->selectTab(1);
    auto* keys = view->tableForeignKeyDesignerViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return keys->isLoaded() && !keys->isLoading(); }));
    keys->onAddForeignKey();
    auto* keySheet = keys->editForeignKeyWindowController();
    ASSERT_TRUE(keySheet);
    ASSERT_TRUE(mssqlSheetReady(keySheet));
    keySheet->foreignKeyNameTextField()->setText(QStringLiteral("fk_t"));
    // A table not yet created offers its designed columns.
    EXPECT_EQ(keySheet->possibleColumnsInLocalTable(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(keySheet->targetTablePopupButton()->currentText(), QStringLiteral("dbo.T"));
    // Found by its title and not by a number, because the designed table dbo.T is also in the list
    // and shifts the positions.
    keySheet->targetTablePopupButton()->setCurrentIndex(keySheet->targetTablePopupButton()->findText(QStringLiteral("dbo.customers")));
    keySheet->targetTableChanged();
    ASSERT_TRUE(mssqlSheetReady(keySheet));
    keySheet->setObjectValue(0, QStringLiteral("localColumn"), 0);
    keySheet->setObjectValue(0, QStringLiteral("targetColumn"), 0);
    // Item 1 is Cascade, which the final check expects as ON DELETE Cascade; item 0 would give no
    // clause.
    keySheet->onDeletePopupButton()->setCurrentIndex(1);
    keySheet->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    ASSERT_EQ(keys->foreignKeys().size(), 1) << m_dialogs.alerts.join(u',').toStdString();

    view->selectTab(2);
    auto* triggers = view->tableTriggerDesignerViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return triggers->isLoaded() && !triggers->isLoading(); }));
    triggers->handleAddTrigger();
    auto* triggerSheet = triggers->editTriggerWindowController();
    ASSERT_TRUE(triggerSheet);
    triggerSheet->queryTextView()->setString(QStringLiteral("CREATE TRIGGER trg_t ON dbo.T AFTER INSERT AS SELECT 1"));
    triggerSheet->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    ASSERT_EQ(triggers->triggers().size(), 1);

    // Drops the catalogue queries of the sheets from the record, leaving the save alone.
    m_server->clearRecords();
    ASSERT_TRUE(applyThroughPreview(window));
    const QStringList batches = changeBatches();
    ASSERT_GE(batches.size(), 4);
    EXPECT_EQ(batches.first(), QStringLiteral("BEGIN TRANSACTION"));
    EXPECT_EQ(batches.last(), QStringLiteral("COMMIT TRANSACTION"));
    const QString all = batches.join(u'\n');
    // The first and last batches are fixed above; the parts in between are looked for in the
    // joined text, so this test does not pin their order.
    for (const char* part : {"CREATE TABLE dbo.T", "ADD PRIMARY KEY(a, b)", "INDEX ix_b", "FOREIGN KEY", "ON DELETE Cascade",
                             "CREATE TRIGGER trg_t"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(part))) << part << "\n" << all.toStdString();
}

} // namespace

// Runs the designer fixture once per palette; the bool parameter is the dark flag of the theme.
class MSSQLTableDesignerScreenshots : public MSSQLTableDesigner, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // The theme is set before the base SetUp(), so that whatever is created afterwards is
        // drawn with it.
        m_theme.emplace(GetParam());
        MSSQLTableDesigner::SetUp();
    }
    void TearDown() override
    {
        MSSQLTableDesigner::TearDown();
        // Ends the theme after the base TearDown() has destroyed the windows, the reverse of
        // SetUp().
        m_theme.reset();
    }
    // The theme's suffix keeps the pictures of the two palettes in separate files. It needs
    // m_theme, so it may be called only between SetUp() and TearDown().
    QString shot(const QString& name) const { return MorrowTest::screenshotPath(name + m_theme->suffix()); }

    std::optional<MorrowTest::ScreenshotTheme> m_theme;
};

// Showing a widget does not paint it at once; the 80 milliseconds let layout and painting finish
// before the picture is taken.
void settleMSSQLDesignerShot(QWidget* widget)
{
    widget->show();
    QTest::qWait(80);
}

TEST_P(MSSQLTableDesignerScreenshots, Screenshot_TheDesignerItsPagesSheetsPopoverAndCreateTable)
{
    auto* window = open({QStringLiteral("dbo"), QStringLiteral("orders")}, false);
    window->resize(1280, 800);
    auto* view = window->tableDesignerViewController();
    auto* columns = columnsOf(window);
    columns->columnTableView()->selectRow(1);
    settleMSSQLDesignerShot(window);
    // The names stand in tab order, because the loop uses the same number for the tab and for the
    // file name.
    const QStringList pages{QStringLiteral("indexes"), QStringLiteral("foreign-keys"), QStringLiteral("triggers")};
    for (int i = 0; i < pages.size(); ++i) {
        view->selectTab(i);
        // Foreign keys and triggers load on their first visit, so the picture waits until no load
        // is pending.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return view->actionCounter() == 0; }, std::chrono::seconds(10)));
        QTest::qWait(60);
        EXPECT_TRUE(window->grab().save(shot(QStringLiteral("mssql-designer-") + pages.at(i))));
    }

    auto* indexes = view->tableIndexDesignerViewController();
    // Row 0 is ix_orders; the primary key's index in row 1 would open an alert and no sheet.
    indexes->indexTableViewDoubleClicked(0);
    ASSERT_TRUE(indexes->editIndexWindowController());
    settleMSSQLDesignerShot(indexes->editIndexWindowController());
    EXPECT_TRUE(indexes->editIndexWindowController()->grab().save(shot(QStringLiteral("mssql-designer-edit-index"))));
    // Cancelled, as the other two sheets are, so that no change gets recorded by taking a picture.
    indexes->editIndexWindowController()->onCancel();

    auto* keys = view->tableForeignKeyDesignerViewController();
    keys->foreignKeyTableViewDoubleClicked(0);
    auto* keySheet = keys->editForeignKeyWindowController();
    ASSERT_TRUE(keySheet);
    ASSERT_TRUE(mssqlSheetReady(keySheet));
    settleMSSQLDesignerShot(keySheet);
    EXPECT_TRUE(keySheet->grab().save(shot(QStringLiteral("mssql-designer-edit-foreign-key"))));
    keySheet->onCancel();

    auto* triggers = view->tableTriggerDesignerViewController();
    triggers->triggerTableViewDoubleClicked(0);
    ASSERT_TRUE(triggers->editTriggerWindowController());
    settleMSSQLDesignerShot(triggers->editTriggerWindowController());
    EXPECT_TRUE(triggers->editTriggerWindowController()->grab().save(shot(QStringLiteral("mssql-designer-edit-trigger"))));
    triggers->editTriggerWindowController()->onCancel();

    columns->addNewColumn();
    // A new column is added at the end, so its row is the count minus one. It must be a new one:
    // existing columns show the identity editor with its controls disabled.
    const int added = int(columns->columns().size()) - 1;
    columns->onEditIdentity(added, columns->gridColumnOf(QStringLiteral("Identity")));
    ASSERT_TRUE(columns->identityPopover());
    columns->identityEditorViewController()->isIdentityButton()->setChecked(true);
    QTest::qWait(60);
    EXPECT_TRUE(columns->identityPopover()->grab().save(shot(QStringLiteral("mssql-designer-identity-popover"))));
    // Row 0 is the loaded id column, so this second popover shows the read-only form.
    columns->onEditIdentity(0, columns->gridColumnOf(QStringLiteral("Identity")));
    ASSERT_TRUE(columns->identityPopover());
    QTest::qWait(60);
    EXPECT_TRUE(columns->identityPopover()->grab().save(shot(QStringLiteral("mssql-designer-identity-read-only"))));
    // Closed before the last picture of the window, which shows the column list with the added
    // row.
    columns->identityPopover()->close();
    QTest::qWait(30);
    EXPECT_TRUE(window->grab().save(shot(QStringLiteral("mssql-designer-columns-edited"))));

    MSSQLCreateTableWindowController create;
    create.setDbc(m_details);
    create.windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !create.isBusy(); }, std::chrono::seconds(10)));
    // The name is only typed in and the sheet is not accepted, so nothing is checked or created
    // for it.
    create.tableNameTextField()->setText(QStringLiteral("invoices"));
    settleMSSQLDesignerShot(&create);
    EXPECT_TRUE(create.grab().save(shot(QStringLiteral("mssql-create-table"))));
}

// Bool() supplies false and then true, so the test runs once in the light palette and once in the
// dark one.
INSTANTIATE_TEST_SUITE_P(Palettes, MSSQLTableDesignerScreenshots, ::testing::Bool());
