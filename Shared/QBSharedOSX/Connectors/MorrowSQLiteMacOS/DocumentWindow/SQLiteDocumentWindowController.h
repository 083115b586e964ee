#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Document/SQLiteDocument.h>
#include <MorrowSQLiteMacOS/Document/SQLiteDocumentWindowHooks.h>
#include <MorrowSQLiteMacOS/Outline/SQLiteDatabaseTreeViewController.h>
#include <MorrowSQLiteMacOS/Outline/DatabaseTreeViewDelegate.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteTabViewController.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteTabViewDelegate.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QBCSVImportHelper;
class QMenuBar;
class QTimer;
class SQLiteDatabaseConnectionDetails;
class XcodeLikeSplitView;

// The window of an SQLite document: the outline on the left and the tabs on
// the right in a sidebar split view, its title, the frame it remembers per
// file name, the menu commands that reach it through the responder chain,
// the commands of the outline, imports, and the hand-over to the export and
// comparison windows. It is the document's window hooks. Main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteDocumentWindowController : public QMainWindow,
                                                               public SQLiteDocumentWindowHooks,
                                                               public DatabaseTreeViewDelegate,
                                                               public SQLiteTabViewDelegate {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 480;
    static constexpr int kMinimumHeight = 360;

    // Who runs the document's exports ("onExportMySQL", "onExportCSV",
    // "onExportXML", "onExportJson", "onExportSQLite2") and its comparison
    // window; registered at start-up by the part that builds those windows.
    using ExportHandler = std::function<void(SQLiteDocument* document, const QByteArray& action)>;
    using CompareHandler = std::function<void(SQLiteDocument* document,
                                              const std::shared_ptr<SQLiteDatabaseConnectionDetails>& target)>;
    static void setExportHandler(ExportHandler handler);
    static void setCompareHandler(CompareHandler handler);
    // Gives each new window the application's menu bar, whose items reach the
    // window through the responder chain; set by the application.
    using MenuBarInstaller = std::function<void(QMenuBar* menuBar)>;
    static void setMenuBarInstaller(MenuBarInstaller installer);

    explicit SQLiteDocumentWindowController(SQLiteDocument* document, QWidget* parent = nullptr);
    ~SQLiteDocumentWindowController() override;

    // Makes every document opened from now on get a window of this class.
    static void registerWindowFactory();
    // Opens the file as a document in a window of its own, shown. The
    // window owns the document and closes when the opening fails.
    static SQLiteDocumentWindowController* openDocumentWithURL(const QUrl& url);

    // "  folder/name" ("  name" with the SCREENSHOT argument), "//" collapsed.
    static QString documentTitleText(const QUrl& fileURL, bool screenshot);
    // "WindowRect_v3_<file name>".
    static QString saveFileKeyForURL(const QUrl& fileURL);
    // The frame a window must take, or none when it fits: the size check,
    // on the given screen's available area (null: no screen); a window not
    // restored opens at least as large as its controls ask, where the
    // screen has room.
    static std::optional<QRect> requiredFrame(const QRect& frame, const QSize& windowMinimum, bool fromRestore,
                                              const std::optional<QRect>& screenVisibleFrame, const QSize& controls = {});

    SQLiteDocument* document() const { return m_document; }
    SQLiteDatabaseTreeViewController* databaseTreeViewController() const { return m_databaseTreeViewController; }
    SQLiteTabViewController* tabViewController() const { return m_tabViewController; }
    XcodeLikeSplitView* splitView() const { return m_splitView; }
    bool isBrowsingVersions() const { return m_isBrowsingVersions; }

    void populateUI();
    void updateTitle() override;
    void updateUI() override;
    QString documentTitleString() const;
    QString saveFileKey() const;
    void restoreWindowSize();
    // The screen area the size check uses; tests set one.
    void setScreenVisibleFrameOverride(const std::optional<QRect>& frame) { m_screenOverride = frame; }
    void ensureWindowMeetsMinimumSize(bool fromRestore);
    void windowWillEnterVersionBrowser();
    void windowDidExitVersionBrowser();
    // The first pane keeps at least 100 points.
    static int splitViewConstrainMinCoordinate(int proposed, int dividerIndex);

    // Menu commands (through the responder chain).
    int selectedTab() const override;
    Q_INVOKABLE void onSchema(const QVariant& sender);
    Q_INVOKABLE void onData(const QVariant& sender);
    Q_INVOKABLE void onQuery(const QVariant& sender);
    Q_INVOKABLE void onStructure(const QVariant& sender);
    // Ctrl+1 to Ctrl+4 (the tab-switching keys of every window): Schema,
    // Data, Query and Structure; the number is the sender, from 0.
    Q_INVOKABLE void globalSwitchToSpecificTabEvent(const QVariant& sender);
    Q_INVOKABLE void onExecuteQueryMenuItem(const QVariant& sender);
    Q_INVOKABLE void onCommentUncommentMenuItem(const QVariant& sender);
    Q_INVOKABLE void onFormatQueryMainMenuItem(const QVariant& sender);
    // The Query menu's case commands, for the query editor's selection.
    Q_INVOKABLE void onUppercaseText(const QVariant& sender);
    Q_INVOKABLE void onLowercaseText(const QVariant& sender);
    Q_INVOKABLE void onShowHistoryMenuItem(const QVariant& sender);
    Q_INVOKABLE void onFilterResultsMainMenuItem(const QVariant& sender);
    Q_INVOKABLE void onHideShowResults(const QVariant& sender);
    Q_INVOKABLE void onReloadDatabase(const QVariant& sender);
    Q_INVOKABLE void onCompareDatabase(const QVariant& sender);
    Q_INVOKABLE void onLoadExtension(const QVariant& sender);
    Q_INVOKABLE void onImportCSV(const QVariant& sender);
    Q_INVOKABLE void onImportJSON(const QVariant& sender);
    Q_INVOKABLE void onImportXML(const QVariant& sender);
    // The import command of a format that the Database menu's item of it
    // sends along the route: the handler and its name.
    struct ImportCommand {
        void (SQLiteDocumentWindowController::*handler)(const QVariant& sender);
        const char* name;
    };
    static ImportCommand importCommand(QBCSVImportHelper::Format format);
    Q_INVOKABLE void onExportMySQL(const QVariant& sender);
    // Names of their own: a focused grid answers onExportCSV and its kin
    // with its own rows.
    Q_INVOKABLE void onExportTablesAsCSV(const QVariant& sender);
    Q_INVOKABLE void onExportTablesAsXML(const QVariant& sender);
    Q_INVOKABLE void onExportTablesAsJSON(const QVariant& sender);
    Q_INVOKABLE void onExportSQLite2(const QVariant& sender);
    // The application quits (its documents already settled): the frame is
    // stored and the window steps aside.
    void prepareForQuit();
    // The toolbar's sidebar button: shows or hides the outline.
    Q_INVOKABLE void toggleSidebar();
    // The application menu's sidebar and close items.
    Q_INVOKABLE void onHideShowSidebar(const QVariant& sender);
    Q_INVOKABLE void onCloseWindow(const QVariant& sender);
    // "Close Tab": the window has no tab of its own to close, so it closes,
    // as a user pressing Ctrl+W expects.
    Q_INVOKABLE void onCloseTab(const QVariant& sender);
    Q_INVOKABLE bool validateMenuItem(const QByteArray& action, const QString& title) const;
    // The on/off mark of the tab items ("Schema", "Data", "Query", "Structure");
    // for the results item whether the Query tab shows its results, so it reads Hide.
    Q_INVOKABLE bool menuItemState(const QByteArray& action, const QString& title) const;
    void doToggleResults();
    void openPathComponent(const QUrl& url);
    void finishImportWithSuccess(bool success, const QString& generatedFilePath, const QBError& error);
    MorrowSQLiteDatabaseTreeEntryPointer currentSelectedTreeEntry() const;
    void handleEmptySelection();
    // The tabs follow the outline's selection (none: no table).
    void showSelectedItem(const MorrowSQLiteDatabaseTreeEntryPointer& item);
    // Beeps: tests count them.
    int beepCount() const { return m_beepCount; }

    // SQLiteDocumentWindowHooks
    void setTables(const QList<std::shared_ptr<SQLiteTable>>& tables, const QList<std::shared_ptr<SQLiteTable>>& views,
                   const QList<std::shared_ptr<SQLiteTable>>& systemTables) override;
    void storeDatabaseTreeState() override;
    void restoreDatabaseTreeState() override;
    void reloadDatabaseTree() override;
    void deselectAll() override;
    void selectTab(int tab) override;
    void setTabsDocument(SQLiteDocument* document) override;
    void setQueryTabDocument(SQLiteDocument* document) override;
    void restoredFromVersions() override;
    void setDataTabRequiresUpdate() override;
    void reloadDataTab() override;
    void reloadDDLTab() override;
    bool isQueryFirstResponder() const override;

    // DatabaseTreeViewDelegate
    void databaseTreeViewSelectedItemChanged(SQLiteDatabaseTreeViewController* tree,
                                             const MorrowSQLiteDatabaseTreeEntryPointer& item) override;
    void databaseTreeViewImportCSV(SQLiteDatabaseTreeViewController* tree) override;
    void databaseTreeViewImportXML(SQLiteDatabaseTreeViewController* tree) override;
    void databaseTreeViewImportJSON(SQLiteDatabaseTreeViewController* tree) override;
    void databaseTreeViewExportCSV(SQLiteDatabaseTreeViewController* tree) override;
    void databaseTreeViewExportXML(SQLiteDatabaseTreeViewController* tree) override;
    void databaseTreeViewExportJSON(SQLiteDatabaseTreeViewController* tree) override;
    void databaseTreeDidTruncateTable(SQLiteDatabaseTreeViewController* tree, const std::shared_ptr<SQLiteTable>& table) override;
    void databaseTreeViewRequestsUpdateUI(SQLiteDatabaseTreeViewController*) override { updateUI(); }

    // SQLiteTabViewDelegate
    std::optional<bool> tabViewControllerShouldSwitchToTab(SQLiteTabViewController*, int) override { return true; }
    void tabViewControllerDidSwitchToTab(SQLiteTabViewController*, int) override {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void runImport(QBCSVImportHelper::Format format);
    void runExport(const QByteArray& action);
    void onWindowWillClose();
    // The document went away under the window: its views go at once, since
    // their editors point into the document.
    void documentDestroyed();
    void beep();

    QPointer<SQLiteDocument> m_document;
    QMetaObject::Connection m_documentDestroyed;
    SQLiteDatabaseTreeViewController* m_databaseTreeViewController = nullptr;
    SQLiteTabViewController* m_tabViewController = nullptr;
    XcodeLikeSplitView* m_splitView = nullptr;
    std::unique_ptr<QBCSVImportHelper> m_importHelper;
    bool m_isBrowsingVersions = false;
    bool m_closed = false;
    // The document agreed to go / is being asked.
    bool m_closeApproved = false;
    bool m_closeAsked = false;
    // The grids' changes were applied or discarded for this close.
    bool m_gridEditsSettled = false;
    QTimer* m_resizeLogTimer = nullptr;
    QTimer* m_toggleResultsTimer = nullptr;
    std::optional<QRect> m_screenOverride;
    int m_beepCount = 0;
    // While the user is asked about (or applies) the Data tab's edits before
    // leaving its table: the outline's latest selection, shown once settled.
    bool m_leavingTable = false;
    MorrowSQLiteDatabaseTreeEntryPointer m_itemAfterLeaving;
    quint64 m_becameActiveObserver = 0;
};
