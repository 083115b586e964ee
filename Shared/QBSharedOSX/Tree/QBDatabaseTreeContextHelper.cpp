#include "QBDatabaseTreeContextHelper.h"

#include "MorrowDBCTreeDisplay.h"
#include "MorrowDatabaseTreeStandardEntries.h"
#include "MorrowDuplicateTableWindowController.h"
#include "QBConfirmActionByNameWindowController.h"
#include "QBCatalogTreeEntries.h"
#include "QBDatabaseTreeViewController.h"

#include <QBSharedOSX/Grid/Editing/QBEditRowWindowController.h>
#include <QBSharedOSX/Sheets/MorrowCreateDatabaseWindowController.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/SQL/SQLObjectType.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QApplication>

#include <thread>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

#include <mutex>

namespace {

std::mutex& hookMutex()
{
    static std::mutex mutex;
    return mutex;
}

QBDatabaseTreeContextHelper::ImportDialogRunner& importRunner()
{
    static QBDatabaseTreeContextHelper::ImportDialogRunner runner;
    return runner;
}

QBDatabaseTreeContextHelper::SetDefaultQueryWindowFactory& defaultQueryFactory()
{
    static QBDatabaseTreeContextHelper::SetDefaultQueryWindowFactory factory;
    return factory;
}

QBDatabaseTreeEntryPointer entryFrom(const QVariant& sender)
{
    return sender.value<QBDatabaseTreeEntryPointer>();
}

} // namespace

void QBDatabaseTreeContextHelper::setImportDialogRunner(ImportDialogRunner runner)
{
    std::lock_guard lock(hookMutex());
    importRunner() = std::move(runner);
}

QBDatabaseTreeContextHelper::ImportDialogRunner QBDatabaseTreeContextHelper::importDialogRunner()
{
    std::lock_guard lock(hookMutex());
    return importRunner();
}

void QBDatabaseTreeContextHelper::setSetDefaultQueryWindowFactory(SetDefaultQueryWindowFactory factory)
{
    std::lock_guard lock(hookMutex());
    defaultQueryFactory() = std::move(factory);
}

QBDatabaseTreeContextHelper::QBDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController, QObject* parent)
    : QObject(parent)
    , m_databaseTreeViewController(databaseTreeViewController)
{
}

QBDatabaseTreeContextHelper::~QBDatabaseTreeContextHelper() = default;

QWidget* QBDatabaseTreeContextHelper::targetWindow() const
{
    return m_databaseTreeViewController ? m_databaseTreeViewController->window() : nullptr;
}

QBDatabaseTreeEntryPointer QBDatabaseTreeContextHelper::selectedEntry() const
{
    return m_databaseTreeViewController ? m_databaseTreeViewController->currentlySelectedDatabaseTreeEntry() : nullptr;
}

void QBDatabaseTreeContextHelper::showAlert(const QString& message, const QString& information, int style,
                                            std::function<void()> dismissed)
{
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = information;
    alert.buttons = {QStringLiteral("OK")};
    alert.style = style == 0 ? QBAlert::Style::Warning : QBAlert::Style::Informational;
    QBDialogProvider::shared().beginAlert(targetWindow(), alert, [dismissed](int) {
        if (dismissed)
            dismissed();
    });
}

void QBDatabaseTreeContextHelper::showErrorAlert(const QBError& error)
{
    QBAlert alert;
    alert.messageText = error.localizedDescription();
    alert.buttons = {QStringLiteral("OK")};
    alert.style = QBAlert::Style::Critical;
    QBDialogProvider::shared().beginAlert(targetWindow(), alert, nullptr);
}

void QBDatabaseTreeContextHelper::showPreviewSheet(QBSQLPreviewSQLConfirmWindowController* sheet)
{
    if (m_previewQueryWindowController && m_previewQueryWindowController != sheet)
        m_previewQueryWindowController->deleteLater();
    m_previewQueryWindowController = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->beginSheetModalForWindow(targetWindow(), nullptr);
}

void QBDatabaseTreeContextHelper::confirmDrop(const std::shared_ptr<MorrowDBC>& dbc, const DropTexts& texts,
                                              std::shared_ptr<QBQueryLoader> loader, bool useTransaction,
                                              std::function<void()> done,
                                              QBSQLPreviewSQLConfirmWindowController::ReportErrorBlock reportError)
{
    auto* window = QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(dbc);
    if (m_sqlConfirmWindow)
        m_sqlConfirmWindow->deleteLater();
    m_sqlConfirmWindow = window;
    window->setTitle(texts.title, texts.information, QStringLiteral("Drop"), texts.progress, texts.history);
    window->setQueryLoader(std::move(loader));
    window->setUseTransaction(useTransaction);
    if (reportError)
        window->setReportErrorBlock(std::move(reportError));
    const QPointer<QBDatabaseTreeContextHelper> self(this);
    window->beginSheetModalForWindow(targetWindow(), [self, done](int code) {
        if (code == QBModalResponseOK && self && done)
            done();
    });
}

void QBDatabaseTreeContextHelper::removeDroppedEntry(const QBDatabaseTreeEntryPointer& entry, const QString& toastTitle,
                                                     const QString& toastMessage)
{
    if (const QBDatabaseTreeEntryPointer parent = entry->parent())
        parent->removeChild(entry);
    if (QBDatabaseTreeViewController* panel = databaseTreeViewController()) {
        panel->deselectAll();
        panel->reloadData();
    }
    if (!toastTitle.isEmpty())
        ToastManager::sharedInstance().showToastInWindow(targetWindow(), toastTitle, toastMessage);
}

void QBDatabaseTreeContextHelper::finishTableRename(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& oldPath,
                                                    const QStringList& newPath, const std::function<void()>& renameEntry)
{
    if (const auto completion = dbc->sharedAutocompleteHelper())
        completion->tableRenamed(oldPath, newPath, dbc);
    QBDatabaseTreeViewController* panel = databaseTreeViewController();
    if (panel)
        panel->deselectAll();
    if (renameEntry)
        renameEntry();
    if (panel)
        panel->reloadData();
    dbc->enqueueAutocompleteUpdate();
}

void QBDatabaseTreeContextHelper::showInsertRowSheet(const std::shared_ptr<QBEditRowHelper>& helper)
{
    auto* window = new QBEditRowWindowController;
    window->setEditRowHelper(helper);
    if (m_editRowWindowController)
        m_editRowWindowController->deleteLater();
    m_editRowWindowController = window;
    window->beginSheetModalForWindow(targetWindow(), nullptr);
}

void QBDatabaseTreeContextHelper::showCreateDatabaseSheet(MorrowCreateDatabaseWindowController* window)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    if (!entry || !entry->dbc()) {
        delete window;
        return;
    }
    window->setDbc(entry->dbc());
    if (m_createDatabaseWindowController)
        m_createDatabaseWindowController->deleteLater();
    m_createDatabaseWindowController = window;
    const QPointer<QBDatabaseTreeContextHelper> self(this);
    const std::weak_ptr<QBDatabaseTreeEntry> weakEntry = entry;
    window->beginSheetModalForWindow(targetWindow(), [self, weakEntry](int code) {
        if (code != QBModalResponseOK || !self)
            return;
        const QBDatabaseTreeEntryPointer selected = weakEntry.lock();
        if (selected && self->databaseTreeViewController())
            self->databaseTreeViewController()->doRefreshDatabaseTreeEntry(selected);
    });
}

void QBDatabaseTreeContextHelper::showCreateTableSheet(MorrowCreateTableWindowController* window, const std::shared_ptr<MorrowDBC>& dbc,
                                                       bool announce)
{
    if (m_createTableWindowController)
        m_createTableWindowController->deleteLater();
    m_createTableWindowController = window;
    const QPointer<QBDatabaseTreeContextHelper> self(this);
    const QPointer<MorrowCreateTableWindowController> held(window);
    window->beginSheetModalForWindow(targetWindow(), [self, held, dbc, announce](int code) {
        if (code != QBModalResponseOK || !self || !held)
            return;
        const QStringList path = held->createdTablePath();
        // A section showing the tables adds the announced one at once.
        if (announce)
            MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath(path, SQLObjectTypeTable, dbc);
        if (QBDatabaseTreeViewController* panel = self->databaseTreeViewController())
            panel->alterTable(path, true, held->createdTableParameters(), dbc);
    });
}

MorrowCreateTableWindowController* QBDatabaseTreeContextHelper::createTableSheet() const
{
    return m_createTableWindowController;
}

void QBDatabaseTreeContextHelper::showWorkProgress(const QString& label)
{
    endWorkProgress();
    auto* sheet = new QBProgressWindowController;
    m_workProgressWindowController = sheet;
    sheet->setLabelString(label, true);
    sheet->beginSheetModalForWindow(targetWindow(), nullptr);
}

void QBDatabaseTreeContextHelper::endWorkProgress()
{
    if (!m_workProgressWindowController)
        return;
    m_workProgressWindowController->stopUpdates();
    m_workProgressWindowController->endSheetWithReturnCode(0);
    m_workProgressWindowController->deleteLater();
    m_workProgressWindowController = nullptr;
}

void QBDatabaseTreeContextHelper::runStatementBehindProgress(const QString& label, const QString& statement,
                                                             const QString& queryIdentifier, const std::shared_ptr<MorrowDBC>& dbc,
                                                             std::function<void(const QBError&)> finished,
                                                             std::chrono::milliseconds minimumShown)
{
    showWorkProgress(label);
    const QPointer<QBDatabaseTreeContextHelper> self(this);
    QBDispatch::globalQueue()->async([self, statement, queryIdentifier, dbc, finished, minimumShown] {
        const auto started = std::chrono::steady_clock::now();
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&statement](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeNonQuery(statement, blockError);
            },
            queryIdentifier, dbc, &error);
        // A sheet that flashed by could not be read.
        std::this_thread::sleep_until(started + minimumShown);
        fc_executeOnMainThread([self, error, finished] {
            if (!self)
                return;
            self->endWorkProgress();
            if (!error.isNull())
                self->showErrorAlert(error);
            if (finished)
                finished(error);
        });
    });
}

// Forwarded actions.

void QBDatabaseTreeContextHelper::refreshDatabaseTreeItem(const QVariant& sender)
{
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->refreshDatabaseTreeItem(sender);
}

void QBDatabaseTreeContextHelper::executeQueryTab(const QVariant& sender)
{
    executeQueryTab(sender, QString());
}

void QBDatabaseTreeContextHelper::executeQueryTab(const QVariant& sender, const QString& tabTitle)
{
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->executeQueryTab(sender, tabTitle);
}

void QBDatabaseTreeContextHelper::addQueryTab(const QVariant& sender)
{
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->addQueryTab(sender);
}

void QBDatabaseTreeContextHelper::addNoSQLTab(const QVariant& sender)
{
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->addNoSQLTab(sender, false);
}

void QBDatabaseTreeContextHelper::addAndExecuteNoSQLTab(const QVariant& sender)
{
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->addNoSQLTab(sender, true);
}

void QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader(const QVariant& sender)
{
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->addQueryTabWithQueryLoader(sender);
}

void QBDatabaseTreeContextHelper::addAndExecuteQueryTabWithQueryLoader(const QVariant& sender)
{
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->addAndExecuteQueryTabWithQueryLoader(sender);
}

void QBDatabaseTreeContextHelper::exportQueryToFileWithQueryLoader(const QVariant& sender)
{
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->exportQueryToFileWithQueryLoader(sender);
}

void QBDatabaseTreeContextHelper::exportQueryToClipboardWithQueryLoader(const QVariant& sender)
{
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->exportQueryToClipboardWithQueryLoader(sender);
}

void QBDatabaseTreeContextHelper::openConnectionDialog(const QVariant& sender)
{
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->openConnectionDialog(sender);
}

void QBDatabaseTreeContextHelper::disconnectFromServer(const QVariant& sender)
{
    QBLog(QStringLiteral("DatabaseTreeConext - disconnectFromServer"));
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->disconnectFromServer(sender);
}

void QBDatabaseTreeContextHelper::showErrorDetails(const QVariant& sender)
{
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->showErrorDetails(sender);
}

void QBDatabaseTreeContextHelper::onRunDefaultQueryMenuItem(const QVariant& sender)
{
    if (m_databaseTreeViewController)
        m_databaseTreeViewController->addAndExecuteQueryTabWithQueryLoader(sender);
}

// Actions of the helper.

void QBDatabaseTreeContextHelper::closeOpenConnections(const QVariant&)
{
    QBLog(QStringLiteral("DatabaseTreeConext - closeOpenConnections"));
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    if (!entry) {
        QApplication::beep();
        return;
    }
    if (!m_databaseTreeViewController || !entry->dbc())
        return;
    m_databaseTreeViewController->endSessionsOfEntry(
        entry, QStringLiteral("closing the open connections of “%1”").arg(QBCatalogTreeEntries::titleForConnection(*entry->dbc())),
        nullptr);
}

void QBDatabaseTreeContextHelper::onPreviewQuery(const QVariant& sender)
{
    const auto model = sender.value<std::shared_ptr<MorrowPreviewQueryModel>>();
    if (!model || !model->dbc)
        return;
    auto* sheet = QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(model->dbc);
    sheet->setTitle(model->title, model->information, model->acceptTitle, model->progressTitle, model->queryHistoryTitle);
    sheet->setQueryLoader(model->queryLoader);
    showPreviewSheet(sheet);
}

void QBDatabaseTreeContextHelper::onDuplicateTable(const QVariant&)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    auto* table = dynamic_cast<MorrowDatabaseTreeEntryTable*>(entry.get());
    if (!table || !entry->dbc())
        return;
    if (m_duplicateWindowController)
        m_duplicateWindowController->deleteLater();
    auto* sheet = new MorrowDuplicateTableWindowController(table->tablePath().value_or(QStringList()));
    sheet->setDbc(entry->dbc());
    m_duplicateWindowController = sheet;
    sheet->windowDidLoad();
    QPointer<QBDatabaseTreeContextHelper> weakSelf(this);
    QPointer<MorrowDuplicateTableWindowController> weakSheet(sheet);
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    sheet->beginSheetModalForWindow(targetWindow(), [weakSelf, weakSheet, entry, dbc](int returnCode) {
        if (weakSheet)
            weakSheet->deleteLater();
        if (returnCode != QBModalResponseOK || !weakSelf || !weakSheet)
            return;
        QBDatabaseTreeViewController* panel = weakSelf->m_databaseTreeViewController;
        if (!panel)
            return;
        panel->doRefreshDatabaseTreeEntry(entry);
        if (DatabaseTreeViewControllerDelegate* delegate = panel->delegate())
            delegate->databaseTreeViewControllerAlterTable(panel, weakSheet->createdTablePath(), false, QVariant(), dbc);
    });
}

void QBDatabaseTreeContextHelper::onCopyDisplayToClipboard(const QVariant&)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    if (!entry)
        return;
    auto* data = new QMimeData;
    data->setText(entry->displayName());
    QApplication::clipboard()->setMimeData(data);
}

QString QBDatabaseTreeContextHelper::truncateTableScript(const MorrowDBC& dbc, const QStringList& tablePath)
{
    const QString escaped = dbc.escaper()->escapeObjectPath(tablePath);
    return QStringList{QStringLiteral("-- WARNING: This will remove all the data from"),
                       QStringLiteral("-- the table `%1` on host %2.")
                           .arg(SQLEscaper::commentText(escaped), SQLEscaper::commentText(MorrowDBCUI::serverHostDisplay(dbc))),
                       QStringLiteral("-- It cannot be recovered."), QStringLiteral("TRUNCATE TABLE %1;").arg(escaped)}
        .join(QStringLiteral("\r\n"));
}

QString QBDatabaseTreeContextHelper::dropDatabaseScript(const MorrowDBC& dbc, const QString& databaseName)
{
    return QStringLiteral("-- WARNING: This will remove the database %1. It cannot be recovered.").arg(SQLEscaper::commentText(databaseName))
           + QStringLiteral("\r\n") + QStringLiteral("DROP DATABASE %1;").arg(dbc.escaper()->escapeObject(databaseName));
}

void QBDatabaseTreeContextHelper::confirmTruncateTable(const QVariant& sender)
{
    const QBDatabaseTreeEntryPointer entry = entryFrom(sender);
    auto* table = dynamic_cast<MorrowDatabaseTreeEntryTable*>(entry.get());
    if (!table || !entry->dbc())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const QStringList path = table->fullTablePath().value_or(QStringList());
    const QString joined = path.join(u'.');
    auto* sheet = QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(dbc);
    sheet->setUseTransaction(true);
    sheet->setReportErrorBlock([](const QBError& error, const QString&) {
        QBLog(QStringLiteral("Failed to truncate with error: %1").arg(error.logSummary()));
    });
    sheet->setTitle(QStringLiteral("Do you really want to truncate the table '%1'?").arg(joined),
                    QStringLiteral("This will remove all data from the table. The data cannot be recovered."),
                    QStringLiteral("Truncate"), QStringLiteral("Truncate Table '%1'").arg(joined),
                    QStringLiteral("Truncate table"));
    sheet->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(truncateTableScript(*dbc, path)));
    showPreviewSheet(sheet);
}

void QBDatabaseTreeContextHelper::confirmDeleteDatabase(const QVariant& sender)
{
    const QBDatabaseTreeEntryPointer entry = entryFrom(sender);
    if (!entry || !entry->dbc())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const QString database = dbc->database();
    if (m_confirmActionByNameWindowController)
        m_confirmActionByNameWindowController->deleteLater();
    auto* sheet = new QBConfirmActionByNameWindowController(
        QStringLiteral("Confirm you would like to drop the database '%1' by entering it's name below and pressing continue.")
            .arg(database),
        database);
    m_confirmActionByNameWindowController = sheet;
    QPointer<QBDatabaseTreeContextHelper> weakSelf(this);
    QPointer<QBConfirmActionByNameWindowController> weakSheet(sheet);
    sheet->beginSheetModalForWindow(targetWindow(), [weakSelf, weakSheet, dbc](int returnCode) {
        if (weakSheet)
            weakSheet->deleteLater();
        if (returnCode == QBModalResponseOK && weakSelf)
            weakSelf->showConfirmDeleteDatabase(dbc);
    });
}

void QBDatabaseTreeContextHelper::showConfirmDeleteDatabase(const std::shared_ptr<MorrowDBC>& dbc)
{
    const QString database = dbc->database();
    // The statement runs without the database selected.
    const std::shared_ptr<MorrowDBC> withoutDatabase = dbc->copyWithZone();
    withoutDatabase->setDatabase(QString());
    auto* sheet = QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(withoutDatabase);
    sheet->setUseTransaction(true);
    sheet->setReportErrorBlock([](const QBError& error, const QString&) {
        QBLog(QStringLiteral("Failed to drop database with error: %1").arg(error.logSummary()));
    });
    sheet->setTitle(QStringLiteral("Do you really want to drop the database '%1'?").arg(database),
                    QStringLiteral("Once a database has been removed, it cannot be recovered."), QStringLiteral("Drop"),
                    QStringLiteral("Dropping database '%1'").arg(database), QStringLiteral("Drop database"));
    sheet->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(dropDatabaseScript(*dbc, database)));
    showPreviewSheet(sheet);
}

void QBDatabaseTreeContextHelper::confirmRenameDatabase(const QVariant& sender)
{
    const QBDatabaseTreeEntryPointer entry = entryFrom(sender);
    if (!entry || !entry->dbc())
        return;
    // Never offer a statement the engine would refuse.
    if (!supportsRenameDatabase()) {
        QBLog(QStringLiteral("DatabaseTreeConext - renaming a database is not supported by this connection."));
        QApplication::beep();
        return;
    }
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const QString current = dbc->database();
    auto* field = new QLineEdit(current);
    field->setFixedSize(300, 24);
    // The field may be gone when the answer comes; its last text is kept here.
    auto typed = std::make_shared<QString>(current);
    connect(field, &QLineEdit::textChanged, field, [typed](const QString& text) { *typed = text; });
    QBAlert alert;
    alert.messageText = QStringLiteral("Rename database '%1'").arg(current);
    alert.informativeText = QStringLiteral("Enter the new database name:");
    alert.buttons = {QStringLiteral("Rename"), QStringLiteral("Cancel")};
    alert.style = QBAlert::Style::Informational;
    alert.accessoryView = field;
    alert.cancelButton = 1;
    // Queued before the alert takes the field, which it may delete before returning.
    QTimer::singleShot(0, field, [field] {
        field->setFocus();
        field->selectAll();
    });
    QPointer<QBDatabaseTreeContextHelper> weakSelf(this);
    QBDialogProvider::shared().beginAlert(targetWindow(), alert, [weakSelf, dbc, typed](int response) {
        if (weakSelf)
            weakSelf->renameDatabaseAnswered(dbc, response, *typed);
    });
}

void QBDatabaseTreeContextHelper::renameDatabaseAnswered(const std::shared_ptr<MorrowDBC>& dbc, int response,
                                                         const QString& typedName)
{
    if (response != QBAlertFirstButtonReturn)
        return;
    const QString newName = typedName.trimmed();
    if (newName.isEmpty() || newName == dbc->database())
        return;
    showConfirmRenameDatabase(dbc, newName);
}

void QBDatabaseTreeContextHelper::showConfirmRenameDatabase(const std::shared_ptr<MorrowDBC>& dbc, const QString& newName)
{
    const QString current = dbc->database();
    const std::shared_ptr<MorrowDBC> withoutDatabase = dbc->copyWithZone();
    withoutDatabase->setDatabase(QString());
    auto* sheet = QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(withoutDatabase);
    sheet->setUseTransaction(false);
    sheet->setReportErrorBlock([](const QBError& error, const QString&) {
        QBLog(QStringLiteral("Failed to rename database with error: %1").arg(error.logSummary()));
    });
    sheet->setTitle(QStringLiteral("Rename database '%1' to '%2'?").arg(current, newName),
                    QStringLiteral("This will rename the database. Existing connections may need to be refreshed."),
                    QStringLiteral("Rename"), QStringLiteral("Renaming database '%1'").arg(current),
                    QStringLiteral("Rename database"));
    sheet->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(renameDatabaseQueryForDBC(*dbc, newName)));
    showPreviewSheet(sheet);
}

QString QBDatabaseTreeContextHelper::renameDatabaseQueryForDBC(const MorrowDBC& dbc, const QString& newName) const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc.escaper();
    return QStringLiteral("ALTER DATABASE %1 RENAME TO %2;").arg(escaper->escapeObject(dbc.database()), escaper->escapeObject(newName));
}

QString QBDatabaseTreeContextHelper::createDatabaseQueryForNewName(const QString& newName, const MorrowDBC& dbc) const
{
    return QStringLiteral("CREATE DATABASE %1;").arg(dbc.escaper()->escapeObject(newName));
}

void QBDatabaseTreeContextHelper::onSetDefaultQueryMenuItem(const QVariant& sender)
{
    const QString name = QStringLiteral("%1:%2").arg(QString::fromLatin1(metaObject()->className()),
                                                     QStringLiteral("onSetDefaultQueryMenuItem:"));
    const QBDatabaseTreeEntryPointer entry = entryFrom(sender);
    auto* typed = dynamic_cast<QBDatabaseTreeEntryHasSQLObjectTypeProtocol*>(entry.get());
    if (!entry || !typed) {
        QApplication::beep();
        QBLog(entry ? QStringLiteral("%1 - entry does not conform to QBDatabaseTreeEntryHasSQLObjectTypeProtocol.").arg(name)
                    : QStringLiteral("%1 - no tree entry.").arg(name));
        return;
    }
    SetDefaultQueryWindowFactory factory;
    {
        std::lock_guard lock(hookMutex());
        factory = defaultQueryFactory();
    }
    QBWindowController* sheet = factory ? factory(typed->SQLObjectPath(), entry->dbc()) : nullptr;
    if (!sheet) {
        QApplication::beep();
        QBLog(QStringLiteral("%1 - the default query window is not available.").arg(name));
        return;
    }
    if (m_setDefaultQueryWindowController)
        m_setDefaultQueryWindowController->deleteLater();
    m_setDefaultQueryWindowController = sheet;
    QPointer<QBWindowController> weakSheet(sheet);
    sheet->beginSheetModalForWindow(targetWindow(), [weakSheet](int) {
        if (weakSheet)
            weakSheet->deleteLater();
    });
}

#include "moc_QBDatabaseTreeContextHelper.cpp"
