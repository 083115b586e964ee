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
    m_form = form;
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
    m_progressLabel = new QLabel(this);
    m_progressLabel->setVisible(false);
    buttons->addWidget(m_progressLabel);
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
    windowDidLoad();
    if (m_tableNameTextField->text().isEmpty() && !defaultTableName().isEmpty()) {
        m_tableNameTextField->setText(defaultTableName());
        m_tableNameTextField->selectAll();
    }
    m_tableNameTextField->setFocus();
}

void MorrowSchemaCreateTableWindowController::setBusy(bool busy)
{
    m_busyCount += busy ? 1 : -1;
    const bool running = m_busyCount > 0;
    m_acceptButton->setEnabled(!running);
    m_cancelButton->setEnabled(!running);
    m_progressIndicator->setVisible(running);
    m_progressLabel->setVisible(running && !m_progressLabel->text().isEmpty());
    busyChanged(running);
}

void MorrowSchemaCreateTableWindowController::hideSchemaField()
{
    m_schemaHidden = true;
    m_form->setRowVisible(m_schemaNameTextField, false);
}

void MorrowSchemaCreateTableWindowController::addFormRow(const QString& label, QWidget* field)
{
    m_form->addRow(label, field);
}

QString MorrowSchemaCreateTableWindowController::queryIdentifier(const char* operation) const
{
    return QStringLiteral("%1:%2").arg(QLatin1String(metaObject()->className()), QLatin1String(operation));
}

void MorrowSchemaCreateTableWindowController::windowDidLoad()
{
    if (!m_schemaRequested)
        initializeDefaultSchema();
}

void MorrowSchemaCreateTableWindowController::initializeDefaultSchema()
{
    m_schemaRequested = true;
    if (m_schemaHidden) {
        Q_EMIT defaultSchemaLoaded();
        return;
    }
    if (const std::optional<QString> cached = cachedDefaultSchema(); cached && !cached->isEmpty()) {
        m_schemaNameTextField->setPlaceholderText(*cached);
        Q_EMIT defaultSchemaLoaded();
        return;
    }
    if (!dbc()) {
        Q_EMIT defaultSchemaLoaded();
        return;
    }
    auto schema = std::make_shared<QString>();
    // A failure leaves the placeholder empty.
    runOnPooledClient(
        "initializeDefaultSchema",
        [schema](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) { *schema = client->defaultSchemas().value(0); },
        [this, schema](const QBError&) {
            if (!schema->isEmpty())
                m_schemaNameTextField->setPlaceholderText(*schema);
            Q_EMIT defaultSchemaLoaded();
        });
}

void MorrowSchemaCreateTableWindowController::runOnWorker(std::function<void()> work, std::function<void()> done)
{
    setBusy(true);
    const QPointer<MorrowSchemaCreateTableWindowController> self(this);
    const QPointer<QObject> context(this);
    QBDispatch::globalQueue()->async([self, context, work = std::move(work), done = std::move(done)] {
        work();
        fc_executeOnMainThread(context, [self, done] {
            self->setBusy(false);
            done();
        });
    });
}

void MorrowSchemaCreateTableWindowController::runOnPooledClient(const char* operation, ClientWork work,
                                                                std::function<void(const QBError&)> done,
                                                                const MorrowPoolRunOptions& options)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QString identifier = queryIdentifier(operation);
    auto error = std::make_shared<QBError>();
    runOnWorker([details, identifier, work = std::move(work), options, error] {
        MorrowDatabaseConnectionPool::executeQuery(work, identifier, details, error.get(), options);
    }, [done = std::move(done), error] { done(*error); });
}

QString MorrowSchemaCreateTableWindowController::createdTableSchemaName() const
{
    const QString typed = m_schemaNameTextField->text().trimmed();
    return typed.isEmpty() ? m_schemaNameTextField->placeholderText() : typed;
}

QString MorrowSchemaCreateTableWindowController::progressText() const
{
    return m_progressLabel->isVisibleTo(this) ? m_progressLabel->text() : QString();
}

QString MorrowSchemaCreateTableWindowController::createdTableName() const
{
    return m_tableNameTextField->text().trimmed();
}

void MorrowSchemaCreateTableWindowController::showError(const QString& message, QWidget* focus, const QString& informative)
{
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = informative;
    alert.buttons = {QStringLiteral("OK")};
    alert.style = QBAlert::Style::Warning;
    const QPointer<QWidget> field(focus);
    QBDialogProvider::shared().beginAlert(this, alert, [field](int) {
        if (field)
            field->setFocus();
    });
    Q_EMIT acceptFinished(false);
}

void MorrowSchemaCreateTableWindowController::finishAccepted()
{
    Q_EMIT acceptFinished(true);
    endSheetWithReturnCode(QBModalResponseOK);
}

void MorrowSchemaCreateTableWindowController::runCreateStatement(const QString& statement, const QString& progressLabel)
{
    if (!dbc()) {
        showError(tr("The sheet has no connection."), m_tableNameTextField);
        return;
    }
    // Shown beside the busy indicator while the statement runs: a sheet of
    // its own over this one would only cover the form it belongs to.
    m_progressLabel->setText(progressLabel);
    runOnPooledClient(
        "onAccept:",
        [statement](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeNonQuery(statement, blockError);
        },
        [this](const QBError& error) {
            m_progressLabel->clear();
            if (!error.isNull()) {
                // The sheet stays for another name.
                showError(error.localizedDescription(), m_tableNameTextField);
                return;
            }
            finishAccepted();
        });
}

void MorrowSchemaCreateTableWindowController::onCancel()
{
    if (!isBusy())
        endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MorrowSchemaCreateTableWindowController.cpp"
