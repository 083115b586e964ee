#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Grid/Editing/QBResultsGridChangesViewControllerDelegate.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class MorrowResultSetViewControllerHelperDelegate;
class QBDatabaseResultSetRow;
class QBEditRowWindowController;
class QBProgressWindowController;
class QBQueryLoader;
class QBResultSetApplyWithoutPreview;
class QBResultSetUpdateValueHelper;
class QBResultSetViewController;
class MorrowResultsForeignKeyModel;
class QBSQLPreviewSQLConfirmWindowController;
class MorrowDatabaseClient;

// The editing side of one result grid: which cells may change, how a typed
// value becomes a pending change, the row commands (edit in the edit-row
// window, insert, duplicate, delete), and applying or discarding the pending
// changes with or without a preview. Pending changes live in updateHelper,
// keyed by result-set row index; the grid's table works in displayed
// positions, and every operation here says which one it takes. The
// changes bar itself belongs to the grid; this side only asks for it
// (changesViewRequested) and reports the counts. Main thread only.
class QBSHARED_EXPORT QBResultSetEditController : public QObject, public QBResultsGridChangesViewControllerDelegate {
    Q_OBJECT

public:
    explicit QBResultSetEditController(QBResultSetViewController* grid);
    ~QBResultSetEditController() override;

    // Hooks the grid's model and cells once its view exists.
    void viewDidLoad();

    // ---- Cells (displayed positions) ----
    // A cell's display text, colour or tooltip where editing decides it.
    std::optional<QVariant> cellData(quint64 row, quint64 column, int role) const;
    // The cell's value with its pending change.
    QVariant cellValue(quint64 row, quint64 column) const;
    // Whether the cell's row may be edited at all (keys loaded, not binary).
    bool canEditTableColumn(quint64 row, quint64 column) const;
    // The same, and never on a read-only connection.
    bool tableViewCanEditTableColumn(quint64 row, quint64 column) const;
    // Whether typing into the cell in place may start (never for enumerations).
    bool shouldEditTableColumn(quint64 row, quint64 column) const;
    // Records a typed or edited value as a pending change.
    void setObjectValue(const QVariant& value, quint64 column, quint64 row);
    // Whether a file's bytes may replace the cell's value (a binary cell
    // takes no typing, yet its row may be written where it has keys).
    bool canImportIntoCell(quint64 row, quint64 column) const;
    // The file's content as the cell's pending value (as the edit-row
    // window imports: UTF-8 as a number or text, else the bytes); an
    // unreadable file is said and changes nothing.
    void importCellValueFromFile(quint64 row, quint64 column, const QString& path);
    QString toolTipForCell(quint64 row, quint64 column) const;
    double heightOfRow() const;

    // ---- Keys ----
    // Asks the grid's helper for the table's keys; they arrive in
    // loadedPrimaryKeysForTablePath.
    void beginLoadingPrimaryKeys(const QStringList& tablePath);
    void loadedPrimaryKeysForTablePath(const QStringList& tablePath, const QSet<QString>& primaryKeys);
    void loadedForeignKeys(const QList<std::shared_ptr<MorrowResultsForeignKeyModel>>& keys);
    std::shared_ptr<MorrowResultSetViewControllerHelperDelegate> helperDelegate();

    // ---- Row commands ----
    void onEditRow();
    void onInsertRow();
    void onDuplicateRow();
    void onDeleteRowContextMenuItem() { onDeleteRow(); }
    void onDeleteRow();

    // ---- Pending changes ----
    void resultsGridChangesViewControllerDidCancel(QBResultsGridChangesViewController* bar) override;
    void resultsGridChangesViewControllerDidPreviewAndApply(QBResultsGridChangesViewController* bar,
                                                            std::shared_ptr<QBQueryLoader> queryLoader) override;
    void resultsGridChangesViewControllerDidApply(QBResultsGridChangesViewController* bar,
                                                  std::shared_ptr<QBQueryLoader> queryLoader) override;
    // The finish is told whether the changes reached the database.
    void applyWithoutPreview(std::shared_ptr<QBQueryLoader> queryLoader, std::function<void(bool applied)> finished = {});
    // Edited cells and new rows not yet applied.
    quint64 pendingChangeCount() const;
    // Applies them without a preview (at once true when there are none).
    void applyPendingChanges(const std::function<void(bool applied)>& finished);
    // As the bar's Discard.
    void discardPendingChanges() { resultsGridChangesViewControllerDidCancel(nullptr); }
    // Ctrl+Return: applies edited cells at once; beeps when there are none.
    void resultTableViewHandleApplyAction();
    // What one statement of an apply left of its row: the row its
    // RETURNING clause returned (its key as the database left it), and
    // after an INSERT that returned none the row the client last inserted.
    struct AppliedStatement {
        QString statement;
        QVariantMap returned;
        QVariantMap inserted;
    };
    void handleRecordsUpdatedSuccessfully(const QList<AppliedStatement>& applied);
    void updateInsertedRow(quint64 rowIndex, const QVariantMap& insertedRecord);
    // Reads rows again by the values that name them (row index, column name
    // to value: a new row's given values, an updated row's key), off the
    // main thread; a row the values match alone takes the server's values.
    void readBackRows(const QList<std::pair<quint64, QVariantMap>>& rows);

    // ---- Applied, and not in the file yet ----
    // A database that takes applied changes into a working copy writes them
    // to the user's file afterwards (an SQLite document), and that write can
    // fail. Each apply is stamped; the rows it changed are remembered until
    // a write that began after it reached the file (appliedChangesWritten
    // with the stamp taken when that write began). A write that failed marks
    // them as pending again, with why, so the grid never shows a value as
    // saved that the file lacks; they are written with the next write.
    static quint64 lastApplyStamp();
    void appliedChangesWritten(quint64 upToStamp);
    void appliedChangesNotWritten(const QString& reason);
    // Whether the cell (displayed positions) holds an applied value its file lacks.
    bool isUnwrittenCell(quint64 row, quint64 column) const;
    quint64 unwrittenRowCount() const;

    // The changes bar's text: "Performing 3 updates and inserting 2 rows."
    static QString changesSummaryText(quint64 numberOfUpdates, quint64 numberOfInserts);
    QString changesSummaryText() const;
    bool isChangesViewShown() const { return m_changesViewShown; }

    const std::shared_ptr<QBResultSetUpdateValueHelper>& updateHelper() const { return m_updateHelper; }
    QBSQLPreviewSQLConfirmWindowController* sqlConfirmWindow() const;
    QBEditRowWindowController* editRowWindowController() const;
    QBProgressWindowController* progressWindowController() const;
    const std::shared_ptr<QBResultSetApplyWithoutPreview>& applyWithoutPreviewHelper() const
    {
        return m_applyWithoutPreviewHelper;
    }
    int beepCount() const { return m_beepCount; }

Q_SIGNALS:
    // The grid should show (true) or hide (false) its changes bar.
    void changesViewRequested(bool shown);
    // The pending counts changed; the bar rebuilds its text.
    void pendingChangesChanged();
    // Editing became possible (the keys arrived).
    void editingEnabled();
    // Rows read again from the server show its values.
    void rowsReadBack();

private:
    // A row an apply changed (its columns) or added, until its file holds it.
    struct UnwrittenRow {
        std::weak_ptr<QBDatabaseResultSetRow> row;
        std::set<quint64> columns;
        bool inserted = false;
        quint64 stamp = 0;
    };

    void beep();
    void endProgressSheet();
    // After a run the engine could not roll back stopped part-way: the rows
    // whose statements ran show their values and leave the pending changes;
    // answers how many.
    quint64 keepAppliedRows(const QStringList& applied);
    void addChangesViewController();
    void hideChangesViewController();
    void updateChangesLabel();
    void reloadTable();
    void refreshDisplayedRows(const std::set<quint64>& removed, const QList<quint64>& appended);
    void appendRows(const QList<std::shared_ptr<QBDatabaseResultSetRow>>& rows);
    void removeRowIndexes(const std::set<quint64>& rows);
    QList<quint64> selectedDisplayedRows() const;
    quint64 rowIndexForDisplayedRow(quint64 row) const;
    bool hasRowBinaryData(quint64 rowIndex) const;
    QVariant storedCell(quint64 rowIndex, quint64 column) const;
    void postRowsNotification(const QString& name, quint64 affectedRows);
    QWidget* window() const;
    void rememberApplied();
    const UnwrittenRow* unwrittenRow(quint64 rowIndex) const;

    QBResultSetViewController* m_grid;
    std::shared_ptr<QBResultSetUpdateValueHelper> m_updateHelper;
    std::shared_ptr<MorrowResultSetViewControllerHelperDelegate> m_helperDelegate;
    QPointer<QBSQLPreviewSQLConfirmWindowController> m_sqlConfirmWindow;
    QPointer<QBEditRowWindowController> m_editRowWindowController;
    QPointer<QBProgressWindowController> m_progressWindowController;
    std::shared_ptr<QBResultSetApplyWithoutPreview> m_applyWithoutPreviewHelper;
    // Filled on the statement thread, read on the main thread after the run.
    bool m_changesViewShown = false;
    int m_beepCount = 0;
    std::vector<UnwrittenRow> m_applied;
    // Why the last write of the applied rows failed; empty while none did.
    QString m_notWrittenReason;
};
