#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Export/MorrowTableExport.h>
#include <QBSharedOSX/Export/QBExportCSVViewController.h>
#include <QBSharedOSX/Grid/Editing/QBEditRowWindowController.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>
#include <QBSharedOSX/Sheets/MorrowCreateDatabaseWindowController.h>
#include <QBSharedOSX/Sheets/MorrowPreviewQueryModel.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/MorrowDuplicateTableWindowController.h>
#include <QBSharedOSX/Tree/QBConfirmActionByNameWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDuplicateDatabaseWindowController.h>
#include <QBSharedOSX/Export/QBTableExportProgressWindowController.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Export/MorrowExportObjectLogic.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>

class MorrowCreateDatabaseWindowController;
class MorrowCreateTableWindowController;
class MorrowDBC;
class MorrowDatabaseClient;
class MorrowDuplicateTableWindowController;
class QBEditRowHelper;
class QBEditRowWindowController;
class QBConfirmActionByNameWindowController;
class QBDatabaseTreeContextHelper;
class QBDatabaseTreeViewController;
class QBDuplicateDatabaseWindowController;
class QBError;
class QBExportCSVViewController;
class QBProgressWindowController;
class QBScriptFileReader;
class QBSQLPreviewSQLConfirmWindowController;
class QBTableExportProgressWindowController;
class QBWindowController;
class QWidget;

// The target of the tree's context-menu items: the actions that are the same
// for every engine (tabs, scripts, table export and import, duplicate table
// and database, copy name, truncate, drop and rename a database, close
// pooled connections, default queries). Each connector subclasses it for its
// own actions and the few operations below. An action's argument is the
// menu item's represented object. Main thread; long work runs on workers
// and reports back here.
class QBSHARED_EXPORT QBDatabaseTreeContextHelper : public QObject {
    Q_OBJECT

public:
    // The import dialog of a file's rows (of a format the tree's Import
    // submenu offers) into a table; given by the import windows at start-up.
    // It calls finished once: success, the insert script it wrote instead of
    // importing (or empty), the data file the user chose (or empty), and the
    // error.
    using ImportFinishedBlock =
        std::function<void(bool success, const QUrl& scriptURL, const QUrl& importedURL, const QBError& error)>;
    using ImportDialogRunner =
        std::function<void(const std::shared_ptr<MorrowDBC>& dbc, QWidget* parentWindow, QBCSVImportHelper::Format format,
                           const std::optional<QStringList>& defaultTablePath, ImportFinishedBlock finished)>;
    static void setImportDialogRunner(ImportDialogRunner runner);
    static ImportDialogRunner importDialogRunner();
    // The sheet that edits an object's default query; given by the query tab at start-up.
    using SetDefaultQueryWindowFactory =
        std::function<QBWindowController*(const QStringList& objectPath, const std::shared_ptr<MorrowDBC>& dbc)>;
    static void setSetDefaultQueryWindowFactory(SetDefaultQueryWindowFactory factory);
    // The object export window over the connection's objects of the
    // mappings' types, with the entries to check first; given by the
    // application at start-up.
    using ExportObjectsWindowFactory =
        std::function<QBWindowController*(const std::shared_ptr<MorrowDBC>& dbc, const QList<MorrowExportObjectMapping>& mappings,
                                          const MorrowExportWizardDefaultSelectionObject& defaultSelection)>;
    static void setExportObjectsWindowFactory(ExportObjectsWindowFactory factory);

    explicit QBDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController, QObject* parent = nullptr);
    ~QBDatabaseTreeContextHelper() override;

    QBDatabaseTreeViewController* databaseTreeViewController() const { return m_databaseTreeViewController; }
    void setDatabaseTreeViewController(QBDatabaseTreeViewController* panel) { m_databaseTreeViewController = panel; }
    // The tree panel's window; every sheet and alert of the helper goes there.
    QWidget* targetWindow() const;

    // Forwarded to the tree panel.
    void refreshDatabaseTreeItem(const QVariant& sender);
    void executeQueryTab(const QVariant& sender);
    void executeQueryTab(const QVariant& sender, const QString& tabTitle);
    void addQueryTab(const QVariant& sender);
    void addNoSQLTab(const QVariant& sender);
    void addAndExecuteNoSQLTab(const QVariant& sender);
    void addQueryTabWithQueryLoader(const QVariant& sender);
    // Also sent by name, to the helper or along the responder chain
    // (QBDatabaseTreeMenuRouting::sendToHelper), so invokable; so are the
    // error details and the default query's run below.
    Q_INVOKABLE void addAndExecuteQueryTabWithQueryLoader(const QVariant& sender);
    void exportQueryToFileWithQueryLoader(const QVariant& sender);
    void exportQueryToClipboardWithQueryLoader(const QVariant& sender);
    void openConnectionDialog(const QVariant& sender);
    void disconnectFromServer(const QVariant& sender);
    Q_INVOKABLE void showErrorDetails(const QVariant& sender);
    Q_INVOKABLE void onRunDefaultQueryMenuItem(const QVariant& sender);
    // Opens the designer of the sender's table (a tree entry, or the
    // selection); an engine without a designer leaves it.
    virtual void alterTable(const QVariant& sender) { Q_UNUSED(sender) }
    // Opens the engine's Create Database sheet; an engine that offers no
    // "Create database..." item leaves it.
    virtual void openCreateDatabaseDialog(const QVariant& sender) { Q_UNUSED(sender) }

    // Actions of their own.
    void closeOpenConnections(const QVariant& sender);
    void onPreviewQuery(const QVariant& sender);
    void onDuplicateTable(const QVariant& sender);
    void onCopyDisplayToClipboard(const QVariant& sender);
    void confirmTruncateTable(const QVariant& sender);
    void confirmDeleteDatabase(const QVariant& sender);
    void showConfirmDeleteDatabase(const std::shared_ptr<MorrowDBC>& dbc);
    void confirmRenameDatabase(const QVariant& sender);
    // The rename alert's answer: the button (1000 Rename) and the typed name.
    void renameDatabaseAnswered(const std::shared_ptr<MorrowDBC>& dbc, int response, const QString& typedName);
    void showConfirmRenameDatabase(const std::shared_ptr<MorrowDBC>& dbc, const QString& newName);
    void onSetDefaultQueryMenuItem(const QVariant& sender);

    // Table export and import.
    void exportTableAsCSV(const QVariant& sender);
    void exportTableAsJSON(const QVariant& sender);
    // The handler of a table's Export item of that format, taking the table's path.
    using MenuHandler = void (QBDatabaseTreeContextHelper::*)(const QVariant& sender);
    static MenuHandler exportHandler(MorrowTableExport::Format format);
    void importFromCSV(const QVariant& sender);
    void importFromJSON(const QVariant& sender);
    // The handler of the Import submenu's item of that format, taking the entry.
    static MenuHandler importHandler(QBCSVImportHelper::Format format);
    void importFromSQL(const QVariant& sender);
    // The steps after the panels, for a chosen file.
    using CSVOptions = MorrowTableExport::CSVOptions;
    void beginExportTableAsCSV(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc, const QString& path,
                               const CSVOptions& options);
    void beginExportTableAsJSON(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc, const QString& path);
    void beginImportFromSQL(const std::shared_ptr<MorrowDBC>& dbc, const QString& path);
    // Runs a script file's statements through run, in order, as the engine's
    // own client sends them, with the file's line (from 0) each was split at,
    // following the script's own switch of how its session reads strings.
    // False at the first statement run refuses, or where the file cannot be
    // read on; the error says which.
    static bool runScriptStatements(QBScriptFileReader& reader, MorrowDatabaseClient& client,
                                    const std::function<bool(const QString& statement, quint64 line, QBError* error)>& run,
                                    QBError* error);

    // Export of objects as an SQL script: the sender is a
    // MorrowExportWizardDefaultSelectionObject; the window lists the objects
    // of the selected entry's connection that exportObjectMappers covers.
    void exportObjects(const QVariant& sender);
    QBWindowController* exportObjectsWindowController() const { return m_exportObjectsWindowController; }

    // Duplicate database.
    void confirmDuplicateDatabase(const QVariant& sender);
    void performDuplicateDatabase(const std::shared_ptr<MorrowDBC>& dbc, const QString& newName, bool includeData);
    // The first mapping whose type matches (both cut to the shorter length, ignoring case); null when none.
    static const MorrowExportObjectMapping* mappingForObjectType(const QList<MorrowExportObjectMapping>& mappings,
                                                                 const QString& type);

    // What connectors override.
    // Whether the engine can rename a database; the base's statement is not every engine's.
    virtual bool supportsRenameDatabase() const { return false; }
    virtual QString renameDatabaseQueryForDBC(const MorrowDBC& dbc, const QString& newName) const;
    virtual QString createDatabaseQueryForNewName(const QString& newName, const MorrowDBC& dbc) const;
    virtual QList<MorrowExportObjectMapping> exportMappersForDuplicateDatabase() const { return {}; }
    // The object types the export window offers, with their exporters; none
    // leaves the export unavailable.
    virtual QList<MorrowExportObjectMapping> exportObjectMappers() const { return {}; }

    // The generated scripts: comment values are kept on one line, names escaped.
    static QString truncateTableScript(const MorrowDBC& dbc, const QStringList& tablePath);
    static QString dropDatabaseScript(const MorrowDBC& dbc, const QString& databaseName);

    // The sheets while they are shown.
    QBProgressWindowController* progressWindowController() const { return m_progressWindowController; }
    QBExportCSVViewController* exportCSVViewController() const { return m_exportCSVViewController; }
    MorrowDuplicateTableWindowController* duplicateWindowController() const { return m_duplicateWindowController; }
    QBSQLPreviewSQLConfirmWindowController* previewQueryWindowController() const { return m_previewQueryWindowController; }
    QBConfirmActionByNameWindowController* confirmActionByNameWindowController() const
    {
        return m_confirmActionByNameWindowController;
    }
    QBDuplicateDatabaseWindowController* duplicateDatabaseWindowController() const
    {
        return m_duplicateDatabaseWindowController;
    }
    QBWindowController* setDefaultQueryWindowController() const { return m_setDefaultQueryWindowController; }
    QBTableExportProgressWindowController* exportProgressWindowController() const { return m_exportProgressWindowController; }
    // A drop's confirmation and a statement's progress sheet while shown.
    QBSQLPreviewSQLConfirmWindowController* sqlConfirmWindow() const { return m_sqlConfirmWindow; }
    QBProgressWindowController* workProgressWindowController() const { return m_workProgressWindowController; }
    QBEditRowWindowController* editRowWindowController() const { return m_editRowWindowController; }
    MorrowCreateDatabaseWindowController* createDatabaseWindowController() const { return m_createDatabaseWindowController; }

Q_SIGNALS:
    // A background action (export, import, duplicate database) ended and
    // showed its result; the name is the action's.
    void backgroundActionFinished(const QString& action);

protected:
    QBDatabaseTreeEntryPointer selectedEntry() const;
    // The menu item's entry as the connector's class; null for anything else.
    template <class Entry>
    static std::shared_ptr<Entry> senderEntry(const QVariant& sender)
    {
        return sender.canConvert<QBDatabaseTreeEntryPointer>() ? std::dynamic_pointer_cast<Entry>(sender.value<QBDatabaseTreeEntryPointer>())
                                                                : nullptr;
    }
    void showErrorAlert(const QBError& error);
    void showAlert(const QString& message, const QString& information, int style = 0,
                   std::function<void()> dismissed = nullptr);
    void showPreviewSheet(QBSQLPreviewSQLConfirmWindowController* sheet);

    // Drops: the statement is shown for confirmation and runs from there;
    // `done` runs after it ran (code 1) only, with the helper still alive.
    struct DropTexts {
        QString title;
        QString information;
        QString progress;
        QString history;
    };
    void confirmDrop(const std::shared_ptr<MorrowDBC>& dbc, const DropTexts& texts, std::shared_ptr<QBQueryLoader> loader,
                     bool useTransaction, std::function<void()> done,
                     QBSQLPreviewSQLConfirmWindowController::ReportErrorBlock reportError = nullptr);
    // Takes a dropped entry out of its parent, clears the selection and
    // reloads the tree; a toast says so when it has a title.
    void removeDroppedEntry(const QBDatabaseTreeEntryPointer& entry, const QString& toastTitle = QString(),
                            const QString& toastMessage = QString());
    // One statement on a worker behind a progress sheet with the label,
    // shown at least `minimumShown`; `finished` runs on the main thread after
    // the sheet ended, with the error (null on success), which has been shown
    // in an alert.
    void runStatementBehindProgress(const QString& label, const QString& statement, const QString& queryIdentifier,
                                    const std::shared_ptr<MorrowDBC>& dbc, std::function<void(const QBError&)> finished,
                                    std::chrono::milliseconds minimumShown = std::chrono::milliseconds(0));
    // After a table was renamed: completion learns the new path, the entry
    // takes it (`renameEntry`) with nothing selected, the tree reloads.
    void finishTableRename(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& oldPath, const QStringList& newPath,
                           const std::function<void()>& renameEntry);
    // The row-insert sheet over the engine's helper (its table and details set).
    void showInsertRowSheet(const std::shared_ptr<QBEditRowHelper>& helper);
    // The create-database sheet for the selected entry's connection; the
    // entry reloads after a database was made.
    void showCreateDatabaseSheet(MorrowCreateDatabaseWindowController* window);
    // The create-table sheet (its details set) over the tree's window, in
    // place of one still open; once accepted, a table the sheet created
    // itself is announced when `announce` says so, and the designer opens on
    // the new table's path with the sheet's parameters.
    void showCreateTableSheet(MorrowCreateTableWindowController* window, const std::shared_ptr<MorrowDBC>& dbc, bool announce);
    MorrowCreateTableWindowController* createTableSheet() const;
    void showWorkProgress(const QString& label);
    void endWorkProgress();

private:
    void runImportDialog(const QBDatabaseTreeEntryPointer& entry, QBCSVImportHelper::Format format);
    // The alert or the notice a table export ended with.
    void showTableExportOutcome(const MorrowTableExport::Outcome& outcome);
    void finishDuplicateDatabase(const QString& newName, const QBError& error, const QString& message,
                                 const QString& information, bool refreshTree);

    QPointer<QBDatabaseTreeViewController> m_databaseTreeViewController;
    QPointer<QBProgressWindowController> m_progressWindowController;
    QPointer<QBExportCSVViewController> m_exportCSVViewController;
    QPointer<MorrowDuplicateTableWindowController> m_duplicateWindowController;
    QPointer<QBSQLPreviewSQLConfirmWindowController> m_previewQueryWindowController;
    QPointer<QBConfirmActionByNameWindowController> m_confirmActionByNameWindowController;
    QPointer<QBDuplicateDatabaseWindowController> m_duplicateDatabaseWindowController;
    QPointer<QBWindowController> m_setDefaultQueryWindowController;
    QPointer<QBTableExportProgressWindowController> m_exportProgressWindowController;
    QPointer<QBWindowController> m_exportObjectsWindowController;
    QPointer<QBSQLPreviewSQLConfirmWindowController> m_sqlConfirmWindow;
    QPointer<QBProgressWindowController> m_workProgressWindowController;
    QPointer<QBEditRowWindowController> m_editRowWindowController;
    QPointer<MorrowCreateDatabaseWindowController> m_createDatabaseWindowController;
    QPointer<MorrowCreateTableWindowController> m_createTableWindowController;
};

Q_DECLARE_METATYPE(std::shared_ptr<MorrowPreviewQueryModel>)
