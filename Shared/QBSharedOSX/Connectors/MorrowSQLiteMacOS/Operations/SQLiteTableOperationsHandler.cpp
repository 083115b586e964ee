/*
 * Carries out the structural operations on an open SQLite document, such as dropping, renaming,
 * truncating, altering or vacuuming. A request method checks its inputs and asks the user through
 * an alert or a sheet; on consent a perform method typically shows progress and runs the
 * statements on a background queue. The outcome returns to the main thread, where progress ends
 * before an error is shown or a change is posted, and a completion, if there is one, runs last.
 * Callbacks that need the handler hold it through a QPointer; sheet callbacks that find it gone
 * return without calling the completion.
 */
#include "Operations/SQLiteTableOperationsHandler.h"

#include "Designer/ConfirmChangesWindowController.h"
#include "Designer/SQLiteTableDesignerWindowController.h"
#include "Document/SQLiteDocument.h"
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include "Operations/NewCSVVirtualTableWindowController.h"
#include "Operations/SQLiteBusyRetry.h"
#include "Operations/SQLiteCSVVirtualTable.h"
#include "Operations/SQLiteRenameTableWindowController.h"
#include "Operations/ViewDesignerWindowController.h"

#include <MorrowSQLite/Client/SQLiteClient.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowSQLite/Schema/SQLiteChange.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Schema/SQLiteTableManager.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/MorrowDuplicateTableWindowController.h>

#include <QCoreApplication>
#include <QTimer>
#include <QUuid>

namespace {

const QString foreignKeyStatement = QStringLiteral("PRAGMA foreign_keys = ON");

QBDispatch::QueuePtr backgroundQueue()
{
    return QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated);
}

// An upper-case UUID of 36 characters without braces. It serves as a throwaway name for the
// changed copy of a table, one that will not clash with the original or with another table in the
// file.
QString uniqueName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The error reported to the log channel: the failure's code and details under
// the operation's own domain.
QBError reportedError(const QString& domain, const QBError& failure)
{
    return QBError(domain, failure.code(), failure.userInfo());
}

// Replaces a sheet controller of the handler: the previous one of the same
// kind goes once the new one is stored.
template<typename T>
void replaceController(QPointer<T>& field, T* controller)
{
    // deleteLater and not delete, because the old controller may still be on the call stack, for
    // instance when its own sheet callback leads to the next sheet. Storing the same controller
    // again must not schedule its deletion, hence the comparison.
    if (field && field != controller)
        field->deleteLater();
    field = controller;
}

// Rolled back whole when it fails, so a locked file is simply tried again.
bool runStructureChange(const QStringList& statements, const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                        SQLiteTableManager::Dependents dependents, QBError* error)
{
    // The callers in this file ignore the returned bool and test the error for null, so a failing
    // change has to leave the error set.
    return SQLiteBusyRetry::run(
        [&](QBError* failure) {
            return SQLiteTableManager::executeStructureChange(statements, dbc, SQLiteTableOperationsHandler::queryIdentifier,
                                                              dependents, failure);
        },
        error);
}

// A handler may be empty: the caller then only wants the change made.
template<typename Handler, typename... Args>
void report(const Handler& handler, Args&&... args)
{
    if (handler)
        handler(std::forward<Args>(args)...);
}

} // namespace

// Window and document are only stored; the operations test them for null when they start. The
// table and view lists are those handed in at construction, and nothing in this file refreshes
// them.
SQLiteTableOperationsHandler::SQLiteTableOperationsHandler(QWidget* window, SQLiteDocument* document,
                                                           const Tables& tables, const Tables& views, QObject* parent)
    : QObject(parent)
    , m_windowForSheet(window)
    , m_document(document)
    , m_tables(tables)
    , m_views(views)
{
}

SQLiteTableOperationsHandler::~SQLiteTableOperationsHandler()
{
    // Work that comes back finds no handler and cannot end its sheet: end it here.
    if (m_progressWindowController)
        m_progressWindowController->endSheetWithReturnCode(QBModalResponseCancel);
}

QWidget* SQLiteTableOperationsHandler::windowForSheet() const
{
    return m_windowForSheet;
}

SQLiteDocument* SQLiteTableOperationsHandler::document() const
{
    return m_document;
}

QBProgressWindowController* SQLiteTableOperationsHandler::progressWindowController() const
{
    return m_progressWindowController;
}

QBSQLPreviewSQLConfirmWindowController* SQLiteTableOperationsHandler::sqlConfirmWindow() const
{
    return m_sqlConfirmWindow;
}

SQLiteRenameTableWindowController* SQLiteTableOperationsHandler::renameWindowController() const
{
    return m_renameWindowController;
}

ConfirmChangesWindowController* SQLiteTableOperationsHandler::confirmChangeWindowController() const
{
    return m_confirmChangeWindowController;
}

NewCSVVirtualTableWindowController* SQLiteTableOperationsHandler::CSVVirtualTableViewController() const
{
    return m_CSVVirtualTableViewController;
}

SQLiteTableDesignerWindowController* SQLiteTableOperationsHandler::tableDesignerWindowController() const
{
    return m_tableDesignerWindowController;
}

ViewDesignerWindowController* SQLiteTableOperationsHandler::viewDesignerWindowController() const
{
    return m_viewDesignerWindowController;
}

MorrowDuplicateTableWindowController* SQLiteTableOperationsHandler::duplicateController() const
{
    return m_duplicateController;
}

// ---------------------------------------------------------------- steps

void SQLiteTableOperationsHandler::showProgress(const QString& label)
{
    auto* progress = new QBProgressWindowController;
    progress->setLabelString(label);
    // One progress sheet is current at a time. An earlier one is ended before its pointer is
    // overwritten, since afterwards nothing here could reach it to end it.
    if (m_progressWindowController)
        m_progressWindowController->endSheetWithReturnCode(QBModalResponseCancel);
    m_progressWindowController = progress;
    // The callback captures the sheet and not the handler, so the sheet is deleted when it ends
    // even if the handler has gone by then. Without a window the sheet is never begun, and
    // endProgress has to delete it instead.
    if (m_windowForSheet)
        progress->beginSheetModalForWindow(m_windowForSheet, [progress](int) { progress->deleteLater(); });
}

void SQLiteTableOperationsHandler::endProgress()
{
    if (QBProgressWindowController* progress = m_progressWindowController) {
        // Cleared before the sheet ends, so that code set off by the ending finds no current
        // progress and a second call does nothing.
        m_progressWindowController = nullptr;
        // The code carries no meaning here: the callback set in showProgress ignores it and just
        // deletes the sheet.
        progress->endSheetWithReturnCode(QBModalResponseCancel);
        // Never begun (no window): nothing else removes it.
        if (!progress->isVisible())
            progress->deleteLater();
    }
}

void SQLiteTableOperationsHandler::endProgressWithError(const std::optional<QBError>& error)
{
    // Queued to the handler's thread; dropped when the handler is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            // Progress ends first, so that the alert does not meet another sheet on the same
            // window.
            endProgress();
            if (error)
                showError(error->localizedDescription());
        },
        Qt::QueuedConnection);
}

void SQLiteTableOperationsHandler::showError(const QString& text)
{
    // Without a window there is nothing to attach the alert to, and the text is dropped.
    if (!m_windowForSheet)
        return;
    QBAlert alert;
    alert.messageText = QStringLiteral("Error");
    alert.informativeText = text;
    alert.style = QBAlert::Style::Warning;
    alert.buttons = {QStringLiteral("OK")};
    QBDialogProvider::shared().beginAlert(m_windowForSheet, alert, nullptr);
}

// Puts the error's description in the headline and lets the flag choose the style, whereas
// showError keeps a fixed headline and shows its text below it.
void SQLiteTableOperationsHandler::showErrorAlert(const QBError& error, bool critical)
{
    QBAlert alert;
    alert.messageText = error.localizedDescription();
    alert.style = critical ? QBAlert::Style::Critical : QBAlert::Style::Warning;
    QBDialogProvider::shared().beginAlert(m_windowForSheet, alert, nullptr);
}

// Announces a change of the document's database; without a document or connection it does nothing.
// In this file action 1 follows structure changes and the manual refresh, and 0 follows a
// truncate. A number that maps to no action falls back to ReloadSchema, so it costs a reload
// rather than being lost. fileChanged is true after a write and false for the manual refresh,
// which writes nothing.
void SQLiteTableOperationsHandler::postChange(qint64 action, bool fileChanged)
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    if (!dbc)
        return;
    SQLiteChangeNotification::postChangeNotificationForDBC(
        dbc, SQLiteChangeNotificationActionFromRawValue(action).value_or(SQLiteChangeNotificationAction::ReloadSchema),
        fileChanged, queryIdentifier);
}

// Builds the end callback shared by the alter and duplicate sheets. On OK the change is posted
// before the completion runs; any other code posts nothing and reports false.
std::function<void(int)> SQLiteTableOperationsHandler::sheetFinished(Completion completionHandler)
{
    const QPointer<SQLiteTableOperationsHandler> self(this);
    return [self, completionHandler](int code) {
        if (!self)
            return;
        if (code == QBModalResponseOK)
            self->postChange(1, true);
        report(completionHandler, code == QBModalResponseOK);
    };
}

// Runs on the worker queue and logs the whole list before the first statement is executed. A
// logged statement has therefore not necessarily run: an earlier one may have failed.
void SQLiteTableOperationsHandler::logStatements(const QStringList& statements)
{
    for (const QString& statement : statements)
        QBLog(QStringLiteral("Executing query: %1").arg(statement));
}

// ---------------------------------------------------------------- drop column

void SQLiteTableOperationsHandler::requestDeleteColumn(const Column& column, TableCompletion completionHandler)
{
    // A missing window or column is answered like a Cancel: false and no table.
    if (!m_windowForSheet || !column) {
        report(completionHandler, false, nullptr);
        return;
    }
    QBAlert alert;
    alert.messageText = QStringLiteral("Do you really want to drop the column '%1'?").arg(column->name());
    alert.informativeText = QStringLiteral("Once a column has been dropped, it cannot be recovered.");
    alert.buttons = {QStringLiteral("Drop"), QStringLiteral("Cancel")};
    // An index into the buttons above, counted from 0, so 1 is "Cancel" and 0 is "Drop". The
    // callback recognises "Drop" by QBAlertFirstButtonReturn and treats any other response as a
    // refusal.
    alert.cancelButton = 1;
    const QPointer<SQLiteTableOperationsHandler> self(this);
    QBDialogProvider::shared().beginAlert(m_windowForSheet, alert, [self, column, completionHandler](int response) {
        if (!self)
            return;
        if (response != QBAlertFirstButtonReturn) {
            report(completionHandler, false, nullptr);
            return;
        }
        // Checked after the answer, against the table as it stands then. SQLite has no tables
        // without columns, so a table with one column is turned away (1 <= 1), while one with two
        // goes on to performColumnDrop.
        const Table parent = column->parentTable();
        if (!parent || parent->columns().size() <= 1) {
            self->showError(QStringLiteral("You cannot remove the last column from an SQLite table."));
            report(completionHandler, false, nullptr);
            return;
        }
        self->performColumnDrop(column, completionHandler);
    });
}

// Drops the column by describing the table without it and having the statements for that
// difference generated and run. The edits go into a copy; the parent object is not changed here
// and is what the completion receives on success.
void SQLiteTableOperationsHandler::performColumnDrop(const Column& column, TableCompletion completionHandler)
{
    const Table parent = column ? column->parentTable() : nullptr;
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    // indexOf compares shared pointers, so the column must be the very object in its parent's
    // list. An equal copy gives -1 and the drop is refused. The index is used on the copied table
    // below, which therefore has to keep the same column order.
    const qsizetype index = parent ? parent->columns().indexOf(column) : -1;
    if (!m_windowForSheet || !dbc || index < 0) {
        report(completionHandler, false, nullptr);
        return;
    }
    showProgress(QStringLiteral("Removing column '%1'").arg(column->name()));
    // Table list and preference are read here, on the calling thread, and captured by value, so
    // the worker need not reach into the document or the preferences.
    const Tables allTables = m_document->tables() + m_views;
    const bool enforceForeignKeys = MorrowApplicationPreferences::sharedInstance().enforceForeignKeys();
    const QPointer<SQLiteTableOperationsHandler> self(this);
    // Handed to fc_executeOnMainThread as the owner of the returning block. That block uses self
    // without a null test, so it depends on not being run once the handler is gone.
    const QPointer<QObject> context(this);
    backgroundQueue()->async([self, context, column, parent, index, dbc, allTables, enforceForeignKeys, completionHandler] {
        // The table without the column, then the tables whose keys named it
        // rebuilt without those keys: one change, so a failing clean-up
        // never leaves the column dropped with keys still naming it.
        const Table changed = parent->copyTable();
        // Two tables in one SQLite schema cannot share a name, so the copy gets a throwaway one.
        changed->setName(uniqueName());
        changed->removeColumnAtIndex(index);
        QBError failure;
        std::optional<QStringList> statements =
            SQLiteTableManager::queriesForUpdateTable(parent, changed, dbc, QVariantMap(), nullptr, &failure);
        // Without statements there is nothing to run. An error given by queriesForUpdateTable is
        // kept; if it gave none, a general one is made below, because the main-thread block takes
        // a null error for success and would otherwise announce a drop that never happened.
        if (statements) {
            statements->append(SQLiteTableManager::queriesForRemoveColumn(column, allTables, dbc));
            if (enforceForeignKeys)
                statements->append(foreignKeyStatement);
            logStatements(*statements);
            runStructureChange(*statements, dbc, SQLiteTableManager::Dependents::KeepWorking, &failure);
        } else if (failure.isNull()) {
            failure = QBError::withDescription(QStringLiteral("morrow.sqlite.dropColumn"), 0,
                                               QStringLiteral("The table's definition could not be read."));
        }
        fc_executeOnMainThread(context, [self, column, parent, failure, completionHandler] {
            self->endProgress();
            if (!failure.isNull()) {
                self->showError(failure.localizedDescription());
                SQLiteClient::reportError(reportedError(QStringLiteral("morrow.sqlite.dropColumn"), failure),
                                          {{QStringLiteral("column"), column ? column->name() : QStringLiteral("<nil>")},
                                           {QStringLiteral("table"), parent ? parent->name() : QStringLiteral("<nil>")}});
                report(completionHandler, false, nullptr);
                return;
            }
            // Posted before the completion, so whatever the completion starts comes after the
            // change has been announced.
            self->postChange(1, true);
            report(completionHandler, true, parent);
        });
    });
}

// ---------------------------------------------------------------- drop table or view

QStringList SQLiteTableOperationsHandler::queriesForTableDrop(const Table& table) const
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    // The document's current tables are preferred; those from construction serve only when there
    // is no document, in which case the connection is null as well. The views come from
    // construction either way.
    const Tables allTables = (m_document ? m_document->tables() : m_tables) + m_views;
    QStringList statements = SQLiteTableManager::queriesForTableDrop(table, allTables, dbc);
    if (MorrowApplicationPreferences::sharedInstance().enforceForeignKeys())
        statements.append(foreignKeyStatement);
    return statements;
}

void SQLiteTableOperationsHandler::requestDeleteTable(const Table& table)
{
    // There is no completion to inform, so a missing window or table, a Cancel and a handler that
    // has gone all end silently.
    if (!m_windowForSheet || !table)
        return;
    const QString kind = table->isView() ? QStringLiteral("view") : QStringLiteral("table");
    QBAlert alert;
    // Gives "Do you really want to drop the view 'v'?" for a view named v. Both values go into one
    // arg call, which fills the places in a single pass, so a name that itself contains %1 is
    // shown unchanged.
    alert.messageText = QStringLiteral("Do you really want to drop the %1 '%2'?").arg(kind, table->name());
    alert.informativeText = QStringLiteral("Once a %1 has been dropped, it cannot be recovered.").arg(kind);
    alert.buttons = {QStringLiteral("Drop"), QStringLiteral("Cancel")};
    alert.cancelButton = 1;
    const QPointer<SQLiteTableOperationsHandler> self(this);
    QBDialogProvider::shared().beginAlert(m_windowForSheet, alert, [self, table](int response) {
        if (self && response == QBAlertFirstButtonReturn)
            self->performTableDrop(table);
    });
}

void SQLiteTableOperationsHandler::performTableDrop(const Table& table)
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    if (!m_windowForSheet || !dbc || !table)
        return;
    showProgress(QStringLiteral("Removing %1").arg(table->nameForQuery()));
    // Built before the worker starts, because queriesForTableDrop reads the document, the
    // handler's lists and the preferences.
    const QStringList statements = queriesForTableDrop(table);
    const QPointer<SQLiteTableOperationsHandler> self(this);
    const QPointer<QObject> context(this);
    backgroundQueue()->async([self, context, table, dbc, statements] {
        logStatements(statements);
        // One savepoint: the first failing statement rolls every one back.
        QBError failure;
        runStructureChange(statements, dbc, SQLiteTableManager::Dependents::MayBreak, &failure);
        fc_executeOnMainThread(context, [self, table, dbc, statements, failure] {
            self->endProgress();
            if (!failure.isNull()) {
                self->showError(failure.localizedDescription());
                SQLiteClient::reportError(reportedError(QStringLiteral("morrow.sqlite.dropTable"), failure),
                                          {{QStringLiteral("queriesToRun"), statements}});
                return;
            }
            // Both notices go out only after the drop has succeeded. The lambda holds the table's
            // shared pointer, so its name and kind can still be read although the database no
            // longer has it.
            self->postChange(1, true);
            MorrowDatabaseNotificationHelper::postRemovalNotificationForObjectPath(
                QStringList{table->name()}, table->isView() ? SQLObjectTypeView : SQLObjectTypeTable, dbc);
        });
    });
}

// ---------------------------------------------------------------- truncate

void SQLiteTableOperationsHandler::requestTruncateTable(const Table& table)
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    if (!m_windowForSheet || !dbc || !table)
        return;
    // The handler does not run the DELETE itself. It gives the preview sheet the statement, the
    // wish for a transaction and a way to report errors, and then only reacts to the sheet ending
    // with OK.
    auto* window = QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(dbc);
    replaceController(m_sqlConfirmWindow, window);
    window->setUseTransaction(true);
    // Captures the connection and not the handler, so an error can still be reported if the
    // handler has gone in the meantime.
    window->setReportErrorBlock([dbc](const QBError& error, const QString& query) {
        dbc->reportSQLError(reportedError(QStringLiteral("sqlite::truncateTable"), error), {{QStringLiteral("Query"), query}});
    });
    window->setTitle(QStringLiteral("Do you really want to truncate the table '%1'?").arg(table->name()),
                     QStringLiteral("Truncating a table will remove all of the contents. Once the data has been "
                                    "removed, it cannot be recovered."),
                     QStringLiteral("Truncate"), QStringLiteral("Truncating Table '%1'").arg(table->name()),
                     QStringLiteral("Truncate table"));
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc->escaper();
    // The name is escaped on either path, so one with spaces or quotes stays a single identifier.
    // The connection's own escaper comes first; the table class's escaping is the fallback when
    // there is none.
    const QString path = escaper ? escaper->escapeObjectPath({table->name()}) : SQLiteTable::escapeTableNamed(table->name());
    // SQLite has no TRUNCATE statement, so the rows go through a DELETE without a WHERE clause,
    // which leaves the table itself in place.
    window->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(QStringLiteral("DELETE FROM %1;").arg(path)));
    const QPointer<SQLiteTableOperationsHandler> self(this);
    window->beginSheetModalForWindow(m_windowForSheet, [self, table](int code) {
        if (!self || code != QBModalResponseOK)
            return;
        // The count kept in memory is set before the notice goes out, so a listener reading this
        // table object already finds 0 rows.
        table->setRowCount(0);
        self->postChange(0, true);
    });
}

// ---------------------------------------------------------------- designers

void SQLiteTableOperationsHandler::requestAlterTable(const Table& table, Completion completionHandler)
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    if (!m_windowForSheet || !dbc || !table) {
        report(completionHandler, false);
        return;
    }
    const auto finished = sheetFinished(completionHandler);
    // Views and tables have separate designers, but both are given a copy to edit, so cancelling
    // leaves the caller's object as it was.
    if (table->isView()) {
        auto* designer = new ViewDesignerWindowController;
        replaceController(m_viewDesignerWindowController, designer);
        designer->setTable(table->copyTable());
        designer->setSqlDocument(m_document);
        designer->beginSheetModalForWindow(m_windowForSheet, finished);
        return;
    }
    auto* designer = new SQLiteTableDesignerWindowController;
    replaceController(m_tableDesignerWindowController, designer);
    designer->setAllTables(m_document->tables());
    // Original and copy go in as two separate objects: edits change the copy, and the original
    // remains as the state to compare it with.
    designer->setOrigionalTable(table);
    designer->setTable(table->copyTable());
    designer->setSqliteDBC(dbc);
    designer->beginSheetModalForWindow(m_windowForSheet, finished);
}

void SQLiteTableOperationsHandler::requestCreateNewTableWithCompletionHandler(TableCompletion completionHandler)
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    if (!m_windowForSheet || !dbc) {
        report(completionHandler, false, nullptr);
        return;
    }
    // The designer opens on a table that is already complete: one INTEGER column that is the
    // primary key. The column is tied in three ways, by its parent, the column list and the key
    // list, and both lists share the same column object.
    auto table = std::make_shared<SQLiteTable>();
    table->setName(QStringLiteral("MyNewTable"));
    auto column = std::make_shared<SQLiteTableColumn>();
    column->setDataType(QStringLiteral("INTEGER"));
    column->setIsPrimaryKey(true);
    column->setName(QStringLiteral("Column1"));
    column->setParentTable(table);
    table->setColumns({column});
    table->setPrimaryKeys({column});

    auto* designer = new SQLiteTableDesignerWindowController;
    replaceController(m_tableDesignerWindowController, designer);
    designer->setAllTables(m_document->tables());
    // There is no original for a new table, in contrast to requestAlterTable, which passes the
    // existing one.
    designer->setOrigionalTable(nullptr);
    designer->setTable(table);
    designer->setSqliteDBC(dbc);
    const QPointer<SQLiteTableOperationsHandler> self(this);
    // The callback reads the finished table from the designer, and replaceController may have
    // deleted that designer by then. If it is gone the result counts as a failure, even with an OK
    // code.
    const QPointer<SQLiteTableDesignerWindowController> held(designer);
    designer->beginSheetModalForWindow(m_windowForSheet, [self, held, completionHandler](int code) {
        if (!self)
            return;
        if (code != QBModalResponseOK || !held) {
            report(completionHandler, false, nullptr);
            return;
        }
        self->postChange(1, true);
        report(completionHandler, true, held->table());
    });
}

void SQLiteTableOperationsHandler::requestDuplicateTable(const Table& table, Completion completionHandler)
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    if (!m_windowForSheet || !dbc || !table) {
        report(completionHandler, false);
        return;
    }
    // The sheet does the duplicating; its path has a single element, the table's name. Here an OK
    // only leads to the change notice and the completion, through sheetFinished.
    auto* duplicate = new MorrowDuplicateTableWindowController(QStringList{table->name()});
    replaceController(m_duplicateController, duplicate);
    duplicate->setDbc(dbc);
    duplicate->beginSheetModalForWindow(m_windowForSheet, sheetFinished(completionHandler));
}

// ---------------------------------------------------------------- vacuum and refresh

void SQLiteTableOperationsHandler::requestVacuumWithCompletionHandler(Completion completionHandler)
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    if (!m_windowForSheet || !dbc) {
        report(completionHandler, false);
        return;
    }
    showProgress(QStringLiteral("Vacuuming Database"));
    const QPointer<SQLiteTableOperationsHandler> self(this);
    const QPointer<QObject> context(this);
    backgroundQueue()->async([self, context, dbc, completionHandler] {
        QBError failure;
        SQLiteBusyRetry::run(
            [&dbc](QBError* failed) {
                // SQLite refuses VACUUM inside an open transaction. It therefore runs as a plain
                // statement on a pooled client and not through runStructureChange, which puts its
                // statements under a savepoint.
                MorrowDatabaseConnectionPool::executeQuery(
                    [](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
                        client->executeNonQuery(QStringLiteral("VACUUM;"), error);
                    },
                    queryIdentifier, dbc, failed);
                // Success is read from the error alone: a null error ends the attempt as done,
                // anything else is handed to the retry helper as a failure.
                return failed->isNull();
            },
            &failure);
        fc_executeOnMainThread(context, [self, failure, completionHandler] {
            self->endProgress();
            if (!failure.isNull())
                self->showErrorAlert(failure, false);
            // Runs after the alert has been started, not after it has been dismissed. No change is
            // posted, since VACUUM rebuilds the file but leaves the schema as it was.
            report(completionHandler, failure.isNull());
        });
    });
}

void SQLiteTableOperationsHandler::requestRefreshSchemaWithCompletionHandler(Completion completionHandler)
{
    // A document is enough here. Without a window the progress sheet is created but never begun,
    // and endProgress deletes it.
    if (!m_document) {
        report(completionHandler, false);
        return;
    }
    showProgress(QStringLiteral("Refreshing"));
    postChange(1, false);
    const QPointer<SQLiteTableOperationsHandler> self(this);
    // A zero timer fires only when control is back in the event loop, so the completion never runs
    // inside this call. With the handler as its context the timer is dropped when the handler is
    // destroyed, which is why self is used without a test.
    QTimer::singleShot(0, this, [self, completionHandler] {
        self->endProgress();
        report(completionHandler, true);
    });
}

// ---------------------------------------------------------------- CSV virtual tables

void SQLiteTableOperationsHandler::requestCreateVirtualCSVTableWithCompletionHandler(Completion completionHandler)
{
    if (!m_windowForSheet || !m_document || !m_document->dbcSQLite()) {
        report(completionHandler, false);
        return;
    }
    auto* panel = new NewCSVVirtualTableWindowController;
    replaceController(m_CSVVirtualTableViewController, panel);
    const QPointer<SQLiteTableOperationsHandler> self(this);
    // The options are still in the panel when the callback runs, so it must be alive then; if it
    // has been deleted, even an OK is reported as false.
    const QPointer<NewCSVVirtualTableWindowController> held(panel);
    panel->beginSheetModalForWindow(m_windowForSheet, [self, held, completionHandler](int code) {
        if (!self)
            return;
        if (code != QBModalResponseOK || !held) {
            report(completionHandler, false);
            return;
        }
        self->performCreateVirtualCSVTableWithOpenPanel(held, completionHandler);
    });
}

void SQLiteTableOperationsHandler::performCreateVirtualCSVTableWithOpenPanel(NewCSVVirtualTableWindowController* panel,
                                                                           Completion completion)
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    if (!panel || !dbc) {
        report(completion, false);
        return;
    }
    // Copied out of the panel before the worker starts: widgets belong to the main thread, and the
    // panel may have been replaced while the worker is still running.
    const SQLiteCSVVirtualTableOptions options = panel->options();
    const QPointer<SQLiteTableOperationsHandler> self(this);
    const QPointer<QObject> context(this);
    backgroundQueue()->async([self, context, options, dbc, completion] {
        bool readFailed = false;
        QBError failure;
        // The returned bool decides the outcome here, unlike the structure changes above, which
        // are judged by their error alone. This operation opens no progress sheet, so there is
        // none to end on the way back.
        const bool created = SQLiteCSVVirtualTable::createTable(options, dbc, queryIdentifier, &readFailed, &failure);
        fc_executeOnMainThread(context, [self, created, readFailed, failure, completion] {
            if (!created) {
                // A statement the database refused is critical; an unreadable file is not.
                self->showErrorAlert(failure, !readFailed);
                report(completion, false);
                return;
            }
            self->postChange(1, true);
            report(completion, true);
        });
    });
}

// ---------------------------------------------------------------- renames

void SQLiteTableOperationsHandler::requestRenameTableOrColumnFromSelectedItem(const SelectedItem& item,
                                                                             Completion completionHandler)
{
    // get_if gives null when the item holds another kind, and the second test rejects a null
    // pointer of the right kind. Whatever is neither a table nor a column falls through to the
    // single report of false at the end.
    if (m_windowForSheet && m_document) {
        if (const auto* table = std::get_if<Table>(&item); table && *table) {
            requestRenameTable(*table, completionHandler);
            return;
        }
        if (const auto* column = std::get_if<Column>(&item); column && *column) {
            requestRenameColumn(*column, completionHandler);
            return;
        }
    }
    report(completionHandler, false);
}

void SQLiteTableOperationsHandler::requestRenameTable(const Table& table, Completion completionHandler)
{
    if (!m_windowForSheet || !table) {
        report(completionHandler, false);
        return;
    }
    const QString prompt = QStringLiteral("Enter new %1 name").arg(table->isView() ? QStringLiteral("view") : QStringLiteral("table"));
    auto* sheet = new SQLiteRenameTableWindowController(table->name(), prompt);
    replaceController(m_renameWindowController, sheet);
    const QPointer<SQLiteTableOperationsHandler> self(this);
    // The callback reads the entered name from the sheet, so a sheet deleted in the meantime is
    // treated like a Cancel.
    const QPointer<SQLiteRenameTableWindowController> held(sheet);
    sheet->beginSheetModalForWindow(m_windowForSheet, [self, held, table, completionHandler](int code) {
        if (!self)
            return;
        if (code != QBModalResponseOK || !held) {
            report(completionHandler, false);
            return;
        }
        const QString name = held->userEnteredTableName();
        self->requestRenameTable(table, name, completionHandler);
        // The field is cleared only if it still holds this sheet. With an unchanged name the
        // completion runs inside the call above and may already have opened another rename sheet,
        // whose pointer must stay.
        if (self->m_renameWindowController == held)
            self->m_renameWindowController = nullptr;
        held->deleteLater();
    });
}

void SQLiteTableOperationsHandler::requestRenameColumn(const Column& column, Completion completionHandler)
{
    if (!m_windowForSheet || !column) {
        report(completionHandler, false);
        return;
    }
    auto* sheet = new SQLiteRenameTableWindowController(column->name(), QStringLiteral("Enter new column name"));
    replaceController(m_renameWindowController, sheet);
    const QPointer<SQLiteTableOperationsHandler> self(this);
    const QPointer<SQLiteRenameTableWindowController> held(sheet);
    sheet->beginSheetModalForWindow(m_windowForSheet, [self, held, column, completionHandler](int code) {
        if (!self)
            return;
        // The name is copied out before the sheet is let go, which happens here on OK and Cancel
        // alike. If the sheet has already gone, an empty name stands in and the test below reports
        // false.
        const QString name = held ? held->userEnteredTableName() : QString();
        if (self->m_renameWindowController == held)
            self->m_renameWindowController = nullptr;
        if (held)
            held->deleteLater();
        // deleteLater only schedules the deletion, so held is still set right after it. A null
        // here means the sheet was gone before this callback began.
        if (code != QBModalResponseOK || !held) {
            report(completionHandler, false);
            return;
        }
        self->requestRenameColumn(column, name, completionHandler);
    });
}

// The second half of the rename, for a name already known. It works out which further changes the
// new name calls for, lets the user confirm them if there are any, and then goes on to
// performTableRename.
void SQLiteTableOperationsHandler::requestRenameTable(const Table& table, const QString& newName,
                                                      Completion completionHandler)
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    if (!m_windowForSheet || !dbc || !table) {
        report(completionHandler, false);
        return;
    }
    // Letter case counts: "t" to "T" is a rename.
    if (newName == table->name()) {
        report(completionHandler, true);
        return;
    }
    const QList<std::shared_ptr<SQLiteChange>> changes =
        SQLiteTableManager::changesForTableRename(table, newName, m_tables + m_views, dbc);
    // With no further changes there is nothing to confirm, and the rename starts at once.
    if (changes.isEmpty()) {
        performTableRename(table, newName, changes, completionHandler);
        return;
    }
    auto* confirm = new ConfirmChangesWindowController;
    replaceController(m_confirmChangeWindowController, confirm);
    confirm->setSqlDocument(m_document->completionHelper().get());
    confirm->setChanges(changes);
    const QPointer<SQLiteTableOperationsHandler> self(this);
    // The list holds shared pointers to the same changes the confirm sheet was given, so a choice
    // recorded on one of them there is what queriesForTableRename later reads through shouldApply.
    confirm->beginSheetModalForWindow(m_windowForSheet, [self, table, newName, changes, completionHandler](int code) {
        if (!self)
            return;
        if (code != QBModalResponseOK) {
            report(completionHandler, false);
            return;
        }
        self->performTableRename(table, newName, changes, completionHandler);
    });
}

// Puts the rename first and then the statements of those changes that are to be applied. An empty
// result means failure and comes with the error set; a successful one holds at least the rename.
QStringList SQLiteTableOperationsHandler::queriesForTableRename(const Table& table, const QString& newName,
                                                                const QList<std::shared_ptr<SQLiteChange>>& changes,
                                                                QBError* error) const
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    QStringList statements = table->generateRenameTable(newName);
    if (statements.isEmpty()) {
        // A view whose SELECT cannot be told apart: renaming it would drop it.
        QBSetError(error, QBError::withDescription(QStringLiteral("morrow.sqlite.renameTable"), 0,
                                                   QStringLiteral("The definition of the view '%1' could not be read.")
                                                       .arg(table->name())));
        return {};
    }
    for (const std::shared_ptr<SQLiteChange>& change : changes) {
        if (change && change->shouldApply())
            statements.append(change->queriesForChange(dbc));
    }
    if (MorrowApplicationPreferences::sharedInstance().enforceForeignKeys())
        statements.append(foreignKeyStatement);
    return statements;
}

void SQLiteTableOperationsHandler::performTableRename(const Table& table, const QString& newName,
                                                      const QList<std::shared_ptr<SQLiteChange>>& changes,
                                                      Completion completionHandler)
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_document ? m_document->dbcSQLite() : nullptr;
    if (!dbc || !table) {
        report(completionHandler, false);
        return;
    }
    showProgress(QStringLiteral("Renaming Table"));
    QBError failure;
    // Built before the worker starts, as it reads the document and the preferences. A failure is
    // not handled here but captured and carried along.
    const QStringList statements = queriesForTableRename(table, newName, changes, &failure);
    const QPointer<SQLiteTableOperationsHandler> self(this);
    const QPointer<QObject> context(this);
    // On a worker, not on the main thread: the window stays live while it runs.
    backgroundQueue()->async([self, context, dbc, statements, failure, completionHandler]() mutable {
        // A failure from building the statements skips the run but takes the same way back, so
        // ending the progress, the alert and the report stay in one place. The lambda is mutable
        // because the run writes into its captured error.
        if (failure.isNull()) {
            logStatements(statements);
            runStructureChange(statements, dbc, SQLiteTableManager::Dependents::VirtualTablesKeepWorking, &failure);
        }
        fc_executeOnMainThread(context, [self, statements, failure, completionHandler] {
            self->endProgress();
            if (!failure.isNull()) {
                self->showErrorAlert(failure, false);
                SQLiteClient::reportError(reportedError(QStringLiteral("morrow.sqlite.renameTable"), failure),
                                          {{QStringLiteral("queriesToRun"), statements}});
                report(completionHandler, false);
                return;
            }
            self->postChange(1, true);
            report(completionHandler, true);
        });
    });
}

void SQLiteTableOperationsHandler::requestRenameColumn(const Column& column, const QString& newName,
                                                       Completion completionHandler)
{
    if (!m_windowForSheet || !m_document || !column) {
        report(completionHandler, false);
        return;
    }
    performColumnRename(column, newName, completionHandler);
}

QString SQLiteTableOperationsHandler::columnRenameProgressTitle(const QString& oldName, const QString& newName)
{
    // One arg call for both names: with chained calls, renaming "a%2" to "b" would replace the %2
    // inside the first name too and show 'ab'.
    return QCoreApplication::translate("SQLiteTableOperationsHandler", "Renaming column '%1' to '%2'.").arg(oldName, newName);
}

// Leaves the work to the document's updateTable, giving it a title, a function that builds the
// changed table and two callbacks for the outcome. Unlike the table rename, this method posts no
// change and shows no alert itself.
void SQLiteTableOperationsHandler::performColumnRename(const Column& column, const QString& newName,
                                                       Completion completionHandler)
{
    const Table parent = column ? column->parentTable() : nullptr;
    if (!m_document || !parent) {
        report(completionHandler, false);
        return;
    }
    // Taken as a string at the start, so title, mapping and rename all use the same old name even
    // if the column object changes before the builder runs.
    const QString oldName = column->name();
    m_document->updateTable(
        parent, columnRenameProgressTitle(oldName, newName),
        [parent, oldName, newName](QVariantMap* mappedColumns) {
            const Table changed = parent->copyTable();
            changed->setName(uniqueName());
            // The map ties the old name to the new one, such as "a" to "b". Matching by name alone
            // would not find "b" among the old table's columns. The caller may pass no map, hence
            // the test.
            if (mappedColumns)
                mappedColumns->insert(oldName, newName);
            changed->renameColumn(oldName, newName);
            return changed;
        },
        [completionHandler] {
            report(completionHandler, true);
        },
        [completionHandler](const QBError&) {
            // The error's details end here; the completion learns only that the rename failed.
            report(completionHandler, false);
        });
}

#include "moc_SQLiteTableOperationsHandler.cpp"
