#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Documents/MainTabViewDelegate.h>
#include <QBSharedOSX/Query/QBNoSQLTabViewControllerDelegate.h>
#include <QBSharedOSX/Query/QueryTabViewControllerDelegate.h>
#include <QBSharedOSX/Tree/DatabaseTreeViewControllerDelegate.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QJsonObject>
#include <QVariantMap>

#include <functional>
#include <memory>

class DocumentWindow;
class MainTabViewController;
class MorrowDBC;
class NoSQLDocument;
class QBNoSQLFilter;
class QBQueryLoader;
class QBSidebarSegmentedControl;
class QLabel;
class QVariantAnimation;
class TableDesignerDocument;
class QBDatabaseTreeViewController;
class QBWindowController;
class QMimeData;
class SQLDocument;
class TabDocument;
class QWidget;

// The document of one main window: the database tree with the connections
// opened in the window, and the tab strip. Other libraries find it by its
// class name "Document" and open connections through its invokable openDBC;
// tab documents detach through "removeDocumentFromWindow". Commands reach it
// through the responder chain, which also asks validateMenuItem whether an
// item is enabled. It is the delegate of its tree panel and of its query and
// NoSQL tabs. Main thread only.
class QBSHARED_EXPORT Document : public QObject,
                                 public MainTabViewDelegate,
                                 public DatabaseTreeViewControllerDelegate,
                                 public QueryTabViewControllerDelegate,
                                 public QBNoSQLTabViewControllerDelegate {
    Q_OBJECT

public:
    // The connection sheet and the connection it ended with (code 1).
    struct ConnectionSheet {
        QBWindowController* controller = nullptr;
        std::function<std::shared_ptr<MorrowDBC>()> connectedToDBC;
    };
    // Made by the connection window's library; with none, no sheet shows.
    using ConnectionSheetFactory = std::function<ConnectionSheet(Document* document)>;
    static constexpr int minimumTreeWidth = 210;
    // How long the tree takes to slide out or in.
    static constexpr int sidebarAnimationMs = 250;

    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    static void setConnectionSheetFactory(ConnectionSheetFactory factory);
    // Installs the connection window as the sheet a new window shows.
    static void useConnectionWindowAsSheet();

    // The window; null once closed.
    Q_INVOKABLE QWidget* windowForSheet() const;
    DocumentWindow* window() const;
    MainTabViewController* mainTabController() const { return m_mainTabController; }
    QBDatabaseTreeViewController* databaseTreeViewController() const { return m_databaseTreeViewController; }
    void showWindows();

    // True when the tree is not collapsed.
    bool isSideBarVisible() const;
    // True when the window shows no sheet (also when there is no window).
    bool canOpenConnectDialog() const;
    // Unsaved tabs, counted from their documents.
    bool isDocumentEdited() const;
    bool hasConnectionToConnectionId(const QString& connectionId) const;
    bool hasTabOpenForURL(const QUrl& url) const;
    // True when the tree holds a file-based connection to the file.
    bool hasConnectionToConnectionFileURL(const QUrl& url) const;
    // Selects the first tab showing the file; beeps when there is none.
    void switchToTabWithURL(const QUrl& url);
    void doAutosaveTabs();

    // Attaching tab documents: the document takes the tab's connection from
    // the tree's selection, else the selected tab.
    void addSQLDocumentToWindow(TabDocument* document);
    void addNoSQLDocumentToWindow(TabDocument* document);
    // A designer tab on the details of the tree's selection.
    void addTableDesignerDocumentToWindow(TableDesignerDocument* document);
    Q_INVOKABLE void removeDocumentFromWindow(QObject* document);
    // A new untitled query tab with the text (the next "Untitled N.sql" when
    // the title is empty); a connection the tree lacks is opened first.
    SQLDocument* addQueryTabWithText(const QString& text, const QString& tabTitle, const std::shared_ptr<MorrowDBC>& dbc,
                                     const QString& tabIdentifier = QString());
    // A query tab showing the file.
    SQLDocument* addQueryTabWithURL(const QUrl& url, const std::shared_ptr<MorrowDBC>& dbc,
                                    const QString& tabIdentifier = QString());

    // A new untitled query tab filled by the loader (run once loaded when asked).
    SQLDocument* addQueryTabWithQueryLoader(const std::shared_ptr<QBQueryLoader>& loader, const QString& tabTitle,
                                            const std::shared_ptr<MorrowDBC>& dbc, bool executeOnQueryLoaded,
                                            const QString& tabIdentifier = QString());

    // The window's saved state (frame, tree, tabs, selected tab) and its
    // rebuilding at the next launch.
    QJsonObject UIState() const;
    void restoreState(const QJsonObject& state);
    // A new UUID the first time it is asked for, unless one was set.
    QString windowIdentifier() const;
    void setWindowIdentifier(const QString& identifier) { m_windowIdentifier = identifier; }
    // The window's frame as the next start should bring it back: the frame
    // it was restored with while only our fitting to a smaller screen (or a
    // larger scale) changed it, so that screen does not shrink it for good;
    // else the frame it has now.
    QRect frameToSave() const;
    // Puts the window at a saved frame, brought onto a screen where it no
    // longer fits (a screen gone, smaller, or at a larger scale).
    void restoreFrame(const QRect& frame);

    // A document-database tab for the filter, titled with its collection
    // path; it takes a copy of the details when it has none yet. Unlike a
    // query tab it adds no tree root and leaves a connection sheet open.
    NoSQLDocument* addNoSQLTabWithFilter(const QBNoSQLFilter& filter, const std::shared_ptr<MorrowDBC>& dbc,
                                         bool executeOnQueryLoaded);

    // The first main window whose tree holds the connection, else the first
    // main window; null without one.
    static Document* documentForConnectionId(const QString& connectionId);
    // Every main window the document controller holds.
    static QList<Document*> allDocuments();
    // Opens a query tab with the text (or the file) on the saved connection,
    // in the window that holds it (a new window when none is open), and
    // brings that window forward. False when no connection has the id.
    static bool handleRestoreTabWithQuery(const QString& query, const QString& connectionId, const QString& tabTitle);
    static bool handleRestoreTabWithURL(const QUrl& url, const QString& connectionId);

    // "<application name>", then " — <selected tab's title>" when a tab is selected.
    QString documentTitleString() const;
    void updateTitle();
    void postMenuNeedsUpdateNotification();

    // The connection sheet (when no restored connection is in the tree).
    void initializeConnectionDialog();
    // A connection is on its way to this new window (a file being prepared):
    // the connection sheet is not offered meanwhile.
    void expectConnection() { m_expectsConnection = true; }
    void openConnectionDialogWithBlock(std::function<void(const std::shared_ptr<MorrowDBC>&)> block, bool isInitialLaunch);
    // Opens the connection in this window: a tree root, the title, a state save.
    Q_INVOKABLE void openDBC(std::shared_ptr<MorrowDBC> dbc);

    // Commands (the sender is the one argument).
    Q_INVOKABLE void onConnect(const QVariant& sender);
    Q_INVOKABLE void openConnectionDialog(const QVariant& sender) override;
    Q_INVOKABLE void onNewQuery(const QVariant& sender);
    Q_INVOKABLE void onNewTab(const QVariant& sender);
    Q_INVOKABLE void onExecuteQueryMenuItem(const QVariant& sender);
    Q_INVOKABLE void onFilterResultsMainMenuItem(const QVariant& sender);
    // The main menu's result commands go to the selected tab's document.
    Q_INVOKABLE void onCopySelectedResultsWithHeadersAsCSVMainMenuItem(const QVariant& sender);
    Q_INVOKABLE void onExportResultSetAsCSVMainMenuItem(const QVariant& sender);
    Q_INVOKABLE void onExportResultSetAsJSONMainMenuItem(const QVariant& sender);
    Q_INVOKABLE void onExportResultSetAsXMLMainMenuItem(const QVariant& sender);
    Q_INVOKABLE void onCommentUncommentMenuItem(const QVariant& sender);
    Q_INVOKABLE void onFormatQueryMainMenuItem(const QVariant& sender);
    Q_INVOKABLE void onUppercaseText(const QVariant& sender);
    // The tree panel's, from wherever the focus is in the window.
    Q_INVOKABLE void onFocusDatabaseTreeSearchMenu(const QVariant& sender);
    Q_INVOKABLE void onFocusDatabaseTreeMenu(const QVariant& sender);
    // Database > Reload Database in a main window: the completion of the
    // connection at hand (the tree's selection, else the tab's) is read
    // again from the server, whatever its connector.
    Q_INVOKABLE void onReloadDatabase(const QVariant& sender);
    Q_INVOKABLE void onLowercaseText(const QVariant& sender);
    Q_INVOKABLE void globalSwitchToSpecificTabEvent(const QVariant& sender);
    Q_INVOKABLE void onSelectNextTab(const QVariant& sender);
    Q_INVOKABLE void onSelectPreviousTab(const QVariant& sender);
    Q_INVOKABLE void onHideShowSidebar(const QVariant& sender);
    Q_INVOKABLE void onHideShowResults(const QVariant& sender);
    // F6 in a query tab: between the query and its results.
    Q_INVOKABLE void onSwitchQueryAndResults(const QVariant& sender);
    Q_INVOKABLE void onServerDatabaseSelector(const QVariant& sender);
    // A query tab's history; another kind of tab first gets a new query tab.
    Q_INVOKABLE void onShowHistoryMenuItem(const QVariant& sender);
    Q_INVOKABLE void onToggleResultsMessagesMainMenuItem(const QVariant& sender);
    // The toolbar's panel switches: the clicked segment toggles the tree
    // (0) or the selected query tab's results (1).
    Q_INVOKABLE void onToolbarSegmentedControl(const QVariant& sender);
    Q_INVOKABLE void onCloseTab(const QVariant& sender);
    Q_INVOKABLE void onCloseAllTabs(const QVariant& sender);
    // Closes the window, asking first when tabs are unsaved.
    Q_INVOKABLE void onCloseWindow(const QVariant& sender);
    // Save and Save As of the selected script.
    Q_INVOKABLE void customSaveDocument(const QVariant& sender);
    Q_INVOKABLE void customSaveDocumentAs(const QVariant& sender);
    // Asks for an encoding and reads the selected script's file again in it.
    Q_INVOKABLE void reopenWithEncoding(const QVariant& sender);
    // Whether the command is enabled now; the item's title decides for the
    // case and tab commands.
    Q_INVOKABLE bool validateMenuItem(const QByteArray& action, const QString& title) const;

    // The connector's designer for the table as a sheet on this window; a
    // new table saved is announced, and either way the completion data refreshes.
    void alterTable(const QStringList& table, bool isNewTable, const QVariantMap& parameters,
                    const std::shared_ptr<MorrowDBC>& dbc);
    QBWindowController* tableWindowController() const;

    // Called by query tabs.
    void requestMainMenuUpdate(QObject* sender);
    void queryTabModifyExecuteMenuString(const QString& title);

    // Slides the tree out, or back in at no less than 210 points; the
    // slide takes sidebarAnimationMs and ends with sidebarToggled().
    void doToggleSidebar();
    // The toolbar's segments follow the tree, the selected tab and its results.
    QBSidebarSegmentedControl* sidebarSegmentedControl() const { return m_sidebarSegmentedControl; }
    void updateSidebarSegmentedButton();
    void updateDatabaseTreeSidebarState();
    // The window became the active one.
    void windowDidBecomeMain();
    bool isSidebarAnimating() const;
    // Gives a window whose frame is not wholly on its screen the screen's
    // whole frame; false when it already fitted.
    bool fitWindowToScreen();
    // The title shown in the window: the application's icon and name, and
    // the selected tab's title.
    QLabel* documentTitleTextField() const { return m_documentTitleTextField; }
    // The divider position the tree reopens at (a restore sets it).
    void setTreeViewSplitPosition(int position) { m_treeViewSplitPosition = position; }

    // Dropped files: the URLs a drop offers (also lines of plain text).
    static QList<QUrl> urlsFromPasteboard(const QMimeData* data);
    bool canAcceptDrop(const QMimeData* data) const;
    // Opens what the drop offers; false (refused) when it opens nothing.
    bool performDragOperation(const QMimeData* data);

    // Tears the window down once; later calls do nothing.
    void close();
    bool hasClosed() const { return m_hasClosed; }

    // MainTabViewDelegate
    void tabTitleWasUpdated(QBTabViewItem* item) override;
    void tabWasSelected(int index, TabDocument* document) override;
    void mainTabViewControllerWantsNewQueryDocument(MainTabViewController* controller) override;
    void tabDidClose(bool tabsRemain, TabDocument* closedDocument) override;

    // DatabaseTreeViewControllerDelegate
    void selectedConnectionChanged(const std::shared_ptr<MorrowDBC>& dbc) override;
    // Opens the tab once the loader has the text, on a copy of the details.
    void databaseTreeViewControllerAddNewQueryTab(QBDatabaseTreeViewController* panel,
                                                  const std::shared_ptr<QBQueryLoader>& loader, const QString& tabTitle,
                                                  const std::shared_ptr<MorrowDBC>& dbc, bool executeOnQueryLoaded) override;
    void databaseTreeViewControllerAlterTable(QBDatabaseTreeViewController* panel, const QStringList& tablePath,
                                              bool isNewTable, const QVariant& parameters,
                                              const std::shared_ptr<MorrowDBC>& dbc) override;
    void databaseTreeViewControllerAddNewNoSQLTab(QBDatabaseTreeViewController* panel, const QVariant& filter,
                                                  const std::shared_ptr<MorrowDBC>& dbc, bool executeOnQueryLoaded) override;
    void disconnectedConnectionDBC(const std::shared_ptr<MorrowDBC>& dbc, bool wasLastConnectionToThisServer) override;
    void settleSessionsBeforeEnding(const QList<std::shared_ptr<MorrowDBC>>& connections, const QString& ending,
                                    const std::function<void(bool mayGoOn)>& answer) override;

    // QueryTabViewControllerDelegate
    void requestMainMenuUpdate(QWidget* window) override;
    void queryTabViewControllerModifyExecuteMenuString(QBQueryTabViewController* tab, const QString& title) override;
    void queryTabViewControllerDatabaseConnectionChanged(QBQueryTabViewController* tab,
                                                        const std::shared_ptr<MorrowDBC>& dbc) override;
    void queryTabViewControllerRequestsNewTab(QBQueryTabViewController* tab, const std::shared_ptr<QBQueryLoader>& loader,
                                              bool executeOnQueryLoaded, const QString& tabTitle,
                                              const std::shared_ptr<MorrowDBC>& dbc) override;
    void openQueryInNewTab(const QString& query, const std::shared_ptr<MorrowDBC>& dbc) override;
    // The tree's roots; and the database names it knows for the connection.
    QList<std::shared_ptr<MorrowDBC>> allRootConnections() override;
    QStringList databasesForConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc) override;
    // The window shows itself modified while the tab's text or other work is unsaved.
    void queryTabViewControllerEditedChanged(QBQueryTabViewController* tab, bool edited) override;
    QString queryTabViewControllerWindowIdentifier(const QBQueryTabViewController* tab) override;

    // QBNoSQLTabViewControllerDelegate
    void noSQLTabModifyExecuteMenuString(QBNoSQLTabViewController* tab, const QString& title) override;
    void noSQLTabDatabaseConnectionChanged(QBNoSQLTabViewController* tab) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // The tables of an opened connection are listed (or its error is shown).
    void connectionLoaded();
    void documentClosed();
    // A connection sheet was begun (tests and the screenshot run watch it);
    // atLaunch for the one a window shows by itself when it first appears.
    void connectionSheetShown(bool atLaunch);
    // The tree finished sliding out or in.
    void sidebarToggled();

private:
    // A new window's first decision, once its documents are in: the
    // keyboard to the tab in front, else the connection sheet (unless a
    // connection is on its way).
    void offerStartConnectionSheet();
    // The keyboard in the selected tab's editor, where no script's question
    // wants it, as a window that opened on its tabs starts.
    void focusOpenedDocument();
    // The connection a command of the Database menu is for: the tree's
    // selection, else the selected tab's.
    std::shared_ptr<MorrowDBC> connectionAtHand() const;
    // The question about unsaved tabs, once the grids' changes were settled.
    void askThenCloseWindow();
    // A restored tab's connection: this window's open one of its id, else a saved one.
    std::shared_ptr<MorrowDBC> restoredTabConnection(const QJsonObject& tab);
    void restoreNoSQLTab(const QJsonObject& tab, const QString& identifier);
    void attachTabDocument(TabDocument* document, const std::shared_ptr<MorrowDBC>& dbc);
    void openDroppedFile(const QUrl& url);
    void onSplitViewDidResize();

    QPointer<DocumentWindow> m_window;
    MainTabViewController* m_mainTabController = nullptr;
    QBDatabaseTreeViewController* m_databaseTreeViewController = nullptr;
    QPointer<QBWindowController> m_connectionWindowController;
    QPointer<QBWindowController> m_tableWindowController;
    std::function<void(const std::shared_ptr<MorrowDBC>&)> m_initialConnectionBlock;
    QPointer<TabDocument> m_currentDocument;
    bool m_expectsConnection = false;
    QLabel* m_documentTitleTextField = nullptr;
    QBSidebarSegmentedControl* m_sidebarSegmentedControl = nullptr;
    QPointer<QVariantAnimation> m_sidebarAnimation;
    int m_treeViewSplitPosition = 0;
    int m_lastTreeViewSplitPosition = -1;
    bool m_hasClosed = false;
    mutable QString m_windowIdentifier;
    // The saved frame a restore brought back, and what fitting it to the
    // screens made of it (empty when it fitted as it was).
    QRect m_restoredFrame;
    QRect m_fittedFrame;
};

Q_DECLARE_METATYPE(std::shared_ptr<MorrowDBC>)
