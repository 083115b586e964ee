#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Controls/QBQuerySplitView.h>
#include <QBSharedOSX/Documents/TabViewController.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewControllerDelegate.h>

#include <MorrowHelpers/ResultSet/QBSpecifiedQueryModifiers.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBRange.h>

#include <QPointer>

#include <atomic>
#include <memory>
#include <mutex>

class MorrowDatabaseClient;
class QAction;
class QBDatabaseResultSetHelper;
class QBDispatchGroup;
class QBQueryDetails;
class QBQuerySplitter;
class QBQueryTabQueryViewController;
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

// What a run shares between the tab on the main thread and the threads that
// work for it. The worker and the cancel queue hold it, never the tab, so a
// tab that closes mid-run leaves them nothing dangling.
struct QBSHARED_EXPORT QBQueryTabRunState {
    QBQueryTabRunState();
    ~QBQueryTabRunState();
    std::shared_ptr<MorrowDatabaseClient> currentClient() const;
    void setCurrentClient(const std::shared_ptr<MorrowDatabaseClient>& client);

    mutable std::mutex mutex;
    std::shared_ptr<MorrowDatabaseClient> client;
    std::atomic<quint64> currentQueryIndex{0};
    std::atomic<quint64> totalQueriesToExecute{0};
    // Held while a run of the tab is working.
    std::unique_ptr<QBSemaphore> queryOperationSemaphore;
    // Busy while a cancel is in progress.
    std::unique_ptr<QBDispatchGroup> cancelDispatchGroup;
    std::atomic<bool> closed{false};
    // A worker of this tab has not returned yet.
    std::atomic<bool> workerActive{false};
    // Coalesce the client's reports: one main-thread update queued at a time.
    std::atomic<bool> resultsUpdateQueued{false};
    std::atomic<bool> messagesUpdateQueued{false};
};

// The controller of one SQL query tab: the editor pane above the results
// area in a split view, a toolbar (Favorites, History, the Execute split
// button and the server/database button) and a status line. It runs the
// editor's statements through the connection pool on its own client, in the
// background, shows live progress and can cancel. Main thread only.
class QBSHARED_EXPORT QBQueryTabViewController : public TabViewController,
                                                 public QBQueryTabResultsViewControllerDelegate,
                                                 public QBQuerySplitViewDelegate,
                                                 public QBSplitViewDelegate {
    Q_OBJECT

public:
    static constexpr double kCollapsedResultsHeight = 30;
    static constexpr double kMinimumEditorHeight = 100;

    explicit QBQueryTabViewController(QWidget* parent = nullptr);
    ~QBQueryTabViewController() override;

    // ---- Owner ----
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) override;
    std::shared_ptr<MorrowDBC> dbc() const override { return TabViewController::dbc(); }
    void setServerDelegate(QObject* delegate) override;
    void setServerDelegate(QueryTabViewControllerDelegate* delegate);
    QueryTabViewControllerDelegate* serverDelegate() const;
    QString currentQuery() const override;
    QString currentSQL() const { return currentQuery(); }
    void setQueryText(const QString& text) override;
    void setCurrentQuery(const QString& text) { setQueryText(text); }
    void focusQuery() override;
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
    Q_INVOKABLE void cancelExecution(const QVariant& sender);
    bool isRunning() const { return m_isRunning; }
    bool isCancelling() const;
    // The finished state of a run (main thread).
    void queryExecutionFinished(const QBError& error, bool expanding, const std::shared_ptr<MorrowDatabaseClient>& client);
    void updateUIAfterQuery();
    const std::shared_ptr<QBQueryTabRunState>& runState() const { return m_runState; }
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
    void horizontalRulerDraggedToPoint(QBHorizontalResizer* resizer, const QPointF& point) override;

    // QBQuerySplitViewDelegate, QBSplitViewDelegate
    void userBeganDragging(QBQuerySplitView* splitView) override;
    void userFinishedDragging(QBQuerySplitView* splitView) override;
    void splitViewDidResizeSubviews(QBQuerySplitView* splitView) override;
    // The window resize rule: a collapsed results pane stays 30 points.
    void splitViewResizeSubviewsWithOldSize(int oldHeight, int newHeight, int oldDividerPosition);

Q_SIGNALS:
    // A run's finishing step has run (tests and the screenshot wait for it).
    void queryExecutionDidFinish();

protected:
    void loadView() override;

private:
    void loadToolbarControls();
    void themeChanged();
    void preferencesChanged();
    void autoCompleteUpdated(const QString& description);
    void setMenuItem(QAction* item, const QString& title, const QString& shortcutDisplay);
    void setDividerPosition(double position);
    void setStatus(const QString& text, bool warning);
    void showAlert(const QString& message, const QString& informative);
    void releaseResultSetHelperInBackground();
    void beep();
    void setServerDatabaseButtonTitle();

    std::shared_ptr<QBQueryTabRunState> m_runState;
    QueryTabViewControllerDelegate* m_serverDelegate = nullptr;
    QPointer<QObject> m_serverDelegateObject;
    std::unique_ptr<QueryTabViewControllerDelegate> m_documentAdapter;
    QBQueryTabQueryViewController* m_queryViewController = nullptr;
    QBQueryTabResultsViewController* m_queryTabResultsViewController = nullptr;
    QBQuerySplitView* m_mainSplitView = nullptr;
    QWidget* m_queryView = nullptr;
    QWidget* m_resultsView = nullptr;
    QLabel* m_recordCountTextField = nullptr;
    QLabel* m_statusIcon = nullptr;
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
    QTimer* m_entireSelectionDebounce = nullptr;
    std::shared_ptr<QBTextViewCompletionDelegateHelper> m_completionHelper;
    std::shared_ptr<SQLHighlighter> m_highlighter;
    std::shared_ptr<QBDatabaseResultSetHelper> m_resultSetHelper;
    std::shared_ptr<QBQuerySplitter> m_querySplitter;
    QList<std::shared_ptr<QBQueryDetails>> m_currentQueryMetadata;
    QList<QBNotificationCenter::ObserverId> m_observers;
    QString m_recordSetTextFieldBackup;
    bool m_isRunning = false;
    bool m_isClosed = false;
    bool m_isCurrentlySettingQuery = false;
    bool m_applicationIsTerminating = false;
    int m_beepCount = 0;
};
