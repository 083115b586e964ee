/*
 * Carries out the MySQL commands of the database tree's context menu: creating, altering,
 * renaming, dropping and exporting objects. A handler first turns the sender into a tree entry and
 * gives up silently when there is none of the right type. Renames ask for a name in a sheet, run
 * the statement and then update the entry. Drops hand confirmDrop the texts, a query loader and a
 * block that refreshes the tree afterwards. Work that outlives a handler holds the helper and tree
 * entry weakly in the renames, since either may be gone when it ends.
 */
#include "Tree/MySQLDatabaseTreeContextHelper.h"

#include "Tree/MySQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MySQLDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/MySQLTreeEntryTableIndex.h"
#include "Tree/MySQLDatabaseTreeEntryStoredProcedure.h"
#include "Tree/MySQLDatabaseTreeEntryFunction.h"
#include "Tree/MySQLTreeEntryTriggerIndex.h"

#include <MorrowMySQLCore/Designer/MySQLAlterTableAlterColumnAction.h>
#include <MorrowMySQLCore/Designer/MySQLColumnModel.h>
#include <MorrowMySQLCore/Designer/MySQLAlterColumnsLogic.h>
#include <MorrowMySQLCore/Export/MySQLExportTableLogic.h>
#include <MorrowMySQLCore/Export/MySQLExportViewLogic.h>
#include <MorrowMySQLCore/Export/MySQLExportFunctionLogic.h>
#include <MorrowMySQLCore/Export/MySQLExportProcedureLogic.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropTriggerQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLDropFunctionQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLDropStoredProcedureQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropColumnInTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropIndexQueryLoader.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include <chrono>
#include <thread>

namespace {

// Gives null for a variant that holds no tree entry as well as for an entry of another type, so
// callers need one check. Unlike entryOf it never falls back to the selection: a drop or column
// rename acts only on the entry it was sent for.
template <class Entry>
std::shared_ptr<Entry> mySQLSenderAs(const QVariant& sender)
{
    return sender.canConvert<QBDatabaseTreeEntryPointer>() ? std::dynamic_pointer_cast<Entry>(sender.value<QBDatabaseTreeEntryPointer>())
                                                           : nullptr;
}

// Puts the class name in front of the operation, so this helper's pool queries share one prefix.
QString mySQLHelperIdentifier(const QString& operation)
{
    return QBDatabaseTreeLoading::queryIdentifier(QStringLiteral("MySQLDatabaseTreeContextHelper"), operation);
}

// Reports a failed drop under its own domain with the statement.
QBSQLPreviewSQLConfirmWindowController::ReportErrorBlock mySQLDropReporter(const std::shared_ptr<MorrowDBC>& dbc, const QString& domain)
{
    // Code and user info are kept and only the domain is replaced: an error with code 1064 from a
    // column drop is reported as MySQL::dropColumn with code 1064. The block owns a share of the
    // connection, so the connection is still there if the failure arrives after the handler has
    // returned.
    return [dbc, domain](const QBError& error, const QString& text) {
        if (dbc)
            dbc->reportSQLError(QBError(domain, error.code(), error.userInfo()), {{QStringLiteral("Query"), text}});
    };
}

} // namespace

// A sender that holds a null entry counts as no sender and leads to the selected entry as well.
// That one can also be null, so callers still have to check the result.
QBDatabaseTreeEntryPointer MySQLDatabaseTreeContextHelper::entryOf(const QVariant& sender) const
{
    if (sender.canConvert<QBDatabaseTreeEntryPointer>())
        if (QBDatabaseTreeEntryPointer entry = sender.value<QBDatabaseTreeEntryPointer>())
            return entry;
    return selectedEntry();
}

MySQLDatabaseTreeContextHelper::MySQLDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController)
    : QBDatabaseTreeContextHelper(databaseTreeViewController, databaseTreeViewController)
{
}

MySQLDatabaseTreeContextHelper::~MySQLDatabaseTreeContextHelper() = default;

// Pairs each object type name with the factory of its export logic. Triggers have no entry of
// their own here.
QList<MorrowExportObjectMapping> MySQLDatabaseTreeContextHelper::exportMappersForDuplicateDatabase() const
{
    return {{QStringLiteral("Table"), MySQLExportTableLogic::factory()},
            {QStringLiteral("View"), MySQLExportViewLogic::factory()},
            {QStringLiteral("Function"), MySQLExportFunctionLogic::factory()},
            {QStringLiteral("Procedure"), MySQLExportProcedureLogic::factory()}};
}

QList<MorrowExportObjectMapping> MySQLDatabaseTreeContextHelper::exportObjectMappers() const
{
    // Sharing the list keeps export and database duplication to the same object types; a type
    // added above reaches both.
    return exportMappersForDuplicateDatabase();
}

// Expects a name already trimmed, as a space anywhere fails it. Letters and digits of any script
// pass, along with combining marks and the underscore: "über_2" is accepted, "my table" and "a-b"
// are not. The loop sees UTF-16 units, so a character outside the basic plane arrives as two
// surrogates and is refused.
bool MySQLDatabaseTreeContextHelper::isValidRenameName(const QString& trimmedName)
{
    if (trimmedName.isEmpty())
        return false;
    for (const QChar character : trimmedName) {
        if (!(character.isLetterOrNumber() || character.isMark() || character == u'_'))
            return false;
    }
    return true;
}

// Both names go through the connection's escaper one by one, so the caller passes bare names; a
// name quoted beforehand would be escaped again.
QString MySQLDatabaseTreeContextHelper::renameTableStatement(const MorrowDBC& dbc, const QString& oldName, const QString& newName)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc.escaper();
    return QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(escaper->escapeObject(oldName), escaper->escapeObject(newName));
}

// Describes the rename as a column paired with a changed copy, from which the alter action derives
// its queries. The column must not be null, and it needs its loaded definition rather than just a
// name. Several queries come back as one text, joined by line breaks.
QString MySQLDatabaseTreeContextHelper::renameColumnStatements(const QString& tableName, const std::shared_ptr<MySQLColumnModel>& column,
                                                               const QString& newName, const std::shared_ptr<MorrowDBC>& dbc)
{
    auto renamed = column->copy();
    renamed->setColumnName(newName);
    // This changes the caller's model, not a private copy, so pass a column loaded for this
    // purpose, as renameColumn does.
    column->setModifiedColumn(renamed);
    return MySQLAlterTableAlterColumnAction(QStringList{tableName}, column, dbc).queriesForAction().join(QStringLiteral("\r\n"));
}

// Without a usable sender the selected entry supplies the connection, so the command also works
// from a menu that names no entry.
void MySQLDatabaseTreeContextHelper::addNewTable(const QVariant& sender)
{
    const QBDatabaseTreeEntryPointer entry = entryOf(sender);
    if (!entry || !entry->dbc())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    auto* window = new MySQLCreateTableWindowController;
    window->setDbc(dbc);
    // The sheet only names the table; the designer creates it.
    window->setActuallyCreatesTable(false);
    showCreateTableSheet(window, dbc, false);
}

// Only a table entry gets through the cast; a selected database or column ends the command here.
// The panel does the rest, given the table's name and the entry's connection.
void MySQLDatabaseTreeContextHelper::alterTable(const QVariant& sender)
{
    QBDatabaseTreeViewController* panel = databaseTreeViewController();
    const auto entry = std::dynamic_pointer_cast<MySQLDatabaseTreeEntryDatabaseTable>(entryOf(sender));
    if (!entry || !panel)
        return;
    panel->alterTable(QStringList{entry->tableName()}, false, QVariant(), entry->dbc());
}

// Asks for the new name in a sheet, then runs the ALTER TABLE behind a progress display.
// Everything the later blocks need is copied out up front, because the entry may be gone by the
// time the user confirms.
void MySQLDatabaseTreeContextHelper::renameTable(const QVariant& sender)
{
    const auto entry = std::dynamic_pointer_cast<MySQLDatabaseTreeEntryDatabaseTable>(entryOf(sender));
    if (!entry || !entry->dbc())
        return;
    auto* window = new MorrowRenameTableWindowController(entry->tableName(), &MySQLDatabaseTreeContextHelper::isValidRenameName);
    // The sheet of an earlier rename is released only when the next one opens. deleteLater leaves
    // the deletion to the event loop, so a sheet still handling an event isn't destroyed under its
    // own feet.
    if (m_renameTableWindowController)
        m_renameTableWindowController->deleteLater();
    m_renameTableWindowController = window;
    // QPointer turns null when the object is deleted and the weak pointer does not keep the entry
    // alive. The blocks can therefore test for both instead of touching something that is gone.
    const QPointer<MySQLDatabaseTreeContextHelper> self(this);
    const QPointer<MorrowRenameTableWindowController> held(window);
    const std::weak_ptr<MySQLDatabaseTreeEntryDatabaseTable> weakEntry = entry;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const QString oldName = entry->tableName();
    window->beginSheetModalForWindow(targetWindow(), [self, held, weakEntry, dbc, oldName](int code) {
        if (code != QBModalResponseOK || !self || !held)
            return;
        const QString newName = held->userEnteredTableName();
        const QPointer<MySQLDatabaseTreeContextHelper> helper = self;
        self->runStatementBehindProgress(
            QStringLiteral("Renaming Table"), renameTableStatement(*dbc, oldName, newName), mySQLHelperIdentifier(QStringLiteral("renameTable:")),
            dbc, [helper, weakEntry, dbc, oldName, newName](const QBError& error) {
                if (!helper)
                    return;
                // The tree is changed only after the server accepted the rename. On failure the
                // entry keeps its old name, yet the signal below is still emitted, so a listener
                // learns that the action ended, not that it worked.
                if (error.isNull())
                    helper->finishTableRename(dbc, {oldName}, {newName}, [weakEntry, newName] {
                        if (const auto entry = weakEntry.lock())
                            entry->tableRenamed(newName);
                    });
                Q_EMIT helper->backgroundActionFinished(QStringLiteral("renameTable"));
            },
            std::chrono::seconds(1));
    });
}

void MySQLDatabaseTreeContextHelper::openCreateDatabaseDialog(const QVariant&)
{
    openDatabaseSheet(MySQLDatabaseAction::create);
}

void MySQLDatabaseTreeContextHelper::openAlterDatabaseDialog(const QVariant&)
{
    openDatabaseSheet(MySQLDatabaseAction::alter);
}

// Serves both commands, which differ only in the action. It works on the selection, so the sender
// of either command plays no part.
void MySQLDatabaseTreeContextHelper::openDatabaseSheet(MySQLDatabaseAction action)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    if (!entry || !entry->dbc())
        return;
    // The sheet holds its delegate weakly, so this member is what keeps the helper alive while the
    // sheet is up. A local pointer would expire on return and leave the sheet without a delegate.
    // Opening another sheet replaces the helper.
    m_alterDatabaseHelper = std::make_shared<MorrowMySQLAlterDatabaseHelper>(entry->dbc());
    showCreateDatabaseSheet(
        new CreateMySQLDatabaseWindowController(entry->dbc()->database(), m_alterDatabaseHelper, static_cast<int>(action)));
}

// Differs from renameTable in that the column's definition must be read from the server before a
// statement can be built. Loading and altering therefore happen together on a background queue,
// and the result returns to the main thread.
void MySQLDatabaseTreeContextHelper::renameColumn(const QVariant& sender)
{
    const auto entry = mySQLSenderAs<MySQLDatabaseTreeEntryDatabaseTableColumn>(sender);
    if (!entry || !entry->dbc())
        return;
    // The name check is the one tables use; only the prompt and the error text are changed to
    // speak of a column.
    auto* window = new MorrowRenameTableWindowController(entry->columnName(), &MySQLDatabaseTreeContextHelper::isValidRenameName, nullptr,
                                                         QStringLiteral("Enter new column name"),
                                                         QStringLiteral("The specified column name is invalid."));
    if (m_renameColumnWindowController)
        m_renameColumnWindowController->deleteLater();
    m_renameColumnWindowController = window;
    const QPointer<MySQLDatabaseTreeContextHelper> self(this);
    const QPointer<MorrowRenameTableWindowController> held(window);
    const std::weak_ptr<MySQLDatabaseTreeEntryDatabaseTableColumn> weakEntry = entry;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const QString table = entry->tableName();
    const QString oldName = entry->columnName();
    window->beginSheetModalForWindow(targetWindow(), [self, held, weakEntry, dbc, table, oldName](int code) {
        // Cancelling, or losing the helper or the sheet in the meantime, ends the rename before
        // any progress is shown or work is queued.
        if (code != QBModalResponseOK || !self || !held)
            return;
        const QString newName = held->userEnteredTableName();
        self->showWorkProgress(QStringLiteral("Renaming column..."));
        const QPointer<MySQLDatabaseTreeContextHelper> helper = self;
        // Both the load and the ALTER wait for the server, which would freeze the interface on the
        // main thread. This block only passes the helper pointer along; it is not used until the
        // main thread has it again.
        QBDispatch::globalQueue()->async([helper, weakEntry, dbc, table, oldName, newName] {
            // Marks the start for the minimum display time: work that takes 300 ms is followed by
            // a wait of about 700 ms, and work that takes two seconds by none.
            const auto started = std::chrono::steady_clock::now();
            QBError error;
            const std::shared_ptr<MySQLColumnModel> column = MySQLAlterColumnsLogic({table}, dbc).loadColumn(oldName, &error);
            // A load can come back empty without an error. Turning that into one keeps the null
            // column away from renameColumnStatements, which dereferences it, and gives the user
            // an alert.
            if (error.isNull() && !column)
                error = QBError::withDescription(QStringLiteral("MySQL::renameColumn"), 0, QStringLiteral("Failed to load column"));
            if (error.isNull()) {
                const QString statements = renameColumnStatements(table, column, newName, dbc);
                MorrowDatabaseConnectionPool::executeQuery(
                    [&statements](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                        client->executeNonQuery(statements, blockError);
                    },
                    mySQLHelperIdentifier(QStringLiteral("renameColumn:")), dbc, &error);
            }
            // The sheet stays long enough to be read.
            std::this_thread::sleep_until(started + std::chrono::seconds(1));
            // The progress, the alert and the tree belong to the interface and are touched only on
            // the main thread. The helper is tested again because its window may have closed
            // during the work.
            fc_executeOnMainThread([helper, weakEntry, dbc, error, newName] {
                if (!helper)
                    return;
                // Progress ends before success or failure is looked at, so it is taken down on
                // both paths and the alert does not appear beneath it.
                helper->endWorkProgress();
                if (!error.isNull()) {
                    helper->showErrorAlert(error);
                } else {
                    // The entry may have left the tree meanwhile; the rename still stands on the
                    // server, so the reload and the autocomplete update go ahead without it.
                    if (const auto entry = weakEntry.lock())
                        entry->setColumnName(newName);
                    if (QBDatabaseTreeViewController* panel = helper->databaseTreeViewController())
                        panel->reloadData();
                    dbc->enqueueAutocompleteUpdate();
                }
                Q_EMIT helper->backgroundActionFinished(QStringLiteral("renameColumn"));
            });
        });
    });
}

// Handles tables and views alike: isView decides the loader and the wording. Once dropped, the
// object is announced by a removal notification with its path, where the other drop handlers
// remove their entry directly.
void MySQLDatabaseTreeContextHelper::confirmDropTable(const QVariant& sender)
{
    const auto entry = mySQLSenderAs<MySQLDatabaseTreeEntryDatabaseTable>(sender);
    if (!entry || !entry->dbc())
        return;
    const bool view = entry->isView();
    const QString kind = view ? QStringLiteral("view") : QStringLiteral("table");
    const QString name = entry->tableName();
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    std::shared_ptr<QBQueryLoader> loader;
    if (view)
        loader = std::make_shared<MySQLScriptDropViewQueryLoader>(name, dbc);
    else
        loader = std::make_shared<MySQLScriptDropTableQueryLoader>(name, dbc);
    // An entry without a path is announced by its bare name, so the notification and the toast
    // have something to show.
    const QStringList path = entry->tablePath().value_or(QStringList{name});
    confirmDrop(
        dbc,
        {QStringLiteral("Do you really want to drop the %1 '%2'?").arg(kind, name),
         QStringLiteral("Once a %1 has been removed, it cannot be recovered.").arg(kind), QStringLiteral("Dropping %1 '%2'").arg(kind, name),
         QStringLiteral("Drop table")},
        loader, true,
        [this, path, dbc, view, kind] {
            // A view goes as a table: the tree's sections key removals by that type.
            MorrowDatabaseNotificationHelper::postRemovalNotificationForObjectPath(path, SQLObjectTypeTable, dbc);
            ToastManager::sharedInstance().showToastInWindow(
                targetWindow(), QStringLiteral("%1 has been dropped").arg(view ? QStringLiteral("View") : QStringLiteral("Table")),
                QStringLiteral("The %1 %2 has been dropped.").arg(kind, path.join(u'.')));
        },
        [dbc](const QBError& error, const QString& text) {
            // The user sees a foreign-key refusal in the sheet; it is no fault to log.
            if (error.localizedDescription().contains(QStringLiteral("a foreign key constraint fails"), Qt::CaseInsensitive))
                return;
            mySQLDropReporter(dbc, QStringLiteral("MySQL::dropTable"))(error, text);
        });
}

// The column's loader needs the table name too, since a column can only be dropped through its
// table.
void MySQLDatabaseTreeContextHelper::confirmDropColumn(const QVariant& sender)
{
    const auto entry = mySQLSenderAs<MySQLDatabaseTreeEntryDatabaseTableColumn>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString column = entry->columnName();
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    confirmDrop(dbc,
                {QStringLiteral("Do you really want to drop the column '%1'?").arg(column),
                 QStringLiteral("Once a column has been removed, it cannot be recovered."), QStringLiteral("Dropping column '%1'").arg(column),
                 QStringLiteral("Drop column")},
                std::make_shared<MySQLScriptDropColumnInTableQueryLoader>(column, entry->tableName(), dbc), true,
                [this, entry, dbc] {
                    // The block owns a share of the entry, so it is still there to be removed
                    // after the user has confirmed. Completion data is refreshed as well, since it
                    // would otherwise go on offering the dropped column.
                    removeDroppedEntry(entry);
                    dbc->enqueueAutocompleteUpdate();
                },
                mySQLDropReporter(dbc, QStringLiteral("MySQL::dropColumn")));
}

// The sender must be a stored procedure entry; a function entry fails the cast and is left to
// confirmDropFunction, whose statement differs.
void MySQLDatabaseTreeContextHelper::confirmDropProcedure(const QVariant& sender)
{
    const auto entry = mySQLSenderAs<MySQLDatabaseTreeEntryStoredProcedure>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString name = entry->procedureName();
    confirmDrop(entry->dbc(),
                {QStringLiteral("Do you really want to drop the stored procedure '%1'?").arg(name),
                 QStringLiteral("Once a stored procedure has been removed, it cannot be recovered."),
                 QStringLiteral("Dropping stored procedure '%1'").arg(name), QStringLiteral("Drop procedure")},
                std::make_shared<MySQLDropStoredProcedureQueryLoader>(name, entry->dbc()), true, [this, entry] { removeDroppedEntry(entry); },
                mySQLDropReporter(entry->dbc(), QStringLiteral("MySQL::dropProcedure")));
}

// Follows the procedure's path with its own loader and error domain, so a failed function drop can
// be told apart from a failed procedure drop in the reports.
void MySQLDatabaseTreeContextHelper::confirmDropFunction(const QVariant& sender)
{
    const auto entry = mySQLSenderAs<MySQLDatabaseTreeEntryFunction>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString name = entry->functionName();
    confirmDrop(entry->dbc(),
                {QStringLiteral("Do you really want to drop the function '%1'?").arg(name),
                 QStringLiteral("Once a function has been removed, it cannot be recovered."), QStringLiteral("Dropping function '%1'").arg(name),
                 QStringLiteral("Drop function")},
                std::make_shared<MySQLDropFunctionQueryLoader>(name, entry->dbc()), true, [this, entry] { removeDroppedEntry(entry); },
                mySQLDropReporter(entry->dbc(), QStringLiteral("MySQL::dropFunction")));
}

// MySQL index names are unique only within their table, so the loader gets the table path along
// with the name. Two tables may both have an index idx_name, and the path says which is meant.
void MySQLDatabaseTreeContextHelper::confirmDropIndex(const QVariant& sender)
{
    const auto entry = mySQLSenderAs<MySQLTreeEntryTableIndex>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString name = entry->indexName();
    confirmDrop(entry->dbc(),
                {QStringLiteral("Do you really want to drop the index '%1'?").arg(name),
                 QStringLiteral("Once an index has been removed, it cannot be recovered."), QStringLiteral("Dropping index '%1'").arg(name),
                 QStringLiteral("Drop index")},
                std::make_shared<MySQLScriptDropIndexQueryLoader>(name, entry->tablePath(), entry->dbc()), true, [this, entry, name] {
                    // The name was copied before the dialog opened, and the question and this
                    // message both use that copy.
                    removeDroppedEntry(entry, QStringLiteral("Index has been dropped"), QStringLiteral("Index %1 has been dropped").arg(name));
                });
}

// The table path is optional for a trigger entry; without one the loader gets an empty list rather
// than the handler giving up.
void MySQLDatabaseTreeContextHelper::confirmDropTrigger(const QVariant& sender)
{
    const auto entry = mySQLSenderAs<MySQLTreeEntryTriggerIndex>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString name = entry->triggerName();
    confirmDrop(entry->dbc(),
                {QStringLiteral("Do you really want to drop the trigger '%1'?").arg(name),
                 QStringLiteral("Once a trigger has been removed, it cannot be recovered."), QStringLiteral("Dropping trigger '%1'").arg(name),
                 QStringLiteral("Drop trigger")},
                std::make_shared<MySQLScriptDropTriggerQueryLoader>(name, entry->tablePath().value_or(QStringList()), entry->dbc()), true,
                [this, entry, name] {
                    // Like the index drop, this passes its own title and message for the removal,
                    // where the column, procedure and function drops pass just the entry.
                    removeDroppedEntry(entry, QStringLiteral("Trigger has been dropped"),
                                       QStringLiteral("Trigger %1 has been dropped").arg(name));
                });
}

// Makes no check of its own: the sender goes on as it came, without the type test the drop
// handlers make.
void MySQLDatabaseTreeContextHelper::exportDatabaseAsMySQL(const QVariant& sender)
{
    exportObjects(sender);
}

#include "moc_MySQLDatabaseTreeContextHelper.cpp"
