#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Query/QBQueryRunCount.h>
#include <QBSharedOSX/Controls/QBQuerySplitView.h>
#include <QBSharedOSX/Tabs/TabViewController.h>
#include <QBSharedOSX/Editor/QBTextViewMenuHelperDelegate.h>
#include <QBSharedOSX/Popover/QBResizablePopover.h>
#include <QBSharedOSX/Query/QBQueryFavoriteDesignerWindowController.h>
#include <QBSharedOSX/Query/QBQueryHistoryViewController.h>
#include <QBSharedOSX/Query/QBQueryRun.h>
#include <QBSharedOSX/Query/QBQueryRunState.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewControllerDelegate.h>
#include <QBSharedOSX/ConnectionWindow/MorrowSSHDelegateHelperProtocol.h>

#include <MorrowHelpers/ResultSet/QBSpecifiedQueryModifiers.h>
#include <MorrowCore/Formatter/MorrowQueryFormatterSettings.h>
#include <QBCore/Concurrency/QBMainThreadReporter.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBRange.h>

#include <QJsonObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class MorrowDatabaseClient;
class QBDatabaseAutocompleteEntry;
class QBFavoriteQuery;
class QBLoadingKeyHolder;
class QBQueryFavoriteDesignerWindowController;
class QBQueryHistoryViewController;
class QBQueryLoader;
class QBQueryTabAliasHighlightHelper;
class QBResizablePopover;
class QFrame;
class QLineEdit;
class QueryHistoryDelegate;
class QBServerDatabasePickerViewControllerDelegate;
class SQLDatabasePickerDataManager;
class QAction;
class QBDatabaseResultSetHelper;
class QBDispatchGroup;
class QBQueryDetails;
class QBQuerySplitter;
class QBScriptFileReader;
class QBQueryTabQueryViewController;
class QBNoSQLJsonResultsViewController;
class QBQueryTabResultsViewController;
class QBSemaphore;
class QBTextView;
class QBTextViewCompletionDelegateHelper;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QueryTabViewControllerDelegate;
class SQLHighlighter;

// The controller of one SQL query tab: the editor pane above the results
// area in a split view, a toolbar (Favorites, History, the Execute split
// button and the server/database button) and a status line. It runs the
// editor's statements through the connection pool on its own client, in the
// background, shows live progress and can cancel. Main thread only.
class QBSHARED_EXPORT QBQueryTabViewController : public TabViewController,
                                                 public QBQueryTabResultsViewControllerDelegate,
                                                 public QBQuerySplitViewDelegate,
                                                 public QBSplitViewDelegate,
                                                 public QBTextViewMenuHelperDelegate,
                                                 public MorrowSSHDelegateHelperProtocol {
    Q_OBJECT

public:
    static constexpr double kCollapsedResultsHeight = 30;
    static constexpr double kMinimumEditorHeight = 100;

    explicit QBQueryTabViewController(QWidget* parent = nullptr);
    ~QBQueryTabViewController() override;

    // ---- Owner ----
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) override;
    // The SSH login questions of a tunnel a run opens are asked on the tab's window.
    QWidget* windowForDelegateHelper(MorrowSSHDelegateHelper& helper) override;
    // The details the tab's own client just ran with: that client serves
    // them, whatever the connector's equality says, so it stays.
    void adoptRunDetails(const std::shared_ptr<MorrowDBC>& dbc);
    std::shared_ptr<MorrowDBC> dbc() const override { return TabViewController::dbc(); }
    void setServerDelegate(QObject* delegate) override;
    void setServerDelegate(QueryTabViewControllerDelegate* delegate);
    QueryTabViewControllerDelegate* serverDelegate() const;
    QString currentQuery() const override;
    // For the clean text itself (shared, as cleanQueryText() gives it), only
    // the part edited since it was taken is read.
    bool queryTextIs(const QString& text) override;
    std::function<QString()> queryTextSnapshot() const override;
    QString currentSQL() const { return currentQuery(); }
    void setQueryText(const QString& text) override;
    // A text longer than loadInPiecesLength goes in a piece at a time: its
    // first screen at once, so it shows as soon as it is read, then a piece
    // per turn of the event loop, each a few milliseconds, so the window
    // stays live. Meanwhile the editor is read-only and the status bar says
    // how much is in; anything else that sets the text first puts the rest
    // in at once.
    void loadQueryText(const QString& text, const std::function<void()>& whole) override;
    bool isLoadingQueryText() const override { return bool(m_textLoad); }
    void showQueryTextStart(const QString& start) override;
    void finishLoadingQueryText() override;
    void afterQueryTextLoads(const std::function<void()>& action) override;
    static constexpr qsizetype loadInPiecesLength = 1024 * 1024;
    // Where a piece of a text loading in pieces that starts at from ends:
    // after the last line feed within length characters of it, else (a line
    // longer than that, or lines ended by CRs) at length, never inside a
    // character's surrogate pair nor between the CR and LF of a line end.
    static qsizetype queryTextPieceEnd(const QString& text, qsizetype from, qsizetype length);
    void clearUndoHistory() override;
    void replaceQueryTextAsEdit(const QString& text) override;
    void endTypingRun() override;
    void setCurrentQuery(const QString& text) { setQueryText(text); }
    void focusQuery() override;
    QPlainTextEdit* queryEditor() const override;
    void setCaretPosition(qint64 position) override;
    void setFileStatus(const QString& format, const QString& notice) override;
    void doFocusQuery();
    bool isQueryFirstResponder() const;
    bool hasResults() const;
    void hasLostFocus() override;
    void hasReceivedFocus() override;
    void cleanup() override;
    bool isClosed() const { return m_isClosed; }
    QWidget* windowForDelegateHelper() const;

    // ---- Running ----
    Q_INVOKABLE void onExecute(const QVariant& sender) override;
    Q_INVOKABLE void onExecuteAllQueries(const QVariant& sender);
    Q_INVOKABLE void onExecuteCurrentQuery(const QVariant& sender);
    void startQueryExecution(qint64 queryExecutionStyle);
    void startQueryExecution(qint64 queryExecutionStyle, const QBSpecifiedQueryModifiersPtr& modifiers);
    // Runs a script from its file on the tab's connection, as Run All runs
    // the editor's text (progress, Cancel, the stop at the first error), the
    // reader handing out its statements a piece of the file at a time; the
    // editor's text is neither read nor changed.
    void runScriptFile(const std::shared_ptr<QBScriptFileReader>& reader);
    Q_INVOKABLE void cancelExecution(const QVariant& sender);
    bool isRunning() const { return m_isRunning; }
    bool isCancelling() const;
    // The finished state of a run (main thread).
    void queryExecutionFinished(const QBError& error, bool expanding, const std::shared_ptr<MorrowDatabaseClient>& client);
    void updateUIAfterQuery();
    const std::shared_ptr<QBQueryRunState>& runState() const { return m_runState; }
    std::shared_ptr<QBDatabaseResultSetHelper> resultSetHelper() const { return m_resultSetHelper; }

    // ---- Progress, titles ----
    void updateResultsFromTimer();
    void updateResultTimer();
    void updateExecuteButtonTitle();
    QString runButtonTitleWithShortcut(const QString& title) const;
    QString statusText() const;
    QString executeButtonTitle() const;
    bool isExecuteButtonEnabled() const;
    QAction* executeMenuItem() const { return m_executeMenuItem; }
    QAction* executeAllMenuItem() const { return m_executeAllMenuItem; }
    QAction* executeCurrentMenuItem() const { return m_executeCurrentMenuItem; }
    QAction* favoriteAddCurrentMenuItem() const { return m_favoriteAddCurrentMenuItem; }
    QTimer* updateResultsTimer() const { return m_updateResultsTimer; }
    int beepCount() const { return m_beepCount; }

    // ---- Statements ----
    void queryForSelectionRange(QBRange editedRange, qint64 startIndex);
    void updateEntireQuerySelectionRange();
    void textViewDidChangeSelection();

    // ---- Split ----
    bool areResultsVisible() const override;
    void setResultsVisible(bool visible) override;
    void toggleResultsMessagesTab() override;
    // From the editor to the first result's grid (the results shown first
    // when hidden, the messages when there is no grid), and from anywhere in
    // the results back to the editor.
    void switchFocusBetweenQueryAndResults() override;
    void collapseResults() override;
    void expandResults() override;
    void expandResults(double position);
    void restoreSplitViewSize(const QVariant& size);
    void splitViewFinishedResizing();
    virtual void storeSplitViewPosition(QBQuerySplitView* splitView);
    QBQuerySplitView* mainSplitView() const { return m_mainSplitView; }
    // The results pane's height (the height below divider 0).
    double resultsPaneHeight() const;

    // ---- Panes ----
    QBQueryTabQueryViewController* queryViewController() const { return m_queryViewController; }
    QBQueryTabResultsViewController* queryTabResultsViewController() const { return m_queryTabResultsViewController; }
    // The "Results (JSON)" pane, while the tab runs on a document database.
    QBNoSQLJsonResultsViewController* noSQLJsonResultsViewController() const;
    QBTextView* queryTextView() const;
    Q_INVOKABLE void onFilterResults(const QVariant& sender) override;

    // QBQueryTabResultsViewControllerDelegate
    void queryTabResultsViewControllerRequrestsHighlightRange(QBQueryTabResultsViewController* area,
                                                              QBRange range) override;
    void queryTabResultsViewControllerDisplayLabel(QBQueryTabResultsViewController* area, const QString& label) override;
    void queryTabResultsViewControllerRequestsNewTab(QBQueryTabResultsViewController* area,
                                                     const std::shared_ptr<MorrowQueryLoader>& loader,
                                                     bool executeOnQueryLoaded, const QString& tabTitle) override;
    bool queryTabResultsViewControllerHandlesCustomQuerySort(QBQueryTabResultsViewController* area,
                                                             QBResultSetViewController* grid,
                                                             const QList<QBSortDescriptor>& sort) override;
    void queryTabResultsViewControllerRowsChanged(QBQueryTabResultsViewController* area) override;
    void horizontalRulerDraggedToPoint(QBHorizontalResizer* resizer, const QPointF& point) override;

    // QBQuerySplitViewDelegate, QBSplitViewDelegate
    void userBeganDragging(QBQuerySplitView* splitView) override;
    void userFinishedDragging(QBQuerySplitView* splitView) override;
    void splitViewDidResizeSubviews(QBQuerySplitView* splitView) override;
    // The window resize rule: a collapsed results pane stays 30 points.
    void splitViewResizeSubviewsWithOldSize(int oldHeight, int newHeight, int oldDividerPosition);

    // ---- Loaders, scripts and text commands ----
    // Makes the editor read-only until the loader reports; runs the text
    // once it arrives when asked to.
    void setQueryLoader(const std::shared_ptr<QBQueryLoader>& loader, bool executeOnQueryLoaded);
    std::shared_ptr<QBQueryLoader> internalQueryLoader() const { return m_internalQueryLoader; }
    bool executeOnQueryLoaded() const { return m_executeOnQueryLoaded; }
    // The loader's reports, on the main thread (a null text failed silently).
    void queryLoaderLoadedQuery(const QString& text, bool shouldFormat);
    void queryLoaderDidFail(const QBError& error);
    // The editor's text as it stands reads at most this many rows (a loader's
    // rowLimit); a run of that text that reaches it says only the first rows
    // are shown. 0: no limit.
    void setRowLimitOfQuery(quint64 rowLimit);
    // Replaces the whole text (then writes the state file) or a range of it,
    // undoably when the editor agrees.
    void doSetCurrentQuery(const QString& text);
    void doSetCurrentQuery(const QString& text, QBRange replaceRange);
    void setQueryAndSelectAll(const QString& text);
    // From any thread.
    void setCurrentQueryFromAnyThread(const QString& text);
    bool initialQueryHasBeenSet() const { return m_initialQueryHasBeenSet; }
    const QString& cleanQueryText() const { return m_cleanQueryText; }
    // Script commands of the context menu: the sender's data is the
    // completion entry of a table; anything else does nothing.
    void onSelectTopRows(QObject* sender);
    void onScriptCreate(QObject* sender);
    void onScriptDrop(QObject* sender);
    void onScriptDropAndCreate(QObject* sender);
    void onFormatQuery(const QVariant& sender) override;
    void onUppercaseText(const QVariant& sender) override;
    void onLowercaseText(const QVariant& sender) override;
    void onCommentUncomment(const QVariant& sender) override;
    // QBTextViewMenuHelperDelegate
    void initializeMenu(QBTextView* textView, QMenu* menu) override;
    std::optional<QString> formatQuery(const QString& text) override;
    FormatJob formatQueryJob() override;
    std::unique_ptr<FormatProgress> beginFormatProgress(QWidget* window, std::function<void()> cancel) override;
    bool debugLoadForeignKeys() override;

    // ---- Edited state and the tab state file ----
    void textDidChange();
    // A tab titled after a table its text no longer names takes an untitled title.
    void retitleWhenTheObjectIsGone(TabModel* model);
    void textDidEndEditing();
    void markCurrentQueryAsClean();
    void updateAliasHighlighting();
    QString pathForRecoveryFile() const;
    QString tabRecoveryURL() const { return pathForRecoveryFile(); }
    void removeRecoveryFile();
    // Set when the application quits: the state file then outlives the tab.
    void setApplicationIsTerminating(bool terminating) { m_applicationIsTerminating = terminating; }
    void updateCachedQuery();
    virtual void doUpdateCache();
    // The state file's object as it would be written now.
    QJsonObject tabState() const;
    QTimer* cacheDebounce() const { return m_cacheDebounce; }

    // ---- History and favourites ----
    void addQueryToHistory(const QString& text);
    void showHistory() override;
    void onHistoryButton();
    void historyPopoverDidClose();
    QBResizablePopover* historyPopover() const { return m_historyPopover; }
    QBQueryHistoryViewController* queryHistoryViewController() const { return m_queryHistoryViewController; }
    // The popover's size from the stored one, within the minimum and maximum.
    static QSize historyPopoverSize(const QSize& stored, const QSize& maximum);
    void historyRestoreQuery(const QString& text);
    void historyRestoreAndExecuteQuery(const QString& text);
    void historyInsertOrReplace(const QString& text);
    void historyRestoreQueryInNewTab(const QString& text);
    // Whether the history offers restoring into a new tab; unanswered by default.
    virtual std::optional<bool> queryHistoryViewControllerAllowsRestoreInNewTab(QBQueryHistoryViewController*)
    {
        return std::nullopt;
    }
    void onFavoritesButton();
    void updateFavoritesMenu();
    void onFavoriteItem(const std::shared_ptr<QBFavoriteQuery>& favorite);
    void onAddCurrentAsFavorites();
    void onEditFavorites();
    QMenu* favoriteQueryMenu() const { return m_favoriteQueryMenu; }
    QLineEdit* favoriteQuerySearchField() const { return m_favoriteQuerySearchField; }
    QBQueryFavoriteDesignerWindowController* favoritesEditor() const { return m_favoritesEditor; }
    // The text "Add current query as favorite" would add; null when none.
    QString currentFavoriteCandidate() const;

    // ---- Server and database switching ----
    void onServerDatabaseButton();
    void showServerDatabaseSelector() override;
    void updateServerDatabaseDisplay();
    QString generateServerDatabaseDisplay(const std::shared_ptr<MorrowDBC>& dbc) const;
    QString serverDatabaseButtonTitle() const;
    QList<std::shared_ptr<MorrowDBC>> allRootConnections() const;
    QStringList databasesForDBC(const std::shared_ptr<MorrowDBC>& dbc) const;
    // Applying a choice that ends the tab's session asks first about the
    // transaction the session holds (see QBOpenTransactions).
    void changeServerByConnectionPath(const QStringList& path, bool apply);
    void closeServerDatabasePicker();
    QStringList allServers() const;
    QString currentConnectionId() const;
    QString currentSelectedDatabase() const;
    void hideServerDropdown();
    void updateButtonVisbility();
    SQLDatabasePickerDataManager* databasePickerMananger() const { return m_databasePickerMananger.get(); }
    const QString& serverPickerDisplay() const { return m_serverPickerDisplay; }

    // ---- Temporary tables ----
    // The editor highlights the temporary tables a run of the tab created.
    void refreshTempTables(const std::shared_ptr<MorrowDBC>& dbc);

Q_SIGNALS:
    // The text the loader produced is in the editor (or its error).
    void queryLoaded();
    // A run's finishing step has run (tests and the screenshot wait for it).
    void queryExecutionDidFinish();

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Gives the tab the chosen details; its session goes with the old ones.
    void switchConnection(const std::shared_ptr<MorrowDBC>& chosen);
    // The editor's text becomes the clean text, which the edited mark is told from.
    void setCleanQueryText(QBTextView* editor);
    // Whether the editor reads as the clean text.
    bool textIsClean(QBTextView* editor);
    // The formatter's settings from the preferences and the completion lists.
    std::shared_ptr<MorrowQueryFormatterSettings> formatterSettings(const std::shared_ptr<MorrowDBC>& details);
    // setDbc, keeping the tab's client for the details its own run reports.
    void applyDbc(const std::shared_ptr<MorrowDBC>& dbc, bool fromOwnRun);
    void loadToolbarControls();
    void themeChanged();
    void preferencesChanged();
    void autoCompleteUpdated(const QString& description);
    void setMenuItem(QAction* item, const QString& title, const QString& shortcutDisplay);
    void setDividerPosition(double position);
    void setStatus(const QString& text, bool warning);
    void showAlert(const QString& message, const QString& informative);
    // A run's outcome, back on the main thread while the tab is open.
    void queryRunFinished(const QBQueryRun::Outcome& outcome, bool expanding);
    void releaseResultSetHelperInBackground();
    // Adds the JSON pane for a document-database client, removes it for any other.
    void updateJsonResultsPane(const std::shared_ptr<MorrowDBC>& dbc);
    void beep();
    void setServerDatabaseButtonTitle();
    void runScriptCommand(QObject* sender, int command);
    void finishLoading();
    void beginFavoritesEditor(QBQueryFavoriteDesignerWindowController* editor);

    std::shared_ptr<QBQueryRunState> m_runState;
    QueryTabViewControllerDelegate* m_serverDelegate = nullptr;
    QPointer<QObject> m_serverDelegateObject;
    QBQueryTabQueryViewController* m_queryViewController = nullptr;
    QBQueryTabResultsViewController* m_queryTabResultsViewController = nullptr;
    QPointer<QBNoSQLJsonResultsViewController> m_noSQLJsonResultsViewController;
    QBQuerySplitView* m_mainSplitView = nullptr;
    QWidget* m_queryView = nullptr;
    QWidget* m_resultsView = nullptr;
    QLabel* m_recordCountTextField = nullptr;
    QLabel* m_statusIcon = nullptr;
    // The file's form and what another program did to it.
    QLabel* m_fileNoticeLabel = nullptr;
    QFrame* m_fileStatusSeparator = nullptr;
    QLabel* m_fileFormatLabel = nullptr;
    QPushButton* m_serverAndDatabasePopupButton = nullptr;
    QToolButton* m_executeButton = nullptr;
    QToolButton* m_historyButton = nullptr;
    QToolButton* m_favoriteButton = nullptr;
    QMenu* m_executeMenu = nullptr;
    QAction* m_executeMenuItem = nullptr;
    QAction* m_executeAllMenuItem = nullptr;
    QAction* m_executeCurrentMenuItem = nullptr;
    QAction* m_formatQueryMenuItem = nullptr;
    QAction* m_favoriteAddCurrentMenuItem = nullptr;
    QTimer* m_updateResultsTimer = nullptr;
    QTimer* m_splitFinishedDebounce = nullptr;
    // Results expanded before the tab had its size (a run started as the tab
    // appears): the editor's share to give once it has one, so the resize
    // does not read the squeezed pane as collapsed.
    std::optional<double> m_pendingEditorShare;
    // Counts expands and collapses, so a deferred collapse yields to a later run's expand.
    quint64 m_resultsLayoutChanges = 0;
    QTimer* m_entireSelectionDebounce = nullptr;
    std::shared_ptr<QBTextViewCompletionDelegateHelper> m_completionHelper;
    std::shared_ptr<SQLHighlighter> m_highlighter;
    std::shared_ptr<QBDatabaseResultSetHelper> m_resultSetHelper;
    std::shared_ptr<QBQuerySplitter> m_querySplitter;
    QList<std::shared_ptr<QBQueryDetails>> m_currentQueryMetadata;
    QList<QBNotificationCenter::ObserverId> m_observers;
    QString m_recordSetTextFieldBackup;
    // The text a loader with a row limit put in the editor (a table's first
    // rows from the tree), and that limit; while the editor holds that text a
    // run of it shows only the first rows.
    QString m_limitedQueryText;
    quint64 m_limitedQueryRows = 0;
    // The limit of the run under way or last finished; 0 for none.
    quint64 m_runRowLimit = 0;
    // Whether the last finished run reached it, and how it ended.
    bool m_runReachedRowLimit = false;
    bool m_lastRunFailed = false;
    // The editor's text revision when the last run began.
    int m_runTextRevision = -1;
    // The run under way or last finished ran a script from its file: its
    // errors name places in the file, not in the editor.
    bool m_runIsFromFile = false;
    void startRun(qint64 style, const QBSpecifiedQueryModifiersPtr& modifiers,
                  const std::shared_ptr<QBScriptFileReader>& scriptFile);
    // True when the run waits for a password asked for first; it starts once given.
    bool askForPasswordBeforeRun(qint64 style, const QBSpecifiedQueryModifiersPtr& modifiers,
                                 const std::shared_ptr<QBScriptFileReader>& scriptFile);
    // A grid's apply or delete changed rows since the last run finished.
    bool m_rowsChangedSinceRun = false;
    // The status text of the last finished run with the rows its sets hold now.
    QString currentFinishedStatusText() const;
    // What the last finished run ran, and where it stopped.
    QBQueryRunCount m_finishedRunCount;
    bool m_isRunning = false;
    // A server-side sort waits for the next turn of the event loop to run.
    bool m_customSortPending = false;
    bool m_isClosed = false;
    // The password of a connection that keeps none was asked for this tab.
    bool m_passwordAsked = false;
    // The password typed for the run going on, until its connect shows
    // whether the server took it.
    std::optional<QString> m_typedPassword;
    // The run's connect said whether the typed password was right: a
    // session made hands it to every copy of the details, a failed connect
    // forgets it so the next run asks again.
    void settleTypedPassword();
    bool m_isCurrentlySettingQuery = false;
    bool m_initialQueryHasBeenSet = false;
    bool m_executeOnQueryLoaded = false;
    bool m_editedSinceLastAliasHighlight = false;
    bool m_hideServerDropdown = false;
    QString m_cleanQueryText;
    // A text going in a piece at a time: what is in so far, what runs once
    // it is whole, and the undo state to give back.
    struct TextLoad {
        QString text;
        qsizetype loaded = 0;
        std::function<void()> whole;
        QList<std::function<void()>> after;
        bool undoable = false;
        // Only the start, shown before the whole text is read.
        bool start = false;
    };
    std::unique_ptr<TextLoad> m_textLoad;
    bool m_loadingPiece = false;
    void loadNextPieces(bool all);
    void queueNextPieces();
    void dropQueryTextStart();
    QString m_serverPickerDisplay;
    std::shared_ptr<QBQueryLoader> m_internalQueryLoader;
    // Hands a loader's text to the tab on the main thread, or to nobody once it is gone.
    class LoaderDelegate;
    std::shared_ptr<LoaderDelegate> m_loaderDelegate;
    // The keys typed while a text known up front comes in (owned by the tab).
    QBLoadingKeyHolder* m_loadingKeys = nullptr;
    std::shared_ptr<QBQueryTabAliasHighlightHelper> m_aliasHighlightHelper;
    std::unique_ptr<SQLDatabasePickerDataManager> m_databasePickerMananger;
    std::unique_ptr<QueryHistoryDelegate> m_historyDelegate;
    std::unique_ptr<QBServerDatabasePickerViewControllerDelegate> m_pickerDelegate;
    QPointer<QBResizablePopover> m_historyPopover;
    QPointer<QBQueryHistoryViewController> m_queryHistoryViewController;
    QPointer<QBQueryFavoriteDesignerWindowController> m_favoritesEditor;
    QMenu* m_favoriteQueryMenu = nullptr;
    QLineEdit* m_favoriteQuerySearchField = nullptr;
    QAction* m_favoriteSeperatorMenuItem = nullptr;
    QTimer* m_cacheDebounce = nullptr;
    QTimer* m_aliasDebounce = nullptr;
    bool m_applicationIsTerminating = false;
    int m_beepCount = 0;
};
