#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/Tree/DatabaseTreeViewControllerDelegate.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeScopeTabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>

#include <MorrowCore/Client/MorrowClassExtensions.h>

#include <QList>
#include <QSet>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class MorrowDBC;
class QBDatabaseTreeViewController;
class QBQueryLoader;
class QBNoSQLFilter;
class QStackedWidget;
class QTabBar;

// The left-hand panel of a main window: the roots of the connections opened
// in it, shown by the tree outline on the "Database tree" page and searched
// on the "Search" page. Context actions end here and become calls of the
// delegate (the document). Main thread only.
class QBSHARED_EXPORT QBDatabaseTreeViewController : public QWidget,
                                                    public QBDatabaseTreeWrapperViewControllerDelegate,
                                                    public QBDatabaseTreeScopeTabViewControllerDelegate {
    Q_OBJECT

public:
    explicit QBDatabaseTreeViewController(QWidget* parent = nullptr);
    ~QBDatabaseTreeViewController() override;

    void setDelegate(DatabaseTreeViewControllerDelegate* delegate) { m_delegate = delegate; }
    DatabaseTreeViewControllerDelegate* delegate() const { return m_delegate; }

    // Adds the root of a newly opened connection and starts loading it.
    void initializeWithConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc);
    // The saved tree: one dictionary per root ("index", "connectionId", "entries").
    QVariantList databaseTreeDictonaryRepresentation() const;
    // Replaces the roots by the saved ones, with fresh details from the
    // saved connections (MorrowDatabaseTreeEntryServerRoot's resolver).
    void restoreDatabaseTreeDictonaryRepresentation(const QVariantList& representation);
    void close();

    // The details of every root that has them, in root order.
    QList<std::shared_ptr<MorrowDBC>> connections() const { return allConnections(); }
    // The user's file behind each file-based connection.
    QList<QUrl> connectionFileURLs() const;
    static QString titleForConnection(const MorrowDBC& dbc);

    QBDatabaseTreeEntryPointer currentlySelectedDatabaseTreeEntry() const;
    std::shared_ptr<MorrowDBC> connectionDetailsForSelectedEntry() const;
    std::shared_ptr<MorrowDBC> connectionDetailsFirstDatabase() const;
    std::shared_ptr<MorrowDBC> connectionDetailsForRootEntry() const;
    void deselectAll();
    QSet<QString> databasesForConnection(const std::shared_ptr<MorrowDBC>& dbc) const;
    void reloadData();
    bool becomeFirstResponder();
    void focusSearchPanel();
    void focusDatabaseTree();
    // Posts "<application identifier>.databaseTreeNeedsUpdate".
    static void sendDatabaseTreeNeedsUpdateNotification();
    static QString databaseTreeNeedsUpdateNotificationName();
    // Puts the update entry at the top while a newer version is on offer,
    // and takes it away once there is none.
    void updateAppUpdateEntry();
    // The update entry, or null.
    QBDatabaseTreeEntryPointer appUpdateEntry() const;

    QBDatabaseTreeWrapperViewController* treeWrapperViewController() const { return m_treeWrapperViewController; }
    QBDatabaseTreeScopeTabViewController* searchViewController() const { return m_searchViewController; }
    // The search page, not the tree, is in front.
    bool searchPageShown() const;
    QBOutlineView* outlineView() const { return m_treeWrapperViewController->databaseOutlineView(); }
    QTabBar* tabBar() const { return m_tabBar; }

    // Actions; the sender is the one argument (a menu item's represented object).
    Q_INVOKABLE void openConnectionDialog(const QVariant& sender);
    Q_INVOKABLE void disconnectFromServer(const QVariant& sender);
    // Ends every session of the entry's connection (a server's databases are
    // connections of their own), the query tabs' included: a transaction a
    // tab's session holds is asked about first, as closing the tab asks
    // (ending names what ends them), and Cancel ends nothing. Then runs
    // once the sessions went.
    void endSessionsOfEntry(const QBDatabaseTreeEntryPointer& entry, const QString& ending, const std::function<void()>& then);
    Q_INVOKABLE void refreshDatabaseTreeItem(const QVariant& sender);
    void doRefreshDatabaseTreeEntry(const QBDatabaseTreeEntryPointer& entry);
    Q_INVOKABLE void showErrorDetails(const QVariant& sender);
    Q_INVOKABLE void addQueryTab(const QVariant& sender);
    Q_INVOKABLE void addNoSQLTab(const QVariant& sender, bool execute = false);
    // The table designer for the table, by the delegate (the window's document).
    void alterTable(const QStringList& tablePath, bool isNewTable, const QVariant& parameters, const std::shared_ptr<MorrowDBC>& dbc);
    // A query tab of the loader's text on the selected entry's connection, by the delegate.
    void addNewTab(const std::shared_ptr<QBQueryLoader>& loader, const QString& title, bool execute);
    Q_INVOKABLE void executeQueryTab(const QVariant& sender);
    void executeQueryTab(const QVariant& sender, const QString& tabTitle);
    Q_INVOKABLE void addQueryTabWithQueryLoader(const QVariant& sender);
    Q_INVOKABLE void addAndExecuteQueryTabWithQueryLoader(const QVariant& sender);
    Q_INVOKABLE void exportQueryToFileWithQueryLoader(const QVariant& sender);
    Q_INVOKABLE void exportQueryToClipboardWithQueryLoader(const QVariant& sender);
    Q_INVOKABLE void onFocusDatabaseTreeSearchMenu(const QVariant& sender);
    Q_INVOKABLE void onFocusDatabaseTreeMenu(const QVariant& sender);
    // The update entry's menu.
    Q_INVOKABLE void appUpdateDownload(const QVariant& sender);
    Q_INVOKABLE void appUpdateViewChangeLog(const QVariant& sender);
    Q_INVOKABLE void appUpdateHide(const QVariant& sender);

    // QBDatabaseTreeWrapperViewControllerDelegate
    void outlineViewWantsSearchPanel(QBOutlineView* outline) override;
    void selectedConnectionChanged(const std::shared_ptr<MorrowDBC>& dbc) override;
    QMenu* menuForEmptySelection(QWidget* parent) override;
    void outlineViewItemDidExpand() override;
    void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryPointer& parent) override;
    void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer& entry) override;
    // QBDatabaseTreeScopeTabViewControllerDelegate
    QList<std::shared_ptr<MorrowDBC>> allConnections() const override;
    // The connections' roots (never the update entry).
    QBDatabaseTreeEntryList rootTreeEntries() const override;

Q_SIGNALS:
    // A root's first load ended (its tables are listed, or its error shown).
    void connectionLoaded(const std::shared_ptr<MorrowDBC>& dbc);

private:
    void setRoots(const QBDatabaseTreeEntryList& roots);
    // The root of the disconnected entry goes from the tree.
    void removeDisconnectedRoot(const QBDatabaseTreeEntryPointer& selected);
    QBDatabaseTreeEntryList withAppUpdateEntry(const QBDatabaseTreeEntryList& roots) const;

    QTabBar* m_tabBar;
    QStackedWidget* m_tabView;
    QBDatabaseTreeWrapperViewController* m_treeWrapperViewController;
    QBDatabaseTreeScopeTabViewController* m_searchViewController;
    QBDatabaseTreeEntryList m_databaseTreeEntries;
    QSet<const QBDatabaseTreeEntry*> m_announcedRoots;
    DatabaseTreeViewControllerDelegate* m_delegate = nullptr;
};
