/*
 * Drives the main document window through the calls that menus, toolbar, drops and restarts make,
 * then checks the tabs, titles, sheets and saved state that result. A test usually builds a
 * QBDocumentController on the stack, gets a Document from it with newDocument(), acts on that and
 * reads back what the window shows. Much of the surrounding state is shared by the whole process:
 * the tab and sheet factories, the recovery folder, HOME, the script size limit and notification
 * observers. Fixtures, guard objects and explicit calls put such hooks back, and they are set
 * before the window or tab that depends on them is made. Work that finishes in the event loop,
 * such as slides, sheets and restored text, is awaited with signal spies or polling.
 */
#include "Documents/Document.h"
#include "Documents/DocumentWindow.h"
#include "Documents/MainTabViewController.h"
#include "Tabs/TabRecoveryFiles.h"
#include "Documents/NoSQLDocument.h"
#include "Query/QBNoSQLTabViewController.h"
#include "Documents/QBDocumentController.h"
#include "Documents/QBScriptTabViewController.h"
#include "Documents/QBSidebarSegmentedControl.h"
#include "Designer/QBTableDesignerViewController.h"
#include "Documents/SQLDocument.h"
#include "QBSharedTestSupport.h"
#include "Query/QBQueryTabViewController.h"
#include "MorrowTestSupport.h"
#include "NoSQL/NoSQLFilterViewModel.h"
#include "NoSQL/QBNoSQLFilterViewController.h"
#include "Routing/QBResponderChain.h"
#include "Tree/MorrowDatabaseTreeStandardEntries.h"
#include "Tree/QBDatabaseTreeViewController.h"
#include "Windows/QBWindowController.h"
#include "Tree/MorrowDatabaseTreeEntryServerRoot.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QBCore/Extensions/ColorDarkLight.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/QBCoreConstants.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QFile>
#include <QFileInfo>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/stat.h>

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>

#include <gtest/gtest.h>

TEST(Document, ANumberSenderSelectsThatTabAndAnythingElseIsIgnored)
{
    QBDocumentController controller;
    Document* document = controller.newDocument();
    // Titles count from 1 while tab indexes count from 0, so index 4 is the tab titled "Query 5",
    // the name expected in the titles below.
    for (int i = 0; i < 6; ++i)
        document->addSQLDocumentToWindow(new TestTabDocument(QStringLiteral("Query %1").arg(i + 1)));
    document->globalSwitchToSpecificTabEvent(QVariant(4));
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 4);
    // The string "1" could be converted to a valid index, so staying on 4 shows that the variant's
    // type matters and not just whether it converts. The two senders after it fail for other
    // reasons: 8 is past the last index, 5, and an empty variant holds no number.
    document->globalSwitchToSpecificTabEvent(QVariant(QStringLiteral("1")));
    document->globalSwitchToSpecificTabEvent(QVariant(8));
    document->globalSwitchToSpecificTabEvent(QVariant());
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 4);
    EXPECT_EQ(document->documentTitleString(), QApplication::applicationDisplayName() + QStringLiteral(" — Query 5"));
    // The platform adds the application's name after the window's own title.
    EXPECT_EQ(document->window()->windowTitle(), QStringLiteral("Query 5"));
    // The window's own title field shows the whole title, after the application's icon.
    const QString shown = document->documentTitleTextField()->text();
    EXPECT_TRUE(shown.startsWith(QApplication::applicationDisplayName().toHtmlEscaped())) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("— Query 5"))) << shown.toStdString();
}

// A file's name may hold line breaks: the header shows all of it on its one
// line, each break drawn, in the window's title as in its own title field.
TEST(Document, ATitleWithLineBreaksIsShownWholeWithItsBreaksVisible)
{
    QBDocumentController controller;
    Document* document = controller.newDocument();
    // The name mixes a bare line feed with a carriage return and line feed pair. The pair counts
    // as one break, so it gives one arrow and the whole name has two arrows, not three.
    document->addSQLDocumentToWindow(new TestTabDocument(QStringLiteral("first\nsecond\r\nthird.sql")));
    const QString whole = QStringLiteral("first\u21B5second\u21B5third.sql");
    EXPECT_EQ(document->window()->windowTitle(), whole);
    EXPECT_EQ(document->documentTitleString(), QApplication::applicationDisplayName() + QStringLiteral(" — ") + whole);
    const QString shown = document->documentTitleTextField()->text();
    EXPECT_TRUE(shown.contains(whole)) << shown.toStdString();
    // Finding the drawn name does not rule out a raw break elsewhere in the field's text, so the
    // entire text is searched for one.
    EXPECT_FALSE(shown.contains(QLatin1Char('\n'))) << shown.toStdString();
}

TEST(Document, ClosingWithUnsavedTabsAsksAndReviewKeepsTheWindow)
{
    RecordingDialogProvider dialogs;
    QBDocumentController controller;
    QPointer<Document> document = controller.newDocument();
    // The title ending in " *" belongs to the one tab that the alert counts as unsaved. The second
    // tab must not raise that count to 2.
    document->addSQLDocumentToWindow(new TestTabDocument(QStringLiteral("Query 1 *")));
    document->addSQLDocumentToWindow(new TestTabDocument(QStringLiteral("Query 2")));

    // The recorder answers an alert with whatever `response` holds at that moment, so it has to be
    // set before the call that raises the alert. Answers are numbered in the order of the buttons:
    // first is "Close window", second "Review", third "Cancel".
    dialogs.response = QBAlertSecondButtonReturn; // Review
    document->onCloseWindow(QVariant());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].informativeText,
              QStringLiteral("You have 1 unsaved tab. Would you like to review it or continue closing the window? Any "
                             "unsaved changes will be lost."));
    EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList{QStringLiteral("Close window"), QStringLiteral("Review"), QStringLiteral("Cancel")}));
    EXPECT_FALSE(document->hasClosed());

    // The first button accepts the loss of the unsaved tab, so the same request now goes through.
    dialogs.response = QBAlertFirstButtonReturn;
    document->onCloseWindow(QVariant());
    // By now the document has left the controller's list, yet it is still read here. Closing may
    // therefore not delete the object before onCloseWindow() returns.
    EXPECT_TRUE(document->hasClosed());
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST(Document, AutosaveReachesEveryTab)
{
    QBDocumentController controller;
    Document* document = controller.newDocument();
    auto* first = new TestTabDocument(QStringLiteral("a"));
    auto* second = new TestTabDocument(QStringLiteral("b"));
    document->addSQLDocumentToWindow(first);
    document->addSQLDocumentToWindow(second);
    // Exactly one autosave per tab is expected: the tab behind the other must not be skipped, and
    // the selected one must not be saved twice.
    document->doAutosaveTabs();
    EXPECT_EQ(first->autosaves, 1);
    EXPECT_EQ(second->autosaves, 1);
}

namespace {

// Tab recovery files in a folder of the test's own; the old folder comes back after it.
struct DocumentRecoveryFolder {
    QTemporaryDir folder;
    // This initializer runs before the constructor's body replaces the base directory. Read any
    // later, the value would be the temporary folder and the old one would be lost.
    QString savedBase = TabRecoveryFiles::recoverPathBaseDirectory();
    DocumentRecoveryFolder() { TabRecoveryFiles::setRecoverPathBaseDirectory(folder.path()); }
    // A destructor's body runs before the members are destroyed, so the base directory points back
    // to the old folder before QTemporaryDir deletes this one.
    ~DocumentRecoveryFolder() { TabRecoveryFiles::setRecoverPathBaseDirectory(savedBase); }
};

// The details of a document database.
class DocumentDatabaseDetails : public TestConnectionDetails {
public:
    using TestConnectionDetails::TestConnectionDetails;
    // This answer makes onNewTab() open a document tab rather than an untitled script for the
    // connection.
    bool isDocumentStore() const override { return true; }
    // The placeholder connection names a fixed database; this one keeps its own.
    QString database() const override { return MorrowDBC::database(); }
    // The getter and the setter both go to MorrowDBC. If only one of them did, the name written
    // and the name read back could come from different places.
    void setDatabase(const QString& value) override { MorrowDBC::setDatabase(value); }
    // The copy has to be of this same class, or it would no longer count as a document database
    // nor keep a database name of its own. Tests rely on it carrying over the connection id and
    // the database, as when a tab made with a copy writes both into its state.
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<DocumentDatabaseDetails>();
        copyBaseFieldsTo(*copy);
        return copy;
    }
};

// Counts the connection sheets the window asks for; they are not shown.
struct SheetFactory {
    SheetFactory()
    {
        // The lambda captures this object's address, so the object must stay where it was built
        // until its destructor removes the hook.
        Document::setConnectionSheetFactory([this](Document*) {
            ++made;
            return Document::ConnectionSheet{new QBWindowController(), {}};
        });
    }
    ~SheetFactory() { Document::setConnectionSheetFactory({}); }
    // Sheets built so far; 0 means that no window has asked for one.
    int made = 0;
};

// The id is the one field set, because the lookups and the restored tabs find a connection by it.
std::shared_ptr<MorrowDBC> dummyConnection(const QString& id)
{
    auto dbc = std::make_shared<TestConnectionDetails>();
    dbc->setConnectionId(id);
    return dbc;
}

} // namespace

// Long past the next turn of the event loop, when a new window decides.
constexpr int kWindowDecidedMs = 1000;

// A new empty window offers the sheet once the code that made it is done,
// with no pause after it in which the keys typed would reach the empty window.
TEST(Document, ANewEmptyWindowOffersTheConnectionSheetOnceItIsMade)
{
    // Locals are destroyed in reverse order, so the controller and its windows go first, while the
    // sheet factory and the dialog recorder still exist. The other tests with these objects keep
    // the same order.
    RecordingDialogProvider dialogs;
    SheetFactory factory;
    QBDocumentController controller;
    Document* document = controller.newDocument();
    // No signal is lost by attaching the spy after newDocument(), since the offer comes from the
    // event loop and not from inside that call.
    QSignalSpy shown(document, &Document::connectionSheetShown);
    // Whoever made it may still put a tab or a connection in.
    EXPECT_EQ(factory.made, 0);
    // The next turn of the event loop, however long it took to come.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(factory.made, 1);
    // The factory counts sheets built and the recorder counts sheets presented. Both must be 1, or
    // a sheet was built without being shown.
    EXPECT_EQ(dialogs.sheets.size(), 1);
}

TEST(Document, ARestoredWindowHoldingAConnectionGetsNoSheet)
{
    RecordingDialogProvider dialogs;
    SheetFactory factory;
    QBDocumentController controller;
    Document* document = controller.newDocument();
    // The connection goes in before the event loop turns, so the window is no longer empty at the
    // moment it decides about the sheet.
    document->openDBC(dummyConnection(QStringLiteral("restored")));
    QSignalSpy shown(document, &Document::connectionSheetShown);
    // wait() runs the event loop and returns false only after the full second without a signal, so
    // the decision has had its turn by then.
    EXPECT_FALSE(shown.wait(kWindowDecidedMs));
    EXPECT_EQ(factory.made, 0);
    EXPECT_TRUE(document->hasConnectionToConnectionId(QStringLiteral("restored")));
}

// A start that brings back a script with unsaved text shows no connection
// sheet over its window: after the restore question, the keys the user
// types go into the script, not into the sheet's search field.
TEST(Document, AWindowWhoseScriptsUnsavedTextIsOfferedGetsNoSheet)
{
    QTemporaryDir folder;
    TabRecoveryFiles::setRecoverPathBaseDirectory(folder.filePath(QStringLiteral("Recovery")));
    TabRecoveryFiles::setStateDirectory(folder.filePath(QStringLiteral("state")));
    // A failed ASSERT returns from the test at once, so the reset is left to a guard. Declared
    // after the folder and before the controller, it runs once the windows are gone and just
    // before the folder is deleted.
    const auto reset = qScopeGuard([] {
        TabRecoveryFiles::setRecoverPathBaseDirectory(QString());
        TabRecoveryFiles::setStateDirectory(QString());
    });
    const QString path = folder.filePath(QStringLiteral("kept.sql"));
    {
        // The inner block ends the file object's life, which flushes and closes it before the
        // script is opened by its path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("select 1;\n");
    }
    // The recovery copy must exist before the tab opens the script, since that is when the
    // question about it arises. Its text differs from the file's "select 1;", so the editor's
    // content later tells which of the two was taken.
    ASSERT_TRUE(TabRecoveryFiles::writePrivateFile(SQLDocument::recoveryCopyPathFor(path), "select 'unsaved';\n"));
    RecordingDialogProvider dialogs;
    // Held alerts stay unanswered and their callbacks are collected in heldAlerts. The window then
    // has to decide about the sheet while the restore question is still open, which is the case
    // under test.
    dialogs.holdAlerts = true;
    SheetFactory factory;
    QBDocumentController controller;
    Document* document = controller.newDocument();
    QSignalSpy shown(document, &Document::connectionSheetShown);
    SQLDocument* script = document->addQueryTabWithURL(QUrl::fromLocalFile(path), nullptr);
    ASSERT_TRUE(script);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return dialogs.heldAlerts.size() == 1; }));
    EXPECT_FALSE(shown.wait(kWindowDecidedMs));
    EXPECT_EQ(factory.made, 0);
    // Takes the held callback out of the list and answers it with the first button. The editor
    // must then hold the recovered text instead of the file's.
    dialogs.heldAlerts.takeFirst()(QBAlertFirstButtonReturn);
    EXPECT_EQ(script->tabViewController()->currentQuery(), QStringLiteral("select 'unsaved';\n"));
    EXPECT_EQ(factory.made, 0);
}

TEST(Document, AHiddenTreeReopensAtLeast210Wide)
{
    QBDocumentController controller;
    Document* document = controller.newDocument();
    QSignalSpy toggled(document, &Document::sidebarToggled);
    // Both sides of the lower limit are tried: 150 is under 210 and is raised to it, while 400 is
    // above and is kept. Each round hides the tree and opens it again, so the second one starts
    // from a tree 210 wide.
    for (const auto& [hiddenAt, reopensAt] : {std::pair{150, 210}, std::pair{400, 400}}) {
        document->doToggleSidebar();
        // The tree slides out to the left before it collapses.
        EXPECT_TRUE(document->isSidebarAnimating());
        // The long limit costs nothing when things work, because wait() returns as soon as the
        // signal arrives. The checks that follow hold only for a finished slide, so a timeout ends
        // the test.
        ASSERT_TRUE(toggled.wait(20000));
        EXPECT_FALSE(document->isSideBarVisible());
        // The offset belongs to the slide alone. Once the tree has collapsed it must be 0 again,
        // or the rest of the window would stay shifted.
        EXPECT_EQ(document->window()->splitViewLeadingOffset(), 0);
        document->setTreeViewSplitPosition(hiddenAt); // as a restore of a narrower tree sets it
        document->doToggleSidebar();
        // Open at once but off-screen, then sliding in.
        EXPECT_TRUE(document->isSideBarVisible());
        // The slide starts with the whole tree beyond the left edge. For the first pair the offset
        // is -210 and runs up to 0, and it already uses the raised width and not the 150 that was
        // set.
        EXPECT_EQ(document->window()->splitViewLeadingOffset(), -reopensAt);
        ASSERT_TRUE(toggled.wait(20000));
        EXPECT_EQ(document->window()->splitViewLeadingOffset(), 0);
        EXPECT_EQ(document->window()->splitView()->sizes().value(0), reopensAt);
    }
    // A toggle during a slide ends that slide first.
    document->doToggleSidebar();
    document->doToggleSidebar();
    // The two rounds above gave four signals. The first of these two toggles starts a slide out,
    // and the second finishes it at once, which is the fifth signal, and starts a slide in. That
    // slide's end is the sixth, awaited next, and leaves the tree open at its last width of 400.
    EXPECT_EQ(toggled.size(), 5);
    ASSERT_TRUE(toggled.wait(20000));
    EXPECT_TRUE(document->isSideBarVisible());
    EXPECT_EQ(document->window()->splitView()->sizes().value(0), 400);
}

// A main window is never shrunk past the size where the tree and an editor
// still fit beside each other.
TEST(Document, AMainWindowKeepsItsMinimumSize)
{
    QBDocumentController controller;
    Document* document = controller.newDocument();
    DocumentWindow* window = document->window();
    ASSERT_TRUE(window);
    window->show();
    // Both numbers lie far under the window's minimum width, which the last check ties to the
    // tree's minimum plus 300, so the request has to be held back.
    window->resize(120, 80);
    EXPECT_GE(window->width(), DocumentWindow::kMinimumWidth);
    EXPECT_GE(window->height(), DocumentWindow::kMinimumHeight);
    // Ties the two constants together: beside the narrowest tree, at least 300 must remain for the
    // editor. Raising the tree's minimum without the window's can break this.
    EXPECT_GE(DocumentWindow::kMinimumWidth, Document::minimumTreeWidth + 300);
    document->close();
}

TEST(Document, MenuItemsFollowTheSelectedTabThroughTheRoute)
{
    QBDocumentController controller;
    Document* document = controller.newDocument();
    QWidget* window = document->window();
    // Asks the question a menu asks before it draws an item: the action's name, the item's title,
    // and the window from which the route starts. As the window is the same each time, a changed
    // answer comes from the tab that is selected.
    const auto enabled = [window](const char* action, const QString& title = QString()) {
        return QBResponderChain::validateAction(action, title, window);
    };
    // With no tab open nothing on the route takes these two commands, so both are disabled.
    EXPECT_FALSE(enabled("onFormatQueryMainMenuItem"));
    EXPECT_FALSE(enabled("onExecuteQueryMenuItem"));

    QBNoSQLFilter filter;
    filter.setCollectionPath({QStringLiteral("shop"), QStringLiteral("orders")});
    NoSQLDocument* noSQL = document->addNoSQLTabWithFilter(filter, dummyConnection(QStringLiteral("mongo")), false);
    // A two-part path gives a title joined with a dot, "shop.orders", while the selected
    // collection is the last part alone, "orders".
    EXPECT_EQ(noSQL->tabTitle(), QStringLiteral("shop.orders"));
    EXPECT_EQ(noSQL->noSQLTabViewController()->selectedCollection(), QStringLiteral("orders"));
    EXPECT_EQ(noSQL->dbc()->connectionId(), QStringLiteral("mongo"));
    // The text commands and saving stay disabled on a document tab although running is enabled, so
    // one kind of tab can take part of the query commands without the others.
    EXPECT_FALSE(enabled("onFormatQueryMainMenuItem"));
    EXPECT_FALSE(enabled("customSaveDocument"));
    EXPECT_FALSE(enabled("onCommentUncommentMenuItem"));
    EXPECT_FALSE(enabled("onUppercaseText", QStringLiteral("Uppercase selected text")));
    EXPECT_TRUE(enabled("onExecuteQueryMenuItem"));
    EXPECT_TRUE(enabled("onServerDatabaseSelector"));
    // With a single tab there is no next one to select. The same question is answered with yes
    // once a second tab has been added.
    EXPECT_FALSE(enabled("onSelectNextTab", QStringLiteral("Select next tab")));

    // The new tab is selected as it is added. Nothing else changes between the two sets of
    // questions, so the answers that flip come from the kind of tab in front and from the number
    // of tabs.
    document->addQueryTabWithText(QString(), QStringLiteral("Query 1"), nullptr);
    EXPECT_TRUE(enabled("onFormatQueryMainMenuItem"));
    EXPECT_TRUE(enabled("customSaveDocument"));
    EXPECT_TRUE(enabled("onSelectNextTab", QStringLiteral("Select next tab")));
    // A name that nothing handles must be disabled even while a script is in front, so that an
    // unknown command does not pass as available by default.
    EXPECT_FALSE(enabled("noSuchCommand"));
}

TEST(Document, TheExecuteTitleAndMenuUpdatesArePosted)
{
    QBDocumentController controller;
    Document* document = controller.newDocument();
    QStringList titles;
    const auto id = QBNotificationCenter::defaultCenter().addObserver(
        QBApplicationIdentifier + QStringLiteral(".applicationmenusetquerytitle"),
        [&titles](const QBNotification& note) { titles.append(note.object.toString()); });
    document->queryTabModifyExecuteMenuString(QStringLiteral("Cancel Query"));
    // The observer goes away right after the call, so the title has to be delivered before
    // queryTabModifyExecuteMenuString() returns. It also has to go before `titles`, which it
    // refers to, is destroyed.
    QBNotificationCenter::defaultCenter().removeObserver(id);
    EXPECT_EQ(titles, QStringList{QStringLiteral("Cancel Query")});
}

TEST(Document, NewTabsAreNumberedUntitledScripts)
{
    QBDocumentController controller;
    Document* document = controller.newDocument();
    document->onNewTab(QVariant());
    document->onNewTab(QVariant());
    const QList<TabDocument*> tabs = document->mainTabController()->tabDocuments();
    ASSERT_EQ(tabs.size(), 2);
    // Cuts the number out of the title: from "Untitled 3.sql" the part after the space is "3.sql",
    // the part of that before the dot is "3", and so `first` is 3. Reading the number keeps the
    // test from assuming that the count starts at 1.
    const int first = tabs[0]->tabTitle().section(QLatin1Char(' '), 1, 1).section(QLatin1Char('.'), 0, 0).toInt();
    EXPECT_EQ(tabs[0]->tabTitle(), QStringLiteral("Untitled %1.sql").arg(first));
    EXPECT_EQ(tabs[1]->tabTitle(), QStringLiteral("Untitled %1.sql").arg(first + 1));
    EXPECT_EQ(tabs[0]->typeName(), QStringLiteral("SQLDocument"));

    // A tab restored from the last run may hold the next number: it is passed over.
    document->addQueryTabWithText(QString(), QStringLiteral("Untitled %1.sql").arg(first + 2), nullptr, QString());
    document->onNewTab(QVariant());
    // Index 3 is the fourth tab, the one just made. With `first` at 1 the earlier tabs hold 1, 2
    // and 3, so this one must be number 4.
    EXPECT_EQ(document->mainTabController()->tabDocuments().value(3)->tabTitle(), QStringLiteral("Untitled %1.sql").arg(first + 3));
}

TEST(Document, ANewTabOnADocumentDatabaseIsADocumentTabOnItsDatabase)
{
    QBDocumentController controller;
    Document* document = controller.newDocument();
    auto dbc = std::make_shared<DocumentDatabaseDetails>(QStringLiteral("mongo"));
    // The database is set before the connection is opened, as the new tab takes its title and its
    // database from the window's connection.
    dbc->setDatabase(QStringLiteral("shop"));
    document->openDBC(dbc);
    document->onNewTab(QVariant());
    auto* tab = qobject_cast<NoSQLDocument*>(document->mainTabController()->currentlySelectedDocument());
    ASSERT_TRUE(tab);
    // No collection yet: the tab asks for one rather than run on a collection named as the database.
    EXPECT_TRUE(tab->noSQLTabViewController()->filter().collectionPath().isEmpty());
    // With an empty collection path there is no collection to name, so the title falls back to the
    // database.
    EXPECT_EQ(tab->tabTitle(), QStringLiteral("shop"));
    ASSERT_TRUE(tab->dbc());
    EXPECT_NE(tab->dbc(), dbc); // the tab's own copy
    // Though a separate object, the copy keeps the id, by which the connection is found again.
    EXPECT_EQ(tab->dbc()->connectionId(), QStringLiteral("mongo"));
}

TEST(Document, LookupsByConnectionIdFindTheWindowHoldingTheConnection)
{
    // The capture has to exist before the lookup whose message it is asked about.
    LogCapture log;
    QBDocumentController controller;
    Document* first = controller.newDocument();
    Document* second = controller.newDocument();
    second->openDBC(dummyConnection(QStringLiteral("orders-db")));
    EXPECT_EQ(Document::documentForConnectionId(QStringLiteral("orders-db")), second);
    // An id that no window holds still yields a window, here the first one made, and not null. A
    // caller therefore can't take a non-null result as proof that the window has the connection.
    EXPECT_EQ(Document::documentForConnectionId(QStringLiteral("elsewhere")), first);

    // A connection that no longer exists opens nothing.
    EXPECT_EQ(MorrowConnectionPersistance::sharedInstance().dbcForConnectionId(QStringLiteral("no-such-id")), nullptr);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("dbcForConnectionId: failed - no recent connection with id no-such-id.")));
    EXPECT_FALSE(Document::handleRestoreTabWithQuery(QStringLiteral("select 1;"), QStringLiteral("no-such-id"), QStringLiteral("Restored")));
    EXPECT_FALSE(Document::handleRestoreTabWithURL(QUrl::fromLocalFile(QStringLiteral("/tmp/x.sql")), QStringLiteral("no-such-id")));
    // Both handlers must give up before they make a tab, so the sum over the two windows is 0 and
    // not an empty tab somewhere.
    EXPECT_EQ(first->mainTabController()->numberOfTabs() + second->mainTabController()->numberOfTabs(), 0);
}

TEST(Document, AWindowReachingPastItsScreenIsGivenTheWholeScreen)
{
    QBDocumentController controller;
    Document* document = controller.newDocument();
    const QRect screen = document->window()->screen()->geometry();
    // Leaves 20 pixels free on each side. A window that fits must be reported as unchanged and
    // keep its exact geometry.
    document->window()->setGeometry(screen.adjusted(20, 20, -20, -20));
    EXPECT_FALSE(document->fitWindowToScreen());
    EXPECT_EQ(document->window()->geometry(), screen.adjusted(20, 20, -20, -20));
    // A window of the screen's full size moved 200 right and 100 down reaches past the right and
    // bottom edges by those amounts, which is what triggers the correction.
    document->window()->setGeometry(QRect(screen.topLeft() + QPoint(200, 100), screen.size()));
    EXPECT_TRUE(document->fitWindowToScreen());
    // frameGeometry() includes the title bar and borders, so this asks more than geometry() would:
    // the frame has to lie on the screen too.
    EXPECT_TRUE(screen.contains(document->window()->frameGeometry()));
}

namespace {

// Gives each test a temporary folder, a home directory inside it and one open window. HOME belongs
// to the whole process, so it is saved before it is changed and put back afterwards.
class DocumentDrops : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = qgetenv("HOME");
        // HOME must point here before a test drops a path starting with "~", so that such a path
        // leads into the temporary folder and not into the real home.
        qputenv("HOME", m_folder.filePath(QStringLiteral("home")).toUtf8());
        QDir().mkpath(m_folder.filePath(QStringLiteral("home")));
        m_document = m_controller.newDocument();
    }
    void TearDown() override { qputenv("HOME", m_home); }

    // Creates or empties the file and returns its absolute path, ready for QUrl::fromLocalFile().
    // The parent folder must exist already. The file is closed when the function returns, so the
    // caller can open it at once. The check is an EXPECT because GoogleTest's ASSERT macros work
    // only in functions that return void.
    QString write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return QFileInfo(path).absoluteFilePath();
    }

    QByteArray m_home;
    QTemporaryDir m_folder;
    // Declared after the folder and so destroyed before it: the windows are gone by the time their
    // files are deleted.
    QBDocumentController m_controller;
    // Comes from m_controller, and the fixture does not delete it.
    Document* m_document = nullptr;
};

} // namespace

TEST_F(DocumentDrops, TextLinesOfPathsOpenTheirFilesAndWordsAreIgnored)
{
    const QString a = write(m_folder.filePath(QStringLiteral("a.sql")), "select 1;");
    write(m_folder.filePath(QStringLiteral("home/b.sql")), "select 2;");
    QMimeData data;
    // The first line is an absolute path, the second needs its spaces trimmed and its "~" resolved
    // through HOME, the third names no file and the text ends in an empty line. Two URLs must come
    // out of this.
    data.setText(QStringLiteral("%1\n  ~/b.sql  \nwords\n").arg(a));
    EXPECT_EQ(Document::urlsFromPasteboard(&data).size(), 2);
    EXPECT_TRUE(m_document->performDragOperation(&data));
    EXPECT_EQ(m_document->mainTabController()->numberOfTabs(), 2);
    EXPECT_TRUE(m_document->hasTabOpenForURL(QUrl::fromLocalFile(a)));

    // An open file only comes forward.
    m_document->mainTabController()->selectTabAtIndex(1);
    QMimeData again;
    again.setUrls({QUrl::fromLocalFile(a)});
    EXPECT_TRUE(m_document->performDragOperation(&again));
    EXPECT_EQ(m_document->mainTabController()->numberOfTabs(), 2);
    EXPECT_EQ(m_document->mainTabController()->selectedIndex(), 0);
}

TEST_F(DocumentDrops, AFifoADeviceOrNothingUsableIsRefusedWithoutBlocking)
{
    const QString fifo = m_folder.filePath(QStringLiteral("pipe.sql"));
    // Opening a named pipe for reading waits until some process writes to it. Were a drop to open
    // it before looking at what it is, this test would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Four ways to be unusable: a pipe, a device whose data has no end, a path with no file and an
    // address that is not local. Three of them end in ".sql", so the ending alone must not be
    // enough to open something.
    const QList<QList<QUrl>> drops = {{QUrl::fromLocalFile(fifo)},
                                      {QUrl::fromLocalFile(QStringLiteral("/dev/zero"))},
                                      {QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("missing.sql")))},
                                      {QUrl(QStringLiteral("https://example.com/a.sql"))}};
    for (const QList<QUrl>& urls : drops) {
        QMimeData data;
        data.setUrls(urls);
        EXPECT_FALSE(m_document->performDragOperation(&data)) << urls.first().toString().toStdString();
    }
    QMimeData words;
    // Text is accepted only through the files it names, and this text names none.
    words.setText(QStringLiteral("just some words"));
    EXPECT_FALSE(m_document->performDragOperation(&words));
    EXPECT_EQ(m_document->mainTabController()->numberOfTabs(), 0);
}

// A script larger than the editor holds is said in an alert, and no tab
// shows it, nor anything a run would send in its place; without a
// connection at hand it cannot run either.
TEST_F(DocumentDrops, AScriptTooLargeToEditIsSaidAndShownInNoTab)
{
    SQLDocument::setMaximumScriptSize(64 * 1024);
    // The limit is shared by the whole class, so it is reset on every way out of the test, a
    // failed ASSERT included.
    const auto restore = qScopeGuard([] { SQLDocument::setMaximumScriptSize(0); });
    RecordingDialogProvider dialogs;
    const QString big = write(m_folder.filePath(QStringLiteral("big.sql")), QByteArray("select 1;\n").repeated(10000));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(big)});
    // The drop itself counts as handled even though no tab comes of it. The refusal arrives later
    // as an alert, which is why the next step polls for it.
    EXPECT_TRUE(m_document->performDragOperation(&data));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("“big.sql” is too large to edit."));
    EXPECT_TRUE(dialogs.alerts.first().informativeText.contains(QStringLiteral("open it from a query tab with a connection")))
        << dialogs.alerts.first().informativeText.toStdString();
    EXPECT_EQ(dialogs.alerts.first().buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(m_document->mainTabController()->numberOfTabs(), 0);
}

TEST_F(DocumentDrops, TheWindowRefusesADropThatOpensNothingAndAcceptsOneThatOpens)
{
    // Builds a drop by hand and reports whether the window accepted it. The event keeps only a
    // pointer to the data, so both live in the same scope. event() is public in QObject but
    // protected in QWidget, hence the cast; the call is virtual and still reaches the window's own
    // handler.
    const auto drop = [this](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the window: outside a real drag the application routes no drop.
        static_cast<QObject*>(m_document->window())->event(&event);
        return event.isAccepted();
    };
    EXPECT_FALSE(drop({QUrl::fromLocalFile(QStringLiteral("/dev/zero"))}));
    EXPECT_TRUE(drop({QUrl::fromLocalFile(write(m_folder.filePath(QStringLiteral("c.sql")), "select 3;"))}));
    // One tab in all: the refused drop left nothing behind and the accepted one opened its file
    // once.
    EXPECT_EQ(m_document->mainTabController()->numberOfTabs(), 1);
}

namespace {

// A query tab with a results pane to show or hide.
class ResultsTab : public QBScriptTabViewController {
public:
    bool areResultsVisible() const override { return m_visible; }
    // The setter just stores the value and tells nobody. A toolbar that shows the right state has
    // therefore read it again from the tab.
    void setResultsVisible(bool visible) override { m_visible = visible; }

private:
    bool m_visible = true;
};

// Opens a window whose query tabs are ResultsTab objects and keeps the sidebar control at hand.
// The tab factory is shared by the whole process, so it is set before a tab is made and cleared
// after each test.
class DocumentToolbar : public ::testing::Test {
protected:
    void SetUp() override
    {
        SQLDocument::setTabFactory([] { return new ResultsTab(); });
        document = controller.newDocument();
        control = document->sidebarSegmentedControl();
        // A fatal failure in SetUp() makes GoogleTest skip the test's body, so the tests can use
        // the control without a check for null.
        ASSERT_TRUE(control);
    }
    void TearDown() override { SQLDocument::setTabFactory({}); }

    // Image and enabled state of a segment, as one value to compare.
    std::pair<QString, bool> segment(int index) const
    {
        return {control->imageName(index), control->isEnabledForSegment(index)};
    }
    // The accent expected behind a pressed segment: the highlight colour with its brightness
    // divided by 1.15, so a value of 230 becomes 200. The active group is named so that the result
    // does not change when the window is not in front.
    QColor pressedAccent() const { return control->palette().color(QPalette::Active, QPalette::Highlight).darker(115); }

    QBDocumentController controller;
    Document* document = nullptr;
    QBSidebarSegmentedControl* control = nullptr;
};

} // namespace

TEST_F(DocumentToolbar, SegmentsFollowTheSelectedKindOfTab)
{
    using Seg = QBSidebarSegmentedControl;
    // The pair means "off and disabled". It differs from a panel that is merely hidden, which has
    // the same image but stays enabled so that a click can bring it back.
    const std::pair<QString, bool> bottomOff{QStringLiteral("SidebarBottom-Off"), false};
    const std::pair<QString, bool> rightOff{QStringLiteral("SidebarRight-Off"), false};
    // No tab: only the tree's segment acts; the open tree is tinted a lighter accent.
    EXPECT_EQ(segment(Seg::TreeSegment), std::pair(QStringLiteral("SidebarLeft-On"), true));
    EXPECT_EQ(control->tint(Seg::TreeSegment), QBColor::lighterColor(pressedAccent()));
    EXPECT_EQ(segment(Seg::ResultsSegment), bottomOff);
    EXPECT_EQ(segment(Seg::RightPanelSegment), rightOff);

    // A query tab showing its results.
    SQLDocument* query = document->addQueryTabWithText(QStringLiteral("select 1"), QStringLiteral("Q"), nullptr);
    ASSERT_TRUE(query);
    EXPECT_EQ(segment(Seg::ResultsSegment), std::pair(QStringLiteral("SidebarBottom-On"), true));
    EXPECT_EQ(control->tint(Seg::ResultsSegment), pressedAccent());
    // Read by name through Qt's property system, where an unknown name gives an invalid value and
    // so false. The document has to expose the state as a property and not only as a method.
    EXPECT_TRUE(query->property("areResultsVisible").toBool());

    // Another kind of tab: the results segment is off and disabled.
    QBNoSQLFilter filter;
    filter.setCollectionPath({QStringLiteral("shop"), QStringLiteral("orders")});
    document->addNoSQLTabWithFilter(filter, dummyConnection(QStringLiteral("mongo")), false);
    EXPECT_EQ(segment(Seg::ResultsSegment), bottomOff);
    // An invalid colour means no tint at all, so an earlier tint must be cleared and not left
    // under the disabled image.
    EXPECT_FALSE(control->tint(Seg::ResultsSegment).isValid());
    EXPECT_EQ(segment(Seg::RightPanelSegment), rightOff);

    // Back on the query tab, after its results were hidden elsewhere.
    static_cast<ResultsTab*>(query->tabViewController())->setResultsVisible(false);
    // Selecting the tab is what refreshes the control here. The expected pair is off but enabled,
    // since this tab has results that can be shown again.
    document->mainTabController()->selectTabAtIndex(0);
    EXPECT_EQ(segment(Seg::ResultsSegment), std::pair(QStringLiteral("SidebarBottom-Off"), true));

    // Closing every tab returns to the empty state.
    document->mainTabController()->closeAllTabs();
    EXPECT_EQ(segment(Seg::ResultsSegment), bottomOff);
    EXPECT_EQ(segment(Seg::TreeSegment), std::pair(QStringLiteral("SidebarLeft-On"), true));
}

TEST_F(DocumentToolbar, ClickingASegmentTogglesItsPanel)
{
    using Seg = QBSidebarSegmentedControl;
    SQLDocument* query = document->addQueryTabWithText(QStringLiteral("select 1"), QStringLiteral("Q"), nullptr);
    ASSERT_TRUE(query);

    control->button(Seg::ResultsSegment)->click();
    EXPECT_EQ(control->selectedSegment(), int(Seg::ResultsSegment));
    // The tab starts with its results visible, so the first click hides them and the second shows
    // them again. The image is checked after each click, as it has to follow without a change of
    // tab.
    EXPECT_FALSE(query->areResultsVisible());
    EXPECT_EQ(control->imageName(Seg::ResultsSegment), QStringLiteral("SidebarBottom-Off"));
    control->button(Seg::ResultsSegment)->click();
    EXPECT_TRUE(query->areResultsVisible());
    EXPECT_EQ(control->imageName(Seg::ResultsSegment), QStringLiteral("SidebarBottom-On"));

    // The tree slides out, then its segment turns off without a tint; and back.
    QSignalSpy toggled(document, &Document::sidebarToggled);
    control->button(Seg::TreeSegment)->click();
    EXPECT_TRUE(document->isSidebarAnimating());
    // Both tree clicks have to wait for the end of the slide, because visibility and image are
    // settled only then.
    ASSERT_TRUE(toggled.wait(20000));
    EXPECT_FALSE(document->isSideBarVisible());
    EXPECT_EQ(control->imageName(Seg::TreeSegment), QStringLiteral("SidebarLeft-Off"));
    EXPECT_FALSE(control->tint(Seg::TreeSegment).isValid());
    control->button(Seg::TreeSegment)->click();
    ASSERT_TRUE(toggled.wait(20000));
    EXPECT_TRUE(document->isSideBarVisible());
    EXPECT_EQ(control->imageName(Seg::TreeSegment), QStringLiteral("SidebarLeft-On"));

    // The right segment and senders that are not a segment's number do nothing.
    for (const QVariant& sender : {QVariant(int(Seg::RightPanelSegment)), QVariant(QStringLiteral("1")), QVariant()})
        document->onToolbarSegmentedControl(sender);
    // Both panels were open and nothing was sliding before these senders were tried, so a sender
    // that was acted on would show in one of these three checks.
    EXPECT_TRUE(query->areResultsVisible());
    EXPECT_TRUE(document->isSideBarVisible());
    EXPECT_FALSE(document->isSidebarAnimating());
}

namespace {

// A class of its own because designers are registered by connection class. Plain
// TestConnectionDetails stays without one, which the end of the test needs.
class DesignerWindowDetails : public TestConnectionDetails {
public:
    using TestConnectionDetails::TestConnectionDetails;
};

} // namespace

TEST(Document, ATableDesignerSheetAnnouncesOnlyANewTableItSaved)
{
    struct Made {
        // The arguments of one request for a designer, kept so that they can be checked after the
        // sheets have closed.
        QStringList table;
        bool isNewTable = false;
        QVariantMap parameters;
    };
    QList<Made> made;
    // The lambda refers to the local list `made`, so a designer for this class may be asked for
    // only while this test runs.
    MorrowClassExtensions::registerOperation<DesignerWindowDetails>(
        QBSharedDBCOperations::createTableDesignerWindowController,
        [&made](MorrowDBC&, const QStringList& table, bool isNewTable, const QVariantMap& parameters) -> QBWindowController* {
            made.append({table, isNewTable, parameters});
            return new QBWindowController();
        });
    QBDocumentController controller;
    Document* document = controller.newDocument();
    document->window()->show();
    QList<QStringList> added;
    const auto id = QBNotificationCenter::defaultCenter().addObserver(
        MorrowDatabaseNotificationHelper::objectAddedNotificationName(), [&added](const QBNotification& note) {
            // The conversion can yield nothing for another kind of object, so the helper is tested
            // before it is used.
            if (const auto helper = MorrowDatabaseNotificationHelper::fromNotificationObject(note.object)) {
                EXPECT_EQ(helper->objectType(), SQLObjectTypeTable);
                added.append(helper->objectPath());
            }
        });
    auto dbc = std::make_shared<DesignerWindowDetails>(QStringLiteral("shop"));
    const QStringList table{QStringLiteral("main"), QStringLiteral("orders")};
    // New and saved, new and cancelled, altered and saved.
    for (const auto& [isNew, code, announced] : {std::tuple{true, 1, 1}, std::tuple{true, 0, 1}, std::tuple{false, 1, 1}}) {
        // The third value of each row is the running total of announcements, not the number for
        // that round. It reaches 1 with the new table that is saved (code 1), and stays 1 when a
        // new one is cancelled (code 0) and when an existing one is altered and saved.
        document->alterTable(table, isNew, {{QStringLiteral("schema"), QStringLiteral("main")}}, dbc);
        // The guarded pointer turns null when the sheet is deleted, which is how the loop knows
        // that the round is over.
        QPointer<QBWindowController> sheet = document->tableWindowController();
        ASSERT_TRUE(sheet);
        // The factory above returns a controller without setting a size, so these measures have to
        // come from the document.
        EXPECT_EQ(sheet->size(), QSize(1024, 600));
        sheet->endSheetWithReturnCode(code);
        // The deletion may come after the call returns, so the event loop is run for up to 2
        // seconds until the pointer is null.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet, 2000);
        EXPECT_EQ(added.size(), announced);
    }
    QBNotificationCenter::defaultCenter().removeObserver(id);
    // All three requests reached the factory although only one was announced, so the silence of
    // the other two comes from how their sheets ended.
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made[0].table, table);
    EXPECT_TRUE(made[0].isNewTable);
    EXPECT_FALSE(made[2].isNewTable);
    EXPECT_EQ(made[0].parameters.value(QStringLiteral("schema")), QStringLiteral("main"));
    EXPECT_EQ(added.value(0), table);

    // A connector without a designer window shows no sheet.
    document->alterTable(table, true, {}, std::make_shared<TestConnectionDetails>(QStringLiteral("x")));
    EXPECT_FALSE(document->tableWindowController());
}

namespace {

// Kept apart from the class of the previous test so that each registration serves its own test and
// neither replaces the other.
class TreeMenuDesignerDetails : public TestConnectionDetails {
public:
    using TestConnectionDetails::TestConnectionDetails;
};

} // namespace

// A connector's tree menus ask the panel's delegate for a designer; in a main
// window that is the window's document, which opens it as a sheet.
TEST(Document, TheTreePanelsRequestsReachTheWindowsDocument)
{
    int made = 0;
    MorrowClassExtensions::registerOperation<TreeMenuDesignerDetails>(
        QBSharedDBCOperations::createTableDesignerWindowController,
        [&made](MorrowDBC&, const QStringList&, bool, const QVariantMap&) -> QBWindowController* {
            ++made;
            return new QBWindowController();
        });
    QBDocumentController controller;
    Document* document = controller.newDocument();
    document->window()->show();
    QBDatabaseTreeViewController* panel = document->databaseTreeViewController();
    ASSERT_TRUE(panel->delegate());
    // The request goes in through the panel's delegate instead of the document, so the link
    // between the two is tested as well. A count of 1 and a sheet held by the document show that
    // it arrived once and in the right window.
    panel->delegate()->databaseTreeViewControllerAlterTable(panel, {QStringLiteral("main"), QStringLiteral("orders")}, false,
                                                            QVariant(), std::make_shared<TreeMenuDesignerDetails>(QStringLiteral("shop")));
    QPointer<QBWindowController> sheet = document->tableWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(made, 1);
    // Ends the sheet with the cancel code, so the test closes without a saved table.
    sheet->endSheetWithReturnCode(0);
    QTRY_VERIFY_WITH_TIMEOUT(!sheet, 2000);
}

// A restored tab whose text was never saved stays unsaved, so closing it asks
// instead of dropping the text; a tab saved clean restores clean.
TEST(Document, ARestoredUnsavedTabStaysUnsaved)
{
    // Declared ahead of the controller, so the recovery base is put back only after the windows
    // and their tabs are gone.
    const DocumentRecoveryFolder recovery;
    // One tab as it is written to its state file, with the answer expected after the restore.
    // `edited` is not written to the file; the window has to work it out from the title and the
    // text.
    struct Saved {
        QString title;
        QString text;
        bool edited;
    };
    // The star marks a title as unsaved. With text behind it the tab must come back edited;
    // without the star it is clean; with a star but no text it is clean too, as there is nothing
    // to lose.
    const QList<Saved> saved{{QStringLiteral("Draft.sql *"), QStringLiteral("SELECT 1"), true},
                             {QStringLiteral("Clean.sql"), QStringLiteral("SELECT 2"), false},
                             {QStringLiteral("Empty.sql *"), QString(), false}};
    QJsonArray identifiers;
    for (const Saved& tab : saved) {
        const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The file's folder is created first, because writing a file does not create the folders
        // above it.
        QDir().mkpath(QFileInfo(TabRecoveryFiles::tabRecoveryPath(identifier)).absolutePath());
        ASSERT_TRUE(TabRecoveryFiles::writePrivateFile(
            TabRecoveryFiles::tabRecoveryPath(identifier),
            QJsonDocument(QJsonObject{{QStringLiteral("tabName"), tab.title}, {QStringLiteral("tabQuery"), tab.text}}).toJson()));
        // The list's order becomes the order of the tabs, which lets tabs[i] be compared with
        // saved[i] further down.
        identifiers.append(identifier);
    }
    // The test reads text and edited state back from an editor, so the tabs get the full query
    // controller and not a small test class.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    // A destructor clears the factory on early returns too. Being declared before the controller,
    // it runs after the windows have been destroyed.
    struct Factory {
        ~Factory() { SQLDocument::setTabFactory({}); }
    } factory;
    RecordingDialogProvider dialogs;
    QBDocumentController controller;
    Document* document = controller.newDocument();
    document->restoreState(QJsonObject{{QStringLiteral("RestorableTabIdentifiers"), identifiers}});
    const QList<TabDocument*> tabs = document->mainTabController()->tabDocuments();
    ASSERT_EQ(tabs.size(), saved.size());
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        // The text may arrive after restoreState() has returned, so it is awaited. The edited
        // state is read only then, as it depends on the text.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return tabs[i]->tabViewController()->currentQuery() == saved[i].text; }));
        EXPECT_EQ(tabs[i]->isDocumentEdited(), saved[i].edited) << qPrintable(saved[i].title);
    }
    // In a single tab's alert the second button is "Cancel", unlike the window's alert, where the
    // second is "Review".
    dialogs.response = QBAlertSecondButtonReturn; // Cancel
    // Starts as true so that only a callback with false can change it. A callback that did not
    // come would fail the last check as well.
    bool closes = true;
    tabs[0]->canCloseDocument([&](bool shouldClose) { closes = shouldClose; });
    EXPECT_EQ(dialogs.alerts.size(), 1);
    EXPECT_FALSE(closes);
}

TEST(Document, ADocumentTabComesBackOnItsDatabaseUnderAServerRoot)
{
    const DocumentRecoveryFolder recovery;
    // A tab opened from a collection under the server's root: the root names no database.
    const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(QFileInfo(TabRecoveryFiles::tabRecoveryPath(identifier)).absolutePath());
    // The collection path holds "people" alone, and the connection used below has no database set.
    // The state's databaseName is thus the only place from which "shop" can come back.
    ASSERT_TRUE(TabRecoveryFiles::writePrivateFile(
        TabRecoveryFiles::tabRecoveryPath(identifier),
        QJsonDocument(QJsonObject{{QStringLiteral("tabKind"), QBNoSQLTabViewController::tabKind()},
                                  {QStringLiteral("tabName"), QStringLiteral("people")},
                                  {QStringLiteral("connectionId"), QStringLiteral("mongo")},
                                  {QStringLiteral("databaseName"), QStringLiteral("shop")},
                                  {QStringLiteral("collectionPath"), QJsonArray{QStringLiteral("people")}}})
            .toJson()));
    const auto server = std::make_shared<DocumentDatabaseDetails>(QStringLiteral("mongo"));
    // The lambda holds its own reference to the connection and hands out a fresh copy for the
    // matching id, or null for another one. Restoring must therefore work with a copy that names
    // no database.
    MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver(
        [server](const QString& id) { return id == server->connectionId() ? server->copyWithZone() : nullptr; });
    struct Resolver {
        ~Resolver() { MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver({}); }
    } resolver;
    QBDocumentController controller;
    QJsonObject state;
    {
        // This window serves only to produce a state with the connection in its tree. Taking it
        // from UIState() keeps the test in step with the format that restoreState() reads.
        Document* before = controller.newDocument();
        before->openDBC(server->copyWithZone());
        state = before->UIState();
    }
    // Sets the tab list to the one state file written above, so the connection and the tab are
    // restored together.
    state.insert(QStringLiteral("RestorableTabIdentifiers"), QJsonArray{identifier});
    Document* document = controller.newDocument();
    document->restoreState(state);
    ASSERT_EQ(document->databaseTreeViewController()->connections().size(), 1);
    const QList<TabDocument*> tabs = document->mainTabController()->tabDocuments();
    ASSERT_EQ(tabs.size(), 1);
    auto* tab = qobject_cast<NoSQLDocument*>(tabs.first());
    ASSERT_TRUE(tab && tab->noSQLTabViewController());
    QBNoSQLTabViewController* restored = tab->noSQLTabViewController();
    ASSERT_TRUE(restored->dbc());
    EXPECT_EQ(restored->dbc()->connectionId(), QStringLiteral("mongo"));
    EXPECT_EQ(restored->dbc()->database(), QStringLiteral("shop"));
    // The database must also be in the state that the restored tab would write next, or it would
    // be lost at the second restart.
    EXPECT_EQ(restored->tabState().value(QStringLiteral("databaseName")).toString(), QStringLiteral("shop"));
    // The run button says what it says after every run, before the first too.
    restored->loadViewIfNeeded();
    EXPECT_EQ(restored->executeButton()->text().toStdString(), "Run");
}

TEST(Document, ADocumentTabComesBackWithItsCollectionAndForm)
{
    const DocumentRecoveryFolder recovery;
    QDir().mkpath(recovery.folder.path());
    auto dbc = std::make_shared<DocumentDatabaseDetails>(QStringLiteral("mongo"));
    dbc->setDatabase(QStringLiteral("shop"));

    // The state a tab writes of itself, as the next start reads it.
    QString identifier;
    {
        // This block plays the first run. At its end the window is destroyed, so the second half
        // can rely only on the state file and on the identifier kept outside.
        QBDocumentController controller;
        Document* document = controller.newDocument();
        document->openDBC(dbc);
        QBNoSQLFilter filter;
        filter.setCollectionPath({QStringLiteral("people")});
        // The tab gets a copy, so it does not share one connection object with the tree.
        NoSQLDocument* tab = document->addNoSQLTabWithFilter(filter, dbc->copyWithZone(), false);
        ASSERT_TRUE(tab && tab->noSQLTabViewController());
        QBNoSQLTabViewController* controllerOfTab = tab->noSQLTabViewController();
        // The filter is kept as the text typed and not as a parsed object, and the limit below is
        // text too. Both are compared character for character after the restore.
        controllerOfTab->filterViewController()->model()->setFilter(QStringLiteral(R"({"age": {"$gt": 30}})"));
        controllerOfTab->filterViewController()->model()->setLimit(QStringLiteral("50"));
        controllerOfTab->saveTabState();
        identifier = controllerOfTab->tabIdentifier();
        // The connection comes back as a query tab's does, by its id and database.
        const QJsonObject written = controllerOfTab->tabState();
        EXPECT_EQ(written.value(QStringLiteral("connectionId")).toString(), QStringLiteral("mongo"));
        EXPECT_EQ(written.value(QStringLiteral("databaseName")).toString(), QStringLiteral("shop"));
        ASSERT_TRUE(QFileInfo::exists(TabRecoveryFiles::tabRecoveryPath(identifier)));
        // The window's state lists only the identifier; the tab's content is in the file of that
        // name. Both halves are needed to bring the tab back.
        EXPECT_TRUE(document->UIState().value(QStringLiteral("RestorableTabIdentifiers")).toArray().contains(identifier));
    }

    QBDocumentController controller;
    Document* document = controller.newDocument();
    // The state passed next holds no connection, so the window must have this one open before the
    // tab looks for its id.
    document->openDBC(dbc);
    document->restoreState(QJsonObject{{QStringLiteral("RestorableTabIdentifiers"), QJsonArray{identifier}}});
    const QList<TabDocument*> tabs = document->mainTabController()->tabDocuments();
    ASSERT_EQ(tabs.size(), 1);
    auto* tab = qobject_cast<NoSQLDocument*>(tabs.first());
    ASSERT_TRUE(tab);
    QBNoSQLTabViewController* restored = tab->noSQLTabViewController();
    // Keeping the identifier makes the tab go on writing to the same file. A new one would leave a
    // second state file, which the folder listing below would show.
    EXPECT_EQ(restored->tabIdentifier(), identifier);
    EXPECT_EQ(restored->filter().collectionPath(), QStringList{QStringLiteral("people")});
    EXPECT_EQ(restored->filterViewController()->model()->filter(), QStringLiteral(R"({"age": {"$gt": 30}})"));
    EXPECT_EQ(restored->filterViewController()->model()->limit(), QStringLiteral("50"));
    EXPECT_EQ(tab->tabTitle(), QStringLiteral("people"));
    // One state file, the restored tab's.
    EXPECT_EQ(QDir(recovery.folder.path()).entryList({QStringLiteral("*.tab")}, QDir::Files),
              QStringList{identifier + QStringLiteral(".tab")});

    // A closed tab leaves no state behind.
    tab->close();
    EXPECT_FALSE(QFileInfo::exists(TabRecoveryFiles::tabRecoveryPath(identifier)));
}

// The connection sheet of a start closed without connecting (Escape) gives
// the keyboard back to the script in front, not to no widget at all.
TEST(Document, ClosingTheConnectionSheetLeavesTheEditorFocused)
{
    RecordingDialogProvider dialogs;
    SheetFactory factory;
    QBDocumentController controller;
    Document* document = controller.newDocument();
    QSignalSpy shown(document, &Document::connectionSheetShown);
    // The sheet has to be offered while the window is still empty. Were the script added before
    // this wait, no sheet would come at all.
    ASSERT_TRUE(shown.wait(20000));
    SQLDocument* script = document->addQueryTabWithText(QStringLiteral("select 1;"), QStringLiteral("first.sql"), nullptr, QString());
    ASSERT_TRUE(script && script->tabViewController());
    // The sheet had the keyboard: the window's focus is nowhere in the tab.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    document->window()->setFocus();
    // Without this check the test could pass without the sheet doing anything, because the editor
    // might have had the focus all along.
    ASSERT_NE(document->window()->focusWidget(), static_cast<QWidget*>(script->tabViewController()->queryEditor()));
    ASSERT_EQ(dialogs.sheets.size(), 1);
    auto* sheet = qobject_cast<QBWindowController*>(dialogs.sheets.first().data());
    ASSERT_TRUE(sheet);
    // Ends the sheet with the code for cancelling, so no connection and no tab comes of it and
    // only the focus is left to settle.
    sheet->endSheetWithReturnCode(QBModalResponseCancel);
    // The focus may come back in a later turn of the event loop, so it is polled. focusWidget()
    // gives the window's own focus child, which holds even when the window is not the active one
    // on the test machine.
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return document->window()->focusWidget() == static_cast<QWidget*>(script->tabViewController()->queryEditor()); }));
}
