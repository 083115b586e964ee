// The Snowflake table designer window, its column, index and foreign-key
// pages and their sheets, driven through the controllers against the test
// service's scripted catalogue.
#include "Designer/SnowflakeEditForeignKeyWindowController.h"
#include "Designer/SnowflakeEditIndexWindowController.h"
#include "Designer/SnowflakeTableColumnDesignerViewController.h"
#include "Designer/SnowflakeTableDesignerViewController.h"
#include "Designer/SnowflakeTableDesignerWindowController.h"
#include "Designer/SnowflakeTableDetailsViewController.h"
#include "Designer/SnowflakeTableIndexDesignerViewController.h"
#include "Designer/SnowflakeTableListForeignKeysViewController.h"
#include "MorrowSnowflakeMacOSRegistration.h"
#include "SnowflakeUITestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableLogic.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeColumnTypes.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeForeignKeyModel.h>
#include <MorrowSnowflakeCore/MorrowSnowflakeCoreRegistration.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBNull.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Tabs/TabProtocol.h>
#include <MorrowCore/Grid/QBSQLStatementRunner.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

using SnowflakeTest::ScriptedAnswers;

// Drives the table designer for S.T through its controllers and compares grid values, recorded
// alter actions, alerts and the statements that reached the scripted server. The fixture scripts
// the table, opens the window and waits for its loads; edits on the pages then go into the
// window's alter logic, and Save previews and runs the script made from it. Answers, dialogs and
// window are shared through the fixture, and open() has to come before columns() or
// applyPreview(), which use the window pointer directly. The host declared here counts busy calls
// for the test that runs the designer as a tab instead of a window.
struct SnowflakeDesignerBusyHost : TabProtocol {
    void tabStartedProcess(TabModel*) override { ++started; }
    void tabFinishedProcess(TabModel*) override { ++finished; }
    void tabSetWarning(TabModel*, const QString&) override {}
    void tabClearWarning(TabModel*) override {}
    int started = 0;
    int finished = 0;
};

// GoogleTest builds a new fixture for each test, so answers, recorded alerts and the window
// pointer start fresh. The window is deleted in TearDown, before the members are destroyed, so the
// answers and dialogs outlive it.
class SnowflakeTableDesigner : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both registrations run again for each test in the process, so they have to tolerate
        // repetition. If the server is not ready, the fatal assertion below keeps the test body
        // from running, while TearDown still runs with a null window.
        registerMorrowSnowflakeCore();
        registerMorrowSnowflakeUI();
        ASSERT_TRUE(SnowflakeTest::server().ready());
        SnowflakeUITest::scriptDesignedTable(m_answers);
    }
    void TearDown() override
    {
        // Deleting null does nothing, which covers the tests that never call open(). The window
        // goes first; then up to 20 seconds are given to connection runs still in flight, so that
        // they end before the answers they read are destroyed. The result of the wait is not
        // checked.
        delete m_window;
        MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(20));
    }

    // The designer sheet on S.T with its pages loaded.
    SnowflakeTableDesignerWindowController* open()
    {
        // The fixture owns this raw pointer and TearDown deletes the last one stored, so open() is
        // meant to be called once per test.
        m_window = new SnowflakeTableDesignerWindowController({QStringLiteral("S"), QStringLiteral("T")}, SnowflakeTest::details());
        m_window->windowDidLoad();
        auto* view = m_window->tableDesignerViewController();
        // Three loads have to end: the columns, the indexes and the check whether the table holds
        // rows. Without the wait a test would read half-filled pages. EXPECT is used because the
        // ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(MorrowTest::waitUntil(
            [&] {
                return !view->tableColumnDesignerViewController()->isLoading() && view->tableIndexDesignerViewController()->isLoaded()
                       && !m_window->isCheckingData();
            },
            std::chrono::seconds(20)));
        return m_window;
    }
    SnowflakeTableColumnDesignerViewController* columns() const
    {
        return m_window->tableDesignerViewController()->tableColumnDesignerViewController();
    }
    // Counts whole statements that equal the text, so a difference of one space or a semicolon
    // gives 0.
    int sent(const QString& statement) const { return int(m_answers.statements().count(statement)); }
    // The statement as the runner sends it, with or without its semicolon and line end.
    void answerStatement(QString statement, const ScriptedAnswers::Answer& answer)
    {
        // One trailing semicolon is cut so the three endings below start from the same stem: both
        // "X" and "X;" with a line end after it are scripted as "X", "X;" and "X;" plus a line
        // feed.
        statement = statement.trimmed();
        if (statement.endsWith(u';'))
            statement.chop(1);
        // The preview's editor keeps line feeds only.
        for (const QString& ending : {QString(), QStringLiteral(";"), QStringLiteral(";\n")})
            m_answers.add(statement + ending, answer);
    }

    // Runs the preview of a Save; true when it ended.
    bool applyPreview(bool expectSuccess)
    {
        // No preview exists when Save was refused or its data check has not ended, and that counts
        // as a failure here, as does a script that does not load.
        QBSQLPreviewSQLConfirmWindowController* preview = m_window->sqlConfirmWindow();
        if (!preview)
            return false;
        preview->windowDidLoad();
        if (!MorrowTest::waitUntil([&] { return !preview->isLoading(); }))
            return false;
        // The spy is attached before onAccept(), so a run that ends at once is still seen.
        QSignalSpy ran(preview, &QBSQLPreviewSQLConfirmWindowController::runFinished);
        preview->onAccept();
        const bool finished = MorrowTest::waitUntil([&] { return !ran.isEmpty(); }, std::chrono::seconds(20));
        // The run's end is signalled before its follow-up work is sure to be done; 50 ms of event
        // loop let the preview close and its handlers run before the state is read.
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        // With expectSuccess false the result is true only if the run ended and the preview stayed
        // open, so the flag is about the preview closing and not about single statements.
        return finished && preview->windowHasClosed() == expectSuccess;
    }

    ScriptedAnswers m_answers;
    // Collects alert titles and their informative texts in the order they came. Several tests
    // compare the whole list or a position in it, so an extra alert makes them fail.
    SnowflakeUITest::RecordingDialogs m_dialogs;
    // Set by open() and null before that; tests that build a tab or a single sheet leave it null.
    SnowflakeTableDesignerWindowController* m_window = nullptr;
};

} // namespace

// The scripted table has the columns ID, NAME and QTY, one index over NAME and QTY, and one
// foreign key to S.C that cascades on delete. Other tests here rely on the same rows and counts.
TEST_F(SnowflakeTableDesigner, PagesLoadOnOpenAndForeignKeysOnTheirFirstVisit)
{
    open();
    auto* view = m_window->tableDesignerViewController();
    EXPECT_EQ(columns()->columns().size(), 3);
    ASSERT_EQ(view->tableIndexDesignerViewController()->indexes().size(), 1);
    EXPECT_EQ(view->tableIndexDesignerViewController()->objectValue(0, QStringLiteral("Fields")).toString(), QStringLiteral("NAME, QTY"));
    // Opening costs one question about rows in the table and none about foreign keys. The first
    // count is taken again at the end of the test, after an edit.
    EXPECT_EQ(sent(QStringLiteral("SELECT EXISTS (SELECT 1 FROM S.T)")), 1);
    EXPECT_EQ(sent(QStringLiteral("SHOW IMPORTED KEYS IN TABLE S.T")), 0);
    EXPECT_FALSE(m_window->saveButton()->isEnabled());

    // Ctrl+1's page loads once, however often it is chosen.
    view->selectTab(1);
    // The page is left and chosen again without waiting, so the second visit may fall while the
    // first load is still running; even then a single key query may go out.
    view->selectTab(0);
    view->selectTab(1);
    auto* keys = view->tableForeignKeyDesignerViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return keys->isLoaded() && !keys->isLoading(); }, std::chrono::seconds(20)));
    EXPECT_EQ(sent(QStringLiteral("SHOW IMPORTED KEYS IN TABLE S.T")), 1);
    EXPECT_EQ(view->tabView()->currentIndex(), 1);
    ASSERT_EQ(keys->foreignKeys().size(), 1);
    EXPECT_EQ(keys->objectValue(0, QStringLiteral("TargetTable")).toString(), QStringLiteral("S.C"));
    EXPECT_EQ(keys->objectValue(0, QStringLiteral("OnDelete")).toString(), QStringLiteral("CASCADE"));
    // Editing the row asks nothing of the server: no data check per edit.
    columns()->setObjectValue(1, QStringLiteral("Field"), QStringLiteral("TITLE"));
    // Save was off after loading and is on now, because the rename recorded an action.
    EXPECT_TRUE(m_window->saveButton()->isEnabled());
    EXPECT_EQ(sent(QStringLiteral("SELECT EXISTS (SELECT 1 FROM S.T)")), 1);
}

TEST_F(SnowflakeTableDesigner, ATabReportsOverlappingLoadsAsOneBusyPeriod)
{
    // Host objects are declared before the tab, so they are destroyed after it and its delegate
    // pointer stays valid for the tab's whole life.
    SnowflakeDesignerBusyHost host;
    QObject hostObject;
    SnowflakeTableDesignerViewController tab;
    tab.setDbc(SnowflakeTest::details());
    tab.setTable({QStringLiteral("S"), QStringLiteral("T")});
    tab.setDelegate(&host, &hostObject);
    tab.initialize();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return host.finished == 1; }, std::chrono::seconds(20)));
    // A second busy period would start shortly after the first one ended. The extra 50 ms give it
    // time to show up in the counts, which reading them right after the wait could miss.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(host.started, 1);
    EXPECT_EQ(host.finished, 1);
    EXPECT_EQ(tab.actionCounter(), 0);
    // Without a window the edits go nowhere, and nothing breaks.
    tab.tableColumnDesignerViewController()->addNewColumn();
    // Three loaded columns and the added one make four, so the page keeps the new row even with no
    // window to record the action.
    EXPECT_EQ(tab.snowflakeColumns().size(), 4);
}

TEST_F(SnowflakeTableDesigner, ColumnGridEditsCopiesAndRecordsOneActionPerRow)
{
    open();
    auto* grid = columns();
    // Names are compared without case.
    grid->addNewColumn();
    // The first new row becomes newcolumn2, so NewColumn1 is free again for row 4. For row 5
    // NewColumn1 is taken, and newcolumn2 blocks NewColumn2 because case is ignored, which leaves
    // NewColumn3.
    grid->setObjectValue(3, QStringLiteral("Field"), QStringLiteral("newcolumn2"));
    grid->addNewColumn();
    EXPECT_EQ(grid->objectValue(4, QStringLiteral("Field")).toString(), QStringLiteral("NewColumn1"));
    grid->setObjectValue(4, QStringLiteral("Field"), QStringLiteral("NewColumn1"));
    grid->addNewColumn();
    EXPECT_EQ(grid->objectValue(5, QStringLiteral("Field")).toString(), QStringLiteral("NewColumn3"));
    // Three added rows give three actions: the rename of row 3 is folded into its add, and giving
    // row 4 the name it already had records nothing more.
    EXPECT_EQ(m_window->alterTableLogic().alterTableActions().size(), 3);

    // Primary on clears Nullable; key and auto-increment rows keep the box off.
    EXPECT_TRUE(grid->isCellEnabled(2, QStringLiteral("Nullable")));
    grid->setObjectValue(2, QStringLiteral("Primary"), true);
    EXPECT_FALSE(grid->objectValue(2, QStringLiteral("Nullable")).toBool());
    EXPECT_FALSE(grid->isCellEnabled(2, QStringLiteral("Nullable")));
    EXPECT_FALSE(grid->isCellEnabled(0, QStringLiteral("Nullable")));
    // The flag is set directly on the model to test the cell rule alone, without recording an
    // edit, and is put back so that the later checks on row 1 start from the loaded state.
    grid->columns().at(1)->isAutoIncrement = true;
    EXPECT_FALSE(grid->isCellEnabled(1, QStringLiteral("Nullable"))) << "nor for an auto-increment row";
    grid->columns().at(1)->isAutoIncrement = false;
    // Edits to a loaded column go to a changed copy. The grid answers from the copy, so Primary
    // reads as on there, while columns() still hands out what the server reported.
    EXPECT_FALSE(grid->columns().at(2)->isPrimaryKey) << "the loaded model stays as loaded";

    // Types: a size on the date kinds goes; Snowflake's own list is offered.
    grid->setObjectValue(1, QStringLiteral("Type"), QStringLiteral("DateTime(6)"));
    // The size is dropped and the name comes back in lower case, so DateTime(6) reads as datetime.
    EXPECT_EQ(grid->objectValue(1, QStringLiteral("Type")).toString(), QStringLiteral("datetime"));
    EXPECT_TRUE(SnowflakeColumnTypes::names().contains(QStringLiteral("variant")));
    EXPECT_FALSE(SnowflakeColumnTypes::names().contains(QStringLiteral("nvarchar")));
    // A number the server reports with its scale, or in two words, is a number.
    for (const auto& [type, number] : QList<std::pair<QString, bool>>{{QStringLiteral("NUMBER(38,0)"), true},
                                                                      {QStringLiteral("DOUBLE PRECISION"), true},
                                                                      {QStringLiteral("VARCHAR(16777216)"), false},
                                                                      {QStringLiteral("TIMESTAMP_NTZ(9)"), false}})
        EXPECT_EQ(SnowflakeColumnTypes::has(type, SnowflakeColumnTypes::Number), number) << type.toStdString();
    // The display form also loses its size, here text(10) to text, and a type without a size
    // passes through unchanged.
    EXPECT_EQ(SnowflakeTableColumnDesignerViewController::dispayForColumnDataType(QStringLiteral("text(10)")), QStringLiteral("text"));
    EXPECT_EQ(SnowflakeTableColumnDesignerViewController::dispayForColumnDataType(QStringLiteral("datetime")), QStringLiteral("datetime"));

    // A typed NULL is text; the grey marker stands for no default.
    EXPECT_EQ(grid->objectValue(2, QStringLiteral("Default")).toString(), QString());
    // Row 5 is a new column that has no default, and its cell reads NULL as a marker; row 2 reads
    // as an empty text instead.
    EXPECT_EQ(grid->objectValue(5, QStringLiteral("Default")).toString(), QStringLiteral("NULL"));
    grid->setObjectValue(5, QStringLiteral("Default"), QStringLiteral("NULL"));
    // The typed word and the marker look the same in the grid, so the model has to tell them
    // apart: typing stores the string NULL, while no default is the QBNull value. Row 5 is a new
    // column, so its edit shows in columns() directly.
    EXPECT_FALSE(isQBNull(grid->columns().at(5)->columnDefault));
    EXPECT_EQ(grid->columns().at(5)->columnDefault, QVariant(QStringLiteral("NULL")));

    // An auto-increment row shows <auto>, whose cell takes no edit.
    grid->setObjectValue(0, QStringLiteral("AutoIncrement"), true);
    // Row 0 is a loaded column, whose edits leave the loaded model alone, so the flag is set there
    // as well before the Default cell is read.
    grid->columns().at(0)->isAutoIncrement = true;
    EXPECT_EQ(grid->objectValue(0, QStringLiteral("Default")).toString(), QStringLiteral("<auto>"));
    EXPECT_FALSE(grid->shouldEditCell(0, QStringLiteral("Default")));
    EXPECT_TRUE(grid->shouldEditCell(0, QStringLiteral("Field")));

    // A move has no Snowflake statement: refused, nothing sent.
    const int before = int(m_answers.statements().size());
    // Earlier alerts are cleared so that the whole list can be compared with the single one
    // expected from the move.
    m_dialogs.alerts.clear();
    grid->moveRow(0, 3);
    EXPECT_EQ(m_dialogs.alerts, QStringList{QStringLiteral("Unable to move column")});
    // The second number is a drop position between rows. Position 1 is just below row 0, which is
    // where that row already is, so no second alert comes.
    grid->moveRow(0, 1);
    EXPECT_EQ(m_dialogs.alerts.size(), 1) << "dropping a row onto its own place does nothing";
    EXPECT_EQ(m_answers.statements().size(), before);
}

TEST_F(SnowflakeTableDesigner, TheLastColumnStaysAndAnAddedThenDeletedColumnLeavesNothing)
{
    open();
    auto* grid = columns();
    grid->addNewColumn();
    EXPECT_TRUE(m_window->saveButton()->isEnabled());
    // Row 3 is the column just added. Deleting it removes its add action instead of recording a
    // drop, so no action is left and Save goes off again.
    grid->columnTableView()->selectRow(3);
    grid->handleDeleteColumn();
    EXPECT_TRUE(m_window->alterTableLogic().alterTableActions().isEmpty());
    EXPECT_FALSE(m_window->saveButton()->isEnabled());
    // Goes from the bottom up, rows 2 and 1, so removing a row never shifts the number of one
    // still to be deleted.
    for (int row = 2; row > 0; --row) {
        grid->columnTableView()->selectRow(row);
        grid->handleDeleteColumn();
    }
    grid->columnTableView()->selectRow(0);
    grid->handleDeleteColumn();
    EXPECT_EQ(m_dialogs.alerts.last(), QStringLiteral("Unable to remove column"));
    EXPECT_EQ(grid->columns().size(), 1);
    // Two drops were recorded for the two loaded columns that went; the refused third delete added
    // no action.
    EXPECT_EQ(m_window->alterTableLogic().alterTableActions().size(), 2);
}

TEST_F(SnowflakeTableDesigner, SaveChecksSizesPreviewsAndNamesWhatRanBeforeAFailure)
{
    open();
    auto* grid = columns();
    grid->addNewColumn();
    grid->setObjectValue(3, QStringLiteral("Type"), QStringLiteral("varchar"));
    m_window->onAccept();
    // A varchar without a size stops Save before the preview is made, so no script reaches the
    // user. Row 3 gets a size next, and the renamed row 1 supplies the second statement.
    EXPECT_EQ(m_dialogs.alerts.last(), QStringLiteral("Column NewColumn1 must provide a size."));
    EXPECT_FALSE(m_window->sqlConfirmWindow());
    grid->setObjectValue(3, QStringLiteral("Type"), QStringLiteral("varchar(20)"));
    grid->setObjectValue(1, QStringLiteral("Field"), QStringLiteral("TITLE"));

    // The second statement fails: the designer stays, says what ran and what
    // failed, reads the design again and keeps only the statement that did not run.
    const QString script = m_window->alterScript();
    // The runner's own splitter cuts the script, so each part can be answered on its own: first
    // the ADD COLUMN for NewColumn1, then the change of row 1 to TITLE.
    const auto statements = QBSQLStatementRunner::splitStatements(SnowflakeTest::details(), script);
    ASSERT_EQ(statements.size(), 2) << script.toStdString();
    // Each save that changed the table tells the tree, which reads that table again.
    QList<QStringList> altered;
    // The list the handler writes to is declared before the observation object, so the observation
    // is destroyed first and the handler's reference stays valid.
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    const QBNotificationObservation observation(
        center, center.addObserver(MorrowDatabaseNotificationHelper::objectAlteredNotificationName(), [&](const QBNotification& notification) {
            // A notification whose object gives no helper is passed over.
            if (const auto helper = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object))
                altered.append(helper->objectPath());
        }));
    answerStatement(statements.at(0)->targetQuery(), ScriptedAnswers::changed(0));
    answerStatement(statements.at(1)->targetQuery(), ScriptedAnswers::failure(QStringLiteral("Column TITLE already exists.")));
    m_window->onAccept();
    // onAccept() first asks again whether the table holds rows, and the answer comes through the
    // event loop, so the preview appears some turns later.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_window->sqlConfirmWindow() != nullptr; }, std::chrono::seconds(20)));
    EXPECT_EQ(sent(QStringLiteral("SELECT EXISTS (SELECT 1 FROM S.T)")), 2) << "asked again before Save";
    // Kept for the second Save, where a pointer different from this one shows that a new preview
    // has been made.
    QBSQLPreviewSQLConfirmWindowController* preview = m_window->sqlConfirmWindow();
    EXPECT_EQ(preview->titleText(), QStringLiteral("Alter table 'S.T'?"));
    EXPECT_EQ(preview->acceptTitle(), QStringLiteral("Apply"));
    // Without a transaction a failed statement does not undo those before it. That is why the
    // designer has to keep apart what was applied and what is still pending.
    EXPECT_FALSE(preview->useTransaction());
    // The failure of the second statement does not keep the preview open: it closes, and the
    // designer itself reports the partial result, hence true here.
    ASSERT_TRUE(applyPreview(true)) << "the sheet of the whole script ends";
    EXPECT_FALSE(m_window->windowHasClosed());
    ASSERT_EQ(m_window->appliedStatements().size(), 1) << m_dialogs.alerts.join(u'|').toStdString();
    EXPECT_TRUE(m_window->appliedStatements().first().contains(QStringLiteral("ADD COLUMN"))) << m_window->appliedStatements().first().toStdString();
    EXPECT_TRUE(m_dialogs.alerts.contains(QStringLiteral("Some changes were applied.")));
    EXPECT_TRUE(m_dialogs.informative.join(u'|').contains(QStringLiteral("This statement failed:\n\n")
                                                         + statements.at(1)->targetQuery().trimmed()))
        << m_dialogs.informative.join(u'|').toStdString();
    // The design was read again, so the recorded actions are gone. The failed statement lives on
    // as pending text, and that alone keeps alterScript() filled and Save enabled.
    EXPECT_TRUE(m_window->alterTableLogic().alterTableActions().isEmpty());
    ASSERT_EQ(m_window->pendingStatements().size(), 1);
    EXPECT_TRUE(m_window->pendingStatements().first().contains(QStringLiteral("TITLE"))) << m_window->pendingStatements().first().toStdString();
    EXPECT_FALSE(m_window->alterScript().contains(QStringLiteral("ADD COLUMN"))) << m_window->alterScript().toStdString();
    EXPECT_TRUE(m_window->saveButton()->isEnabled());
    // One notice for the first Save, since part of the script did change the table.
    EXPECT_EQ(altered, QList<QStringList>{(QStringList{QStringLiteral("S"), QStringLiteral("T")})});
    // Number of times the add has been sent so far; it has to be the same after the second Save.
    const qsizetype addSent = sent(statements.at(0)->targetQuery());

    // Both succeed: the sheet ends with 1.
    answerStatement(statements.at(1)->targetQuery(), ScriptedAnswers::changed(0));
    // The handler shares ownership of the number, so it can be written whenever the sheet ends.
    // The start value -1 means that the handler has not run yet.
    auto code = std::make_shared<int>(-1);
    m_window->beginSheetModalForWindow(nullptr, [code](int returned) { *code = returned; });
    m_window->onAccept();
    // Comparing with the first preview keeps the wait from ending on the old window, which the
    // designer may still return until the new data check is over.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_window->sqlConfirmWindow() != preview && m_window->sqlConfirmWindow(); },
                                      std::chrono::seconds(20)));
    ASSERT_TRUE(applyPreview(true));
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(sent(statements.at(0)->targetQuery()), addSent) << "what ran is not sent again";
    // The second entry is the notice for the second Save, which ran the remaining statement alone.
    EXPECT_EQ(altered, (QList<QStringList>{QStringList{QStringLiteral("S"), QStringLiteral("T")},
                                           QStringList{QStringLiteral("S"), QStringLiteral("T")}}));
}

TEST_F(SnowflakeTableDesigner, CancelEndsWithZeroAndDropsTheActions)
{
    open();
    columns()->addNewColumn();
    auto code = std::make_shared<int>(-1);
    m_window->beginSheetModalForWindow(nullptr, [code](int returned) { *code = returned; });
    // Taken after the sheet has begun and the column was added, so whatever Cancel might send
    // would raise the count.
    const qsizetype asked = m_answers.statements().size();
    m_window->onCancel();
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(m_window->windowHasClosed());
    // Gives a statement sent by mistake 50 ms to arrive before the count is compared.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(m_answers.statements().size(), asked) << "nothing recorded runs";
}

TEST_F(SnowflakeTableDesigner, IndexPageAndSheet)
{
    open();
    auto* indexes = m_window->tableDesignerViewController()->tableIndexDesignerViewController();

    // Three columns and an index on two: two entry rows and the adding row.
    const auto loaded = indexes->indexes().first();
    // The sheet is built directly on the loaded index, outside the page, and gets its choice of
    // columns from the column page.
    SnowflakeEditIndexWindowController sheet(loaded);
    sheet.setAllColumns(columns()->columns());
    sheet.windowDidLoad();
    EXPECT_EQ(sheet.numberOfRows(), 3);
    // The adding row offers unused columns, which is ID alone. Row 0 offers ID and its own NAME
    // but not QTY, because row 1 uses that one; this keeps a column from being put in the index
    // twice.
    EXPECT_EQ(sheet.entriesForColumnRow(2), (QStringList{QStringLiteral("Add column to index"), QStringLiteral("ID")}));
    EXPECT_EQ(sheet.entriesForColumnRow(0), (QStringList{QStringLiteral("Remove column from index"), QStringLiteral("ID"), QStringLiteral("NAME")}));
    sheet.setObjectValue(2, QStringLiteral("Column"), 0);
    EXPECT_EQ(sheet.columnEntries().size(), 2) << "the adding row's first item adds nothing";
    // Item 1 of the adding row is ID. That makes three entries, and as no column is left the
    // adding row goes, so the row count stays at 3.
    sheet.setObjectValue(2, QStringLiteral("Column"), 1);
    EXPECT_EQ(sheet.numberOfRows(), 3) << "every column used: no adding row";
    EXPECT_EQ(sheet.columnEntries().size(), 3);
    // On an entry row item 0 removes the entry. NAME goes, QTY moves up to position 0 and ID stays
    // behind it.
    sheet.setObjectValue(0, QStringLiteral("Column"), 0);
    ASSERT_EQ(sheet.columnEntries().size(), 2);
    EXPECT_EQ(sheet.columnEntries().at(0)->name, QStringLiteral("QTY"));
    EXPECT_EQ(loaded->columns.size(), 2) << "the model changes only on Accept";

    // PRIMARY in any case alerts; only "PRIMARY" refuses editing.
    auto primary = std::make_shared<SnowflakeIndexModel>();
    primary->indexName = QStringLiteral("primary");
    // The page hands its list out as const, so the cast is what lets the test put a made-up index
    // into the page's own list without recording an action. The shared pointer is kept, so
    // renaming it below changes row 1 as well.
    const_cast<QList<std::shared_ptr<SnowflakeIndexModel>>&>(indexes->indexes()).append(primary);
    indexes->handleDeleteIndex(1);
    indexes->indexTableViewDoubleClicked(1);
    EXPECT_EQ(m_dialogs.alerts, (QStringList{QStringLiteral("Unable to remove PRIMARY index"), QStringLiteral("Unable to modify PRIMARY index")}));
    EXPECT_TRUE(indexes->shouldEditRow(1));
    primary->indexName = QStringLiteral("PRIMARY");
    EXPECT_FALSE(indexes->shouldEditRow(1));
    EXPECT_TRUE(indexes->shouldEditRow(0));
    // Neither refused call on the primary index left an action behind.
    EXPECT_TRUE(m_window->alterTableLogic().alterTableActions().isEmpty());

    // A new index: Cancel adds nothing; Accept one selected row and one action.
    indexes->addNewIndex();
    ASSERT_TRUE(indexes->editIndexWindowController());
    indexes->editIndexWindowController()->onCancel();
    // Two rows are the loaded index and the made-up primary one; the cancelled index was not kept.
    EXPECT_EQ(indexes->indexes().size(), 2);
    indexes->addNewIndex();
    // The same sheet is used for all three accepts, as the two refused ones leave it open. The
    // name is checked before the columns, so the alerts come one at a time.
    SnowflakeEditIndexWindowController* added = indexes->editIndexWindowController();
    added->onAccept();
    EXPECT_EQ(m_dialogs.alerts.last(), QStringLiteral("Index name is required."));
    added->indexNameTextField()->setText(QStringLiteral("IX_NEW"));
    added->onAccept();
    EXPECT_EQ(m_dialogs.alerts.last(), QStringLiteral("You must specify at least one column."));
    // A new index has no entries, so row 0 is the adding row and item 1 its first free column.
    added->setObjectValue(0, QStringLiteral("Column"), 1);
    added->uniqueButton()->click();
    added->onAccept();
    // The page takes over the finished index on a later turn of the event loop.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    ASSERT_EQ(indexes->indexes().size(), 3);
    EXPECT_EQ(indexes->indexTableView()->selectedRow(), 2);
    EXPECT_TRUE(indexes->indexes().last()->isUnique);
    EXPECT_EQ(m_window->alterTableLogic().alterTableActions().size(), 1);
    EXPECT_TRUE(m_window->saveButton()->isEnabled());
}

TEST_F(SnowflakeTableDesigner, TheIndexPageReloadsFromTheServerAndTheDetailsPageHasNoTab)
{
    open();
    auto* view = m_window->tableDesignerViewController();
    auto* indexes = view->tableIndexDesignerViewController();
    ASSERT_EQ(indexes->indexes().size(), 1);
    indexes->handleDeleteIndex(0);
    ASSERT_TRUE(indexes->indexes().isEmpty());
    // Counted before the reload, so the check holds however many times opening the page asked.
    const int asked = sent(QStringLiteral("SHOW INDEXES IN TABLE S.T"));
    indexes->listButtons()->clickSegment(MorrowDesignerListPane::ReloadSegment);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !indexes->isLoading(); }, std::chrono::seconds(20)));
    EXPECT_EQ(sent(QStringLiteral("SHOW INDEXES IN TABLE S.T")), asked + 1);
    // The deleted index is back in the list because the server still has it: the delete is so far
    // just a recorded action, and the reload leaves that action in place.
    EXPECT_EQ(indexes->indexes().size(), 1);
    EXPECT_EQ(m_window->alterTableLogic().alterTableActions().size(), 1);

    SnowflakeTableDetailsViewController* details = view->tableDetailsViewController();
    ASSERT_TRUE(details);
    // The details page sits at index 2 of the stack, but the tab bar has two tabs, so no tab leads
    // to it.
    EXPECT_EQ(view->tabView()->indexOf(details), 2);
    EXPECT_EQ(view->tabBar()->count(), 2);
    EXPECT_EQ(details->tablePath(), (QStringList{QStringLiteral("S"), QStringLiteral("T")}));
    ASSERT_TRUE(details->dbc());
    // The cast turns the view pointer into its delegate base, so that both sides of the comparison
    // have the same type.
    EXPECT_EQ(details->delegate(), static_cast<TableDesignerDelegate*>(view));
}

TEST_F(SnowflakeTableDesigner, ForeignKeySheetChecksPairsRulesAndTargets)
{
    auto fresh = std::make_shared<SnowflakeForeignKeyModel>();
    // The key is marked as new and the sheet is used alone, without a designer window behind it.
    fresh->isNewKey = true;
    SnowflakeEditForeignKeyWindowController sheet(fresh, {QStringLiteral("S"), QStringLiteral("T")});
    sheet.setDbc(SnowflakeTest::details());
    sheet.windowDidLoad();
    // One empty pair; the local table is the target until the list arrives.
    EXPECT_EQ(sheet.columnMapping().size(), 1);
    EXPECT_EQ(sheet.targetTablePopupButton()->currentText(), QStringLiteral("S.T"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !sheet.isLoading(); }, std::chrono::seconds(20)));
    EXPECT_EQ(sheet.possibleColumnsInLocalTable(), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("QTY")}));
    QStringList titles;
    for (int i = 0; i < sheet.targetTablePopupButton()->count(); ++i)
        titles.append(sheet.targetTablePopupButton()->itemText(i));
    // S.T stands here twice: once as the entry put in before loading and once from the server's
    // list. The entry for S.O'K is therefore item 2, the number used further down.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("S.T"), QStringLiteral("S.C"), QStringLiteral("S.O'K"), QStringLiteral("S.T")}));

    // The alerts in order: a pair without columns, no pair, no name.
    sheet.onAccept();
    EXPECT_EQ(m_dialogs.alerts.value(0), QStringLiteral("Not all columns specified."));
    // With the half-filled pair gone no pair is left, which leads to the second alert.
    sheet.removeColumnsAtIndex(0);
    sheet.onAccept();
    EXPECT_EQ(m_dialogs.alerts.value(1), QStringLiteral("Foreign keys must have atleast one column."));

    // A new target keeps the number of pairs and empties them; a quote in its name lists its columns.
    sheet.addColumns();
    sheet.addColumns();
    // Row 0 gets a local column first, so that the emptying caused by the new target can be seen.
    sheet.setObjectValue(0, QStringLiteral("localColumn"), 0);
    sheet.targetTablePopupButton()->setCurrentIndex(2);
    // The handler is called directly after the index is set, and it starts another load for the
    // columns of the new target.
    sheet.targetTableChanged();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !sheet.isLoading(); }, std::chrono::seconds(20)));
    ASSERT_EQ(sheet.columnMapping().size(), 2);
    EXPECT_TRUE(sheet.columnMapping().at(0)->localColumn().isEmpty());
    EXPECT_EQ(sheet.possibleColumnsInTargetTable(), QStringList{QStringLiteral("K1")});
    // The local columns ID and NAME are both paired with K1, the single column of the target. The
    // sheet accepts the repeated target, and the next alert is about the missing name.
    for (int row = 0; row < 2; ++row) {
        sheet.setObjectValue(row, QStringLiteral("localColumn"), row);
        sheet.setObjectValue(row, QStringLiteral("targetColumn"), 0);
    }
    sheet.onAccept();
    EXPECT_EQ(m_dialogs.alerts.value(2), QStringLiteral("Foreign key name required"));
    sheet.foreignKeyNameTextField()->setText(QStringLiteral("FK_NEW"));
    sheet.onUpdatePopupButton()->setCurrentIndex(0);
    sheet.onDeletePopupButton()->setCurrentIndex(1);
    sheet.onAccept();
    EXPECT_TRUE(sheet.windowHasClosed());
    // The path is stored as separate raw parts, so the quote in O'K is kept as it is and not
    // escaped in the model.
    EXPECT_EQ(fresh->targetTablePath(), (QStringList{QStringLiteral("S"), QStringLiteral("O'K")}));
    EXPECT_TRUE(fresh->onUpdate.isEmpty()) << "item 0 is no rule";
    EXPECT_EQ(fresh->onDelete, QStringLiteral("CASCADE"));
    EXPECT_EQ(fresh->columnMapping().size(), 2);
}

TEST_F(SnowflakeTableDesigner, ForeignKeyPageRecordsAddsEditsAndDrops)
{
    open();
    auto* view = m_window->tableDesignerViewController();
    // The key page loads on its first visit, so the tab has to be chosen before a row can be
    // double-clicked.
    view->selectTab(1);
    auto* keys = view->tableForeignKeyDesignerViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return keys->isLoaded() && !keys->isLoading(); }, std::chrono::seconds(20)));
    keys->foreignKeyTableViewDoubleClicked(0);
    SnowflakeEditForeignKeyWindowController* sheet = keys->editForeignKeyWindowController();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !sheet->isLoading(); }, std::chrono::seconds(20)));
    EXPECT_EQ(sheet->targetTablePopupButton()->currentText(), QStringLiteral("S.C"));
    EXPECT_EQ(sheet->onDeletePopupButton()->currentText(), QStringLiteral("CASCADE"));
    // Item 0 stands for no rule, so this edit takes the cascade away.
    sheet->onDeletePopupButton()->setCurrentIndex(0);
    sheet->onAccept();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    // As with columns, the page shows the edited copy while foreignKeys() keeps the loaded key,
    // whose name is needed to drop the old constraint.
    EXPECT_EQ(keys->objectValue(0, QStringLiteral("OnDelete")).toString(), QString());
    EXPECT_EQ(keys->foreignKeys().at(0)->onDelete, QStringLiteral("CASCADE")) << "the loaded key stays as loaded";
    EXPECT_EQ(m_window->alterTableLogic().alterTableActions().size(), 1);
    EXPECT_TRUE(m_window->alterScript().contains(QStringLiteral("DROP CONSTRAINT FK_T_C"))) << m_window->alterScript().toStdString();
    keys->handleDropForeignKey(0);
    EXPECT_TRUE(keys->foreignKeys().isEmpty());
    // Dropping a key that was already edited still leaves one action, not an edit followed by a
    // drop.
    EXPECT_EQ(m_window->alterTableLogic().alterTableActions().size(), 1);
}
