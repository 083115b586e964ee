/*
 * Builds the CREATE TABLE text for a typed name and runs it on a pooled client. onAccept takes the
 * name from createdTablePath, has createStatement turn the base sheet's default columns into SQL,
 * and ends the sheet once the statement has run without error. An empty statement is the sign of
 * failure between the two methods, with the reason in the QBError.
 */
#include "SQLiteCreateTableWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// SQLite's type-name grammar: words, then at most two signed numbers in
// parentheses. Anything else would change what the statement does.
bool isSafeTypeName(const QString& type)
{
    // Fits varchar, double precision and decimal(10, 2). A text such as "int); DROP" does not fit,
    // because a semicolon or a lone bracket matches no part of the pattern.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*( +[A-Za-z_][A-Za-z0-9_]*)*"
                       "( *\\( *[+-]?[0-9]+(\\.[0-9]+)? *(, *[+-]?[0-9]+(\\.[0-9]+)? *)?\\))?$"));
    // SQLite lets a column go without a type, so an empty one passes.
    return type.isEmpty() || pattern.match(type).hasMatch();
}

} // namespace

SQLiteCreateTableWindowController::SQLiteCreateTableWindowController(QWidget* parent)
    : MorrowSchemaCreateTableWindowController(parent)
{
    setObjectName(QStringLiteral("SQLiteCreateTableWindowController"));
    hideSchemaField();
}

SQLiteCreateTableWindowController::~SQLiteCreateTableWindowController() = default;

QStringList SQLiteCreateTableWindowController::createdTablePath() const
{
    return {createdTableName()};
}

QString SQLiteCreateTableWindowController::createStatement(const QString& tableName, QBError* error) const
{
    QStringList definitions;
    QStringList keyColumns;
    // A refused type leaves the reason in error, and the null string returned here is what
    // onAccept takes as failure.
    if (!rebuiltColumnDefinitions(&isSafeTypeName, &definitions, &keyColumns, error))
        return QString();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    // The key the import proposed and the user kept is the table's key.
    if (!keyColumns.isEmpty())
        definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(keyColumns.join(QStringLiteral(", "))));
    // SQLite takes no table without columns, so an empty list gets the id column.
    if (definitions.isEmpty())
        definitions.append(QStringLiteral("id INTEGER NOT NULL PRIMARY KEY"));
    return QStringLiteral("CREATE TABLE %1 (\r\n\t").arg(escaper->escapeObjectPath({tableName}))
        + definitions.join(QStringLiteral(",\r\n\t")) + QStringLiteral("\r\n);");
}

void SQLiteCreateTableWindowController::onAccept()
{
    // A second press while the first statement runs would send the CREATE again.
    if (isBusy())
        return;
    const QString name = createdTablePath().value(0);
    if (name.isEmpty()) {
        showError(QStringLiteral("Invalid table name"), nullptr, QStringLiteral("The table name you have entered is invalid."));
        return;
    }
    QBError buildError;
    const QString statement = createStatement(name, &buildError);
    if (statement.isEmpty()) {
        showError(QStringLiteral("Failed to create table"), nullptr, buildError.localizedDescription());
        return;
    }
    // The pool is asked from a worker; the sheet waits with its buttons off.
    runOnPooledClient(
        "onAccept:",
        [statement](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeNonQuery(statement, blockError);
        },
        [this](const QBError& error) {
            if (!error.isNull()) {
                // The sheet stays open here, so the name can be changed and tried again.
                showError(QStringLiteral("Failed to create table"), nullptr, error.localizedDescription());
                return;
            }
            finishAccepted();
        });
}

#include "moc_SQLiteCreateTableWindowController.cpp"
