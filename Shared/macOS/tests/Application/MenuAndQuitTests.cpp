#include "Application/AppDelegate.h"
#include "Documents/MorrowDocumentController.h"
#include "Menus/MorrowHotKeyMonitor.h"
#include "MorrowBenchTestSupport.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Preferences/QBKeyboardShortcut.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Shows the window and waits until it is the active one, so keys reach it.
bool activate(Document* document)
{
    document->showWindows();
    QApplication::setActiveWindow(document->window());
    return MorrowTest::waitUntil([&] { return QApplication::activeWindow() == document->window(); });
}

class TabSwitchTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        MorrowApplicationPreferences::sharedInstance().shortcutPreferences().setEnableCmdNumberTabSwitch(true);
    }
};

} // namespace

TEST_F(TabSwitchTest, CtrlFiveSelectsTheFifthTabAndWithThePreferenceOffNothing)
{
    LaunchedShell shell;
    Document* document = shell.newWindowWithTabs({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                                  QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
    ASSERT_TRUE(activate(document));
    document->mainTabController()->selectTabAtIndex(0);
    shell.delegate().applicationDidBecomeActive();
    EXPECT_EQ(shell.delegate().hotKeyMonitor().registeredHotKeys().size(), 9);

    QTest::keyClick(document->window(), Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 4);
    QTest::keyClick(document->window(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 0);
    QTest::keyClick(document->window(), Qt::Key_9, Qt::ControlModifier); // no ninth tab
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 0);

    MorrowApplicationPreferences::sharedInstance().shortcutPreferences().setEnableCmdNumberTabSwitch(false);
    shell.delegate().applicationPreferencesChanged();
    EXPECT_TRUE(shell.delegate().hotKeyMonitor().registeredHotKeys().isEmpty());
    QTest::keyClick(document->window(), Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 0);

    // Leaving the application takes the keys away; coming back brings them.
    MorrowApplicationPreferences::sharedInstance().shortcutPreferences().setEnableCmdNumberTabSwitch(true);
    shell.delegate().applicationDidResignActive();
    EXPECT_TRUE(shell.delegate().hotKeyMonitor().registeredHotKeys().isEmpty());
    shell.delegate().applicationDidBecomeActive();
    EXPECT_EQ(shell.delegate().hotKeyMonitor().registeredHotKeys().size(), 9);
}

TEST(Quit, CtrlQWithOneUnsavedTabAsksAndReviewKeepsEverything)
{
    AnsweringDialogs dialogs;
    LaunchedShell shell;
    Document* document = shell.newWindowWithTabs({QStringLiteral("Query 1 *"), QStringLiteral("Query 2")});
    ASSERT_TRUE(activate(document));
    EXPECT_EQ(shell.delegate().menuItems().quitMenuItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    QTest::keyClick(document->window(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("Unsaved changes"));
    EXPECT_EQ(dialogs.alerts[0].informativeText,
              QStringLiteral("You have 1 unsaved change. Would you like to review them or exit?"));
    EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList{QStringLiteral("Exit"), QStringLiteral("Review")}));
    EXPECT_EQ(shell.terminations, 0);
    EXPECT_FALSE(document->hasClosed());

    dialogs.response = QBAlertFirstButtonReturn;
    shell.delegate().onTerminate(QVariant());
    EXPECT_EQ(shell.terminations, 1);
}

TEST(Quit, ThreeUnsavedTabsAcrossWindowsArePluralAndEveryTabIsAutosaved)
{
    AnsweringDialogs dialogs;
    LaunchedShell shell;
    Document* first = shell.newWindowWithTabs({QStringLiteral("a *"), QStringLiteral("b *")});
    Document* second = shell.newWindowWithTabs({QStringLiteral("c *")});
    shell.delegate().onTerminate(QVariant());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].informativeText,
              QStringLiteral("You have 3 unsaved changes. Would you like to review them or exit?"));
    for (Document* document : {first, second}) {
        for (TabDocument* tab : document->mainTabController()->tabDocuments())
            EXPECT_EQ(static_cast<TitledTab*>(tab)->autosaves, 1);
    }
}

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

TEST(Menus, AShortcutWithoutKeyKeepsItsMaskAndNoShortcutClearsBoth)
{
    QAction item;
    AppDelegate::setMenuItem(&item, QBKeyboardShortcut(QStringLiteral("k"), QBEventModifierFlagCommand | QBEventModifierFlagShift));
    EXPECT_EQ(item.shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+K")));
    AppDelegate::setMenuItem(&item, QBKeyboardShortcut(QString(), QBEventModifierFlagCommand));
    EXPECT_TRUE(item.shortcut().isEmpty());
    EXPECT_EQ(item.property("keyEquivalentModifierMask").toULongLong(), QBEventModifierFlagCommand);
    AppDelegate::setMenuItem(&item, std::nullopt);
    EXPECT_TRUE(item.shortcut().isEmpty());
    EXPECT_EQ(item.property("keyEquivalentModifierMask").toULongLong(), 0u);
}

TEST(Menus, TabItemsNeedTwoTabsAndTheSidebarItemFollowsTheWindow)
{
    LaunchedShell shell;
    Document* document = shell.newWindowWithTabs({QStringLiteral("only")});
    ASSERT_TRUE(activate(document));
    const AppDelegate::MenuItems& items = shell.delegate().menuItems();
    EXPECT_FALSE(shell.delegate().validateMenuItem(items.nextTabMenuItem));
    document->addSQLDocumentToWindow(new TitledTab(QStringLiteral("second")));
    EXPECT_TRUE(shell.delegate().validateMenuItem(items.nextTabMenuItem));
    // No responder answers these yet: disabled, not pretending.
    EXPECT_FALSE(shell.delegate().validateMenuItem(items.executeQueryMenuItem));

    shell.delegate().updateDocumentBasedMenuItem(nullptr);
    EXPECT_EQ(items.hideShowSidebarMenuItem->text(), QStringLiteral("Hide Database Tree"));
    EXPECT_FALSE(items.hideShowSidebarMenuItem->isEnabled());
    EXPECT_EQ(items.hideShowResultsMenuItem->text(), QStringLiteral("Hide Results"));
    // The tree slides away; the title follows once it is gone.
    QSignalSpy slid(document, &Document::sidebarToggled);
    document->onHideShowSidebar(QVariant());
    ASSERT_TRUE(slid.wait(2000));
    shell.delegate().updateDocumentBasedMenuItem(document->window());
    EXPECT_EQ(items.hideShowSidebarMenuItem->text(), QStringLiteral("Show Database Tree"));
    EXPECT_TRUE(items.hideShowSidebarMenuItem->isEnabled());
}
