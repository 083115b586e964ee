/*
 * A pure interface for reporting tab changes: an implementer must override each callback, and the
 * virtual destructor lets it be deleted through this base.
 */
#pragma once

class MainTabViewController;
class QBTabViewItem;
class TabDocument;

// What the tab strip tells its window's document.
class MainTabViewDelegate {
public:
    virtual ~MainTabViewDelegate() = default;
    virtual void tabTitleWasUpdated(QBTabViewItem* item) = 0;
    virtual void tabWasSelected(int index, TabDocument* document) = 0;
    virtual void mainTabViewControllerWantsNewQueryDocument(MainTabViewController* controller) = 0;
    virtual void tabDidClose(bool tabsRemain, TabDocument* closedDocument) = 0;
};
