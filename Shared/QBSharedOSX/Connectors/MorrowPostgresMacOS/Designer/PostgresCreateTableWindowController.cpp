/*
 * Builds and runs the CREATE TABLE statement for the schema and table entered in the sheet.
 * onAccept checks the names, takes the escaper from the connection, has columnDefinitions turn the
 * default columns into text and hands that to createStatement, which checks each type before
 * joining the lines. Names go into the statement escaped, while types go in as plain text and so
 * must match a pattern. An empty statement means failure, with the reason in the QBError that
 * onAccept then shows.
 */
#include "Designer/PostgresCreateTableWindowController.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Schema/MorrowTableColumnModel.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Windows/ImportColumnDefinition.h>

#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Words, an optional precision in parentheses and array brackets: the type
// names an import proposes. Anything else would change the statement.
bool isSafePostgresTypeName(const QString& type)
{
    // Accepts for example "double precision", "numeric(10, 2)" and "text[][]". "int); DROP TABLE
    // t" fails, because parentheses may only enclose one or two numbers.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*( +[A-Za-z_][A-Za-z0-9_]*)*( *\\( *[0-9]+( *, *[0-9]+)? *\\))?(\\[\\])*$"));
    return type.isEmpty() || pattern.match(type).hasMatch();
}

} // namespace

PostgresCreateTableWindowController::PostgresCreateTableWindowController(QWidget* parent)
    : MorrowSchemaCreateTableWindowController(parent)
{
    setObjectName(QStringLiteral("PostgresCreateTableWindowController"));
}

PostgresCreateTableWindowController::~PostgresCreateTableWindowController() = default;

std::optional<QString> PostgresCreateTableWindowController::cachedDefaultSchema() const
{
    // A schema set on the sheet wins; the connection's cached list is asked only when there is
    // none.
    if (!defaultSchema().isEmpty())
        return defaultSchema();
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return std::nullopt;
    const auto cached = PostgresDatabaseClient::defaultSchemasForConnectionId(details->connectionId());
    if (!cached || cached->isEmpty())
        return std::nullopt;
    return cached->constFirst();
}

QStringList PostgresCreateTableWindowController::createdTablePath() const
{
    return {createdTableSchemaName(), createdTableName()};
}

QStringList PostgresCreateTableWindowController::columnDefinitions(const MorrowEscapingProtocol& escaper) const
{
    QStringList definitions;
    for (const auto& column : defaultColumns()) {
        if (!column)
            continue;
        QString line = escaper.escapeObject(column->columnName());
        // The type is read from ImportColumnDefinition, hence the cast; a blank type is left out
        // of the line.
        if (const auto* definition = dynamic_cast<const ImportColumnDefinition*>(column.get());
            definition && !definition->dataType().trimmed().isEmpty())
            line += QLatin1Char(' ') + definition->dataType().trimmed();
        // A primary key is written NOT NULL even where the model calls it nullable: a key column
        // id of type bigint gives "id" bigint NOT NULL.
        line += column->isNullable() && !column->isPrimaryKey() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        definitions.append(line);
    }
    return definitions;
}

QString PostgresCreateTableWindowController::createStatement(const QString& schema, const QString& table,
                                                             const QStringList& columnDefinitions,
                                                             const MorrowEscapingProtocol& escaper, QBError* error)
{
    for (const QString& definition : columnDefinitions) {
        // The definition is "<escaped name> <type> [NOT ]NULL"; the name was escaped, the type is checked here.
        QString rest = definition;
        if (rest.startsWith(u'"')) {
            int end = 1;
            // Finds the quote that closes the name, stepping over doubled quotes as pairs. In
            // "a""b" integer the pair at 2 and 3 is skipped, the quote at 5 ends the name and the
            // rest starts at 6.
            while (end < rest.size()) {
                if (rest.at(end) == u'"' && (end + 1 >= rest.size() || rest.at(end + 1) != u'"'))
                    break;
                end += rest.at(end) == u'"' ? 2 : 1;
            }
            rest = rest.mid(end + 1);
        } else {
            rest = rest.section(u' ', 1);
        }
        rest = rest.trimmed();
        // The nullability must go before the check, as the pattern allows no words after a
        // precision: "numeric(10,2) NOT NULL" would be refused, "numeric(10,2)" passes.
        rest.remove(QRegularExpression(QStringLiteral("\\s*(NOT )?NULL$")));
        if (!isSafePostgresTypeName(rest)) {
            QBSetError(error, QBError::withDescription(QStringLiteral("postgres.createTable"), 0, tr("The column type '%1' is not valid.").arg(rest)));
            return QString();
        }
    }
    const QString columns =
        columnDefinitions.isEmpty() ? QStringLiteral("sampleId BIGSERIAL PRIMARY KEY") : columnDefinitions.join(QStringLiteral(",\r\n"));
    // Both names are filled in by one arg call and the columns are appended afterwards, so a "%1"
    // or "%2" inside a name is not taken for a placeholder.
    return QStringLiteral("CREATE TABLE %1.%2 (\r\n").arg(escaper.escapeObject(schema), escaper.escapeObject(table)) + columns
        + QStringLiteral("\r\n);");
}

void PostgresCreateTableWindowController::onAccept()
{
    // A further OK while the sheet is busy is ignored, so the statement is not started twice.
    if (isBusy())
        return;
    const QString table = createdTableName();
    if (table.isEmpty() || !PostgresDatabaseClient::isTableNameValid(table)) {
        tableNameTextField()->setFocus();
        showError(QStringLiteral("The specified table name is invalid."), tableNameTextField());
        return;
    }
    const QString schema = createdTableSchemaName();
    // Without a schema the statement would land wherever the search path points.
    if (schema.isEmpty()) {
        schemaNameTextField()->setFocus();
        showError(tr("Enter the schema of the new table."), schemaNameTextField());
        return;
    }
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    if (!escaper) {
        showError(tr("The connection has no escaper."), tableNameTextField());
        return;
    }
    QBError buildError;
    const QString statement = createStatement(schema, table, columnDefinitions(*escaper), *escaper, &buildError);
    // A successful statement begins with CREATE TABLE, so empty text can only mean a refused
    // column type.
    if (statement.isEmpty()) {
        showError(buildError.localizedDescription(), tableNameTextField());
        return;
    }
    runCreateStatement(statement);
}

#include "moc_PostgresCreateTableWindowController.cpp"
