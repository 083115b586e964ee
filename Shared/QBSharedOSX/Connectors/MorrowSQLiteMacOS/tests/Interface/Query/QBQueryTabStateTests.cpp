/*
 * Tests what a query tab keeps beside its query: title and edited mark, recovery file, loaders,
 * change notices, server-side sorting, connection picker, and scripts run straight from a file.
 * The fixture makes a SQLite store in a temporary folder and points the recovery files there; a
 * derived fixture adds the saving and restoring of whole windows. Runs, loads and saves end in the
 * event loop, so tests start them and then wait on a signal or a condition. The state helper,
 * preferences, defaults, tab factory and size limit are shared by the process, so they are set up
 * before a document is made and put back afterwards.
 */
#include "QBSharedTestSupport.h"

#include "Documents/Document.h"
#include "Documents/DocumentWindow.h"
#include "Documents/MainTabViewController.h"
#include "Documents/MorrowAppStateHelper.h"
#include "Tabs/TabRecoveryFiles.h"
#include "Documents/QBDocumentController.h"
#include "Documents/QBTabViewItem.h"
#include "Documents/SQLDocument.h"
#include "Tabs/TabModel.h"
#include "Editor/QBTextView.h"
#include "Grid/QBResultSetViewController.h"
#include "Grid/QBResultsTableView.h"
#include "Query/QBQueryTabResultsViewController.h"
#include "Query/QBQueryTabViewController.h"
#include "Query/SQLDatabasePickerDataManager.h"

#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowCore/SQL/MorrowQueryDetailsDetected.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Windows/QBWindowPlacement.h>

#include "MorrowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QUuid>

#include <gtest/gtest.h>
#include <atomic>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// A loader whose answer the test chooses: a text, a null text, or an error.
class ChosenLoader : public QBQueryLoader {
public:
    ChosenLoader(std::optional<QString> text, QString error) : m_text(std::move(text)), m_error(std::move(error)) {}
    std::optional<QString> loadQuery(QBError* error) override
    {
        // The error is filled in just when a message was chosen, and the text is returned either
        // way. That leaves a third outcome beside text and error: no text and no error, which the
        // tab has to report too.
        if (!m_error.isEmpty() && error)
            *error = QBError::withDescription(QStringLiteral("test"), 1, m_error);
        return m_text;
    }

private:
    std::optional<QString> m_text;
    QString m_error;
};

// A text known up front that comes in only once the test lets it.
class GatedStaticLoader : public MorrowStaticQueryLoader {
public:
    explicit GatedStaticLoader(const QString& text) : MorrowStaticQueryLoader(text) {}
    std::optional<QString> loadQuery(QBError* error) override
    {
        // Blocks the calling thread while m_open is false and goes straight through once it is
        // true. The tab can thus be typed into while its text is certain not to have come.
        m_open.wait(false);
        return MorrowStaticQueryLoader::loadQuery(error);
    }
    void open()
    {
        // The value is set before waiters are woken, as a woken waiter looks at it again and would
        // go back to sleep on false. Opening twice does no harm, which the test's scope guard
        // counts on.
        m_open = true;
        m_open.notify_all();
    }

private:
    std::atomic<bool> m_open{false};
};

// Makes a database with two tables of the same shape: t with 1000 rows and small with the first 40
// of them. A limit of 100 therefore cuts t and leaves small whole, which the sorting test is built
// on.
QString queryTabStateStore(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const char* sql = "create table t (id integer primary key, name text);"
                      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000)"
                      " insert into t select i, 'name ' || i from n;"
                      "create table small (id integer primary key, name text);"
                      "insert into small select id, name from t where id <= 40;";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return path;
}

// Keeps the domains of the errors reported, beside the messages.
class ErrorCapture : public LogCapture {
public:
    bool logError(QBLogHelper&, const QBError& error, const std::optional<QVariantMap>&) override
    {
        domains << error.domain();
        return true;
    }
    QStringList domains;
};

// Gives a test a store, a connection to it and a document made on demand. The document belongs to
// the controller's list, from which TearDown closes it.
class QueryTabState : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowSQLiteCore();
        // Recovery files go into the test's own folder, so a run neither reads nor leaves state of
        // the user running it.
        TabRecoveryFiles::setRecoverPathBaseDirectory(folder.filePath(QStringLiteral("Recovery")));
        MorrowAppStateHelper::sharedInstance().setStateFilePath(QString());
        MorrowAppStateHelper::sharedInstance().setSavingEnabled(true);
        MorrowAppStateHelper::sharedInstance().setHasRestoredState(true);
        // Documents get their query tabs from this factory, so it has to be in place before the
        // first tab is added.
        SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
        const QUrl url = QUrl::fromLocalFile(queryTabStateStore(folder.path(), QStringLiteral("store.sqlite")));
        sqlite = SQLiteDatabaseConnectionDetails::make(url, url, QStringLiteral("query-tab-state"));
    }
    void TearDown() override
    {
        for (QObject* object : controller.documents()) {
            if (auto* document = qobject_cast<Document*>(object))
                closeDocumentAndTabs(document);
        }
        // Closing leaves work for the event loop. It runs here, while the factory and the recovery
        // folder are still those of the test.
        MorrowTest::pumpEvents(std::chrono::milliseconds(20));
        SQLDocument::setTabFactory({});
        TabRecoveryFiles::setRecoverPathBaseDirectory(QString());
    }
    // Tabs opened in one test share one document, made at the first call unless the test has set
    // its own. The result is null when the document gave no tab or one of another kind, so callers
    // check it before use.
    QBQueryTabViewController* openTab(const QString& text, const QString& title, const std::shared_ptr<MorrowDBC>& dbc)
    {
        if (!document)
            document = controller.newDocument();
        SQLDocument* sql = document->addQueryTabWithText(text, title, dbc);
        return sql ? qobject_cast<QBQueryTabViewController*>(sql->tabViewController()) : nullptr;
    }
    // Edits the text document through a cursor of its own, at the end of the text, wherever the
    // editor's caret is. No focus or visible window is needed, unlike with simulated keys.
    static void type(QBTextView* editor, const QString& text)
    {
        QTextCursor cursor(editor->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    static void backspace(QBTextView* editor)
    {
        QTextCursor cursor(editor->document());
        cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
    }
    // Sets the text, runs it and waits up to 20 seconds. The spy is made before the start so that
    // a run which ends at once is seen by the count. True says that the run ended, not that its
    // statements worked.
    bool run(QBQueryTabViewController* tab, const QString& text)
    {
        tab->setQueryText(text);
        QSignalSpy finished(tab, &QBQueryTabViewController::queryExecutionDidFinish);
        tab->startQueryExecution(0);
        return finished.count() > 0 || finished.wait(20000);
    }
    // A file that is missing, unreadable or not JSON gives an empty object, so the checks on its
    // values fail in the test and nothing crashes.
    static QJsonObject readJson(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Members are destroyed in reverse order, so the folder outlives the controller, the documents
    // and the connection that use files in it.
    QTemporaryDir folder;
    QBDocumentController controller;
    Document* document = nullptr;
    RecordingDialogProvider dialogs;
    std::shared_ptr<MorrowDBC> sqlite;
};

} // namespace

TEST_F(QueryTabState, TypingThenDeletingMarksAndClearsTheTitle)
{
    QBQueryTabViewController* tab = openTab(QStringLiteral("SELECT 1"), QStringLiteral("Query 1"), sqlite);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->cleanQueryText(), QStringLiteral("SELECT 1"));
    EXPECT_EQ(tab->tabModel()->title(), QStringLiteral("Query 1"));

    // One more character differs from the clean text and sets the mark; deleting it makes the
    // texts equal again and clears the mark. It is the comparison that counts, not whether an edit
    // took place.
    type(tab->queryTextView(), QStringLiteral("x"));
    EXPECT_EQ(tab->tabModel()->title(), QStringLiteral("Query 1 *"));
    EXPECT_TRUE(document->window()->isWindowModified());
    backspace(tab->queryTextView());
    EXPECT_EQ(tab->tabModel()->title(), QStringLiteral("Query 1"));

    // Text the tab places itself never marks it.
    tab->doSetCurrentQuery(QStringLiteral("SELECT 2"));
    EXPECT_EQ(tab->tabModel()->title(), QStringLiteral("Query 1"));

    // A tab without a title is never marked.
    tab->tabModel()->setTitle(QString());
    // The mark is added to a title, and with an empty one there is nothing to add it to: the title
    // stays empty, not a lone asterisk.
    type(tab->queryTextView(), QStringLiteral("y"));
    EXPECT_EQ(tab->tabModel()->title(), QString());
}

// A tab opened on a table from the tree is titled after it while its text
// reads it; once the query no longer names the table the title does not either.
TEST_F(QueryTabState, ATablesTitleGoesWithItsQuery)
{
    document = controller.newDocument();
    // The new document may already have tabs, so the arrival of the new one is told by the count
    // going up by one.
    const qsizetype before = document->mainTabController()->numberOfTabs();
    document->databaseTreeViewControllerAddNewQueryTab(nullptr,
                                                       std::make_shared<MorrowStaticQueryLoader>(QStringLiteral("SELECT * FROM \"main\".\"orders\"")),
                                                       QStringLiteral("main.orders"), sqlite, false);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return document->mainTabController()->numberOfTabs() == before + 1; }));
    auto* tab = qobject_cast<QBQueryTabViewController*>(document->mainTabController()->items().last()->tabViewController());
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->tabModel()->title(), QStringLiteral("main.orders"));
    // The query still reads the table after this edit, so the title stays and just gets the mark.
    type(tab->queryTextView(), QStringLiteral(" WHERE id > 1"));
    EXPECT_EQ(tab->tabModel()->title(), QStringLiteral("main.orders *"));

    // The whole text is replaced in one edit, so the tab sees a query on customers with no
    // half-deleted state between.
    QTextCursor all(tab->queryTextView()->document());
    all.select(QTextCursor::Document);
    all.insertText(QStringLiteral("SELECT * FROM customers"));
    EXPECT_TRUE(tab->tabModel()->title().startsWith(QStringLiteral("Untitled "))) << tab->tabModel()->title().toStdString();
    EXPECT_TRUE(TabModel::hasEditedMark(tab->tabModel()->title()));
    // Naming the table again leaves the title the user now sees.
    const QString retitled = tab->tabModel()->title();
    // orders is named again, but the title has been given up by then and does not come back.
    type(tab->queryTextView(), QStringLiteral(" JOIN orders USING (id)"));
    EXPECT_EQ(tab->tabModel()->title(), retitled);
}

TEST_F(QueryTabState, StateFilesKeepTheTextOrTheFileAndArePrivate)
{
    QBQueryTabViewController* untitled = openTab(QStringLiteral("SELECT 42"), QStringLiteral("Query 1"), sqlite);
    ASSERT_TRUE(untitled);
    type(untitled->queryTextView(), QStringLiteral(";"));
    // Writes the recovery file now, so the test need not wait for the tab to do it by itself.
    untitled->updateCachedQuery();
    const QString path = untitled->pathForRecoveryFile();
    EXPECT_EQ(QFileInfo(path).fileName(), untitled->tabIdentifier() + QStringLiteral(".tab"));
    const QJsonObject state = readJson(path);
    // A tab without a file has nowhere else to keep its text, so the text is in the state and no
    // tabURL is. The name is saved with its edited mark.
    EXPECT_EQ(state.value(QStringLiteral("tabQuery")).toString(), QStringLiteral("SELECT 42;"));
    EXPECT_FALSE(state.contains(QStringLiteral("tabURL")));
    EXPECT_EQ(state.value(QStringLiteral("tabName")).toString(), QStringLiteral("Query 1 *"));
    EXPECT_EQ(state.value(QStringLiteral("connectionId")).toString(), QStringLiteral("query-tab-state"));
    EXPECT_EQ(state.value(QStringLiteral("WindowIdentifier")).toString(), document->windowIdentifier());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask leaves the permission bits and drops the file type that st_mode also holds. 0600
    // lets the owner read and write and gives group and others nothing, as the file holds query
    // text.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const QString script = folder.filePath(QStringLiteral("report.sql"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SELECT * FROM t;");
    file.close();
    SQLDocument* fromFile = document->addQueryTabWithURL(QUrl::fromLocalFile(script), sqlite);
    auto* fileTab = qobject_cast<QBQueryTabViewController*>(fromFile->tabViewController());
    // The text of the file comes in through the event loop; saving the state before that would
    // record a tab still loading.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return fileTab->currentQuery() == QStringLiteral("SELECT * FROM t;"); }));
    fileTab->updateCachedQuery();
    const QJsonObject fileState = readJson(fileTab->pathForRecoveryFile());
    // A tab on a file saves the path and not the text, the other way round from the untitled tab
    // above.
    EXPECT_EQ(fileState.value(QStringLiteral("tabURL")).toString(), script);
    EXPECT_FALSE(fileState.contains(QStringLiteral("tabQuery")));

    // Closing a tab removes its file.
    document->mainTabController()->closeAllTabs();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(QueryTabState, LoadersFillTheTabAndFailuresSayWhy)
{
    // One load: what the loader returns, the error it reports, and the text the tab should then
    // show.
    struct Case {
        std::optional<QString> text;
        QString error;
        QString expected;
    };
    const QList<Case> cases{
        {QStringLiteral("  SELECT 1  \n"), QString(), QStringLiteral("SELECT 1")},
        // No text and no error is a failure; an empty text, however made, is an empty query.
        {std::nullopt, QString(), QStringLiteral("/* Query failed to load without an error. */")},
        {QString(), QString(), QString()},
        {QStringLiteral(""), QString(), QString()},
        {std::nullopt, QStringLiteral("no such table"),
         QStringLiteral("/* Generation failed with the following error: \r\n\r\nno such table\r\n\r\n*/")},
    };
    for (const Case& c : cases) {
        // The cases share one document, a new tab in it for each, so a failed load is also
        // followed by good ones in the same window.
        document = document ? document : controller.newDocument();
        SQLDocument* sql = document->addQueryTabWithQueryLoader(std::make_shared<ChosenLoader>(c.text, c.error),
                                                                QStringLiteral("Script"), sqlite, false);
        auto* tab = qobject_cast<QBQueryTabViewController*>(sql->tabViewController());
        ASSERT_TRUE(tab);
        // The tab lets go of its loader when the load is over, whether it worked or not. Waiting
        // for the text instead would not do: the empty cases expect the text the editor starts
        // with.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !tab->internalQueryLoader(); }));
        // The editor keeps line feeds for the carriage returns of the text placed.
        const QString shown = QString(c.expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(tab->currentQuery(), shown) << tab->currentQuery().toStdString();
        // A failed load leaves the tab usable too: its message is a comment in an editor that can
        // be typed in.
        EXPECT_FALSE(tab->queryTextView()->isReadOnly());
        // The loaded text is the clean text: the tab is not marked.
        EXPECT_EQ(tab->tabModel()->title(), QStringLiteral("Script"));
        EXPECT_EQ(tab->cleanQueryText(), shown);
    }
}

// A restored tab's text comes in after the tab shows: the keys typed into it
// meanwhile go in once the text is there, where the caret is, as typed after.
TEST_F(QueryTabState, KeysTypedWhileARestoredTabsTextComesInGoIntoIt)
{
    document = controller.newDocument();
    auto loader = std::make_shared<GatedStaticLoader>(QStringLiteral("-- restored"));
    // Opens the gate however the test ends. A failed assertion would otherwise leave the loading
    // thread blocked for good.
    const auto release = qScopeGuard([&] { loader->open(); });
    SQLDocument* sql = document->addQueryTabWithQueryLoader(loader, QStringLiteral("Untitled 1.sql"), sqlite, false);
    auto* tab = qobject_cast<QBQueryTabViewController*>(sql->tabViewController());
    ASSERT_TRUE(tab);
    // The loader is still held at its gate, so these keys arrive before there is any text to put
    // them in.
    QTest::keyClicks(tab->queryTextView(), QStringLiteral("ab"));
    loader->open();
    // The caret is at the start of the loaded text, so the held keys go in front of it.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return tab->currentQuery() == QStringLiteral("ab-- restored"); }))
        << tab->currentQuery().toStdString();
    EXPECT_FALSE(tab->queryTextView()->isReadOnly());
    // The typed keys are not part of the clean text, so they count as the user's edit although
    // they were typed before the text came.
    EXPECT_EQ(tab->cleanQueryText(), QStringLiteral("-- restored"));
}

TEST_F(QueryTabState, ALoaderRunIsNotRecordedTheNextRunIs)
{
    document = controller.newDocument();
    document->openDBC(sqlite);
    // The last argument asks for the query to be run once it has loaded.
    SQLDocument* sql = document->addQueryTabWithQueryLoader(
        std::make_shared<ChosenLoader>(QStringLiteral("SELECT id FROM small"), QString()), QStringLiteral("Top rows"),
        sqlite, true);
    auto* tab = qobject_cast<QBQueryTabViewController*>(sql->tabViewController());
    QSignalSpy finished(tab, &QBQueryTabViewController::queryExecutionDidFinish);
    // The load goes through the event loop, so the run cannot have finished before the spy was
    // made and waiting is enough.
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(tab->queryTabResultsViewController()->resultViewHolder().value(0)->resultSet()->numberOfRows(), 40u);
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    // The request to run on load is used up by that run, so it does not carry over to what the tab
    // does next.
    EXPECT_FALSE(tab->executeOnQueryLoaded());
}

TEST_F(QueryTabState, CreateThenDropPostsOneRemoval)
{
    QBQueryTabViewController* tab = openTab(QString(), QStringLiteral("Query 1"), sqlite);
    // The observers write here in the order the notices come, as a label, a colon and the object's
    // path. A notice without a readable object would show as the label and colon alone.
    QStringList seen;
    auto& center = QBNotificationCenter::defaultCenter();
    const auto watch = [&](const QString& name, const QString& label) {
        return center.addObserver(name, [&seen, label](const QBNotification& note) {
            const auto helper = MorrowDatabaseNotificationHelper::fromNotificationObject(note.object);
            seen << label + QLatin1Char(':') + (helper ? helper->objectPath().join(QLatin1Char('.')) : QString());
        });
    };
    const QList<QBNotificationCenter::ObserverId> observers{
        watch(MorrowDatabaseNotificationHelper::objectAddedNotificationName(), QStringLiteral("added")),
        watch(MorrowDatabaseNotificationHelper::objectRemovedNotificationName(), QStringLiteral("removed")),
        watch(MorrowDatabaseNotificationHelper::objectAlteredNotificationName(), QStringLiteral("altered"))};

    ASSERT_TRUE(run(tab, QStringLiteral("CREATE TABLE gone (a);\nDROP TABLE gone;")));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !seen.isEmpty(); }));
    // The wait above ends at the first notice. These 50 ms give a second one time to arrive,
    // without which a count of one would prove little.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    // Both statements ran, yet a listener hears of the removal alone: the creation was undone
    // within the same run.
    ASSERT_EQ(seen.size(), 1) << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(seen.first().startsWith(QStringLiteral("removed:"))) << seen.first().toStdString();
    EXPECT_TRUE(seen.first().endsWith(QStringLiteral("gone")));

    // A failing second statement: only the first one counts.
    seen.clear();
    // The run stops at the missing table, so the third statement is not reached and its table is
    // not announced, while the first one's change stands.
    ASSERT_TRUE(run(tab, QStringLiteral("CREATE TABLE kept (a);\nDROP TABLE missing;\nCREATE TABLE never (a);")));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !seen.isEmpty(); }));
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    ASSERT_EQ(seen.size(), 1) << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(seen.first().startsWith(QStringLiteral("added:")));
    EXPECT_TRUE(seen.first().endsWith(QStringLiteral("kept")));
    for (const auto observer : observers)
        center.removeObserver(observer);
}

TEST(QueryTabObjectChanges, ALaterDropCancelsEarlierEntriesOfTheSameObject)
{
    // Builds an entry from a query type, an object type and a path. Of the query types used below,
    // 1 creates and 2 drops.
    const auto entry = [](qint32 type, quint32 object, const QStringList& path) {
        MorrowQueryDetailsDetected detected;
        detected.setQueryType(type);
        detected.setTargetObjectType(object);
        detected.setTargetObjectPath(path);
        return detected;
    };
    const QStringList t{QStringLiteral("main"), QStringLiteral("t")};
    const QStringList u{QStringLiteral("main"), QStringLiteral("u")};
    // The drop of t takes out the two earlier entries with object type 2 and the same path, but
    // not the one with type 4: type and path must both match. For u the first create goes, the
    // drop stays, and the create after it stays too, since a drop reaches back and not forward.
    // Seven entries become four, in their old order.
    const auto kept = QBQueryRun::removeEntriesDroppedLater(
        {entry(1, 2, t), entry(3, 2, t), entry(1, 4, t), entry(2, 2, t), entry(1, 2, u), entry(2, 2, u), entry(1, 2, u)});
    // The entries are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(kept.size(), 4);
    EXPECT_EQ(kept.at(0).targetObjectType(), 4u); // the view of the same name stays
    EXPECT_EQ(kept.at(1).queryType(), 2);
    EXPECT_EQ(kept.at(2).queryType(), 2); // drop of u, then its new create
    EXPECT_EQ(kept.at(3).queryType(), 1);
}

TEST_F(QueryTabState, ServerSideSortOnlyForAResultCutByItsLimit)
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    // The preference is shared by the process, so the old value is kept and put back at the end.
    const bool previous = preferences.serverBasedResultsSorting();
    preferences.setServerBasedResultsSorting(true);
    QBQueryTabViewController* tab = openTab(QString(), QStringLiteral("Query 1"), sqlite);

    ASSERT_TRUE(run(tab, QStringLiteral("SELECT * FROM small LIMIT 100")));
    QBResultSetViewController* grid = tab->queryTabResultsViewController()->resultViewHolder().value(0);
    ASSERT_TRUE(grid);
    // small has 40 rows, fewer than the limit of 100, so the grid already holds the full result
    // and can sort it by itself. The handler returns false to leave it to the grid.
    EXPECT_FALSE(tab->queryTabResultsViewControllerHandlesCustomQuerySort(nullptr, grid, {{QStringLiteral("1"), false}}));

    ASSERT_TRUE(run(tab, QStringLiteral("SELECT * FROM t LIMIT 100")));
    grid = tab->queryTabResultsViewController()->resultViewHolder().value(0);
    // Made before the handler is called, as the handler starts the run whose end is waited for
    // further down.
    QSignalSpy finished(tab, &QBQueryTabViewController::queryExecutionDidFinish);
    // 100 rows came back for a limit of 100, so rows may be left on the server and sorting the
    // grid would order just that part. The key is the column's index as text and the flag is true
    // for ascending: column 1 is name, false gives DESC. The clause goes in front of LIMIT, so the
    // whole table is sorted before it is cut.
    EXPECT_TRUE(tab->queryTabResultsViewControllerHandlesCustomQuerySort(nullptr, grid, {{QStringLiteral("1"), false}}));
    EXPECT_EQ(tab->currentQuery(), QStringLiteral("SELECT * FROM t ORDER BY name DESC LIMIT 100"));
    // The tab's saved state keeps the text the user wrote, not the program's clause.
    tab->updateCachedQuery();
    EXPECT_EQ(readJson(tab->pathForRecoveryFile()).value(QStringLiteral("tabQuery")).toString(),
              QStringLiteral("SELECT * FROM t LIMIT 100"));
    ASSERT_TRUE(finished.wait(20000));
    // The run has put a new grid in place, so the pointer from before it must not be used again.
    grid = tab->queryTabResultsViewController()->resultViewHolder().value(0);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->resultSet()->numberOfRows(), 100u);
    // A second click replaces the clause at the same place.
    QSignalSpy again(tab, &QBQueryTabViewController::queryExecutionDidFinish);
    EXPECT_TRUE(tab->queryTabResultsViewControllerHandlesCustomQuerySort(nullptr, grid, {{QStringLiteral("0"), true}}));
    // The clause is exchanged and not added to: ORDER BY name DESC becomes ORDER BY id ASC, with
    // LIMIT still behind it.
    EXPECT_EQ(tab->currentQuery(), QStringLiteral("SELECT * FROM t ORDER BY id ASC LIMIT 100"));
    ASSERT_TRUE(again.wait(20000));

    // A click on a header runs the sorted query after the header's own click
    // handling is over: the run replaces the grid the header belongs to.
    grid = tab->queryTabResultsViewController()->resultViewHolder().value(0);
    ASSERT_TRUE(grid);
    QHeaderView* header = grid->resultsTableView()->horizontalHeader();
    ASSERT_TRUE(header->sectionsClickable());
    QSignalSpy clicked(tab, &QBQueryTabViewController::queryExecutionDidFinish);
    // A QPointer turns null when its object is destroyed, so it can be asked after the click
    // whether the header survived it.
    const QPointer<QHeaderView> watched(header);
    // The point is the middle of the second section, in the viewport's coordinates. Near an edge
    // the header would take the press as the start of a resize and not as a click.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2));
    EXPECT_TRUE(watched) << "the header was destroyed inside its own click";
    ASSERT_TRUE(clicked.wait(20000));
    EXPECT_TRUE(tab->currentQuery().contains(QStringLiteral("ORDER BY name"))) << tab->currentQuery().toStdString();
    preferences.setServerBasedResultsSorting(previous);
}

TEST_F(QueryTabState, HighlightRequestsSkipLeadingSpaces)
{
    QBQueryTabViewController* tab = openTab(QStringLiteral("SELECT 1;  SELEC 2;"), QStringLiteral("Query 1"), sqlite);
    // The asked range covers characters 9 to 18. The first statement is 9 long and two spaces
    // follow at 9 and 10, so the selection starts at 11 and keeps its end at 19, a length of 8.
    tab->queryTabResultsViewControllerRequrestsHighlightRange(nullptr, QBRange{9, 10});
    const QBNXRange selected = tab->queryTextView()->selectedRange();
    EXPECT_EQ(selected.location, 11);
    EXPECT_EQ(selected.location + selected.length, 19);
}

TEST_F(QueryTabState, TwoSQLiteFilesShareOneGroupAndPreviewOnlyRetitles)
{
    // A second file with the same tables but its own connection id, so the picker can tell the two
    // apart.
    const QUrl second = QUrl::fromLocalFile(queryTabStateStore(folder.path(), QStringLiteral("other.sqlite")));
    const auto other = SQLiteDatabaseConnectionDetails::make(second, second, QStringLiteral("query-tab-other"));
    document = controller.newDocument();
    document->openDBC(sqlite);
    document->openDBC(other);
    QBQueryTabViewController* tab = openTab(QString(), QStringLiteral("Query 1"), sqlite);
    tab->setDbc(sqlite);
    // Marks the tab's present connection. The mark shows later whether the tab kept that
    // connection or took another.
    tab->dbc()->setClientUUID(QStringLiteral("client-1"));

    tab->showServerDatabaseSelector();
    SQLDatabasePickerDataManager* picker = tab->databasePickerMananger();
    ASSERT_TRUE(picker);
    // SQLite has no server to group by, so both files come under one entry, with the connections
    // as its children and the folder as their detail.
    ASSERT_EQ(picker->serverGroups().size(), 1);
    const SQLDatabaseItemPtr group = picker->serverGroups().first();
    EXPECT_EQ(group->itemName(), QStringLiteral("SQLite"));
    EXPECT_EQ(group->itemIdentifier(), QStringLiteral("GROUPED"));
    EXPECT_EQ(group->itemDetails().value_or(QString()), QStringLiteral("2 entries"));
    ASSERT_EQ(group->children().size(), 2);
    EXPECT_EQ(group->children().at(1)->itemName(), QStringLiteral("other.sqlite"));
    EXPECT_EQ(group->children().at(1)->itemDetails().value_or(QString()), folder.path());
    // The path starts at the group and ends at the connection id, so the picker opens on the tab's
    // present database.
    EXPECT_EQ(picker->selectionPath(), (QStringList{QStringLiteral("GROUPED"), QStringLiteral("query-tab-state")}));

    // Moving through the picker previews the choice on the button only.
    const QString before = tab->serverDatabaseButtonTitle();
    picker->selectionChanged({group, group->children().at(1)});
    EXPECT_NE(tab->serverDatabaseButtonTitle(), before);
    // The button already shows the other file while the tab still runs on the first: id and mark
    // are unchanged until a choice is made.
    EXPECT_EQ(tab->dbc()->connectionId(), QStringLiteral("query-tab-state"));
    EXPECT_EQ(tab->dbc()->clientUUID(), QStringLiteral("client-1"));

    // Closing with nothing chosen keeps the connection; a choice switches it.
    tab->changeServerByConnectionPath({}, true);
    EXPECT_EQ(tab->dbc()->connectionId(), QStringLiteral("query-tab-state"));
    // Closing without a choice also takes back the title that the preview had put on the button.
    EXPECT_EQ(tab->serverDatabaseButtonTitle(), before);
    tab->changeServerByConnectionPath({QStringLiteral("query-tab-other")}, true);
    EXPECT_EQ(tab->dbc()->connectionId(), QStringLiteral("query-tab-other"));
    // The tab now has another connection, which does not carry the client id of the one before.
    EXPECT_TRUE(tab->dbc()->clientUUID().isEmpty());
    EXPECT_EQ(SQLDatabasePickerDataManager::countText(1), QStringLiteral("1 entry"));
}

// ---- Application state recovery ----

class AppStateRecovery : public QueryTabState {
protected:
    void SetUp() override
    {
        // The base comes first: it sets the folder and switches saving on, which the settings
        // below build on.
        QueryTabState::SetUp();
        // A marker or a window frame left by an earlier test would change what a restore does, so
        // both are taken out of the defaults.
        QBUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("failedToRestoreState"));
        QBUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("InternalLastWindowFrame"));
        // The closing step of a restore comes after this delay in milliseconds; a short one keeps
        // the tests quick.
        MorrowAppStateHelper::sharedInstance().setRestoreFinishDelay(100);
        MorrowAppStateHelper::sharedInstance().setSkipRestoreProbe([] { return false; });
        MorrowApplicationPreferences::sharedInstance().setStartupRestoreStyle(1);
    }
    void TearDown() override
    {
        // Longer than the 100 ms delay set above, so a closing step still pending runs now and not
        // in the middle of the next test.
        MorrowTest::pumpEvents(std::chrono::milliseconds(150));
        MorrowAppStateHelper::sharedInstance().setSkipRestoreProbe({});
        MorrowAppStateHelper::sharedInstance().setRestoreFinishDelay(MorrowAppStateHelper::restoreFinishDelayMs);
        QueryTabState::TearDown();
    }
    void closeAll()
    {
        for (QObject* object : controller.documents()) {
            if (auto* main = qobject_cast<Document*>(object))
                main->close();
        }
        // The fixture's pointer is cleared with the windows, so a later openTab makes a new
        // document and does not use a closed one.
        document = nullptr;
        MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    }
};

TEST_F(AppStateRecovery, AFirstStartOpensOneCentredDefaultWindow)
{
    // The test is about a start with nothing saved, so it stops if state is there.
    ASSERT_FALSE(MorrowAppStateHelper::sharedInstance().hasSavedState());
    MorrowAppStateHelper::sharedInstance().restoreUIState();
    ASSERT_EQ(controller.documents().size(), 1);
    auto* only = qobject_cast<Document*>(controller.documents().first());
    const QRect screen = only->window()->screen()->availableGeometry();
    // At its default size where the screen has room, else as large as the
    // screen holds with its frame.
    const QMargins frame = QBWindowPlacement::frameMargins(only->window());
    // boundedTo takes the smaller width and the smaller height separately: with 1024 x 768 left
    // inside the frame the window is 1024 x 650.
    EXPECT_EQ(only->window()->size(), QSize(1270, 650).boundedTo(screen.marginsRemoved(frame).size()))
        << screen.width() << "x" << screen.height();
    EXPECT_TRUE(screen.contains(only->window()->frameGeometry()));
    // Halving odd sizes and frame margins can move the centre by a pixel or so, hence the
    // tolerance of 2.
    EXPECT_LE(std::abs(only->window()->geometry().center().x() - screen.center().x()), 2);

    // A saved frame that is too small grows to the least a window may be.
    QBUserDefaults::standardUserDefaults().setObject(QStringLiteral("{{40, 50}, {300, 200}}"),
                                                     QStringLiteral("InternalLastWindowFrame"));
    // The text holds origin and size. The origin 40, 50 stays, while 300 x 200 grows to 600 x 400.
    EXPECT_EQ(MorrowAppStateHelper::sharedInstance().mainWindowSize(), QRect(40, 50, 600, 400));
}

TEST_F(AppStateRecovery, TwoWindowsComeBackInOrderWithFramesAndSelectedTabs)
{
    const QList<QRect> frames{QRect(20, 30, 600, 420), QRect(120, 80, 640, 460)};
    QStringList selected;
    for (int i = 0; i < 2; ++i) {
        Document* main = controller.newDocument();
        main->openDBC(sqlite);
        main->window()->setGeometry(frames.at(i));
        // Two tabs per window, with the window and tab numbers in text and title: window 1, tab 0
        // holds SELECT 10 under W1 T0. A tab restored into the wrong window shows at once.
        for (int t = 0; t < 2; ++t) {
            SQLDocument* sql = main->addQueryTabWithText(QStringLiteral("SELECT %1%2").arg(i).arg(t),
                                                         QStringLiteral("W%1 T%2").arg(i).arg(t), sqlite);
            qobject_cast<QBQueryTabViewController*>(sql->tabViewController())->updateCachedQuery();
        }
        // Window 0 selects its first tab and window 1 its second, so a restore that picked the
        // same tab everywhere would fail in one of them.
        main->mainTabController()->selectTabAtIndex(quint64(i));
        selected << main->mainTabController()->selectedTabViewController()->tabIdentifier();
    }
    const QStringList identifiers{qobject_cast<Document*>(controller.documents().at(0))->windowIdentifier(),
                                  qobject_cast<Document*>(controller.documents().at(1))->windowIdentifier()};
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
    // Quitting: the windows go, the tab files and the recovery file stay.
    MorrowAppStateHelper::sharedInstance().setSavingEnabled(false);
    // Closing a tab normally removes its recovery file. The flag tells the tabs that the
    // application is quitting, so the files stay for the restore below.
    for (QObject* object : controller.documents()) {
        for (TabViewController* tab : qobject_cast<Document*>(object)->mainTabController()->allTabViewControllers())
            qobject_cast<QBQueryTabViewController*>(tab)->setApplicationIsTerminating(true);
    }
    closeAll();
    // Saving was off while the windows closed, so the recovery file still describes two windows
    // and not none.
    MorrowAppStateHelper::sharedInstance().setSavingEnabled(true);
    ASSERT_TRUE(controller.documents().isEmpty());

    MorrowAppStateHelper::sharedInstance().restoreUIState();
    ASSERT_EQ(controller.documents().size(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* main = qobject_cast<Document*>(controller.documents().at(i));
        EXPECT_EQ(main->windowIdentifier(), identifiers.at(i));
        // The screen of the test machine may be smaller than the frames, so the expected frame is
        // passed through the same clamp the restore uses.
        const QRect expected = MorrowAppStateHelper::clampFrameToScreens(frames.at(i),
                                                                         MorrowAppStateHelper::availableScreenGeometries());
        EXPECT_EQ(main->window()->geometry(), expected);
        ASSERT_EQ(main->mainTabController()->numberOfTabs(), 2);
        EXPECT_EQ(main->mainTabController()->selectedTabViewController()->tabIdentifier(), selected.at(i));
        auto* first = qobject_cast<QBQueryTabViewController*>(main->mainTabController()->allTabViewControllers().first());
        // The tab is there before its text, which is loaded from the recovery file through the
        // event loop.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return first->currentQuery() == QStringLiteral("SELECT %1%2").arg(i).arg(0); }))
            << first->currentQuery().toStdString() << " / " << first->tabModel()->title().toStdString();
        EXPECT_EQ(first->tabModel()->title(), QStringLiteral("W%1 T0").arg(i));
    }
}

// A frame brought onto a screen too small for it (a larger scale factor, a
// smaller screen) is saved again as it was saved, not as it was fitted, until
// the user moves or resizes the window: the next start on the larger screen
// brings the window back at its own size.
TEST_F(AppStateRecovery, AFrameFittedToASmallerScreenIsSavedAsItWasUntilTheUserChangesIt)
{
    Document* main = controller.newDocument();
    const QRect screen = MorrowAppStateHelper::availableScreenGeometries().value(0);
    ASSERT_FALSE(screen.isEmpty());
    // Twice the screen in both directions, so it cannot fit whatever screen the test runs on.
    const QRect saved(screen.left() + 10, screen.top() + 10, screen.width() * 2, screen.height() * 2);
    main->restoreFrame(saved);
    EXPECT_TRUE(screen.contains(main->window()->geometry()));
    // The window has been made smaller, yet the frame to save is still the one asked for.
    EXPECT_EQ(main->frameToSave(), saved);
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
    EXPECT_EQ(MorrowAppStateHelper::rectFromString(
                  QBUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("InternalLastWindowFrame"))),
              saved);
    // The user's own size is the one kept from then on.
    main->window()->resize(main->window()->width() - 20, main->window()->height() - 20);
    // From this resize on the window's real geometry is saved, and the larger frame is forgotten.
    EXPECT_EQ(main->frameToSave(), main->window()->geometry());
    // A frame that fits is kept as it is.
    const QRect fits(screen.left() + 5, screen.top() + 5, 600, 400);
    main->restoreFrame(fits);
    EXPECT_EQ(main->window()->geometry(), fits);
    EXPECT_EQ(main->frameToSave(), fits);
}

TEST_F(AppStateRecovery, ACrashMarkerMovesTheFolderAsideAndKeepsUntitledScripts)
{
    const QString recovery = TabRecoveryFiles::recoverPathBaseDirectory();
    const QString script = QDir(recovery).filePath(QStringLiteral("Temp-1234.sql"));
    ASSERT_TRUE(TabRecoveryFiles::writePrivateFile(script, "SELECT 'unsaved';"));
    // The state names two windows. Had it been restored there would be two documents, so the
    // single one found below shows that it was left alone.
    ASSERT_TRUE(TabRecoveryFiles::writePrivateFile(MorrowAppStateHelper::sharedInstance().stateFilePath(),
                                                       R"({"Windows":[{},{}]})"));
    // A restore of an earlier process that never finished.
    QBUserDefaults::standardUserDefaults().setInteger(1, QStringLiteral("failedToRestoreState"));
    ErrorCapture log;
    MorrowAppStateHelper::sharedInstance().restoreUIState();
    // The failed restore is reported once, under this domain.
    EXPECT_EQ(log.domains, QStringList{QStringLiteral("restoreUIStateFailed")});
    ASSERT_EQ(controller.documents().size(), 1);
    // The script has left the recovery folder, but it is found below in a sibling folder whose
    // name starts with Recovery-, so unsaved work is moved and not lost.
    EXPECT_FALSE(QFile::exists(script));
    const QStringList aside = QDir(QFileInfo(recovery).absolutePath())
                                  .entryList({QStringLiteral("Recovery-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QFile::exists(QDir(QFileInfo(recovery).absolutePath()).filePath(aside.first() + QStringLiteral("/Temp-1234.sql"))));
    // The finishing step clears the marker.
    ASSERT_TRUE(MorrowTest::waitUntil(
        [] { return !QBUserDefaults::standardUserDefaults().hasStoredValue(QStringLiteral("failedToRestoreState")); }));
}

TEST_F(AppStateRecovery, TabIdentifiersMustBeUUIDsAndFramesLandOnAScreen)
{
    // The identifier becomes part of a file name, so nothing but a plain UUID passes. A path out
    // of the folder, a UUID in braces and an empty text are refused.
    const QList<std::pair<QString, bool>> identifiers{
        {QUuid::createUuid().toString(QUuid::WithoutBraces), true},
        {QStringLiteral("../../etc/passwd"), false},
        {QStringLiteral("{12345678-1234-1234-1234-123456789abc}"), false},
        {QString(), false},
    };
    for (const auto& [identifier, valid] : identifiers)
        EXPECT_EQ(TabRecoveryFiles::isValidTabIdentifier(identifier), valid) << identifier.toStdString();

    const QList<QRect> screens{QRect(0, 0, 1920, 1080)};
    // The size fits, so the frame just moves back until its far corner is on the screen: 1920 -
    // 800 is 1120 and 1080 - 600 is 480.
    EXPECT_EQ(MorrowAppStateHelper::clampFrameToScreens(QRect(5000, 4000, 800, 600), screens), QRect(1120, 480, 800, 600));
    // 3000 is wider than the screen, so the width is cut to 1920 and the left edge goes to 0. The
    // top and the height fit and stay.
    EXPECT_EQ(MorrowAppStateHelper::clampFrameToScreens(QRect(-200, 10, 3000, 600), screens), QRect(0, 10, 1920, 600));
    EXPECT_EQ(MorrowAppStateHelper::rectFromString(MorrowAppStateHelper::stringFromRect(QRect(-3, 4, 50, 60))),
              QRect(-3, 4, 50, 60));
    // A text with its closing part missing gives a null rectangle and not one made of the numbers
    // that could be read.
    EXPECT_TRUE(MorrowAppStateHelper::rectFromString(QStringLiteral("{{1, 2}")).isNull());
}

TEST_F(AppStateRecovery, TwoQueuedSavesWithinTwoSecondsWriteOnce)
{
    controller.newDocument();
    MorrowAppStateHelper& state = MorrowAppStateHelper::sharedInstance();
    // Other things may have been written earlier in the process, so the counts are taken from
    // here.
    const quint64 before = state.writeCount();
    state.queueSaveUIState();
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    state.queueSaveUIState();
    // 2200 ms have now passed since the first request but 1700 since the second. No write yet
    // means that the second request started the two seconds anew.
    MorrowTest::pumpEvents(std::chrono::milliseconds(1700));
    EXPECT_EQ(state.writeCount(), before); // 2 s after the second request, not the first
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return state.writeCount() == before + 1; }, std::chrono::seconds(20)));
    // Gives a second write time to show itself, had both requests kept a timer of their own.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(state.writeCount(), before + 1);
    EXPECT_TRUE(state.hasSavedState());

    // An immediate save cancels a queued one.
    state.queueSaveUIState();
    state.saveUIStateNow();
    // With nothing left in the queue the immediate save is the last write: one from the two queued
    // requests and one from this, so before + 2.
    EXPECT_FALSE(state.isSaveQueued());
    EXPECT_EQ(state.writeCount(), before + 2);
}

namespace {

// What sqlite3 prints for the query over the database file.
QString queryTabStateShell(const QString& database, const QString& sql, const QByteArray& input = {})
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), database, sql});
    // The input is handed over and the channel closed, so a shell reading its standard input meets
    // the end of it and does not wait for more.
    shell.write(input);
    shell.closeWriteChannel();
    shell.waitForFinished(60000);
    // Just the standard output is returned, without the line feed at its end. A script that fails
    // part way therefore gives what it printed up to there.
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

} // namespace

// A script larger than the editor holds is said in an alert and shown in no
// tab; run from its file on the tab's connection, in its own encoding, it
// runs statement by statement and stops at the first error, leaving the
// database as `sqlite3 -bail` leaves it with the same script, and the
// messages name the failing statement's line.
TEST_F(QueryTabState, AScriptTooLargeToEditRunsFromItsFileAndStopsAtTheError)
{
    SQLDocument::setMaximumScriptSize(32 * 1024);
    // 0 puts the static limit back, also when an assertion ends the test early.
    const auto restore = qScopeGuard([] { SQLDocument::setMaximumScriptSize(0); });
    QString script = QStringLiteral("-- a dump too large to edit\nCREATE TABLE big (id INTEGER, note TEXT);\n");
    for (int row = 1; row <= 1000; ++row)
        script += QStringLiteral("INSERT INTO big VALUES (%1, 'café %1');\n").arg(row);
    // Line 1005 fails; nothing after it runs.
    script += QStringLiteral("/* the next one fails */\n-- no such table\nINSERT INTO missing VALUES (1);\n"
                             "INSERT INTO big VALUES (-1, 'never');\n");
    QStringEncoder utf16(QStringConverter::Utf16LE);
    // The encoder writes no byte order mark unless asked, so FF FE is put in front by hand. It is
    // what tells a reader of the file that the text is UTF-16 in little-endian order.
    const QByteArray bytes = QByteArray("\xFF\xFE", 2) + QByteArray(utf16.encode(script));
    const QString path = folder.filePath(QStringLiteral("dump.sql"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    QBQueryTabViewController* connected = openTab(QString(), QStringLiteral("Query 1"), sqlite);
    ASSERT_TRUE(connected);
    // Answers the alert with its first button, which is Run Without Opening as checked below. It
    // has to be set before the drop, as the alert comes up while the test waits.
    dialogs.response = QBAlertFirstButtonReturn;
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(path)});
    ASSERT_TRUE(document->performDragOperation(&drop));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("“dump.sql” is too large to edit."));
    EXPECT_EQ(dialogs.alerts.first().buttons, (QStringList{QStringLiteral("Run Without Opening"), QStringLiteral("Cancel")}));
    // The run's own tab, beside the one it took the connection from.
    MainTabViewController* tabs = document->mainTabController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tabs->numberOfTabs() == 2; }));
    QBQueryTabViewController* runner = nullptr;
    for (TabViewController* tab : tabs->allTabViewControllers()) {
        // The tab that is not the connected one is the run's own.
        if (tab != connected)
            runner = qobject_cast<QBQueryTabViewController*>(tab);
    }
    ASSERT_TRUE(runner);
    EXPECT_TRUE(runner->currentQuery().isEmpty());
    EXPECT_TRUE(connected->currentQuery().isEmpty());
    // Both conditions are needed: a tab whose run has not begun is not running either, and it is
    // the status text that shows it is over.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !runner->isRunning() && runner->statusText().startsWith(QStringLiteral("Finished")); },
                                      std::chrono::seconds(120)))
        << runner->statusText().toStdString();
    EXPECT_TRUE(runner->queryTabResultsViewController()->messagesText().string().contains(
        QStringLiteral("Stopped at the error on line 1005.")))
        << runner->queryTabResultsViewController()->messagesText().string().toStdString();
    // The same script through the engine's own client, stopping at its error.
    const QString database = folder.filePath(QStringLiteral("store.sqlite"));
    const QString fresh = folder.filePath(QStringLiteral("shell.sqlite"));
    // The shell gets the script as UTF-8 and a database of its own, so the two runs share the
    // statements but neither the encoding nor the file.
    queryTabStateShell(fresh, QStringLiteral(".read /dev/stdin"), script.toUtf8());
    const QString rows = QStringLiteral("SELECT count(*), min(id), max(id), sum(length(note)) FROM big;");
    const QString shell = queryTabStateShell(fresh, rows);
    // A row's note has 5 characters and the digits of its number, together 5000 + 2893 = 7893.
    // SQLite's length() counts characters, so an é decoded as two would add 1000. Had the run gone
    // past the error, the row with id -1 would make the count 1001 and the least id -1.
    EXPECT_EQ(shell, QStringLiteral("1000|1|1000|%1").arg([] {
                  qint64 length = 0;
                  for (int row = 1; row <= 1000; ++row)
                      length += QStringLiteral("café %1").arg(row).size();
                  return length;
              }()));
    EXPECT_EQ(queryTabStateShell(database, rows), shell);
    EXPECT_EQ(queryTabStateShell(database, QStringLiteral("SELECT note FROM big WHERE id = 7;")), QStringLiteral("café 7"));
}

// Cancel stops a script run from its file where it is: the statement under
// way is interrupted and none after it runs.
TEST_F(QueryTabState, CancelStopsAScriptRunFromItsFile)
{
    SQLDocument::setMaximumScriptSize(32 * 1024);
    const auto restore = qScopeGuard([] { SQLDocument::setMaximumScriptSize(0); });
    // A statement of minutes, then rows that must never go in.
    QString script = QStringLiteral("CREATE TABLE slow (a INTEGER);\n"
                                    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 4000000000)"
                                    " SELECT count(*) FROM c;\n");
    // Besides being the rows that must not go in, these lines bring the file over the 32 KiB
    // limit: 2000 lines of at least 29 bytes are more than 58000.
    for (int row = 1; row <= 2000; ++row)
        script += QStringLiteral("INSERT INTO slow VALUES (%1);\n").arg(row);
    const QString path = folder.filePath(QStringLiteral("slow.sql"));
    {
        QFile file(path);
        // A smaller file would be opened in an editor and not run from disk, so the size is
        // checked along with the write.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(script.toUtf8()) > 32 * 1024);
    }
    QBQueryTabViewController* connected = openTab(QString(), QStringLiteral("Query 1"), sqlite);
    ASSERT_TRUE(connected);
    dialogs.response = QBAlertFirstButtonReturn;
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(path)});
    ASSERT_TRUE(document->performDragOperation(&drop));
    // The file's own tab has gone once the question is asked.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, std::chrono::seconds(20)));
    MainTabViewController* tabs = document->mainTabController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tabs->numberOfTabs() == 2; }, std::chrono::seconds(20)));
    QBQueryTabViewController* runner = nullptr;
    for (TabViewController* tab : tabs->allTabViewControllers()) {
        if (tab != connected)
            runner = qobject_cast<QBQueryTabViewController*>(tab);
    }
    ASSERT_TRUE(runner);
    // This status text shows that the run is under way. A cancel sent earlier could come before
    // there was anything to stop.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return runner->statusText().contains(QStringLiteral("of the file")); }))
        << runner->statusText().toStdString();
    runner->cancelExecution(QVariant());
    // The tab may stop counting as running while its worker is still winding up, so the worker's
    // own flag is waited for too. After that nothing of the run writes to the file the shell is
    // about to read.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !runner->isRunning() && !runner->runState()->workerActive.load(); },
                                      std::chrono::seconds(60)));
    const QString database = folder.filePath(QStringLiteral("store.sqlite"));
    // The table exists, as its statement came before the long one, and it is empty: none of the
    // 2000 inserts behind the cancelled statement ran.
    EXPECT_EQ(queryTabStateShell(database, QStringLiteral("SELECT count(*) FROM slow;")), QStringLiteral("0"));
}
