#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tabs/TabProtocol.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <memory>

class MainTabViewDelegate;
class MorrowDBC;
class MorrowRenameTabWindowController;
class QBQueryTabViewController;
class QBTabViewItem;
class QLabel;
class QMenu;
class QBTabView;
class TableDesignerDocument;
class QTabBar;
class QToolButton;
class QBResultSetEditController;
class TabDocument;
class TabViewController;

// The tab strip of a main window: a tab bar over a stack holding each tab's
// view, one item per tab in bar order (kept in step when tabs are dragged).
// It makes each tab's model and controller for a tab document, routes the
// window's commands to the selected tab, closes tabs (asking about edited
// ones) and tints tabs with their connection's colour. Main thread only.
class QBSHARED_EXPORT MainTabViewController : public QBViewController, public TabProtocol {
    Q_OBJECT

public:
    explicit MainTabViewController(QWidget* parent = nullptr);
    ~MainTabViewController() override;

    MainTabViewDelegate* delegate() const { return m_delegateObject ? m_delegate : nullptr; }
    void setDelegate(MainTabViewDelegate* delegate, QObject* delegateObject);
    QTabBar* tabBar() const { return m_tabBar; }

    // Makes the tab of the document (query, NoSQL or any other tab
    // document), selects it and answers its controller.
    TabViewController* addTabForDocument(TabDocument* document);
    // The designer of the connection's connector for the document's table,
    // started once its tab is selected; null when the connector has none.
    TabViewController* addTabForTableDesignerDocument(TableDesignerDocument* document, const std::shared_ptr<MorrowDBC>& dbc);

    qsizetype numberOfTabs() const { return items().size(); }
    const QList<QBTabViewItem*>& items() const;
    QBTabView* tabView() const { return m_tabView; }
    QList<TabDocument*> tabDocuments() const;
    QList<TabViewController*> allTabViewControllers() const;
    // -1 without tabs.
    int selectedIndex() const;
    QBTabViewItem* currentlySelectedTabViewItem() const;
    TabViewController* selectedTabViewController() const;
    TabDocument* currentlySelectedDocument() const;
    std::shared_ptr<MorrowDBC> databaseConnectionDetailsForSelectedTab() const;
    QStringList restorableTabIdentifiers() const;
    // Tabs whose document is edited; a tab's title plays no part.
    // Tabs with unsaved work (never counted by their titles, which a user
    // may end in " *"); markUnsavedTabs() gives each of them the mark.
    qsizetype numberOfUnsavedDocuments() const;
    void markUnsavedTabs();
    // Tabs whose work closing them now would lose (see losesWorkWhenClosed).
    qsizetype numberOfTabsLosingWork(QBTabViewItem* kept = nullptr) const;
    // Brings the first tab with unsaved work to the front (Review of the
    // close and quit questions); false when no tab has any.
    bool selectFirstUnsavedTab();
    // Before tabs close together: file scripts autosave in place (unless
    // autosave files are off), so they lose nothing.
    void autosaveBeforeClosing();
    // Pending changes of the grids of every tab.
    QList<QBResultSetEditController*> pendingGridEdits() const;
    // The query tabs whose session holds a transaction open.
    QList<QBQueryTabViewController*> openTransactions() const;
    bool hasUnsavedDocuments() const { return numberOfUnsavedDocuments() > 0; }
    // The index of the first tab showing the file, or -1.
    int indexOfTabWithURL(const QUrl& url) const;

    void selectTabAtIndex(quint64 index);
    void nextTab();
    void previousTab();
    void selectTabById(const QString& identifier);

    void dealWithAnyTabsThatDoNotHaveConnectionsYet(const std::shared_ptr<MorrowDBC>& dbc);
    void disconnectAllTabsWithConnectionId(const QString& connectionId);

    // The selected tab, after its document agreed.
    void closeTab(const QVariant& sender = QVariant());
    void closeTabWithQuestion(QBTabViewItem* item);
    void closeAllTabs();
    // Asks first when tabs are edited.
    void onCloseAllTabs();
    void closeOtherTabs(QBTabViewItem* kept);
    void doCloseTabsOtherThan(QBTabViewItem* kept);
    void actuallyCloseTab(QBTabViewItem* item);
    // The strip whose items show the tab, among those alive; null for none
    // (and for no tab).
    static MainTabViewController* showing(const TabViewController* tab);
    // The item showing the tab; null when this strip does not show it.
    QBTabViewItem* itemShowing(const TabViewController* tab) const;
    // Closes the item showing the tab, asking nothing; nothing happens when
    // this strip does not show it.
    void closeTabWithoutAsking(const TabViewController* tab);
    void doAutosaveTabs();
    void renameTabViewItem(QBTabViewItem* item);
    QMenu* contextMenuForItem(QBTabViewItem* item, QWidget* parent = nullptr);
    // Redraws the tabs (a connection's colour may have changed).
    void setNeedsDisplay(bool flag);

    // Commands for the selected tab.
    void executeCurrentQuery();
    void onFilterResults(const QVariant& sender);
    void onCommentUncomment(const QVariant& sender);
    void onFormatQuery(const QVariant& sender);
    void onLowercaseText(const QVariant& sender);
    void onUppercaseText(const QVariant& sender);

    // TabProtocol
    void tabStartedProcess(TabModel* model) override;
    void tabFinishedProcess(TabModel* model) override;
    void tabSetWarning(TabModel* model, const QString& errorMessage) override;
    void tabClearWarning(TabModel* model) override;

    // The connection colour of a tab, and its darker border; invalid without one.
    QColor colorForTabViewItem(QBTabViewItem* item) const;
    QColor borderColorForTabViewItem(QBTabViewItem* item) const;
    bool isAppIconVisible() const;
    // The spinning indicator the bar shows on a tab at work; null when idle.
    QWidget* progressIndicatorForTab(int index) const;
    // The tab's close button while it is shown (the pointer is over the tab); else null.
    QWidget* closeButtonForTab(int index) const;
    // What the bar shows for each tab, in bar order: its title, and where
    // tabs of files share a name, the end of each file's folder that tells
    // them apart ("query.sql — a" beside "query.sql — b").
    QStringList tabLabels() const;

private:
    // The questions after the grids' changes were settled.
    void askThenCloseAllTabs();
    void askThenCloseOtherTabs(QBTabViewItem* kept);
    void onCurrentChanged(int index);
    void onTabMoved(int from, int to);
    TabViewController* insertTab(TabDocument* document, TabViewController* controller, const QString& title);
    void updateProgressIndicator(QBTabViewItem* item, bool processing);
    // Renames through a save panel: the file moves to the chosen name.
    void renameFileOfItem(QBTabViewItem* item, const QUrl& fileURL);
    void finishRename(QBTabViewItem* item, const QString& title);
    void refreshTab(QBTabViewItem* item);
    // The texts of every tab: one tab's file or title changing may change another's.
    void refreshTabLabels();
    void showAppIcon(bool visible);

    QPointer<QObject> m_delegateObject;
    MainTabViewDelegate* m_delegate = nullptr;
    QTabBar* m_tabBar;
    QToolButton* m_addButton;
    QBTabView* m_tabView;
    QLabel* m_appIconImageView;
    QPointer<TabDocument> m_focusedDocument;
    QPointer<MorrowRenameTabWindowController> m_renameTabWindowController;
};
