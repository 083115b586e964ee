#include "Documents/MainTabViewController.h"
#include "QBSharedTestSupport.h"

#include <gtest/gtest.h>

namespace {

void addTabs(MainTabViewController& tabs, const QStringList& titles)
{
    for (const QString& title : titles)
        tabs.addTabDocument(new TestTabDocument(title, QUrl::fromLocalFile(QStringLiteral("/q/") + title)));
}

} // namespace

TEST(MainTabViewController, SelectsByIndexAndIgnoresAnIndexPastTheLastTab)
{
    MainTabViewController tabs;
    EXPECT_EQ(tabs.selectedIndex(), -1);
    EXPECT_EQ(tabs.currentlySelectedDocument(), nullptr);
    addTabs(tabs, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(tabs.selectedIndex(), 2); // a new tab is selected

    tabs.selectTabAtIndex(0);
    EXPECT_EQ(tabs.currentlySelectedDocument()->tabTitle(), QStringLiteral("a"));
    tabs.selectTabAtIndex(3);
    EXPECT_EQ(tabs.selectedIndex(), 0);
    tabs.previousTab();
    EXPECT_EQ(tabs.selectedIndex(), 2);
    tabs.nextTab();
    EXPECT_EQ(tabs.selectedIndex(), 0);
    EXPECT_EQ(tabs.indexOfTabWithURL(QUrl::fromLocalFile(QStringLiteral("/q/b"))), 1);
    EXPECT_EQ(tabs.indexOfTabWithURL(QUrl::fromLocalFile(QStringLiteral("/q/z"))), -1);
}

TEST(MainTabViewController, CountsTabsWhoseTitleEndsWithAnUnsavedMark)
{
    MainTabViewController tabs;
    addTabs(tabs, {QStringLiteral("Query 1 *"), QStringLiteral("Query 2"), QStringLiteral("Query*"), QStringLiteral("x *")});
    EXPECT_EQ(tabs.numberOfUnsavedDocuments(), 2);
    tabs.closeTabAtIndex(0);
    EXPECT_EQ(tabs.numberOfUnsavedDocuments(), 1);
    tabs.closeAllTabs();
    EXPECT_EQ(tabs.numberOfTabs(), 0);
    EXPECT_EQ(tabs.selectedIndex(), -1);
}
