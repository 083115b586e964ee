/*
 * Carries out the context commands of the Snowflake tree. The commands for new, altered and
 * renamed objects and for inserting rows take the selected entry and pass it to a matching method
 * ending in For, while the drops take their entry from the sender. An entry that is missing, of
 * the wrong type or without a connection ends the command silently. Sheets and statements finish
 * later, so their callbacks guard the helper with a QPointer and share ownership of the connection
 * they still need.
 */
#include "Tree/SnowflakeDatabaseTreeContextHelper.h"

#include "Designer/SnowflakeCreateTableWindowController.h"
#include "Operations/SnowflakeCreateDatabaseWindowController.h"
#include "Operations/SnowflakeRenameTableWindowController.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTableColumn.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <MorrowSnowflakeCore/Grid/SnowflakeEditRowHelper.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptDropColumnInTableQueryLoader.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptDropTableQueryLoader.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptDropViewQueryLoader.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

namespace {

// Two tests in one: the variant has to hold a tree entry, and that entry has to be of the wanted
// type. Otherwise the result is null, on which the callers return before a dialog opens.
template <class Entry>
std::shared_ptr<Entry> snowflakeSenderAs(const QVariant& sender)
{
    return sender.canConvert<QBDatabaseTreeEntryPointer>() ? std::dynamic_pointer_cast<Entry>(sender.value<QBDatabaseTreeEntryPointer>())
                                                          : nullptr;
}

// A drop's failure reported again under the connector's domain, with its statement.
QBSQLPreviewSQLConfirmWindowController::ReportErrorBlock snowflakeDropReport(const std::shared_ptr<MorrowDBC>& dbc, const QString& domain)
{
    // Captures by value because the block runs long after this function has returned. The code and
    // the details of the error are kept; the domain alone is replaced.
    return [dbc, domain](const QBError& error, const QString& text) {
        dbc->reportSQLError(QBError(domain, error.code(), error.userInfo()), {{QStringLiteral("Query"), text}});
    };
}

} // namespace

SnowflakeDatabaseTreeContextHelper::SnowflakeDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController,
                                                                       QObject* parent)
    : QBDatabaseTreeContextHelper(databaseTreeViewController, parent)
{
}

SnowflakeDatabaseTreeContextHelper::~SnowflakeDatabaseTreeContextHelper() = default;

QString SnowflakeDatabaseTreeContextHelper::renameTableStatement(const MorrowDBC& dbc, const QStringList& oldPath,
                                                                 const QStringList& newPath)
{
    // Both paths carry the schema, so the renamed table does not land in whatever schema the
    // session has as its current one.
    const auto escaper = dbc.escaper();
    // One arg() call with two values fills both places in a single pass. With two chained calls,
    // an old name containing "%2" would be taken for a placeholder and filled with the new path.
    return QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(escaper->escapeObjectPath(oldPath), escaper->escapeObjectPath(newPath));
}

void SnowflakeDatabaseTreeContextHelper::newStoredProcedure(const QVariant&)
{
    newStoredProcedureFor(selectedEntry());
}

void SnowflakeDatabaseTreeContextHelper::newStoredProcedureFor(const QBDatabaseTreeEntryPointer& entry)
{
    QBDatabaseTreeViewController* panel = databaseTreeViewController();
    if (!entry || !entry->dbc() || !panel || !panel->delegate())
        return;
    // A template that cannot be found becomes an empty text, and the query tab opens all the same.
    const QString text = QBDatabaseTreeLoading::storedQuery(entry->dbc(), QStringLiteral("NewStoredProcedure")).value_or(QString());
    panel->delegate()->databaseTreeViewControllerAddNewQueryTab(panel, std::make_shared<MorrowStaticQueryLoader>(text), QString(),
                                                                entry->dbc(), false);
}

void SnowflakeDatabaseTreeContextHelper::addNewTable(const QVariant&)
{
    addNewTableFor(selectedEntry());
}

// An entry of any type will do, as long as it has a connection; no table has to be selected.
void SnowflakeDatabaseTreeContextHelper::addNewTableFor(const QBDatabaseTreeEntryPointer& selected)
{
    const QBDatabaseTreeEntryPointer entry = selected;
    if (!entry || !entry->dbc())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    auto* window = new SnowflakeCreateTableWindowController;
    window->setDbc(dbc);
    showCreateTableSheet(window, dbc, true);
}

void SnowflakeDatabaseTreeContextHelper::alterTable(const QVariant&)
{
    alterTableFor(selectedEntry());
}

void SnowflakeDatabaseTreeContextHelper::alterTableFor(const QBDatabaseTreeEntryPointer& selected)
{
    QBDatabaseTreeViewController* panel = databaseTreeViewController();
    // The cast also yields null for a null selection, so one test below covers both no entry and
    // an entry that is not a table.
    const auto entry = std::dynamic_pointer_cast<SnowflakeDatabaseTreeEntryDatabaseTable>(selected);
    if (!entry || !entry->dbc() || !panel || !panel->delegate())
        return;
    // The designer is opened by the panel's delegate, which is why this command needs the panel as
    // well as the entry.
    panel->delegate()->databaseTreeViewControllerAlterTable(panel, {entry->schema(), entry->tableName()}, false, QVariant(),
                                                            entry->dbc());
}

void SnowflakeDatabaseTreeContextHelper::renameTable(const QVariant&)
{
    renameTableFor(selectedEntry());
}

// Runs in three stages: the sheet asks for the name, the statement runs behind a progress display,
// and the tree is brought up to date after success. The stages are linked by callbacks, so this
// method returns while the sheet is still open.
void SnowflakeDatabaseTreeContextHelper::renameTableFor(const QBDatabaseTreeEntryPointer& selected)
{
    const auto entry = std::dynamic_pointer_cast<SnowflakeDatabaseTreeEntryDatabaseTable>(selected);
    if (!entry || !entry->dbc())
        return;
    // Taken now, because the entry may be renamed or gone by the time the callbacks need the old
    // path.
    const QStringList oldPath{entry->schema(), entry->tableName()};
    auto* window = new SnowflakeRenameTableWindowController(entry->tableName());
    // The sheet of the previous rename is released here. deleteLater waits for the event loop, so
    // a window still handling an event is not destroyed under it.
    if (m_renameTableWindowController)
        m_renameTableWindowController->deleteLater();
    m_renameTableWindowController = window;
    // The helper, the window and the entry are held weakly, so a pending rename does not keep a
    // tree node alive that a refresh has replaced. The connection is held strongly, because the
    // statement still needs it.
    const QPointer<SnowflakeDatabaseTreeContextHelper> self(this);
    const QPointer<SnowflakeRenameTableWindowController> held(window);
    const std::weak_ptr<SnowflakeDatabaseTreeEntryDatabaseTable> weakEntry = entry;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    window->beginSheetModalForWindow(targetWindow(), [self, held, weakEntry, dbc, oldPath](int code) {
        // The window is tested too, since the new name is read from it next.
        if (code != QBModalResponseOK || !self || !held)
            return;
        const QString newName = held->userEnteredTableName();
        // The schema stays and the name changes: {PUBLIC, ORDERS} with CLIENTS entered gives
        // {PUBLIC, CLIENTS}.
        const QStringList newPath{oldPath.first(), newName};
        const QPointer<SnowflakeDatabaseTreeContextHelper> helper = self;
        self->runStatementBehindProgress(
            QStringLiteral("Renaming Table"), renameTableStatement(*dbc, oldPath, newPath),
            QBDatabaseTreeLoading::queryIdentifier(QStringLiteral("SnowflakeDatabaseTreeContextHelper"), QStringLiteral("renameTable:")),
            dbc, [helper, weakEntry, dbc, oldPath, newPath, newName](const QBError& error) {
                // The helper can go away while the statement runs; then neither the tree update
                // nor the signal below takes place.
                if (!helper)
                    return;
                if (error.isNull()) {
                    // The entry is locked at the time of the call, so a node that no longer exists
                    // is skipped.
                    helper->finishTableRename(dbc, oldPath, newPath, [weakEntry, newName] {
                        if (const auto entry = weakEntry.lock())
                            entry->tableRenamed(newName);
                    });
                    // The list is read again, as the server now has it.
                    const auto entry = weakEntry.lock();
                    const QBDatabaseTreeEntryPointer parent = entry ? entry->parent() : nullptr;
                    // Without the entry there is no parent to refresh, and the rename is complete
                    // without it.
                    if (parent && helper->databaseTreeViewController())
                        helper->databaseTreeViewController()->doRefreshDatabaseTreeEntry(parent);
                }
                // Emitted after a failure as well, so a listener learns that the action has ended,
                // not that it succeeded.
                Q_EMIT helper->backgroundActionFinished(QStringLiteral("renameTable"));
            });
    });
}

void SnowflakeDatabaseTreeContextHelper::displayInsertDialog(const QVariant&)
{
    displayInsertDialogFor(selectedEntry());
}

void SnowflakeDatabaseTreeContextHelper::displayInsertDialogFor(const QBDatabaseTreeEntryPointer& selected)
{
    const auto entry = std::dynamic_pointer_cast<SnowflakeDatabaseTreeEntryDatabaseTable>(selected);
    if (!entry || !entry->dbc())
        return;
    // The helper gets its table and connection before the sheet is shown, and is shared with the
    // sheet.
    auto helper = std::make_shared<SnowflakeEditRowHelper>();
    helper->setTablePath({entry->schema(), entry->tableName()});
    helper->setDbc(entry->dbc());
    showInsertRowSheet(helper);
}

// Needs no selected entry, since a database is not created under a particular node.
void SnowflakeDatabaseTreeContextHelper::openCreateDatabaseDialog(const QVariant&)
{
    showCreateDatabaseSheet(new SnowflakeCreateDatabaseWindowController);
}

void SnowflakeDatabaseTreeContextHelper::confirmDropTable(const QVariant& sender)
{
    const auto entry = snowflakeSenderAs<SnowflakeDatabaseTreeEntryDatabaseTable>(sender);
    if (!entry || !entry->dbc())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const QString name = entry->tableName();
    const QStringList path{entry->schema(), name};
    // The kind is fixed before the drop and used in the closing message, so the callback does not
    // need the entry.
    const QString kind = entry->isView() ? QStringLiteral("View") : QStringLiteral("Table");
    const QPointer<SnowflakeDatabaseTreeContextHelper> self(this);
    confirmDrop(dbc,
                {QStringLiteral("Do you really want to drop the table '%1'?").arg(name),
                 QStringLiteral("Once a table has been removed, it cannot be recovered."), QStringLiteral("Dropping Table '%1'").arg(name),
                 QStringLiteral("Drop table")},
                std::make_shared<SnowflakeScriptDropTableQueryLoader>(name, entry->schema(), dbc), true,
                [self, dbc, path, kind] {
                    // Not bound to the helper: the notification goes out even if the helper is
                    // gone, and it names the table by its path. The message does need the helper,
                    // for its window; for a table at {PUBLIC, ORDERS} it reads "The table
                    // PUBLIC.ORDERS has been dropped."
                    MorrowDatabaseNotificationHelper::postRemovalNotificationForObjectPath(path, SQLObjectTypeTable, dbc);
                    if (self)
                        ToastManager::sharedInstance().showToastInWindow(
                            self->targetWindow(), QStringLiteral("%1 has been dropped").arg(kind),
                            QStringLiteral("The %1 %2 has been dropped.").arg(kind.toLower(), path.join(u'.')));
                },
                snowflakeDropReport(dbc, QStringLiteral("Snowflake::dropTable")));
}

// Views use the same entry class as tables, so the cast accepts both; what differs is the script
// and the step after the drop.
void SnowflakeDatabaseTreeContextHelper::confirmDropView(const QVariant& sender)
{
    const auto entry = snowflakeSenderAs<SnowflakeDatabaseTreeEntryDatabaseTable>(sender);
    if (!entry || !entry->dbc())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const QString name = entry->tableName();
    const QPointer<SnowflakeDatabaseTreeContextHelper> self(this);
    confirmDrop(dbc,
                {QStringLiteral("Do you really want to drop the view '%1'?").arg(name),
                 QStringLiteral("Once a view has been removed, it cannot be recovered."), QStringLiteral("Dropping view '%1'").arg(name),
                 QStringLiteral("Drop view")},
                std::make_shared<SnowflakeScriptDropViewQueryLoader>(name, entry->schema(), dbc), true,
                [self, entry] {
                    // The captured entry is a shared pointer, so the node is still there to be
                    // removed even if the tree has let go of it meanwhile.
                    if (self)
                        self->removeDroppedEntry(entry);
                },
                snowflakeDropReport(dbc, QStringLiteral("Snowflake::dropView")));
}

void SnowflakeDatabaseTreeContextHelper::confirmDropColumn(const QVariant& sender)
{
    const auto entry = snowflakeSenderAs<SnowflakeDatabaseTreeEntryDatabaseTableColumn>(sender);
    if (!entry || !entry->dbc())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const QString column = entry->columnName();
    const QPointer<SnowflakeDatabaseTreeContextHelper> self(this);
    confirmDrop(dbc,
                {QStringLiteral("Do you really want to drop the column '%1'?").arg(column),
                 QStringLiteral("Once a column has been removed, it cannot be recovered."),
                 QStringLiteral("Dropping Column '%1'").arg(column), QStringLiteral("Drop column")},
                std::make_shared<SnowflakeScriptDropColumnInTableQueryLoader>(column, entry->tableName, entry->schema, dbc), true,
                [self, entry] {
                    // With the helper gone the tree is left alone; the drop on the server does not
                    // depend on this step.
                    if (self)
                        self->removeDroppedEntry(entry);
                },
                snowflakeDropReport(dbc, QStringLiteral("Snowflake::dropColumn")));
}

#include "moc_SnowflakeDatabaseTreeContextHelper.cpp"
