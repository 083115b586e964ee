#include "SQLiteCreateTableWindowController.h"

#include <MorrowSQLite/Client/SQLiteClient.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Schema/MorrowTableColumnModel.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// SQLite's type-name grammar: words, then at most two signed numbers in
// parentheses. Anything else would change what the statement does.
bool isSafeTypeName(const QString& type)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*( +[A-Za-z_][A-Za-z0-9_]*)*"
                       "( *\\( *[+-]?[0-9]+(\\.[0-9]+)? *(, *[+-]?[0-9]+(\\.[0-9]+)? *)?\\))?$"));
    return type.isEmpty() || pattern.match(type).hasMatch();
}

} // namespace

SQLiteCreateTableWindowController::SQLiteCreateTableWindowController(QWidget* parent)
    : MorrowCreateTableWindowController(parent)
{
    setObjectName(QStringLiteral("SQLiteCreateTableWindowController"));
    setWindowTitle(tr("Create Table"));
    buildWindow();
}

SQLiteCreateTableWindowController::~SQLiteCreateTableWindowController() = default;

void SQLiteCreateTableWindowController::buildWindow()
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Create a new table"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* form = new QFormLayout;
    m_tableNameTextField = new QLineEdit(this);
    m_tableNameTextField->setObjectName(QStringLiteral("tableNameTextField"));
    m_tableNameTextField->setPlaceholderText(tr("Table name"));
    m_tableNameTextField->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    form->addRow(tr("Table Name:"), m_tableNameTextField);
    layout->addLayout(form);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_createButton = new QPushButton(tr("Create"), this);
    m_createButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_createButton, &QPushButton::clicked, this, [this] { onAccept(); });
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_createButton);
    layout->addLayout(buttons);
}

QStringList SQLiteCreateTableWindowController::createdTablePath() const
{
    return {m_tableNameTextField->text().trimmed()};
}

QString SQLiteCreateTableWindowController::createStatement(const QString& tableName, QBError* error) const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    if (!escaper) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, tr("The connection has no escaper.")));
        return QString();
    }
    QStringList definitions;
    QStringList keyColumns;
    for (const auto& column : defaultColumns()) {
        if (!column)
            continue;
        // Rebuilt from its parts, whatever text came with it: the name
        // escaped, the type checked, the nullability one of two words.
        QString type;
        if (const auto* definition = dynamic_cast<const ImportColumnDefinition*>(column.get()))
            type = definition->dataType().trimmed();
        if (!isSafeTypeName(type)) {
            QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0,
                                                       tr("The column type '%1' is not valid.").arg(type)));
            return QString();
        }
        QString line = escaper->escapeObject(column->columnName());
        if (!type.isEmpty())
            line += QLatin1Char(' ') + type;
        // A key column never takes NULL, whatever came with it.
        line += column->isNullable() && !column->isPrimaryKey() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        definitions.append(line);
        if (column->isPrimaryKey())
            keyColumns.append(escaper->escapeObject(column->columnName()));
    }
    // The key the import proposed and the user kept is the table's key.
    if (!keyColumns.isEmpty())
        definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(keyColumns.join(QStringLiteral(", "))));
    if (definitions.isEmpty())
        definitions.append(QStringLiteral("id INTEGER NOT NULL PRIMARY KEY"));
    return QStringLiteral("CREATE TABLE %1 (\r\n\t").arg(escaper->escapeObjectPath({tableName}))
        + definitions.join(QStringLiteral(",\r\n\t")) + QStringLiteral("\r\n);");
}

void SQLiteCreateTableWindowController::onAccept()
{
    if (m_running)
        return;
    const QString name = createdTablePath().value(0);
    if (name.isEmpty()) {
        QBAlert alert;
        alert.messageText = QStringLiteral("Invalid table name");
        alert.informativeText = QStringLiteral("The table name you have entered is invalid.");
        alert.buttons = {QStringLiteral("OK")};
        alert.style = QBAlert::Style::Warning;
        QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
        Q_EMIT acceptFinished(false);
        return;
    }
    QBError buildError;
    const QString statement = createStatement(name, &buildError);
    auto fail = [this](const QBError& error) {
        QBAlert alert;
        alert.messageText = QStringLiteral("Failed to create table");
        alert.informativeText = error.localizedDescription();
        alert.style = QBAlert::Style::Warning;
        QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
        Q_EMIT acceptFinished(false);
    };
    if (statement.isEmpty()) {
        fail(buildError);
        return;
    }
    m_running = true;
    m_createButton->setEnabled(false);
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QPointer<QObject> self(this);
    // The pool is asked from a worker; the sheet waits with its button off.
    QBDispatch::globalQueue()->async([self, details, statement, fail] {
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&statement](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeNonQuery(statement, blockError);
            },
            QStringLiteral("%1:%2").arg(QStringLiteral("SQLiteCreateTableWindowController"), QStringLiteral("onAccept:")),
            details, &error);
        fc_executeOnMainThread(self, [self, error, fail] {
            auto* window = static_cast<SQLiteCreateTableWindowController*>(self.data());
            window->m_running = false;
            window->m_createButton->setEnabled(true);
            if (!error.isNull()) {
                fail(error);
                return;
            }
            Q_EMIT window->acceptFinished(true);
            window->endSheetWithReturnCode(QBModalResponseOK);
        });
    });
}

void SQLiteCreateTableWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_SQLiteCreateTableWindowController.cpp"
