#include "Designer/SnowflakeCreateTableWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Sheets/MorrowRenameTableView.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SnowflakeCreateTableWindowController::SnowflakeCreateTableWindowController(QWidget* parent)
    : MorrowCreateTableWindowController(parent)
{
    setWindowTitle(tr("New Table"));
    setActuallyCreatesTable(true);
}

SnowflakeCreateTableWindowController::~SnowflakeCreateTableWindowController() = default;

void SnowflakeCreateTableWindowController::showEvent(QShowEvent* event)
{
    windowDidLoad();
    MorrowCreateTableWindowController::showEvent(event);
}

void SnowflakeCreateTableWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_schemaNameTextField = new QLineEdit(this);
    m_tableNameTextField = new QLineEdit(this);
    m_okButton = new QPushButton(tr("Create"), this);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    connect(m_okButton, &QPushButton::clicked, this, [this] { onAccept(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
    auto* form = new QFormLayout;
    form->addRow(tr("Schema:"), m_schemaNameTextField);
    form->addRow(tr("Table name:"), m_tableNameTextField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(420, 150);
    // A blank schema is the session's current one, else PUBLIC.
    const auto snowflake = std::dynamic_pointer_cast<SnowflakeDatabaseConnectionDetails>(dbc());
    const QString current = snowflake ? snowflake->currentSchema() : QString();
    m_schemaNameTextField->setPlaceholderText(current.isEmpty() ? QStringLiteral("PUBLIC") : current);
    m_tableNameTextField->setFocus();
}

QString SnowflakeCreateTableWindowController::createdTableSchemaName() const
{
    if (!m_schemaNameTextField)
        return QString();
    const QString typed = m_schemaNameTextField->text().trimmed();
    return typed.isEmpty() ? m_schemaNameTextField->placeholderText() : typed;
}

QString SnowflakeCreateTableWindowController::createdTableName() const
{
    return m_tableNameTextField ? m_tableNameTextField->text().trimmed() : QString();
}

QStringList SnowflakeCreateTableWindowController::createdTablePath() const
{
    return {createdTableSchemaName(), createdTableName()};
}

bool SnowflakeCreateTableWindowController::isValidTableName(const QString& name)
{
    return MorrowRenameTableView::isWordName(name, QStringLiteral("_-"));
}

QString SnowflakeCreateTableWindowController::creationQueryForColumns(const std::optional<QStringList>& columns, const QString& tableName,
                                                                     const QString& schema, const std::shared_ptr<MorrowDBC>& dbc)
{
    return QStringLiteral("CREATE TABLE %1 (\r\n%2\r\n);")
        .arg(dbc->escaper()->escapeObjectPath({schema, tableName}),
             columns ? columns->join(QStringLiteral(",\r\n")) : QStringLiteral("Column1 int"));
}

void SnowflakeCreateTableWindowController::showError(const QString& message)
{
    QBAlert alert;
    alert.messageText = message;
    alert.style = QBAlert::Style::Critical;
    alert.buttons = {QStringLiteral("OK")};
    QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
}

void SnowflakeCreateTableWindowController::onAccept()
{
    windowDidLoad();
    const QString schema = createdTableSchemaName();
    const QString table = createdTableName();
    if (schema.isEmpty() || !isValidTableName(table)) {
        m_tableNameTextField->setFocus();
        showError(QStringLiteral("The specified table name is invalid."));
        return;
    }
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return;
    const QStringList texts = defaultColumnTexts();
    const QString sql = creationQueryForColumns(texts.isEmpty() ? std::nullopt : std::optional<QStringList>(texts), table, schema, details);
    m_okButton->setEnabled(false);
    m_progressWindowController = new QBProgressWindowController(this);
    m_progressWindowController->setLabelString(QStringLiteral("Creating table. Please wait."));
    m_progressWindowController->beginSheetModalForWindow(this, [](int) {});
    QPointer<SnowflakeCreateTableWindowController> self(this);
    QBDispatch::globalQueue()->async([self, details, sql] {
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) { client->executeNonQuery(sql, blockError); },
            QStringLiteral("SnowflakeCreateTableWindowController:onAccept:"), details, &error);
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, error] {
            if (!self)
                return;
            if (self->m_progressWindowController) {
                self->m_progressWindowController->endSheetWithReturnCode(QBModalResponseCancel);
                self->m_progressWindowController->deleteLater();
            }
            self->m_okButton->setEnabled(true);
            if (!error.isNull()) {
                self->showError(error.localizedDescription());
                return;
            }
            self->endSheetWithReturnCode(QBModalResponseOK);
        });
    });
}

void SnowflakeCreateTableWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_SnowflakeCreateTableWindowController.cpp"
