/*
 * Tests the pane that shows a document database's results as JSON, first alone in a results area
 * and then inside a whole query tab. The pane tests add sets to a holder by hand, refresh or
 * select the tab, and count conversions to prove that rendering happens lazily and once per set.
 * The query tab tests run statements through a scripted document client, whose answer is the same
 * three orders whatever the text, and check when the JSON tab comes and goes. Rendering finishes
 * asynchronously, so tests wait for jsonDisplayUpdated before they read the final text. The last
 * test saves a picture of the tab in each palette.
 */
#include "QBSharedTestSupport.h"

#include "Editor/JSONHighlighter.h"
#include "Editor/QBHighlightableTextView.h"
#include "Query/QBNoSQLJsonResultsViewController.h"
#include "Query/QBQueryTabResultsViewController.h"
#include "Query/QBQueryTabViewController.h"

#include <MorrowCore/Client/MorrowNoSQLClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <MorrowHelpers/ResultSet/QBNoSQLDatabaseResultSet.h>
#include <QBCore/Platform/QBError.h>

#include "MorrowEditorScreenshotTheme.h"
#include "MorrowTestSupport.h"
#include "ScriptedSQLDBC.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A document result set that counts its conversions and can be made to fail one.
class CountingDocuments : public QBNoSQLDatabaseResultSet {
public:
    std::optional<QString> jsonForResultSet(QBError* error = nullptr) const override
    {
        // Counted before the failure check, so a failed attempt counts as well. The counter is
        // mutable because this method is const, and atomic because a test may read it while a
        // render is working.
        ++conversions;
        if (failing) {
            QBSetError(error, QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("no JSON")));
            return std::nullopt;
        }
        return QBNoSQLDatabaseResultSet::jsonForResultSet(error);
    }
    mutable std::atomic<int> conversions{0};
    bool failing = false;
};

// The documents differ in shape on purpose of coverage: a list, a nested map, a boolean and a null
// appear in just some of them. The fields _id, customer and total are in all three, and those are
// the grid's columns.
QList<QVariantMap> orderDocuments()
{
    return {
        QVariantMap{{QStringLiteral("_id"), 1},
                    {QStringLiteral("customer"), QStringLiteral("Ada O'Brien")},
                    {QStringLiteral("total"), 41.5},
                    {QStringLiteral("items"), QVariantList{QStringLiteral("tea"), QStringLiteral("scones")}},
                    {QStringLiteral("address"), QVariantMap{{QStringLiteral("city"), QStringLiteral("Cork")},
                                                            {QStringLiteral("zip"), QStringLiteral("T12")}}}},
        QVariantMap{{QStringLiteral("_id"), 2},
                    {QStringLiteral("customer"), QStringLiteral("Grace Hopper")},
                    {QStringLiteral("total"), 1250},
                    {QStringLiteral("items"), QVariantList{QStringLiteral("compiler")}},
                    {QStringLiteral("shipped"), true}},
        QVariantMap{{QStringLiteral("_id"), 3},
                    {QStringLiteral("customer"), QStringLiteral("Edsger Dijkstra")},
                    {QStringLiteral("total"), 0.25},
                    {QStringLiteral("note"), QVariant::fromValue(nullptr)}},
    };
}

// Fills a document set the way a document client does: columns, grid rows
// and the documents themselves.
void fillDocuments(QBNoSQLDatabaseResultSet& set, const QList<QVariantMap>& documents)
{
    const QStringList columns{QStringLiteral("_id"), QStringLiteral("customer"), QStringLiteral("total")};
    set.setColumnNames(columns);
    set.setCollectionPath({QStringLiteral("shop"), QStringLiteral("orders")});
    QList<QBDatabaseResultSetRowPtr> rows;
    for (const QVariantMap& document : documents) {
        QVariantList values;
        for (const QString& column : columns)
            values.append(document.value(column));
        rows.append(QBDatabaseResultSetRow::rowWithArray(values));
    }
    set.addRows(rows);
    // Rows and documents are added in the same order, so row n of the grid and entry n of the JSON
    // describe the same order.
    set.addJSONEntries(documents);
}

// A client of a document database for the query tab: every statement gives
// the three order documents. It is the only kind of client that adopts
// MorrowNoSQLClient here, as no document database runs on this machine.
class DocumentClient : public ScriptedClient, public MorrowNoSQLClient {
public:
    using ScriptedClient::ScriptedClient;
    using ScriptedClient::executeQueryDetails;

    // Answers on the calling thread without reading the statement's text. Each statement adds one
    // set of its own, so two statements give two sets and a total count of 6. An empty list adds
    // nothing, calls nothing back and still succeeds.
    bool executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                             std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap&,
                             const MorrowRunCallbacks& callbacks, QBError*) override
    {
        for (const auto& statement : queryDetails) {
            auto set = std::make_shared<QBNoSQLDatabaseResultSet>();
            set->setExecutedQuery(statement->targetQuery());
            fillDocuments(*set, orderDocuments());
            set->addMessage(QBStyledText(QStringLiteral("3 documents")));
            set->setFinished(true);
            // The set is filled and marked finished before it is added, so whoever reads the
            // helper finds it complete.
            resultSet->addResultSet(set);
            // This 3, like the one in the message, must match the length of orderDocuments().
            resultSet->incrementTotalResultCountBy(3);
            statement->setHasQueryExecutedSuccessfully(true);
            if (callbacks.block)
                callbacks.block();
            if (callbacks.newResults)
                callbacks.newResults();
        }
        return true;
    }
    bool executeFilter(const QBNoSQLFilter&, std::shared_ptr<QBDatabaseResultSetHelper>& resultSet,
                       const QVariantMap&, const std::function<void()>& block,
                       const std::function<void()>& newResultsBlock, const std::function<void()>& newMessagesBlock,
                       QBError* error) override
    {
        // The statement list is empty, so a filter adds no set and runs none of the callbacks it
        // passes on; it just returns true.
        return executeQueryDetails({}, resultSet, {block, newResultsBlock, newMessagesBlock}, error);
    }
    std::optional<QStringList> listCollections(QBError*) override { return QStringList{QStringLiteral("orders")}; }
    std::optional<QStringList> listColumnsInCollection(const QStringList&, QBError*) override
    {
        return QStringList{QStringLiteral("_id")};
    }
};

// Connection details that pair the document store flag with a DocumentClient, which is what makes
// a query tab offer the JSON pane. Copies keep the same scripted server.
class DocumentDBC : public ScriptedSQLDBC {
public:
    using ScriptedSQLDBC::ScriptedSQLDBC;
    static std::shared_ptr<DocumentDBC> make(const QString& connectionId)
    {
        auto dbc = std::make_shared<DocumentDBC>(std::make_shared<ScriptedServer>());
        dbc->setConnectionId(connectionId);
        return dbc;
    }
    bool isDocumentStore() const override { return true; }
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override
    {
        // shared_from_this() needs an object already held by a shared_ptr, so create these through
        // make() or make_shared, not on the stack. The cast goes down from the base pointer it
        // returns.
        return std::make_shared<DocumentClient>(std::static_pointer_cast<ScriptedDBC>(shared_from_this()));
    }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<DocumentDBC>(server());
        copyBaseFieldsTo(*copy);
        return copy;
    }
};

// A results area holding the pane as the tabs place it.
class JsonPane : public ::testing::Test {
protected:
    // Puts the pane next to the area's own tab, where it becomes tab 1; the tests select it by
    // that index and leave it with 0. Pane and area need the same holder: the area passes on
    // refreshes, and the pane looks for sets in its own holder.
    void SetUp() override
    {
        area.resize(900, 500);
        area.loadViewIfNeeded();
        area.addResultTabViewController(pane, QStringLiteral("Results (JSON)"), QIcon(), 0);
        pane->setResultSetHelper(holder);
        area.setResultSetHelper(holder);
    }
    std::shared_ptr<CountingDocuments> addDocuments(bool finished, bool withColumns = true)
    {
        // Without columns the set stays entirely empty, with no rows or documents either. The set
        // is returned so the test can finish it later or read its counter.
        auto set = std::make_shared<CountingDocuments>();
        if (withColumns)
            fillDocuments(*set, orderDocuments());
        set->setFinished(finished);
        holder->addResultSet(set);
        return set;
    }
    bool waitForRender()
    {
        // The spy starts here, after the action under test, so call this before the event loop
        // runs again. A signal sent earlier is missed, and the wait then lasts 20 seconds and
        // returns false.
        QSignalSpy updated(pane, &QBNoSQLJsonResultsViewController::jsonDisplayUpdated);
        return updated.count() > 0 || updated.wait(20000);
    }

    QBQueryTabResultsViewController area;
    // A plain pointer, which a test may clear: one that takes the pane out of the area deletes it
    // and sets this to null.
    QBNoSQLJsonResultsViewController* pane = new QBNoSQLJsonResultsViewController();
    std::shared_ptr<QBDatabaseResultSetHelper> holder = std::make_shared<QBDatabaseResultSetHelper>();
};

} // namespace

TEST_F(JsonPane, NeverSelectedNeverConverts)
{
    const auto set = addDocuments(true);
    for (int i = 0; i < 3; ++i)
        area.updateResultDataSet();
    // A conversion started by mistake would run in the background, so the test gives it 50 ms to
    // show up before checking that the count is still 0.
    QTest::qWait(50);
    EXPECT_EQ(set->conversions.load(), 0);
    EXPECT_FALSE(pane->isLoading());
    EXPECT_TRUE(pane->text().isEmpty());
}

// Selected before anything finished: nothing shows; the refresh after the
// first set with columns finished renders it, "Loading." meanwhile. A set
// without columns is passed over.
TEST_F(JsonPane, RendersTheFirstFinishedSetWithColumnsOnceSelected)
{
    const auto withoutColumns = addDocuments(true, false);
    // The order matters: the finished set without columns comes first, so the pane must pass over
    // it and not settle for the first finished one.
    const auto running = addDocuments(false);
    area.userSelectedTab(1);
    EXPECT_TRUE(pane->isActiveTab());
    EXPECT_FALSE(pane->isLoading());
    EXPECT_TRUE(pane->text().isEmpty());

    running->setFinished(true);
    // Finishing a set does not tell the pane; it notices at this refresh.
    area.updateResultDataSet();
    EXPECT_TRUE(pane->isLoading());
    EXPECT_EQ(pane->resultSet(), running);
    // Read before the event loop runs, while the placeholder is still up. After the wait the same
    // call returns the JSON.
    EXPECT_EQ(pane->text(), QStringLiteral("Loading."));
    ASSERT_TRUE(waitForRender());

    EXPECT_EQ(withoutColumns->conversions.load(), 0);
    EXPECT_EQ(running->conversions.load(), 1);
    const QJsonArray shown = QJsonDocument::fromJson(pane->text().toUtf8()).array();
    ASSERT_EQ(shown.size(), 3);
    // The apostrophe and the nested map must survive the way through the JSON text, so the text is
    // parsed again and not compared as a string.
    EXPECT_EQ(shown.at(0).toObject().value(QStringLiteral("customer")).toString(), QStringLiteral("Ada O'Brien"));
    EXPECT_EQ(shown.at(0).toObject().value(QStringLiteral("address")).toObject().value(QStringLiteral("city")),
              QStringLiteral("Cork"));
    // Pretty printed, read-only, in a fixed-pitch font, with the JSON highlighter and the caret at the start.
    EXPECT_TRUE(pane->text().contains(QStringLiteral("\n    {")));
    EXPECT_TRUE(pane->textView()->isReadOnly());
    EXPECT_TRUE(QFontInfo(pane->textView()->font()).fixedPitch());
    EXPECT_TRUE(std::dynamic_pointer_cast<JSONHighlighter>(pane->syntaxHighlighter()));
    EXPECT_EQ(pane->textView()->textCursor().position(), 0);

    // Rendered once: later refreshes and selections do not convert again.
    area.updateResultDataSet();
    area.userSelectedTab(1);
    QTest::qWait(50);
    EXPECT_EQ(running->conversions.load(), 1);
}

TEST_F(JsonPane, AFailedConversionLeavesThePaneEmpty)
{
    const auto set = addDocuments(true);
    set->failing = true;
    area.userSelectedTab(1);
    // The update signal comes after a failure too. The count of 1 shows that the conversion was
    // tried, and the empty text that "Loading." was taken away again.
    ASSERT_TRUE(waitForRender());
    EXPECT_EQ(set->conversions.load(), 1);
    EXPECT_TRUE(pane->text().isEmpty());
}

// Each run hands the pane its own holder: the shown pane renders the new
// run's set at its next refresh; a render of the old run coming back late is dropped.
TEST_F(JsonPane, ANewRunRendersAgainWhileThePaneIsShown)
{
    const auto first = addDocuments(true);
    area.userSelectedTab(1);
    ASSERT_TRUE(waitForRender());

    auto next = std::make_shared<QBDatabaseResultSetHelper>();
    pane->setResultSetHelper(next);
    area.setResultSetHelper(next);
    // The new holder clears the old text and set at once, before any refresh, so results of the
    // earlier run do not linger under the new one.
    EXPECT_TRUE(pane->text().isEmpty());
    EXPECT_FALSE(pane->resultSet());
    auto second = std::make_shared<CountingDocuments>();
    // mid(1) leaves out the first order, so two entries in the text prove that the second run is
    // shown and not the first run's three.
    fillDocuments(*second, orderDocuments().mid(1));
    second->setFinished(true);
    next->addResultSet(second);
    area.updateResultDataSet();
    ASSERT_TRUE(waitForRender());
    EXPECT_EQ(pane->resultSet(), second);
    EXPECT_EQ(QJsonDocument::fromJson(pane->text().toUtf8()).array().size(), 2);

    // Not shown when the run starts: nothing until it is selected again.
    area.userSelectedTab(0);
    auto third = std::make_shared<QBDatabaseResultSetHelper>();
    pane->setResultSetHelper(third);
    auto set = std::make_shared<CountingDocuments>();
    fillDocuments(*set, orderDocuments());
    set->setFinished(true);
    third->addResultSet(set);
    area.updateResultDataSet();
    QTest::qWait(50);
    EXPECT_EQ(set->conversions.load(), 0);
    // Selecting the tab is enough to start the render here; no refresh follows it.
    area.userSelectedTab(1);
    ASSERT_TRUE(waitForRender());
    EXPECT_EQ(set->conversions.load(), 1);
    // The first run's set was converted once in all, so neither the new holders nor the tab
    // changes rendered it again.
    EXPECT_EQ(first->conversions.load(), 1);
}

TEST_F(JsonPane, ClosingDuringARenderDropsTheResult)
{
    auto set = addDocuments(true);
    area.userSelectedTab(1);
    // There is no wait between selecting and deleting, so the render is still under way when its
    // pane goes. The test's own shared_ptr keeps the set, and thus the counter, alive for the
    // check below.
    const QPointer<QBNoSQLJsonResultsViewController> weak(pane);
    area.removeResultTabViewController(pane);
    delete pane;
    pane = nullptr;
    // The conversion still finishes; its result has nowhere to go.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return set->conversions.load() == 1; }));
    // Runs the event loop after the conversion, so a late result is delivered while the pane no
    // longer exists; touching the pane would fail here.
    QTest::qWait(50);
    EXPECT_FALSE(weak);
}

namespace {

// Runs statements in a full query tab without showing it. Each test sets its own connection before
// the first run, and teardown waits for the worker before it takes the tab apart.
class QueryTabJson : public ::testing::Test {
protected:
    void SetUp() override
    {
        tab = std::make_unique<QBQueryTabViewController>();
        tab->resize(1280, 800);
        tab->loadViewIfNeeded();
    }
    void TearDown() override
    {
        // The worker must be idle before cleanup and destruction, as it works for this tab. After
        // ten seconds teardown goes on regardless.
        MorrowTest::waitUntil([&] { return !tab->runState()->workerActive.load(); }, std::chrono::seconds(10));
        tab->cleanup();
        tab.reset();
    }
    bool run(const QString& text)
    {
        tab->setQueryText(text);
        // The spy is set up before the start so that a finish signalled during the start is
        // counted; wait() alone would miss it. True means the run ended, not that it succeeded.
        QSignalSpy finished(tab.get(), &QBQueryTabViewController::queryExecutionDidFinish);
        tab->startQueryExecution(0);
        return finished.count() > 0 || finished.wait(20000);
    }
    QStringList tabTitles() const
    {
        QStringList titles;
        QBQueryTabResultsViewController* area = tab->queryTabResultsViewController();
        for (int i = 0; i < area->numberOfTabs(); ++i)
            titles.append(area->tabToolTip(i));
        return titles;
    }

    // Declared before the tab and so destroyed after it: alerts raised while the tab goes away
    // still get an answer and do not block the test.
    RecordingDialogProvider dialogs;
    std::unique_ptr<QBQueryTabViewController> tab;
};

} // namespace

// A document-database connection gets the tab once, however often it runs;
// switching to an SQL connection removes it at the next run.
TEST_F(QueryTabJson, TheJsonTabFollowsTheKindOfClient)
{
    const QStringList withJson{QStringLiteral("Results"), QStringLiteral("Results (JSON)"), QStringLiteral("Messages")};
    tab->setDbc(DocumentDBC::make(QStringLiteral("json-tab-documents")));
    // Setting the connection does not add the pane yet; the first run does.
    EXPECT_FALSE(tab->noSQLJsonResultsViewController());
    ASSERT_TRUE(run(QStringLiteral("db.orders.find({})")));
    // Held weakly, so the end of the test can tell a deleted pane from one that was just taken out
    // of the tab bar.
    QPointer<QBNoSQLJsonResultsViewController> pane = tab->noSQLJsonResultsViewController();
    ASSERT_TRUE(pane);
    EXPECT_EQ(tabTitles(), withJson);
    EXPECT_EQ(pane->resultSetHelper(), tab->resultSetHelper());
    EXPECT_FALSE(tab->queryTabResultsViewController()->tabBar()->tabIcon(1).isNull());

    // The user opens it: the documents of the run show.
    tab->queryTabResultsViewController()->userSelectedTab(1);
    QSignalSpy updated(pane.data(), &QBNoSQLJsonResultsViewController::jsonDisplayUpdated);
    // The signal arrives through the event loop, so a spy created right after the selection still
    // catches it.
    ASSERT_TRUE(updated.count() > 0 || updated.wait(20000));
    EXPECT_EQ(QJsonDocument::fromJson(pane->text().toUtf8()).array().size(), 3);

    ASSERT_TRUE(run(QStringLiteral("db.orders.find({})")));
    // The same object must serve the second run. A new pane under the same title would pass the
    // title check but lose the user's place.
    EXPECT_EQ(tab->noSQLJsonResultsViewController(), pane.data());
    EXPECT_EQ(tabTitles(), withJson);
    // Pane and tab must share one helper after every run; a pane left with the earlier helper
    // would go on showing old documents.
    EXPECT_EQ(pane->resultSetHelper(), tab->resultSetHelper());

    tab->setDbc(ScriptedSQLDBC::make(QStringLiteral("json-tab-sql"), std::make_shared<ScriptedServer>()));
    // The new connection alone changes no tabs, so the earlier results stay readable until the
    // next run.
    EXPECT_EQ(tabTitles(), withJson);
    ASSERT_TRUE(run(QStringLiteral("ROWS 1")));
    EXPECT_EQ(tabTitles(), (QStringList{QStringLiteral("Results"), QStringLiteral("Messages")}));
    EXPECT_FALSE(tab->noSQLJsonResultsViewController());
    EXPECT_FALSE(pane);
}

// Adding the tab while Messages is selected keeps index 1 selected, which
// is now the JSON tab.
TEST_F(QueryTabJson, AddedWhileMessagesIsSelectedKeepsTheIndex)
{
    tab->setDbc(DocumentDBC::make(QStringLiteral("json-tab-index")));
    // Before the run the tabs are Results (0) and Messages (1). The JSON tab goes in at 1 and
    // moves Messages to 2, while the selection stays at 1.
    tab->queryTabResultsViewController()->selectTab(1);
    tab->setQueryText(QStringLiteral("db.orders.find({})"));
    QSignalSpy finished(tab.get(), &QBQueryTabViewController::queryExecutionDidFinish);
    // run() is not used here because it waits for the end of the run, and the index has to be read
    // before that.
    tab->startQueryExecution(0);
    // Right after the start, before the run's end picks a tab of its own.
    EXPECT_EQ(tab->queryTabResultsViewController()->selectedTabIndex(), 1);
    EXPECT_EQ(tab->queryTabResultsViewController()->tabToolTip(1), QStringLiteral("Results (JSON)"));
    // Lets the run end inside the test, while the local spy and the tab are both still there.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
}

// The parameter chooses the palette: true for dark, false for light.
class JsonPaneScreenshot : public ::testing::TestWithParam<bool> {};

// The query tab of a document connection with its JSON tab open, as a user sees it.
TEST_P(JsonPaneScreenshot, QueryTabShowingTheJsonResults)
{
    const bool dark = GetParam();
    // Declared outside the inner block, so the tab and the dialog provider are gone before the
    // theme ends.
    const MorrowTest::EditorScreenshotTheme look(dark, true);
    {
        RecordingDialogProvider dialogs;
        QBQueryTabViewController tab;
        tab.resize(1280, 800);
        tab.setDbc(DocumentDBC::make(QStringLiteral("json-pane-screenshot")));
        tab.show();
        tab.setQueryText(QStringLiteral("db.orders.find({ \"total\": { \"$gt\": 0 } })"));
        QSignalSpy finished(&tab, &QBQueryTabViewController::queryExecutionDidFinish);
        tab.startQueryExecution(0);
        ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
        QBNoSQLJsonResultsViewController* pane = tab.noSQLJsonResultsViewController();
        ASSERT_TRUE(pane);
        // This spy comes before the selection, so an update sent during the selection counts too.
        QSignalSpy updated(pane, &QBNoSQLJsonResultsViewController::jsonDisplayUpdated);
        tab.queryTabResultsViewController()->userSelectedTab(1);
        ASSERT_TRUE(updated.count() > 0 || updated.wait(20000));
        // Gives pending layout and paint events time to run, so the picture shows the settled text
        // and not a half-drawn tab.
        QTest::qWait(150);

        const QString out = QStringLiteral(MORROW_SCREENSHOT_DIR);
        QDir().mkpath(out);
        const QString file =
            QDir(out).filePath(QStringLiteral("query-tab-json-%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // save() returns false when the file cannot be written, and the message then names the
        // path.
        EXPECT_TRUE(tab.grab().toImage().save(file)) << file.toStdString();
        // The tab is a local here with no fixture to take it down, so the test itself waits for
        // the worker and cleans up.
        MorrowTest::waitUntil([&] { return !tab.runState()->workerActive.load(); }, std::chrono::seconds(10));
        tab.cleanup();
    }
}

// Two runs with two file names, query-tab-json-light.png and query-tab-json-dark.png, so neither
// overwrites the other.
INSTANTIATE_TEST_SUITE_P(Palettes, JsonPaneScreenshot, ::testing::Values(false, true));
