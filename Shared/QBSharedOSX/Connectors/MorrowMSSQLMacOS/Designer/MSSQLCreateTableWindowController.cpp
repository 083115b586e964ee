#include "Designer/MSSQLCreateTableWindowController.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowMSSQLCore/Client/MSSQLClient.h>
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableLogic.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>
#include <QBSharedOSX/Sheets/MorrowRenameTableView.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MSSQLCreateTableWindowController::MSSQLCreateTableWindowController(QWidget* parent)
    : MorrowCreateTableWindowController(parent)
{
    setWindowTitle(tr("New Table"));
}

MSSQLCreateTableWindowController::~MSSQLCreateTableWindowController() = default;

void MSSQLCreateTableWindowController::showEvent(QShowEvent* event)
{
    windowDidLoad();
    MorrowCreateTableWindowController::showEvent(event);
}

void MSSQLCreateTableWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_schemaNameTextField = new QLineEdit(this);
    m_tableNameTextField = new QLineEdit(this);
    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_busyIndicator = new QProgressBar(this);
    m_busyIndicator->setRange(0, 0);
    m_busyIndicator->setTextVisible(false);
    m_busyIndicator->setFixedWidth(80);
    m_busyIndicator->hide();
    connect(m_okButton, &QPushButton::clicked, this, [this] { onAccept(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
    auto* form = new QFormLayout;
    form->addRow(tr("Schema:"), m_schemaNameTextField);
    form->addRow(tr("Table name:"), m_tableNameTextField);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_busyIndicator);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(420, 150);
    initializeDefaultSchema();
    m_tableNameTextField->setFocus();
}

void MSSQLCreateTableWindowController::setBusy(bool busy)
{
    m_busy = busy;
    if (!m_okButton)
        return;
    m_okButton->setEnabled(!busy);
    m_schemaNameTextField->setEnabled(!busy);
    m_tableNameTextField->setEnabled(!busy);
    m_busyIndicator->setVisible(busy);
}

void MSSQLCreateTableWindowController::initializeDefaultSchema()
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return;
    ++m_pendingLoads;
    setBusy(true);
    QPointer<MSSQLCreateTableWindowController> self(this);
    QBDispatch::globalQueue()->async([self, details] {
        QStringList schemas = MSSQLClient::defaultSchemasForConnectionId(details->connectionId()).value_or(QStringList());
        if (schemas.isEmpty()) {
            QBError error;
            MorrowDatabaseConnectionPool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) { schemas = client->defaultSchemas(); },
                QStringLiteral("MSSQLCreateTableWindowController:initializeDefaultSchema"), details, &error);
        }
        const QString schema = schemas.isEmpty() ? QString() : schemas.first();
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, schema] {
            if (!self)
                return;
            self->m_schemaNameTextField->setPlaceholderText(schema);
            if (--self->m_pendingLoads == 0)
                self->setBusy(false);
        });
    });
}

QString MSSQLCreateTableWindowController::createdTableSchemaName() const
{
    if (!m_schemaNameTextField)
        return QString();
    const QString typed = m_schemaNameTextField->text().trimmed();
    return typed.isEmpty() ? m_schemaNameTextField->placeholderText() : typed;
}

QString MSSQLCreateTableWindowController::createdTableName() const
{
    return m_tableNameTextField ? m_tableNameTextField->text().trimmed() : QString();
}

QStringList MSSQLCreateTableWindowController::createdTablePath() const
{
    return {createdTableSchemaName(), createdTableName()};
}

bool MSSQLCreateTableWindowController::isValidTableName(const QString& name)
{
    return MorrowRenameTableView::isWordName(name, QStringLiteral("_-"));
}

QString MSSQLCreateTableWindowController::existenceQuery(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
{
    QString path = dbc->escaper()->escapeObjectPath(tablePath);
    path.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("SELECT CASE WHEN OBJECT_ID(N'%1') IS NULL THEN 0 ELSE 1 END;").arg(path);
}

void MSSQLCreateTableWindowController::showError(const QString& message, const QString& informative)
{
    m_tableNameTextField->setFocus();
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = informative;
    alert.style = QBAlert::Style::Critical;
    alert.buttons = {QStringLiteral("OK")};
    QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
}

void MSSQLCreateTableWindowController::onAccept()
{
    windowDidLoad();
    if (m_busy)
        return;
    const QStringList path = createdTablePath();
    if (path.at(0).isEmpty() || !isValidTableName(path.at(1))) {
        showError(QStringLiteral("The specified table name is invalid."), QString());
        return;
    }
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return;
    setBusy(true);
    QPointer<MSSQLCreateTableWindowController> self(this);
    QBDispatch::globalQueue()->async([self, details, path] {
        bool exists = false;
        QBError error;
        MorrowPoolRunOptions options;
        options.retryOnError = true;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = client->executeQuery(existenceQuery(path, details), blockError);
                if (!rows)
                    return;
                while (rows->next(blockError))
                    exists = rows->numberForColumnIndex(0).toLongLong() != 0;
            },
            QStringLiteral("MSSQLCreateTableWindowController:onAccept"), details, &error, options);
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, path, exists, error] {
            if (self)
                self->existenceChecked(path, exists, error);
        });
    });
}

void MSSQLCreateTableWindowController::existenceChecked(const QStringList& path, bool exists, const QBError& error)
{
    setBusy(false);
    if (!error.isNull()) {
        // An unanswered check is no proof that the name is free.
        showError(QStringLiteral("Unable to create table"), error.localizedDescription());
        return;
    }
    if (exists) {
        showError(QStringLiteral("Unable to create table"), QStringLiteral("Table `%1` already exist.").arg(path.join(u'.')));
        return;
    }
    if (!actuallyCreatesTable()) {
        endSheetWithReturnCode(QBModalResponseOK);
        return;
    }
    createTable(path);
}

void MSSQLCreateTableWindowController::createTable(const QStringList& path)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QStringList texts = defaultColumnTexts();
    const QString sql = MSSQLAlterTableLogic::creationQueryForColumns(
        texts.isEmpty() ? std::nullopt : std::optional<QStringList>(texts), path.at(1), path.at(0), details);
    setBusy(true);
    m_progressWindowController = new QBProgressWindowController(this);
    m_progressWindowController->setLabelString(QStringLiteral("Creating table. Please wait."));
    m_progressWindowController->beginSheetModalForWindow(this, [](int) {});
    QPointer<MSSQLCreateTableWindowController> self(this);
    QBDispatch::globalQueue()->async([self, details, sql] {
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeNonQuery(sql, blockError);
            },
            QStringLiteral("MSSQLCreateTableWindowController:onAccept"), details, &error);
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, error] {
            if (!self)
                return;
            if (self->m_progressWindowController) {
                self->m_progressWindowController->endSheetWithReturnCode(QBModalResponseCancel);
                self->m_progressWindowController->deleteLater();
            }
            self->setBusy(false);
            if (!error.isNull()) {
                self->showError(error.localizedDescription(), QString());
                return;
            }
            self->endSheetWithReturnCode(QBModalResponseOK);
        });
    });
}

void MSSQLCreateTableWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MSSQLCreateTableWindowController.cpp"
