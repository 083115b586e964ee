/*
 * Drives the document controller of a launched shell with real files: SQLite databases, SQL
 * scripts and an Access file. Depending on the call and the kind of file, the result is a
 * connection in the main window, a query tab or an SQLite document window, and the tests look for
 * it in the controller's documents or among the top-level windows. Listings, focus changes and the
 * deletion of closed windows may finish later in the event loop, so the tests wait for them with a
 * time limit. The switches set through MorrowDocumentController's static functions are shared by
 * the tests of one process.
 */
#include "Documents/MorrowDocumentController.h"
#include "AccessTestFile.h"
#include "MorrowBenchTestSupport.h"
#include "MorrowTestSupport.h"
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <MorrowSQLiteMacOS/DocumentWindow/SQLiteDocumentWindowController.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Tabs/TabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QAbstractItemModel>

#include <gtest/gtest.h>

namespace {

// Makes a database with one empty table and gives the path back, so that the call can stand inside
// another. The table is needed twice over: SQLite leaves a new file empty until something is
// written, so creating the table is what gives the file its header, and the tests wait for listed
// tables, which an empty database would not have.
QString makeDatabase(const QString& path)
{
    SQLiteDatabase db(path);
    EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE t (a)")));
    // Closed before the path is handed on, so the application opens the file with no connection of
    // the test still on it.
    db.close();
    return path;
}

} // namespace

// Three paths go into one call and the middle one was never created. Both databases must become
// connections of the same main window, so there is one document with two connections.
TEST(MorrowDocumentController, FilesOpenInOrderAndAMissingOneDoesNotStopTheOthers)
{
    LaunchedShell shell;
    MorrowDocumentController* controller = shell.delegate().documentController();
    const QString first = makeDatabase(shell.m_folder.filePath(QStringLiteral("first.sqlite")));
    const QString second = makeDatabase(shell.m_folder.filePath(QStringLiteral("second.db")));
    controller->openFiles({first, shell.m_folder.filePath(QStringLiteral("missing.sqlite")), second});
    ASSERT_EQ(controller->documents().size(), 1);
    auto* document = qobject_cast<Document*>(controller->documents().first());
    EXPECT_TRUE(document->hasConnectionToConnectionFileURL(QUrl::fromLocalFile(first)));
    EXPECT_TRUE(document->hasConnectionToConnectionFileURL(QUrl::fromLocalFile(second)));

    // A file the window is already connected to changes nothing.
    controller->openFiles({first});
    // Still two connections and not three, because the repeated file was recognised.
    EXPECT_EQ(document->databaseTreeViewController()->connections().size(), 2);
    // No listing is left running when the test ends.
    const QAbstractItemModel* tree = document->databaseTreeViewController()->outlineView()->model();
    // rowCount() without an index counts the connections, with an index the rows below that
    // connection. The listing counts as finished once both connections have at least one row below
    // them.
    EXPECT_TRUE(MorrowTest::waitUntil([tree] {
        return tree->rowCount() == 2 && tree->rowCount(tree->index(0, 0)) > 0 && tree->rowCount(tree->index(1, 0)) > 0;
    }, std::chrono::seconds(20)));
    EXPECT_TRUE(shell.logText().contains(QStringLiteral("Open files: ") + first));
}

// Opened from a window in front of it (File > Open in an SQLite window), or
// handed over by another launch, a file's window comes to the front.
TEST(MorrowDocumentController, AnOpenedFileBringsItsWindowToTheFront)
{
    LaunchedShell shell;
    MorrowDocumentController* controller = shell.delegate().documentController();
    const QString first = makeDatabase(shell.m_folder.filePath(QStringLiteral("first.sqlite")));
    ASSERT_TRUE(controller->tryOpenSQLiteURL(QUrl::fromLocalFile(first)));
    ASSERT_EQ(controller->documents().size(), 1);
    QWidget* mainWindow = qobject_cast<Document*>(controller->documents().first())->windowForSheet();
    // Gives activations still under way from opening the first file time to arrive before another
    // window is put in front.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    QWidget front;
    front.show();
    front.activateWindow();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return QApplication::activeWindow() == &front; }));
    // The front window must stay in front for a while. A late activation of the main window would
    // otherwise look like the result of opening the second file.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    ASSERT_EQ(QApplication::activeWindow(), &front);

    const QString second = makeDatabase(shell.m_folder.filePath(QStringLiteral("second.sqlite")));
    ASSERT_TRUE(controller->tryOpenSQLiteURL(QUrl::fromLocalFile(second)));
    // The second file joins the existing main window as another connection, so it is this same
    // widget that has to become active.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return QApplication::activeWindow() == mainWindow; }));

    front.activateWindow();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return QApplication::activeWindow() == &front; }));
    const QString handed = makeDatabase(shell.m_folder.filePath(QStringLiteral("handed.sqlite")));
    // With true as second argument the database gets an SQLite document window of its own, so the
    // window awaited below is of another class than the main window.
    controller->openFiles({handed}, true);
    EXPECT_TRUE(MorrowTest::waitUntil([&] {
        // The cast gives null both when no window is active and when another kind of window is,
        // and in either case the wait simply goes on.
        auto* window = qobject_cast<SQLiteDocumentWindowController*>(QApplication::activeWindow());
        return window && window->document() && window->document()->fileURL() == QUrl::fromLocalFile(handed);
    }));
    const QAbstractItemModel* tree = qobject_cast<Document*>(controller->documents().first())->databaseTreeViewController()->outlineView()->model();
    // The tree has two rows, for the first and second file; the handed one is not among them.
    // Waiting for rows below the second lets its listing finish before the test ends.
    EXPECT_TRUE(MorrowTest::waitUntil([tree] { return tree->rowCount() == 2 && tree->rowCount(tree->index(1, 0)) > 0; },
                                      std::chrono::seconds(20)));
    if (auto* window = qobject_cast<SQLiteDocumentWindowController*>(QApplication::activeWindow())) {
        // The QPointer turns null once the window is deleted, which may happen after close() has
        // returned. The tables are awaited first, so that the window is not closed in the middle
        // of reading them.
        QPointer<SQLiteDocumentWindowController> guard(window);
        EXPECT_TRUE(MorrowTest::waitUntil([window] { return !window->document()->tables().isEmpty(); }, std::chrono::seconds(20)));
        window->close();
        EXPECT_TRUE(MorrowTest::waitUntil([guard] { return guard.isNull(); }, std::chrono::seconds(20)));
    }
}

// A script opened from the Open panel or handed over by another launch takes
// the keyboard: what the user types next goes into its text, not into the
// database tree that had the focus.
TEST(MorrowDocumentController, AnOpenedScriptsEditorHasTheFocus)
{
    LaunchedShell shell;
    MorrowDocumentController* controller = shell.delegate().documentController();
    const QString database = makeDatabase(shell.m_folder.filePath(QStringLiteral("focus.sqlite")));
    ASSERT_TRUE(controller->tryOpenSQLiteURL(QUrl::fromLocalFile(database)));
    ASSERT_EQ(controller->documents().size(), 1);
    auto* document = qobject_cast<Document*>(controller->documents().first());
    QWidget* window = document->windowForSheet();
    QWidget* tree = document->databaseTreeViewController()->outlineView();
    tree->setFocus();
    // focusWidget() of the window names its own focus child whether or not the window is active,
    // so this check does not depend on the window system. Starting from the tree makes sure that
    // the editor's focus later comes from opening the script.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window->focusWidget() == tree; }));

    const QString script = shell.m_folder.filePath(QStringLiteral("opened.sql"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SELECT 1;\n");
    file.close();
    controller->openFiles({script});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return document->hasTabOpenForURL(QUrl::fromLocalFile(script)); }));
    // The tab can be there before its editor has the focus, so the focus gets a wait of its own.
    EXPECT_TRUE(MorrowTest::waitUntil([&] {
        QWidget* focused = window->focusWidget();
        return focused && qobject_cast<QPlainTextEdit*>(focused) && focused != tree;
    }, std::chrono::seconds(10)));
}

namespace {

// Answers the Open panel with the files given.
class OpenPanelAnswer : public AnsweringDialogs {
public:
    // Answers at once, before returning, and shows no panel: the chosen files are already handed
    // over when the Open command comes back. An empty completion is skipped.
    void beginOpenPanel(QWidget*, const QStringList&, OpenCompletion completion) override
    {
        if (completion)
            completion(files);
    }
    // To be filled before the Open command is given; left alone, the answer is an empty list.
    QStringList files;
};

} // namespace

// The user types on after Return in the Open panel: the keys that reach the
// going panel before the script's window has the keyboard go into the
// script's text, in order, and none stays in the panel.
TEST(MorrowDocumentController, KeysTypedAfterTheOpenPanelsReturnGoIntoTheOpenedScript)
{
    // Declared before the shell, so it exists when the shell starts and is destroyed only after
    // the shell is gone.
    OpenPanelAnswer dialogs;
    LaunchedShell shell;
    MorrowDocumentController* controller = shell.delegate().documentController();
    const QString database = makeDatabase(shell.m_folder.filePath(QStringLiteral("typing.sqlite")));
    ASSERT_TRUE(controller->tryOpenSQLiteURL(QUrl::fromLocalFile(database)));
    ASSERT_EQ(controller->documents().size(), 1);
    auto* document = qobject_cast<Document*>(controller->documents().first());
    const QString script = shell.m_folder.filePath(QStringLiteral("typed.sql"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SELECT 1;\n");
    file.close();
    dialogs.files = {script};

    // The panel, in front with the keyboard. Whether the window system has
    // handed it the focus yet does not matter: the keys are sent to its field
    // as they would reach it, and only where they end up is looked at.
    QWidget panel;
    auto* name = new QLineEdit(&panel);
    panel.show();
    panel.activateWindow();
    name->setFocus();
    // The Open command shows nothing while this switch is off, as a later test checks, so it is
    // turned on first.
    MorrowDocumentController::setCanOpenUntitledDocument(true);
    controller->openDocument(QVariant());
    // The keys go to the panel's field although the panel has already been answered; they have to
    // be passed on from there.
    QTest::keyClicks(name, QStringLiteral("-- ab "));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return document->hasTabOpenForURL(QUrl::fromLocalFile(script)); }));
    TabViewController* tab = document->mainTabController()->selectedTabViewController();
    ASSERT_TRUE(tab);
    // The file holds "SELECT 1;" and a line break, and the six typed characters "-- ab " must
    // stand in front of it. One lost, doubled or swapped key would change the text.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return tab->currentQuery() == QStringLiteral("-- ab SELECT 1;\n"); },
                                      std::chrono::seconds(10)))
        << tab->currentQuery().toStdString();
    // The keys must have been moved and not copied, so nothing is left in the field.
    EXPECT_TRUE(name->text().isEmpty());
}

// Two reasons to refuse a file: a script that is no database, and a real database while SQLite is
// switched off. The second file is a proper one, so only the switch can be the cause.
TEST(MorrowDocumentController, AFileWithoutTheSQLiteHeaderIsNotOpenedAsADatabase)
{
    LaunchedShell shell;
    MorrowDocumentController* controller = shell.delegate().documentController();
    const QString script = shell.m_folder.filePath(QStringLiteral("query.sql"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SELECT 1;\n");
    file.close();
    EXPECT_FALSE(controller->tryOpenSQLiteURL(QUrl::fromLocalFile(script)));
    MorrowDocumentController::setSQLiteEnabled(false);
    EXPECT_FALSE(controller->tryOpenSQLiteURL(QUrl::fromLocalFile(makeDatabase(shell.m_folder.filePath(QStringLiteral("x.sqlite"))))));
    // The switch is static and outlives the shell, so it is turned on again for the tests that
    // follow in the same process.
    MorrowDocumentController::setSQLiteEnabled(true);
}

// Panels are counted by the controller's signal. The command given while the switch is off shows
// none, and the next one, with the switch on, brings the count to one and not two, so the earlier
// command is not made up for at that point.
TEST(MorrowDocumentController, TheOpenCommandWaitsForTheRestoreAndReopenMakesOneWindowAfterIt)
{
    AnsweringDialogs dialogs;
    LaunchedShell shell;
    MorrowDocumentController* controller = shell.delegate().documentController();
    int panels = 0;
    QObject::connect(controller, &MorrowDocumentController::openPanelShown, [&] { ++panels; });
    MorrowDocumentController::setCanOpenUntitledDocument(false);
    controller->openDocument(QVariant());
    EXPECT_EQ(panels, 0);
    MorrowDocumentController::setCanOpenUntitledDocument(true);
    controller->openDocument(QVariant());
    EXPECT_EQ(panels, 1);

    // The answer follows the argument here, true for true and false for false, and after both
    // calls there is one main window.
    EXPECT_TRUE(controller->applicationShouldHandleReopen(true));
    EXPECT_FALSE(controller->applicationShouldHandleReopen(false));
    EXPECT_EQ(controller->documents().size(), 1);
}

// The first test's openFiles() call without the second argument makes a connection in the main
// window; with true, the same kind of file must get a window of its own and leave the main windows
// alone.
TEST(MorrowDocumentController, AnSQLiteFileFromTheCommandLineOpensAsADocumentWindow)
{
    LaunchedShell shell;
    MorrowDocumentController* controller = shell.delegate().documentController();
    const QString path = makeDatabase(shell.m_folder.filePath(QStringLiteral("some.sqlite")));
    // Counted beforehand, so the check below holds however many main windows the shell starts
    // with.
    const qsizetype documentsBefore = controller->documents().size();
    controller->openFiles({path}, true);
    SQLiteDocumentWindowController* window = nullptr;
    // There is no wait before this search: the window must exist as soon as openFiles() returns.
    // It is found by the file's URL, since other windows may be open too.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<SQLiteDocumentWindowController*>(widget))
            if (candidate->document() && candidate->document()->fileURL() == QUrl::fromLocalFile(path))
                window = candidate;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), SQLiteDocumentWindowController::documentTitleText(QUrl::fromLocalFile(path), false));
    // No main window took it as a connection.
    EXPECT_EQ(controller->documents().size(), documentsBefore);
    // The tables may come in later than the window; waiting for them also keeps the window from
    // being closed while they are read.
    EXPECT_TRUE(MorrowTest::waitUntil([window] { return !window->document()->tables().isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(shell.logText().contains(QStringLiteral("Open files: ") + path));
    QPointer<SQLiteDocumentWindowController> guard(window);
    window->close();
    EXPECT_TRUE(MorrowTest::waitUntil([guard] { return guard.isNull(); }, std::chrono::seconds(20)));
}

// An Access file, from the command line or the Open command, opens in the
// SQLite document, which converts it; it never lands in a query tab as text.
TEST(MorrowDocumentController, AnAccessFileOpensAsAConvertedSQLiteDocument)
{
    LaunchedShell shell;
    MorrowDocumentController* controller = shell.delegate().documentController();
    const QString path = shell.m_folder.filePath(QStringLiteral("Shop.mdb"));
    // A small Access file with one table, Items, which has a single whole-number column and the
    // rows 1 and 2.
    ASSERT_TRUE(AccessTestFile::write(path, {{QStringLiteral("Items"),
                                              {{QStringLiteral("id"), AccessTestFile::LongInteger}},
                                              {{1}, {2}}}}));
    const QUrl url = QUrl::fromLocalFile(path);
    // Finds the window by the URL of the Access file itself: although the content is converted,
    // the document must keep that as its file URL. Gives null when no window has it.
    const auto windowOfFile = [&]() -> SQLiteDocumentWindowController* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<SQLiteDocumentWindowController*>(widget))
                if (candidate->document() && candidate->document()->fileURL() == url)
                    return candidate;
        return nullptr;
    };
    const qsizetype documentsBefore = controller->documents().size();
    // The same file is opened twice, once by each way in, and both must end in the same kind of
    // window.
    for (const bool fromCommandLine : {true, false}) {
        SCOPED_TRACE(fromCommandLine ? "command line" : "Open command");
        if (fromCommandLine)
            controller->openFiles({path}, true);
        else
            controller->openDocumentWithContentsOfURL(url, true, {});
        SQLiteDocumentWindowController* window = windowOfFile();
        ASSERT_NE(window, nullptr);
        // The conversion may still be running when the window appears. The wait comes before
        // first(), which needs a list that is not empty.
        EXPECT_TRUE(MorrowTest::waitUntil([window] { return !window->document()->tables().isEmpty(); }, std::chrono::seconds(20)));
        EXPECT_EQ(window->document()->tables().first()->name(), QStringLiteral("Items"));
        // No main window and no query tab took it.
        EXPECT_EQ(controller->documents().size(), documentsBefore);
        QPointer<SQLiteDocumentWindowController> guard(window);
        window->close();
        // The window of this round has to be gone before the next round opens the same file, or
        // the search by URL could find the old one.
        EXPECT_TRUE(MorrowTest::waitUntil([guard] { return guard.isNull(); }, std::chrono::seconds(20)));
    }
}
