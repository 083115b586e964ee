#include "QBSharedTestSupport.h"

#include "Editor/QBTextView.h"
#include "Grid/QBResultSetViewController.h"
#include "Query/QBQueryTabResultsViewController.h"
#include "Query/QBQueryTabViewController.h"
#include "Query/QueryTabViewControllerDelegate.h"
#include "Sheets/QBProgressWindowController.h"
#include "Tabs/TabModel.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Favorites/QBFavoriteQuery.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Preferences/SQLPreferences.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowCore/Rating/MorrowRateHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include "MorrowTestSupport.h"
#include "Scripted/ScriptedClient.h"
#include "ScriptedSQLDBC.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class MenuTitles : public QueryTabViewControllerDelegate {
public:
    void requestMainMenuUpdate(QWidget*) override { ++menuUpdates; }
    void queryTabViewControllerModifyExecuteMenuString(QBQueryTabViewController*, const QString& title) override
    {
        titles.append(title);
    }
    QStringList titles;
    int menuUpdates = 0;
};

// The rating counters of these tests stay out of the user's stores.
void parkRatingCounters()
{
    static QTemporaryDir folder;
    static QBUserDefaults defaults(folder.filePath(QStringLiteral("rating.ini")));
    MorrowRateHelper::setUp({QBCloudStorage(QString(), QString()), &defaults, QStringLiteral("1")});
}

// A server whose table t has 1000 rows of (id, name, amount).
std::shared_ptr<ScriptedServer> queryTabServer()
{
    auto server = std::make_shared<ScriptedServer>();
    ScriptedTable table{{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("amount")},
                        {QStringLiteral("integer"), QStringLiteral("text"), QStringLiteral("double")},
                        {QStringLiteral("id")},
                        {}};
    for (qint64 id = 1; id <= 1000; ++id)
        table.rows.append({id, QStringLiteral("name %1").arg(id), double(id) * 1.25});
    table.name = QStringLiteral("t");
    server->addTable(std::move(table));
    return server;
}

class QueryTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        style = MorrowApplicationPreferences::sharedInstance().queryExecutionStyle();
        tableDbc = ScriptedSQLDBC::make(QStringLiteral("query-tab-tests"), queryTabServer());
        tab = std::make_unique<QBQueryTabViewController>();
        tab->setServerDelegate(&menu);
        tab->resize(1280, 800);
        tab->loadViewIfNeeded();
    }
    void TearDown() override
    {
        MorrowApplicationPreferences::sharedInstance().setQueryExecutionStyle(style);
        if (tab) {
            // A run still going ends before the tab goes.
            MorrowTest::waitUntil([&] { return !tab->runState()->workerActive.load(); }, std::chrono::seconds(10));
            tab->cleanup();
        }
        tab.reset();
    }
    // Starts a run with the text and waits for its end.
    bool run(const QString& text, qint64 executionStyle = -1, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        tab->setQueryText(text);
        QSignalSpy finished(tab.get(), &QBQueryTabViewController::queryExecutionDidFinish);
        if (executionStyle >= 0)
            tab->startQueryExecution(executionStyle);
        else
            tab->onExecute(QVariant());
        return finished.count() > 0 || finished.wait(int(timeout.count()));
    }
    QString messages() const { return tab->queryTabResultsViewController()->messagesText().string(); }
    bool warningShown() const
    {
        const auto* icon = tab->findChild<QLabel*>(QStringLiteral("statusWarningIcon"));
        return icon && !icon->isHidden();
    }

    std::shared_ptr<MorrowDBC> tableDbc;
    RecordingDialogProvider dialogs;
    MenuTitles menu;
    std::unique_ptr<QBQueryTabViewController> tab;
    qint32 style = 0;
};

} // namespace

TEST_F(QueryTab, WithoutConnectionOnlyAnAlert)
{
    tab->setQueryText(QStringLiteral("SELECT 1"));
    tab->onExecute(QVariant());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("No connection selected"));
    EXPECT_EQ(dialogs.alerts.first().informativeText,
              QStringLiteral("In order to execute a query, you must first select a connection."));
    EXPECT_FALSE(tab->isRunning());
}

TEST_F(QueryTab, EmptyRunAndSpecialWords)
{
    tab->setDbc(tableDbc);
    ASSERT_TRUE(run(QString()));
    EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished 0 queries with 0 records. ")));
    EXPECT_TRUE(tab->statusText().endsWith(QStringLiteral(" seconds.")));
    // It never reached the pool: the details stay the tab's own.
    EXPECT_TRUE(tab->dbc()->clientUUID().isEmpty());
    EXPECT_FALSE(tab->isRunning());
    EXPECT_EQ(menu.titles.value(0), QStringLiteral("Cancel query"));
    EXPECT_EQ(menu.titles.last(), QStringLiteral("Run query"));

    parkRatingCounters();
    tab->setQueryText(QStringLiteral("  RATE;  "));
    const auto holder = tab->resultSetHelper();
    tab->onExecute(QVariant());
    EXPECT_FALSE(tab->isRunning());
    EXPECT_EQ(tab->resultSetHelper(), holder);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(QueryTab, FinishedRunsCountTowardsTheRatingPromptExceptOnTheSample)
{
    startFreshRatingCounters(QStringLiteral("7"));
    const auto counted = [](qint64 expected) {
        return MorrowTest::waitUntil([&] { return MorrowRateHelper::queryCompleteCount() == expected; }, std::chrono::seconds(10));
    };
    tab->setDbc(tableDbc);
    ASSERT_TRUE(run(QStringLiteral("ROWS 1")));
    EXPECT_TRUE(counted(1));
    // A failed run has finished too.
    ASSERT_TRUE(run(QStringLiteral("FAIL no such column near nope FROM t")));
    EXPECT_TRUE(counted(2));

    auto sample = ScriptedSQLDBC::make(QStringLiteral("query-tab-sample"), queryTabServer());
    sample->setIsSampleDBC(true);
    tab->setDbc(sample);
    ASSERT_TRUE(run(QStringLiteral("ROWS 1")));
    QBDispatch::waitForWorkers(10000);
    EXPECT_EQ(MorrowRateHelper::queryCompleteCount(), 2);

    // The tenth run asks once; later runs of the version count nothing.
    tab->setDbc(tableDbc);
    for (int i = 0; i < 7; ++i)
        MorrowRateHelper::increaseQueryCompleteCount();
    EXPECT_FALSE(MorrowRateHelper::shouldRate());
    ASSERT_TRUE(run(QStringLiteral("ROWS 1")));
    EXPECT_TRUE(MorrowTest::waitUntil([] { return MorrowRateHelper::lastRateAppVersion() == 7; }, std::chrono::seconds(10)));
    ASSERT_TRUE(run(QStringLiteral("ROWS 1")));
    QBDispatch::waitForWorkers(10000);
    EXPECT_EQ(MorrowRateHelper::queryCompleteCount(), 10);
    parkRatingCounters();
}

TEST_F(QueryTab, TwoSelectsGiveTwoGridsAndTheirMessages)
{
    tab->setDbc(tableDbc);
    ASSERT_TRUE(run(QStringLiteral("SELECT * FROM t;\nROWS 3;")));
    const auto grids = tab->queryTabResultsViewController()->resultViewHolder();
    ASSERT_EQ(grids.size(), 2);
    EXPECT_EQ(grids.at(0)->resultSet()->numberOfRows(), 1000u);
    EXPECT_EQ(grids.at(1)->resultSet()->numberOfRows(), 3u);
    EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished 2 queries with 1,003 records. ")));
    EXPECT_TRUE(messages().contains(QStringLiteral("Connection ready. Took ")));
    EXPECT_TRUE(messages().contains(QStringLiteral(" (Line 1).")));
    EXPECT_TRUE(messages().contains(QStringLiteral(" (Line 2).")));
    EXPECT_TRUE(messages().contains(QStringLiteral("Finished. Total time: ")));
    EXPECT_EQ(tab->queryTabResultsViewController()->selectedTabIndex(), 0);
    // The run gave the tab a dedicated client, kept for the next run.
    EXPECT_FALSE(tab->dbc()->clientUUID().isEmpty());
}

// The status counts the statements that ran: a comment line is none, and a
// run stopped by an error says where it stopped and what it left unrun.
TEST_F(QueryTab, CountsAreOfStatementsRunAndAStoppedRunSaysWhere)
{
    tab->setDbc(tableDbc);
    ASSERT_TRUE(run(QStringLiteral("ROWS 1;\nROWS 2;\n-- the end\n")));
    EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished 2 queries with 3 records. ")))
        << tab->statusText().toStdString();
    EXPECT_FALSE(messages().contains(QStringLiteral("Stopped at")));

    ASSERT_TRUE(run(QStringLiteral("ROWS 1;\nROWS 2;\n\nFAIL syntax error near SELEC 1;\nROWS 3;\nROWS 4;")));
    EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished 3 queries with error. 3 records. ")))
        << tab->statusText().toStdString();
    EXPECT_TRUE(messages().contains(QStringLiteral("Stopped at the error on line 4: 2 statements not run.\n")))
        << messages().toStdString();
    // The statements after the error show nothing: they never ran.
    EXPECT_EQ(tab->queryTabResultsViewController()->resultViewHolder().size(), 2);
    EXPECT_FALSE(messages().contains(QStringLiteral("(Line 5)")));

    ASSERT_TRUE(run(QStringLiteral("ROWS 1;\nFAIL syntax error near SELEC 1")));
    EXPECT_TRUE(messages().contains(QStringLiteral("Stopped at the error on line 2.\n"))) << messages().toStdString();

    // The line named is the failing statement's code, not the comments above it.
    ASSERT_TRUE(run(QStringLiteral("ROWS 1;\n\n-- the next one fails\n/* really */\nFAIL syntax error;\nROWS 2;")));
    EXPECT_TRUE(messages().contains(QStringLiteral("Stopped at the error on line 5: 1 statement not run.\n")))
        << messages().toStdString();
}

// A text holding NUL is never sent: a server would take the statement cut
// short at it, or refuse it. The run says why, and no statement ran.
TEST_F(QueryTab, ATextHoldingNulIsNotSent)
{
    RecordingDialogProvider dialogs;
    const std::shared_ptr<ScriptedServer> server = queryTabServer();
    tab->setDbc(ScriptedSQLDBC::make(QStringLiteral("nul-tests"), server));
    ASSERT_TRUE(run(QStringLiteral("ROWS 1;")));
    const int before = server->statementsRun.load();
    EXPECT_GT(before, 0);
    ASSERT_TRUE(run(QStringLiteral("ROWS 1;\nROWS 2") + QChar(u'\0') + QStringLiteral(";")));
    EXPECT_EQ(server->statementsRun.load(), before);
    ASSERT_FALSE(dialogs.alerts.isEmpty());
    EXPECT_TRUE(dialogs.alerts.last().messageText.contains(QStringLiteral("NUL character on line 2")))
        << dialogs.alerts.last().messageText.toStdString();
}

// A statement whose rows stop with an error part-way shows the rows read
// before it, and its grid says reading stopped there, with the error; the
// grids of the statements before it say nothing, and the next run starts clean.
TEST_F(QueryTab, AReadThatFailsPartWaySaysSoInItsGrid)
{
    tab->setDbc(tableDbc);
    ASSERT_TRUE(run(QStringLiteral("ROWS 3;\nROWS 5 FAIL AFTER 2 scan error: the value of column x is not a valid array;")));
    const QList<QBResultSetViewController*> grids = tab->queryTabResultsViewController()->resultViewHolder();
    ASSERT_EQ(grids.size(), 2);
    EXPECT_EQ(grids.at(0)->readFailureText(), QString());
    EXPECT_EQ(grids.at(1)->resultTableRowCount(), 2u);
    EXPECT_EQ(grids.at(1)->readFailureText().toStdString(),
              "Reading stopped after 2 rows: scan error: the value of column x is not a valid array.");

    ASSERT_TRUE(run(QStringLiteral("ROWS 3;")));
    const QList<QBResultSetViewController*> again = tab->queryTabResultsViewController()->resultViewHolder();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first()->readFailureText(), QString());
}

// A failed run marks the word the server names in the editor, puts the
// warning on the status line and brings Results to the front only when rows
// came back.
TEST_F(QueryTab, AFailedRunMarksTheFailingWordAndWarns)
{
    tab->setDbc(tableDbc);
    struct Case {
        QString text;
        QString marked;
        QString status;
        int frontTab;
    };
    const Case cases[] = {
        {QStringLiteral("ROWS 3;\nFAIL syntax error near SELEC 1;"), QStringLiteral("SELEC 1"),
         QStringLiteral("Finished 2 queries with error. 3 records. "), 0},
        {QStringLiteral("ROWS 1;\nFAIL no such column near nope FROM t;"), QStringLiteral("nope FROM"),
         QStringLiteral("Finished 2 queries with error. 1 record. "), 0},
        {QStringLiteral("FAIL no such column near nope FROM t"), QStringLiteral("nope FROM"),
         QStringLiteral("Finished with error. 0 records. "), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(run(c.text));
        const qint64 at = c.text.indexOf(c.marked);
        const qint64 length = c.marked.indexOf(u' ');
        EXPECT_EQ(MorrowMarkedErrorRanges(tab->queryTextView()->document()), (QList<QBRange>{{at, length}}));
        // The caret is taken to the error.
        EXPECT_EQ(tab->queryTextView()->selectedRange(), (QBNXRange{at, 0}));
        EXPECT_TRUE(tab->statusText().startsWith(c.status)) << tab->statusText().toStdString();
        EXPECT_TRUE(warningShown());
        EXPECT_EQ(tab->queryTabResultsViewController()->selectedTabIndex(), c.frontTab);
    }
    // The next run starts unmarked and, succeeding, stays so.
    ASSERT_TRUE(run(QStringLiteral("ROWS 1")));
    EXPECT_TRUE(MorrowMarkedErrorRanges(tab->queryTextView()->document()).isEmpty());
    EXPECT_FALSE(warningShown());
    EXPECT_TRUE(messages().contains(QStringLiteral("Statement completed successfully. (1 result).")))
        << messages().toStdString();
}

TEST_F(QueryTab, CaretStatementAndSelection)
{
    MorrowApplicationPreferences::sharedInstance().setQueryExecutionStyle(1);
    tab->setDbc(tableDbc);
    const QString text = QStringLiteral("ROWS 1;\nROWS 2;\nROWS 3;");
    tab->setQueryText(text);
    QBTextView* editor = tab->queryTextView();
    editor->setSelectedRange(QBNXRange{text.indexOf(QStringLiteral("S 2")), 0});
    EXPECT_TRUE(tab->executeButtonTitle().startsWith(QStringLiteral("Run current")));
    QSignalSpy finished(tab.get(), &QBQueryTabViewController::queryExecutionDidFinish);
    tab->onExecute(QVariant());
    ASSERT_TRUE(finished.wait(20000));
    auto grids = tab->queryTabResultsViewController()->resultViewHolder();
    ASSERT_EQ(grids.size(), 1);
    EXPECT_EQ(grids.first()->resultSet()->numberOfRows(), 2u);
    EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished with 2 records. "))) << tab->statusText().toStdString();

    // A selection runs what it covers, and the button says so.
    editor->setSelectedRange(QBNXRange{0, text.indexOf(QStringLiteral("ROWS 3"))});
    EXPECT_TRUE(tab->executeButtonTitle().startsWith(QStringLiteral("Run selected")));
    EXPECT_EQ(tab->favoriteAddCurrentMenuItem()->text(), QStringLiteral("Add selected query as favorite"));
    tab->onExecute(QVariant());
    ASSERT_TRUE(finished.wait(20000));
    grids = tab->queryTabResultsViewController()->resultViewHolder();
    ASSERT_EQ(grids.size(), 2);
    EXPECT_EQ(grids.at(1)->resultSet()->numberOfRows(), 2u);
}

TEST_F(QueryTab, CancellingARun)
{
    // Before any client exists a cancel only beeps.
    tab->cancelExecution(QVariant());
    EXPECT_EQ(tab->beepCount(), 1);

    auto server = std::make_shared<ScriptedServer>();
    server->fillRule = MorrowFillRule{0, 1, false};
    tab->setDbc(ScriptedSQLDBC::make(QStringLiteral("cancel-tests"), server));
    tab->setQueryText(QStringLiteral("ROWS 1000 SLOW 20"));
    QSignalSpy finished(tab.get(), &QBQueryTabViewController::queryExecutionDidFinish);
    tab->onExecute(QVariant());
    ASSERT_TRUE(tab->isRunning());
    EXPECT_TRUE(tab->executeButtonTitle().startsWith(QStringLiteral("Cancel")));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tab->runState()->currentClient() != nullptr; }));

    LogCapture log;
    tab->cancelExecution(QVariant());
    EXPECT_TRUE(tab->isCancelling());
    EXPECT_EQ(tab->executeButtonTitle(), QStringLiteral("Cancelling"));
    EXPECT_FALSE(tab->isExecuteButtonEnabled());
    tab->cancelExecution(QVariant());
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Already cancelling. Not doing anything.")));
    // Pressing Execute while the cancel finishes is ignored.
    tab->onExecute(QVariant());
    EXPECT_TRUE(log.hasMessage(QStringLiteral("onExecute - !executeButton.enabled. Not doing anything.")));

    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    EXPECT_FALSE(tab->isRunning());
    EXPECT_TRUE(tab->isExecuteButtonEnabled());
    EXPECT_TRUE(messages().contains(QStringLiteral("\n\nCommand cancelled by user.\nFinished. Total time: ")));
    EXPECT_EQ(tab->beepCount(), 1);
}

TEST_F(QueryTab, ARunWhileTheCancelledOneStillReturnsIsRefused)
{
    auto server = std::make_shared<ScriptedServer>();
    server->fillRule = MorrowFillRule{0, 1, false};
    tab->setDbc(ScriptedSQLDBC::make(QStringLiteral("busy-tests"), server));
    tab->setQueryText(QStringLiteral("ROWS 3 SLOW 1500"));
    QSignalSpy finished(tab.get(), &QBQueryTabViewController::queryExecutionDidFinish);
    tab->onExecute(QVariant());
    // The statement is under way: its set exists and its first row is slow.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !tab->resultSetHelper()->resultSets().isEmpty(); }));
    tab->cancelExecution(QVariant());
    // The cancel completes after a quarter second; the worker sleeps on.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !tab->isCancelling(); }));
    ASSERT_FALSE(tab->isRunning());
    ASSERT_TRUE(tab->runState()->workerActive.load());
    tab->onExecute(QVariant());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("The previous query is still stopping"));
    EXPECT_FALSE(tab->isRunning());
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(QueryTab, ALostConnectionRerunsOnlyWhatTheServerNeverGot)
{
    SQLPreferences::sharedInstance().setAutomaticReconnect(true);
    auto server = std::make_shared<ScriptedServer>();
    tab->setDbc(ScriptedSQLDBC::make(QStringLiteral("lost-tests"), server));
    // The server had the statement when the connection went: it may have run it, so it is not sent again.
    for (const QString& text : {QStringLiteral("FAIL Lost connection to MySQL server during query"),
                                QStringLiteral("OK 1;\nOK 2;\nFAIL Lost connection to MySQL server during query"),
                                QStringLiteral("LOSE")}) {
        server->statementsRun = 0;
        ASSERT_TRUE(run(text));
        EXPECT_EQ(server->statementsRun.load(), text.count(u'\n') + 1) << text.toStdString();
        EXPECT_TRUE(tab->statusText().contains(QStringLiteral(" with error."))) << text.toStdString() << " / " << tab->statusText().toStdString();
    }
    EXPECT_TRUE(messages().contains(QStringLiteral("server closed the connection unexpectedly"))) << messages().toStdString();
    EXPECT_EQ(tab->queryTabResultsViewController()->selectedTabIndex(), 1);

    // The connection the last run lost is made again for the next one.
    server->statementsRun = 0;
    ASSERT_TRUE(run(QStringLiteral("OK 1")));
    EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished"))) << tab->statusText().toStdString();
    EXPECT_FALSE(tab->statusText().contains(QStringLiteral(" with error."))) << tab->statusText().toStdString();
}

TEST_F(QueryTab, SwitchingConnectionReleasesTheOldClient)
{
    auto server = std::make_shared<ScriptedServer>();
    tab->setDbc(ScriptedSQLDBC::make(QStringLiteral("switch-tests"), server));
    ASSERT_TRUE(run(QStringLiteral("OK 1")));
    const QString uuid = tab->dbc()->clientUUID();
    ASSERT_FALSE(uuid.isEmpty());
    EXPECT_EQ(server->disconnects.load(), 0);

    // The same connection again keeps the client.
    tab->setDbc(tab->dbc()->copyWithZone());
    EXPECT_EQ(tab->dbc()->clientUUID(), uuid);

    tab->setDbc(tableDbc);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return server->disconnects.load() == 1; }));
    EXPECT_TRUE(tab->dbc()->clientUUID().isEmpty());
}

TEST_F(QueryTab, CollapsedResultsKeepThirtyPointsThroughWindowResizes)
{
    tab->show();
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    tab->expandResults();
    EXPECT_GT(tab->resultsPaneHeight(), 30);
    EXPECT_TRUE(tab->areResultsVisible());
    tab->collapseResults();
    EXPECT_EQ(tab->resultsPaneHeight(), 30);
    EXPECT_FALSE(tab->areResultsVisible());
    // The strip shows its tabs whole.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    QBQueryTabResultsViewController* results = tab->queryTabResultsViewController();
    const auto* tabs = results->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    EXPECT_GE(tabs->height(), tabs->sizeHint().height());
    EXPECT_LE(tabs->mapTo(results, QPoint(0, tabs->height())).y(), results->height());
    for (int height : {600, 900, 500}) {
        tab->resize(1280, height);
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        EXPECT_EQ(tab->resultsPaneHeight(), 30) << height;
    }
    tab->restoreSplitViewSize(300);
    EXPECT_EQ(tab->mainSplitView()->sizes().value(0), 300);
    tab->restoreSplitViewSize(10);
    EXPECT_EQ(tab->resultsPaneHeight(), 30);
    // A run opens the pane again.
    tab->setDbc(tableDbc);
    ASSERT_TRUE(run(QStringLiteral("ROWS 1")));
    EXPECT_GT(tab->resultsPaneHeight(), 30);
}

TEST_F(QueryTab, ChoosingAFavouriteReplacesTheWholeTextWithItsNamedQuery)
{
    // The favourites menu puts the favourite in place of the text, named by
    // a comment line, as one undoable edit; the selection does not narrow it.
    tab->setQueryText(QStringLiteral("select 1;\nselect 2;"));
    QBTextView* editor = tab->queryTextView();
    ASSERT_NE(editor, nullptr);
    editor->setSelectedRange(QBNXRange{10, 9});
    auto favorite = std::make_shared<QBFavoriteQuery>();
    favorite->setFavoriteName(QStringLiteral("Daily orders"));
    favorite->setFavoriteQuerySQL(QStringLiteral("SELECT * FROM t"));
    tab->onFavoriteItem(favorite);
    EXPECT_EQ(editor->string(), QStringLiteral("-- Daily orders\nSELECT * FROM t"));
    EXPECT_EQ(editor->selectedRange().location, 0);
    EXPECT_EQ(editor->selectedRange().length, editor->string().size());
    editor->undo();
    EXPECT_EQ(editor->string(), QStringLiteral("select 1;\nselect 2;"));

    auto unnamed = std::make_shared<QBFavoriteQuery>();
    unnamed->setFavoriteQuerySQL(QStringLiteral("SELECT 1"));
    tab->onFavoriteItem(unnamed);
    EXPECT_EQ(editor->string(), QStringLiteral("-- Unnamed query\nSELECT 1"));
}

TEST_F(QueryTab, ALongScriptIsFormattedUnderAProgressSheetOnTheTabsWindow)
{
    tab->show();
    const QString script = QStringLiteral("select id, name from t where id = 1;\n").repeated(QBTextView::formatInBackgroundLength / 36 + 1);
    tab->setQueryText(script);
    QBTextView* editor = tab->queryTextView();
    ASSERT_NE(editor, nullptr);
    QSignalSpy formatted(editor, &QBTextView::queryFormatted);
    dialogs.response = QBAlertFirstButtonReturn; // Format Script
    tab->onFormatQuery(QVariant());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("Format the whole script?"));
    EXPECT_EQ(editor->string(), script) << "formatted on a worker, not at once";
    EXPECT_NE(tab->window()->findChild<QBProgressWindowController*>(QStringLiteral("formatQueryProgress")), nullptr);
    ASSERT_TRUE(formatted.count() > 0 || formatted.wait(60000));
    EXPECT_TRUE(formatted.first().first().toBool());
    EXPECT_NE(editor->string(), script);
    // Laid out: the select list on lines of its own.
    EXPECT_TRUE(editor->string().startsWith(QStringLiteral("select\n"), Qt::CaseInsensitive)) << editor->string().left(80).toStdString();
    EXPECT_TRUE(editor->string().contains(QStringLiteral("id,\n"))) << editor->string().left(80).toStdString();
    // The sheet goes once the work is done.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    const auto* sheet = tab->window()->findChild<QBProgressWindowController*>(QStringLiteral("formatQueryProgress"));
    EXPECT_TRUE(!sheet || !sheet->isVisible());
}

// The tab's mark says whether the text differs from the one it was given,
// edit by edit: back to the same text the mark goes, wherever the edits were
// and whatever the length on the way.
TEST_F(QueryTab, TheEditedMarkFollowsWhetherTheTextIsTheCleanOne)
{
    TabModel model;
    model.setTitle(QStringLiteral("Query 1"));
    tab->setTabModel(&model);
    const QString clean = QStringLiteral("select 1;\nselect 22;\nselect 333;\n");
    tab->setQueryText(clean);
    QBTextView* editor = tab->queryTextView();
    ASSERT_NE(editor, nullptr);
    struct Edit {
        qint64 location;
        qint64 length;
        QString text;
        bool marked;
    };
    const Edit edits[] = {
        {clean.size(), 0, QStringLiteral("x"), true},
        {clean.size(), 1, QString(), false},
        // The same length: one character changed, then changed back.
        {7, 1, QStringLiteral("4"), true},
        {7, 1, QStringLiteral("1"), false},
        // The last two lines swapped, then swapped back.
        {10, 23, QStringLiteral("select 333;\nselect 22;\n"), true},
        {10, 23, QStringLiteral("select 22;\nselect 333;\n"), false},
        // A line break turned into a space and back.
        {9, 1, QStringLiteral(" "), true},
        {9, 1, QStringLiteral("\n"), false},
        // A difference far from the last edit, which itself changes nothing.
        {0, 1, QStringLiteral("S"), true},
        {28, 1, QStringLiteral("3"), true},
        {0, 1, QStringLiteral("s"), false},
        // Removed at one place and added at another: the same length, two
        // differences apart, until both are undone.
        {1, 1, QString(), true},
        {31, 0, QStringLiteral("e"), true},
        {31, 1, QString(), true},
        {1, 0, QStringLiteral("e"), false},
        // The whole text replaced, by another and by itself.
        {0, 33, QStringLiteral("select 1;\nselect 22;\nselect 334;\n"), true},
        {0, 33, QStringLiteral("select 1;\nselect 22;\nselect 333;\n"), false},
    };
    for (const Edit& edit : edits) {
        QTextCursor cursor(editor->document());
        cursor.setPosition(int(edit.location));
        cursor.setPosition(int(edit.location + edit.length), QTextCursor::KeepAnchor);
        cursor.insertText(edit.text);
        EXPECT_EQ(TabModel::hasEditedMark(model.title()), edit.marked)
            << edit.location << " " << edit.text.toStdString() << ": " << editor->string().toStdString();
    }
    EXPECT_EQ(editor->string(), clean);
    tab->setTabModel(nullptr);
}
