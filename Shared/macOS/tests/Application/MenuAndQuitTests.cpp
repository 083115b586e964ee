/*
 * Drives the application shell in process, with real windows, synthetic key events and SQLite
 * files on disk, to check menu items, their shortcuts and the course of a quit. A LaunchedShell
 * supplies the application delegate and counts terminations instead of ending the process, while
 * AnsweringDialogs records alerts and answers them with a preset response; the tests compare those
 * records with window state and file contents. Preferences, the pool's draining state, the
 * notification debounce, the working copies' folder and the dialog providers are shared by the
 * whole process, so tests that change them put them back. Keys depend on the active window and the
 * focus, so activation and waits for focus come before key presses. Work that ends later is
 * awaited by polling a condition or by a signal spy, both of which keep the event loop turning.
 */
#include "Application/AppDelegate.h"
#include "Documents/MorrowDocumentController.h"
#include "Menus/MorrowHotKeyMonitor.h"
#include "MorrowBenchTestSupport.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <MorrowSQLiteMacOS/Conversion/SQLiteDocumentExporter.h>
#include <MorrowSQLiteMacOS/Document/SQLiteDocument.h>
#include <MorrowSQLiteMacOS/Document/SQLiteTempDatabaseHandler.h>
#include <MorrowSQLiteMacOS/DocumentWindow/SQLiteDocumentWindowController.h>
#include <MorrowCore/Preferences/QBKeyboardShortcut.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Tabs/TabModel.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewController.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Grid/QBSearchTableViewController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Platform/QBNull.h>
#include <MorrowSQLiteMacOS/DocumentWindow/SQLiteDocumentWindowController.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteQueryViewController.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteDataViewController.h>

#include <QAbstractItemView>
#include <QAction>
#include <functional>
#include <QClipboard>
#include <QDialog>
#include <QApplication>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QScopeGuard>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>
#include <QShortcutEvent>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// A new main window that opens no connection sheet of its own: the sheet
// follows a new window a quarter second later, and on a busy machine it lands
// in the middle of a test and takes the focus and the menus.
Document* menuTestWindow(LaunchedShell& shell)
{
    // The window is returned without a turn of the event loop after its creation, so the delayed
    // sheet cannot have come up before expectConnection is called. Putting a wait between the two
    // lines would lose that.
    Document* document = shell.delegate().documentController()->newDocument();
    document->expectConnection();
    return document;
}

// Shows the window and waits until it is the active one, so keys reach it.
bool activate(Document* document)
{
    // Activation may arrive later than the call that asks for it, so the result is polled. A false
    // return means it did not come in time; callers wrap the call in ASSERT_TRUE, because Qt
    // matches shortcuts against the active window and later key checks would then fail for the
    // wrong reason.
    document->showWindows();
    QApplication::setActiveWindow(document->window());
    return MorrowTest::waitUntil([&] { return QApplication::activeWindow() == document->window(); });
}

// The tab switch preference belongs to the whole process. It is put back in TearDown rather than
// at the end of the test body, because a failed ASSERT returns from the body early and would
// otherwise leave the preference off for the tests that follow.
class TabSwitchTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        MorrowApplicationPreferences::sharedInstance().shortcutPreferences().setEnableCmdNumberTabSwitch(true);
    }
};

} // namespace

// Number keys are registered only while the application is active and the preference is on, so the
// test walks through both conditions. It checks the list of registered keys as well as the tab
// actually selected, since either could be right without the other.
TEST_F(TabSwitchTest, CtrlFiveSelectsTheFifthTabAndWithThePreferenceOffNothing)
{
    LaunchedShell shell;
    Document* document = shell.newWindowWithTabs({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                                  QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
    ASSERT_TRUE(activate(document));
    document->mainTabController()->selectTabAtIndex(0);
    // The delegate's activation handler is called directly, so the registration does not hang on
    // the window system reporting the application as active. Nine keys are expected, one for each
    // digit from 1 to 9, although the window has just six tabs.
    shell.delegate().applicationDidBecomeActive();
    EXPECT_EQ(shell.delegate().hotKeyMonitor().registeredHotKeys().size(), 9);

    // The digit counts tabs from one and selectedIndex counts from zero: Ctrl+5 gives index 4 and
    // Ctrl+1 gives index 0. With six tabs, Ctrl+9 has no target and must leave the selection where
    // it was, not move it to the last tab.
    QTest::keyClick(document->window(), Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 4);
    QTest::keyClick(document->window(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 0);
    QTest::keyClick(document->window(), Qt::Key_9, Qt::ControlModifier); // no ninth tab
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 0);

    // The preference is changed first and the delegate told afterwards, as it drops the keys in
    // reaction to that call. The tab selected before is index 0, so an unchanged 0 after Ctrl+5
    // shows that the key did nothing; had it still worked, the index would be 4.
    MorrowApplicationPreferences::sharedInstance().shortcutPreferences().setEnableCmdNumberTabSwitch(false);
    shell.delegate().applicationPreferencesChanged();
    EXPECT_TRUE(shell.delegate().hotKeyMonitor().registeredHotKeys().isEmpty());
    QTest::keyClick(document->window(), Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 0);

    // Leaving the application takes the keys away; coming back brings them.
    MorrowApplicationPreferences::sharedInstance().shortcutPreferences().setEnableCmdNumberTabSwitch(true);
    shell.delegate().applicationDidResignActive();
    EXPECT_TRUE(shell.delegate().hotKeyMonitor().registeredHotKeys().isEmpty());
    // The preference was switched on again above without a call to applicationPreferencesChanged,
    // so getting nine keys here also shows that becoming active reads the preference anew instead
    // of relying on what was registered before.
    shell.delegate().applicationDidBecomeActive();
    EXPECT_EQ(shell.delegate().hotKeyMonitor().registeredHotKeys().size(), 9);
}

// Goes through the quit twice with the same unsaved tab. The first pass comes from the keyboard
// and ends in a review, which must leave the window open; the second is answered with Exit and
// must end the application although the tab is still unsaved.
TEST(Quit, CtrlQWithOneUnsavedTabAsksAndReviewKeepsEverything)
{
    // Declared before the shell, so it is destroyed after it and can still answer a dialog asked
    // while the shell is taken down. No response is set for the first quit; the checks below rely
    // on the preset one acting as Review.
    AnsweringDialogs dialogs;
    LaunchedShell shell;
    // A title that ends in " *" makes a tab count as unsaved work, and the star is left out when
    // the alert names the tab: "Query 1 *" appears as “Query 1”, while "Query 2" is not mentioned.
    Document* document = shell.newWindowWithTabs({QStringLiteral("Query 1 *"), QStringLiteral("Query 2")});
    ASSERT_TRUE(activate(document));
    EXPECT_EQ(shell.delegate().menuItems().quitMenuItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    // Review brings the unsaved tab to the front: the window shows another one.
    document->mainTabController()->selectTabAtIndex(1);
    // The title is read before the key press, because the expected text is built from it. A title
    // that is blank after trimming drops the window part of the sentence, so both wordings are
    // allowed for.
    const QString window = document->window()->windowTitle();
    QTest::keyClick(document->window(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("Unsaved changes"));
    // It says which tab of which window holds the work.
    EXPECT_EQ(dialogs.alerts[0].informativeText,
              QStringLiteral("You have 1 unsaved change. Would you like to review them or exit?\n\n")
                  + (window.trimmed().isEmpty() ? QStringLiteral("Tab “Query 1”.")
                                                : QStringLiteral("In the window “%1”: tab “Query 1”.").arg(window.trimmed())));
    // The order of the buttons fixes the response codes: QBAlertFirstButtonReturn is Exit, one
    // more is Review, two more is Cancel. The default and destructive buttons checked below are
    // zero-based positions in this same list, so 1 means Review and 0 means Exit.
    EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList{QStringLiteral("Exit"), QStringLiteral("Review"), QStringLiteral("Cancel")}));
    // Return reviews; Exit, which leaves the work, is the destructive choice.
    EXPECT_EQ(dialogs.alerts[0].defaultButton, 1);
    EXPECT_EQ(dialogs.alerts[0].destructiveButton, 0);
    EXPECT_EQ(shell.terminations, 0);
    EXPECT_FALSE(document->hasClosed());
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 0);

    // The second quit calls the menu's handler directly and is answered with Exit. The termination
    // count was 0 after the review, so 1 shows that this answer alone ended the application.
    dialogs.response = QBAlertFirstButtonReturn;
    shell.delegate().onTerminate(QVariant());
    EXPECT_EQ(shell.terminations, 1);
}

// Checks how unsaved work is counted and listed when it is spread over windows, and that a quit
// autosaves the tabs holding it.
TEST(Quit, ThreeUnsavedTabsAcrossWindowsArePluralAndEveryTabIsAutosaved)
{
    AnsweringDialogs dialogs;
    LaunchedShell shell;
    Document* first = shell.newWindowWithTabs({QStringLiteral("a *"), QStringLiteral("b *")});
    Document* second = shell.newWindowWithTabs({QStringLiteral("c *")});
    Document* clean = shell.newWindowWithTabs({QStringLiteral("d")});
    // Fixed titles make the listing predictable, since the alert names windows by their title.
    first->window()->setWindowTitle(QStringLiteral("First"));
    second->window()->setWindowTitle(QStringLiteral("Second"));
    // The window in front holds nothing unsaved: the question comes over one that does.
    ASSERT_TRUE(activate(clean));
    // Two unsaved tabs in the first window and one in the second make 3. The wording follows the
    // number at both levels: "changes" for the total, "tabs" for the window with a and b, "tab"
    // for the window with c alone. The window with d has nothing unsaved and gets no line.
    shell.delegate().onTerminate(QVariant());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].informativeText,
              QStringLiteral("You have 3 unsaved changes. Would you like to review them or exit?\n\n"
                             "In the window “First”: tabs “a”, “b”\nIn the window “Second”: tab “c”."));
    // Either window with unsaved work may carry the question; the test leaves open which one. What
    // matters is that it does not hang on the clean window, although that one is active.
    EXPECT_TRUE(dialogs.parents[0] == first->windowForSheet() || dialogs.parents[0] == second->windowForSheet());
    // The count has to be exactly one per tab: zero would mean lost work, two that a tab was gone
    // through again for the second window. The cast to TitledTab relies on these windows having
    // been filled by newWindowWithTabs.
    for (Document* document : {first, second}) {
        for (TabDocument* tab : document->mainTabController()->tabDocuments())
            EXPECT_EQ(static_cast<TitledTab*>(tab)->autosaves, 1);
    }
}

// A script tab still open at the quit keeps its last edit in its recovery
// copy, even one typed after the last autosave; its file stays as saved.
TEST(Quit, AnOpenScriptTabKeepsItsLastEditInItsRecoveryCopy)
{
    AnsweringDialogs dialogs;
    dialogs.response = QBAlertFirstButtonReturn; // Exit
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.sql"));
    {
        // The inner scope closes the file before the application opens it, so the text is flushed
        // to disk and not still in the writer's buffer.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("select 1;");
    }
    LaunchedShell shell;
    MorrowAppStateHelper::sharedInstance().setHasRestoredState(true);
    Document* document = shell.delegate().documentController()->newDocument();
    SQLDocument* script = document->addQueryTabWithURL(QUrl::fromLocalFile(path), nullptr);
    ASSERT_TRUE(script);
    QSignalSpy loaded(script, &SQLDocument::queryLoaded);
    // QSignalSpy::wait sees only signals that arrive while it is waiting. A load that finished
    // before this line is already in the count, and without looking there first the wait would run
    // its full 20 seconds and fail. The same pair of checks is used for finished queries further
    // down.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
    auto* tab = qobject_cast<QBQueryTabViewController*>(script->tabViewController());
    ASSERT_TRUE(tab);
    // Three different texts tell the stages apart at the end: "select 1;" is the saved file,
    // "select 2;" is what the autosave stored, and "select 3;" is typed after it. The quit must
    // bring the recovery copy from 2 to 3 and leave the file at 1.
    tab->queryTextView()->setPlainText(QStringLiteral("select 2;"));
    ASSERT_TRUE(script->autosave());
    tab->queryTextView()->setPlainText(QStringLiteral("select 3;"));

    shell.delegate().onTerminate(QVariant());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    // What Exit keeps is said: the script's text waits in its recovery copy.
    EXPECT_TRUE(dialogs.alerts[0].informativeText.startsWith(
        QStringLiteral("You have 1 unsaved change. Would you like to review them or exit? Unsaved scripts are kept as "
                       "recovery copies and offered again at the next start.\n\n")))
        << dialogs.alerts[0].informativeText.toStdString();
    EXPECT_EQ(shell.terminations, 1);
    // Both files are read after the quit. Finding "select 3;" in the file would mean that the quit
    // saved without being asked, and "select 2;" in the recovery copy that the last edit was lost.
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 1;"));
    EXPECT_EQ(MorrowTest::fileContents(script->recoveryCopyPath()), QByteArray("select 3;"));
    document->window()->close();
}

// Covers the two cases in which a quit must not ask: no window at all, and a window whose single
// tab is saved. The shell counts terminations and the process goes on, so one test can quit twice
// and expect 1, then 2.
TEST(Quit, WithoutWindowsOrUnsavedTabsTheApplicationEndsAtOnce)
{
    AnsweringDialogs dialogs;
    LaunchedShell shell;
    shell.delegate().onTerminate(QVariant());
    EXPECT_EQ(shell.terminations, 1);
    shell.newWindowWithTabs({QStringLiteral("saved")});
    shell.delegate().onTerminate(QVariant());
    EXPECT_EQ(shell.terminations, 2);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    // The end itself releases everything in time and writes the log out.
    EXPECT_TRUE(shell.delegate().applicationWillTerminate());
    EXPECT_TRUE(shell.logText().contains(QStringLiteral("applicationWillTerminate")));
}

namespace {

// The table has the name and the column that notesIn and editInBackground use, so the three must
// be changed together. A failed step is reported through EXPECT, but the path is returned all the
// same and the caller goes on.
QString sqliteFileForMenuTests(const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    SQLiteDatabase db(path);
    EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE notes (text TEXT)")));
    return path;
}

// Reads the user's file through a connection of its own, not through the document, so the result
// is what has really been written back and not what the working copy holds. A file that cannot be
// opened gives the list "unreadable", which cannot be mistaken for an empty table.
QStringList notesIn(const QString& path)
{
    SQLiteDatabase db(path);
    QStringList notes;
    if (!db.open(SQLiteDatabase::OpenReadOnly))
        return {QStringLiteral("unreadable")};
    auto cursor = db.executeQuery(QStringLiteral("SELECT text FROM notes"));
    while (cursor && cursor->next())
        notes.append(cursor->stringForColumnIndex(0));
    return notes;
}

// What the Query tab does: a statement on the working copy, then its notice.
void editInBackground(SQLiteDocument* document, const QString& note)
{
    // The statement runs on a worker thread while the calling thread keeps handling events in
    // waitUntil, so a step that needs the main thread can still proceed. Running it here directly
    // would block the event loop until the pool is done.
    const auto dbc = document->dbcSQLite();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [note](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // The note is placed into the statement as it stands, between single quotes, so
                // callers pass plain words without a quote in them.
                client->executeNonQuery(QStringLiteral("INSERT INTO notes VALUES ('%1')").arg(note), blockError);
            },
            QStringLiteral("Quit:edit"), dbc, &error);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        done = true;
    });
    // The worker captures locals by reference, so this function must not return before it ends.
    // The flag is set as its last step, which makes the join short in the normal case; the join is
    // needed after a timeout too, because destroying a thread that is still joinable ends the
    // process.
    MorrowTest::waitUntil([&] { return done.load(); });
    worker.join();
    // The notice is posted from the calling thread once the statement is finished, so whoever
    // reacts to it finds the row in the working copy. It starts the debounce after which the
    // change goes back to the user's file.
    SQLiteChangeNotification::postChangeNotificationForDBC(dbc, false, QStringLiteral("Quit:edit"));
}

// After a test's quit: the windows it left close, their work ends, and the
// working copies' folder is the program's again.
void closeWindowsAfterQuit()
{
    // The order matters: windows are closed first, then the background work this starts is
    // awaited, then events are handled for a moment so that deletions put off to the event loop
    // take place. The folder is switched back last, since documents may use their copies in the
    // test's folder until then.
    for (SQLiteDocument* document : SQLiteDocument::documents()) {
        if (document->window())
            document->window()->close();
    }
    SQLiteDocument::waitForBackgroundWork(30000);
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    SQLiteTempDatabaseHandler::setRootFolderForTesting(QString());
}

} // namespace

// Quitting with an edit whose notice still waits out its debounce, with a
// write-back running and with a file still opening: both edits reach their
// files before the end, nothing new starts after it, and no working copy is left.
TEST(Quit, DocumentsWriteTheirLastChangesBackAndLeaveNoWorkingCopyBehind)
{
    AnsweringDialogs dialogs;
    dialogs.response = QBAlertFirstButtonReturn;
    QTemporaryDir folder;
    const QString cache = folder.filePath(QStringLiteral("cache"));
    // Gives the working copies a folder of this test's own, so that whatever is found there at the
    // end was left by this test. It is set before the first document opens, because a copy made
    // earlier would lie elsewhere and escape the check.
    SQLiteTempDatabaseHandler::setRootFolderForTesting(cache);
    LaunchedShell shell;
    // Five seconds is meant to outlast the steps up to the quit, so the first document's notice is
    // still pending when the quit begins. A short interval would let the write-back happen by
    // itself and the test would prove nothing.
    SQLiteChangeNotification::setDebounceInterval(5.0);
    const auto openWindow = [&](const QString& name) {
        auto* window = SQLiteDocumentWindowController::openDocumentWithURL(QUrl::fromLocalFile(sqliteFileForMenuTests(folder, name)));
        return window ? window->document() : nullptr;
    };
    // QPointer turns null when a document is destroyed, as may happen when loading fails. The wait
    // below therefore also ends when either pointer is null, and the assertion after it reports
    // the last alert instead of a bare timeout.
    QPointer<SQLiteDocument> debouncing = openWindow(QStringLiteral("debouncing.sqlite"));
    QPointer<SQLiteDocument> writing = openWindow(QStringLiteral("writing.sqlite"));
    ASSERT_TRUE(debouncing && writing);
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return !debouncing || !writing || (debouncing->windowLoaded() && writing->windowLoaded()); },
        std::chrono::seconds(20)));
    ASSERT_TRUE(debouncing && writing) << (dialogs.alerts.isEmpty() ? std::string("no alert")
                                                                   : dialogs.alerts.last().messageText.toStdString());
    // Puts the documents into three different states. The first edit stays in its debounce; the
    // second has its notice flushed for its own connection, so its write-back starts now; the
    // third document is opened right before the quit and not waited for, so it is still loading.
    editInBackground(debouncing, QStringLiteral("late"));
    editInBackground(writing, QStringLiteral("busy"));
    SQLiteChangeNotification::flushPendingNotifications(writing->dbcSQLite()->connectionId());
    SQLiteDocument* opening = openWindow(QStringLiteral("opening.sqlite"));
    ASSERT_TRUE(opening);

    // The end is not expected when this call returns: write-backs have to finish first. waitUntil
    // keeps the event loop running meanwhile, and the files are read only after the termination
    // was counted.
    shell.delegate().onTerminate(QVariant());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return shell.terminations == 1; }, std::chrono::seconds(20)));
    EXPECT_EQ(notesIn(folder.filePath(QStringLiteral("debouncing.sqlite"))), QStringList{QStringLiteral("late")});
    EXPECT_EQ(notesIn(folder.filePath(QStringLiteral("writing.sqlite"))), QStringList{QStringLiteral("busy")});

    // After the end the pool refuses new work, nothing is running in it, and asking for a new
    // working copy gives an empty path. Together these show that no late task could create a file
    // after the folder was cleared.
    EXPECT_TRUE(shell.delegate().applicationWillTerminate());
    EXPECT_TRUE(MorrowDatabaseConnectionPool::isDraining());
    EXPECT_EQ(MorrowDatabaseConnectionPool::runsInFlight(), 0);
    EXPECT_TRUE(SQLiteTempDatabaseHandler::generateUniqueTempDatabasePath().isEmpty());
    // Collects names instead of a count, so a failure shows which file stayed. Hidden files are
    // included, because the iterator would otherwise pass over them and the folder would look
    // empty.
    QStringList leftBehind;
    for (QDirIterator it(cache, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        leftBehind.append(it.next());
    EXPECT_EQ(leftBehind, QStringList());

    // The next tests of this program start afresh.
    MorrowDatabaseConnectionPool::endDraining();
    SQLiteChangeNotification::setDebounceInterval(0.25);
    // The working copies went at the end, so a window closed now cannot write
    // back: its question is answered "Close Anyway" (retrying would ask again
    // until the test is over, and leave a real alert open for later tests).
    dialogs.response = QBAlertFirstButtonReturn + 2;
    closeWindowsAfterQuit();
}

// A WAL file that was only read: the quit leaves it as a closed window
// does, without the log and index this program's readers put beside it.
TEST(Quit, AWALFileOnlyReadIsLeftWithoutItsLogAndIndex)
{
    AnsweringDialogs dialogs;
    QTemporaryDir folder;
    SQLiteTempDatabaseHandler::setRootFolderForTesting(folder.filePath(QStringLiteral("cache")));
    LaunchedShell shell;
    const QString path = folder.filePath(QStringLiteral("chat.sqlite"));
    // The file is made by the sqlite3 command line tool, which must be installed where the test
    // runs. A separate process leaves no connection of this program behind, and as its last
    // connection closes, SQLite folds the log into the database and removes both companion files.
    QProcess maker;
    maker.start(QStringLiteral("sqlite3"), {path, QStringLiteral("PRAGMA journal_mode = WAL; CREATE TABLE notes (text TEXT);"
                                                                 "INSERT INTO notes VALUES ('hello');")});
    ASSERT_TRUE(maker.waitForFinished(30000));
    ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
    const QStringList companions{path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
    // Makes sure the log is absent at the start, so a log or index seen later was put there by
    // this program and not left over by the tool.
    ASSERT_FALSE(QFile::exists(companions.first()));
    QPointer<SQLiteDocumentWindowController> window = SQLiteDocumentWindowController::openDocumentWithURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(window);
    // The condition also holds when the window has gone, so a failed opening ends the wait at once
    // and is reported by the assertion that follows.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window || (window->document() && window->document()->windowLoaded()); },
                                      std::chrono::seconds(20)));
    ASSERT_TRUE(window);
    // A connection reading a WAL database needs its shared memory index, so the "-shm" file has to
    // exist while the document is open. Without this check, its absence after the quit would say
    // nothing.
    EXPECT_TRUE(QFile::exists(companions.last()));

    // The closing work is called directly, without onTerminate before it, because nothing here is
    // unsaved. The windows are still open at this point, so the companions must go through the
    // quit's own work and not through a window being closed.
    EXPECT_TRUE(shell.delegate().applicationWillTerminate());
    for (const QString& companion : companions)
        EXPECT_FALSE(QFile::exists(companion)) << companion.toStdString();
    // Read after the check of the companion files on purpose: notesIn opens the same WAL database
    // and its own connection can bring the index back. The row shows that removing the log cost no
    // data.
    EXPECT_EQ(notesIn(path), QStringList{QStringLiteral("hello")});

    MorrowDatabaseConnectionPool::endDraining();
    closeWindowsAfterQuit();
}

// A key sequence cannot hold modifiers without a key, so setMenuItem also stores the mask as a
// property of the action. The three calls work on the same item one after another, which shows
// that each replaces what the previous one left.
TEST(Menus, AShortcutWithoutKeyKeepsItsMaskAndNoShortcutClearsBoth)
{
    QAction item;
    // Command stands for Ctrl here: key "k" with Command and Shift becomes Ctrl+Shift+K, and the
    // case of the letter does not matter.
    AppDelegate::setMenuItem(&item, QBKeyboardShortcut(QStringLiteral("k"), QBEventModifierFlagCommand | QBEventModifierFlagShift));
    EXPECT_EQ(item.shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+K")));
    // Without a key the sequence must become empty while the property keeps Command. With no
    // shortcut at all, in the next call, the property goes to 0 as well.
    AppDelegate::setMenuItem(&item, QBKeyboardShortcut(QString(), QBEventModifierFlagCommand));
    EXPECT_TRUE(item.shortcut().isEmpty());
    EXPECT_EQ(item.property("keyEquivalentModifierMask").toULongLong(), QBEventModifierFlagCommand);
    AppDelegate::setMenuItem(&item, std::nullopt);
    EXPECT_TRUE(item.shortcut().isEmpty());
    EXPECT_EQ(item.property("keyEquivalentModifierMask").toULongLong(), 0u);
}

TEST(Menus, FilterResultsShowsTheGridsShortcut)
{
    LaunchedShell shell;
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    EXPECT_EQ(items.filterResultsMenuItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    // The grid's key answers it; the editor keeps the chord for itself.
    EXPECT_EQ(items.filterResultsMenuItem->shortcutContext(), Qt::WidgetShortcut);
}

TEST(Menus, TabItemsNeedTwoTabsAndTheSidebarItemFollowsTheWindow)
{
    LaunchedShell shell;
    Document* document = shell.newWindowWithTabs({QStringLiteral("only")});
    ASSERT_TRUE(activate(document));
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    // validateMenuItem answers whether the item would be enabled for the window in front.
    // Switching tabs needs somewhere to go: with one tab it is refused, and adding the second tab
    // changes the answer without any other step.
    EXPECT_FALSE(shell.delegate().validateMenuItem(items.nextTabMenuItem));
    document->addSQLDocumentToWindow(new TitledTab(QStringLiteral("second")));
    EXPECT_TRUE(shell.delegate().validateMenuItem(items.nextTabMenuItem));
    // No responder answers these yet: disabled, not pretending.
    EXPECT_FALSE(shell.delegate().validateMenuItem(items.executeQueryMenuItem));

    // Without a window the item falls back to its neutral title and is disabled. This sets a known
    // starting point, so the "Show Database Tree" seen later must come from the window's state.
    shell.delegate().updateDocumentBasedMenuItem(nullptr);
    EXPECT_EQ(items.hideShowSidebarMenuItem->text(), QStringLiteral("Hide Database Tree"));
    EXPECT_FALSE(items.hideShowSidebarMenuItem->isEnabled());
    EXPECT_EQ(items.hideShowResultsMenuItem->text(), QStringLiteral("Hide Results"));
    // The tree slides away; the title follows once it is gone.
    QSignalSpy slid(document, &Document::sidebarToggled);
    document->onHideShowSidebar(QVariant());
    ASSERT_TRUE(slid.wait(20000));
    shell.delegate().updateDocumentBasedMenuItem(document->window());
    EXPECT_EQ(items.hideShowSidebarMenuItem->text(), QStringLiteral("Show Database Tree"));
    EXPECT_TRUE(items.hideShowSidebarMenuItem->isEnabled());
}

namespace {

// Records the file panels the document window opens and chooses nothing.
class CountingPanels : public QBDialogProvider {
public:
    // Registers itself as the shared provider for as long as it lives, and its destructor leaves
    // no provider set. Two of these must not overlap, because the inner one would not put the
    // outer one back when it goes.
    CountingPanels() { QBDialogProvider::setShared(this); }
    ~CountingPanels() override { QBDialogProvider::setShared(nullptr); }
    void beginOpenPanel(QWidget*, const QBOpenPanelOptions& options, OpenCompletion completion) override
    {
        // The completion is called before this function returns, with an empty selection, which
        // counts as a cancelled panel. The title is therefore recorded as soon as the menu item's
        // trigger returns, and nothing is loaded or imported.
        titles.append(options.title);
        if (completion)
            completion({});
    }
    QStringList titles;
};

// Strips the ampersands that mark mnemonics, so titles can be compared with plain words. The order
// of the menu bar is kept, which makes a comparison of two lists check the order too.
QStringList menuTitles(QMenuBar* bar)
{
    QStringList titles;
    for (QAction* menu : bar->actions())
        titles.append(menu->text().remove(QLatin1Char('&')));
    return titles;
}

// A new SQLite file made of the statements, opened in its document window,
// loaded, shown and active; null when any of it failed.
QPointer<SQLiteDocumentWindowController> openedDocumentWindow(const QString& path, const QStringList& statements)
{
    {
        // The scope ends the writing connection before the document opens the file, so the
        // document meets a finished file with no other connection on it.
        SQLiteDatabase db(path);
        if (!db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate))
            return nullptr;
        for (const QString& statement : statements)
            if (!db.executeUpdate(statement))
                return nullptr;
        db.close();
    }
    QPointer<SQLiteDocumentWindowController> window =
        SQLiteDocumentWindowController::openDocumentWithURL(QUrl::fromLocalFile(path));
    // Loaded is judged by the document listing a table, so the statements must create at least
    // one; otherwise this waits 20 seconds and returns null. The pointer is checked again in each
    // round because the window may close itself while the events are handled.
    if (!window
        || !MorrowTest::waitUntil([&] { return window && !window->document()->tables().isEmpty(); }, std::chrono::seconds(20)))
        return nullptr;
    window->show();
    QApplication::setActiveWindow(window);
    if (!MorrowTest::waitUntil([&] { return QApplication::activeWindow() == window; }))
        return nullptr;
    return window;
}

// The table selected in the window's outline, as a click would select it,
// once the outline has listed it.
bool tableSelectedInOutline(SQLiteDocumentWindowController& window, const QString& table)
{
    // Expanding and selecting are repeated in each round of the wait, because they have no effect
    // until the outline has listed the tables. The window's own idea of the selected entry ends
    // the wait, not the call that asked for the selection.
    SQLiteDatabaseTreeViewController* tree = window.databaseTreeViewController();
    return MorrowTest::waitUntil([&] {
        tree->expandEntry(tree->tablesListItem());
        tree->selectTableNamed(table);
        return window.currentSelectedTreeEntry() != nullptr;
    }, std::chrono::seconds(20));
}

} // namespace

// Takes one document window through the whole menu: same menu bar as a main window, items enabled
// by tab, commands reaching the document, then the run shortcuts typed into the editor. The steps
// share the window and build on one another, so their order matters.
TEST(Menus, TheSQLiteDocumentWindowCarriesTheMenuAndItsShortcutsWorkThere)
{
    CountingPanels panels;
    LaunchedShell shell;
    QTemporaryDir folder;
    QPointer<SQLiteDocumentWindowController> window = openedDocumentWindow(
        folder.filePath(QStringLiteral("shop.sqlite")),
        {QStringLiteral("CREATE TABLE t (x REAL)"), QStringLiteral("INSERT INTO t VALUES (1000000.0)")});
    ASSERT_TRUE(window);
    // The application's menu, the document's own commands included.
    EXPECT_EQ(menuTitles(window->menuBar()), menuTitles(shell.newWindowWithTabs({QStringLiteral("q")})->window()->menuBar()));
    EXPECT_TRUE(menuTitles(window->menuBar()).contains(QStringLiteral("Database")));
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return QApplication::activeWindow() == window; }));

    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    window->onSchema(QVariant());
    EXPECT_FALSE(shell.delegate().validateMenuItem(items.executeQueryMenuItem));
    // The Query menu opened on the Schema tab shows running disabled.
    QMenu* queryMenu = nullptr;
    for (QAction* menu : window->menuBar()->actions())
        if (menu->text().remove(QLatin1Char('&')) == QStringLiteral("Query"))
            queryMenu = menu->menu();
    ASSERT_TRUE(queryMenu);
    // The signals of opening and closing the menu are sent by hand, so its items are brought up to
    // date as for a real click without a popup that would grab the input. The enabled state has to
    // be read between the two.
    Q_EMIT queryMenu->aboutToShow();
    EXPECT_FALSE(items.executeQueryMenuItem->isEnabled());
    Q_EMIT queryMenu->aboutToHide();
    QList<QAction*> documentItems{items.reloadDatabaseMenuItem, items.loadExtensionMenuItem, items.schemaTabMenuItem,
                                  items.structureTabMenuItem};
    documentItems.append(items.importMenuItems);
    for (QAction* item : documentItems)
        EXPECT_TRUE(shell.delegate().validateMenuItem(item)) << qPrintable(item->text());
    // The recorded title shows the whole way: the menu item finds the document window as its
    // target, and that asks for its own panel. Nothing is loaded, since CountingPanels chooses no
    // file.
    items.loadExtensionMenuItem->trigger();
    EXPECT_EQ(panels.titles, QStringList{QStringLiteral("Load Extension")});
    // The Database menu's imports are the declared formats of that menu,
    // each opening its format's panel.
    QStringList importTitles;
    // The titles are gathered while triggering, so the comparison after the loop also fixes how
    // many formats there are and their order. The panel titles follow on the one recorded for Load
    // Extension, as the same list keeps growing.
    for (QAction* item : items.importMenuItems) {
        importTitles.append(item->text());
        item->trigger();
    }
    EXPECT_EQ(importTitles, (QStringList{QStringLiteral("Import JSON…"), QStringLiteral("Import XML…")}));
    EXPECT_EQ(panels.titles, (QStringList{QStringLiteral("Load Extension"), QStringLiteral("Import from JSON"),
                                          QStringLiteral("Import from XML")}));
    // The tab items switch the tabs and mark the one in front.
    items.dataTabMenuItem->trigger();
    EXPECT_EQ(window->selectedTab(), 2);
    // The state is an optional, so three answers can be told apart: on, off, and nobody answering.
    // Comparing with an explicit false checks that the Schema item is answered as off, not left
    // without an answer.
    EXPECT_EQ(QBResponderChain::stateForAction("onData", QStringLiteral("Data")), std::optional<bool>(true));
    EXPECT_EQ(QBResponderChain::stateForAction("onSchema", QStringLiteral("Schema")), std::optional<bool>(false));

    // The shown run shortcut, typed in the Query tab's editor, runs its text;
    // a menu that was open on another tab does not hold the key back.
    window->onQuery(QVariant());
    SQLiteQueryViewController* query = window->tabViewController()->queryViewController();
    // The editor is usable once its stored text has been loaded and it is no longer read-only.
    // Text set before that could be replaced by the load.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !query->internalQueryLoader() && !query->queryTextView()->isReadOnly(); }));
    query->setCurrentQuery(QStringLiteral("SELECT x FROM t"));
    // The other window's connection sheet, shown late on a busy machine,
    // may have taken the activation since.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return QApplication::activeWindow() == window; }));
    query->queryTextView()->setFocus();
    QSignalSpy finished(query, &QBQueryTabViewController::queryExecutionDidFinish);
    ASSERT_EQ(items.executeQueryMenuItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    // The chord is sent to the editor, the widget that could swallow it or type it. That the text
    // is unchanged shows that no character got in, and the spy, made before the key, shows that
    // the query ran.
    QTest::keyClick(query->queryTextView(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(query->currentQuery(), QStringLiteral("SELECT x FROM t"));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    const auto grids = query->queryTabResultsViewController()->resultViewHolder();
    ASSERT_EQ(grids.size(), 1);
    // The table was created with one row, so one row in the single grid shows that the statement
    // in the editor was run and not some other text.
    EXPECT_EQ(grids.first()->resultSet()->numberOfRows(), 1u);

    // Ctrl+Return runs the statement at the caret by default, as in the
    // desktop's other SQL editors, and, though the document's editor indents,
    // breaks no line. Bound to the run item instead, it runs that.
    MorrowShortcutPreferences& shortcuts = MorrowApplicationPreferences::sharedInstance().shortcutPreferences();
    // Puts the run key back in its destructor, because the assertions below can leave the test
    // early. It uses the delegate, so it has to be declared after the shell and is thereby
    // destroyed before it. The saved shortcut is a copy taken before the loop changes the
    // preference.
    struct RestoreRunKey {
        MorrowShortcutPreferences& shortcuts;
        AppDelegate& delegate;
        const QBKeyboardShortcut saved;
        ~RestoreRunKey()
        {
            shortcuts.setQueryMenuKeyboardShortcut(saved);
            delegate.applicationPreferencesChanged();
        }
    } restore{shortcuts, shell.delegate(), shortcuts.queryMenuKeyboardShortcut()};
    // The first pass uses the default keys, where Ctrl+Return belongs to the item for the
    // statement at the caret; the second gives the chord to the run item. With one statement in
    // the editor both passes show the same text and a finished run, so the check of the shortcuts
    // at the end tells which item owns the key.
    for (const bool bound : {false, true}) {
        if (bound) {
            shortcuts.setQueryMenuKeyboardShortcut(QBKeyboardShortcut(QStringLiteral("RETURN"), QBEventModifierFlagCommand));
            shell.delegate().applicationPreferencesChanged();
            ASSERT_EQ(items.executeQueryMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
        }
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return QApplication::activeWindow() == window; }));
        query->queryTextView()->setFocus();
        // The spy keeps counting from the earlier run, so the number before the key press is
        // remembered and a larger one is waited for. Unchanged text in the editor shows that
        // Return broke no line.
        const qsizetype runs = finished.count();
        QTest::keyClick(query->queryTextView(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(query->currentQuery(), QStringLiteral("SELECT x FROM t")) << bound;
        EXPECT_TRUE(finished.count() > runs || finished.wait(20000)) << bound;
        // A chord may belong to one item at a time: Qt treats a key held by two enabled actions as
        // ambiguous and triggers neither. So the caret item shows Ctrl+Return by default and has
        // to give it up once the run item takes it.
        if (!bound) {
            EXPECT_TRUE(items.executeCurrentQueryMenuItem->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
        } else {
            EXPECT_FALSE(items.executeCurrentQueryMenuItem->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
        }
    }

    window->close();
}

namespace {

// Answers every save panel with one path and records the titles asked.
class AnsweringSavePanels : public QBGridFileServices {
public:
    // Registers itself as the shared file service and leaves none set when it goes, so one
    // instance at a time may exist. Tests make it inside a loop body, which gives each export an
    // empty list of titles.
    explicit AnsweringSavePanels(QString path) : m_path(std::move(path)) { QBGridFileServices::setShared(this); }
    ~AnsweringSavePanels() override { QBGridFileServices::setShared(nullptr); }
    void beginSavePanel(QWidget*, const QString& title, const QString&, const QStringList&, QWidget* accessory,
                        SaveCompletion completion) override
    {
        // Takes charge of the accessory widget it is handed. The completion runs first, because it
        // may still read the choices made in the accessory; deleting before that would leave it
        // with a dead widget.
        titles.append(title);
        completion(m_path);
        delete accessory;
    }
    QStringList titles;

private:
    QString m_path;
};

} // namespace

// The Database menu's table exports go to the document's exporter even with
// a grid focused, whose own exports answer names of their own.
TEST(Menus, TheTableExportItemsRunTheDocumentsExportWhateverHasFocus)
{
    LaunchedShell shell;
    QTemporaryDir folder;
    QPointer<SQLiteDocumentWindowController> window =
        openedDocumentWindow(folder.filePath(QStringLiteral("shop.sqlite")),
                             {QStringLiteral("CREATE TABLE t (x REAL)"), QStringLiteral("INSERT INTO t VALUES (1.5)")});
    ASSERT_TRUE(window);
    QList<QByteArray> exported;
    // The handler is shared by all document windows and captures a local list by reference. The
    // guard is declared after the list, so on any way out of the test the exporter is put back
    // before the list is destroyed.
    SQLiteDocumentWindowController::setExportHandler([&](SQLiteDocument*, const QByteArray& action) { exported.append(action); });
    const auto restore = qScopeGuard([] { SQLiteDocumentWindowController::setExportHandler(&SQLiteDocumentExporter::exportForDocument); });

    window->onQuery(QVariant());
    SQLiteQueryViewController* query = window->tabViewController()->queryViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !query->internalQueryLoader() && !query->queryTextView()->isReadOnly(); }));
    query->setCurrentQuery(QStringLiteral("SELECT x FROM t"));
    QSignalSpy finished(query, &QBQueryTabViewController::queryExecutionDidFinish);
    // Runs a query just to have a results grid that can take the focus. The grid answers exports
    // of its own, so it is the focus most likely to draw the menu's commands away from the
    // document.
    query->onExecute(QVariant());
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    const auto grids = query->queryTabResultsViewController()->resultViewHolder();
    ASSERT_EQ(grids.size(), 1);
    grids.first()->resultsTableView()->setFocus();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return grids.first()->resultsTableView()->hasFocus(); }));

    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    QStringList tableExports;
    // The list holds other exports too, so the ones for tables are picked by the start of their
    // title. A grid export would ask for a file, so an empty list of panel titles after the
    // trigger shows that it did not run; the handler's list shows what did.
    for (QAction* item : items.exportDatabaseMenuItems) {
        if (!item->text().startsWith(QStringLiteral("Export Tables")))
            continue;
        tableExports.append(item->text());
        AnsweringSavePanels panels(folder.filePath(QStringLiteral("grid.out")));
        EXPECT_TRUE(shell.delegate().validateMenuItem(item)) << qPrintable(item->text());
        item->trigger();
        EXPECT_TRUE(panels.titles.isEmpty()) << qPrintable(item->text()) << " ran the grid's export";
    }
    EXPECT_EQ(tableExports.size(), 3);
    // One comparison covers the number of calls, the action names and their order, which follows
    // the order of the items in the menu.
    EXPECT_EQ(QString::fromLatin1(exported.join(',')).toStdString(), "onExportCSV,onExportXML,onExportJson");
    window->close();
}

// Print answers Ctrl+P where the focus has something to print, the Query
// tab's editor, and nowhere else: on the Schema tab, whatever has the focus
// there, the File menu shows it disabled and its key beeps instead of
// doing nothing.
TEST(Menus, CtrlPPrintsTheQueryAndIsDisabledOnTheSchemaTab)
{
    // Counts the print dialogs and declines each, so nothing is printed. The count is what tells a
    // key that reached printing from one that was refused.
    struct PrintDialogs : AnsweringDialogs {
        void beginPrintDialog(QWidget*, QPrinter*, PrintCompletion completion) override
        {
            ++shown;
            if (completion)
                completion(false);
        }
        int shown = 0;
    } dialogs;
    LaunchedShell shell;
    QTemporaryDir folder;
    QPointer<SQLiteDocumentWindowController> window =
        openedDocumentWindow(folder.filePath(QStringLiteral("print.sqlite")), {QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)")});
    ASSERT_TRUE(window);
    SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
    ASSERT_TRUE(tableSelectedInOutline(*window, QStringLiteral("t")));
    QAction* print = shell.delegate().menuItems().printMenuItem;
    QMenu* file = nullptr;
    // The File menu is found by the print action it holds, not by its title, so the test does not
    // depend on how the menu is named.
    for (QAction* menu : window->menuBar()->actions())
        if (menu->menu() && menu->menu()->actions().contains(print))
            file = menu->menu();
    ASSERT_TRUE(file);
    // Makes sure that the widget really has the focus before the key is sent, since the widget in
    // focus decides whether printing is possible. The class name in the message tells which of the
    // places could not take the focus.
    const auto pressCtrlP = [&](QWidget* focus) {
        QApplication::setActiveWindow(window);
        focus->setFocus();
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return focus->hasFocus(); })) << focus->metaObject()->className();
        QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
    };
    // The enabled state is read while the menu counts as open. Closing it enables items again so
    // that their keys stay alive, so a reading after aboutToHide would not show what the user saw.
    const auto shownEnabled = [&] {
        Q_EMIT file->aboutToShow();
        const bool enabled = print->isEnabled();
        Q_EMIT file->aboutToHide();
        return enabled;
    };

    window->onSchema(QVariant());
    ASSERT_EQ(window->selectedTab(), 1);
    QWidget* schema = window->tabViewController()->tabView()->currentWidget();
    ASSERT_TRUE(schema);
    // Gathers the outline and the visible item views on the Schema tab. The check for more than
    // one place makes sure that the tab added at least one view; otherwise the loop would pass
    // with the outline alone.
    QList<QWidget*> places = {tree->databaseOutlineView()};
    for (QAbstractItemView* view : schema->findChildren<QAbstractItemView*>())
        if (view->isVisible())
            places.append(view);
    ASSERT_GT(places.size(), 1);
    for (QWidget* focus : places) {
        SCOPED_TRACE(focus->metaObject()->className());
        // The delegate counts the shortcuts it refuses. The number is read again before each press
        // and must grow by exactly one, which shows that the key was noticed and turned down, and
        // not simply lost.
        const int refused = shell.delegate().refusedShortcutCount();
        pressCtrlP(focus);
        EXPECT_EQ(shell.delegate().refusedShortcutCount(), refused + 1);
        EXPECT_EQ(dialogs.shown, 0);
        EXPECT_FALSE(shownEnabled());
    }

    window->onQuery(QVariant());
    SQLiteQueryViewController* query = window->tabViewController()->queryViewController();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !query->internalQueryLoader() && !query->queryTextView()->isReadOnly(); }));
    // The counterpart on the Query tab: the same key now opens one dialog, and the count of
    // refusals does not move.
    const int refused = shell.delegate().refusedShortcutCount();
    pressCtrlP(query->queryTextView());
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_EQ(shell.delegate().refusedShortcutCount(), refused);
    EXPECT_TRUE(shownEnabled());
    window->close();
}


// The Results menu's items reach the selected query tab's grid: disabled
// until the tab has results, then Find Column (on the focused grid), copy
// with headers and the exports act on its first grid.
TEST(Menus, TheResultsItemsActOnTheGridOfTheSelectedQueryTab)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shop.sqlite"));
    ASSERT_TRUE(makeSQLiteFile(path, {QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"),
                                       QStringLiteral("INSERT INTO t VALUES (1, 'ant'), (2, 'bee')")}));
    const QUrl url = QUrl::fromLocalFile(path);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(url, url, QStringLiteral("results-menu"));
    LaunchedShell shell;
    Document* document = shell.delegate().documentController()->newDocument();
    document->openDBC(dbc);
    SQLDocument* script = document->addQueryTabWithText(QStringLiteral("SELECT id, name FROM t"), QStringLiteral("Menu.sql"), dbc);
    ASSERT_TRUE(script);
    auto* tab = qobject_cast<QBQueryTabViewController*>(script->tabViewController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(activate(document));
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    // These items share one condition, that the selected tab has a results grid, so they are
    // checked together before and after the run. Find Column is kept apart because it needs the
    // focus in the grid as well.
    const QList<QAction*> resultItems{items.doCopyResultsAsCSVWithHeadersMenuItem, items.exportResultsAsCSVMenuItem,
                                      items.exportResultsAsJSONMenuItem, items.exportResultsAsXMLMenuItem};
    for (QAction* item : resultItems)
        EXPECT_FALSE(shell.delegate().validateMenuItem(item)) << qPrintable(item->text());

    QSignalSpy finished(tab, &QBQueryTabViewController::queryExecutionDidFinish);
    tab->onExecute(QVariant());
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    const auto grids = tab->queryTabResultsViewController()->resultViewHolder();
    ASSERT_EQ(grids.size(), 1);
    QBResultSetViewController* grid = grids.first();
    for (QAction* item : resultItems)
        EXPECT_TRUE(shell.delegate().validateMenuItem(item)) << qPrintable(item->text());

    // Find Column needs the grid in the focus chain; its shortcut is the item's.
    EXPECT_FALSE(shell.delegate().validateMenuItem(items.findColumnMenuItem));
    grid->resultsTableView()->setFocus();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->resultsTableView()->hasFocus(); }));
    EXPECT_TRUE(shell.delegate().validateMenuItem(items.findColumnMenuItem));
    ASSERT_EQ(items.findColumnMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    // The key opens the grid's search in the mode that looks through column names. The mode is
    // checked, because the same controller also serves Ctrl+F, where it looks through the
    // contents.
    QTest::keyClick(grid->resultsTableView(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(grid->searchController());
    EXPECT_EQ(grid->searchController()->searchType(), QBSearchTableViewController::SearchColumns);
    // Ctrl+F in the grid opens the grid's own find, as the Find item does there.
    grid->hideSearchView();
    grid->resultsTableView()->setFocus();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->resultsTableView()->hasFocus(); }));
    QTest::keyClick(grid->resultsTableView(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(grid->searchController());
    EXPECT_FALSE(grid->searchController()->isHidden());
    EXPECT_EQ(grid->searchController()->searchType(), QBSearchTableViewController::SearchContents);

    // Selection and clipboard are both cleared, so the text found afterwards comes from this
    // command and the copy is not limited to a selection. The header line "id,name" has to come
    // first; the wait allows for a copy that finishes later.
    grid->resultsTableView()->clearSelection();
    QApplication::clipboard()->clear();
    items.doCopyResultsAsCSVWithHeadersMenuItem->trigger();
    EXPECT_TRUE(MorrowTest::waitUntil([] { return QApplication::clipboard()->text().startsWith(QStringLiteral("id,name")); }))
        << qPrintable(QApplication::clipboard()->text());

    // Pairs each item with the target file and a fragment typical of its format: bee as a bare
    // word in CSV, as a quoted string in JSON and as the value of a name attribute in XML. The
    // fragment from the second row also shows that the export got past the first.
    struct Export {
        QAction* item;
        QString file;
        QString expected;
    };
    for (const Export& run : {Export{items.exportResultsAsCSVMenuItem, QStringLiteral("out.csv"), QStringLiteral("bee")},
                              Export{items.exportResultsAsJSONMenuItem, QStringLiteral("out.json"), QStringLiteral("\"bee\"")},
                              Export{items.exportResultsAsXMLMenuItem, QStringLiteral("out.xml"), QStringLiteral("name=\"bee\"")}}) {
        const QString target = folder.filePath(run.file);
        AnsweringSavePanels panels(target);
        // The previous export's progress sheet holds the menu until it ends.
        ASSERT_TRUE(MorrowTest::waitUntil([&] {
            QApplication::setActiveWindow(document->window());
            return shell.delegate().validateMenuItem(run.item);
        }, std::chrono::seconds(20)));
        run.item->trigger();
        EXPECT_EQ(panels.titles.size(), 1) << qPrintable(run.item->text());
        // Reads the file anew at each call and gives an empty text while it is missing. Waiting
        // for the expected fragment, not for the file to exist, keeps a half-written export from
        // being taken for a finished one.
        const auto written = [&] {
            QFile file(target);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return written().contains(run.expected); }, std::chrono::seconds(20)))
            << qPrintable(run.file) << ": " << qPrintable(written());
    }
    document->window()->close();
}

namespace {

// Reads the name of the row with id 1 from the file itself through a separate connection, so an
// edit that is pending in the grid does not show. "unreadable" and "missing" stand for a file that
// will not open and a row that is not there, and differ from the names the tests use.
QString quitGridName(const QString& path)
{
    SQLiteDatabase db(path);
    if (!db.open(SQLiteDatabase::OpenReadOnly))
        return QStringLiteral("unreadable");
    auto cursor = db.executeQuery(QStringLiteral("SELECT name FROM t WHERE id = 1"));
    return cursor && cursor->next() ? cursor->stringForColumnIndex(0) : QStringLiteral("missing");
}

// A query tab of the window on the SQLite file, its query run and its one
// grid editable; nulls, with the failure added, where a step did not come.
struct GridTab {
    // The three pointers are borrowed from the document and stay valid while its tab does. They
    // are either set together or all null, so callers need to test just the grid.
    SQLDocument* script = nullptr;
    QBQueryTabViewController* tab = nullptr;
    QBResultSetViewController* grid = nullptr;
};

// Each failing step adds its own message and returns an empty GridTab, as an assertion cannot be
// used in a function that returns a value. The beforeRun callback is the place for changes to the
// tab that must be made before its query starts.
GridTab runGridTab(Document* document, const QString& path, const QString& query, const QString& name,
                   const std::function<void(SQLDocument*, QBQueryTabViewController*)>& beforeRun = {})
{
    GridTab made;
    const QUrl url = QUrl::fromLocalFile(path);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(url, url, name);
    document->openDBC(dbc);
    made.script = document->addQueryTabWithText(query, QStringLiteral("Grid.sql"), dbc);
    made.tab = made.script ? qobject_cast<QBQueryTabViewController*>(made.script->tabViewController()) : nullptr;
    if (!made.tab) {
        ADD_FAILURE() << "no query tab";
        return {};
    }
    if (beforeRun)
        beforeRun(made.script, made.tab);
    QSignalSpy finished(made.tab, &QBQueryTabViewController::queryExecutionDidFinish);
    made.tab->onExecute(QVariant());
    if (!(finished.count() > 0 || finished.wait(20000))) {
        ADD_FAILURE() << "the query did not finish";
        return {};
    }
    const auto grids = made.tab->queryTabResultsViewController()->resultViewHolder();
    if (grids.size() != 1) {
        ADD_FAILURE() << "the query showed " << grids.size() << " grids";
        return {};
    }
    made.grid = grids.first();
    // A finished query is not enough: the grid accepts edits some time after it is shown. An edit
    // attempted before that would not be taken, so callers get the grid only once a cell can be
    // changed.
    if (!MorrowTest::waitUntil([&] { return made.grid->editController()->canEditTableColumn(0, 1); }, std::chrono::seconds(20))) {
        ADD_FAILURE() << "the grid did not become editable";
        return {};
    }
    return made;
}

} // namespace

// An edited cell not yet applied is unsaved work: its tab shows it, the quit
// counts it and asks Apply, Discard or Cancel, and each answer does what it says.
TEST(Quit, APendingGridEditIsAppliedDiscardedOrKeptAsTheQuitIsAnswered)
{
    // One row per answer, with what the file, the application and the grid must show afterwards.
    // For example, "apply" ends with wasp in the file, one termination and nothing pending, while
    // "cancel" leaves ant in the file, no termination and the edit still waiting.
    struct Case {
        const char* name;
        int response;
        QString inFile;
        bool quits;
        bool stillPending;
    };
    const Case cases[] = {
        {"apply", QBAlertFirstButtonReturn, QStringLiteral("wasp"), true, false},
        {"discard", QBAlertSecondButtonReturn, QStringLiteral("ant"), true, false},
        {"cancel", QBAlertFirstButtonReturn + 2, QStringLiteral("ant"), false, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, file, dialogs and shell, so an applied edit or a counted
        // termination from one answer cannot carry over into the next.
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("grid.sqlite"));
        ASSERT_TRUE(makeSQLiteFile(path, {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"),
                                           QStringLiteral("INSERT INTO t VALUES (1, 'ant'), (2, 'bee')")}));
        AnsweringDialogs dialogs;
        dialogs.response = c.response;
        LaunchedShell shell;
        Document* document = shell.delegate().documentController()->newDocument();
        // The callback marks the script as unchanged and gives it a plain title before the run.
        // The number of unsaved documents is then 0, and the cell edited below is the only thing
        // that can make the tab unsaved, so the alert's "1 unsaved change" means the grid.
        const GridTab made = runGridTab(document, path, QStringLiteral("SELECT id, name FROM t"),
                                        QStringLiteral("quit-grid-%1").arg(c.name), [](SQLDocument* script, QBQueryTabViewController* tab) {
                                            script->updateChangeCount(TabDocument::ChangeType::Cleared);
                                            tab->markCurrentQueryAsClean();
                                            tab->tabModel()->setTitle(QStringLiteral("Grid.sql"));
                                        });
        ASSERT_TRUE(made.grid);
        SQLDocument* script = made.script;
        QBResultSetEditController* edits = made.grid->editController();
        EXPECT_EQ(document->mainTabController()->numberOfUnsavedDocuments(), 0);

        // The value goes to column 1, the name, in row 0, which is the row with id 1 that
        // quitGridName reads. The star appearing in the title shows that a pending cell counts as
        // unsaved work although the script's text is unchanged.
        edits->setObjectValue(QStringLiteral("wasp"), 1, 0);
        ASSERT_EQ(edits->pendingChangeCount(), 1u);
        EXPECT_EQ(script->tabTitle(), QStringLiteral("Grid.sql *"));

        shell.delegate().onTerminate(QVariant());
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_TRUE(dialogs.alerts[0].informativeText.startsWith(
            QStringLiteral("You have 1 unsaved change, among them 1 change in a grid not applied to the database. "
                           "Apply it before quitting, or discard it?\n\n")))
            << dialogs.alerts[0].informativeText.toStdString();
        EXPECT_TRUE(dialogs.alerts[0].informativeText.contains(QStringLiteral("“Grid.sql”")))
            << dialogs.alerts[0].informativeText.toStdString();
        EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList{QStringLiteral("Apply"), QStringLiteral("Discard"), QStringLiteral("Cancel")}));
        EXPECT_EQ(dialogs.alerts[0].defaultButton, 0);
        EXPECT_EQ(dialogs.alerts[0].destructiveButton, 1);
        // Applying needs a round trip to the database, so the end is waited for. When the answer
        // is Cancel there is nothing to wait for; events are handled for a moment instead, so that
        // a quit that came late by mistake would still be counted.
        if (c.quits)
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return shell.terminations == 1; }, std::chrono::seconds(20)));
        else
            MorrowTest::pumpEvents(std::chrono::milliseconds(200));
        EXPECT_EQ(shell.terminations, c.quits ? 1 : 0);
        EXPECT_EQ(quitGridName(path), c.inFile);
        EXPECT_EQ(edits->pendingChangeCount(), c.stillPending ? 1u : 0u);
        EXPECT_EQ(script->tabTitle(), c.stillPending ? QStringLiteral("Grid.sql *") : QStringLiteral("Grid.sql"));
        // Drops the edit kept by Cancel, so that closing the tabs has no unsaved work to ask
        // about.
        if (c.stillPending)
            edits->discardPendingChanges();
        document->mainTabController()->closeAllTabs();
        document->window()->close();
    }
}

// In a query tab's grid Ctrl+Return applies the grid's changes (not the
// tab's Run Current, whose run would replace the grid), and the row read
// back keeps a stored text "NULL" as text. A run with changes pending asks
// first, and each answer does what it says.
TEST(QueryTabGridEdits, CtrlReturnInTheGridAppliesAndARunAsksBeforeItReplacesTheChanges)
{
    // A response of -1 marks the case driven by the key, which asks no question; the other rows
    // are answers to the question a run puts. The last field says whether the query runs again and
    // so replaces the grid.
    struct Case {
        const char* name;
        int response; // the run's question; none for the key
        QString inFile;
        bool ranAgain;
    };
    const Case cases[] = {
        {"ctrl+return", -1, QStringLiteral("wasp"), false},
        {"run: apply", QBAlertFirstButtonReturn, QStringLiteral("wasp"), true},
        {"run: discard", QBAlertSecondButtonReturn, QStringLiteral("ant"), true},
        {"run: cancel", QBAlertFirstButtonReturn + 2, QStringLiteral("ant"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("grid.sqlite"));
        // The two rows hold the word NULL as text and a real NULL in the same column. After the
        // edited row is read back, the two must still be distinguishable.
        ASSERT_TRUE(makeSQLiteFile(path, {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, note TEXT)"),
                                           QStringLiteral("INSERT INTO t VALUES (1, 'ant', 'NULL'), (2, 'bee', NULL)")}));
        AnsweringDialogs dialogs;
        dialogs.response = c.response;
        LaunchedShell shell;
        Document* document = menuTestWindow(shell);
        ASSERT_TRUE(activate(document));
        const GridTab made = runGridTab(document, path, QStringLiteral("SELECT id, name, note FROM t"),
                                        QStringLiteral("run-grid-%1").arg(c.name));
        ASSERT_TRUE(made.grid);
        QBQueryTabViewController* tab = made.tab;
        QBResultSetViewController* grid = made.grid;
        QBResultSetEditController* edits = grid->editController();
        edits->setObjectValue(QStringLiteral("wasp"), 1, 0);
        ASSERT_EQ(edits->pendingChangeCount(), 1u);
        // The result set and the grid are remembered to recognize a replacement by identity, not
        // by content, as a second run would show equal rows. QPointer turns null if the grid is
        // deleted, which makes the later comparison harmless.
        const auto firstRows = grid->resultSet();
        const QPointer<QBResultSetViewController> keptGrid(grid);
        // Made after the first run, which runGridTab has already waited for, so the count starts
        // at 0 and anything in it is a second run.
        QSignalSpy finished(tab, &QBQueryTabViewController::queryExecutionDidFinish);

        if (c.response < 0) {
            // The spy is in place before the key, because applying ends in two steps: the file
            // changes first, then the row is read back into the grid. Checking the grid after the
            // first step alone could still find the old row.
            QSignalSpy readBack(edits, &QBResultSetEditController::rowsReadBack);
            QBResultsTableView* table = grid->resultsTableView();
            table->setFocus();
            ASSERT_TRUE(MorrowTest::waitUntil([&] { return table->hasFocus(); }));
            QTest::keyClick(table, Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(MorrowTest::waitUntil([&] { return quitGridName(path) == c.inFile; }, std::chrono::seconds(20)))
                << quitGridName(path).toStdString();
            ASSERT_TRUE(readBack.count() > 0 || readBack.wait(20000));
            // Row 0 is the edited row and column 2 its note. The value must be the four-letter
            // text and not the null object, and no alert may have been shown, since the key
            // applies without asking.
            const QBDatabaseResultSetRowPtr row = grid->resultSet()->dataRowForIndex(0);
            ASSERT_TRUE(row);
            EXPECT_FALSE(isQBNull(row->objectAtIndex(2)));
            EXPECT_EQ(row->objectAtIndex(2).toString().toStdString(), "NULL");
            EXPECT_TRUE(dialogs.alerts.isEmpty());
        } else {
            tab->onExecute(QVariant());
            ASSERT_EQ(dialogs.alerts.size(), 1);
            EXPECT_EQ(dialogs.alerts[0].informativeText.toStdString(),
                      "You have 1 change in a grid not applied to the database. Apply it before running the query, "
                      "or discard it?");
            EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList{QStringLiteral("Apply"), QStringLiteral("Discard"), QStringLiteral("Cancel")}));
            if (c.ranAgain) {
                ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
            }
            // When the query ran again, the answer has already taken effect in the file by then:
            // Apply writes before the run starts. With Cancel no run is waited for and the file
            // must be untouched.
            EXPECT_EQ(quitGridName(path).toStdString(), c.inFile.toStdString());
        }
        // Gives a run that should not have happened the time to finish and be counted. Without it,
        // the cases that expect no second run would pass simply by looking too early.
        MorrowTest::pumpEvents(std::chrono::milliseconds(100));
        EXPECT_EQ(finished.count() > 0, c.ranAgain);
        const auto shown = tab->queryTabResultsViewController()->resultViewHolder();
        ASSERT_EQ(shown.size(), 1);
        // The same grid with the same result set must be shown exactly when no second run took
        // place; either one being new means that the grid was replaced.
        EXPECT_EQ(shown.first() == keptGrid && keptGrid->resultSet() == firstRows, !c.ranAgain);
        QBResultSetEditController* shownEdits = shown.first()->editController();
        // Only the cancelled run keeps its edit. The name is compared through a std::string,
        // because comparing two character pointers would compare addresses.
        EXPECT_EQ(shownEdits->pendingChangeCount(), c.name == std::string("run: cancel") ? 1u : 0u);
        shownEdits->discardPendingChanges();
        document->mainTabController()->closeAllTabs();
        document->window()->close();
    }
}

// From the query editor, the View menu's focus items move the keys to the
// tree panel's search field and back to its tree.
TEST(Menus, TheFocusItemsReachTheTreePanelFromTheEditor)
{
    LaunchedShell shell;
    Document* document = menuTestWindow(shell);
    SQLDocument* script = document->addQueryTabWithText(QString(), QStringLiteral("Focus.sql"), nullptr);
    ASSERT_TRUE(script);
    ASSERT_TRUE(activate(document));
    auto* tab = qobject_cast<QBQueryTabViewController*>(script->tabViewController());
    ASSERT_TRUE(tab && tab->queryTextView());
    // The editor gets the focus first, so the items have to find the tree panel from outside it.
    // Starting with the focus in the tree would not show that.
    tab->queryTextView()->setFocus();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tab->queryTextView()->hasFocus(); }));
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    QBDatabaseTreeViewController* tree = document->databaseTreeViewController();

    ASSERT_TRUE(shell.delegate().validateMenuItem(items.focusDatabaseTreeSearchMenuItem));
    items.focusDatabaseTreeSearchMenuItem->trigger();
    EXPECT_TRUE(tree->searchPageShown());
    // The focus may sit on a widget inside the search page, so any descendant of the tree panel is
    // accepted. Going back is stricter: the focus has to be on the outline itself and the search
    // page gone.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return tree->isAncestorOf(QApplication::focusWidget()); }));

    ASSERT_TRUE(shell.delegate().validateMenuItem(items.focusDatabaseTreeMenuItem));
    items.focusDatabaseTreeMenuItem->trigger();
    EXPECT_FALSE(tree->searchPageShown());
    EXPECT_TRUE(MorrowTest::waitUntil([&] {
        return QApplication::focusWidget() == tree->treeWrapperViewController()->databaseOutlineView();
    }));
}

// "New Query" (Ctrl+T) opens an empty query tab in the window in front.
TEST(Menus, NewQueryOpensAQueryTab)
{
    LaunchedShell shell;
    Document* document = menuTestWindow(shell);
    ASSERT_TRUE(activate(document));
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    EXPECT_EQ(items.newQueryMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    // The number of tabs is taken before the command, so the test does not depend on how many a
    // new window starts with. The new tab is the last one, and its title begins with "Untitled "
    // because it has no file yet.
    const qsizetype before = document->mainTabController()->tabDocuments().size();
    ASSERT_TRUE(shell.delegate().validateMenuItem(items.newQueryMenuItem));
    items.newQueryMenuItem->trigger();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return document->mainTabController()->tabDocuments().size() == before + 1; }));
    EXPECT_TRUE(document->mainTabController()->tabDocuments().last()->tabTitle().startsWith(QStringLiteral("Untitled ")));
}

namespace {

// Answers every script's save panel with one path.
class AnsweringScriptPanels : public QBDialogProvider {
public:
    // Is the shared dialog provider while it lives. The path it answers with is a public field
    // that tests change between two saves, and the counter shows whether a save asked at all.
    AnsweringScriptPanels() { QBDialogProvider::setShared(this); }
    ~AnsweringScriptPanels() override { QBDialogProvider::setShared(nullptr); }
    void beginSavePanel(QWidget*, const QBSavePanelOptions&, SaveCompletion completion) override
    {
        ++panels;
        if (completion)
            completion(answer);
    }
    QString answer;
    int panels = 0;
};

} // namespace

// "Save" (Ctrl+S) and "Save As…" (Ctrl+Shift+S) write the selected script;
// Save asks where only while the script has no file.
TEST(Menus, SaveAndSaveAsWriteTheSelectedScript)
{
    LaunchedShell shell;
    Document* document = menuTestWindow(shell);
    // The script is given a title but no file and no connection, so the first Save has to ask, and
    // saving is shown to work without a database.
    SQLDocument* script = document->addQueryTabWithText(QStringLiteral("SELECT 7"), QStringLiteral("Report.sql"), nullptr);
    ASSERT_TRUE(script);
    ASSERT_TRUE(activate(document));
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    EXPECT_EQ(items.saveMenuItem->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(items.saveAsMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    ASSERT_TRUE(shell.delegate().validateMenuItem(items.saveMenuItem));
    ASSERT_TRUE(shell.delegate().validateMenuItem(items.saveAsMenuItem));

    AnsweringScriptPanels panels;
    panels.answer = shell.m_folder.filePath(QStringLiteral("report.sql"));
    // The title changes from "Report.sql" to "report.sql", the name of the file chosen, which
    // shows that the tab follows its file and not the title it was opened with.
    items.saveMenuItem->trigger();
    EXPECT_EQ(panels.panels, 1);
    EXPECT_EQ(MorrowTest::fileContents(panels.answer), QByteArray("SELECT 7"));
    EXPECT_EQ(script->tabTitle(), QStringLiteral("report.sql"));

    auto* tab = qobject_cast<QBQueryTabViewController*>(script->tabViewController());
    ASSERT_TRUE(tab && tab->queryTextView());
    tab->queryTextView()->setPlainText(QStringLiteral("SELECT 8"));
    // The counter stays at 1: the script has a file now, so the new text goes there without a
    // question. Save As below asks although there is a file, and takes the counter to 2.
    items.saveMenuItem->trigger();
    EXPECT_EQ(panels.panels, 1);
    EXPECT_EQ(MorrowTest::fileContents(panels.answer), QByteArray("SELECT 8"));

    panels.answer = shell.m_folder.filePath(QStringLiteral("copy.sql"));
    items.saveAsMenuItem->trigger();
    EXPECT_EQ(panels.panels, 2);
    EXPECT_EQ(MorrowTest::fileContents(panels.answer), QByteArray("SELECT 8"));
    EXPECT_EQ(script->fileURL(), QUrl::fromLocalFile(panels.answer));
    // The next launch restores the tab from the file it names now, also
    // after a rename, which moves the file.
    EXPECT_TRUE(MorrowTest::fileContents(tab->pathForRecoveryFile()).contains(panels.answer.toUtf8()));
    panels.answer = shell.m_folder.filePath(QStringLiteral("renamed.sql"));
    // The rename asks for its target through the same panel, so the answer is changed first. The
    // script is the last tab. Its text must be found under the new name, and the recovery file has
    // to name the new path, or the next launch would look for the file where it no longer is.
    document->mainTabController()->renameTabViewItem(document->mainTabController()->items().last());
    EXPECT_EQ(MorrowTest::fileContents(panels.answer), QByteArray("SELECT 8"));
    EXPECT_TRUE(MorrowTest::fileContents(tab->pathForRecoveryFile()).contains(panels.answer.toUtf8()));
}

// The Edit menu's platform items act as their keys in the focused widget, and are off where they would do nothing.
TEST(Menus, TheEditItemsUndoCopyAndPasteInTheFocusedEditor)
{
    LaunchedShell shell;
    Document* document = menuTestWindow(shell);
    SQLDocument* script = document->addQueryTabWithText(QStringLiteral("SELECT 1"), QStringLiteral("Edit.sql"), nullptr);
    ASSERT_TRUE(script);
    ASSERT_TRUE(activate(document));
    auto* tab = qobject_cast<QBQueryTabViewController*>(script->tabViewController());
    ASSERT_TRUE(tab && tab->queryTextView());
    QBTextView* editor = tab->queryTextView();
    editor->setFocus();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editor->hasFocus(); }));
    QMenu* edit = nullptr;
    for (QAction* menu : document->window()->menuBar()->actions()) {
        if (menu->text() == QStringLiteral("&Edit"))
            edit = menu->menu();
    }
    ASSERT_TRUE(edit);
    // Finds an item by its exact title among the current entries. A missing title adds a failure
    // that names it and returns null, so a renamed item is reported by name.
    const auto item = [&](const QString& title) -> QAction* {
        for (QAction* action : edit->actions()) {
            if (action->text() == title)
                return action;
        }
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    };
    QStringList titles;
    for (QAction* action : edit->actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // Compares the first eight entries, separators included, so the order and grouping of these
    // items is fixed while the rest of the menu may change.
    EXPECT_EQ(titles.mid(0, 8), (QStringList{QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("-"),
                                              QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                                              QStringLiteral("Select All"), QStringLiteral("-")}));
    EXPECT_EQ(item(QStringLiteral("Copy"))->shortcut(), QKeySequence(QKeySequence::Copy));

    // Events are handled briefly after each trigger, so an effect that arrives through the event
    // loop is in place before the next check.
    const auto choose = [&](const QString& title) {
        item(title)->trigger();
        MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    };
    // One chain in which each step needs the one before: the copy proves the selection, the cut
    // empties the editor, the paste brings back what was cut, undo takes the paste away again and
    // redo returns it. The text moves between "SELECT 1" and empty, so each step is visible.
    choose(QStringLiteral("Select All"));
    choose(QStringLiteral("Copy"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SELECT 1"));
    choose(QStringLiteral("Cut"));
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    choose(QStringLiteral("Paste"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("SELECT 1"));
    choose(QStringLiteral("Undo"));
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    choose(QStringLiteral("Redo"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("SELECT 1"));

    // A grid has nothing to undo: its Undo and Redo are off while the menu is open; copying stays.
    auto* grid = new QTableView(document->window());
    grid->show();
    grid->setFocus();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->hasFocus(); }));
    // Lists which of three items are enabled while the menu counts as open. The list is built
    // between the two signals because closing the menu enables the items again.
    const auto offered = [&] {
        Q_EMIT edit->aboutToShow();
        QStringList on;
        for (const QString& title : {QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("Copy")}) {
            if (item(title)->isEnabled())
                on.append(title);
        }
        Q_EMIT edit->aboutToHide();
        return on;
    };
    EXPECT_EQ(offered(), QStringList{QStringLiteral("Copy")});
    editor->setFocus();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editor->hasFocus(); }));
    // Redo is offered although the one undone step has already been redone. The items follow the
    // kind of widget in focus, not whether there is a step left to take back.
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("Copy")}));
    delete grid;
}

// An editing item is off where its key does nothing in the focused widget:
// grids, trees and lists copy (and select all unless they hold one row at a
// time) but change nothing, and a read-only text only copies and selects.
TEST(Menus, TheEditItemsAreOffWhereTheirKeyDoesNothing)
{
    LaunchedShell shell;
    Document* document = menuTestWindow(shell);
    ASSERT_TRUE(activate(document));
    QMenu* edit = nullptr;
    for (QAction* menu : document->window()->menuBar()->actions()) {
        if (menu->text() == QStringLiteral("&Edit"))
            edit = menu->menu();
    }
    ASSERT_TRUE(edit);
    auto* grid = new QTableView(document->window());
    auto* list = new QTreeView(document->window());
    // Single selection is what makes the difference to the grid: a list that holds one row at a
    // time has no use for Select All, so just Copy stays on.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* readOnly = new QPlainTextEdit(QStringLiteral("CREATE TABLE t (x)"), document->window());
    readOnly->setReadOnly(true);
    auto* field = new QLineEdit(document->window());
    const QString all = QStringLiteral("Undo,Redo,Cut,Copy,Paste,Select All");
    struct Case {
        QWidget* focus;
        QString on;
    };
    // One widget of each kind, with the items expected to be on while it has the focus. The line
    // edit can do everything and serves as the counterpart, so an item that is off for the grid is
    // off because of the grid.
    for (const Case& place : {Case{grid, QStringLiteral("Copy,Select All")}, Case{list, QStringLiteral("Copy")},
                              Case{readOnly, QStringLiteral("Copy,Select All")}, Case{field, all}}) {
        place.focus->show();
        place.focus->setFocus();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return place.focus->hasFocus(); })) << place.focus->metaObject()->className();
        Q_EMIT edit->aboutToShow();
        QStringList on;
        // Other entries of the menu are left out by looking the title up among the six. The result
        // follows the order of the menu, so the expected strings have to be written in that order.
        for (QAction* action : edit->actions()) {
            if (all.split(u',').contains(action->text()) && action->isEnabled())
                on.append(action->text());
        }
        Q_EMIT edit->aboutToHide();
        EXPECT_EQ(on.join(u',').toStdString(), place.on.toStdString()) << place.focus->metaObject()->className();
        // A disabled action does not react to its shortcut. If items stayed off after the menu
        // closed, their keys would be dead in the next widget that takes the focus, so the closing
        // has to enable them again.
        for (QAction* action : edit->actions())
            EXPECT_TRUE(action->isEnabled()) << qPrintable(action->text()) << " stays off after the menu closed";
    }
    document->window()->close();
}

// The document window has no tab strip: "Close Tab" (Ctrl+W) closes the
// window, through the same routing as every menu item.
TEST(Menus, CtrlWClosesTheSQLiteDocumentWindowThatHasNoTabToClose)
{
    LaunchedShell shell;
    QTemporaryDir folder;
    QPointer<SQLiteDocumentWindowController> window =
        openedDocumentWindow(folder.filePath(QStringLiteral("closing.sqlite")), {QStringLiteral("CREATE TABLE t (x)")});
    ASSERT_TRUE(window);
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    // Asks the responder chain directly who would answer the command. In a main window a tab can
    // be closed; here the window itself has to be the answer, which is why the item is enabled
    // without any tab.
    EXPECT_EQ(QBResponderChain::targetForAction("onCloseTab", window), window.data());
    EXPECT_TRUE(shell.delegate().validateMenuItem(items.closeTabMenuItem));
    ASSERT_EQ(items.closeTabMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    window->onQuery(QVariant());
    // The key goes to the focused widget as typed input would, and to the window if nothing has
    // the focus. The wait accepts a hidden window as well as a deleted one, since QPointer turns
    // null in the second case.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
    QTest::keyClick(focus, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !window || !window->isVisible(); }, std::chrono::seconds(20)));
}

TEST(Menus, TheAboutItemShowsOneAboutWindow)
{
    LaunchedShell shell;
    Document* document = shell.newWindowWithTabs({QStringLiteral("q")});
    ASSERT_TRUE(activate(document));
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    QMenu* help = nullptr;
    for (QAction* menu : document->window()->menuBar()->actions())
        if (menu->text().remove(QLatin1Char('&')) == QStringLiteral("Help"))
            help = menu->menu();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->actions().contains(items.aboutMenuItem));
    EXPECT_TRUE(shell.delegate().validateMenuItem(items.aboutMenuItem));
    items.aboutMenuItem->trigger();
    QWidget* about = shell.delegate().aboutWindow();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->windowTitle().startsWith(QStringLiteral("About ")));
    // Closing hides the window without destroying it: the second trigger has to show the same
    // object again. Comparing the pointers is what shows that no second window is made.
    about->close();
    items.aboutMenuItem->trigger();
    EXPECT_EQ(shell.delegate().aboutWindow(), about);
    EXPECT_TRUE(about->isVisible());
    about->close();
}

// Walks through the actions the delegate owns and looks at all their shortcuts, not just the
// first, after refreshing them from the preferences. Three rules are checked: no Super key, no
// chord that the desktop or a widget takes, and no chord used twice.
TEST(Menus, EveryShortcutIsItsOwnAndNoneIsTheDesktops)
{
    LaunchedShell shell;
    shell.delegate().updateMenuItemShortcuts();
    // Chords common desktops keep for themselves (GNOME, KDE, Xfce), the
    // Super key's among them, and those widgets of the windows take.
    const QList<QKeySequence> taken{
        QKeySequence(QStringLiteral("Ctrl+Alt+D")),   QKeySequence(QStringLiteral("Ctrl+Alt+T")),
        QKeySequence(QStringLiteral("Ctrl+Alt+F")),   QKeySequence(QStringLiteral("Ctrl+Alt+L")),
        QKeySequence(QStringLiteral("Ctrl+Alt+Del")), QKeySequence(QStringLiteral("Alt+Tab")),
        QKeySequence(QStringLiteral("Alt+F2")),       QKeySequence(QStringLiteral("Alt+F4")),
        QKeySequence(QStringLiteral("Ctrl+Esc")),     QKeySequence(QStringLiteral("Ctrl+Shift+F")),
    };
    // Maps the portable text of a chord to the title of the item that has it, so a clash can be
    // reported with the name of the earlier owner.
    QHash<QString, QString> owners;
    for (QAction* action : shell.delegate().findChildren<QAction*>()) {
        for (const QKeySequence& keys : action->shortcuts()) {
            const QString text = keys.toString(QKeySequence::PortableText);
            SCOPED_TRACE(action->text().toStdString() + " " + text.toStdString());
            EXPECT_FALSE(keys[0].keyboardModifiers() & Qt::MetaModifier);
            // A chord a widget takes may be shown by an item that answers it
            // only there (its context the widget's own).
            EXPECT_FALSE(taken.contains(keys) && action->shortcutContext() != Qt::WidgetShortcut);
            EXPECT_FALSE(owners.contains(text)) << owners.value(text).toStdString();
            owners.insert(text, action->text());
        }
    }
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    // These two carry Shift in addition, because Ctrl+Alt+D and Ctrl+Alt+F are in the list of
    // chords taken by desktops.
    EXPECT_EQ(items.focusDatabaseTreeMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_D));
    EXPECT_EQ(items.focusDatabaseTreeSearchMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F));
}

TEST(Menus, TheCaretCommandsTakeTheKeysTheKeyboardSettingsGiveThem)
{
    LaunchedShell shell;
    MorrowShortcutPreferences& shortcuts = MorrowApplicationPreferences::sharedInstance().shortcutPreferences();
    // A full copy by value, taken before the first change, while the name above is a reference to
    // the live preferences. Putting the copy back at the end restores both commands at once.
    const MorrowShortcutPreferences kept = shortcuts;
    shortcuts.setEditorShortcut(MorrowEditorShortcutCommand::AddCaretAbove,
                                QBKeyboardShortcut(QStringLiteral("Up"), QBEventModifierFlagCommand | QBEventModifierFlagOption));
    shortcuts.setEditorShortcut(MorrowEditorShortcutCommand::AddCaretBelow, QBKeyboardShortcut(QStringLiteral(""), 0));
    // Menu items do not follow the preferences by themselves: the delegate has to be told, after
    // the change and again after the restore. Option becomes Alt, so Command and Option with Up
    // turn into Ctrl+Alt+Up.
    shell.delegate().updateMenuItemShortcuts();
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    EXPECT_EQ(items.addCaretAboveMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up));
    EXPECT_TRUE(items.addCaretBelowMenuItem->shortcut().isEmpty());
    MorrowApplicationPreferences::sharedInstance().setShortcutPreferences(kept);
    shell.delegate().updateMenuItemShortcuts();
    EXPECT_EQ(items.addCaretBelowMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
}

// Every editor chord the Keyboard settings list, pressed in the real
// window's editor, does what it is listed for: a listed key that does
// nothing fails here. The bracket commands are on the Edit menu too.
TEST(Menus, EveryEditorChordTheKeyboardSettingsListWorksInTheWindow)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keys.sqlite"));
    ASSERT_TRUE(makeSQLiteFile(path, {QStringLiteral("CREATE TABLE t (id INTEGER)")}));
    const QUrl url = QUrl::fromLocalFile(path);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(url, url, QStringLiteral("keys-menu"));
    LaunchedShell shell;
    Document* document = menuTestWindow(shell);
    document->openDBC(dbc);
    const MorrowShortcutPreferences& shortcuts = MorrowApplicationPreferences::sharedInstance().shortcutPreferences();
    using Command = MorrowEditorShortcutCommand;
    // A script without a connection, and one with (which highlights its text).
    for (const std::shared_ptr<MorrowDBC>& connection : {std::shared_ptr<MorrowDBC>(), std::shared_ptr<MorrowDBC>(dbc)}) {
        SCOPED_TRACE(connection ? "connected" : "without a connection");
        SQLDocument* script = document->addQueryTabWithText(QString(), QStringLiteral("Keys.sql"), connection);
        ASSERT_TRUE(script);
        ASSERT_TRUE(activate(document));
        auto* tab = qobject_cast<QBQueryTabViewController*>(script->tabViewController());
        ASSERT_TRUE(tab && tab->queryTextView());
        QBTextView* editor = tab->queryTextView();
        editor->setFocus();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return editor->hasFocus(); }));
        // A case sets the text and the caret, and its check looks at the result. In "x (a(b)c) y"
        // the outer brackets are at 2 and 8: jumping from 2 lands behind the closing one at 9, and
        // selecting covers 7 characters from 2. In "ab\ncd" caret 4 is on the second line and
        // caret 1 on the first, so a line above or below exists.
        const struct {
            Command command;
            const char* text;
            qint64 caret;
            std::function<bool()> done;
        } chords[] = {
            {Command::JumpToMatchingBracket, "x (a(b)c) y", 2, [&] { return editor->selectedRange() == QBNXRange{9, 0}; }},
            {Command::SelectToMatchingBracket, "x (a(b)c) y", 2,
             [&] { return editor->selectedRange() == QBNXRange{2, 7}; }},
            {Command::AddCaretAbove, "ab\ncd", 4, [&] { return editor->insertionRanges().size() == 2; }},
            {Command::AddCaretBelow, "ab\ncd", 1, [&] { return editor->insertionRanges().size() == 2; }},
            {Command::InsertLineFeed, "ab", 1, [&] { return editor->string() == QStringLiteral("a\nb"); }},
        };
        for (const auto& chord : chords) {
            // The chord is read from the preferences and not written down here, so the test
            // presses what the settings list. An empty sequence is a failure, as there would be no
            // key to press. Setting the text anew removes the effects of the previous chord, extra
            // carets included.
            const QKeySequence keys = shortcuts.editorShortcut(chord.command).keySequence();
            SCOPED_TRACE(keys.toString().toStdString());
            ASSERT_FALSE(keys.isEmpty());
            editor->setPlainText(QString::fromLatin1(chord.text));
            editor->setSelectedRange(QBNXRange{chord.caret, 0});
            QTest::keyClick(editor, keys[0].key(), keys[0].keyboardModifiers());
            EXPECT_TRUE(chord.done()) << editor->string().toStdString() << " at " << editor->selectedRange().location;
        }
    }
    QStringList titles;
    for (QAction* menu : document->window()->menuBar()->actions()) {
        if (menu->text() == QStringLiteral("&Edit") && menu->menu()) {
            // Titles may carry more text after a tab character, so only the part in front of it is
            // compared.
            for (QAction* action : menu->menu()->actions())
                titles.append(action->text().section(u'\t', 0, 0));
        }
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("Jump to Matching Bracket"))) << titles.join(u',').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Select to Matching Bracket")));
    EXPECT_EQ(shell.delegate().menuItems().jumpToMatchingBracketMenuItem->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_BracketRight));
}

TEST(Quit, CtrlQReachesQuitFromASheetAndFromAWindowWithoutTheMenu)
{
    AnsweringDialogs dialogs;
    LaunchedShell shell;
    Document* document = shell.newWindowWithTabs({QStringLiteral("Query 1")});
    ASSERT_TRUE(activate(document));
    // The Connections window is a sheet on the main window.
    auto* sheet = new QDialog(document->window());
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    QApplication::setActiveWindow(sheet);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return QApplication::activeWindow() == sheet; }));
    QTest::keyClick(sheet, Qt::Key_Q, Qt::ControlModifier);
    // Quit ran: the tabs were autosaved, and the sheet stops it as Quit says.
    for (TabDocument* tab : document->mainTabController()->tabDocuments())
        EXPECT_EQ(static_cast<TitledTab*>(tab)->autosaves, 1);
    EXPECT_EQ(shell.terminations, 0);
    // Pressed from another window, the quit brings the sheet that stops it
    // to the front with the focus.
    QWidget other;
    // A plain window with no relation to the main window. A key pressed here has to reach the
    // quit, be stopped by the sheet elsewhere, and move the activation to that sheet, so the user
    // sees why nothing ended.
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return QApplication::activeWindow() == &other; }));
    QTest::keyClick(&other, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(shell.terminations, 0);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return QApplication::activeWindow() == sheet; }))
        << qPrintable(QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none"));
    // The sheet has to go before the last part, because an open one stops the quit. With it gone
    // and the tab saved, the same key from a window without a menu bar must end the application.
    other.hide();
    delete sheet;

    // A window of its own (the settings window has no menu bar).
    QWidget settings;
    settings.show();
    QApplication::setActiveWindow(&settings);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return QApplication::activeWindow() == &settings; }));
    QTest::keyClick(&settings, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(shell.terminations, 1);
}

// Ctrl+Q in an SQLite document window is the application's quit, as in a
// main window: it asks about the unsaved tabs of the main windows, ends at
// once when nothing is unsaved, and stops at a sheet a main window shows
// (a connection sheet the document window covers comes to the front). The
// document window stays open either way.
TEST(Quit, CtrlQInAnSQLiteDocumentWindowIsTheApplicationsQuit)
{
    // The three states of the main window decide what the quit does, while the key is pressed in
    // the document window each time: a question for unsaved work, an end at once, or a stop at the
    // sheet.
    enum class MainWindow { UnsavedTab, NothingUnsaved, ShowsASheet };
    for (const MainWindow main : {MainWindow::UnsavedTab, MainWindow::NothingUnsaved, MainWindow::ShowsASheet}) {
        SCOPED_TRACE(int(main));
        AnsweringDialogs dialogs;
        LaunchedShell shell;
        Document* document = menuTestWindow(shell);
        document->addSQLDocumentToWindow(
            new TitledTab(main == MainWindow::UnsavedTab ? QStringLiteral("Query 1 *") : QStringLiteral("Query 1")));
        ASSERT_TRUE(activate(document));
        document->window()->setWindowTitle(QStringLiteral("Main"));
        // Stays empty in the two cases without a sheet. The dialog has the main window as its
        // parent too, so it is destroyed by hand at the end of the case, while that window still
        // exists, and is not left to two owners.
        std::unique_ptr<QDialog> sheet;
        if (main == MainWindow::ShowsASheet) {
            sheet = std::make_unique<QDialog>(document->window());
            sheet->setWindowModality(Qt::WindowModal);
            sheet->show();
        }
        QTemporaryDir folder;
        // Opened last, so it covers the main window and its sheet and has the activation. The
        // assertion on the focused widget's window makes sure that the key really starts from the
        // document window.
        QPointer<SQLiteDocumentWindowController> window =
            openedDocumentWindow(folder.filePath(QStringLiteral("quitting.sqlite")), {QStringLiteral("CREATE TABLE t (x)")});
        ASSERT_TRUE(window);
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
        ASSERT_EQ(focus->window(), window.data());

        QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
        switch (main) {
        case MainWindow::UnsavedTab:
            ASSERT_EQ(dialogs.alerts.size(), 1);
            EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("Unsaved changes"));
            EXPECT_TRUE(dialogs.alerts[0].informativeText.endsWith(QStringLiteral("In the window “Main”: tab “Query 1”.")))
                << dialogs.alerts[0].informativeText.toStdString();
            // The question belongs to the main window whose tab is unsaved, although the key was
            // pressed in the document window.
            EXPECT_EQ(dialogs.parents[0], document->windowForSheet());
            // Review kept the application running, with no connection sheet over it.
            EXPECT_EQ(shell.terminations, 0);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            break;
        case MainWindow::NothingUnsaved:
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return shell.terminations == 1; }, std::chrono::seconds(20)));
            EXPECT_TRUE(dialogs.alerts.isEmpty());
            break;
        case MainWindow::ShowsASheet:
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return QApplication::activeWindow() == sheet.get(); }));
            EXPECT_TRUE(dialogs.alerts.isEmpty());
            EXPECT_EQ(shell.terminations, 0);
            break;
        }
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        // The sheet goes first, so it cannot block what follows. The background work is awaited
        // before the case ends, because the folder with the file is deleted there.
        sheet.reset();
        window->close();
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return !window || !window->isVisible(); }, std::chrono::seconds(20)));
        SQLiteDocument::waitForBackgroundWork(30000);
    }
}

// A second start given a file that is open in a window of its own brings
// that window forward and makes no empty main window beside it.
TEST(Desktop, AFileHandedOverAgainOpensNoOtherWindow)
{
    AnsweringDialogs dialogs;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("again.sqlite"));
    ASSERT_TRUE(makeSQLiteFile(path, {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)")}));
    // Started with the file: its window is the only one.
    LaunchedShell shell({path});
    // Lists the titles of ordinary visible windows; dialogs, sheets and popups have another window
    // type and are left out. Qt gives top-level widgets in no fixed order, so the list is sorted
    // before it is compared.
    const auto visibleWindows = [] {
        QStringList titles;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->windowType() == Qt::Window)
                titles.append(widget->windowTitle());
        }
        titles.sort();
        return titles;
    };
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return !visibleWindows().filter(QStringLiteral("again.sqlite")).isEmpty(); }, std::chrono::seconds(20)));
    // Gives windows that follow the first one the time to appear, so they are part of the list
    // taken before the second start. The longer pause after handing the file over is there to
    // catch a window opened by mistake.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    const QStringList before = visibleWindows();
    shell.delegate().openHandedOverFiles({path});
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    EXPECT_EQ(visibleWindows().join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
    // The list of top-level widgets includes windows the test holds no pointer to, so the
    // document's window is found by its title. It is closed and its work awaited before the
    // temporary folder is removed.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle().contains(QStringLiteral("again.sqlite")))
            widget->close();
    }
    SQLiteDocument::waitForBackgroundWork(30000);
}

TEST(Desktop, AFileHandedOverComesToTheFront)
{
    AnsweringDialogs dialogs;
    QTemporaryDir folder;
    LaunchedShell shell;
    Document* document = shell.newWindowWithTabs({QStringLiteral("Query 1")});
    // No connection sheet of its own coming up meanwhile.
    document->expectConnection();
    ASSERT_TRUE(activate(document));
    const QString path = folder.filePath(QStringLiteral("handed.sqlite"));
    ASSERT_TRUE(makeSQLiteFile(path, {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)")}));
    shell.delegate().openHandedOverFiles({path});
    // The title has to be looked up on whichever window is active at that moment, since the handed
    // file's window does not exist yet when this is written. No active window counts as not in
    // front.
    const auto handedInFront = [] {
        const QWidget* active = QApplication::activeWindow();
        return active && active->windowTitle().contains(QStringLiteral("handed.sqlite"));
    };
    EXPECT_TRUE(MorrowTest::waitUntil(handedInFront, std::chrono::seconds(20)))
        << qPrintable(QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : QStringLiteral("none"));
    // The main window was not raised over it afterwards.
    MorrowTest::pumpEvents(std::chrono::milliseconds(200));
    // Checked a second time after a pause: the first wait ends as soon as the window is in front,
    // even if the main window were raised over it a moment later.
    EXPECT_TRUE(handedInFront())
        << qPrintable(QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : QStringLiteral("none"));
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle().contains(QStringLiteral("handed.sqlite")))
            widget->close();
    }
    SQLiteDocument::waitForBackgroundWork(30000);
}

namespace {

// Takes the shortcut events of the items it watches: a key shows it reached
// its item without running the command.
class ShortcutCatcher : public QObject {
public:
    explicit ShortcutCatcher(const QList<QAction*>& items)
    {
        // The actions are watched and not owned. Qt drops an event filter when the filtering
        // object is destroyed, so the items work as usual again once the catcher goes out of
        // scope.
        for (QAction* item : items)
            item->installEventFilter(this);
    }
    QList<QAction*> reached;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true keeps the event from the action, so pressing the key for closing a window
        // closes nothing during the round. An ambiguous event is swallowed as well but not
        // recorded, because Qt would not have triggered the item for it. The cast holds since the
        // filter is installed on actions alone.
        if (event->type() != QEvent::Shortcut)
            return false;
        if (!static_cast<QShortcutEvent*>(event)->isAmbiguous())
            reached.append(static_cast<QAction*>(watched));
        return true;
    }
};

// Presses every key the window's menus show for the window (not the keys of
// the focused widget that the Edit items and Filter Results show) with the
// focus on the widget, then opens each menu: every item the menu shows
// enabled must have had its keys. The keys come first, so an item left
// disabled from before is not put right by its menu first. Quit's key is the
// delegate's own, and the caret items show the editor's own chords.
void expectShownKeysReachTheirItems(LaunchedShell& shell, QWidget* focus)
{
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    auto* window = qobject_cast<QMainWindow*>(focus->window());
    ASSERT_TRUE(window);
    QList<QMenu*> menus;
    QList<QAction*> shown;
    // Goes through the menus the window shows and gathers the items that have a key to answer.
    // Menus are remembered as well, since they are opened after all keys were pressed.
    for (QAction* menu : window->menuBar()->actions()) {
        menus.append(menu->menu());
        for (QAction* item : menu->menu()->actions()) {
            if (item->shortcuts().isEmpty() || item->shortcutContext() == Qt::WidgetShortcut || item == items.quitMenuItem
                || item == items.addCaretAboveMenuItem || item == items.addCaretBelowMenuItem)
                continue;
            shown.append(item);
        }
    }
    // Guards against passing with nothing to check: a menu bar that is empty, or items that lost
    // their shortcuts, would otherwise give two loops without a single comparison.
    ASSERT_GT(shown.size(), 20);
    QApplication::setActiveWindow(window);
    focus->setFocus();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return focus->hasFocus(); })) << focus->metaObject()->className();
    QHash<QAction*, QList<QKeySequence>> reached;
    {
        // The catcher lives for the key presses only and is gone before the menus are opened. The
        // keys go to the widget in focus at that moment.
        ShortcutCatcher catcher(shown);
        for (QAction* item : shown) {
            for (const QKeySequence& keys : item->shortcuts()) {
                catcher.reached.clear();
                QTest::keyClick(QApplication::focusWidget(), keys[0].key(), keys[0].keyboardModifiers());
                // A key is credited to the item that received it, not to the one it was pressed
                // for. If it lands on another item, the comparison fails for both: one lacks a key
                // and the other has one too many.
                for (QAction* target : catcher.reached)
                    reached[target].append(keys);
            }
        }
    }
    for (QMenu* menu : menus) {
        Q_EMIT menu->aboutToShow();
        for (QAction* item : menu->actions()) {
            // Items that the opened menu shows disabled are passed over, as their keys are
            // expected to be refused. For the others the full list is compared, so an item with
            // two shortcuts must have been reached by both, in the order it shows them.
            if (shown.contains(item) && item->isEnabled()) {
                EXPECT_EQ(reached.value(item), item->shortcuts())
                    << focus->metaObject()->className() << ": " << qPrintable(item->text());
            }
        }
        Q_EMIT menu->aboutToHide();
    }
}

} // namespace

// In the SQLite document window, on each tab, with the focus on the outline
// and on the tab's own grid or editor, a key the menu shows does its command
// whenever its item is enabled, the items that follow the tab in front
// (Hide Results) included.
TEST(Menus, EveryShownKeyReachesItsEnabledItemInTheSQLiteDocumentWindow)
{
    AnsweringDialogs dialogs;
    LaunchedShell shell;
    QTemporaryDir folder;
    QPointer<SQLiteDocumentWindowController> window =
        openedDocumentWindow(folder.filePath(QStringLiteral("keys.sqlite")),
                             {QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"), QStringLiteral("INSERT INTO t VALUES (1, 'ant')")});
    ASSERT_TRUE(window);
    SQLiteDatabaseTreeViewController* tree = window->databaseTreeViewController();
    ASSERT_TRUE(tableSelectedInOutline(*window, QStringLiteral("t")));
    SQLiteDataViewController* data = window->tabViewController()->dataViewController();
    SQLiteQueryViewController* query = window->tabViewController()->queryViewController();

    // The commands run: Open from the Data tab's grid, Hide Results from the
    // Query tab's editor, though the window became active on another tab and
    // no menu was opened since.
    window->onData(QVariant());
    data->resultsTableView()->setFocus();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return data->resultsTableView()->hasFocus(); }));
    QSignalSpy opened(shell.delegate().documentController(), &MorrowDocumentController::openPanelShown);
    QTest::keyClick(data->resultsTableView(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened.count(), 1);
    window->onQuery(QVariant());
    query->queryTextView()->setFocus();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return query->queryTextView()->hasFocus(); }));
    // Each press turns the results over, and the item's title says what the next one does.
    for (int press = 0; press < 2; ++press) {
        // The state is read before the press and must be the opposite after it, so two presses
        // bring the results back to where they were. If they were visible, the title afterwards
        // must offer to show them, and the other way round.
        const bool resultsVisible = query->areResultsVisible();
        QTest::keyClick(query->queryTextView(), Qt::Key_K, Qt::ControlModifier);
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return query->areResultsVisible() != resultsVisible; })) << press;
        shell.delegate().updateDocumentBasedMenuItem(window);
        EXPECT_EQ(shell.delegate().menuItems().hideShowResultsMenuItem->text(),
                  resultsVisible ? QStringLiteral("Show Results") : QStringLiteral("Hide Results"))
            << press;
    }

    // The tab number counts from one, as selectedTab does, while the switch command takes an index
    // from zero: the Query tab is 3 here and is chosen with 2. The outline is tried on all four
    // tabs, the grid and the editor on the tab that shows them.
    struct Case {
        int tab;
        QWidget* focus;
    };
    for (const Case& place : {Case{1, tree->databaseOutlineView()}, Case{2, tree->databaseOutlineView()},
                              Case{2, data->resultsTableView()}, Case{3, tree->databaseOutlineView()},
                              Case{3, query->queryTextView()}, Case{4, tree->databaseOutlineView()}}) {
        SCOPED_TRACE(place.tab);
        window->globalSwitchToSpecificTabEvent(place.tab - 1);
        ASSERT_EQ(window->selectedTab(), place.tab);
        expectShownKeysReachTheirItems(shell, place.focus);
    }
    window->close();
}

// The same in a main window with a connection, with the focus on the tree,
// a query tab's editor and its results grid.
TEST(Menus, EveryShownKeyReachesItsEnabledItemInAMainWindow)
{
    AnsweringDialogs dialogs;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keys.sqlite"));
    ASSERT_TRUE(makeSQLiteFile(path, {QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"),
                                       QStringLiteral("INSERT INTO t VALUES (1, 'ant')")}));
    const QUrl url = QUrl::fromLocalFile(path);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(url, url, QStringLiteral("keys"));
    LaunchedShell shell;
    Document* document = shell.delegate().documentController()->newDocument();
    document->openDBC(dbc);
    SQLDocument* script = document->addQueryTabWithText(QStringLiteral("SELECT id, name FROM t"), QStringLiteral("Keys.sql"), dbc);
    ASSERT_TRUE(script);
    auto* tab = qobject_cast<QBQueryTabViewController*>(script->tabViewController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(activate(document));
    QSignalSpy finished(tab, &QBQueryTabViewController::queryExecutionDidFinish);
    tab->onExecute(QVariant());
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    const auto grids = tab->queryTabResultsViewController()->resultViewHolder();
    ASSERT_EQ(grids.size(), 1);
    // A window behind, without a query tab, has the menu brought up to date
    // for itself (its tree slid away): the front window's keys still work.
    Document* behind = menuTestWindow(shell);
    behind->addSQLDocumentToWindow(new TitledTab(QStringLiteral("other")));
    // The window behind is activated once and then left, so it has been through the menu's updates
    // as a front window before its tree slides away. The order matters: the slide must happen
    // while the other window is active.
    ASSERT_TRUE(activate(behind));
    ASSERT_TRUE(activate(document));
    QSignalSpy slid(behind, &Document::sidebarToggled);
    behind->onHideShowSidebar(QVariant());
    ASSERT_TRUE(slid.wait(20000));
    // The casts give the three widgets one common type, which the list in the loop needs. The grid
    // exists because the query was run above, so the items for results are enabled and their keys
    // are checked too.
    for (QWidget* focus : {static_cast<QWidget*>(document->databaseTreeViewController()->outlineView()),
                           static_cast<QWidget*>(tab->queryTextView()),
                           static_cast<QWidget*>(grids.first()->resultsTableView())})
        expectShownKeysReachTheirItems(shell, focus);
    behind->window()->close();
    document->window()->close();
}
