#include "Windows/MorrowSchemaCreateTableWindowController.h"

#include "Dialogs/QBDialogProvider.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MorrowSchemaCreateTableWindowController::MorrowSchemaCreateTableWindowController(QWidget* parent)
    : MorrowCreateTableWindowController(parent)
{
    setWindowTitle(tr("Create Table"));
    setActuallyCreatesTable(true);
    buildWindow();
}

MorrowSchemaCreateTableWindowController::~MorrowSchemaCreateTableWindowController() = default;

void MorrowSchemaCreateTableWindowController::buildWindow()
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Create a new table"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* form = new QFormLayout;
    m_schemaNameTextField = new QLineEdit(this);
    m_schemaNameTextField->setObjectName(QStringLiteral("schemaNameTextField"));
    m_tableNameTextField = new QLineEdit(this);
    m_tableNameTextField->setObjectName(QStringLiteral("tableNameTextField"));
    m_tableNameTextField->setPlaceholderText(tr("Table name"));
    m_tableNameTextField->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    form->addRow(tr("Schema:"), m_schemaNameTextField);
    form->addRow(tr("Table Name:"), m_tableNameTextField);
    layout->addLayout(form);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    m_progressIndicator = new QProgressBar(this);
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setMaximumWidth(80);
    m_progressIndicator->setVisible(false);
    buttons->addWidget(m_progressIndicator);
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_acceptButton = new QPushButton(tr("Create"), this);
    m_cancelButton->setAutoDefault(false);
    m_acceptButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { onAccept(); });
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    m_tableNameTextField->setFocus();
}

void MorrowSchemaCreateTableWindowController::showEvent(QShowEvent* event)
{
    MorrowCreateTableWindowController::showEvent(event);
    if (!m_schemaRequested)
        initializeDefaultSchema();
    m_tableNameTextField->setFocus();
}

void MorrowSchemaCreateTableWindowController::setBusy(bool busy)
{
    m_busyCount += busy ? 1 : -1;
    const bool running = m_busyCount > 0;
    m_acceptButton->setEnabled(!running);
    m_cancelButton->setEnabled(!running);
    m_progressIndicator->setVisible(running);
}

QString MorrowSchemaCreateTableWindowController::queryIdentifier(const char* operation) const
{
    return QStringLiteral("%1:%2").arg(QLatin1String(metaObject()->className()), QLatin1String(operation));
}

void MorrowSchemaCreateTableWindowController::initializeDefaultSchema()
{
    m_schemaRequested = true;
    if (const std::optional<QString> cached = cachedDefaultSchema(); cached && !cached->isEmpty()) {
        m_schemaNameTextField->setPlaceholderText(*cached);
        Q_EMIT defaultSchemaLoaded();
        return;
    }
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details) {
        Q_EMIT defaultSchemaLoaded();
        return;
    }
    setBusy(true);
    const QPointer<MorrowSchemaCreateTableWindowController> self(this);
    const QPointer<QObject> context(this);
    const QString identifier = queryIdentifier("initializeDefaultSchema");
    QBDispatch::globalQueue()->async([self, context, details, identifier] {
        QString schema;
        QBError error;
        // A failure leaves the placeholder empty.
        MorrowDatabaseConnectionPool::executeQuery(
            [&schema](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) { schema = client->defaultSchemas().value(0); },
            identifier, details, &error);
        fc_executeOnMainThread(context, [self, schema] {
            self->setBusy(false);
            if (!schema.isEmpty())
                self->m_schemaNameTextField->setPlaceholderText(schema);
            Q_EMIT self->defaultSchemaLoaded();
        });
    });
}

QString MorrowSchemaCreateTableWindowController::createdTableSchemaName() const
{
    const QString typed = m_schemaNameTextField->text().trimmed();
    return typed.isEmpty() ? m_schemaNameTextField->placeholderText() : typed;
}

QString MorrowSchemaCreateTableWindowController::createdTableName() const
{
    return m_tableNameTextField->text().trimmed();
}

void MorrowSchemaCreateTableWindowController::showError(const QString& message, QWidget* focus)
{
    QBAlert alert;
    alert.messageText = message;
    alert.buttons = {QStringLiteral("OK")};
    alert.style = QBAlert::Style::Warning;
    const QPointer<QWidget> field(focus);
    QBDialogProvider::shared().beginAlert(this, alert, [field](int) {
        if (field)
            field->setFocus();
    });
    Q_EMIT acceptFinished(false);
}

void MorrowSchemaCreateTableWindowController::runCreateStatement(const QString& statement)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details) {
        showError(tr("The sheet has no connection."), m_tableNameTextField);
        return;
    }
    setBusy(true);
    const QPointer<MorrowSchemaCreateTableWindowController> self(this);
    const QPointer<QObject> context(this);
    const QString identifier = queryIdentifier("onAccept:");
    QBDispatch::globalQueue()->async([self, context, details, statement, identifier] {
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&statement](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeNonQuery(statement, blockError);
            },
            identifier, details, &error);
        fc_executeOnMainThread(context, [self, error] {
            self->setBusy(false);
            if (!error.isNull()) {
                // The sheet stays for another name.
                self->showError(error.localizedDescription(), self->m_tableNameTextField);
                return;
            }
            Q_EMIT self->acceptFinished(true);
            self->endSheetWithReturnCode(QBModalResponseOK);
        });
    });
}

void MorrowSchemaCreateTableWindowController::onCancel()
{
    if (!isBusy())
        endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MorrowSchemaCreateTableWindowController.cpp"
