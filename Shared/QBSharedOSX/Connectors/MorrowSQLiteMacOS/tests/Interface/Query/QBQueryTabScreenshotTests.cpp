/*
 * Drives a whole main window as a user would: it makes a SQLite file of 1000 rows, opens it in a
 * document, types a query and presses Ctrl+Return. The key press goes through a window action and
 * the responder chain to the query tab, whose finished signal tells the test when to look at the
 * grid, the status line and the messages. A second run with a failing statement checks the error
 * mark and the warning. Pictures of the window are saved along the way, once for the light palette
 * and once for the dark. The tab factory is static state, so it is set before the document is made
 * and cleared after the document has closed.
 */
#include "QBSharedTestSupport.h"

#include "Documents/Document.h"
#include "Documents/DocumentWindow.h"
#include "Documents/MainTabViewController.h"
#include "Documents/MorrowAppStateHelper.h"
#include "Documents/QBDocumentController.h"
#include "Documents/SQLDocument.h"
#include "Editor/QBTextView.h"
#include "Grid/QBResultSetTableModel.h"
#include "Grid/QBResultSetViewController.h"
#include "Query/QBQueryTabResultsViewController.h"
#include "Query/QBQueryTabViewController.h"
#include "Routing/QBResponderChain.h"

#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>

#include "MorrowEditorScreenshotTheme.h"
#include "MorrowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include <sqlite3.h>

// The parameter is whether the palette is dark; it picks the theme and the names of the pictures.
class QueryTabEndToEnd : public ::testing::TestWithParam<bool> {};

// Typing a query and pressing Ctrl+Return in a main window runs it through
// the routed run command and the SQLite connector, and shows its rows.
TEST_P(QueryTabEndToEnd, CtrlReturnRunsTheTypedQueryIntoAGrid)
{
    const bool dark = GetParam();
    // The editors draw in the theme of the palette, as the application picks
    // it, coloured and with the gutter, as the application's defaults have them.
    const MorrowTest::EditorScreenshotTheme look(dark, true);
    // Keeps this window out of the saved application state.
    MorrowAppStateHelper::sharedInstance().setSavingEnabled(false);
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    registerMorrowSQLiteCore();
    {
        // The inner block ends the controller, the connection and the folder before the factory is
        // cleared below. The folder is declared first and so goes last, after what uses the file
        // in it.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("shop.sqlite"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // The rows follow from i, so the pictures show the same data on each run. Row 37 gets
        // 'Customer 0', since 37 % 37 is 0, the date 2026-02-07, 37 days after the first of
        // January, and the total 136.0: 37 * 3.7 is 136.9, and % works on whole numbers.
        ASSERT_EQ(sqlite3_exec(db,
                               "create table t (id integer primary key, customer text, placed_at text, total real);"
                               "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000)"
                               " insert into t select i, 'Customer ' || (i % 37), date('2026-01-01', '+' || (i % 300) || ' days'),"
                               " round(i * 3.7 % 500, 2) from n;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        const QUrl url = QUrl::fromLocalFile(path);
        auto dbc = SQLiteDatabaseConnectionDetails::make(url, url, QStringLiteral("end-to-end-shop"));

        QBDocumentController controller;
        Document* document = controller.newDocument();
        document->openDBC(dbc);
        SQLDocument* sqlDocument = document->addQueryTabWithText(QString(), QStringLiteral("Orders.sql"), dbc);
        ASSERT_TRUE(sqlDocument);
        auto* tab = qobject_cast<QBQueryTabViewController*>(sqlDocument->tabViewController());
        ASSERT_TRUE(tab);
        DocumentWindow* window = document->window();
        window->resize(1280, 800);
        window->show();
        window->activateWindow();
        // A shortcut with window context fires in the active window, so without this the key press
        // below could reach nothing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));

        // The application's run menu item: Ctrl+Return, routed to whoever answers.
        QAction run(QStringLiteral("Run query"), window);
        run.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
        run.setShortcutContext(Qt::WindowShortcut);
        // The action knows nothing of the tab: it sends a name along the responder chain, and the
        // focused editor's surroundings decide who answers.
        QObject::connect(&run, &QAction::triggered, window,
                         [] { QBResponderChain::sendAction("onExecuteQueryMenuItem", QVariant()); });
        window->addAction(&run);

        QBTextView* editor = tab->queryTextView();
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("SELECT * FROM t"));
        EXPECT_EQ(tab->currentQuery(), QStringLiteral("SELECT * FROM t"));
        // The spy is in place before the key press, and the count is looked at before waiting: a
        // run that ended within the key press would otherwise be waited for in vain.
        QSignalSpy finished(tab, &QBQueryTabViewController::queryExecutionDidFinish);
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
        EXPECT_EQ(tab->currentQuery(), QStringLiteral("SELECT * FROM t"));

        const auto grids = tab->queryTabResultsViewController()->resultViewHolder();
        ASSERT_EQ(grids.size(), 1);
        // The grid's result set holds the rows as soon as the run is over, while the table model
        // follows with the grid's refresh, which is waited for further down.
        EXPECT_EQ(grids.first()->resultSet()->numberOfRows(), 1000u);
        EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished with 1,000 records. ")));
        const QString messages = tab->queryTabResultsViewController()->messagesText().string();
        EXPECT_TRUE(messages.contains(QStringLiteral("(1000 results)"))) << messages.toStdString();
        // The grid's rows are drawn once its refresh comes round.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return grids.first()->tableModel()->rowCount() == 1000; }));
        // Lets the window paint the rows the model now has before it is grabbed.
        QTest::qWait(150);

        const QString out = QStringLiteral(MORROW_SCREENSHOT_DIR);
        QDir().mkpath(out);
        const QString file = QDir(out).filePath(QStringLiteral("query-tab-%1.png").arg(dark ? QStringLiteral("dark")
                                                                                              : QStringLiteral("light")));
        const QImage image = window->grab().toImage();
        EXPECT_TRUE(image.save(file)) << file.toStdString();

        // And the messages tab, as a user switching to it sees it.
        tab->queryTabResultsViewController()->userSelectedTab(1);
        QTest::qWait(50);
        const QString messagesFile = QDir(out).filePath(
            QStringLiteral("query-tab-messages-%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        EXPECT_TRUE(window->grab().toImage().save(messagesFile));

        // A failing second statement: its word is marked where it stands and
        // the status line warns.
        const QString failing = QStringLiteral("SELECT customer, total FROM t WHERE id <= 3;\nSELECT customer, totl FROM t;");
        // Both statements are run by one key press. The first finds ids 1 to 3 and the second
        // names a column that does not exist.
        tab->setQueryText(failing);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        // The spy already holds the first run's signal, so its count would say nothing here;
        // wait() returns on a new one.
        ASSERT_TRUE(finished.wait(20000));
        // The range is counted from the start of the whole text, not of the failing statement. The
        // first statement and its line feed take 45 characters and "SELECT customer, " another 17,
        // so the mark is at 62 and 4 long.
        EXPECT_EQ(MorrowMarkedErrorRanges(editor->document()), (QList<QBRange>{{failing.indexOf(QStringLiteral("totl")), 4}}));
        EXPECT_FALSE(tab->findChild<QLabel*>(QStringLiteral("statusWarningIcon"))->isHidden());
        // The failing statement counts as a query but adds no records, so the 3 are those of the
        // first.
        EXPECT_TRUE(tab->statusText().startsWith(QStringLiteral("Finished 2 queries with error. 3 records. ")));
        QTest::qWait(150);
        const QString failedFile = QDir(out).filePath(
            QStringLiteral("query-tab-failed-%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        EXPECT_TRUE(window->grab().toImage().save(failedFile));

        // The tabs and the window go while the connection and the database file are still there.
        document->mainTabController()->closeAllTabs();
        document->close();
    }
    SQLDocument::setTabFactory({});
}

INSTANTIATE_TEST_SUITE_P(Palettes, QueryTabEndToEnd, ::testing::Values(false, true));
