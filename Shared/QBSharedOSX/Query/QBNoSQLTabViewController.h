#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Query/QBNoSQLRunState.h>
#include <QBSharedOSX/Query/QBNoSQLTabViewControllerDelegate.h>
#include <QBSharedOSX/Tabs/TabViewController.h>
#include <QBSharedOSX/NoSQL/QBNoSQLFilterViewController.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewControllerDelegate.h>
#include <QBSharedOSX/Tree/QBServerDatabaseCollectionPickerViewController.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBCore/Platform/QBError.h>

#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <memory>

class QBDatabaseResultSetHelper;
class QBNoSQLJsonResultsViewController;
class QBQueryTabResultsViewController;
class QLabel;
class QPushButton;

// The query tab of document databases: connection button and Execute over
// the filter form, the results area (grids, messages, "Results (JSON)") and
// a record-count line. Execute starts a QBNoSQLRun and shows what it
// reports; Execute during a run cancels it. Main thread only.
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
    const std::shared_ptr<QBNoSQLRunState>& runState() const { return m_runState; }
    // How many grid refreshes the record count asked for (tests watch it).
    int gridRefreshCount() const { return m_gridRefreshCount; }

    // A record-count refresh of the current results; dropped while one is
    // under way.
    void updateResults();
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
    // Shows a run's counts while its holder is the tab's: the running text,
    // and the grid refreshed when the count changed.
    std::function<void(quint64 rows, double seconds)> recordCountReport(
        const std::shared_ptr<QBDatabaseResultSetHelper>& holder);
    std::shared_ptr<MorrowDBC> dbcForConnectionId(const QString& connectionId) const;

    QBNoSQLTabViewControllerDelegate* m_serverDelegate = nullptr;
    QPointer<QObject> m_serverDelegateObject;
    QBNoSQLFilter m_tempFilter;
    std::shared_ptr<QBNoSQLRunState> m_runState;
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
