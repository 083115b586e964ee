/*
 * Drives the NoSQL tab controller against a MongoDB server and checks what the user and the
 * surrounding window get to see. The fixture wires a tab to recording versions of the window, the
 * tab strip and the dialogs. A typical test seeds a collection, sets the connection, sets a filter
 * that starts the run, and keeps the event loop going until queryExecutionDidFinish arrives. It
 * then reads the labels, the result sets and the recorders. The screenshot suite saves pictures of
 * the same tab, and the last two tests fill a grid by hand and need no server.
 */
#include "Documents/NoSQLDocument.h"
#include "Query/QBNoSQLTabViewController.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabProtocol.h"
#include "NoSQL/NoSQLFilterView.h"
#include "NoSQL/NoSQLFilterViewModel.h"
#include "NoSQL/QBNoSQLFilterViewController.h"
#include "NoSQL/SortPopoverView.h"
#include "Query/QBNoSQLJsonResultsViewController.h"
#include "Query/QBQueryTabResultsViewController.h"

#include "Connection/MongoDBDatabaseConnectionDetails.h"
#include "Grid/QBResultSetViewController.h"
#include "Grid/QBResultsTableView.h"
#include "MongoDBTestSupport.h"
#include "MorrowEditorScreenshotTheme.h"
#include "MorrowTestSupport.h"
#include "QBSharedTestSupport.h"

#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowCore/Rating/MorrowRateHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The tab strip's side of a tab: what it was told.
class RecordingTabStrip : public QObject, public TabProtocol {
public:
    // Starts and finishes are counted rather than flagged, so a test can tell that one run
    // reported each of them exactly once.
    void tabStartedProcess(TabModel*) override { ++started; }
    void tabFinishedProcess(TabModel*) override { ++finished; }
    void tabSetWarning(TabModel*, const QString& message) override { warnings.append(message); }
    void tabClearWarning(TabModel*) override {}
    int started = 0;
    int finished = 0;
    // Keeps each message even after the tab clears its warning, because tabClearWarning does
    // nothing here.
    QStringList warnings;
};

// The window's side: its open connections and the run menu's title.
class RecordingWindow : public QObject, public QBNoSQLTabViewControllerDelegate {
public:
    QList<std::shared_ptr<MorrowDBC>> allRootConnections() override { return connections; }
    QStringList databasesForConnectionDetails(const std::shared_ptr<MorrowDBC>&) override { return {}; }
    void noSQLTabModifyExecuteMenuString(QBNoSQLTabViewController*, const QString& title) override
    {
        // Titles are kept in order of arrival, so the change to "Cancel query" and back can be
        // checked after the run is over.
        menuTitles.append(title);
    }
    void noSQLTabDatabaseConnectionChanged(QBNoSQLTabViewController*) override { ++connectionChanges; }
    QList<std::shared_ptr<MorrowDBC>> connections;
    QStringList menuTitles;
    int connectionChanges = 0;
};

// Builds the expected count as the machine's locale writes it, since the label differs from one
// system to another: 1000 is 1,000 in US English and 1.000 in German. The default number options
// keep the group separators in.
QString noSQLCount(quint64 value)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(qulonglong(value));
}

// Polls the condition while running the event loop, because queued signals and timers are
// delivered only when this thread processes events; a plain sleep would never see a run end. A
// condition that already holds returns true without processing anything. When the time is up it
// returns false, so callers have to check the result.
bool waitForTab(const std::function<bool()>& condition, int milliseconds = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        // Keeps the loop from using a full core while no events are pending.
        QThread::msleep(1);
    }
    return true;
}

// Gives each test a fresh tab of its own. The window and strip recorders are members, so they are
// destroyed only after TearDown has deleted the tab that was given pointers to them.
class NoSQLTabServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER(MongoTest::kServerVariable);
        // A separate database per test keeps collections apart that share a name: people holds
        // 1500 documents in one test, 40 in another and is not seeded at all in others.
        m_database = MongoTest::uniqueDatabase(QStringLiteral("tab"));
        m_details = MongoTest::details(m_database);
        m_window.connections = {m_details};
        m_tab = new QBNoSQLTabViewController();
        m_tab->setServerDelegate(static_cast<QBNoSQLTabViewControllerDelegate*>(&m_window));
        m_tab->setTabModel(new TabModel(m_tab));
        // The recorder fills both parameters because it is a QObject as well as a TabProtocol.
        m_tab->setDelegate(&m_strip, &m_strip);
        m_tab->resize(1280, 800);
        m_tab->loadViewIfNeeded();
        // Every text is kept because the "Running: " label is gone by the time a run has ended,
        // when the tests get to look.
        QObject::connect(m_tab, &QBNoSQLTabViewController::recordCountTextChanged,
                         [this](const QString& text) { m_labels.append(text); });
    }
    void TearDown() override
    {
        // The pointer is still null if SetUp ended before it created the tab.
        if (m_tab) {
            // A run or a cancellation may still be going when a test ends early on a failed
            // assertion. Deleting the tab waits for it, but for no longer than the default of
            // waitForTab.
            waitForTab([this] { return !m_tab->isRunning() && !m_tab->isCancelling(); });
            delete m_tab;
        }
    }
    // Only describes a run on one collection; nothing starts until the filter is handed to the
    // tab.
    QBNoSQLFilter collection(const QString& name) const
    {
        QBNoSQLFilter filter;
        filter.setCollectionPath({name});
        filter.setLimit(1000);
        return filter;
    }
    // Runs and waits for the run's end, including its last refresh.
    bool runToEnd(const QBNoSQLFilter& filter)
    {
        // The spy has to exist before the run starts, or a signal sent early would be missed and
        // the wait would last until its timeout.
        QSignalSpy finished(m_tab, &QBNoSQLTabViewController::queryExecutionDidFinish);
        // The second argument starts the run. Tests that pass false fill in the form and leave the
        // tab without results.
        m_tab->setFilter(filter, true);
        return waitForTab([&] { return finished.count() > 0; });
    }
    // Usable only once a run has been started, because resultSetHelper() is null until then.
    QList<QBDatabaseResultSetPtr> sets() const { return m_tab->resultSetHelper()->resultSets(); }

    // The alerts the tab raises are read back from here.
    RecordingDialogProvider m_dialogs;
    RecordingWindow m_window;
    RecordingTabStrip m_strip;
    QString m_database;
    std::shared_ptr<MongoDBDatabaseConnectionDetails> m_details;
    QBNoSQLTabViewController* m_tab = nullptr;
    QStringList m_labels;
};

} // namespace

TEST_F(NoSQLTabServer, ExecuteWithoutConnectionOnlyAlerts)
{
    // A collection is chosen but no connection, so the alert can only be about the connection.
    m_tab->setFilter(collection(QStringLiteral("people")), false);
    EXPECT_EQ(m_tab->serverAndDatabasePopupButton()->text(), QStringLiteral("Not connected"));
    m_tab->onExecute(QVariant());
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(m_dialogs.alerts.first().messageText, QStringLiteral("No connection selected"));
    EXPECT_EQ(m_dialogs.alerts.first().informativeText,
              QStringLiteral("In order to execute a filter, you must first select a connection."));
    EXPECT_FALSE(m_tab->isRunning());
    // The refusal comes before the tab strip hears of a start, so no finish is owed to it either.
    EXPECT_EQ(m_strip.started, 0);
    EXPECT_FALSE(m_tab->resultSetHelper());
}

TEST_F(NoSQLTabServer, ExecuteWithoutCollectionSaysSoAndOffersTheChoice)
{
    // A new tab of the database: a connection, no collection yet.
    m_tab->setDbc(m_details);
    m_tab->onExecute(QVariant());
    ASSERT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(m_dialogs.alerts.first().messageText, QStringLiteral("No collection selected"));
    EXPECT_FALSE(m_tab->isRunning());
    EXPECT_EQ(m_strip.started, 0);
    EXPECT_FALSE(m_tab->resultSetHelper());
    // Besides the alert, the tab opens the picker with the current connection already selected,
    // leaving just the collection to choose.
    QBServerDatabaseCollectionPickerViewController* picker = m_tab->serverDatabaseCollectionPickerViewController();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->selectedDBCId(), m_details->connectionId());
    // The picker stays open after onExecute, so the test closes it itself.
    m_tab->closeServerDatabasePicker(picker);
}

TEST_F(NoSQLTabServer, RunsOnOpenWithTheLimitAndShowsTheCount)
{
    // There are 1500 documents against a limit of 1000, so a total of 1000 below shows that the
    // limit was applied and not that the data ran out.
    ASSERT_TRUE(MongoTest::seedMany(m_database, QStringLiteral("people"), 1500, [](int n) {
        return QStringLiteral(R"({"n": %1, "name": "p%1"})").arg(n);
    }));
    m_tab->setDbc(m_details);
    auto* document = new NoSQLDocument(m_tab);
    document->setTabViewController(m_tab);
    // Checked before the first run, when there is nothing to export. The same action must be
    // allowed after the run.
    EXPECT_FALSE(document->validateMenuItem("onExportResultSetAsJSONMainMenuItem", QString()));
    ASSERT_TRUE(runToEnd(collection(QStringLiteral("people"))));
    EXPECT_TRUE(std::any_of(m_labels.begin(), m_labels.end(),
                            [](const QString& text) { return text.startsWith(QStringLiteral("Running: ")); }))
        << m_labels.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_tab->recordCountText().startsWith(QStringLiteral("Finished with %1 records. ").arg(noSQLCount(1000))))
        << m_tab->recordCountText().toStdString();
    EXPECT_FALSE(m_tab->hasRecordCountWarning());
    EXPECT_EQ(m_tab->resultSetHelper()->totalResultCount(), 1000u);
    EXPECT_EQ(m_tab->queryTabResultsViewController()->selectedTabIndex(), 0);
    EXPECT_EQ(m_tab->executeButton()->text(), QStringLiteral("Run"));
    EXPECT_TRUE(m_tab->executeButton()->isEnabled());
    EXPECT_TRUE(m_tab->serverAndDatabasePopupButton()->isEnabled());
    EXPECT_EQ(m_strip.started, 1);
    EXPECT_EQ(m_strip.finished, 1);
    EXPECT_TRUE(m_strip.warnings.isEmpty());
    // The menu title changes twice per run, at the start and at the end.
    EXPECT_EQ(m_window.menuTitles, (QStringList{QStringLiteral("Cancel query"), QStringLiteral("Run query")}));
    for (const char* action : {"onCopySelectedResultsWithHeadersAsCSVMainMenuItem", "onExportResultSetAsCSVMainMenuItem",
                               "onExportResultSetAsJSONMainMenuItem", "onExportResultSetAsXMLMainMenuItem"})
        EXPECT_TRUE(document->validateMenuItem(action, QString())) << action;
    // An action the document does not know stays enabled rather than being blocked.
    EXPECT_TRUE(document->validateMenuItem("onSomethingElse", QString()));

    // A single document checks the singular wording of the label.
    ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("one"), {QStringLiteral(R"({"only": true})")}));
    ASSERT_TRUE(runToEnd(collection(QStringLiteral("one"))));
    EXPECT_TRUE(m_tab->recordCountText().startsWith(QStringLiteral("Finished with 1 record. ")))
        << m_tab->recordCountText().toStdString();
}

TEST_F(NoSQLTabServer, FinishedRunsCountTowardsTheRatingPromptExceptOnTheSample)
{
    // The counters are reset first, so the totals below are exact and do not depend on earlier
    // runs.
    startFreshRatingCounters(QStringLiteral("8"));
    m_tab->setDbc(m_details);
    // The collection was never seeded. MongoDB answers a query on a missing collection with no
    // rows, and such an empty run still counts as finished.
    ASSERT_TRUE(runToEnd(collection(QStringLiteral("people"))));
    // Polled rather than read once, as the counter may move a little after the finish signal.
    EXPECT_TRUE(waitForTab([] { return MorrowRateHelper::queryCompleteCount() == 1; }, 10000));
    m_details->setIsSampleDBC(true);
    m_tab->setDbc(m_details);
    ASSERT_TRUE(runToEnd(collection(QStringLiteral("people"))));
    // Here the counter must stay as it is, so there is no change to wait for. Letting the workers
    // finish first means a late increment would still be noticed.
    QBDispatch::waitForWorkers(10000);
    EXPECT_EQ(MorrowRateHelper::queryCompleteCount(), 1);
}

TEST_F(NoSQLTabServer, ReturnInAFieldRunsAsTheRunButtonDoes)
{
    ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("one"), {QStringLiteral(R"({"only": true})")}));
    m_tab->setDbc(m_details);
    m_tab->setFilter(collection(QStringLiteral("one")), false);
    // Nothing has run so far, which ties the result below to the key press and not to setting the
    // filter.
    EXPECT_FALSE(m_tab->resultSetHelper());
    QSignalSpy finished(m_tab, &QBNoSQLTabViewController::queryExecutionDidFinish);
    QLineEdit* field = m_tab->filterViewController()->filterView()->filterField();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitForTab([&] { return finished.count() > 0; }));
    EXPECT_EQ(m_tab->resultSetHelper()->totalResultCount(), 1u);
    EXPECT_EQ(m_strip.started, 1);
}

TEST_F(NoSQLTabServer, BuiltFilterSortAndProjectionShapeTheRows)
{
    // The age equals n, which runs from 0 to 39, and arg(n) fills every %1 in the text. Even
    // numbers get the city a.b and odd ones Bonn.
    ASSERT_TRUE(MongoTest::seedMany(m_database, QStringLiteral("people"), 40, [](int n) {
        return QStringLiteral(R"({"name": "p%1", "age": %1, "secret": "s%1", "city": "%2"})")
            .arg(n)
            .arg(n % 2 ? QStringLiteral("Bonn") : QStringLiteral("a.b"));
    }));
    m_tab->setDbc(m_details);
    m_tab->setFilter(collection(QStringLiteral("people")), false);
    NoSQLFilterViewModel* model = m_tab->filterViewController()->model();
    auto older = std::make_shared<FilterEntryModel>();
    older->setColumnName(QStringLiteral("age"));
    older->setFilterOperator(MongoFilterOperator::greaterThan);
    older->setValue(QStringLiteral("21"));
    auto city = std::make_shared<FilterEntryModel>();
    city->setColumnName(QStringLiteral("city"));
    city->setFilterOperator(MongoFilterOperator::contains);
    // Only "a.b" itself, never "Bonn"-like texts the dot would match.
    city->setValue(QStringLiteral("a.b"));
    model->setFilterEntries({older, city});
    model->buildFilterJSON();
    model->setSortEntries({std::make_shared<SortEntryModel>(QStringLiteral("age"), false)});
    model->buildSortJSON();
    model->setProjection(QStringLiteral("{\"secret\": 0}"));
    model->setLimit(QStringLiteral("5"));
    // Runs what filter() reads back from the form, so the built filter and sort as well as the
    // typed projection and limit all take part.
    ASSERT_TRUE(runToEnd(m_tab->filter()));
    ASSERT_EQ(sets().size(), 1);
    const QBDatabaseResultSetPtr set = sets().first();
    EXPECT_FALSE(set->columnNames().contains(QStringLiteral("secret")));
    // The column is looked up by name, and the check after it stops the test on -1 before that is
    // used as an index into the rows.
    const int age = int(set->columnNames().indexOf(QStringLiteral("age")));
    ASSERT_GE(age, 0);
    QList<int> ages;
    for (const auto& row : set->rows())
        ages.append(row->objectAtIndex(age).toInt());
    // Above 21 with city a.b leaves the even ages 22 to 38. Sorted downwards and cut at five, that
    // gives 38, 36, 34, 32 and 30.
    EXPECT_EQ(ages, (QList<int>{38, 36, 34, 32, 30}));

    // The sort builder opens on the typed sort through the connection's walker.
    model->setSort(QStringLiteral("{\"age\": -1, \"name\": 1}"));
    model->openSortPopover();
    ASSERT_EQ(model->sortEntries().size(), 2);
    EXPECT_FALSE(model->sortEntries().at(0)->isAscending());
    EXPECT_TRUE(model->sortEntries().at(1)->isAscending());
    // The projection hid this field from the rows above, yet the builder still offers it, so the
    // column list does not come from the last result.
    EXPECT_TRUE(model->availableColumns().contains(QStringLiteral("secret")));
    model->setShowSortPopover(false);
}

TEST_F(NoSQLTabServer, InvalidFormAlertsAndRunsNothing)
{
    m_tab->setDbc(m_details);
    m_tab->setFilter(collection(QStringLiteral("people")), false);
    NoSQLFilterViewModel* model = m_tab->filterViewController()->model();
    // Sort and filter are both wrong for the first attempt, but only the sort is reported: it is
    // checked before the filter, and the first error ends the attempt.
    model->setSort(QStringLiteral("1"));
    model->setFilter(QStringLiteral("{bad"));
    m_tab->onExecute(QVariant());
    model->setSort(QStringLiteral("{}"));
    model->setFilter(QStringLiteral("{}"));
    // The text has to be refused as a whole and not read as 25 from its leading digits.
    model->setLimit(QStringLiteral("25 rows"));
    m_tab->onExecute(QVariant());
    ASSERT_EQ(m_dialogs.alerts.size(), 2);
    EXPECT_EQ(m_dialogs.alerts.at(0).messageText, QStringLiteral("Sort by is invalid"));
    EXPECT_EQ(m_dialogs.alerts.at(1).messageText, QStringLiteral("Limit is invalid"));
    EXPECT_EQ(m_dialogs.alerts.at(1).style, QBAlert::Style::Critical);
    EXPECT_FALSE(m_tab->isRunning());
    EXPECT_FALSE(m_tab->resultSetHelper());
}

TEST_F(NoSQLTabServer, ExecuteDuringARunCancelsIt)
{
    // Large enough that the run is still going when the test comes to cancel it.
    ASSERT_TRUE(MongoTest::seedMany(m_database, QStringLiteral("endless"), 100000, [](int n) {
        return QStringLiteral(R"({"n": %1, "text": "a row of text that takes room %1"})").arg(n);
    }));
    m_tab->setDbc(m_details);
    QBNoSQLFilter filter = collection(QStringLiteral("endless"));
    m_tab->filterViewController()->model()->setLimit(QStringLiteral("0"));
    QSignalSpy finished(m_tab, &QBNoSQLTabViewController::queryExecutionDidFinish);
    QSignalSpy cancelled(m_tab, &QBNoSQLTabViewController::cancellationDidFinish);
    LogCapture log;
    m_tab->setFilter(filter, true);
    // Also stops waiting if the run has already ended, so that case fails on the next line with a
    // clear message instead of a timeout. The condition uses the helper without a null check,
    // which works because setFilter has created it by the time it returns.
    ASSERT_TRUE(waitForTab([&] { return m_tab->resultSetHelper()->totalResultCount() > 0 || finished.count() > 0; }));
    ASSERT_EQ(finished.count(), 0) << "the run ended before it could be cancelled";
    EXPECT_EQ(m_tab->executeButton()->text(), QStringLiteral("Cancel"));
    // The same call that starts a run cancels it while one is going.
    m_tab->onExecute(QVariant());
    // No events are processed in between, so the button and the state must change within the call
    // itself.
    EXPECT_EQ(m_tab->executeButton()->text(), QStringLiteral("Cancelling"));
    EXPECT_FALSE(m_tab->executeButton()->isEnabled());
    EXPECT_TRUE(m_tab->isCancelling());
    // A second cancel is only logged; it must not start another cancellation.
    m_tab->cancelExecution(QVariant());
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Already cancelling. Not doing anything.")));
    // Execute while cancelling does nothing.
    m_tab->onExecute(QVariant());
    EXPECT_TRUE(log.hasMessage(QStringLiteral("onExecute - !executeButton.enabled. Not doing anything.")));
    // The end of the cancellation and the end of the run are two signals, and this one may come
    // first. The button then already says "Run" but can still be disabled.
    ASSERT_TRUE(waitForTab([&] { return cancelled.count() > 0; }));
    EXPECT_EQ(m_tab->executeButton()->text(), QStringLiteral("Run"));
    // Enabled again only by the run's own end.
    EXPECT_EQ(m_tab->executeButton()->isEnabled(), finished.count() > 0);
    ASSERT_TRUE(waitForTab([&] { return finished.count() > 0; }));
    EXPECT_TRUE(m_tab->executeButton()->isEnabled());
    // The rows read before the cancel stay, but the run stopped short of the full collection.
    EXPECT_LT(m_tab->resultSetHelper()->totalResultCount(), 100000u);
}

TEST_F(NoSQLTabServer, AClosedPortEndsWithTheErrorAsAMessage)
{
    quint16 port = 0;
    {
        // The system picks a free port, and the probe closes at the end of this block, which
        // leaves a port number that nothing listens on.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    m_details->setHost(QStringLiteral("127.0.0.1"));
    m_details->setPort(port);
    m_tab->setDbc(m_details);
    // The finish signal is sent for a failed connection too, so waiting for the end works the same
    // way.
    ASSERT_TRUE(runToEnd(collection(QStringLiteral("people"))));
    // A failed run still leaves one result set. It has no rows, is marked as finished and carries
    // the error as its only message.
    ASSERT_EQ(sets().size(), 1);
    const QList<QBStyledText> messages = sets().first()->messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().string().endsWith(QLatin1Char('.')));
    EXPECT_FALSE(messages.first().string().isEmpty());
    EXPECT_TRUE(sets().first()->finished());
    QTabBar* bar = m_tab->queryTabResultsViewController()->tabBar();
    // The tab for messages is brought to the front and is recognised by its tool tip.
    EXPECT_EQ(bar->tabToolTip(bar->currentIndex()), QStringLiteral("Messages"));
    EXPECT_EQ(m_strip.warnings.size(), 1);
    EXPECT_TRUE(m_tab->hasRecordCountWarning());
    // The fixture never shows the tab, so isVisible() would be false in any case. isVisibleTo asks
    // whether the icon would appear if the tab were shown.
    EXPECT_TRUE(m_tab->recordCountWarningIcon()->isVisibleTo(m_tab));
    EXPECT_TRUE(m_tab->recordCountText().startsWith(QStringLiteral("Finished with error. 0 records. ")))
        << m_tab->recordCountText().toStdString();
    EXPECT_FALSE(m_tab->hasResults());
}

TEST_F(NoSQLTabServer, PickerPathsSetConnectionAndCollection)
{
    m_tab->setDbc(m_details);
    m_tab->setFilter(collection(QStringLiteral("people")), false);
    EXPECT_FALSE(m_tab->resultSetHelper());
    // The button shows host and database, followed by the collection in brackets.
    const QString server = QStringLiteral("%1 - %2").arg(m_details->host(), m_database);
    EXPECT_EQ(m_tab->serverAndDatabasePopupButton()->text(), server + QStringLiteral(" (people)"));

    m_tab->showServerDatabaseSelector();
    QBServerDatabaseCollectionPickerViewController* picker = m_tab->serverDatabaseCollectionPickerViewController();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->selectedDBCId(), m_details->connectionId());
    EXPECT_EQ(picker->selectedDatabaseName(), m_database);
    EXPECT_EQ(picker->selectedCollectionName(), QStringLiteral("people"));
    EXPECT_TRUE(picker->window()->isVisible());
    m_tab->closeServerDatabasePicker(picker);
    // Closing also lets go of the picker, so a later showServerDatabaseSelector starts without
    // one.
    EXPECT_FALSE(m_tab->serverDatabaseCollectionPickerViewController());

    // A path holds the connection id, the database and, if there is one, the collection. With two
    // parts, the collection chosen earlier is cleared and not carried over.
    m_tab->changeServerByConnectionPath({m_details->connectionId(), m_database}, true);
    EXPECT_TRUE(m_tab->filter().collectionPath().isEmpty());
    EXPECT_EQ(m_tab->serverAndDatabasePopupButton()->text(), server + QStringLiteral(" (No collection selected)"));
    m_tab->changeServerByConnectionPath({m_details->connectionId(), m_database, QStringLiteral("orders")}, true);
    EXPECT_EQ(m_tab->filter().collectionPath(), QStringList{QStringLiteral("orders")});
    // After a change by path the tab holds a different connection object than the one given to
    // setDbc, so comparing pointers does not tell whether the server is the same.
    EXPECT_NE(m_tab->dbc(), m_details);
    // An id that matches no connection leaves the tab without one instead of keeping the previous
    // one.
    m_tab->changeServerByConnectionPath({QStringLiteral("no-such-id"), m_database}, true);
    EXPECT_FALSE(m_tab->dbc());
    EXPECT_EQ(m_tab->serverAndDatabasePopupButton()->text(), QStringLiteral("Not connected"));
    // Three changes by path give three notices, the one that ended without a connection included.
    // The setDbc call at the top adds none.
    EXPECT_EQ(m_window.connectionChanges, 3);

    ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("orders"), {QStringLiteral(R"({"a": 1})")}));
    // The tab itself has no connection at this point, so the list has to come from the connection
    // passed in.
    const std::optional<QStringList> collections = m_tab->collectionsForDBC(m_details);
    ASSERT_TRUE(collections);
    EXPECT_TRUE(collections->contains(QStringLiteral("orders")));
}

TEST_F(NoSQLTabServer, JsonPaneRendersOnlyOnceSelectedAndFollowsNewRuns)
{
    // The number is above 2^53, so it would lose its last digit if the pane passed it through a
    // double.
    ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("big"),
                                {QStringLiteral(R"({"_id": 1, "n": {"$numberLong": "9007199254740993"}})")}));
    ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("other"), {QStringLiteral(R"({"_id": 2, "w": "second"})")}));
    m_tab->setDbc(m_details);
    ASSERT_TRUE(runToEnd(collection(QStringLiteral("big"))));
    QBNoSQLJsonResultsViewController* pane = m_tab->jsonResultsViewController();
    // The run is over but the pane has not been selected, so it holds neither a result set nor any
    // text.
    EXPECT_FALSE(pane->resultSet());
    EXPECT_TRUE(pane->text().isEmpty());

    QSignalSpy rendered(pane, &QBNoSQLJsonResultsViewController::jsonDisplayUpdated);
    QTabBar* bar = m_tab->queryTabResultsViewController()->tabBar();
    // Finds the tab by its tool tip; -1 means there is none, and the check after it ends the test
    // before the index is used.
    const int jsonTab = [&] {
        for (int index = 0; index < bar->count(); ++index) {
            if (bar->tabToolTip(index) == QStringLiteral("Results (JSON)"))
                return index;
        }
        return -1;
    }();
    ASSERT_EQ(jsonTab, 1);
    m_tab->queryTabResultsViewController()->userSelectedTab(jsonTab);
    // The placeholder is set within the selection itself, and the rendered text follows later with
    // jsonDisplayUpdated. This has to be checked before the event loop runs again.
    EXPECT_EQ(pane->text(), QStringLiteral("Loading."));
    ASSERT_TRUE(waitForTab([&] { return rendered.count() > 0; }));
    EXPECT_TRUE(pane->text().contains(QStringLiteral("9007199254740993"))) << pane->text().toStdString();

    // Without this the wait below would be met by the first rendering. The pane is still selected,
    // so the new run renders with no further click.
    rendered.clear();
    ASSERT_TRUE(runToEnd(collection(QStringLiteral("other"))));
    ASSERT_TRUE(waitForTab([&] { return rendered.count() > 0; }));
    EXPECT_TRUE(pane->text().contains(QStringLiteral("second")));
    // The new text replaces the old one and is not added to it.
    EXPECT_FALSE(pane->text().contains(QStringLiteral("9007199254740993")));
}

TEST_F(NoSQLTabServer, TwoRefreshRequestsDuringARefreshMakeOne)
{
    ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("few"), {QStringLiteral(R"({"a": 1})"), QStringLiteral(R"({"a": 2})")}));
    m_tab->setDbc(m_details);
    ASSERT_TRUE(runToEnd(collection(QStringLiteral("few"))));
    const auto state = m_tab->runState();
    // Set back to zero so that the two rows count as new again and a refresh is due although the
    // run has ended.
    state->lastResultSetCount = 0;
    const int before = m_tab->gridRefreshCount();
    // Both requests are made before any event is processed, so the second arrives while the first
    // is still pending.
    m_tab->updateResults();
    m_tab->updateResults();
    ASSERT_TRUE(waitForTab([&] { return m_tab->gridRefreshCount() > before; }));
    // The wait above ends at the first refresh. This pause gives an unwanted second one time to
    // show up in the count.
    QTest::qWait(100);
    EXPECT_EQ(m_tab->gridRefreshCount(), before + 1);
    EXPECT_EQ(state->lastResultSetCount.load(), 2u);
    EXPECT_TRUE(m_tab->recordCountText().startsWith(QStringLiteral("Finished with 2 records. ")));
}

// The flag picks the theme, so each picture is taken in both looks.
class NoSQLTabScreenshots : public ::testing::TestWithParam<bool> {};

TEST_P(NoSQLTabScreenshots, GridAndJsonResults)
{
    MORROW_REQUIRE_SERVER(MongoTest::kServerVariable);
    const MorrowTest::EditorScreenshotTheme look(GetParam(), true);
    const QString suffix = look.suffix();
    const QString database = MongoTest::uniqueDatabase(QStringLiteral("shot"));
    ASSERT_TRUE(MongoTest::seedMany(database, QStringLiteral("customers"), 60, [](int n) {
        static const char* const cities[] = {"Bonn", "Lyon", "Porto", "Graz", "Turku"};
        return QStringLiteral(R"({"name": "Customer %1", "age": %2, "city": "%3", "active": %4, "tags": ["a", "b"]})")
            .arg(n)
            .arg(20 + (n * 7) % 45)
            .arg(QString::fromLatin1(cities[n % 5]))
            .arg(n % 3 ? QStringLiteral("true") : QStringLiteral("false"));
    }));
    auto details = MongoTest::details(database);
    details->setAlias(QStringLiteral("Local MongoDB"));
    // Declared before the host, so it is destroyed after the host and the tab inside it, which
    // uses it as its delegate.
    RecordingWindow window;
    QWidget host;
    host.resize(1280, 800);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tab = new QBNoSQLTabViewController(&host);
    layout->addWidget(tab);
    tab->setServerDelegate(static_cast<QBNoSQLTabViewControllerDelegate*>(&window));
    tab->setDbc(details);
    host.show();
    NoSQLFilterViewModel* model = tab->filterViewController()->model();
    model->setFilter(QStringLiteral("{\"age\": {\"$gt\": 21}}"));
    model->setSort(QStringLiteral("{\"age\": -1}"));
    model->setLimit(QStringLiteral("100"));
    QSignalSpy finished(tab, &QBNoSQLTabViewController::queryExecutionDidFinish);
    QBNoSQLFilter filter;
    filter.setCollectionPath({QStringLiteral("customers")});
    tab->setFilter(filter, true);
    ASSERT_TRUE(waitForTab([&] { return finished.count() > 0; }));
    // Lets pending layout and paint work finish, so the picture shows the final state.
    QApplication::processEvents();
    ASSERT_TRUE(host.grab().save(MorrowTest::screenshotPath(QStringLiteral("nosql-tab-grid") + suffix)));

    QSignalSpy rendered(tab->jsonResultsViewController(), &QBNoSQLJsonResultsViewController::jsonDisplayUpdated);
    QTabBar* bar = tab->queryTabResultsViewController()->tabBar();
    // Makes sure that index 1 is the JSON tab before it is selected by number.
    ASSERT_EQ(bar->tabToolTip(1), QStringLiteral("Results (JSON)"));
    tab->queryTabResultsViewController()->userSelectedTab(1);
    ASSERT_TRUE(waitForTab([&] { return rendered.count() > 0; }));
    QApplication::processEvents();
    ASSERT_TRUE(host.grab().save(MorrowTest::screenshotPath(QStringLiteral("nosql-tab-json") + suffix)));
}

// Bool() gives false and true, and the theme's suffix keeps the files of the two runs apart.
INSTANTIATE_TEST_SUITE_P(LightAndDark, NoSQLTabScreenshots, ::testing::Bool());

// The tree's "New query" opens a query tab on a MongoDB connection; its grid
// offers the copies as SQL statements, which the connector has no helper for.
TEST(NoSQLQueryTabGrid, CopiesRowsAsSQLStatementsWithoutAnEditHelper)
{
    auto set = std::make_shared<QBDatabaseResultSet>();
    set->setColumnNames({QStringLiteral("_id"), QStringLiteral("b")});
    // The apostrophe is the point of this row: inside an SQL text it has to be doubled, so it's
    // becomes 'it''s'.
    set->addRows({QBDatabaseResultSetRow::rowWith({QStringLiteral("6b27aa52dc7cb34e9dd5256e"), QStringLiteral("it's")})});
    set->setFinished(true);
    QBResultSetViewController grid;
    grid.setResultSet(set);
    // Only the connection is set. The grid gets no result set helper here, unlike in the test
    // below.
    grid.setDbc(std::make_shared<MongoDBDatabaseConnectionDetails>());
    grid.resize(800, 400);
    grid.show();
    grid.onUpdateResults();
    MorrowTest::pumpEvents(std::chrono::milliseconds(10));

    grid.onCopyAsSQLUpdates();
    // Read at once, because the next copy replaces the clipboard's content. Only the start of the
    // statement and the quoted value are checked, not the table name.
    const QString updates = QApplication::clipboard()->text();
    EXPECT_TRUE(updates.startsWith(QStringLiteral("UPDATE "))) << qPrintable(updates);
    EXPECT_TRUE(updates.contains(QStringLiteral("'it''s'"))) << qPrintable(updates);
    grid.onCopyAsSQLInserts();
    const QString inserts = QApplication::clipboard()->text();
    EXPECT_TRUE(inserts.startsWith(QStringLiteral("INSERT INTO "))) << qPrintable(inserts);
    EXPECT_TRUE(inserts.contains(QStringLiteral("'it''s'"))) << qPrintable(inserts);
}

TEST(NoSQLQueryTabGrid, BooleansShowAsTheGridPreferencesSay)
{
    auto& preferences = MorrowApplicationPreferences::sharedInstance().resultGridPreferences();
    // The preferences are shared by the whole process, so the old setting is kept here and put
    // back at the end.
    const bool before = preferences.resultsGridBoolsAsTrueFalse();
    for (const bool trueFalse : {true, false}) {
        SCOPED_TRACE(trueFalse);
        // Set before the grid is created, so each pass starts with a grid that has known only this
        // setting.
        preferences.setResultsGridBoolsAsTrueFalse(trueFalse);
        auto set = std::make_shared<QBDatabaseResultSet>();
        set->setColumnNames({QStringLiteral("done")});
        set->addRows({QBDatabaseResultSetRow::rowWith({QVariant(true)}), QBDatabaseResultSetRow::rowWith({QVariant(false)})});
        set->setFinished(true);
        QBResultSetViewController grid;
        grid.setResultSet(set);
        const auto dbc = std::make_shared<MongoDBDatabaseConnectionDetails>();
        grid.setDbc(dbc);
        // As the results area gives it: the connector's helper, numbers as the settings say.
        grid.setResultSetHelper(dbc->createResultSetViewControllerHelper());
        grid.resize(800, 400);
        grid.show();
        grid.onUpdateResults();
        MorrowTest::pumpEvents(std::chrono::milliseconds(10));
        // The display role gives the text a cell shows, so the check covers the formatting and not
        // just the stored value.
        const QAbstractItemModel* model = grid.resultsTableView()->model();
        EXPECT_EQ(model->index(0, 0).data(Qt::DisplayRole).toString(), trueFalse ? QStringLiteral("true") : QStringLiteral("1"));
        EXPECT_EQ(model->index(1, 0).data(Qt::DisplayRole).toString(), trueFalse ? QStringLiteral("false") : QStringLiteral("0"));
    }
    // The checks in the loop are EXPECT and not ASSERT, so this line is reached even when one of
    // them fails.
    preferences.setResultsGridBoolsAsTrueFalse(before);
}
