/*
 * Lets the user name a new Oracle table and creates it from the columns handed to the window. On
 * first show it looks up a default schema, from a cache or through the connection pool, and offers
 * it as the placeholder of the schema field. Accepting folds and checks the names, checks each
 * column definition against a fixed pattern, builds the CREATE TABLE text and runs it on a
 * background queue. Results return to the main thread, where widgets are touched and signals sent.
 * A busy counter shared by lookup and creation blocks both buttons while either runs.
 */
#include "connection/OracleCreateTableWindowController.h"

#include "core/OracleSchemaHelper.h"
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

// For "onAccept:" this gives OracleCreateTableWindowController:onAccept:.
QString oracleCreateTableQueryIdentifier(const char* operation)
{
    return QStringLiteral("%1:%2").arg(QStringLiteral("OracleCreateTableWindowController"), QLatin1String(operation));
}

// Oracle folds a bare name to upper case; a quoted one stays as written.
QString oracleFoldedName(const QString& name)
{
    return name.startsWith(u'"') ? name : name.toUpper();
}

} // namespace

OracleCreateTableWindowController::OracleCreateTableWindowController(QWidget* parent)
    : MorrowCreateTableWindowController(parent)
{
    setObjectName(QStringLiteral("OracleCreateTableWindowController"));
    setWindowTitle(tr("Create Table"));
    setActuallyCreatesTable(true);
    buildWindow();
}

OracleCreateTableWindowController::~OracleCreateTableWindowController() = default;

void OracleCreateTableWindowController::buildWindow()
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
    form->addRow(tr("Table name:"), m_tableNameTextField);
    layout->addLayout(form);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    m_progressIndicator = new QProgressBar(this);
    // An empty range makes Qt show a moving busy bar instead of a percentage.
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setMaximumWidth(80);
    m_progressIndicator->setVisible(false);
    buttons->addWidget(m_progressIndicator);
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_acceptButton = new QPushButton(tr("Create"), this);
    // Keeps the Return key on Create.
    m_cancelButton->setAutoDefault(false);
    m_acceptButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, &OracleCreateTableWindowController::onCancel);
    connect(m_acceptButton, &QPushButton::clicked, this, &OracleCreateTableWindowController::onAccept);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    m_tableNameTextField->setFocus();
}

void OracleCreateTableWindowController::showEvent(QShowEvent* event)
{
    MorrowCreateTableWindowController::showEvent(event);
    // A window can be shown more than once, but the schema is looked up only the first time.
    if (!m_schemaRequested)
        initializeDefaultSchema();
    m_tableNameTextField->setFocus();
}

// Counts instead of switching, so overlapping work is possible: after two starts and one end the
// count is 1 and the buttons stay disabled. Each setBusy(true) needs exactly one setBusy(false).
void OracleCreateTableWindowController::setBusy(bool busy)
{
    m_busyCount += busy ? 1 : -1;
    const bool running = m_busyCount > 0;
    m_acceptButton->setEnabled(!running);
    m_cancelButton->setEnabled(!running);
    m_progressIndicator->setVisible(running);
}

// Each way through ends in defaultSchemaLoaded(), whether or not a schema was found, so a listener
// isn't left waiting after a failure.
void OracleCreateTableWindowController::initializeDefaultSchema()
{
    // Set before the first return, so a window without a connection doesn't try again on its next
    // show.
    m_schemaRequested = true;
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details) {
        Q_EMIT defaultSchemaLoaded();
        return;
    }
    if (const auto cached = OracleSchemaHelper::cachedSchemasForConnectionId(details->connectionId()); cached && !cached->isEmpty()) {
        // The schema goes into the placeholder, not the text: the field stays empty for typing,
        // and createdTableSchemaName() falls back to the placeholder.
        m_schemaNameTextField->setPlaceholderText(cached->constFirst());
        Q_EMIT defaultSchemaLoaded();
        return;
    }
    setBusy(true);
    const QPointer<OracleCreateTableWindowController> self(this);
    const QPointer<QObject> context(this);
    // The worker touches no widget. It holds `details` by shared pointer for as long as the query
    // runs and passes only the schema's name on to the main thread.
    QBDispatch::globalQueue()->async([self, context, details] {
        QString schema;
        QBError error;
        // A failure leaves the placeholder empty: the table then goes into the session's schema.
        MorrowDatabaseConnectionPool::executeQuery(
            [&schema](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) { schema = client->defaultSchemas().value(0); },
            oracleCreateTableQueryIdentifier("initializeDefaultSchema"), details, &error);
        fc_executeOnMainThread(context, [self, schema] {
            self->setBusy(false);
            if (!schema.isEmpty())
                self->m_schemaNameTextField->setPlaceholderText(schema);
            Q_EMIT self->defaultSchemaLoaded();
        });
    });
}

QString OracleCreateTableWindowController::createdTableSchemaName() const
{
    const QString typed = m_schemaNameTextField->text().trimmed();
    return typed.isEmpty() ? m_schemaNameTextField->placeholderText() : typed;
}

// With schema hr and table emp this gives HR, EMP; without any schema just EMP. The table is
// always the last entry, even when its name is empty, and onAccept() relies on that.
QStringList OracleCreateTableWindowController::createdTablePath() const
{
    const QString table = oracleFoldedName(m_tableNameTextField->text().trimmed());
    const QString schema = createdTableSchemaName();
    if (schema.isEmpty())
        return {table};
    return {oracleFoldedName(schema), table};
}

// Letters of any script, digits, combining marks and underscores pass; a space, dot or quote
// doesn't. An empty name passes too, which lets a missing schema through, so the caller tests the
// table name for emptiness itself.
bool OracleCreateTableWindowController::isValidName(const QString& name)
{
    for (const QChar character : name) {
        if (!character.isLetterOrNumber() && !character.isMark() && character != u'_')
            return false;
    }
    return true;
}

bool OracleCreateTableWindowController::isValidColumnDefinition(const QString& definition)
{
    // A bare or quoted name, a type of those the import proposes for Oracle,
    // and an optional NULL rule: nothing else reaches the statement.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(?:[A-Za-z][A-Za-z0-9_$#]*|\"(?:[^\"]|\"\")+\")"
                       "\\s+(integer|decimal|clob|nvarchar2\\s*\\(\\s*([0-9]{1,4})\\s*\\))"
                       "(?:\\s+(?:NOT\\s+)?NULL)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // `"Unit Price" nvarchar2(200) NOT NULL` matches; `total decimal(10,2)` doesn't, since only
    // nvarchar2 may carry a length.
    const QRegularExpressionMatch match = pattern.match(definition);
    if (!match.hasMatch())
        return false;
    // Only nvarchar2 fills the second group; the other types have no length to check.
    if (match.captured(2).isEmpty())
        return true;
    // The pattern admits up to four digits, so the range is tested here: 2000 passes, 0 and 2001
    // don't.
    const int size = match.captured(2).toInt();
    return size >= 1 && size <= 2000;
}

// Null entries are left out. A definition that came with the import is taken over as written,
// apart from the space around it; otherwise one is put together from name, type and NULL rule.
// Nothing is checked here: that is left to createStatement().
QStringList OracleCreateTableWindowController::columnDefinitions() const
{
    QStringList definitions;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    for (const auto& column : defaultColumns()) {
        if (!column)
            continue;
        const auto* imported = dynamic_cast<const ImportColumnDefinition*>(column.get());
        if (imported && !imported->definition().trimmed().isEmpty()) {
            definitions.append(imported->definition().trimmed());
            continue;
        }
        const QString name = escaper ? escaper->escapeObject(column->columnName()) : column->columnName();
        // A column that isn't an import column has an empty type, and isValidColumnDefinition()
        // then finds none of its types in the result.
        const QString type = imported ? imported->dataType().trimmed() : QString();
        definitions.append(QStringLiteral("%1 %2 %3").arg(name, type, column->isNullable() ? QStringLiteral("NULL")
                                                                                            : QStringLiteral("NOT NULL")));
    }
    return definitions;
}

// Returns an empty string and sets `error` at the first definition that isn't valid; a built
// statement is never empty, so the caller can test for that alone.
QString OracleCreateTableWindowController::createStatement(const QStringList& tablePath, const QStringList& columnDefinitions,
                                                           const MorrowEscapingProtocol& escaper, QBError* error)
{
    for (const QString& definition : columnDefinitions) {
        if (!isValidColumnDefinition(definition)) {
            QBSetError(error, QBError::withDescription(QStringLiteral("oracle.createTable"), 0,
                                                       tr("The column definition '%1' is not valid.").arg(definition)));
            return QString();
        }
    }
    QStringList escaped;
    // Each part is escaped by itself and joined afterwards, so the dot between schema and table
    // remains a separator.
    for (const QString& name : tablePath)
        escaped.append(escaper.escapeObject(name));
    // Without columns the table gets a single fixed one, since a CREATE TABLE needs at least one.
    // That text doesn't go through the check, whose pattern doesn't know `int`.
    const QString columns =
        columnDefinitions.isEmpty() ? QStringLiteral("Column1 int") : columnDefinitions.join(QStringLiteral(",\r\n"));
    return QStringLiteral("CREATE TABLE %1 (\r\n").arg(escaped.join(u'.')) + columns + QStringLiteral("\r\n)");
}

// Also reports acceptFinished(false), so the failing branches of onAccept() must not send it
// themselves.
void OracleCreateTableWindowController::showError(const QString& message)
{
    QBAlert alert;
    alert.messageText = message;
    alert.buttons = {tr("OK")};
    alert.style = QBAlert::Style::Warning;
    QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
    Q_EMIT acceptFinished(false);
}

void OracleCreateTableWindowController::onAccept()
{
    // Return can arrive while the schema lookup or an earlier creation is still running; a second
    // statement isn't started then.
    if (isBusy())
        return;
    const QStringList path = createdTablePath();
    const QString table = path.constLast();
    // The schema is checked as typed. Folding only changes case, which makes no difference to
    // isValidName().
    const QString schema = createdTableSchemaName();
    if (table.isEmpty() || !isValidName(table) || !isValidName(schema)) {
        m_tableNameTextField->setFocus();
        showError(invalidNamesMessage);
        return;
    }
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    if (!escaper) {
        showError(tr("The connection has no escaper."));
        return;
    }
    QBError buildError;
    const QString statement = createStatement(path, columnDefinitions(), *escaper, &buildError);
    if (statement.isEmpty()) {
        showError(buildError.localizedDescription());
        return;
    }
    setBusy(true);
    const QPointer<OracleCreateTableWindowController> self(this);
    const QPointer<QObject> context(this);
    // The finished statement is copied into the task, so later changes to the fields don't affect
    // what runs.
    QBDispatch::globalQueue()->async([self, context, details, statement] {
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&statement](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeNonQuery(statement, blockError);
            },
            oracleCreateTableQueryIdentifier("onAccept:"), details, &error);
        fc_executeOnMainThread(context, [self, error] {
            // Comes before the error is shown, so the buttons work again for another try.
            self->setBusy(false);
            if (!error.isNull()) {
                // The sheet stays for another name.
                self->showError(error.localizedDescription());
                return;
            }
            // Sent before the sheet ends, while the window and its names can still be read by a
            // listener.
            Q_EMIT self->acceptFinished(true);
            self->endSheetWithReturnCode(QBModalResponseOK);
        });
    });
}

void OracleCreateTableWindowController::onCancel()
{
    // Cancelling is ignored while work is running, so the sheet can't close this way under a
    // statement whose outcome is still to be shown.
    if (!isBusy())
        endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_OracleCreateTableWindowController.cpp"
