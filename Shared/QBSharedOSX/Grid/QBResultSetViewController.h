#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Grid/QBCopyPasteTableView.h>
#include <QBSharedOSX/Grid/QBFilterTableViewController.h>
#include <QBSharedOSX/Grid/QBResultTableViewDelegate.h>
#include <QBSharedOSX/Grid/QBSearchTableViewController.h>

#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBSortDescriptor.h>

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class MorrowDBC;
class MorrowResultSetViewControllerHelper;
class QBProgressWindowController;
class QBDatabaseResultSet;
class QBResultSetEditController;
class QBResultSetTableModel;
class QBResultSetViewControllerDelegate;
class QBResultsTableView;
class QLabel;
class QBTableLineNumberRulerView;
class MorrowResultsForeignKeyModel;
class QBExporter;
class QBResultsGridChangesViewController;
class QBResultSetUpdateValueHelper;
class QBResultSetExportHelper;
struct QBResultGridToolsState;
class QAction;
class QMenu;
class QBCellPopover;

// One result set shown as a spreadsheet grid: a table over the set's rows
// read in place, row numbers down its left, a header that sorts on the
// client once the rows are in. While rows arrive, a 0.25-second tick reloads
// the table only when the user looks at the end of the rows. Main thread
// only, except resultSetDidReceiveRows.
class QBSHARED_EXPORT QBResultSetViewController : public QWidget,
                                                   public QBResultTableViewDelegate,
                                                   public QBCopyPasteTableViewDelegate,
                                                   public QBSearchTableViewControllerDelegate,
                                                   public QBFilterTableViewControllerDelegate {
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
    // The rows are the first this many of more (a table opened from the
    // tree reached its limit): the filter's count says it applies to the
    // rows shown. 0 when the result is whole.
    quint64 shownRowLimit() const { return m_shownRowLimit; }
    void setShownRowLimit(quint64 limit) { m_shownRowLimit = limit; }
    bool hasDisplayedList() const;
    // From this many rows the sort and the filter of the displayed rows run
    // on workers behind a progress sheet (rebuildFinished once they show).
    static constexpr quint64 backgroundRows = 200000;
    void updateFilteredSortedTableSet();
    // The progress sheet of a sort or filter under way, or none.
    QBProgressWindowController* rebuildProgress() const;
    // The sheet's Cancel: the work under way stops, the rows stay as they
    // are shown and the header shows their sort's column again.
    void cancelRebuild();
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
    bool isFilterViewShown() const { return filterVisible(); }

    // Menus and the commands only they carry.
    QMenu* createMenu();
    QMenu* createTableHeaderMenu();
    QMenu* tableHeaderMenu() const;
    QAction* copyAsMenu();
    QAction* copyWithHeadersAsMenu();
    QAction* copyAsInsertMenu();
    QAction* exportResultSetAsMenu(bool allRows);
    QAction* createAutosizeColumnsMenu();
    // The kept items of the context menu, by their field names.
    QAction* contextMenuItem(const QString& field) const;
    void resultTableViewWillShowMenu(QBResultsTableView* table) override;
    void showContextMenu(QBResultsTableView* table, const QPoint& mousePoint);
    void validateMenu(QMenu* menu, std::optional<int> column);
    void onCopyColumnName(QAction* sender);
    void onCopyColumnNamesAsCSV(QAction* sender);
    void onSortAscending(QAction* sender);
    void onSortDescending(QAction* sender);
    void onClearSort();
    void onFind();
    // Also the main menu's Find Column, routed to the focused grid.
    Q_INVOKABLE void onFindColumnContextMenu(const QVariant& sender = {});
    void performFindPanelAction() { onFind(); }
    void performTextFinderAction() { onFind(); }
    void onFilterResultsContextMenuItem() { filterResults(); }
    void filterResults();

    // Copy commands.
    void onCopyRowsAsCSV();
    void onCopyRowsAsTSV();
    void onCopyRowsWithHeadersAsCSV();
    void onCopyRowsWithHeadersAsTSV();
    // The main menu's copy and export commands, sent by the query tab's results.
    Q_INVOKABLE void onCopySelectedResultsWithHeadersAsCSV(const QVariant& = {}) { onCopyRowsWithHeadersAsCSV(); }
    void onCopyRowsAsFormattedText();
    void onCopyRowsAsFormattedTextMarkdown();
    void onCopyAsSQLInserts();
    void onCopyAsSQLInsertsBatch();
    void onCopyAsSQLUpdates();
    void displayCopyToClipboardNotification();
    void showCopiedToast();
    // Toasts asked for so far (after the quiet delay).
    int copiedToastCount() const;

    // QBCopyPasteTableViewDelegate
    QVariant tableViewRawValueForTableColumnIndex(QBCopyPasteTableView* table, qint64 column, quint64 row) override;
    std::optional<QString> tableViewCopyAsInsertValueForTableColumnIndex(QBCopyPasteTableView* table, qint64 column,
                                                                         quint64 row) override;
    QString tableViewCopyAsBatchInsert(QBCopyPasteTableView* table) override;

    // Export.
    void onExportFullResultSetAsCSV() { promptForExportResultSetAsCSV(false); }
    void onExportFullResultSetAsXML() { promptForExportResultSetAsXML(false); }
    void onExportFullResultSetAsJson() { promptForExportResultSetAsJson(false); }
    void onExportSelectedRowsAsCSV() { promptForExportResultSetAsCSV(true); }
    void onExportSelectedRowsAsXML() { promptForExportResultSetAsXML(true); }
    void onExportSelectedRowsAsJson() { promptForExportResultSetAsJson(true); }
    Q_INVOKABLE void onExportCSV(const QVariant& = {}) { promptForExportResultSetAsCSV(false); }
    Q_INVOKABLE void onExportXML(const QVariant& = {}) { promptForExportResultSetAsXML(false); }
    Q_INVOKABLE void onExportJson(const QVariant& = {}) { promptForExportResultSetAsJson(false); }
    void promptForExportResultSetAsCSV(bool selectedRowsOnly);
    void promptForExportResultSetAsXML(bool selectedRowsOnly);
    void promptForExportResultSetAsJson(bool selectedRowsOnly);
    void doExport(const std::shared_ptr<QBExporter>& exporter, bool selectedRowsOnly, const QString& title,
                  const QString& path);
    void startExportJob(const std::shared_ptr<QBExporter>& exporter, const QString& path, const QVariantList& data,
                        const QPointer<QBProgressWindowController>& progress);
    // The rows an export writes: displayed rows, raw values, NULL as the null object.
    QVariantList exportData(bool selectedRowsOnly) const;
    // The result set's rows behind the displayed rows to export, in order;
    // nothing while edits are pending (their values live on this thread).
    std::optional<std::vector<quint64>> exportRowIndexes(bool selectedRowsOnly) const;
    // The displayed rows an export writes: the ruler's selection or all, in order.
    std::vector<quint64> exportedDisplayedRows(bool selectedRowsOnly) const;
    const std::shared_ptr<QBResultSetExportHelper>& exportHelper() const;

    // The bars above and below the table.
    void showSearchView();
    void hideSearchView();
    void showFilterView();
    void hideFilterView();
    void resizeFilterView();
    void addChangesViewController();
    // The pending edits the changes bar counts; the owner of edits sets it.
    void setPendingChangesHelper(std::shared_ptr<QBResultSetUpdateValueHelper> helper);
    void hideChangesViewController();
    void restoreFilter(const std::shared_ptr<QBFilterTableViewFilterModel>& filter, bool visible);
    bool filterVisible() const;
    // A line over the rows saying that reading the result stopped with the
    // error: the rows shown are only those read before it. Empty hides it.
    void setReadFailure(const QString& error);
    // The line's text; empty while hidden.
    QString readFailureText() const;
    std::shared_ptr<QBFilterTableViewFilterModel> activeFilter() const;
    bool offersFinder() const override { return true; }
    void resultTableViewToggleFinder(QBResultsTableView* table) override;
    void resultTableViewToggleFinder(QBResultsTableView* table, qint32 searchType);
    QBSearchTableViewController* searchController() const;
    QBFilterTableViewController* filterViewController() const;
    QBResultsGridChangesViewController* changesViewController() const;
    QWidget* sfContainerView() const;
    // The gaps above and below the table, in points.
    double topConstraint() const;
    double bottomConstraint() const;
    // Whether the filter bar narrows the rows now.
    bool hasActiveFilter() const;
    // The displayed order after the filter in force; none keeps every row.
    std::optional<std::vector<quint64>> filteredRows(std::optional<std::vector<quint64>> rows) const;

    // QBSearchTableViewControllerDelegate
    void searchTableViewControllerFinished(QBSearchTableViewController* bar) override;
    bool searchForString(const QString& text, bool searchForward, qint32 searchType) override;
    bool searchContentsForString(const QString& text, bool searchForward);
    bool searchColumnsForString(const QString& text, bool searchForward);
    qint64 searchColumnCurrentIndex() const;
    // Bezels shown so far, for the owner's status and for tests.
    int searchWrappedBezelCount() const;

    // QBFilterTableViewControllerDelegate
    void filterTableViewControllerClearFilters(QBFilterTableViewController* bar) override;
    void filterTableViewControllerFinished(QBFilterTableViewController* bar) override;
    void filterTableViewControllerNumberOfRowsChanged(QBFilterTableViewController* bar) override;
    void filterTableViewControllerApplyFilter(QBFilterTableViewController* bar) override;
    void filterTableViewControllerChanged(QBFilterTableViewController* bar) override;

    // Foreign-key links and the cell disclosure.
    bool enableForeignKeys() const;
    void setEnableForeignKeys(bool enable);
    void loadedForeignKeys(const QList<std::shared_ptr<MorrowResultsForeignKeyModel>>& keys);
    const QList<std::shared_ptr<MorrowResultsForeignKeyModel>>& foreignKeys() const;
    // The cell whose editor is open, else the keyboard's, else the mouse's.
    std::optional<QBRowAndCol> mainRowAndCol() const;
    // Whether a cell shows the disclosure or the foreign-key button.
    bool showsDisclosureButton(quint64 row, int column) const;
    std::shared_ptr<MorrowResultsForeignKeyModel> foreignKeyForColumn(quint64 row, int column) const;
    void cellDisclosureButtonAction();
    void displayDisclosureForRow(quint64 row, int column);
    // Whether the cell (displayed positions) holds bytes: the context menu
    // then shows them in the image viewer or writes them to a file, and a
    // double-click shows them.
    bool holdsBytes(const QBRowAndCol& cell) const;
    void showCellBytes(const QBRowAndCol& cell);
    void exportCellBytes(const QBRowAndCol& cell);
    // A file's content becomes the cell's pending value, where its row may be written.
    void importCellBytes(const QBRowAndCol& cell);
    // Runs the jump of a foreign-key button.
    void openForeignKey(const std::shared_ptr<MorrowResultsForeignKeyModel>& key, quint64 row);
    // Whether the grid may edit a cell; the owner of edits can change the rule.
    bool canEditTableColumn(int column, quint64 row) const;
    // Opens the editors; tests and the owner of the cell editors replace it.
    struct DisclosureRequest {
        quint64 row = 0;
        int column = 0;
        int editor = 0;
        int highlighter = 0;
        QString text;
        QVariant value;
        bool readOnly = true;
    };
    void setDisclosureOpener(std::function<void(const DisclosureRequest&)> opener);
    // The grid's own opener: the editor by the request's kind, read-only
    // where the cell cannot be typed in; an accepted change is a pending edit.
    void openCellEditor(const DisclosureRequest& request);
    std::optional<QBRowAndCol> editorPopoverRowAndCol() const;
    void clearEditorPopoverRowAndCol();
    // The open pick list or date popover, if any.
    QBCellPopover* editorPopover() const;
    void closeEditorPopover();
    void resultTableViewCellButtonClicked(QBResultsTableView* table, qint64 row, qint64 column,
                                          bool foreignKey) override;
    void resultTableViewHandleApplyAction(QBResultsTableView* table) override;
    bool resultTableViewHasPendingChanges(QBResultsTableView* table) override;
    bool resultTableViewShouldEditCell(QBResultsTableView* table, qint64 row, qint64 column) override;

    // Cell editing, row commands and pending changes; made on first use.
    QBResultSetEditController* editController();

Q_SIGNALS:
    void filterToggled(bool shown);
    // A sort or filter that ran on workers put its rows on the grid.
    void rebuildFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyNumberFormatter();
    friend class QBResultSetEditController;
    void reloadTable();
    void updateColumnAlignments();
    bool isDarkPalette() const;
    void rebuildInBackground(std::optional<QBSortDescriptor> sort, quint64 rows);
    // Tells the owner how many of the result set's rows the filter shows.
    void reportFilteredRowCount();
    // Drops the rebuild under way, if any: its rows never show.
    void stopRebuild();

    std::shared_ptr<QBDatabaseResultSet> m_resultSet;
    std::shared_ptr<MorrowResultSetViewControllerHelper> m_helper;
    std::shared_ptr<MorrowDBC> m_dbc;
    QStringList m_targetTablePath;
    QBResultSetViewControllerDelegate* m_delegate = nullptr;

    QBResultsTableView* m_table = nullptr;
    QLabel* m_readFailureLabel = nullptr;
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
    // Counts rebuilds of the displayed rows: a background rebuild shows its
    // rows only when no rebuild came after it began.
    quint64 m_rebuildGeneration = 0;
    QPointer<QBProgressWindowController> m_rebuildProgress;
    quint64 m_shownRowLimit = 0;
    // Set when the rebuild under way is no longer wanted.
    std::shared_ptr<std::atomic<bool>> m_rebuildCancel;
    // The sort and the filter rules the shown rows have (while no rebuild
    // runs, the header's and the filter's).
    struct FilterState {
        std::optional<QList<QStringList>> rules;
        bool matchAny = false;
    };
    FilterState filterState() const;
    std::optional<QBSortDescriptor> m_shownSort;
    FilterState m_shownFilter;
    double m_rowHeight = 0;
    QFont m_font;
    // Taken on the main thread, for the notifications that come from workers.
    const QPointer<QObject> m_self;
    // Set while a first-rows reload is queued, or once rows are shown.
    std::atomic<bool> m_firstRowsQueued{false};
    std::atomic<bool> m_rowsShown{false};
    // Menus, bars, copy, export, find and disclosure state.
    QBResultGridToolsState& tools() const;
    void setUpTools();
    // Shows the disclosure and foreign-key buttons on the cells that have them.
    void setUpCellButtons();
    void showEditorPopover(QWidget* content, const DisclosureRequest& request);
    mutable std::shared_ptr<QBResultGridToolsState> m_tools;
};
