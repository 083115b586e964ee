#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class ConfirmChangesWindowController;
class MorrowDuplicateTableWindowController;
class NewCSVVirtualTableWindowController;
class QBError;
class QBProgressWindowController;
class QBSQLPreviewSQLConfirmWindowController;
class QWidget;
class SQLiteChange;
class SQLiteDocument;
class SQLiteRenameTableWindowController;
class SQLiteTable;
class SQLiteTableColumn;
class SQLiteTableDesignerWindowController;
class ViewDesignerWindowController;

// Runs the table operations the document's outline starts: it asks, shows
// the sheets, runs the statements on a worker through the pool and announces
// each change so the document reloads its schema. The outline makes a new
// handler whenever its table and view lists change; work whose handler is
// gone by the time it comes back does nothing more. Main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteTableOperationsHandler : public QObject {
    Q_OBJECT

public:
    using Table = std::shared_ptr<SQLiteTable>;
    using Tables = QList<Table>;
    using Column = std::shared_ptr<SQLiteTableColumn>;
    using Completion = std::function<void(bool success)>;
    using TableCompletion = std::function<void(bool success, const Table& table)>;
    // What an outline row carries: nothing, a table or view, or a column.
    using SelectedItem = std::variant<std::monostate, Table, Column>;

    // The pool's query identifier and the change notices' source.
    static inline const QString queryIdentifier = QStringLiteral("SQLiteTableOperationsHandler");

    SQLiteTableOperationsHandler(QWidget* window, SQLiteDocument* document, const Tables& tables, const Tables& views,
                                 QObject* parent = nullptr);
    ~SQLiteTableOperationsHandler() override;

    QWidget* windowForSheet() const;
    SQLiteDocument* document() const;
    const Tables& tables() const { return m_tables; }
    const Tables& views() const { return m_views; }
    QBProgressWindowController* progressWindowController() const;
    QBSQLPreviewSQLConfirmWindowController* sqlConfirmWindow() const;
    SQLiteRenameTableWindowController* renameWindowController() const;
    ConfirmChangesWindowController* confirmChangeWindowController() const;
    NewCSVVirtualTableWindowController* CSVVirtualTableViewController() const;
    SQLiteTableDesignerWindowController* tableDesignerWindowController() const;
    ViewDesignerWindowController* viewDesignerWindowController() const;
    MorrowDuplicateTableWindowController* duplicateController() const;

    // --- Table operations ---
    void requestDeleteColumn(const Column& column, TableCompletion completionHandler);
    void requestDeleteTable(const Table& table);
    void requestTruncateTable(const Table& table);
    void requestAlterTable(const Table& table, Completion completionHandler);
    void requestCreateNewTableWithCompletionHandler(TableCompletion completionHandler);
    void requestDuplicateTable(const Table& table, Completion completionHandler);
    void requestVacuumWithCompletionHandler(Completion completionHandler);
    void requestRefreshSchemaWithCompletionHandler(Completion completionHandler);

    void performColumnDrop(const Column& column, TableCompletion completionHandler);
    void performTableDrop(const Table& table);

    // --- CSV virtual tables ---
    void requestCreateVirtualCSVTableWithCompletionHandler(Completion completionHandler);
    void performCreateVirtualCSVTableWithOpenPanel(NewCSVVirtualTableWindowController* panel, Completion completion);

    // --- Renames ---
    void requestRenameTableOrColumnFromSelectedItem(const SelectedItem& item, Completion completionHandler);
    void requestRenameTable(const Table& table, Completion completionHandler);
    void requestRenameColumn(const Column& column, Completion completionHandler);
    void requestRenameTable(const Table& table, const QString& newName, Completion completionHandler);
    void requestRenameColumn(const Column& column, const QString& newName, Completion completionHandler);
    void performTableRename(const Table& table, const QString& newName,
                            const QList<std::shared_ptr<SQLiteChange>>& changes, Completion completionHandler);
    void performColumnRename(const Column& column, const QString& newName, Completion completionHandler);

    // --- Steps ---
    // The "Error" alert over the window.
    void showError(const QString& text);
    // Ends the progress sheet and shows the error, if any; from any thread.
    void endProgressWithError(const std::optional<QBError>& error);

    // The statement lists the operations run, for the tests.
    QStringList queriesForTableDrop(const Table& table) const;
    QStringList queriesForTableRename(const Table& table, const QString& newName,
                                      const QList<std::shared_ptr<SQLiteChange>>& changes, QBError* error = nullptr) const;
    // "Renaming column '%1' to '%2'."
    static QString columnRenameProgressTitle(const QString& oldName, const QString& newName);

private:
    void showProgress(const QString& label);
    void endProgress();
    void postChange(qint64 action, bool fileChanged);
    // The end of a sheet that changes the schema: a change posted when accepted.
    std::function<void(int)> sheetFinished(Completion completionHandler);
    void showErrorAlert(const QBError& error, bool critical);
    static void logStatements(const QStringList& statements);

    QPointer<QWidget> m_windowForSheet;
    QPointer<SQLiteDocument> m_document;
    QPointer<QBProgressWindowController> m_progressWindowController;
    QPointer<QBSQLPreviewSQLConfirmWindowController> m_sqlConfirmWindow;
    QPointer<SQLiteRenameTableWindowController> m_renameWindowController;
    QPointer<ConfirmChangesWindowController> m_confirmChangeWindowController;
    QPointer<NewCSVVirtualTableWindowController> m_CSVVirtualTableViewController;
    QPointer<SQLiteTableDesignerWindowController> m_tableDesignerWindowController;
    QPointer<ViewDesignerWindowController> m_viewDesignerWindowController;
    QPointer<MorrowDuplicateTableWindowController> m_duplicateController;
    Tables m_tables;
    Tables m_views;
};
