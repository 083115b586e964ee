#include "Documents/MainTabViewController.h"
#include "Documents/MainTabViewDelegate.h"
#include "Documents/QBTabViewItem.h"
#include "Documents/TabModel.h"
#include "Documents/TabViewController.h"
#include "QBSharedTestSupport.h"

#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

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

QStringList titles(const MainTabViewController& tabs)
{
    QStringList result;
    for (TabDocument* document : tabs.tabDocuments())
        result.append(document->tabTitle());
    return result;
}

struct RecordingDelegate : QObject, MainTabViewDelegate {
    void tabTitleWasUpdated(QBTabViewItem*) override { ++titleUpdates; }
    void tabWasSelected(int index, TabDocument*) override { selections.append(index); }
    void mainTabViewControllerWantsNewQueryDocument(MainTabViewController*) override { ++newTabRequests; }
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
    EXPECT_EQ(tabs.selectedIndex(), -1);
    EXPECT_EQ(tabs.currentlySelectedDocument(), nullptr);
    tabs.nextTab(); // nothing to select
    addTabs(tabs, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(tabs.selectedIndex(), 2); // a new tab is selected

    tabs.nextTab();
    EXPECT_EQ(tabs.selectedIndex(), 0);
    tabs.previousTab();
    EXPECT_EQ(tabs.selectedIndex(), 2);
    tabs.selectTabAtIndex(1);
    tabs.selectTabAtIndex(3);
    EXPECT_EQ(tabs.selectedIndex(), 1);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Index 3 is outside of possible tabs (3).")));
    EXPECT_EQ(tabs.currentlySelectedDocument()->tabTitle(), QStringLiteral("b"));
    EXPECT_EQ(tabs.indexOfTabWithURL(QUrl::fromLocalFile(QStringLiteral("/q/c"))), 2);
    EXPECT_EQ(tabs.indexOfTabWithURL(QUrl::fromLocalFile(QStringLiteral("/q/z"))), -1);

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
    tabs.tabBar()->moveTab(0, 2);
    EXPECT_EQ(titles(tabs), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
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
    documents[0]->updateChangeCount(TabDocument::ChangeType::Done);
    // A renamed edited tab is still unsaved; a title with the mark alone is not.
    documents[0]->setTitle(QStringLiteral("Renamed"));
    documents[1]->setTitle(QStringLiteral("Looks edited *"));
    EXPECT_EQ(tabs.numberOfUnsavedDocuments(), 1);
    documents[0]->updateChangeCount(TabDocument::ChangeType::Cleared);
    EXPECT_FALSE(tabs.hasUnsavedDocuments());
}

TEST(MainTabViewController, CloseOtherTabsAsksAboutEditedOthersAndKeepsTheChosenTab)
{
    RecordingDialogProvider dialogs;
    MainTabViewController tabs;
    QList<TestTabDocument*> documents = addTabs(tabs, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    documents[0]->updateChangeCount(TabDocument::ChangeType::Done);
    documents[2]->updateChangeCount(TabDocument::ChangeType::Done);
    QBTabViewItem* kept = tabs.items().at(1);

    dialogs.response = QBAlertSecondButtonReturn; // Review
    tabs.closeOtherTabs(kept);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("Unsaved tabs"));
    EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList{QStringLiteral("Close 3 tabs"), QStringLiteral("Review")}));
    EXPECT_EQ(dialogs.alerts[0].informativeText,
              QStringLiteral("You have 2 unsaved tabs. Would you like to review them or continue? Any unsaved changes will be lost."));
    EXPECT_EQ(tabs.numberOfTabs(), 3);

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
    tabs.closeOtherTabs(tabs.items().at(1));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    EXPECT_EQ(titles(tabs), QStringList{QStringLiteral("b")});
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
    tabs.setDelegate(&delegate, &delegate);
    QList<TestTabDocument*> documents = addTabs(tabs, {QStringLiteral("a"), QStringLiteral("b")});
    documents[1]->updateChangeCount(TabDocument::ChangeType::Done);
    EXPECT_FALSE(tabs.isAppIconVisible());

    dialogs.response = QBAlertFirstButtonReturn;
    tabs.onCloseAllTabs();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].buttons.first(), QStringLiteral("Close 1 tab"));
    EXPECT_EQ(dialogs.alerts[0].informativeText,
              QStringLiteral("You have 1 unsaved tab. Would you like to review it or continue? Any unsaved changes will be lost."));
    EXPECT_EQ(tabs.numberOfTabs(), 0);
    EXPECT_EQ(delegate.closes, (QList<bool>{true, false}));
    EXPECT_TRUE(tabs.isAppIconVisible());
}

TEST(MainTabViewController, AnEditedTabAsksBeforeItClosesAndStaysOnCancel)
{
    RecordingDialogProvider dialogs;
    MainTabViewController tabs;
    QList<TestTabDocument*> documents = addTabs(tabs, {QStringLiteral("a")});
    documents[0]->updateChangeCount(TabDocument::ChangeType::Done);
    dialogs.response = QBAlertFirstButtonReturn + 1; // Cancel
    tabs.closeTab();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(tabs.numberOfTabs(), 1);
    dialogs.response = QBAlertFirstButtonReturn + 2; // Don't Save
    tabs.closeTab();
    EXPECT_EQ(tabs.numberOfTabs(), 0);
    tabs.closeTab(); // no tab: only logged
}

TEST(MainTabViewController, ProcessingAndWarningsReachTheTabModel)
{
    MainTabViewController tabs;
    addTabs(tabs, {QStringLiteral("a")});
    TabModel* model = tabs.selectedTabViewController()->tabModel();
    tabs.tabSetWarning(model, QStringLiteral("syntax error"));
    EXPECT_FALSE(model->icon().isNull());
    tabs.tabStartedProcess(model);
    EXPECT_TRUE(model->isProcessing());
    EXPECT_TRUE(model->icon().isNull()); // a new run clears the warning
    tabs.tabFinishedProcess(model);
    EXPECT_FALSE(model->isProcessing());
}

TEST(MainTabViewController, ContextMenuDisablesCloseOthersForTheOnlyTab)
{
    MainTabViewController tabs;
    addTabs(tabs, {QStringLiteral("a")});
    std::unique_ptr<QMenu> menu(tabs.contextMenuForItem(tabs.items().first()));
    QStringList entries;
    for (QAction* action : menu->actions()) {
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
