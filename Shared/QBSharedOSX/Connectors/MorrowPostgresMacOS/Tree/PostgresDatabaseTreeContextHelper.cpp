/*
 * Carries out the menu actions of the PostgreSQL tree by opening a sheet, building a script or
 * starting a worker. Creating, altering, renaming, filling and the SQLite export work on
 * selectedEntry(), while the confirmDrop methods take the entry from the sender. Those drops
 * follow one path: cast the entry, pick the wording and the script loader, and give the base's
 * confirmDrop a closure for what follows the drop. Rename and SQLite export outlast the call that
 * starts them, so their closures hold the helper in a QPointer and their finish steps emit
 * backgroundActionFinished.
 */
#include "Tree/PostgresDatabaseTreeContextHelper.h"
#include <MorrowPostgresCore/Scripts/PostgresScriptDropColumnInTableQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropTableQueryLoader.h>

#include "Operations/PostgresCreateDatabaseWindowController.h"
#include "Designer/PostgresCreateTableWindowController.h"
#include "Operations/PostgresRenameTableWindowController.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/PostgresDatabaseTreeEntryFunction.h"
#include "Tree/PostgresDatabaseTreeEntrySequence.h"
#include "Tree/PostgresDatabaseTreeEntryObjectType.h"
#include "Tree/PostgresDatabaseTreeEntryDatabase.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include "Tree/PostgresTreeEntryTableIndex.h"

#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Export/PostgresExportSequenceLogic.h>
#include <MorrowPostgresCore/Export/PostgresExportTableLogic.h>
#include <MorrowPostgresCore/Export/PostgresExportViewLogic.h>
#include <MorrowPostgresCore/Export/PostgresSQLiteExporter.h>
#include <MorrowPostgresCore/Grid/PostgresEditRowHelper.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropViewQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropFunctionQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropTypeQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropSequenceQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropIndexQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropDatabaseQueryLoader.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Grid/Editing/QBEditRowWindowController.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>

#include <QApplication>
#include <QLabel>

namespace {

// Gives null for a sender that carries something else, such as the query text or the export
// selection that some items of the database menu hold.
QBDatabaseTreeEntryPointer postgresEntryFromSender(const QVariant& sender)
{
    return sender.canConvert<QBDatabaseTreeEntryPointer>() ? sender.value<QBDatabaseTreeEntryPointer>() : nullptr;
}

// Null stands both for a sender without an entry and for an entry of another class, so one null
// check at the top of each confirmDrop method covers a wrong sender.
template <class Entry>
std::shared_ptr<Entry> postgresSenderAs(const QVariant& sender)
{
    return std::dynamic_pointer_cast<Entry>(postgresEntryFromSender(sender));
}

// The word goes into the prompt, the progress text and the button of confirmDropTable, so a
// materialized view gets the button "Drop materialized view". A type not listed here counts as a
// table, which matches the loader chosen there.
QString postgresTableKind(quint64 tableType)
{
    switch (tableType) {
    case PostgresTableType::view:
        return QStringLiteral("view");
    case PostgresTableType::materializedView:
        return QStringLiteral("materialized view");
    default:
        return QStringLiteral("table");
    }
}

} // namespace

PostgresDatabaseTreeContextHelper::PostgresDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController)
    : QBDatabaseTreeContextHelper(databaseTreeViewController, databaseTreeViewController)
{
}

PostgresDatabaseTreeContextHelper::~PostgresDatabaseTreeContextHelper() = default;

// Pairs the name of an object type with the factory of the logic that scripts it. A kind without a
// pair here, such as functions or types, gets no mapper.
QList<MorrowExportObjectMapping> PostgresDatabaseTreeContextHelper::exportMappersForDuplicateDatabase() const
{
    return {{QStringLiteral("Table"), PostgresExportTableLogic::factory()},
            {QStringLiteral("Sequence"), PostgresExportSequenceLogic::factory()},
            {QStringLiteral("View"), PostgresExportViewLogic::factory()}};
}

// Shares the list with database duplication, so a mapper added there serves both uses.
QList<MorrowExportObjectMapping> PostgresDatabaseTreeContextHelper::exportObjectMappers() const
{
    return exportMappersForDuplicateDatabase();
}

// For public, orders and orders_old this gives ALTER TABLE public.orders RENAME TO orders_old,
// with each name as the escaper writes it. The new name stands without a schema because
// PostgreSQL's RENAME TO takes a bare name and leaves the table where it is.
QString PostgresDatabaseTreeContextHelper::renameTableStatement(const MorrowDBC& dbc, const QString& schema, const QString& oldName,
                                                                const QString& newName)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc.escaper();
    // One arg call with three values fills the places in a single pass, so a name that itself
    // holds %1 or %3 stays as typed; chained calls would replace it.
    return QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3")
        .arg(escaper->escapeObject(schema), escaper->escapeObject(oldName), escaper->escapeObject(newName));
}

// Leaves the sender unread: the menu item carries the stored NewTable query, but the sheet needs
// only the selected entry's connection.
void PostgresDatabaseTreeContextHelper::addNewTable(const QVariant&)
{
    beginNewTable(selectedEntry());
}

// Without an entry or a connection nothing opens. The sheet shown here must stay a
// PostgresCreateTableWindowController, because createTableWindowController() gets it back from the
// base with a static_cast.
void PostgresDatabaseTreeContextHelper::beginNewTable(const QBDatabaseTreeEntryPointer& entry)
{
    if (!entry || !entry->dbc())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    auto* window = new PostgresCreateTableWindowController;
    window->setDbc(dbc);
    showCreateTableSheet(window, dbc, true);
}

void PostgresDatabaseTreeContextHelper::alterTable(const QVariant&)
{
    QBDatabaseTreeViewController* panel = databaseTreeViewController();
    const auto entry = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabaseTable>(selectedEntry());
    if (!entry || !panel)
        return;
    panel->alterTable(entry->tablePath().value_or(QStringList()), false, QVariant(), entry->dbc());
}

void PostgresDatabaseTreeContextHelper::renameTable(const QVariant&)
{
    if (const auto entry = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabaseTable>(selectedEntry()))
        beginRenameTable(entry);
}

// Shows the name sheet, then runs the ALTER TABLE behind a progress sheet, and on success reports
// the old and new paths through finishTableRename. The later steps run from closures, so what they
// need is copied here.
void PostgresDatabaseTreeContextHelper::beginRenameTable(const std::shared_ptr<PostgresDatabaseTreeEntryDatabaseTable>& entry)
{
    if (!entry || !entry->dbc())
        return;
    // The last part of the path is the name: {"public", "orders"} gives orders. An entry without a
    // stored path falls back to its schema and name.
    const QStringList oldPath = entry->tablePath().value_or(QStringList{entry->schema(), entry->tableName()});
    auto* window = new PostgresRenameTableWindowController(oldPath.value(oldPath.size() - 1));
    // A sheet left from an earlier rename goes through deleteLater, since it may still be handling
    // an event of its own.
    if (m_renameTableWindowController)
        m_renameTableWindowController->deleteLater();
    m_renameTableWindowController = window;
    // The helper, sheet and entry may be gone when the sheet closes or the statement ends, so they
    // are held weakly. The connection is held strongly because the statement still needs it after
    // a reload has dropped the entry.
    const QPointer<PostgresDatabaseTreeContextHelper> self(this);
    const QPointer<PostgresRenameTableWindowController> held(window);
    const std::weak_ptr<PostgresDatabaseTreeEntryDatabaseTable> weakEntry = entry;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const QString schema = entry->schema();
    window->beginSheetModalForWindow(targetWindow(), [self, held, weakEntry, dbc, schema, oldPath](int code) {
        // Cancel ends here, and so does a helper or sheet that was deleted meanwhile; no signal is
        // emitted on this path.
        if (code != QBModalResponseOK || !self || !held)
            return;
        const QString newName = held->userEnteredTableName();
        const QString statement = renameTableStatement(*dbc, schema, oldPath.value(oldPath.size() - 1), newName);
        const QPointer<PostgresDatabaseTreeContextHelper> helper = self;
        self->runStatementBehindProgress(
            QStringLiteral("Renaming Table"), statement,
            PostgresDatabaseTree::queryIdentifier(QStringLiteral("PostgresDatabaseTreeContextHelper"), QStringLiteral("renameTable:")),
            dbc, [helper, weakEntry, dbc, schema, oldPath, newName](const QBError& error) {
                if (!helper)
                    return;
                if (error.isNull()) {
                    const QStringList newPath{schema, newName};
                    // Reached only on success, so after a failure the entry keeps its old path.
                    // The closure stores the new path in the entry if it still exists, and a later
                    // rename starts from that path.
                    helper->finishTableRename(dbc, oldPath, newPath, [weakEntry, newPath] {
                        if (const auto entry = weakEntry.lock())
                            entry->setTablePath(newPath);
                    });
                }
                // Emitted after success and failure alike, so a listener learns that the rename is
                // over but not how it went.
                Q_EMIT helper->backgroundActionFinished(QStringLiteral("renameTable"));
            });
    });
}

void PostgresDatabaseTreeContextHelper::displayInsertDialog(const QVariant&)
{
    const auto entry = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabaseTable>(selectedEntry());
    if (!entry || !entry->dbc())
        return;
    auto helper = std::make_shared<PostgresEditRowHelper>();
    helper->setDbc(entry->dbc());
    helper->setTablePath(entry->tablePath().value_or(QStringList()));
    showInsertRowSheet(helper);
}

void PostgresDatabaseTreeContextHelper::openCreateDatabaseDialog(const QVariant&)
{
    showCreateDatabaseSheet(new PostgresCreateDatabaseWindowController);
}

// Passes the sender on as it is: the Export menu of a database puts a select-all selection in it,
// not an entry.
void PostgresDatabaseTreeContextHelper::exportDatabaseAsPostgreSQL(const QVariant& sender)
{
    exportObjects(sender);
}

// Takes the connection before the save panel opens, so a selection that changes while the panel is
// up does not change which database is exported.
void PostgresDatabaseTreeContextHelper::exportDatabaseAsSQLite(const QVariant&)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    if (!entry || !entry->dbc())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const QPointer<PostgresDatabaseTreeContextHelper> self(this);
    QBDialogProvider::shared().beginSavePanel(targetWindow(), sqliteSavePanelOptions(*dbc), [self, dbc](const QString& path) {
        if (self && !path.isEmpty())
            self->beginExportDatabaseAsSQLite(dbc, path);
    });
}

// Builds a fresh label on each call, so the result serves one panel, and must run on the main
// thread because it creates a widget.
QBSavePanelOptions PostgresDatabaseTreeContextHelper::sqliteSavePanelOptions(const MorrowDBC& dbc)
{
    QBSavePanelOptions options;
    options.title = QStringLiteral("Save database");
    options.allowedExtensions = {QStringLiteral("sqlite")};
    options.nameFilters = {QStringLiteral("SQLite databases (*.sqlite)"), QStringLiteral("All files (*)")};
    // A database named shop is offered as shop.sqlite.
    options.nameFieldValue = dbc.database() + QStringLiteral(".sqlite");
    // Created without a parent, as the panel takes it over; word wrap lets a long note grow
    // downwards instead of widening the panel.
    auto* note = new QLabel(PostgresSQLiteExporter::limitations());
    note->setWordWrap(true);
    options.accessoryView = note;
    return options;
}

// Runs the export on the global queue and comes back to the main thread to close the sheet and
// show the outcome. m_exportProgress is set before the worker starts and cleared in the finish
// block, so it also marks that an export is running.
void PostgresDatabaseTreeContextHelper::beginExportDatabaseAsSQLite(const std::shared_ptr<MorrowDBC>& dbc, const QString& path)
{
    // One export at a time: the worker reports into its own progress sheet.
    if (m_exportProgress) {
        // A second request only beeps; it emits no backgroundActionFinished, and the running
        // export goes on.
        QApplication::beep();
        return;
    }
    auto* sheet = new QBProgressWindowController;
    m_exportProgress = sheet;
    sheet->setLabelString(QStringLiteral("Exporting database '%1'").arg(dbc->database()), true);
    sheet->beginSheetModalForWindow(targetWindow(), nullptr);
    // The sheet lives until the worker is done with it: only the main-thread finish below ends it.
    QBProgressWindowController* reporter = sheet;
    // The helper is guarded but the sheet is a plain pointer, because the helper may vanish during
    // the export whereas the sheet is deleted by the finish block itself.
    const QPointer<PostgresDatabaseTreeContextHelper> self(this);
    QBDispatch::globalQueue()->async([self, reporter, dbc, path] {
        PostgresSQLiteExporter exporter(path, dbc);
        // The block uses the sheet directly, so it must not run after the finish block has deleted
        // it; the finish is queued only once this call has returned.
        const std::optional<QBError> error = exporter.exportWithProgressBlock([reporter](double percent, const QString& message) {
            reporter->setProgress(percent, message);
        });
        QBLog(QStringLiteral("Error: %1").arg(error ? error->localizedDescription() : QStringLiteral("(null)")));
        // Built while the exporter still exists, since it lives on the worker's stack; the finish
        // block receives only the text.
        const QString textColumns = PostgresSQLiteExporter::textColumnsNotice(exporter.textColumns());
        fc_executeOnMainThread([self, reporter, error, path, textColumns] {
            // These three calls come before the check of the helper, so the sheet closes even when
            // the helper is gone. Updates stop first, so that no late progress reaches a sheet
            // that is closing.
            reporter->stopUpdates();
            reporter->endSheetWithReturnCode(0);
            reporter->deleteLater();
            if (!self)
                return;
            // Must be cleared here: the plain pointer would outlive the sheet, and each later
            // export would end in the beep.
            self->m_exportProgress = nullptr;
            // A failed export has nothing to show but its error.
            if (error)
                self->showErrorAlert(*error);
            else
                QBGridFileServices::shared().revealInFileViewer(path);
            // No column answers differently from the server without a word.
            if (!error && !textColumns.isEmpty())
                self->showAlert(QStringLiteral("Some numbers are kept as text"), textColumns);
            Q_EMIT self->backgroundActionFinished(QStringLiteral("exportDatabaseAsSQLite"));
        });
    });
}

// Drops over a copy of the connection that names no database, so the entry's own connection stays
// bound if the user declines or the drop fails. The loader still takes its PostgreSQL details from
// the entry's connection.
void PostgresDatabaseTreeContextHelper::confirmDropDatabase(const QVariant& sender)
{
    const auto entry = postgresSenderAs<PostgresDatabaseTreeEntryDatabase>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString name = entry->databaseName();
    // A database cannot be dropped from a connection to it, nor inside a transaction.
    const std::shared_ptr<MorrowDBC> unbound = PostgresDatabaseTree::copyOf(entry->dbc());
    unbound->setDatabase(QString());
    // The false here is where the other drops pass true: PostgreSQL refuses DROP DATABASE inside a
    // transaction block.
    confirmDrop(unbound,
                {QStringLiteral("Do you really want to drop the database '%1'?").arg(name),
                 QStringLiteral("Once a database has been removed, it cannot be recovered."),
                 QStringLiteral("Dropping database '%1'").arg(name), QStringLiteral("Drop database")},
                std::make_shared<PostgresScriptDropDatabaseQueryLoader>(name, PostgresDatabaseTree::postgresDetails(entry->dbc())),
                false, [entry, name, this]() {
                    removeDroppedEntry(entry, QStringLiteral("Database has been dropped"),
                                              QStringLiteral("Database '%1' has been dropped").arg(name));
                });
}

// Covers tables, views and materialized views, since one entry class stands for all three. Unlike
// the other drops, its closure keeps values instead of the entry and announces the removal by
// path, leaving the update to observers of the notification.
void PostgresDatabaseTreeContextHelper::confirmDropTable(const QVariant& sender)
{
    const auto entry = postgresSenderAs<PostgresDatabaseTreeEntryDatabaseTable>(sender);
    if (!entry || !entry->dbc())
        return;
    const quint64 type = entry->tableType();
    const QString kind = postgresTableKind(type);
    const QString name = entry->tableName();
    const QString schema = entry->schema();
    const auto details = PostgresDatabaseTree::postgresDetails(entry->dbc());
    // Mind the argument order: the view loader takes the path {schema, name}, the table loader the
    // name first and then the schema. The flag matters because PostgreSQL has a separate DROP
    // MATERIALIZED VIEW.
    std::shared_ptr<QBQueryLoader> loader;
    if (type == PostgresTableType::view || type == PostgresTableType::materializedView)
        loader = std::make_shared<PostgresScriptDropViewQueryLoader>(QStringList{schema, name},
                                                                     type == PostgresTableType::materializedView, details);
    else
        loader = std::make_shared<PostgresScriptDropTableQueryLoader>(name, schema, details);
    const QStringList path = entry->tablePath().value_or(QStringList{schema, name});
    const auto objectType = static_cast<SQLObjectType>(entry->SQLObjectType());
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    confirmDrop(dbc,
                {QStringLiteral("Do you really want to drop the %1 '%2'?").arg(kind, name),
                 QStringLiteral("Once a %1 has been removed, it cannot be recovered.").arg(kind),
                 QStringLiteral("Dropping %1 '%2'").arg(kind, name), QStringLiteral("Drop %1").arg(kind)},
                loader, true, [path, objectType, dbc, type, schema, name, this]() {
                    MorrowDatabaseNotificationHelper::postRemovalNotificationForObjectPath(path, objectType, dbc);
                    // This wording stays for a type that none of the branches below handles; title
                    // and message are then the same and give no name.
                    QString title = QStringLiteral("Table has been dropped");
                    QString message = title;
                    if (type == PostgresTableType::table) {
                        message = QStringLiteral("The table %1.%2 has been dropped.").arg(schema, name);
                    } else if (type == PostgresTableType::view) {
                        title = QStringLiteral("View has been dropped");
                        message = QStringLiteral("The view %1.%2 has been dropped.").arg(schema, name);
                    } else if (type == PostgresTableType::materializedView) {
                        title = QStringLiteral("Materialized view has been dropped");
                        message = QStringLiteral("The materialized view %1.%2 has been dropped.").arg(schema, name);
                    }
                    ToastManager::sharedInstance().showToastInWindow(targetWindow(), title, message);
                });
}

// From the path {"public", "orders"} the first part is the schema and the last the table; the
// loader wants column, table and schema in that order. An empty path gives empty names, since
// QList::value returns a default outside the list.
void PostgresDatabaseTreeContextHelper::confirmDropColumn(const QVariant& sender)
{
    const auto entry = postgresSenderAs<PostgresDatabaseTreeEntryDatabaseTableColumn>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString column = entry->columnName();
    const QStringList tablePath = entry->tablePath();
    const QString table = tablePath.value(tablePath.size() - 1);
    confirmDrop(entry->dbc(),
                {QStringLiteral("Do you really want to drop the column '%1'?").arg(column),
                 QStringLiteral("Once a column has been removed, it cannot be recovered."),
                 QStringLiteral("Dropping column '%1'").arg(column), QStringLiteral("Drop column")},
                std::make_shared<PostgresScriptDropColumnInTableQueryLoader>(column, table, tablePath.value(0),
                                                                             PostgresDatabaseTree::postgresDetails(entry->dbc())),
                true, [entry, column, table, this]() {
                    removeDroppedEntry(entry, QStringLiteral("Column has been dropped"),
                                              QStringLiteral("Column %1 has been dropped from %2").arg(column, table));
                });
}

// Serves functions, procedures and aggregates, which PostgreSQL drops with different statements;
// hence the loader also gets proKind, empty when unknown. The overload goes along because several
// PostgreSQL functions can share one name and differ only in their arguments.
void PostgresDatabaseTreeContextHelper::confirmDropFunction(const QVariant& sender)
{
    const auto entry = postgresSenderAs<PostgresDatabaseTreeEntryFunction>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString kind = entry->isProcedure()   ? QStringLiteral("Procedure")
                         : entry->isAggregate() ? QStringLiteral("Aggregate")
                                                : QStringLiteral("Function");
    const QString name = entry->functionPath().value(entry->functionPath().size() - 1);
    confirmDrop(entry->dbc(),
                {QStringLiteral("Do you really want to drop the %1 '%2'?").arg(kind, name),
                 QStringLiteral("Once a %1 has been removed, it cannot be recovered.").arg(kind),
                 QStringLiteral("Dropping %1 '%2'").arg(kind, name), QStringLiteral("Drop %1").arg(kind)},
                std::make_shared<PostgresScriptDropFunctionQueryLoader>(entry->functionPath(), entry->functionOverload(),
                                                                        entry->proKind().value_or(QString()),
                                                                        PostgresDatabaseTree::postgresDetails(entry->dbc())),
                true, [entry, kind, name, this]() {
                    removeDroppedEntry(entry, QStringLiteral("%1 has been dropped").arg(kind),
                                              QStringLiteral("%1 %2 has been dropped").arg(kind, name));
                });
}

// The dialog shows the bare name, while the script loader gets the schema too, so a sequence of
// the same name in another schema is not meant.
void PostgresDatabaseTreeContextHelper::confirmDropSequence(const QVariant& sender)
{
    const auto entry = postgresSenderAs<PostgresDatabaseTreeEntrySequence>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString name = entry->sequenceName();
    confirmDrop(entry->dbc(),
                {QStringLiteral("Do you really want to drop the sequence '%1'?").arg(name),
                 QStringLiteral("Once a sequence has been removed, it cannot be recovered."),
                 QStringLiteral("Dropping sequence '%1'").arg(name), QStringLiteral("Drop sequence")},
                std::make_shared<PostgresScriptDropSequenceQueryLoader>(QStringList{entry->schema(), name},
                                                                        PostgresDatabaseTree::postgresDetails(entry->dbc())),
                true, [entry, name, this]() {
                    removeDroppedEntry(entry, QStringLiteral("Sequence has been dropped"),
                                              QStringLiteral("Sequence %1 has been dropped").arg(name));
                });
}

// The closure holds the entry by shared pointer, so it is still there to be taken out of the tree
// once the drop is done.
void PostgresDatabaseTreeContextHelper::confirmDropType(const QVariant& sender)
{
    const auto entry = postgresSenderAs<PostgresDatabaseTreeEntryObjectType>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString name = entry->typeName();
    confirmDrop(entry->dbc(),
                {QStringLiteral("Do you really want to drop the type '%1'?").arg(name),
                 QStringLiteral("Once a type has been removed, it cannot be recovered."),
                 QStringLiteral("Dropping type '%1'").arg(name), QStringLiteral("Drop type")},
                std::make_shared<PostgresScriptDropTypeQueryLoader>(QStringList{entry->schema(), name},
                                                                    PostgresDatabaseTree::postgresDetails(entry->dbc())),
                true, [entry, name, this]() {
                    removeDroppedEntry(entry, QStringLiteral("Type has been dropped"),
                                              QStringLiteral("Type %1 has been dropped").arg(name));
                });
}

// Schema and index name are enough for the script, without the table: PostgreSQL keeps an index in
// the schema of its table, where index names are unique.
void PostgresDatabaseTreeContextHelper::confirmDropIndex(const QVariant& sender)
{
    const auto entry = postgresSenderAs<PostgresTreeEntryTableIndex>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString name = entry->indexName();
    confirmDrop(entry->dbc(),
                {QStringLiteral("Do you really want to drop the index '%1'?").arg(name),
                 QStringLiteral("Once an index has been removed, it cannot be recovered."),
                 QStringLiteral("Dropping index '%1'").arg(name), QStringLiteral("Drop index")},
                std::make_shared<PostgresScriptDropIndexQueryLoader>(QStringList{entry->schema(), name},
                                                                     PostgresDatabaseTree::postgresDetails(entry->dbc())),
                true, [entry, name, this]() {
                    removeDroppedEntry(entry, QStringLiteral("Index has been dropped"),
                                              QStringLiteral("Index %1 has been dropped").arg(name));
                });
}

#include "moc_PostgresDatabaseTreeContextHelper.cpp"
