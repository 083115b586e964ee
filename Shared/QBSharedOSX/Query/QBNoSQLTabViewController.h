#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Query/QBNoSQLTabViewControllerDelegate.h>
#include <QBSharedOSX/Tabs/TabViewController.h>
#include <QBSharedOSX/NoSQL/QBNoSQLFilterViewController.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewControllerDelegate.h>
#include <QBSharedOSX/Tree/QBServerDatabaseCollectionPickerViewController.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBCore/Platform/QBError.h>

#include <QJsonObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <mutex>

class MorrowDatabaseClient;
class QBDatabaseResultSetHelper;
class QBDispatchGroup;
class QBNoSQLJsonResultsViewController;
class QBNoSQLTabViewController;
class QBQueryTabResultsViewController;
class QBSemaphore;
class QLabel;
class QPushButton;
namespace QBDispatch {
class Queue;
}

// What a run shares with its workers; the tab holds it, workers keep it
// alive after the tab is gone.
struct QBSHARED_EXPORT QBNoSQLTabRunState {
    QBNoSQLTabRunState();
    ~QBNoSQLTabRunState();
    std::shared_ptr<MorrowDatabaseClient> currentClient() const;
    void setCurrentClient(const std::shared_ptr<MorrowDatabaseClient>& client);

    mutable std::mutex mutex;
    std::shared_ptr<MorrowDatabaseClient> client;
    // One record-count refresh at a time; another is dropped meanwhile.
    std::unique_ptr<QBSemaphore> uiUpdateSemaphore;
    // Busy while a cancel is under way.
    std::unique_ptr<QBDispatchGroup> cancelDispatchGroup;
    std::shared_ptr<QBDispatch::Queue> queryExecutionQueue;
    std::atomic<quint64> lastResultSetCount{0};
    std::atomic<bool> isRunning{false};
    std::atomic<qint64> startTicks{0};
};

// The query tab of document databases: connection button and Execute over
// the filter form, the results area (grids, messages, "Results (JSON)") and
// a record-count line. A run goes through the connection pool on the tab's
// serial queue; Execute during a run cancels it. Main thread only.
class QBSHARED_EXPORT QBNoSQLTabViewController : public TabViewController,
                                                 public QBServerDatabaseCollectionPickerViewControllerDelegate,
                                                 public QBNoSQLFilterViewControllerDelegate,
                                                 public QBQueryTabResultsViewControllerDelegate {
    Q_OBJECT

public:
    explicit QBNoSQLTabViewController(QWidget* parent = nullptr);
    ~QBNoSQLTabViewController() override;

    // The collections of the details' database through the pool; blocks, so
    // on a worker. Nothing when the server could not be asked.
    static std::optional<QStringList> collectionsForDBC(const std::shared_ptr<MorrowDBC>& dbc);

    QBNoSQLTabViewControllerDelegate* serverDelegate() const { return m_serverDelegate; }
    // The window's Document, or any object answering the delegate's calls.
    void setServerDelegate(QObject* delegate) override;
    void setServerDelegate(QBNoSQLTabViewControllerDelegate* delegate);
    // Keeps a copy and refreshes the connection button.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) override;
    std::shared_ptr<MorrowDBC> dbc() const override { return TabViewController::dbc(); }
    // The tab filter: only its collection path is used after opening.
    const QBNoSQLFilter& filter() const { return m_tempFilter; }
    // Keeps the filter and runs it at once when asked.
    virtual void setFilter(const QBNoSQLFilter& filter, bool execute);
    QString selectedCollection() const;
    // The connection button's title.
    QString serverDatabaseDisplay() const;
    void showServerDatabaseSelector() override;
    bool hasResults() const;
    void onExecute(const QVariant& sender) override;
    void cancelExecution(const QVariant& sender);
    bool isCancelling() const;
    bool isRunning() const { return m_runState->isRunning.load(); }
    // Ends the runs' reports to this tab before it closes; its state file
    // goes with it, unless the application is ending.
    void cleanup() override;

    // The tab's state file, beside the query tabs' ones: the connection, the
    // database, the collection and the form, under "tabKind" "NoSQL".
    static QString tabKind();
    QJsonObject tabState() const;
    void saveTabState();
    // The form's texts of a state read back.
    void restoreForm(const QJsonObject& state);

    QBNoSQLFilterViewController* filterViewController() const { return m_filterViewController; }
    QBQueryTabResultsViewController* queryTabResultsViewController() const { return m_queryTabResultsViewController; }
    QBNoSQLJsonResultsViewController* jsonResultsViewController() const { return m_jsonResultsViewController; }
    QPushButton* serverAndDatabasePopupButton() const { return m_serverAndDatabasePopupButton; }
    QPushButton* executeButton() const { return m_executeButton; }
    QLabel* recordCountTextField() const { return m_recordCountTextField; }
    QLabel* recordCountWarningIcon() const { return m_recordCountWarningIcon; }
    QString recordCountText() const;
    bool hasRecordCountWarning() const { return m_recordCountWarning; }
    QBServerDatabaseCollectionPickerViewController* serverDatabaseCollectionPickerViewController() const
    {
        return m_picker;
    }
    std::shared_ptr<QBDatabaseResultSetHelper> resultSetHelper() const { return m_resultSetHelper; }
    const std::shared_ptr<QBNoSQLTabRunState>& runState() const { return m_runState; }
    // How many grid refreshes the record count asked for (tests watch it).
    int gridRefreshCount() const { return m_gridRefreshCount; }

    // Record-count refresh, from any thread; dropped while one is running.
    static void updateResults(const QPointer<QBNoSQLTabViewController>& tab,
                              const std::shared_ptr<QBNoSQLTabRunState>& state,
                              const std::shared_ptr<QBDatabaseResultSetHelper>& holder);
    void updateExecuteButtonTitle();
    void updateServerDatabaseDisplay();

    // QBServerDatabaseCollectionPickerViewControllerDelegate
    QList<std::shared_ptr<MorrowDBC>> allRootConnections(const QBDBCProtocolTest& protocol) override;
    QStringList databasesForDBC(const std::shared_ptr<MorrowDBC>& dbc) override;
    CollectionsLoader collectionsLoaderForDBC(const std::shared_ptr<MorrowDBC>& dbc) override;
    void changeServerByConnectionPath(const QStringList& connectionPath, bool apply) override;
    void closeServerDatabasePicker(QBServerDatabaseCollectionPickerViewController* picker) override;

    // QBNoSQLFilterViewControllerDelegate
    std::shared_ptr<MorrowDBC> dbcForFilterViewController(QBNoSQLFilterViewController* controller) override;
    QStringList columnsForCurrentlySelectedCollection() override;

    // QBQueryTabResultsViewControllerDelegate: nothing of these in this tab.
    void queryTabResultsViewControllerRequrestsHighlightRange(QBQueryTabResultsViewController*, QBRange) override {}
    void queryTabResultsViewControllerDisplayLabel(QBQueryTabResultsViewController*, const QString&) override {}
    void queryTabResultsViewControllerRequestsNewTab(QBQueryTabResultsViewController*,
                                                     const std::shared_ptr<MorrowQueryLoader>&, bool,
                                                     const QString&) override
    {
    }
    bool queryTabResultsViewControllerHandlesCustomQuerySort(QBQueryTabResultsViewController*,
                                                             QBResultSetViewController*,
                                                             const QList<QBSortDescriptor>&) override
    {
        return false;
    }
    void horizontalRulerDraggedToPoint(QBHorizontalResizer*, const QPointF&) override {}

Q_SIGNALS:
    // A run ended (its completion ran on the main thread).
    void queryExecutionDidFinish();
    // A cancel ended.
    void cancellationDidFinish();
    // The record-count line shows a new text.
    void recordCountTextChanged(const QString& text);

protected:
    void loadView() override;

private:
    void showAlert(const QString& message, const QString& informative, bool critical);
    void queryExecutionFinished(const QBError& error, const std::shared_ptr<MorrowDBC>& ranDbc);
    void setRecordCountText(const QString& text, bool warning);
    std::shared_ptr<MorrowDBC> dbcForConnectionId(const QString& connectionId) const;

    QBNoSQLTabViewControllerDelegate* m_serverDelegate = nullptr;
    QPointer<QObject> m_serverDelegateObject;
    QBNoSQLFilter m_tempFilter;
    std::shared_ptr<QBNoSQLTabRunState> m_runState;
    std::shared_ptr<QBDatabaseResultSetHelper> m_resultSetHelper;
    QPointer<QBServerDatabaseCollectionPickerViewController> m_picker;
    QPointer<QWidget> m_serverDatabasePopover;
    QPushButton* m_serverAndDatabasePopupButton = nullptr;
    QPushButton* m_executeButton = nullptr;
    QLabel* m_recordCountTextField = nullptr;
    QLabel* m_recordCountWarningIcon = nullptr;
    bool m_recordCountWarning = false;
    QBNoSQLFilterViewController* m_filterViewController = nullptr;
    QBQueryTabResultsViewController* m_queryTabResultsViewController = nullptr;
    QBNoSQLJsonResultsViewController* m_jsonResultsViewController = nullptr;
    int m_gridRefreshCount = 0;
    bool m_applicationIsTerminating = false;
};
