/*
 * Asks for the schema and name of a new table, builds a CREATE TABLE statement from them and the
 * default columns, and runs it. The first show looks up a default schema, which appears as
 * placeholder text and counts as the answer when the field is left empty. onAccept() checks the
 * input, has columnDefinitions() and createStatement() produce the text, and runs it on a worker
 * queue. The result returns to the main thread, where success ends the sheet and an error leaves
 * it open. Both buttons are disabled while a query runs.
 */
#include "Operations/PostgresCreateTableWindowController.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Schema/MorrowTableColumnModel.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Words, an optional precision in parentheses and array brackets: the type
// names an import proposes. Anything else would change the statement.
bool isSafePostgresTypeName(const QString& type)
{
    // Accepts "character varying(255)", "numeric(10, 2)" and "integer[]", for example. The pattern
    // is anchored at both ends, so a semicolon, a quote or a comma outside the parentheses makes
    // the match fail.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*( +[A-Za-z_][A-Za-z0-9_]*)*( *\\( *[0-9]+( *, *[0-9]+)? *\\))?(\\[\\])*$"));
    // Empty passes because columnDefinitions() writes no type for a column that has none.
    return type.isEmpty() || pattern.match(type).hasMatch();
}

QString createTableQueryIdentifier(const char* operation)
{
    // The operation "onAccept:" gives "PostgresCreateTableWindowController:onAccept:".
    return QStringLiteral("%1:%2").arg(QStringLiteral("PostgresCreateTableWindowController"), QLatin1String(operation));
}

} // namespace

PostgresCreateTableWindowController::PostgresCreateTableWindowController(QWidget* parent)
    : MorrowCreateTableWindowController(parent)
{
    setObjectName(QStringLiteral("PostgresCreateTableWindowController"));
    setWindowTitle(tr("Create Table"));
    // Matches onAccept(), which runs the statement itself before the sheet ends.
    setActuallyCreatesTable(true);
    buildWindow();
}

PostgresCreateTableWindowController::~PostgresCreateTableWindowController() = default;

void PostgresCreateTableWindowController::buildWindow()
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
    // A range from 0 to 0 makes Qt show a moving bar without a percentage, as the length of a
    // query is not known.
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setMaximumWidth(80);
    m_progressIndicator->setVisible(false);
    buttons->addWidget(m_progressIndicator);
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_acceptButton = new QPushButton(tr("Create"), this);
    m_acceptButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { onAccept(); });
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    m_tableNameTextField->setFocus();
}

void PostgresCreateTableWindowController::showEvent(QShowEvent* event)
{
    MorrowCreateTableWindowController::showEvent(event);
    // The lookup waits for the first show because it reads defaultSchema() and dbc(), which can be
    // set after construction. Later shows skip it.
    if (!m_schemaRequested)
        initializeDefaultSchema();
    m_tableNameTextField->setFocus();
}

void PostgresCreateTableWindowController::setBusy(bool busy)
{
    // Counts running operations, so each call with true needs exactly one with false. After two
    // starts and one end the count is 1 and the buttons stay disabled.
    m_busyCount += busy ? 1 : -1;
    const bool running = m_busyCount > 0;
    m_acceptButton->setEnabled(!running);
    m_cancelButton->setEnabled(!running);
    m_progressIndicator->setVisible(running);
}

void PostgresCreateTableWindowController::initializeDefaultSchema()
{
    // Tries the schema given to the window, then the one cached for the connection, then a query.
    // Whichever source answers, and even when none does, defaultSchemaLoaded is emitted, provided
    // the window still exists.
    m_schemaRequested = true;
    if (!defaultSchema().isEmpty()) {
        // Set as placeholder and not as text, so anything the user types takes precedence.
        m_schemaNameTextField->setPlaceholderText(defaultSchema());
        Q_EMIT defaultSchemaLoaded();
        return;
    }
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details) {
        Q_EMIT defaultSchemaLoaded();
        return;
    }
    if (const auto cached = PostgresDatabaseClient::defaultSchemasForConnectionId(details->connectionId());
        cached && !cached->isEmpty()) {
        m_schemaNameTextField->setPlaceholderText(cached->constFirst());
        Q_EMIT defaultSchemaLoaded();
        return;
    }
    setBusy(true);
    // The window may be destroyed while the query runs. The worker only carries this pointer
    // along; it is tested on the main thread, where widgets may be used.
    const QPointer<PostgresCreateTableWindowController> self(this);
    QBDispatch::globalQueue()->async([self, details] {
        QString schema;
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&schema](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
                // Writes to a local variable of the worker, which is read once executeQuery() has
                // returned. An empty list gives an empty string.
                schema = client->defaultSchemas().value(0);
            },
            createTableQueryIdentifier("initializeDefaultSchema"), details, &error);
        fc_executeOnMainThread([self, schema] {
            if (!self)
                return;
            self->setBusy(false);
            // Without a result the placeholder stays as it was, and onAccept() asks for a schema
            // if the field is empty too.
            if (!schema.isEmpty())
                self->m_schemaNameTextField->setPlaceholderText(schema);
            Q_EMIT self->defaultSchemaLoaded();
        });
    });
}

QString PostgresCreateTableWindowController::createdTableSchemaName() const
{
    const QString typed = m_schemaNameTextField->text().trimmed();
    // A field holding only spaces counts as empty and yields the placeholder, which may itself be
    // empty.
    return typed.isEmpty() ? m_schemaNameTextField->placeholderText() : typed;
}

QString PostgresCreateTableWindowController::createdTableName() const
{
    return m_tableNameTextField->text().trimmed();
}

QStringList PostgresCreateTableWindowController::createdTablePath() const
{
    return {createdTableSchemaName(), createdTableName()};
}

// Builds one line per column, such as "id" integer NOT NULL, in the form that createStatement()
// takes apart again to check the type. A change to the format here must be matched there.
QStringList PostgresCreateTableWindowController::columnDefinitions(const MorrowEscapingProtocol& escaper) const
{
    QStringList definitions;
    for (const auto& column : defaultColumns()) {
        if (!column)
            continue;
        QString line = escaper.escapeObject(column->columnName());
        // Only import columns carry a type name; for other columns, or a blank type, the line goes
        // from the name straight to the NULL part.
        if (const auto* definition = dynamic_cast<const ImportColumnDefinition*>(column.get());
            definition && !definition->dataType().trimmed().isEmpty())
            line += QLatin1Char(' ') + definition->dataType().trimmed();
        // A primary key column is NOT NULL even if it is marked nullable.
        line += column->isNullable() && !column->isPrimaryKey() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        definitions.append(line);
    }
    return definitions;
}

// Returns an empty string and sets the error if a column type is refused; the caller takes the
// empty string as failure.
QString PostgresCreateTableWindowController::createStatement(const QString& schema, const QString& table,
                                                             const QStringList& columnDefinitions,
                                                             const MorrowEscapingProtocol& escaper, QBError* error)
{
    for (const QString& definition : columnDefinitions) {
        // The definition is "<escaped name> <type> [NOT ]NULL"; the name was escaped, the type is checked here.
        QString rest = definition;
        // Finds the closing quote of the name, counting a doubled quote as part of it. In "a""b"
        // integer NULL the pair at positions 2 and 3 is skipped in one step, the quote at 5 is
        // followed by a space and ends the name, and the rest starts at 6. Cutting at the first
        // space instead would break names that contain spaces.
        if (rest.startsWith(u'"')) {
            int end = 1;
            while (end < rest.size()) {
                if (rest.at(end) == u'"' && (end + 1 >= rest.size() || rest.at(end + 1) != u'"'))
                    break;
                end += rest.at(end) == u'"' ? 2 : 1;
            }
            rest = rest.mid(end + 1);
        } else {
            // An unquoted name contains no space, so the type starts after the first one.
            rest = rest.section(u' ', 1);
        }
        rest = rest.trimmed();
        // Leaves the bare type: "integer NOT NULL" becomes "integer", and a column without a type
        // becomes empty.
        rest.remove(QRegularExpression(QStringLiteral("\\s*(NOT )?NULL$")));
        if (!isSafePostgresTypeName(rest)) {
            QBSetError(error, QBError::withDescription(QStringLiteral("postgres.createTable"), 0, tr("The column type '%1' is not valid.").arg(rest)));
            return QString();
        }
    }
    // Without columns the table gets a single auto-numbered key column.
    const QString columns =
        columnDefinitions.isEmpty() ? QStringLiteral("sampleId BIGSERIAL PRIMARY KEY") : columnDefinitions.join(QStringLiteral(",\r\n"));
    // The columns are appended after arg() has run, so a percent sign followed by a digit in a
    // column name is not taken for a placeholder.
    return QStringLiteral("CREATE TABLE %1.%2 (\r\n").arg(escaper.escapeObject(schema), escaper.escapeObject(table)) + columns
        + QStringLiteral("\r\n);");
}

void PostgresCreateTableWindowController::showError(const QString& message, QWidget* focus)
{
    QBAlert alert;
    alert.messageText = message;
    alert.buttons = {QStringLiteral("OK")};
    alert.style = QBAlert::Style::Warning;
    // The field may be gone by the time the alert is closed, hence the guarded pointer.
    const QPointer<QWidget> field(focus);
    QBDialogProvider::shared().beginAlert(this, alert, [field](int) {
        if (field)
            field->setFocus();
    });
    // Emitted as soon as the alert has been started, so listeners may hear of the failure while it
    // is still open.
    Q_EMIT acceptFinished(false);
}

void PostgresCreateTableWindowController::onAccept()
{
    // Covers calls that do not come from the disabled button, so a second statement cannot start
    // during the first or during the schema lookup.
    if (isBusy())
        return;
    const QString table = createdTableName();
    if (table.isEmpty() || !PostgresDatabaseClient::isTableNameValid(table)) {
        m_tableNameTextField->setFocus();
        showError(QStringLiteral("The specified table name is invalid."), m_tableNameTextField);
        return;
    }
    const QString schema = createdTableSchemaName();
    // Without a schema the statement would land wherever the search path points.
    if (schema.isEmpty()) {
        m_schemaNameTextField->setFocus();
        showError(tr("Enter the schema of the new table."), m_schemaNameTextField);
        return;
    }
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    // Covers both a missing connection and a connection without an escaper. Names cannot be quoted
    // without one, so no statement is built.
    if (!escaper) {
        showError(tr("The connection has no escaper."), m_tableNameTextField);
        return;
    }
    QBError buildError;
    const QString statement = createStatement(schema, table, columnDefinitions(*escaper), *escaper, &buildError);
    if (statement.isEmpty()) {
        showError(buildError.localizedDescription(), m_tableNameTextField);
        return;
    }
    setBusy(true);
    const QPointer<PostgresCreateTableWindowController> self(this);
    // The statement is finished before the work is queued and is captured by value, so the worker
    // reads no widgets.
    QBDispatch::globalQueue()->async([self, details, statement] {
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&statement](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeNonQuery(statement, blockError);
            },
            createTableQueryIdentifier("onAccept:"), details, &error);
        fc_executeOnMainThread([self, error] {
            if (!self)
                return;
            // Comes before the error check, so the buttons work again on both outcomes and the
            // user can correct the input and retry.
            self->setBusy(false);
            if (!error.isNull()) {
                QBAlert alert;
                alert.messageText = error.localizedDescription();
                alert.buttons = {QStringLiteral("OK")};
                alert.style = QBAlert::Style::Critical;
                QBDialogProvider::shared().beginAlert(self, alert, nullptr);
                Q_EMIT self->acceptFinished(false);
                return;
            }
            // Listeners learn of the success before the sheet ends.
            Q_EMIT self->acceptFinished(true);
            self->endSheetWithReturnCode(QBModalResponseOK);
        });
    });
}

void PostgresCreateTableWindowController::onCancel()
{
    // Cancelling is refused while a query runs, since the statement already sent would not be
    // stopped by closing the sheet.
    if (!isBusy())
        endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_PostgresCreateTableWindowController.cpp"
