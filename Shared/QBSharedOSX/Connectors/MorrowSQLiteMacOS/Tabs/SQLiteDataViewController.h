#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Grid/QBResultSetViewControllerDelegate.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <MorrowSQLite/Grid/SQLiteDataTabColumnSizer.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBSortDescriptor.h>

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>

#include <optional>
#include <set>

#include <memory>
#include <MorrowSQLiteMacOS/Tabs/SQLFilterAndSortModel.h>

class MorrowDatabaseClient;
class QBDatabaseResultSet;
class QBDatabaseResultSetHelper;
class QBError;
class QBElidingLabel;
class QBFilterTableViewFilterModel;
class QBResultSetViewController;
class QBResultsTableView;
class QBTableLineNumberRulerView;
class QFrame;
class QLabel;
class QTimer;
class SQLiteDocument;
class SQLiteToolbarSegmentedControl;
class SQLiteTable;
class MorrowPopoverResultsViewController;
class QBResizablePopover;

// The Data tab of an SQLite document: every row of the selected table or
// view in one result grid, filtered and sorted on the rows loaded, with a
// strip below (filter button, insert/delete/edit, record count). It keeps
// each table's filter and sort while it lives and column widths per file and
// table across launches. Queries run on a worker; the widgets change on the
// main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteDataViewController : public QBViewController, public QBResultSetViewControllerDelegate {
    Q_OBJECT

public:
    static constexpr double kDefaultColumnWidth = 120;
    static constexpr double kMinimumColumnWidth = 30;
    static constexpr double kMaximumColumnWidth = 1000;

    explicit SQLiteDataViewController(QWidget* parent = nullptr);
    ~SQLiteDataViewController() override;

    // Every column (timestamps converted by the style), no WHERE, ORDER BY
    // or LIMIT. The tab itself reads the stored values (style 0) and has the
    // grid show timestamps by the style, so that edits and deletes find
    // their rows by what is stored.
    static QString selectStatementForTable(const SQLiteTable& table, qint32 timestampStyle);
    // The positions of the table's timestamp and datetime columns.
    static QList<qint64> timestampColumns(const SQLiteTable& table);
    // "1 record", "7 records (of 10)".
    static QString recordCountText(quint64 active, quint64 total, bool filterActive);
    // "1,200 records so far…": while the rows are still being read.
    static QString loadingCountText(quint64 loaded);
    // Why a read stopped after rowsRead rows, in SQLite's words.
    static QString readProblemText(quint64 rowsRead, const QString& reason);
    // A full-text table (FTS3, FTS4, FTS5) keeps its rows in a content
    // table beside it, which SQLite reads without the full-text module: the
    // statement reading them there under the table's column names, the
    // content table and the column names; empty where the table keeps
    // none (external content, contentless) or is no such table.
    struct ContentRead {
        QString statement;
        QString contentTable;
        QStringList columns;
    };
    static ContentRead contentReadForTable(const SQLiteTable& table);
    // The width of a column without a saved one.
    static double defaultColumnWidth(int columnCount, double tableWidth);
    // "DataTableSize_v3_<file name>_<table>"; empty without a table.
    static QString columnKey(const QString& fileName, const QString& tableName);

    SQLiteDocument* document() const { return m_document; }
    void setDocument(SQLiteDocument* document) { m_document = document; }
    std::shared_ptr<SQLiteTable> table() const { return m_table; }
    void setTable(const std::shared_ptr<SQLiteTable>& table);
    bool isSelected() const;
    void setIsSelected(bool selected);
    bool requiresUpdate() const;
    void setRequiresUpdate(bool value) { m_requiresUpdate = value; }

    // Reads the table's rows again; never while cell edits of them wait to
    // be applied (the rows are read again after).
    void reloadData();
    bool hasPendingEdits() const;
    void reloadColumns();
    void restoredFromVersions();
    void onFilter();
    void onDataSegment(int segment);
    std::shared_ptr<SQLFilterAndSortModel> filterAndSortDetailsForTableNamed(const QString& name);
    void storeFilterAndSortValues();
    void updateRecordCount();
    void updateUIButtons();
    void doLoadForeignKeys();
    QString columnKeyForCurrentTable() const;
    void tableColumnsResized();
    void handleTableColumnsResized();
    QBResultsTableView* resultsTableView() const;
    QBTableLineNumberRulerView* lineNumberRulerView() const;
    QBResultSetViewController* resultSetViewController() const { return m_resultSetViewController; }

    SQLiteToolbarSegmentedControl* filterSegmentedControl() const { return m_filterSegmentedControl; }
    SQLiteToolbarSegmentedControl* dataButtonsSegmentedControl() const { return m_dataButtonsSegmentedControl; }
    QLabel* recordCountTextField() const { return m_recordCountTextField; }
    // Why the rows shown are not all of the table's; hidden when they are.
    QBElidingLabel* readProblemLabel() const { return m_readProblemLabel; }
    bool allowColumnSizeSaving() const { return m_allowColumnSizeSaving; }
    // The names the last column query found, and the widths given to them.
    QStringList columnNames() const { return m_columnNames; }
    QList<double> columnWidths() const { return m_columnWidths; }
    // Loads running on workers; tests wait for zero.
    int pendingLoads() const { return m_pendingLoads; }

    // QBResultSetViewControllerDelegate
    void resultSetViewControllerDisplayLabel(QBResultSetViewController* grid, const QString& label) override;
    void resultSetViewControllerRequestsNewTab(QBResultSetViewController* grid, const std::shared_ptr<MorrowQueryLoader>& loader,
                                               bool executeOnQueryLoaded, const QString& tabTitle) override;
    bool resultSetViewControllerHandleCustomSort(QBResultSetViewController* grid,
                                                 const QList<QBSortDescriptor>& sortDescriptors) override;
    void resultSetViewControllerAppliedFilter(QBResultSetViewController* grid,
                                              const std::shared_ptr<QBFilterTableViewFilterModel>& filter) override;
    void resultSetViewControllerRowsChanged(QBResultSetViewController* grid) override;

Q_SIGNALS:
    // The rows of a reload reached the grid.
    void rowsLoaded();
    // The first rows of a reload are in the grid; the rest are still read.
    void firstRowsShown();

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runQuery(const QString& statement);
    // Ends the read under way, whose rows are no longer wanted.
    void stopReadingRows();
    // The user edited the rows shown while a read of the table's rows was
    // under way: its rows are not shown (the edits belong to the rows shown).
    void keepRowsWithEdits();
    // No paint of the grid until the grace time is over (or the rows are all read).
    void holdGridPainting();
    void releaseGridPainting();
    // Rows the grid shows at its height, the last one partly.
    quint64 rowsOnScreen() const;
    void showFirstRows(const QString& statement, const std::shared_ptr<QBDatabaseResultSet>& set);
    void showRows(const QString& statement, const std::shared_ptr<QBDatabaseResultSetHelper>& holder, quint64 generation,
                  bool rowsShown, const QBError& error);
    // The column query of a table: its statement and the table's name when asked.
    struct ColumnRead {
        QString statement;
        QString noted;
    };
    void showColumnNames(const QStringList& names, const QString& noted);
    void applyColumnWidths();
    void tableViewRowSelectionDidChange();

    QPointer<SQLiteDocument> m_document;
    std::shared_ptr<SQLiteTable> m_table;
    bool m_requiresUpdate = false;
    QBResultSetViewController* m_resultSetViewController = nullptr;
    QFrame* m_dividerLine = nullptr;
    SQLiteDataTabColumnSizer m_columnSizer;
    QHash<QString, std::shared_ptr<SQLFilterAndSortModel>> m_tableFilterAndSortDetails;
    bool m_allowColumnSizeSaving = true;
    QPointer<QBResizablePopover> m_foreignKeyPopover;
    QPointer<MorrowPopoverResultsViewController> m_resultsPopoverViewController;
    SQLiteToolbarSegmentedControl* m_filterSegmentedControl = nullptr;
    SQLiteToolbarSegmentedControl* m_dataButtonsSegmentedControl = nullptr;
    QLabel* m_recordCountTextField = nullptr;
    QBElidingLabel* m_readProblemLabel = nullptr;
    // Why the last read of the rows stopped short; empty when it read them all.
    QString m_readProblem;
    // A full-text table SQLite cannot open here (its tokenizer is an
    // application's own) is read from its content table, read-only: its
    // name, and the words for it beside the count.
    QString m_contentReadTable;
    QString m_contentReadNote;
    QTimer* m_resizeDebounce = nullptr;
    QStringList m_columnNames;
    QList<double> m_columnWidths;
    // The widths are the default share of the grid's width, none saved: they
    // follow the grid, whose width drops once the rows need a scroll bar.
    bool m_columnsShareWidth = false;
    quint64 m_rowGeneration = 0;
    QElapsedTimer m_loadTimer;
    // The ruler's selection when the rows of a reload began to show.
    std::set<quint64> m_selectionBeforeLoad;
    // Where the grid was scrolled when the same table's rows were read
    // again (the first row shown, the horizontal offset): taken back once
    // enough rows arrived, so the rows read in hand-overs do not move the user.
    struct ScrollPlace {
        int row = 0;
        int horizontal = 0;
    };
    std::optional<ScrollPlace> m_scrollBeforeLoad;
    // Scrolls back to it when the rows reach it (or, last, as near as they do).
    void restoreScrollPlace(bool last);
    int m_pendingLoads = 0;
    // The column query and the rows' query, in the order asked: the columns
    // come first, and the rows follow on the same worker.
    QBDispatch::QueuePtr m_readQueue;
    // A column query asked and not yet handed to the worker.
    std::shared_ptr<ColumnRead> m_columnRead;
    // The holder of the rows being read, cancelled when they are no longer wanted.
    std::shared_ptr<QBDatabaseResultSetHelper> m_readingHolder;
};
