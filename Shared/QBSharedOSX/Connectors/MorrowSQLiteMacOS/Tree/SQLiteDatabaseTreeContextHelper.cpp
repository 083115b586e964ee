/*
 * Runs the actions behind the context menus of the SQLite tree. A menu item hands over its entry
 * inside a QVariant, which the small functions at the top unpack; creating and altering a table
 * use the panel's current selection instead. Every action that changes the file first checks that
 * the connection is writable. Dropping, emptying and the CSV import then open a sheet, and what
 * follows a drop or an import, such as the notifications that update the tree, happens in the
 * sheet's completion callback. Those two callbacks hold the connection by shared pointer and this
 * helper only weakly, because the panel may close first.
 */
#include "SQLiteDatabaseTreeContextHelper.h"

#include "Operations/NewCSVVirtualTableWindowController.h"
#include "Operations/SQLiteCSVVirtualTable.h"
#include "Tree/SQLiteDatabaseTreeEntries.h"
#include "Tree/SQLiteDatabaseTreeEntryTable.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowSQLite/Export/SQLiteExportObjectLogic.h>
#include <MorrowSQLite/Scripts/SQLiteScriptDropTableQueryLoader.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/MorrowDBCTreeDisplay.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <QApplication>
#include <QClipboard>

namespace {

// Gives null when the variant holds no tree entry. The actions that use it treat null as nothing
// to act on and beep.
QBDatabaseTreeEntryPointer entryFromSender(const QVariant& sender)
{
    return sender.canConvert<QBDatabaseTreeEntryPointer>() ? sender.value<QBDatabaseTreeEntryPointer>() : nullptr;
}

// The dynamic cast also gives null for entries of another class, such as a column or the file
// itself, so dropping and emptying go no further for them.
std::shared_ptr<SQLiteDatabaseTreeEntryTable> tableFromSender(const QVariant& sender)
{
    return std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryTable>(entryFromSender(sender));
}

// Dropping, emptying and altering change the file: never offered, nor run,
// on a read-only connection.
bool writable(const QBDatabaseTreeEntryPointer& entry)
{
    // A null entry, or one without a connection, counts as not writable. Callers can therefore
    // pass the result of a failed cast straight in and need no null check of their own.
    return entry && entry->dbc() && entry->dbc()->readOnly() == 0;
}

} // namespace

SQLiteDatabaseTreeContextHelper::SQLiteDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController)
    : QBDatabaseTreeContextHelper(databaseTreeViewController, databaseTreeViewController)
{
}

SQLiteDatabaseTreeContextHelper::~SQLiteDatabaseTreeContextHelper() = default;

QList<MorrowExportObjectMapping> SQLiteDatabaseTreeContextHelper::exportObjectMappers() const
{
    return {{QStringLiteral("Table"), SQLiteExportObjectLogic::tableFactory()},
            {QStringLiteral("View"), SQLiteExportObjectLogic::viewFactory()}};
}

// Null until a confirmation has been opened, and null again once that window is destroyed, because
// the field is a QPointer.
QBSQLPreviewSQLConfirmWindowController* SQLiteDatabaseTreeContextHelper::previewWindowController() const
{
    return m_previewWindowController;
}

NewCSVVirtualTableWindowController* SQLiteDatabaseTreeContextHelper::csvVirtualTableWindowController() const
{
    return m_csvVirtualTableWindowController;
}

// Builds the text that the truncate sheet both shows and runs: three comment lines and one DELETE,
// joined by CRLF. With no escaper, the path {main, orders} ends the script with DELETE FROM
// main.orders;
QString SQLiteDatabaseTreeContextHelper::truncateScript(const QStringList& tablePath, const MorrowDBC& dbc)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc.escaper();
    const QString table = escaper ? escaper->escapeObjectPath(tablePath) : tablePath.join(u'.');
    // Table and host stand inside "--" comments, which end at a line break, so both go through
    // commentText first. The statement takes the escaped path itself.
    return QStringList{QStringLiteral("-- WARNING: This will remove all the data from"),
                       QStringLiteral("-- the table `%1` on host %2.").arg(SQLEscaper::commentText(table), SQLEscaper::commentText(MorrowDBCUI::serverHostDisplay(dbc))),
                       QStringLiteral("-- It cannot be recovered."), QStringLiteral("DELETE FROM %1;").arg(table)}
        .join(QStringLiteral("\r\n"));
}

// Shows the DROP statement in a confirmation sheet. The sheet runs it, and the callback only tells
// the rest of the program afterwards.
void SQLiteDatabaseTreeContextHelper::confirmDropTable(const QVariant& sender)
{
    const std::shared_ptr<SQLiteDatabaseTreeEntryTable> entry = tableFromSender(sender);
    if (!writable(entry)) {
        QApplication::beep();
        return;
    }
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    auto* window = QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(dbc);
    // One field serves both confirmations, so opening either one retires the window left by the
    // other. deleteLater leaves the old window valid until control returns to the event loop, in
    // case it is still on the call stack.
    if (m_previewWindowController)
        m_previewWindowController->deleteLater();
    m_previewWindowController = window;
    // Errors are wrapped again under this action's own domain, keeping their code and user info,
    // and are reported together with the statement that failed.
    window->setReportErrorBlock([dbc](const QBError& error, const QString& statement) {
        dbc->reportSQLError(QBError(QStringLiteral("morrow.sqlite.dropTable"), error.code(), error.userInfo()),
                            {{QStringLiteral("Query"), statement}});
    });
    const QString name = entry->tableName();
    window->setTitle(QStringLiteral("Do you really want to drop the table '%1'?").arg(name),
                     QStringLiteral("Once a table has been removed, it cannot be recovered."), QStringLiteral("Drop"),
                     QStringLiteral("Dropping Table '%1'").arg(name), QStringLiteral("Drop table"));
    window->setQueryLoader(std::make_shared<SQLiteScriptDropTableQueryLoader>(
        QStringList{name}, entry->isView(), SQLiteDatabaseTreeEntries::sqliteDetails(dbc)));
    // Path and kind are copied out here so that the callback does not need the entry, which the
    // tree may have let go by the time the sheet closes.
    const QStringList path = entry->tablePath().value_or(QStringList{name});
    const bool isView = entry->isView();
    const QPointer<SQLiteDatabaseTreeContextHelper> self(this);
    window->beginSheetModalForWindow(targetWindow(), [self, path, isView, dbc](int code) {
        if (code != QBModalResponseOK)
            return;
        // Posted before the check on self: the table is gone from the file whether or not this
        // helper still exists, and other listeners need to know. Only the toast needs the helper,
        // for its window.
        MorrowDatabaseNotificationHelper::postRemovalNotificationForObjectPath(path, SQLObjectTypeTable, dbc);
        if (!self)
            return;
        ToastManager::sharedInstance().showToastInWindow(
            self->targetWindow(), QStringLiteral("%1 has been dropped").arg(isView ? QStringLiteral("View") : QStringLiteral("Table")),
            QStringLiteral("The %1 %2 has been dropped.").arg(isView ? QStringLiteral("view") : QStringLiteral("table"), path.join(u'.')));
    });
}

// Empties a table after confirmation. Views are turned away along with read-only connections,
// since SQLite does not delete from a view unless a trigger handles it.
void SQLiteDatabaseTreeContextHelper::confirmTruncateTable(const QVariant& sender)
{
    const std::shared_ptr<SQLiteDatabaseTreeEntryTable> entry = tableFromSender(sender);
    if (!writable(entry) || entry->isView()) {
        QApplication::beep();
        return;
    }
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const QStringList path = entry->fullTablePath().value_or(QStringList{entry->tableName()});
    auto* window = QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(dbc);
    if (m_previewWindowController)
        m_previewWindowController->deleteLater();
    m_previewWindowController = window;
    window->setUseTransaction(true);
    window->setReportErrorBlock([](const QBError& error, const QString&) {
        QBLog(QStringLiteral("Failed to truncate with error: %1").arg(error.localizedDescription()));
    });
    const QString joined = path.join(u'.');
    window->setTitle(QStringLiteral("Do you really want to truncate the table '%1'?").arg(joined),
                     QStringLiteral("This will remove all data from the table. The data cannot be recovered."),
                     QStringLiteral("Truncate"), QStringLiteral("Truncate Table '%1'").arg(joined), QStringLiteral("Truncate table"));
    window->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(truncateScript(path, *dbc)));
    // Emptying leaves the set of tables and views as it was, so there is no object notification to
    // post when the sheet closes.
    window->beginSheetModalForWindow(targetWindow(), [](int) {});
}

// Ignores the sender and takes the connection of the selected entry, whatever its class. No
// selection returns silently, while a read-only connection beeps.
void SQLiteDatabaseTreeContextHelper::addNewTable(const QVariant&)
{
    const QBDatabaseTreeEntryPointer entry =
        databaseTreeViewController() ? databaseTreeViewController()->currentlySelectedDatabaseTreeEntry() : nullptr;
    if (!entry || !entry->dbc())
        return;
    if (!writable(entry)) {
        QApplication::beep();
        return;
    }
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    // The connection supplies the factory for its own create-table window. Both a missing factory
    // and a factory that returns null end in the same log line and beep.
    const auto make = dbc->classOperation(QBSharedDBCOperations::createTableWindowController);
    MorrowCreateTableWindowController* window = make ? make(*dbc, {}) : nullptr;
    if (!window) {
        QBLog(QStringLiteral("SQLiteDatabaseTreeContextHelper:addNewTable - no create-table window."));
        QApplication::beep();
        return;
    }
    showCreateTableSheet(window, dbc, true);
}

// Acts on the selected entry, not on the sender, and does nothing if that is not a table entry.
// The panel does the actual work.
void SQLiteDatabaseTreeContextHelper::alterTable(const QVariant&)
{
    QBDatabaseTreeViewController* panel = databaseTreeViewController();
    const auto entry = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryTable>(
        panel ? panel->currentlySelectedDatabaseTreeEntry() : nullptr);
    if (!entry)
        return;
    if (!writable(entry)) {
        QApplication::beep();
        return;
    }
    panel->alterTable(QStringList{entry->tableName()}, false, QVariant(), entry->dbc());
}

void SQLiteDatabaseTreeContextHelper::onCopyDisplayToClipboard(const QVariant& sender)
{
    if (const QBDatabaseTreeEntryPointer entry = entryFromSender(sender))
        QApplication::clipboard()->setText(entry->displayName());
    else
        QApplication::beep();
}

// Asks for the CSV options in a sheet, creates the table on a background queue and returns to the
// main thread for the alert or the notifications. The cast to SQLite details comes first, since
// the creation call needs that type.
void SQLiteDatabaseTreeContextHelper::onNewVirtualCSVTable(const QVariant& sender)
{
    const QBDatabaseTreeEntryPointer entry = entryFromSender(sender);
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc =
        entry ? SQLiteDatabaseTreeEntries::sqliteDetails(entry->dbc()) : nullptr;
    if (!dbc) {
        QBLog(QStringLiteral("SQLiteDatabaseTreeContextHelper:onNewVirtualCSVTable - no dbc."));
        QApplication::beep();
        return;
    }
    if (!writable(entry)) {
        QApplication::beep();
        return;
    }
    auto* window = new NewCSVVirtualTableWindowController;
    if (m_csvVirtualTableWindowController)
        m_csvVirtualTableWindowController->deleteLater();
    m_csvVirtualTableWindowController = window;
    const QPointer<SQLiteDatabaseTreeContextHelper> self(this);
    // The sheet, the helper and the target window can each be destroyed while the others wait, so
    // each has its own QPointer. The connection is held by shared pointer and stays alive until
    // the last step.
    const QPointer<NewCSVVirtualTableWindowController> held(window);
    const QPointer<QWidget> target(targetWindow());
    window->beginSheetModalForWindow(targetWindow(), [self, held, dbc, target](int code) {
        if (code != QBModalResponseOK || !self || !held)
            return;
        // The options are copied out while still on the main thread. The worker must not touch the
        // window, which is a widget and may be deleted in the meantime.
        const SQLiteCSVVirtualTableOptions options = held->options();
        const QString source = QStringLiteral("SQLiteDatabaseTreeContextHelper:onNewVirtualCSVTable:");
        QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([options, dbc, target, source] {
            bool readFailed = false;
            QBError error;
            const bool created = SQLiteCSVVirtualTable::createTable(options, dbc, source, &readFailed, &error);
            // Alerts and tree updates belong to the main thread, so the outcome is carried back by
            // value; the worker's locals are gone by the time this runs.
            fc_executeOnMainThread([created, readFailed, error, options, dbc, target, source] {
                if (!created) {
                    QBAlert alert;
                    alert.messageText = error.localizedDescription();
                    // A failure to read is shown as a warning, and any other failure to create the
                    // table as critical.
                    alert.style = readFailed ? QBAlert::Style::Warning : QBAlert::Style::Critical;
                    QBDialogProvider::shared().beginAlert(target, alert, nullptr);
                    return;
                }
                SQLiteChangeNotification::postChangeNotificationForDBC(dbc, SQLiteChangeNotificationAction::RedrawTree, false, source);
                // The tree follows object notifications, not the change notice.
                MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath(QStringList{options.tableName},
                                                                                     SQLObjectTypeTable, dbc);
            });
        });
    });
}

#include "moc_SQLiteDatabaseTreeContextHelper.cpp"
