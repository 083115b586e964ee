#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Grid/QBResultSetViewControllerDelegate.h>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class MorrowDBC;
class QBQueryLoader;
class QBResultSetViewController;
class QLabel;
class QProgressBar;

// A small popover with the rows of one table: a title, a grid and a record
// count. Its query runs once on a pooled client in the background.
class QBSHARED_EXPORT MorrowPopoverResultsViewController : public QWidget, public QBResultSetViewControllerDelegate {
    Q_OBJECT

public:
    MorrowPopoverResultsViewController(const QStringList& tablePath, std::shared_ptr<QBQueryLoader> queryLoader,
                                       std::shared_ptr<MorrowDBC> dbc, QWidget* parent = nullptr);
    ~MorrowPopoverResultsViewController() override;

    void disableForeignKeys();
    // Runs the text and shows its result; called on a background thread.
    void runQuery(const QString& query);
    // The same without touching the controller off the main thread.
    static void runQueryWith(const QPointer<MorrowPopoverResultsViewController>& self,
                             const std::shared_ptr<MorrowDBC>& dbc, const QString& query);
    bool isLoading() const;

    QBResultSetViewController* resultSetViewController() const { return m_resultSetViewController; }
    QLabel* recordCountTextField() const { return m_recordCountTextField; }
    QLabel* tableTitleTextField() const { return m_tableTitleTextField; }
    QProgressBar* progressIndicator() const { return m_progressIndicator; }

    // QBResultSetViewControllerDelegate
    void resultSetViewControllerDisplayLabel(QBResultSetViewController*, const QString&) override {}
    void resultSetViewControllerRequestsNewTab(QBResultSetViewController*, const std::shared_ptr<MorrowQueryLoader>&,
                                               bool, const QString&) override
    {
    }
    bool resultSetViewControllerHandleCustomSort(QBResultSetViewController*, const QList<QBSortDescriptor>&) override
    {
        return false;
    }
    void resultSetViewControllerAppliedFilter(QBResultSetViewController*,
                                              const std::shared_ptr<QBFilterTableViewFilterModel>&) override
    {
    }

Q_SIGNALS:
    // The run ended and its outcome is shown.
    void finishedLoading();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void viewDidLoad();
    void showResult(const QString& query, const std::shared_ptr<class QBDatabaseResultSetHelper>& holder,
                    const QString& errorText);

    QBResultSetViewController* m_resultSetViewController = nullptr;
    QLabel* m_recordCountTextField = nullptr;
    QLabel* m_tableTitleTextField = nullptr;
    QProgressBar* m_progressIndicator = nullptr;
    std::shared_ptr<MorrowDBC> m_dbc;
    bool m_loaded = false;
};
