/*
 * Checks how a strip of document tabs keeps its tab bar, item list, page stack and documents in
 * agreement while tabs are added, dragged, renamed, saved and closed. The tests drive a real
 * MainTabViewController and read the results back from its tab bar, its models and the files on
 * disk. Alerts and save panels go to a recording dialog provider whose answer is set before the
 * call that asks, while log capture and a recording delegate hold what the strip reported. The
 * last test covers a different widget, a tab view that hands clicks on its empty parts to the
 * widget behind it.
 */
#include "Documents/MainTabViewController.h"
#include "Documents/MainTabViewDelegate.h"
#include "Documents/MorrowAppStateHelper.h"
#include "Documents/QBClickThroughTabView.h"
#include "Documents/QBTabView.h"
#include "Documents/QBTabViewItem.h"
#include "Designer/QBTableDesignerViewController.h"
#include "Documents/SQLDocument.h"
#include "Documents/TableDesignerDocument.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabRecoveryFiles.h"
#include "Tabs/TabViewController.h"
#include "QBSharedTestSupport.h"

#include <QBCore/Platform/QBError.h>

#include <QAbstractButton>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Adds one tab per title and returns the documents in the order they were added. Title "a" gets
// the URL /q/a, which the lookups by URL rely on; no such file is created. The list is a snapshot:
// dragging or closing tabs later does not change it, so its indexes match the strip's until then.
QList<TestTabDocument*> addTabs(MainTabViewController& tabs, const QStringList& titles)
{
    QList<TestTabDocument*> documents;
    for (const QString& title : titles) {
        auto* document = new TestTabDocument(title, QUrl::fromLocalFile(QStringLiteral("/q/") + title));
        tabs.addTabForDocument(document);
        documents.append(document);
    }
    return documents;
}

// Reads the titles in the strip's present order, so comparing the result checks the order of the
// tabs as well as which ones are left.
QStringList titles(const MainTabViewController& tabs)
{
    QStringList result;
    for (TabDocument* document : tabs.tabDocuments())
        result.append(document->tabTitle());
    return result;
}

// Derives from QObject and from the delegate interface because setDelegate takes the same object
// in both roles. Tests declare it before the strip, so it is destroyed after the strip and a call
// made during teardown still finds it alive.
struct RecordingDelegate : QObject, MainTabViewDelegate {
    void tabTitleWasUpdated(QBTabViewItem*) override { ++titleUpdates; }
    void tabWasSelected(int index, TabDocument*) override { selections.append(index); }
    void mainTabViewControllerWantsNewQueryDocument(MainTabViewController*) override { ++newTabRequests; }
    // Keeps the flag from each close in order, so a test can tell a close that left tabs behind
    // from the one that emptied the strip.
    void tabDidClose(bool tabsRemain, TabDocument*) override { closes.append(tabsRemain); }
    int titleUpdates = 0;
    int newTabRequests = 0;
    QList<int> selections;
    QList<bool> closes;
};

} // namespace

TEST(MainTabViewController, SelectsByIndexWrapsAroundAndLogsAnIndexPastTheLastTab)
{
    LogCapture log;
    MainTabViewController tabs;
    // An empty strip reports -1 and a null document rather than index 0, so callers have to check
    // before they use the selection.
    EXPECT_EQ(tabs.selectedIndex(), -1);
    EXPECT_EQ(tabs.currentlySelectedDocument(), nullptr);
    tabs.nextTab(); // nothing to select
    addTabs(tabs, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(tabs.selectedIndex(), 2); // a new tab is selected

    // With three tabs the last index is 2: next goes from 2 round to 0, and previous goes from 0
    // back to 2.
    tabs.nextTab();
    EXPECT_EQ(tabs.selectedIndex(), 0);
    tabs.previousTab();
    EXPECT_EQ(tabs.selectedIndex(), 2);
    // Index 1 is selected first so that the refused call has something to preserve. With 3 tabs
    // the valid indexes are 0 to 2; index 3 is logged and the selection stays at 1.
    tabs.selectTabAtIndex(1);
    tabs.selectTabAtIndex(3);
    EXPECT_EQ(tabs.selectedIndex(), 1);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Index 3 is outside of possible tabs (3).")));
    EXPECT_EQ(tabs.currentlySelectedDocument()->tabTitle(), QStringLiteral("b"));
    EXPECT_EQ(tabs.indexOfTabWithURL(QUrl::fromLocalFile(QStringLiteral("/q/c"))), 2);
    EXPECT_EQ(tabs.indexOfTabWithURL(QUrl::fromLocalFile(QStringLiteral("/q/z"))), -1);

    // The identifier is read from the tab at index 2 while index 1 is selected, so the selection
    // has to move for the next check to pass. An unknown identifier leaves the selection where it
    // was.
    const QString id = tabs.allTabViewControllers().at(2)->tabIdentifier();
    tabs.selectTabById(id);
    EXPECT_EQ(tabs.selectedIndex(), 2);
    tabs.selectTabById(QStringLiteral("unknown"));
    EXPECT_EQ(tabs.selectedIndex(), 2);
}

TEST(MainTabViewController, DraggedTabsKeepItemsAndStackInStep)
{
    MainTabViewController tabs;
    addTabs(tabs, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Moves the tab through the bar itself, so the strip has to follow the bar's own change.
    // Taking "a" from 0 to 2 shifts the others left: a, b, c becomes b, c, a.
    tabs.tabBar()->moveTab(0, 2);
    EXPECT_EQ(titles(tabs), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    // For each position, the bar's text, the selected document and the page on top of the stack
    // must belong to the same tab. If one of the lists missed the move, selecting a tab would show
    // another tab's page.
    for (int i = 0; i < 3; ++i) {
        tabs.selectTabAtIndex(quint64(i));
        EXPECT_EQ(tabs.tabBar()->tabText(i), tabs.currentlySelectedDocument()->tabTitle());
        EXPECT_EQ(tabs.findChild<QStackedWidget*>()->currentWidget(), tabs.selectedTabViewController());
    }
    EXPECT_EQ(tabs.indexOfTabWithURL(QUrl::fromLocalFile(QStringLiteral("/q/a"))), 2);
}

TEST(MainTabViewController, CountsUnsavedTabsFromTheirDocumentsNotTheirTitles)
{
    MainTabViewController tabs;
    QList<TestTabDocument*> documents = addTabs(tabs, {QStringLiteral("Query 1"), QStringLiteral("Query 2"), QStringLiteral("Query 3")});
    // Done marks a document as edited and Cleared takes the mark away again. The count has to come
    // from this state, since titles can be changed freely.
    documents[0]->updateChangeCount(TabDocument::ChangeType::Done);
    // A renamed edited tab is still unsaved; a title with the mark alone is not.
    documents[0]->setTitle(QStringLiteral("Renamed"));
    documents[1]->setTitle(QStringLiteral("Looks edited *"));
    // The one counted is the first document, edited and renamed. The second has " *" in its title
    // but no change recorded.
    EXPECT_EQ(tabs.numberOfUnsavedDocuments(), 1);
    documents[0]->updateChangeCount(TabDocument::ChangeType::Cleared);
    EXPECT_FALSE(tabs.hasUnsavedDocuments());
}

TEST(MainTabViewController, CloseOtherTabsAsksAboutEditedOthersAndKeepsTheChosenTab)
{
    RecordingDialogProvider dialogs;
    MainTabViewController tabs;
    QList<TestTabDocument*> documents = addTabs(tabs, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Edits the tabs on both sides of the one to be kept, which itself has no changes. These are
    // the 2 unsaved tabs the question mentions.
    documents[0]->updateChangeCount(TabDocument::ChangeType::Done);
    documents[2]->updateChangeCount(TabDocument::ChangeType::Done);
    QBTabViewItem* kept = tabs.items().at(1);

    // Choosing to review must close nothing, so all three tabs are still there afterwards.
    dialogs.response = QBAlertSecondButtonReturn; // Review
    tabs.closeOtherTabs(kept);
    // An assertion that ends the test on failure, because the lines after it index into the list
    // of alerts.
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("Unsaved tabs"));
    EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList{QStringLiteral("Close 3 tabs"), QStringLiteral("Review"), QStringLiteral("Cancel")}));
    EXPECT_EQ(dialogs.alerts[0].informativeText,
              QStringLiteral("You have 2 unsaved tabs. Would you like to review them or continue? Any unsaved changes will be lost."));
    EXPECT_EQ(tabs.numberOfTabs(), 3);

    // The same call with the first button goes through: a and c are closed along with their
    // changes, and b stays.
    dialogs.response = QBAlertFirstButtonReturn;
    tabs.closeOtherTabs(kept);
    EXPECT_EQ(titles(tabs), QStringList{QStringLiteral("b")});
    // With one tab left there is nothing else to close.
    tabs.doCloseTabsOtherThan(kept);
    EXPECT_EQ(tabs.numberOfTabs(), 1);
}

TEST(MainTabViewController, CloseOtherTabsWithoutEditsClosesLeftThenRightWithoutAsking)
{
    RecordingDialogProvider dialogs;
    LogCapture log;
    MainTabViewController tabs;
    addTabs(tabs, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The middle tab is kept so that there is one tab to close on either side, which makes the
    // order visible.
    tabs.closeOtherTabs(tabs.items().at(1));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    EXPECT_EQ(titles(tabs), QStringList{QStringLiteral("b")});
    // Filtering keeps the order of the log, so the two lines show the sequence of closes: a from
    // the left side, then c from the right.
    const QStringList lines = log.messages().filter(QStringLiteral("Closing tab"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Closing tab a")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Closing tab c")));
}

TEST(MainTabViewController, CloseAllTabsAsksWithTheSingularForOneUnsavedTab)
{
    RecordingDialogProvider dialogs;
    RecordingDelegate delegate;
    MainTabViewController tabs;
    // Passes the recorder twice, once as a QObject and once as the delegate interface.
    tabs.setDelegate(&delegate, &delegate);
    QList<TestTabDocument*> documents = addTabs(tabs, {QStringLiteral("a"), QStringLiteral("b")});
    documents[1]->updateChangeCount(TabDocument::ChangeType::Done);
    // The app icon stands in for the tabs: hidden while the strip has some, visible once the last
    // one is gone.
    EXPECT_FALSE(tabs.isAppIconVisible());

    dialogs.response = QBAlertFirstButtonReturn;
    tabs.onCloseAllTabs();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].buttons.first(), QStringLiteral("Close 1 tab"));
    EXPECT_EQ(dialogs.alerts[0].informativeText,
              QStringLiteral("You have 1 unsaved tab. Would you like to review it or continue? Any unsaved changes will be lost."));
    EXPECT_EQ(tabs.numberOfTabs(), 0);
    // Closing two tabs reports twice. After the first close one tab remains, giving true; after
    // the second none does, giving false.
    EXPECT_EQ(delegate.closes, (QList<bool>{true, false}));
    EXPECT_TRUE(tabs.isAppIconVisible());
}

TEST(MainTabViewController, AnEditedTabAsksBeforeItClosesAndStaysOnCancel)
{
    RecordingDialogProvider dialogs;
    MainTabViewController tabs;
    QList<TestTabDocument*> documents = addTabs(tabs, {QStringLiteral("a")});
    documents[0]->updateChangeCount(TabDocument::ChangeType::Done);
    // The answers are offsets from the first button's code: +1 cancels and keeps the tab, +2
    // closes it without saving. The answer stays in force until it is set again, so it has to
    // change before the second closeTab.
    dialogs.response = QBAlertFirstButtonReturn + 1; // Cancel
    tabs.closeTab();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(tabs.numberOfTabs(), 1);
    dialogs.response = QBAlertFirstButtonReturn + 2; // Don't Save
    tabs.closeTab();
    EXPECT_EQ(tabs.numberOfTabs(), 0);
    tabs.closeTab(); // no tab: only logged
}

// A tab's strip is found among the strips alive, and closes the tab it
// shows without asking, even when edited.
TEST(MainTabViewController, TheStripShowingATabIsFoundAndClosesItWithoutAsking)
{
    RecordingDialogProvider dialogs;
    MainTabViewController first;
    // Held by a pointer so that the test can destroy this strip halfway through while the other
    // one lives on.
    auto second = std::make_unique<MainTabViewController>();
    addTabs(first, {QStringLiteral("a")});
    QList<TestTabDocument*> documents = addTabs(*second, {QStringLiteral("b"), QStringLiteral("c")});
    TabViewController* b = second->allTabViewControllers().at(0);
    EXPECT_EQ(MainTabViewController::showing(first.allTabViewControllers().at(0)), &first);
    EXPECT_EQ(MainTabViewController::showing(b), second.get());
    EXPECT_EQ(MainTabViewController::showing(nullptr), nullptr);

    // The list came from the second strip, so its first document is b's. The edit is there to show
    // that closing without asking really skips the question.
    documents[0]->updateChangeCount(TabDocument::ChangeType::Done);
    // A strip ignores a tab it does not show: the first strip is handed b, and the second still
    // has its 2 tabs. The owning strip then closes it.
    first.closeTabWithoutAsking(b);
    EXPECT_EQ(second->numberOfTabs(), 2);
    second->closeTabWithoutAsking(b);
    EXPECT_EQ(titles(*second), QStringList{QStringLiteral("c")});
    EXPECT_TRUE(dialogs.alerts.isEmpty());

    // The strip gone, the search over those alive never reaches it.
    second.reset();
    // The search goes over the strips that exist. If a destroyed strip were still among them, this
    // call would read freed memory.
    EXPECT_EQ(MainTabViewController::showing(first.allTabViewControllers().at(0)), &first);
}

TEST(MainTabViewController, ARunningTabShowsAProgressIndicatorAndAFailedOneAWarning)
{
    MainTabViewController tabs;
    addTabs(tabs, {QStringLiteral("a"), QStringLiteral("b")});
    TabViewController* running = tabs.allTabViewControllers().at(0);
    TabModel* model = running->tabModel();
    // The warning is set before the run so that starting the run has an icon to clear.
    running->setWarning(QStringLiteral("syntax error"));
    EXPECT_FALSE(model->icon().isNull());
    running->setProcessing(true);
    EXPECT_TRUE(model->isProcessing());
    EXPECT_TRUE(model->icon().isNull()); // a new run clears the warning
    // Looked up by tab index: the running tab at 0 has an indicator and the idle one at 1 has
    // none.
    ASSERT_NE(tabs.progressIndicatorForTab(0), nullptr);
    EXPECT_EQ(tabs.progressIndicatorForTab(1), nullptr);
    // The indicator travels with its tab.
    tabs.tabBar()->moveTab(0, 1);
    // After the move the running tab sits at index 1. An indicator tied to the position instead of
    // the tab would still turn up at 0.
    EXPECT_EQ(tabs.progressIndicatorForTab(0), nullptr);
    EXPECT_NE(tabs.progressIndicatorForTab(1), nullptr);
    running->setProcessing(false);
    EXPECT_FALSE(model->isProcessing());
    EXPECT_EQ(tabs.progressIndicatorForTab(1), nullptr);
    // The earlier warning went away when the run started, so a new one is needed to show that
    // clearWarning removes the icon by itself.
    running->setWarning(QStringLiteral("syntax error"));
    running->clearWarning();
    EXPECT_TRUE(model->icon().isNull());
}

TEST(MainTabViewController, ACloseButtonShowsOnlyOnTheTabUnderThePointer)
{
    MainTabViewController tabs;
    // The strip gets a size and is shown so that the bar lays out its tabs; the pointer positions
    // below are taken from the tab rectangles.
    tabs.resize(1000, 300);
    tabs.show();
    addTabs(tabs, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QTabBar* bar = tabs.tabBar();
    // Sends a mouse move straight to the bar, aimed at the centre of the given tab, so the test
    // does not depend on the real cursor. sendEvent returns after the event has been handled, and
    // the buttons can be checked at once.
    const auto pointAt = [bar](int index) {
        const QPoint point = bar->tabRect(index).center();
        QMouseEvent move(QEvent::MouseMove, point, bar->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    };
    // Collects the indexes of the tabs that have a close button at this moment, so one comparison
    // shows both that the right tab has it and that the others do not.
    const auto shown = [&tabs] {
        QList<int> indexes;
        for (int i = 0; i < tabs.numberOfTabs(); ++i) {
            if (tabs.closeButtonForTab(i))
                indexes.append(i);
        }
        return indexes;
    };
    EXPECT_EQ(shown(), QList<int>());
    pointAt(1);
    EXPECT_EQ(shown(), QList<int>{1});
    pointAt(2);
    EXPECT_EQ(shown(), QList<int>{2});

    // The pointer was last over tab 2, so that is where the button is. Clicking it closes c,
    // without the tab having to be selected first.
    auto* button = qobject_cast<QAbstractButton*>(tabs.closeButtonForTab(2));
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(titles(tabs), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // Leaving the bar must take the button away too, as no further move arrives to say that the
    // pointer is gone.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_EQ(shown(), QList<int>());
    // A tab whose model has no close button never shows one.
    tabs.items().first()->identifier()->setHasCloseButton(false);
    pointAt(0);
    EXPECT_EQ(shown(), QList<int>());
}

TEST(MainTabViewController, ContextMenuDisablesCloseOthersForTheOnlyTab)
{
    MainTabViewController tabs;
    addTabs(tabs, {QStringLiteral("a")});
    // The menu is handed over to the caller, and the unique_ptr deletes it at the end of the test.
    std::unique_ptr<QMenu> menu(tabs.contextMenuForItem(tabs.items().first()));
    QStringList entries;
    for (QAction* action : menu->actions()) {
        // Separators carry no text, so they are left out of the comparison of the entries.
        if (action->isSeparator())
            continue;
        entries.append(action->text());
        if (action->text() == QStringLiteral("Close other tabs")) {
            EXPECT_FALSE(action->isEnabled());
        }
        if (action->text() == QStringLiteral("Reload file")) {
            EXPECT_TRUE(action->isEnabled());
        }
    }
    EXPECT_EQ(entries, (QStringList{QStringLiteral("New query tab"), QStringLiteral("Rename..."), QStringLiteral("Close tab"),
                                    QStringLiteral("Close other tabs"), QStringLiteral("Close all tabs"),
                                    QStringLiteral("Switch to tab"), QStringLiteral("Reload file")}));
}

TEST(MainTabViewController, RenamingATabWithAFileMovesTheFile)
{
    // Declared before the strip, so the folder is removed after the strip and its document are
    // done with it.
    QTemporaryDir folder;
    const QString original = folder.filePath(QStringLiteral("draft.sql"));
    {
        // The inner block closes the file at its end, which flushes the text to disk before the
        // document is loaded from it.
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("select 1;");
    }
    RecordingDialogProvider dialogs;
    RecordingDelegate delegate;
    MainTabViewController tabs;
    tabs.setDelegate(&delegate, &delegate);
    QBError error;
    SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(original), &error);
    ASSERT_TRUE(document);
    tabs.addTabForDocument(document);
    QBTabViewItem* item = tabs.items().first();

    // No answer has been set for the save panel yet, which counts as cancelling. The panel must
    // still have offered the file's present name and folder, and the label stays as it was.
    tabs.renameTabViewItem(item); // cancelled
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels[0].nameFieldValue, QStringLiteral("draft.sql"));
    EXPECT_EQ(dialogs.savePanels[0].directory, QFileInfo(original).absolutePath());
    EXPECT_EQ(item->label(), QStringLiteral("draft.sql"));

    // A folder that does not exist: the error is shown, nothing moves.
    dialogs.saveAnswer = folder.filePath(QStringLiteral("missing/final.sql"));
    // The move fails because its target folder is missing. The label may change after a successful
    // move, but not before, or the tab would name a file that is not there.
    tabs.renameTabViewItem(item);
    EXPECT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(original));
    EXPECT_EQ(item->label(), QStringLiteral("draft.sql"));

    dialogs.saveAnswer = folder.filePath(QStringLiteral("final.sql"));
    // Taken just before the rename that succeeds, because adding the tab or the earlier attempts
    // may already have sent title updates.
    const int updates = delegate.titleUpdates;
    tabs.renameTabViewItem(item);
    EXPECT_FALSE(QFileInfo::exists(original));
    // Reading the text back from the new path shows that the file was moved with its content. The
    // tab's label and the document's URL must follow it, so that later saves go to the new place.
    QFile moved(dialogs.saveAnswer);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray("select 1;"));
    EXPECT_EQ(item->label(), QStringLiteral("final.sql"));
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(dialogs.saveAnswer));
    EXPECT_GT(delegate.titleUpdates, updates);
}

TEST(MainTabViewController, TabsOfFilesOfOneNameShowTheFoldersThatTellThemApart)
{
    QTemporaryDir folder;
    // Folders a and b get a query.sql each. Folder c stays empty for now; it is the target of the
    // save further down.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("a")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("b")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("c")));
    const QStringList paths{folder.filePath(QStringLiteral("a/query.sql")), folder.filePath(QStringLiteral("b/query.sql")),
                            folder.filePath(QStringLiteral("other.sql"))};
    for (const QString& path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("select 1;");
    }
    RecordingDialogProvider dialogs;
    // Saves write their recovery copies here, and wait for no restore.
    TabRecoveryFiles::setRecoverPathBaseDirectory(folder.filePath(QStringLiteral("Recovery")));
    TabRecoveryFiles::setStateDirectory(folder.filePath(QStringLiteral("state")));
    // This flag and the recovery folders are shared by the whole process, so the old value is kept
    // and put back. The guard also runs when a failed assertion leaves the test early.
    const bool restored = MorrowAppStateHelper::sharedInstance().hasRestoredState();
    MorrowAppStateHelper::sharedInstance().setHasRestoredState(true);
    const auto restore = qScopeGuard([restored] {
        MorrowAppStateHelper::sharedInstance().setHasRestoredState(restored);
        TabRecoveryFiles::setRecoverPathBaseDirectory(QString());
        TabRecoveryFiles::setStateDirectory(QString());
    });
    // Declared after the guard and so destroyed before it: the strip is gone by the time the
    // recovery folders are reset.
    MainTabViewController tabs;
    // Reads the text on the bar, which can carry a folder name, and not the document's title.
    const auto shown = [&tabs] {
        QStringList texts;
        for (int i = 0; i < tabs.tabBar()->count(); ++i)
            texts.append(tabs.tabBar()->tabText(i));
        return texts;
    };
    QList<SQLDocument*> documents;
    for (const QString& path : paths) {
        QBError error;
        SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
        ASSERT_TRUE(document);
        tabs.addTabForDocument(document);
        documents.append(document);
    }
    // The two files called query.sql show their folders, while other.sql has a name of its own and
    // stays plain.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("query.sql — a"), QStringLiteral("query.sql — b"), QStringLiteral("other.sql")}));
    EXPECT_EQ(tabs.tabBar()->tabToolTip(1), QStringLiteral("query.sql — b"));
    // The tab's own title, which questions and the window title use, stays the file's name.
    EXPECT_EQ(documents[0]->tabTitle(), QStringLiteral("query.sql"));

    // An untitled tab keeps its plain name beside them.
    tabs.addTabForDocument(new TestTabDocument(QStringLiteral("Untitled 1")));
    EXPECT_EQ(shown().last(), QStringLiteral("Untitled 1"));

    // Saved elsewhere under the shared name: the third joins them.
    QBError error;
    // The third document changes from other.sql to c/query.sql. Its own label gets a folder, and
    // the labels of the first two must stay right beside it.
    ASSERT_TRUE(documents[2]->saveToURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("c/query.sql"))),
                                        SQLDocument::SaveOperation::SaveAs, &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("query.sql — a"), QStringLiteral("query.sql — b"), QStringLiteral("query.sql — c"),
                                    QStringLiteral("Untitled 1")}));

    // Closing tabs: the names left alone are plain again.
    tabs.actuallyCloseTab(tabs.items().at(0));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("query.sql — b"), QStringLiteral("query.sql — c"), QStringLiteral("Untitled 1")}));
    // Index 1 now means the tab from c, because closing the first tab moved the others down. That
    // leaves b's query.sql as the sole one of its name, and its folder is dropped.
    tabs.actuallyCloseTab(tabs.items().at(1));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("query.sql"), QStringLiteral("Untitled 1")}));
}

TEST(MainTabViewController, TabsOfOneNameShowAsManyFolderNamesAsTellThemApart)
{
    MainTabViewController tabs;
    // Each case gives a title, a path and the expected label. Three of the files named query.sql
    // sit in a folder called sql, so that name alone tells nothing: /w/x/sql becomes x/sql and
    // /w/y/sql becomes y/sql. The path /sql has no folder above it and is shown from the root. The
    // mark of an edited tab is left out when names are compared and goes back on after the folder,
    // as in "query.sql — y/sql *".
    const struct {
        QString title;
        QString path;
        QString shown;
    } cases[] = {
        // The nearest folder is shared, so the one above it shows too.
        {QStringLiteral("query.sql"), QStringLiteral("/w/x/sql/query.sql"), QStringLiteral("query.sql — x/sql")},
        {QStringLiteral("query.sql *"), QStringLiteral("/w/y/sql/query.sql"), QStringLiteral("query.sql — y/sql *")},
        // Its nearest folder is its own: one name is enough.
        {QStringLiteral("query.sql"), QStringLiteral("/w/x/lib/query.sql"), QStringLiteral("query.sql — lib")},
        // A folder that runs out before the others shows whole.
        {QStringLiteral("query.sql"), QStringLiteral("/sql/query.sql"), QStringLiteral("query.sql — /sql")},
        // A title of the user's names no file, and a lone name stays plain.
        {QStringLiteral("Monthly report"), QStringLiteral("/w/z/query.sql"), QStringLiteral("Monthly report")},
        {QStringLiteral("report.sql"), QStringLiteral("/w/x/sql/report.sql"), QStringLiteral("report.sql")},
    };
    for (const auto& tab : cases)
        tabs.addTabForDocument(new TestTabDocument(tab.title, QUrl::fromLocalFile(tab.path)));
    // Ends the test if a tab is missing, since the loops below use the index of a case as the
    // index of its tab.
    ASSERT_EQ(tabs.tabBar()->count(), int(std::size(cases)));
    // The titles are set on the tab models once the six tabs are there, so the labels are checked
    // against the complete set of names.
    for (int i = 0; i < int(std::size(cases)); ++i)
        tabs.items().at(i)->identifier()->setTitle(cases[i].title);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(tabs.tabBar()->tabText(i), cases[i].shown) << cases[i].path.toStdString();
    }
}

namespace {

// Adds nothing to its base but a type of its own. The designer is registered for this type, which
// leaves plain TestConnectionDetails as a connector without one.
class DesignerDetails : public TestConnectionDetails {
public:
    using TestConnectionDetails::TestConnectionDetails;
};

// Counts the calls instead of building a designer, and does not pass them on to the base class.
class RecordingDesigner : public QBTableDesignerViewController {
public:
    void initialize() override { ++initialized; }
    int initialized = 0;
};

} // namespace

TEST(MainTabViewController, ADesignerTabComesFromTheConnectorWithItsTableAndACopyOfTheConnection)
{
    // Registers a factory under the connection's type. The strip has to find it through the
    // connection it is given, as the test never hands it a designer.
    MorrowClassExtensions::registerOperation<DesignerDetails>(QBSharedDBCOperations::createTableDesignerViewController,
                                                              [](MorrowDBC&) -> QBTableDesignerViewController* {
                                                                  return new RecordingDesigner;
                                                              });
    MainTabViewController tabs;
    auto* document = new TableDesignerDocument();
    document->setDisplayName(QStringLiteral("orders"));
    document->setTablePath({QStringLiteral("main"), QStringLiteral("orders")});
    auto dbc = std::make_shared<DesignerDetails>(QStringLiteral("shop"));
    // The cast succeeds only if the controller returned is the one the factory made. Adding the
    // tab must also have called initialize once.
    auto* designer = dynamic_cast<RecordingDesigner*>(tabs.addTabForTableDesignerDocument(document, dbc));
    ASSERT_TRUE(designer);
    EXPECT_EQ(designer->initialized, 1);
    EXPECT_EQ(designer->table(), (QStringList{QStringLiteral("main"), QStringLiteral("orders")}));
    ASSERT_TRUE(designer->dbc());
    // A different object with the same connection id: the designer works on its own copy, not on
    // the connection the caller holds.
    EXPECT_NE(designer->dbc(), dbc);
    EXPECT_EQ(designer->dbc()->connectionId(), QStringLiteral("shop"));
    EXPECT_EQ(document->viewController(), designer);
    EXPECT_EQ(tabs.currentlySelectedDocument(), document);
    EXPECT_EQ(tabs.tabBar()->tabText(0), QStringLiteral("orders"));

    // A connector without a designer opens no tab.
    TableDesignerDocument other;
    // The document can live on the stack here because no tab is made for it: the call returns null
    // and the count stays at 1.
    EXPECT_EQ(tabs.addTabForTableDesignerDocument(&other, std::make_shared<TestConnectionDetails>(QStringLiteral("x"))), nullptr);
    EXPECT_EQ(tabs.numberOfTabs(), 1);
}

TEST(MainTabViewController, TheTabViewLogsSelectionsAndRemovals)
{
    LogCapture log;
    MainTabViewController tabs;
    addTabs(tabs, {QStringLiteral("a"), QStringLiteral("b")});
    // An item that was not added to this tab view, used to ask for a selection that cannot be
    // made.
    QBTabViewItem stray(new TabModel());
    tabs.tabView()->selectTabViewItem(&stray);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("selectTabViewItem index is <Not found>")));
    // The last tab added, b at index 1, was selected before the call and must still be.
    EXPECT_EQ(tabs.tabView()->selectedTabViewItem(), tabs.items().at(1)); // unchanged
    tabs.selectTabAtIndex(0);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("selectTabViewItem index is 0")));
    EXPECT_EQ(tabs.tabView()->selectedTabViewItem(), tabs.items().at(0));
    // Null is accepted: the log line shows placeholders in place of the item's details, and
    // nothing is removed.
    tabs.tabView()->removeTabViewItem(nullptr);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("removeTabViewItem (start): (null) (<nil tabViewItem>)")));
}

namespace {

// Counts presses and does not call the base class, whose default is to ignore a press and let it
// travel on to the parent widget. Here the press ends at this widget.
class PressRecorder : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

TEST(QBClickThroughTabView, ClicksOnEmptyPartsReachTheViewBehindAndControlsKeepTheirs)
{
    QWidget host;
    host.resize(400, 300);
    // Created before the tab view and given the same area. Among siblings the later one lies on
    // top, so the tab view covers this widget completely and would normally take its clicks.
    auto* behind = new PressRecorder(&host);
    behind->setGeometry(0, 0, 400, 300);
    auto* tabView = new QBClickThroughTabView(&host);
    tabView->setGeometry(0, 0, 400, 300);
    auto* page = new QWidget();
    auto* button = new QPushButton(QStringLiteral("Run"), page);
    // The button covers x from 10 to 90 and y from 10 to 40. The point (20, 20) used below is on
    // it, and (200, 200) is on an empty part of the page.
    button->setGeometry(10, 10, 80, 30);
    tabView->addWidget(page);
    host.show();

    EXPECT_EQ(tabView->hitTest(QPoint(200, 200)), behind);
    EXPECT_EQ(tabView->hitTest(QPoint(20, 20)), button);
    // Sent to the tab view itself, so the press reaches the widget behind only if the tab view
    // passes it on.
    QTest::mouseClick(tabView, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(behind->presses, 1);

    QSignalSpy clicked(button, &QPushButton::clicked);
    // A click on the button must fire it once and go no further: the count of the widget behind
    // stays at 1 from the click before.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_EQ(behind->presses, 1);
}
