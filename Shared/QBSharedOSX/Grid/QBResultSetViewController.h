#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Grid/QBResultTableViewDelegate.h>

#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBSortDescriptor.h>

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class MorrowDBC;
class MorrowResultSetViewControllerHelper;
class QBDatabaseResultSet;
class QBResultSetEditController;
class QBResultSetTableModel;
class QBResultSetViewControllerDelegate;
class QBResultsTableView;
class QBTableLineNumberRulerView;

// One result set shown as a spreadsheet grid: a table over the set's rows
// read in place, row numbers down its left, a header that sorts on the
// client once the rows are in. While rows arrive, a 0.25-second tick reloads
// the table only when the user looks at the end of the rows. Main thread
// only, except resultSetDidReceiveRows.
class QBSHARED_EXPORT QBResultSetViewController : public QWidget, public QBResultTableViewDelegate {
    Q_OBJECT

public:
    // Widths: measured, or uniform (200 points).
    enum ResizeMode { ResizeToContent = 0, ResizeEqually = 1 };
    static constexpr double kUniformWidth = 200;
    static constexpr int kUniformColumnCount = 51;
    static constexpr quint64 kSampledRows = 200;

    explicit QBResultSetViewController(QWidget* parent = nullptr);
    ~QBResultSetViewController() override;

    // Set by the owner before the view loads.
    void setDelegate(QBResultSetViewControllerDelegate* delegate) { m_delegate = delegate; }
    QBResultSetViewControllerDelegate* delegate() const { return m_delegate; }
    void setResultSet(std::shared_ptr<QBDatabaseResultSet> resultSet);
    const std::shared_ptr<QBDatabaseResultSet>& resultSet() const { return m_resultSet; }
    void setResultSetHelper(std::shared_ptr<MorrowResultSetViewControllerHelper> helper);
    const std::shared_ptr<MorrowResultSetViewControllerHelper>& resultSetHelper() const { return m_helper; }
    void setDbc(std::shared_ptr<MorrowDBC> dbc) { m_dbc = std::move(dbc); }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setTargetTablePath(const QStringList& path) { m_targetTablePath = path; }
    QStringList targetTablePath() const { return m_targetTablePath; }

    // Safe from any thread: rows were handed to the result set. Until the
    // grid shows a row, this reloads at once, so the first rows need not wait
    // for the tick.
    void resultSetDidReceiveRows();
    // Safe from any thread: the set was finished. The last reload comes at
    // once instead of at the next tick.
    void resultSetDidFinish();

    // Builds the view tree once.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_viewLoaded; }
    QBResultsTableView* resultsTableView() const { return m_table; }
    QBTableLineNumberRulerView* lineNumberView() const { return m_ruler; }
    QBResultSetTableModel* tableModel() const { return m_model; }

    void updateTableColumnsFromResultSet();
    void themeChanged();
    void preferencesChanged();
    void updateResultGridRowHeight();
    double rowHeight() const { return m_rowHeight; }
    QFont resultsGridFont() const { return m_font; }

    // Heights by which an owner stacks grids.
    double minHeight() const;
    double calculatedHeight() const;
    double horizontalOffset() const;
    QList<double> columnWidths() const;

    void reset();
    void cleanup();
    void deselectAll();

    // Live updates.
    void onUpdateResults();
    void updateResultsIfScrolledToEnd();
    void updateResults(bool finished);
    void updateSortDescriptors();
    bool isUpdateTimerActive() const { return m_updateResultsTimer.isActive(); }
    bool resultSetUpdatedAndFinished() const { return m_resultSetUpdatedAndFinished; }
    // Table reloads made so far.
    quint64 reloadCount() const { return m_reloadCount; }
    bool sortingEnabled() const { return m_sortPrototypes; }

    // Displayed rows.
    quint64 resultTableRowCount() const;
    // The result-set row shown at a displayed position.
    quint64 rowIndexForDisplayedRow(quint64 row) const;
    QVariant cellDataRowForIndex(quint64 row, quint64 column) const;
    quint64 activeRecordsCount() const { return resultTableRowCount(); }
    quint64 totalRecordsCount() const;
    bool hasDisplayedList() const;
    void updateFilteredSortedTableSet();
    QList<QBSortDescriptor> sortDescriptors() const;
    // Sorts as a header click does (the table's first descriptor).
    void setSortDescriptor(std::optional<QBSortDescriptor> descriptor);
    void sortDescriptorsDidChange();
    void tableViewColumnDidMove(int oldIndex, int newIndex);
    bool haveColumnsBeenReordered() const { return m_haveColumnsBeenReordered; }
    // Column identifiers: the decimal column index, equal to the display position.
    QString columnIdentifier(int position) const;

    std::set<quint64> rulerSelectedLineNumbers() const;
    void setRulerSelectedLineNumbers(const std::set<quint64>& rows);

    // Column sizing.
    bool isResizingColumns() const { return m_isResizingColumns; }
    bool columnsSized() const { return m_columnsSized; }
    void resizeColumnsIfNeeded(bool force, ResizeMode mode = ResizeToContent);
    bool restoreUserColumnSizes();
    QList<double> calculateColumnMaxRequiredWidths();
    std::set<quint64> longestRowsForColumnSizing(int column) const;
    // The width a column needs for those rows and its header, at most the cap.
    double calculateMaxWidth(int column, qint64 cap, const std::set<quint64>& rows) const;
    double resizeToFitContents(int column, qint64 cap, const std::set<quint64>& rows, double minimum = 0);
    // 50 widths of "8" in the grid font.
    qint64 widthCap() const;
    void onAutosizeColumns();
    void onAutosizeColumnsToFitData();

    // QBResultTableViewDelegate
    void resultTableViewHandleSpacebarAction(QBResultsTableView* table) override;
    void resultTableViewToggleFilter(QBResultsTableView* table) override;
    void resultTableViewDidMoveToWindow(QBResultsTableView* table) override;
    bool isFilterViewShown() const { return m_filterShown; }
    void resultTableViewHandleApplyAction(QBResultsTableView* table) override;
    bool resultTableViewShouldEditCell(QBResultsTableView* table, qint64 row, qint64 column) override;

    // Cell editing, row commands and pending changes; made on first use.
    QBResultSetEditController* editController();

Q_SIGNALS:
    void filterToggled(bool shown);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class QBResultSetEditController;
    void reloadTable();
    void updateColumnAlignments();
    bool isDarkPalette() const;

    std::shared_ptr<QBDatabaseResultSet> m_resultSet;
    std::shared_ptr<MorrowResultSetViewControllerHelper> m_helper;
    std::shared_ptr<MorrowDBC> m_dbc;
    QStringList m_targetTablePath;
    QBResultSetViewControllerDelegate* m_delegate = nullptr;

    QBResultsTableView* m_table = nullptr;
    QBResultSetTableModel* m_model = nullptr;
    QBTableLineNumberRulerView* m_ruler = nullptr;
    QTimer m_updateResultsTimer;
    QBNotificationCenter::ObserverId m_preferencesObserver{};
    bool m_observingPreferences = false;
    bool m_viewLoaded = false;
    bool m_inWindow = false;
    bool m_isResizingColumns = false;
    bool m_columnsSized = false;
    bool m_resultSetUpdatedAndFinished = false;
    bool m_restoringUserSpecifiedSortDescriptors = false;
    bool m_haveColumnsBeenReordered = false;
    bool m_isDeselecting = false;
    bool m_sortPrototypes = false;
    bool m_filterShown = false;
    QBResultSetEditController* m_editController = nullptr;
    quint64 m_reloadCount = 0;
    double m_rowHeight = 0;
    QFont m_font;
    // Taken on the main thread, for the notifications that come from workers.
    const QPointer<QObject> m_self;
    // Set while a first-rows reload is queued, or once rows are shown.
    std::atomic<bool> m_firstRowsQueued{false};
    std::atomic<bool> m_rowsShown{false};
};
